// VividSceneRenderer::render and its two paths: the software path samples
// motion blur and interlaced fields through the tile renderer, sums the
// samples in a FloatAccumBuffer and puts the background behind the result;
// the OpenGL path goes through the window world's renderer.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

#include "core/scene_time.h"
#include "core/thread_team.h"
#include "materials/image_map.h"
#include "render/field_rows.h"
#include "render/float_accum_buffer.h"
#include "render/image/dither.h"
#include "render/image/image_buffer.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "render/scene_renderer.h"
#include "render/software/software_renderer.h"
#include "scene/model/object.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"

namespace {

// Set while a render runs: a render asked for meanwhile (a panel painted
// from the progress callback's message dispatching) gives no picture and
// leaves the running one's callback and cancel flag alone.
std::atomic<bool> gRenderInProgress{false};

RenderProgressCallback gEscapeAbort = nullptr;
void* gEscapeAbortData = nullptr;

// Asks the progress callback; true when the render is to stop.
bool cancelled() {
    return reportRenderProgress(0, 0) != 0;
}

// Asks every visible, renderable object for its bounds and geometry at the
// level the render uses, before any pass.
void prepareGeometry(SceneX& scene, const RenderSettings& settings, RenderFrameService* frames) {
    const DetailLevel boundsLevel =
        settings.renderLevel ? DetailLevel::Render : DetailLevel::Preview;
    const DetailLevel geometryLevel = settings.rendererKind == 1 || settings.renderLevel
                                          ? DetailLevel::Render
                                          : DetailLevel::Preview;
    for (int i = 0; i < scene.objectCount(); ++i) {
        Object* object = scene.objectAt(i);
        if (object == nullptr || !object->isVisibleInHierarchy()) continue;
        if (frames != nullptr && !frames->isObjectRenderable(object)) continue;
        object->localBounds(boundsLevel);
        object->baseGeometry(geometryLevel);
    }
}

}  // namespace

bool VividSceneRenderer::renderInProgress() {
    return gRenderInProgress;
}

void VividSceneRenderer::setEscapeAbortCallback(RenderProgressCallback callback, void* userData) {
    gEscapeAbort = callback;
    gEscapeAbortData = userData;
}

void VividSceneRenderer::setGLBackend(std::unique_ptr<RenderGLBackend> backend) {
    if (glBackend_ != nullptr) glBackend_->deleteRenderer();
    glBackend_ = std::move(backend);
}

int VividSceneRenderer::drawGLView(void* window, Scene* scene, RenderSettings& settings,
                                   bool multiPass) {
    if (glBackend_ == nullptr) return -1;
    return glBackend_->drawView(window, scene, settings, multiPass, settings.dither);
}

void VividSceneRenderer::releaseGLWindow(const void* window) {
    if (glWindow_ == window) glWindow_ = nullptr;
    if (glBackend_ != nullptr) glBackend_->releaseWindow(window);
}

void VividSceneRenderer::makeGLCurrent() {
    if (glBackend_ != nullptr) glBackend_->makeCurrent();
}

void VividSceneRenderer::deleteGLRenderer() {
    if (glBackend_ != nullptr) glBackend_->deleteRenderer();
}

std::unique_ptr<ImageBuffer> VividSceneRenderer::render(SceneX* scene, RenderSettings& settings,
                                                        double* elapsedMs) {
    const auto start = std::chrono::steady_clock::now();
    auto finish = [&](std::unique_ptr<ImageBuffer> image) {
        if (elapsedMs != nullptr)
            *elapsedMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        return image;
    };
    bool idle = false;
    if (!gRenderInProgress.compare_exchange_strong(idle, true)) return finish(nullptr);
    struct Release {
        ~Release() { gRenderInProgress = false; }
    } release;
    // Cleared once here; the passes only read it.
    setRenderCancel(false, 0);

    const int width = static_cast<int>(settings.width);
    const int height = static_cast<int>(settings.height);
    if (scene == nullptr || width <= 0 || height <= 0) return finish(nullptr);
    if (frameService_ != nullptr && frameService_->isCurrentScene(scene))
        frameService_->markTrackHiddenObjects();
    auto image = std::make_unique<ImageBuffer>(width, height, PixelType::Float);
    if (settings.keepHoldoutBuffer) image->ensureExtraBuffer();
    prepareGeometry(*scene, settings, frameService_);

    passError_ = nullptr;
    straightColours_ = false;
    int result = 0;
    if (settings.rendererKind == 1 || settings.rendererKind == 3) {
        result = renderSoftware(*image, scene, settings);
    } else {
        try {
            result = renderOpenGL(*image, scene, settings);
        } catch (...) {
            passError_ = std::current_exception();
            result = -4;
        }
    }
    if (result == -4 && passError_ != nullptr) {
        std::exception_ptr error = passError_;
        passError_ = nullptr;
        std::rethrow_exception(error);
    }
    if (result != 0) return finish(nullptr);
    if (settings.unpremultiplyImage && !straightColours_) image->unpremultiply();
    return finish(std::move(image));
}

