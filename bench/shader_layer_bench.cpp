// Nanoseconds per sample of shader layers over one million footprints: a
// layer with a gradient shader and a layer with an image shader (a 512 x 512
// picture in a minimal in-memory media cache), on one thread and on all.
#include <omp.h>

#include <chrono>
#include <cstdio>

#include "bench_media.h"
#include "materials/materials_members.h"
#include "materials/shaders/shader_block.h"
#include "materials/shaders/shader_gradient.h"
#include "materials/shaders/shader_image.h"
#include "scene/container/scene_x.h"

namespace {

constexpr int kSamples = 1000000;

double nanosecondsPerSample(const ShaderBlock& layer, int threads) {
    float sink = 0.0f;
    auto start = std::chrono::steady_clock::now();
#pragma omp parallel for schedule(static) num_threads(threads) reduction(+ : sink)
    for (int i = 0; i < kSamples; ++i) {
        double u = (i % 1000) / 1000.0, v = (i / 1000) / 1000.0;
        ColorRGBA c = layer.sample(false, u, v, u + 0.002, v + 0.002, 0.0, false, false, false);
        sink += c.r;
    }
    auto end = std::chrono::steady_clock::now();
    volatile float keep = sink;
    (void)keep;
    return std::chrono::duration<double, std::nano>(end - start).count() / kSamples;
}

}  // namespace

int main() {
    registerMaterialsMembers();
    SceneX scene;
    bench::Cache cache;
    installMediaCache(&cache);

    ShaderBlock gradientLayer;
    auto* gradient = new ShaderGradient();
    gradient->unit().gradient.type = kGradientCircle;
    gradientLayer.setColorShader(gradient);

    ShaderBlock imageLayer;
    auto* image = new ShaderImage();
    image->setImagePath("/bench/picture.png");
    image->relinkMediaTo(&scene);
    imageLayer.setColorShader(image);

    int all = omp_get_max_threads();
    std::printf("shader layers, %d samples, %d threads available\n", kSamples, all);
    for (int threads : {1, all}) {
        std::printf("gradient layer: %.1f ns/sample at %d thread(s)\n",
                    nanosecondsPerSample(gradientLayer, threads), threads);
        std::printf("image layer:    %.1f ns/sample at %d thread(s)\n",
                    nanosecondsPerSample(imageLayer, threads), threads);
    }
    installMediaCache(nullptr);
    return 0;
}
