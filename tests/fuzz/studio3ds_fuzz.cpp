// Fuzz target: any bytes as a 3DS file imported into a scene.
#include <cstdint>

#include "core/grow_array.h"
#include "formats/studio3ds_format.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemberClassesRegistered registered;
    // A fresh scene each time: names and members of one input never meet the next.
    SceneX scene;
    GrowArray<Object*> created;
    read3dsBytes(data, size, "fuzz.3ds", scene.root(), created, nullptr);
    return 0;
}
