// Fuzz target: any bytes as a C4D file imported into a scene.
#include <cstdint>

#include "core/grow_array.h"
#include "formats/c4d_format.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemberClassesRegistered registered;
    // A fresh scene each time: names and members of one input never meet the next.
    SceneX scene;
    GrowArray<Object*> created;
    readC4DBytes(data, size, "/fuzz.c4d", scene.root(), created);
    return 0;
}
