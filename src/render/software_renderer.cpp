/*
 * Chooses the render thread count and runs the tile loop inside an OpenMP parallel region, with no
 * busy cursor or timing. renderThreadCount reads the processor count on its first call with
 * multi-threading on and keeps it. Tiles go out one at a time with dynamic scheduling; each thread
 * keeps its own fragment list and element tables, and all threads share the tile set, the output
 * images and an atomic cancel flag.
 */
#include "render/software_renderer.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "render/camera.h"
#include "render/image_buffer.h"
#include "scene/object.h"
#include "scene/scene.h"
#include "scene/scene_utilities.h"

namespace {

// -1 until the count has been read.
std::atomic<int> processorCount{-1};
std::atomic<bool> multiThreaded{true};

}  // namespace

int renderThreadCount() {
    if (!multiThreaded.load()) return 1;
    int count = processorCount.load();
    // Read on the first call, so it reflects the OpenMP thread count in force at that moment, and
    // is kept for the rest of the process.
    if (count < 0) {
        count = omp_get_max_threads();
        processorCount.store(count);
    }
    return count;
}

void setMultiThreadedRendering(bool on) {
    multiThreaded.store(on);
}

int renderTilesParallel(RenderTileSet& set, const SurfaceSample& sampleTemplate,
                        FragmentShader& shader, const RenderSettings& settings, ImageBuffer& image,
                        ImageBuffer* depthImage) {
    // Only ever set to -1, by whichever worker sees the cancel first.
    std::atomic<int> cancel{0};
    const int count = set.tileCount();
    const int width = image.width(), height = image.height();
    double* extra = image.extraBuffer();
    const bool unpremultiply = settings.unpremultiplyPixels;
#pragma omp parallel
    {
        // Declared inside the parallel region, so each thread owns its own fragment list and
        // tables, reused across its tiles.
        GrowArray<PixelFragment> fragments;
        TileElementTables tables;
#pragma omp for schedule(dynamic, 1)
        for (int i = 0; i < count; ++i) {
            // An OpenMP loop cannot be left early, so after a cancel each remaining tile is
            // skipped.
            if (cancel.load(std::memory_order_relaxed) != 0) continue;
            RenderTile* tile = set.tile(i);
            // A null tile is skipped without releaseTile.
            if (tile == nullptr) continue;
            buildTileElementTables(*tile, set, sampleTemplate, tables);
            int x0 = tile->pixelX0(), x1 = std::min(tile->pixelX1(), width - 1);
            int y0 = tile->pixelY0(), y1 = std::min(tile->pixelY1(), height - 1);
            if (settings.renderRegionOn) {
                const RenderRect& r = settings.renderRegion;
                x0 = std::max(x0, r.left);
                x1 = std::min(x1, r.right);
                y0 = std::max(y0, std::min(r.top, r.bottom));
                y1 = std::min(y1, std::max(r.top, r.bottom));
            }
            for (int y = y0; y <= y1; ++y) {
                if (cancel.load(std::memory_order_relaxed) != 0) continue;
                // Progress is polled once a row; a nonzero answer cancels every thread's remaining
                // work.
                if (reportRenderProgress(i, count) != 0) cancel.store(-1);
                if (cancel.load(std::memory_order_relaxed) != 0) continue;
                const int row = height - 1 - y;
                for (int x = x0; x <= x1; ++x) {
                    if (cancel.load(std::memory_order_relaxed) != 0) break;
                    double depth = -1.0;
                    int first;
                    const GrowArray<PixelFragment>* list = &fragments;
                    if (depthImage != nullptr) {
                        first = tile->nearestDepth(x, y, &depth);
                        list = &tile->ownFragments();
                    } else {
                        fragments.setCapacity(std::max(fragments.capacity, 260));
                        first = tile->gatherFragments(x, y, fragments);
                    }
                    // No fragment leaves the pixel as it was.
                    if (first < 0) continue;
                    double holdout = 0.0;
                    bool shaded = false;
                    ColorRGBA c;
                    resolvePixelFragments(c, *list, first, tables, shader, settings.previewShading,
                                          &holdout, &shaded, false, nullptr, x, y);
                    if (unpremultiply && c.a != 0.0f && c.a != 1.0f) {
                        float k = 1.0f / c.a;
                        c = c.scaledBy(k, k, k, 1.0f);
                    }
                    image.setPixel(x, row, c);
                    if (depthImage != nullptr)
                        depthImage->setPixel(x, row, ColorRGBA(static_cast<float>(depth), 0, 0, 0));
                    if (extra != nullptr) extra[static_cast<size_t>(row) * width + x] = holdout;
                }
            }
            // Released once its pixels are done, then progress is polled again.
            set.releaseTile(i);
            if (reportRenderProgress(i, count) != 0) cancel.store(-1);
        }
    }
    // 0, or -1 when any thread saw the cancel.
    return cancel.load();
}
