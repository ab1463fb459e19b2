// Fuzz target: any bytes as an Illustrator file, read in each of the
// parse's modes into a scene.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/ai_parser.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemberClassesRegistered registered;
    static const std::string path = "/tmp/ai_parser_fuzz." + std::to_string(getpid()) + ".ai";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // A fresh scene each time: names and members of one input never meet the next.
    SceneX scene;
    struct Mode {
        bool layers;
        const char* layer;
        bool single;
        bool dismantle;
    } modes[] = {{false, nullptr, false, false},
                 {true, nullptr, false, false},
                 {true, "Layer 1", false, false},
                 {false, nullptr, true, false},
                 {false, nullptr, false, true}};
    for (const Mode& m : modes) {
        AIParser parser(&scene);
        parser.setInputFile(path.c_str());
        parser.parse(m.layers, m.layer, m.single, m.dismantle);
    }
    std::remove(path.c_str());
    return 0;
}
