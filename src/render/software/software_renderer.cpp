/*
 * Renders one frame in software. renderSceneFrame clears the cancel flag and calls
 * renderScenePass, which renders and attaches a shadow map for each visible light that casts
 * shadows, then runs renderTiles, and at the end detaches and frees the maps and applies the
 * optional post blur. renderTiles finds the camera and primes the materials on the calling thread.
 * Unless the renderer kind is 3, it also bins the scene into a tile set and runs
 * renderTilesParallel; with depth of field it then turns the depth image into blur amounts and
 * replaces the image with its blurred copy. Workers share the tile set, the output images and an
 * atomic cancel flag.
 */
#include "render/software/software_renderer.h"

#include <omp.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "core/busy_cursor.h"
#include "core/thread_team.h"
#include "geometry/fast_trig.h"
#include "materials/material.h"
#include "render/image/image_blur.h"
#include "render/image/image_buffer.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "render/scene_renderer.h"
#include "render/software/material_shading.h"
#include "render/software/shadow_map.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"
#include "scene/model/scene_utilities.h"

namespace {

// Read as the program starts, before any render or caller sets the OpenMP
// count: a render sets it to what renderThreadCount returns, so a count read
// later could be 1 for the rest of the process.
const int processorCount = omp_get_max_threads();
// Read by renderThreadCount on each call, so the switch takes effect at the next render.
std::atomic<bool> multiThreaded{true};

// The processor time the calling thread has used.
double threadCpuSeconds() {
    // Zero-initialised; RUSAGE_THREAD reports the user and system time of the calling thread only,
    // not of the whole process.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto seconds = [](const timeval& t) {
        // Seconds plus microseconds, e.g. 2 s and 500000 µs give 2.5.
        return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

// E.g. with 8 processors read at start-up: 8, or 1 once multi-threaded rendering is switched off.
int renderThreadCount() {
    return multiThreaded.load() ? processorCount : 1;
}

void setMultiThreadedRendering(bool on) {
    multiThreaded.store(on);
}

int renderTilesParallel(RenderTileSet& set, const SurfaceSample& sampleTemplate,
                        FragmentShader& shader, const RenderSettings& settings, ImageBuffer& image,
                        ImageBuffer* depthImage, BusyCursor* busy, TileLoopTimes* loopTimes) {
    // Only ever set to -1, by whichever worker sees the cancel first.
    std::atomic<int> cancel{0};
    const int count = set.tileCount();
    const int width = image.width(), height = image.height();
    // May be null; holdout shares are then not stored.
    double* extra = image.extraBuffer();
    const bool unpremultiply = settings.unpremultiplyPixels;
    // The tiles go to the team's threads one at a time as they come free
    // (busiest first, as the set orders them); each worker keeps its own
    // fragment list and element tables, on a cache line of its own.
    const int threads = thread_team::threadCount();
    // alignas(64) puts each worker on a cache line of its own, so threads updating their own
    // counters and lists do not contend for the same line.
    struct alignas(64) Worker {
        GrowArray<PixelFragment> fragments;
        TileElementTables tables;
        bool ready = false;
        double busySeconds = 0.0;
        double cpuSeconds = 0.0;
        int tilesDone = 0;
    };
    // Indexed by the worker number that forEachIndex passes in, one entry per team thread.
    std::vector<Worker> workers(static_cast<size_t>(threads));
    thread_team::forEachIndex(
        count, 1,
        [&](int i, int worker) {
            // After a cancel, every remaining index returns at once without touching its tile.
            if (cancel.load(std::memory_order_relaxed) != 0) return;
            Worker& own = workers[static_cast<size_t>(worker)];
            // The tables are reserved once per worker, on its first tile, at the size of the
            // largest tile's element count.
            if (!own.ready) {
                own.tables.reserve(set.largestTileElements());
                own.ready = true;
            }
            GrowArray<PixelFragment>& fragments = own.fragments;
            TileElementTables& tables = own.tables;
            // Clocks are read only when timing is requested; the wall clock gives busy time and
            // threadCpuSeconds gives processor time.
            const double tileStart = loopTimes != nullptr ? omp_get_wtime() : 0.0;
            const double cpuStart = loopTimes != nullptr ? threadCpuSeconds() : 0.0;
            // Only worker 0 steps the busy cursor, once a tile.
            if (busy != nullptr && worker == 0) busy->step();
            RenderTile* tile = set.tile(i);
            // A null tile returns before releaseTile and before the timing, so it does not count
            // in tilesDone.
            if (tile == nullptr) return;
            buildTileElementTables(*tile, set, sampleTemplate, tables);
            // The tile's far edges are clamped to the image.
            int x0 = tile->pixelX0(), x1 = std::min(tile->pixelX1(), width - 1);
            int y0 = tile->pixelY0(), y1 = std::min(tile->pixelY1(), height - 1);
            // The region's top and bottom may come in either order, hence min and max. E.g. top 50
            // and bottom 10 limit rows to 10..50. A region that misses the tile leaves x0 > x1 or
            // y0 > y1, so no pixel runs.
            if (settings.renderRegionOn) {
                const RenderRect& r = settings.renderRegion;
                x0 = std::max(x0, r.left);
                x1 = std::min(x1, r.right);
                y0 = std::max(y0, std::min(r.top, r.bottom));
                y1 = std::min(y1, std::max(r.top, r.bottom));
            }
            for (int y = y0; y <= y1; ++y) {
                // Progress is polled once a row; a nonzero answer sets the shared cancel, which
                // then makes every worker skip its remaining rows and pixels.
                if (cancel.load(std::memory_order_relaxed) != 0) continue;
                if (reportRenderProgress(i, count) != 0) cancel.store(-1);
                if (cancel.load(std::memory_order_relaxed) != 0) continue;
                // Tile rows count upward and image rows downward: with height 480, y 0 goes to row
                // 479.
                const int row = height - 1 - y;
                for (int x = x0; x <= x1; ++x) {
                    if (cancel.load(std::memory_order_relaxed) != 0) break;
                    double depth = -1.0;
                    int first;
                    const GrowArray<PixelFragment>* list = &fragments;
                    // With a depth image, nearestDepth gives the depth and the index into the
                    // tile's own fragment list; otherwise the fragments are gathered into the
                    // worker's list, first grown to hold at least 260.
                    if (depthImage != nullptr) {
                        first = tile->nearestDepth(x, y, &depth);
                        list = &tile->ownFragments();
                    } else {
                        fragments.setCapacity(std::max(fragments.capacity, 260));
                        first = tile->gatherFragments(x, y, fragments);
                    }
                    // A negative index means no fragment: the pixel, its depth and its holdout are
                    // left as they were.
                    if (first < 0) continue;
                    double holdout = 0.0;
                    bool shaded = false;
                    ColorRGBA c;
                    resolvePixelFragments(c, *list, first, tables, shader, settings.previewShading,
                                          &holdout, &shaded, false, nullptr, x, y);
                    // Colour is divided by alpha, alpha kept: (0.2, 0.1, 0, 0.5) becomes (0.4,
                    // 0.2, 0, 0.5). Alpha 0 is skipped to avoid dividing by zero, alpha 1 because
                    // nothing would change.
                    if (unpremultiply && c.a != 0.0f && c.a != 1.0f) {
                        float k = 1.0f / c.a;
                        c = c.scaledBy(k, k, k, 1.0f);
                    }
                    image.setPixel(x, row, c);
                    if (depthImage != nullptr)
                        depthImage->setPixel(x, row, ColorRGBA(static_cast<float>(depth), 0, 0, 0));
                    // Same flipped row as the image, one double per pixel.
                    if (extra != nullptr) extra[static_cast<size_t>(row) * width + x] = holdout;
                }
            }
            // Released once its pixels are done; progress is then polled once more for the tile.
            set.releaseTile(i);
            if (reportRenderProgress(i, count) != 0) cancel.store(-1);
            if (loopTimes != nullptr) {
                own.busySeconds += omp_get_wtime() - tileStart;
                own.cpuSeconds += threadCpuSeconds() - cpuStart;
                ++own.tilesDone;
            }
        },
        threads);
    // Sized by the team's thread count; a worker that got no tile reports zeros.
    if (loopTimes != nullptr) {
        loopTimes->busySeconds.assign(static_cast<size_t>(threads), 0.0);
        loopTimes->cpuSeconds.assign(static_cast<size_t>(threads), 0.0);
        loopTimes->tiles.assign(static_cast<size_t>(threads), 0);
        for (size_t k = 0; k < workers.size(); ++k) {
            loopTimes->busySeconds[k] = workers[k].busySeconds;
            loopTimes->cpuSeconds[k] = workers[k].cpuSeconds;
            loopTimes->tiles[k] = workers[k].tilesDone;
        }
    }
    // 0, or -1 when any worker saw the cancel.
    return cancel.load();
}

// Every distinct material of the objects shades once on this thread, so
// that the images and caches shading builds lazily exist before the
// workers share the materials.
void primeMaterials(const GrowArray<Object*>& objects) {
    // In order of first use; the set keeps the look-up constant however
    // many materials the objects have.
    std::vector<const Material*> materials;
    // Each material is kept once, in the order first met.
    std::unordered_set<const Material*> seen;
    GrowArray<NameHandle> names;
    for (Object* object : objects) {
        // Side 1 then side 0: collectMaterialNames is asked once with true and once with false for
        // each object.
        for (int side = 1; side >= 0; --side) {
            // The name array is emptied and reused for each call.
            names.count = 0;
            object->collectMaterialNames(names, side == 1);
            for (const NameHandle& name : names) {
                // Names whose member is not a Material are passed over.
                auto* material =
                    dynamic_cast<const Material*>(static_cast<SceneMember*>(name.member()));
                if (material != nullptr && seen.insert(material).second)
                    materials.push_back(material);
            }
        }
    }
    // One sample serves every material: each fills in its texture needs, then shades once; the
    // result is discarded.
    SurfaceSample sample;
    for (const Material* material : materials) {
        material->collectTextureNeeds(sample);
        sample.unclipped = true;
        material->shade(sample, true, -1, 0, false, false);
    }
}

int renderTiles(RenderJob& job) {
    Scene* scene = job.scene;
    const RenderSettings& settings = job.settings;
    Camera* camera = renderCamera(scene, settings);
    // Nothing is drawn without a camera.
    if (camera == nullptr) return -1;
    std::unique_ptr<BusyCursor> busy;
    if (settings.showBusyCursor) busy = std::make_unique<BusyCursor>();
    ImageBuffer& image = *job.image;
    std::unique_ptr<ImageBuffer> depthImage;
    // Filled only when the camera has depth of field; a float image at the settings' size.
    if (camera->depthOfField())
        depthImage = std::make_unique<ImageBuffer>(
            static_cast<int>(settings.width), static_cast<int>(settings.height), PixelType::Float);
    int cancel = 0;
    // Renderer kind 3 only primes the drawable objects' materials here; no tile loop runs, cancel
    // stays 0, and the depth-of-field pass still runs when the camera has it.
    if (settings.rendererKind == 3) {
        GrowArray<Object*> objects;
        for (int i = 0; i < scene->objectCount(); ++i) {
            Object* object = scene->objectAt(i);
            if (object != nullptr && object->isDrawable() && !isNullPrimitiveObject(object))
                objects.append(object);
        }
        primeMaterials(objects);
    } else {
        GrowArray<Object*> objects;
        // The tile set fills objects with the objects it binned; an invalid set returns -1 before
        // any pixel is written.
        RenderTileSet set(scene, settings, nullptr, false, &objects);
        if (!set.valid()) return -1;
        primeMaterials(objects);
        Vector3D eye = camera->worldMatrix().getTranslation();
        MaterialShader materials(scene);
        // The job's shader wins; otherwise the scene's own material shading.
        FragmentShader& shader = job.shader != nullptr ? *job.shader : materials;
        SurfaceSample sampleTemplate = frameSampleTemplate(eye);
        cancel = renderTilesParallel(set, sampleTemplate, shader, settings, image, depthImage.get(),
                                     busy.get());
    }
    // Skipped after a cancel, so a cancelled image keeps its unblurred pixels.
    if (depthImage != nullptr && cancel == 0) {
        const double focal = camera->focalDistance();
        auto* depth = static_cast<float*>(depthImage->pixelData());
        const size_t count = static_cast<size_t>(depthImage->width()) * depthImage->height();
        for (size_t i = 0; i < count; ++i) {
            // Four floats a pixel; the red channel's depth is replaced in place by its blur
            // amount.
            double d = depth[i * 4];
            depth[i * 4] = static_cast<float>(depthOfFieldAmount(d, focal));
        }
        double blur = camera->focusBlur();
        // The blur is truncated to whole pixels: 2.7 gives radius 2.
        int radius = blur > 0.0 ? static_cast<int>(blur) : 0;  // a negative blur is none
        std::unique_ptr<ImageBuffer> blurred = depthOfFieldBlur(image, depthImage.get(), radius);
        // The blurred copy is written back pixel by pixel into the caller's image.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                ColorRGBA c;
                blurred->getPixel(x, y, c);
                image.setPixel(x, y, c);
            }
    }
    return cancel;
}

double depthOfFieldAmount(double depth, double focalDistance) {
    // Nothing drawn, or no usable focal distance, gives full blur.
    if (depth <= 0.0 || focalDistance <= 0.0) return 1.0;
    // E.g. focal distance 10: depth 15 gives 0.5, depth 10 gives 0, depth 25 gives 1.5, clamped to
    // 1.
    return std::clamp(std::fabs(depth - focalDistance) / focalDistance, 0.0, 1.0);
}

int renderSceneFrame(ImageBuffer* image, Scene* scene, RenderSettings* settings,
                     FragmentShader* shader) {
    // Clears the cancel flag so a cancel from an earlier render does not stop this one.
    setRenderCancel(false, 0);
    return renderScenePass(image, scene, settings, shader);
}

int renderScenePass(ImageBuffer* image, Scene* scene, RenderSettings* settings,
                    FragmentShader* shader) {
    std::unique_ptr<BusyCursor> busy;
    if (settings->showBusyCursor) busy = std::make_unique<BusyCursor>();
    // A cancel seen before any light skips the maps, the tiles and the blur.
    int result = reportRenderProgress(0, 0) != 0 ? -1 : 0;
    // Shadow maps are owned here for the frame and detached at its end.
    std::vector<std::unique_ptr<ShadowMap>> maps;
    // The light loop stops as soon as a cancel is seen.
    for (int i = 0; i < scene->lightCount() && result == 0; ++i) {
        if (busy) busy->step();
        auto* light = dynamic_cast<LightX*>(scene->lightAt(i));
        if (light != nullptr && light->isVisibleInHierarchy()) {
            // The light's direction is brought up to date before its map is rendered from it.
            light->updateDirection();
            // The document's ray-traced shadow switch turns the maps off.
            ShadowMap* map = nullptr;
            if (!rayTracedShadowsEnabled() && settings->renderShadows && light->castsShadow())
                map = renderShadowMap(scene, light, *settings);
            // Set even when null, so a light without a map this frame holds none.
            light->setShadowMap(map);
            if (map != nullptr) {
                // The vector takes ownership of the map until the end of the frame.
                maps.emplace_back(map);
                // For each object its material stacks are walked until a null one; the first that
                // uses the absolute style marks the object. The mark is only set here, never
                // cleared.
                for (int k = 0; k < scene->objectCount(); ++k) {
                    Object* object = scene->objectAt(k);
                    if (object == nullptr) continue;
                    for (int part = 0;; ++part) {
                        MaterialStack* stack = object->materialStack(part, true);
                        if (stack == nullptr) break;
                        if (stack->usesMaterialStyle(kMaterialAbsolute)) {
                            object->setHasAbsoluteMaterial(true);
                            break;
                        }
                    }
                }
            }
        }
        // Progress is polled after each light.
        if (reportRenderProgress(0, 0) != 0) result = -1;
    }
    if (result == 0) {
        RenderJob job;
        job.image = image;
        job.scene = scene;
        // The job works on a copy of the settings.
        job.settings = *settings;
        job.shader = shader;
        // The shading code's lazily built tables are built here, before
        // any worker asks for them.
        fastArcSine(0.0);
        // Sets the OpenMP thread count for the tile loop; processorCount was read at start-up, so
        // setting 1 here does not lower later counts.
        omp_set_num_threads(renderThreadCount());
        // Any nonzero outcome of the tile loop becomes -1.
        if (renderTiles(job) != 0) result = -1;
    }
    // Every light is detached, cancelled or not, before the maps are freed, so no light keeps a
    // pointer to a freed map.
    for (int i = 0; i < scene->lightCount(); ++i)
        if (auto* light = dynamic_cast<LightX*>(scene->lightAt(i))) light->setShadowMap(nullptr);
    maps.clear();
    // The post blur runs only after a successful render.
    if (result == 0 && settings->postBlur > 0.0) {
        image->blurPremultiplied(static_cast<float>(settings->postBlur));
    }
    // Restored only when this pass showed the busy cursor.
    if (busy) restoreArrowCursor();
    return result;
}