int VividSceneRenderer::renderPass(ImageBuffer& image, SceneX* scene, RenderSettings& settings,
                                   bool& errorRaised) {
    try {
        return renderScenePass(&image, scene, &settings);
    } catch (...) {
        passError_ = std::current_exception();
        errorRaised = true;
        return -1;
    }
}

bool VividSceneRenderer::motionBlurLoop(ImageBuffer& image, SceneX* scene, RenderSettings& settings,
                                        double baseTime, bool& errorRaised) {
    PixelStore* store = image.pixels();
    float* pixels = store != nullptr ? store->floatData() : nullptr;
    if (pixels == nullptr) return false;
    FloatAccumBuffer sums(image.width(), image.height(), pixels);
    const int samples = settings.motionBlurSamples;
    const double fps = frameService_ != nullptr ? frameService_->framesPerSecond() : 30.0;
    bool failed = false;
    for (int i = 0; !failed; ++i) {
        if (i == samples) {
            sums.resolve(false);
            break;
        }
        if (i > 0) {
            const double time = i * settings.shutter / samples + baseTime;
            if (frameService_ != nullptr) frameService_->setCurrentFrame(time);
            if (settings.timeProgressCallback != nullptr)
                settings.timeProgressCallback(fps > 0.0 ? time / fps : 0.0, settings.callbackData);
            // The previous sample's sum cleared the image; it is transparent
            // as a fill would have left it.
            image.setHasTransparency(true);
            if (renderPass(image, scene, settings, errorRaised) != 0) failed = true;
        }
        if (cancelled()) failed = true;
        if (failed) break;
        // Each sample but the last is summed and cleared for the next in
        // one pass; the mean overwrites the last.
        if (i + 1 < samples)
            sums.accumulateAndClear();
        else
            sums.accumulate(nullptr, 0);
    }
    return !failed;
}

int VividSceneRenderer::renderSoftware(ImageBuffer& image, SceneX* scene,
                                       RenderSettings& settings) {
    RenderFrameService* frames = frameService_;
    const double frame0 = frames != nullptr ? frames->currentFrame() : 0.0;
    if (settings.showRenderProgress) setRenderProgressCallback(gEscapeAbort, gEscapeAbortData);

    bool failed = false, errorRaised = false;
    if (renderPass(image, scene, settings, errorRaised) != 0 || cancelled()) failed = true;
    double t0 = frames != nullptr ? frames->currentFrame() : 0.0;
    if (settings.currentTimeCallback != nullptr)
        t0 = settings.currentTimeCallback(settings.callbackData);

    const bool blurred = settings.motionBlurSamples > 1 && settings.shutter > 0.0;
    if (!failed && blurred) failed = !motionBlurLoop(image, scene, settings, t0, errorRaised);

    if (!failed && settings.fieldOrder != 4) {
        // The rows the picture keeps from the first field (mode 6 its odd
        // rows, the others its even rows), the image cleared in the same
        // pass; the rest come from the pass half a frame later.
        FieldRows firstField(image, settings.fieldOrder == 6, true);
        if (frames != nullptr) frames->setCurrentFrame(t0 + 0.5);
        if (renderPass(image, scene, settings, errorRaised) != 0 || cancelled()) failed = true;
        if (!failed && blurred)
            failed = !motionBlurLoop(image, scene, settings, t0 + 0.5, errorRaised);
        if (!failed) firstField.restore(image);
    }

    if (cancelled()) failed = true;
    setRenderProgressCallback(nullptr, nullptr);
    // A composed picture holds straight colours already: dividing them by
    // alpha once more would brighten every partly transparent pixel.
    if (!failed && composeBackground(image, settings)) straightColours_ = true;
    if (frames != nullptr) frames->setCurrentFrameValue(frame0);
    if (!failed) return 0;
    return errorRaised ? -4 : -1;
}

