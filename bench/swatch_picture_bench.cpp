// Swatch thumbnails and gradient pictures: material, light and object-style
// swatches rendered at 60 x 60 and 74 x 83 with the software renderer, the
// gradient bar's 505 x 33 strip and the 50 x 50 preset thumbnail of every
// gradient type at 4 x 4 samples. Prints milliseconds per picture.
#include <chrono>
#include <cstdio>

#include "animation/member_classes.h"
#include "document/gradient_picture.h"
#include "document/swatch/swatch_styles.h"
#include "document/swatch/swatch_thumbnails.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/material.h"
#include "materials/shaders/gradient.h"
#include "materials/thumbnail.h"
#include "render/scene/light.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "services/builtin_images.h"

namespace {

// Makes one untimed call first, then times repeats calls on the steady clock and returns the mean
// in milliseconds; for example, 5 calls taking 10 ms in total give 2.0. repeats must be above
// zero, or the division yields no usable figure.
template <class F>
double millisecondsPer(int repeats, F f) {
    f();  // the first call builds the preview scenes
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) f();
    std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - start;
    return d.count() / repeats;
}

// Three colour stops at 0, 0.5 and 1, each with one channel at 65535, plus two opacity stops that
// fall from 65535 to 20000, so the timed pictures blend both colour and opacity.
Gradient rainbow() {
    Gradient gradient;
    gradient.addColorStop(ColorStop(0.0, 65535, 0, 0));
    gradient.addColorStop(ColorStop(0.5, 0, 65535, 0));
    gradient.addColorStop(ColorStop(1.0, 0, 0, 65535));
    gradient.addOpacityStop(ColorStop(0.0, 65535, 65535, 65535));
    gradient.addOpacityStop(ColorStop(1.0, 20000, 20000, 20000));
    return gradient;
}

}  // namespace

int main() {
    registerMemberClasses();
    if (createBuiltinImages() != 0) {
        std::fprintf(stderr, "the built-in scene cannot be read\n");
        return 1;
    }
    // The renderer must be installed before any renderThumbnail call below; it is uninstalled
    // again at the end.
    installSwatchThumbnailRenderer(renderSwatchThumbnail);
    SceneX library("Library");
    new MaterialX(&library, "defaultMtl");
    auto* gold = new MaterialX(&library, "Gold");
    gold->setBaseColor(ColorRGBA(0.9f, 0.7f, 0.1f, 1));
    auto* key = new LightX(&library, "Key");
    key->setColor(ColorRGBA(0.4f, 0.6f, 1, 1));
    auto* deep = new ObjectXStyle(&library, "Deep", 15);
    deep->setDepth(30);
    VividMaterialStyle material(&library, gold, 1);
    VividLightStyle light(&library, key, 1);
    VividObjectStyle object(&library, deep, true, 1);

    std::printf("swatch thumbnails, ms per picture\n%-14s %10s %10s\n", "kind", "60x60", "74x83");
    struct Row {
        const char* name;
        VividStyle* style;
    } rows[] = {{"material", &material}, {"light", &light}, {"object style", &object}};
    for (const Row& row : rows) {
        std::printf("%-14s", row.name);
        for (int size : {60, 74}) {
            // Size 60 gives a 60 x 60 picture and size 74 gives 74 x 83, matching the two header
            // columns.
            const int w = size, h = size == 60 ? 60 : 83;
            std::printf(" %10.2f", millisecondsPer(5, [&] { row.style->renderThumbnail(w, h); }));
        }
        std::printf("\n");
    }

    const Gradient gradient = rainbow();
    std::printf("\ngradient pictures, ms per picture\n");
    // The strip is cheap, so it is repeated 200 times to get a stable mean.
    std::printf("%-30s %10.4f\n", "bar strip 505x33, 1 sample", millisecondsPer(200, [&] {
                    renderGradientPixels(gradient, 505, 33, {kGradientPictureLinear, 0, 1}, 1);
                }));
    const char* const types[] = {"linear", "radial", "mirror-wrap", "circle", "square", "triangle"};
    // The type number doubles as the index into types, so the label order must follow the gradient
    // type numbering from 0 to 5.
    for (int type = 0; type < 6; ++type) {
        // A copy is set to each type, so the shared gradient stays unchanged for the later
        // iterations.
        Gradient typed = gradient;
        typed.type = type;
        char label[64];
        std::snprintf(label, sizeof label, "preset 50x50 %s, 4x4", types[type]);
        std::printf("%-30s %10.4f\n", label,
                    millisecondsPer(50, [&] { gradientPresetThumbnail(typed); }));
    }
    // Removes the renderer and frees the preview scene that the warm-up calls built.
    installSwatchThumbnailRenderer(nullptr);
    freeMaterialPreviewScene();
    return 0;
}
