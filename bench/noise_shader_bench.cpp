// Nanoseconds per sample of the default Cloudy and Cellular noise shaders
// over one million texture points, on one thread and on all.
#include <omp.h>

#include <chrono>
#include <cstdio>

#include "materials/shaders/shader_noise_perlin.h"
#include "materials/shaders/shader_noise_worley.h"

namespace {

constexpr int kSamples = 1000000;

double nanosecondsPerSample(const Shader& shader, int threads) {
    float sink = 0.0f;
    auto start = std::chrono::steady_clock::now();
#pragma omp parallel for schedule(static) num_threads(threads) reduction(+ : sink)
    for (int i = 0; i < kSamples; ++i) {
        double u = (i % 1000) / 1000.0, v = (i / 1000) / 1000.0;
        sink += shader.evaluate(false, u, v, u, v, 0.0, false).r;
    }
    auto end = std::chrono::steady_clock::now();
    volatile float keep = sink;
    (void)keep;
    return std::chrono::duration<double, std::nano>(end - start).count() / kSamples;
}

}  // namespace

int main() {
    ShaderNoisePerlin cloudy;
    ShaderNoiseWorley cellular;
    int all = omp_get_max_threads();
    std::printf("noise shaders, %d samples, %d threads available\n", kSamples, all);
    for (int threads : {1, all}) {
        std::printf("Cloudy:   %.1f ns/sample at %d thread(s)\n",
                    nanosecondsPerSample(cloudy, threads), threads);
        std::printf("Cellular: %.1f ns/sample at %d thread(s)\n",
                    nanosecondsPerSample(cellular, threads), threads);
    }
    return 0;
}
