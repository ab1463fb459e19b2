// Nanoseconds per sample of the default Cloudy and Cellular noise shaders
// over one million texture points, on one thread and on all.
#include <omp.h>

#include <cstdio>

#include "bench_support.h"
#include "materials/shaders/shader_noise_perlin.h"
#include "materials/shaders/shader_noise_worley.h"

int main() {
    ShaderNoisePerlin cloudy;
    ShaderNoiseWorley cellular;
    int all = omp_get_max_threads();
    std::printf("noise shaders, %d samples, %d threads available\n", bench::kSamples, all);
    auto over = [](const Shader& shader) {
        return [&shader](int i) {
            double u = (i % 1000) / 1000.0, v = (i / 1000) / 1000.0;
            return shader.evaluate(false, u, v, u, v, 0.0, false).r;
        };
    };
    for (int threads : {1, all}) {
        std::printf("Cloudy:   %.1f ns/sample at %d thread(s)\n",
                    bench::nanosecondsPerSample(threads, over(cloudy)), threads);
        std::printf("Cellular: %.1f ns/sample at %d thread(s)\n",
                    bench::nanosecondsPerSample(threads, over(cellular)), threads);
    }
    return 0;
}
