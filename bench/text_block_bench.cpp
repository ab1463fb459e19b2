// Building 3D text: a 500-character text block in DejaVu Sans with the default character
// style, laid out in lines of about 60 characters, made into one character profile and one
// extruded object per visible character with the default extrusion style, and every object's
// Render mesh built. Prints the time per character of each stage (the best of five runs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "extrusion/objectx/object_x_ports.h"
#include "scene/files/builtin_scene.h"
#include "services/default_scene.h"
#include "test_support/member_classes.h"
#include "test_support/text_objects.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string sampleText(size_t length) {
    const std::string words =
        "Solid letters rise from the page, bevelled and bright; quick zephyrs blow, vexing "
        "daft Jim (42 times!) & 7 owls... ";
    std::string text;
    for (size_t i = 0; text.size() < length; ++i) {
        char c = words[i % words.size()];
        if (c == ' ' && text.size() % 60 > 50) c = '\r';
        text += c;
    }
    return text;
}

}  // namespace

int main() {
    registerAllMemberClasses();
    installFixtureFonts();
    if (loadBuiltinScene() != 0) {
        std::fprintf(stderr, "the built-in scene did not load\n");
        return 1;
    }
    std::unique_ptr<quorvane::Font> font = loadDejaVuSans();
    if (font->failed()) {
        std::fprintf(stderr, "DejaVu Sans did not load: %s\n", font->statusText());
        return 1;
    }
    const std::string text = sampleText(500);
    double bestBuild = 1e9, bestMesh = 1e9;
    long triangles = 0;
    size_t objectCount = 0;
    for (int run = 0; run < 5; ++run) {
        std::unique_ptr<SceneX> scene = buildNewScene("Bench", true);
        std::vector<ObjectX*> objects;
        Clock::time_point start = Clock::now();
        buildText(*scene, *font, text, TextAttr(), "defaultObjXStyle", &objects, "Page");
        double build = secondsSince(start);
        start = Clock::now();
        triangles = 0;
        for (ObjectX* object : objects) {
            auto* mesh =
                static_cast<PackedObjDB*>(object->geometryPort(DetailLevel::Render).value());
            if (mesh == nullptr) continue;
            for (const PackedElement& e : mesh->elements()) triangles += e.cornerCount - 2;
        }
        double mesh = secondsSince(start);
        bestBuild = std::min(bestBuild, build);
        bestMesh = std::min(bestMesh, mesh);
        objectCount = objects.size();
    }
    double n = static_cast<double>(text.size());
    std::printf("characters %zu, objects %zu, Render triangles %ld\n", text.size(), objectCount,
                triangles);
    std::printf("characters to objects  %8.1f us/char\n", bestBuild / n * 1e6);
    std::printf("Render meshes          %8.1f us/char\n", bestMesh / n * 1e6);
    std::printf("total                  %8.1f us/char (%.1f ms for the block)\n",
                (bestBuild + bestMesh) / n * 1e6, (bestBuild + bestMesh) * 1e3);
    return 0;
}
