// Nanoseconds per sample of shader layers over one million footprints: a
// layer with a gradient shader and a layer with an image shader (a 512 x 512
// picture in a minimal in-memory media cache), on one thread and on all.
#include <omp.h>

#include <cstdio>

#include "bench_support.h"
#include "materials/materials_members.h"
#include "materials/shaders/shader_block.h"
#include "materials/shaders/shader_gradient.h"
#include "materials/shaders/shader_image.h"
#include "scene/model/scene_x.h"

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
    std::printf("shader layers, %d samples, %d threads available\n", bench::kSamples, all);
    // Footprints of 0.002 across the unit square.
    auto over = [](const ShaderBlock& layer) {
        return [&layer](int i) {
            double u = (i % 1000) / 1000.0, v = (i / 1000) / 1000.0;
            return layer.sample(false, u, v, u + 0.002, v + 0.002, 0.0, false, false, false).r;
        };
    };
    for (int threads : {1, all}) {
        std::printf("gradient layer: %.1f ns/sample at %d thread(s)\n",
                    bench::nanosecondsPerSample(threads, over(gradientLayer)), threads);
        std::printf("image layer:    %.1f ns/sample at %d thread(s)\n",
                    bench::nanosecondsPerSample(threads, over(imageLayer)), threads);
    }
    installMediaCache(nullptr);
    return 0;
}
