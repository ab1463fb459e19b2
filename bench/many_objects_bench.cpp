// A scene of many small objects: N one-pixel quads (70,000 by default), one
// on each pixel of a 281 x 250 frame seen through an orthographic camera.
// Prints the time to build the scene, to render it and to delete it, the
// pixels drawn and the peak memory after each step. Run it with several
// counts (as separate processes, for example under /usr/bin/time -v) to see
// how time and memory grow with the number of objects.
// Options: N (the object count), --threads N.
#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "materials/material.h"
#include "render/image/image_buffer.h"
#include "render/render_fixtures.h"
#include "render/software/software_renderer.h"
#include "render_bench_support.h"
#include "scene/model/scene_x.h"

constexpr int kWidth = 281, kHeight = 250;

int main(int argc, char** argv) {
    int count = 70000, threads = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
        } else if (argv[i][0] != '-') {
            count = std::atoi(argv[i]);
        } else {
            std::printf("usage: many_objects_bench [N] [--threads N]\n");
            return 2;
        }
    }
    if (count < 1 || count > kWidth * kHeight) {
        std::printf("the count must lie between 1 and %d\n", kWidth * kHeight);
        return 2;
    }
    if (threads > 0) omp_set_num_threads(threads);
    registerBenchMemberClasses();

    auto start = std::chrono::steady_clock::now();
    auto scene = std::make_unique<SceneX>();
    render_fixtures::orthoCamera(*scene, kWidth, kHeight);
    new MaterialX(scene.get(), "defaultMtl");
    for (int i = 0; i < count; ++i) {
        const double x = i % kWidth - kWidth / 2.0, y = i / kWidth - kHeight / 2.0;
        render_fixtures::addQuad(*scene, ("q" + std::to_string(i)).c_str(), x, x + 1, y, y + 1, 0);
    }
    const double built = secondsSince(start);
    const long builtKb = peakMemoryKb();

    ImageBuffer image(kWidth, kHeight, PixelType::Float);
    RenderSettings settings = render_fixtures::settingsOf(kWidth, kHeight, 1);
    start = std::chrono::steady_clock::now();
    const int result = renderSceneFrame(&image, scene.get(), &settings);
    const double rendered = secondsSince(start);
    const long renderedKb = peakMemoryKb();
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            ColorRGBA c;
            image.getPixel(x, y, c);
            if (c.a > 0.5f) ++drawn;
        }

    // Deleting runs on this thread alone: its processor time is the cost
    // without the waits a busy machine adds.
    auto threadSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
    };
    start = std::chrono::steady_clock::now();
    const double deleteStart = threadSeconds();
    scene.reset();
    const double deleted = secondsSince(start), deletedCpu = threadSeconds() - deleteStart;

    std::printf("objects %d, %d x %d, threads %d\n", count, kWidth, kHeight,
                threads > 0 ? threads : omp_get_max_threads());
    std::printf("render result %d, pixels drawn %d\n", result, drawn);
    std::printf("build %.3f s (peak %.1f MB)\n", built, builtKb / 1024.0);
    std::printf("render %.3f s (peak %.1f MB)\n", rendered, renderedKb / 1024.0);
    std::printf("delete %.3f s (%.3f s of processor time)\n", deleted, deletedCpu);
    return drawn == count && result == 0 ? 0 : 1;
}
