// Fuzz target: any bytes as an OBJ file imported into a scene.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/grow_array.h"
#include "formats/obj_format.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemberClassesRegistered registered;
    static const std::string path = "/tmp/obj_import_fuzz." + std::to_string(getpid()) + ".obj";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // A fresh scene each time: names and members of one input never meet the next.
    SceneX scene;
    GrowArray<Object*> created;
    readObjFile(path.c_str(), scene.root(), created);
    std::remove(path.c_str());
    return 0;
}
