// A scene of many small objects: N one-pixel quads (70,000 by default), one
// on each pixel of a 281 x 250 frame seen through an orthographic camera.
// Prints the time to build the scene, to render it and to delete it, the
// pixels drawn and the peak memory after each step. Run it with several
// counts (as separate processes, for example under /usr/bin/time -v) to see
// how time and memory grow with the number of objects.
// It also counts the heap calls of building and of deleting, per object:
// each object's allocations are the bulk of both costs.
// Options: N (the object count), --threads N.
#include <omp.h>

#include <atomic>
#include <cerrno>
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

// Every heap call of the process passes through these (the program's own
// definitions take the place of the C library's), counted and handed to the
// C library's allocator. operator new and GrowArray's realloc both land here.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long> allocationCalls{0}, freeCalls{0};
}  // namespace

extern "C" {
void* malloc(size_t bytes) {
    allocationCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(bytes);
}
void* calloc(size_t n, size_t bytes) {
    allocationCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, bytes);
}
// A realloc counts as an allocation (it mostly moves the block).
void* realloc(void* p, size_t bytes) {
    allocationCalls.fetch_add(1, std::memory_order_relaxed);
    if (p != nullptr && bytes == 0) freeCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, bytes);
}
void* aligned_alloc(size_t alignment, size_t bytes) {
    allocationCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, bytes);
}
int posix_memalign(void** out, size_t alignment, size_t bytes) {
    allocationCalls.fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_memalign(alignment, bytes);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    if (p != nullptr) freeCalls.fetch_add(1, std::memory_order_relaxed);
    __libc_free(p);
}
}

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

    const long allocationsBefore = allocationCalls.load();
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
    const long buildAllocations = allocationCalls.load() - allocationsBefore;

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
    const long freesBefore = freeCalls.load();
    scene.reset();
    const double deleted = secondsSince(start), deletedCpu = threadSeconds() - deleteStart;
    const long deleteFrees = freeCalls.load() - freesBefore;

    std::printf("objects %d, %d x %d, threads %d\n", count, kWidth, kHeight,
                threads > 0 ? threads : omp_get_max_threads());
    std::printf("render result %d, pixels drawn %d\n", result, drawn);
    std::printf("build %.3f s (peak %.1f MB), %.1f allocations an object\n", built,
                builtKb / 1024.0, static_cast<double>(buildAllocations) / count);
    std::printf("render %.3f s (peak %.1f MB)\n", rendered, renderedKb / 1024.0);
    std::printf("delete %.3f s (%.3f s of processor time), %.1f frees an object\n", deleted,
                deletedCpu, static_cast<double>(deleteFrees) / count);
    return drawn == count && result == 0 ? 0 : 1;
}