bool VividSceneRenderer::composeBackground(ImageBuffer& image, const RenderSettings& settings) {
    ImageMap* map = nullptr;
    int mapWidth = 0, mapHeight = 0;
    if (settings.backgroundFromMap && frameService_ != nullptr) {
        map = frameService_->backgroundMap();
        if (map != nullptr &&
            (!map->imageSizeAt(&mapWidth, &mapHeight, true) || mapWidth <= 0 || mapHeight <= 0))
            map = nullptr;
    }
    const bool opaque = settings.compositeOverBackground;
    if (!settings.backgroundFromMap && !settings.dither && !opaque) return false;
    PixelStore* store = image.pixels();
    float* pixels = store != nullptr ? store->floatData() : nullptr;
    if (pixels == nullptr) return false;
    const int width = image.width(), height = image.height();
    const double time = sceneTimeSeconds();
    const bool samePixels = map != nullptr && mapWidth == width && mapHeight == height;
    // The map's pictures are looked up once, here; the rows, on the thread
    // team, only read them. Each pixel is written by one thread alone, so
    // every thread count gives the same picture.
    std::optional<ImageMapSampler> sampler;
    if (map != nullptr) sampler.emplace(*map, time, samePixels);
    // A picture of another size is averaged over each pixel's footprint,
    // a row of footprints at a time: pixel x spans uEdges[x]..uEdges[x + 1]
    // across, and all of a row span the same height.
    const bool byFootprint = map != nullptr && !samePixels;
    std::vector<double> uEdges;
    if (byFootprint) {
        uEdges.resize(static_cast<size_t>(width) + 1);
        for (int x = 0; x <= width; ++x) uEdges[x] = double(x) / width;
    }
    // Read once: the pixels written below could alias the settings for all
    // the compiler knows.
    const ColorRGBA background = settings.backgroundColor;
    const bool keepAlpha = settings.backgroundFromMap && !opaque;
    const bool compose = map != nullptr || opaque;
    const bool dither = settings.dither;
    std::atomic<bool> transparent{false};
    auto composeRow = [&](int y, ColorRGBA* samples) {
        bool seen = false;
        float* row = pixels + static_cast<size_t>(y) * width * 4;
        bool rowValid = false;
        if (byFootprint)
            sampler->sampleFootprintRow(uEdges.data(), width, double(height - 1 - y) / height,
                                        double(height - y) / height, &rowValid, samples);
        const float* noise = dither ? ditherNoiseRow(y, false) : nullptr;
        int noiseColumn = 0;
        for (int x = 0; x < width; ++x) {
            float* p = row + static_cast<size_t>(x) * 4;
            ColorRGBA b = background;
            if (byFootprint) {
                if (rowValid) b = samples[x];
            } else if (map != nullptr) {
                // A picture one pixel wide or high is sampled at its middle.
                const double u = mapWidth > 1 ? double(x) / (mapWidth - 1) : 0.5;
                const double v = mapHeight > 1 ? double(mapHeight - 1 - y) / (mapHeight - 1) : 0.5;
                bool valid = false;
                ColorRGBA sample;
                sampler->samplePoint(u, v, &valid, &sample);
                if (valid) b = sample;
            }
            float r = p[0], g = p[1], bl = p[2], a = p[3];
            if (compose) {
                const float k = 1.0f - a;
                r = b.r * k + r;
                g = b.g * k + g;
                bl = b.b * k + bl;
                a = keepAlpha ? a + k * b.a : 1.0f;
                if (a > 0.0f && a < 1.0f) {
                    r = std::min(r / a, 1.0f);
                    g = std::min(g / a, 1.0f);
                    bl = std::min(bl / a, 1.0f);
                }
            }
            if (noise != nullptr) {
                ditherPixel(r, g, bl, a, noise[noiseColumn]);
                if (++noiseColumn == kDitherTableWidth) noiseColumn = 0;
            }
            if (a < 1.0f) seen = true;
            p[0] = r;
            p[1] = g;
            p[2] = bl;
            p[3] = a;
        }
        if (seen) transparent.store(true, std::memory_order_relaxed);
    };
    thread_team::forEachRange(height, thread_team::chunkFor(height, thread_team::threadCount()),
                              [&](int begin, int end, int) {
                                  std::vector<ColorRGBA> samples(byFootprint ? width : 0);
                                  for (int y = begin; y < end; ++y) composeRow(y, samples.data());
                              });
    if (transparent) image.setHasTransparency(true);
    // Composed and dithered pixels alike come out straight.
    return true;
}

int VividSceneRenderer::renderOpenGL(ImageBuffer& image, SceneX* scene, RenderSettings& settings) {
    if (glBackend_ == nullptr) return -1;
    if (glBackend_->renderToImage(image, scene, settings, settings.dither) != 0) return -1;
    if (settings.antiAliasSoftness > 0.0) {
        image.unpremultiply();
        image.blur(static_cast<float>(settings.antiAliasSoftness), nullptr);
        image.premultiply();
    }
    if (settings.compositeOverBackground) image.compositeOverColor(settings.backgroundColor, false);
    return 0;
}
