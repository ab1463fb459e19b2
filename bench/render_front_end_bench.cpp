// The scene renderer front end on the scene of the frame benchmark (50
// bevelled glyphs on a ground plane, 1920 x 1080, antialias 1): a render
// with 4 motion-blur samples, then one with 4 samples, interlaced fields
// and a background picture of another size (1280 x 720) with dithering.
// For each, on one thread and on all, it prints the whole time of render,
// the tile renderer's share (the same passes through renderSceneFrame
// alone) and the front end's own work (accumulation, resolve, field merge,
// composition and dither, timed on their own), and the own work's share of
// the whole. Goal: under 10 % on all threads. The background picture comes
// through the program's texture cache and area sampler, as in a real render.
// Options: --repeat N (the fastest of N, 2 by default).
#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/media_cache.h"
#include "render/field_rows.h"
#include "render/float_accum_buffer.h"
#include "render/image/image_buffer.h"
#include "render/image/texture_cache.h"
#include "render/pictures_without_opengl.h"
#include "render/render_fixtures.h"
#include "render/render_services.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "render/scene_renderer.h"
#include "render/software/software_renderer.h"
#include "render_bench_support.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "text/fonts/font.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSamples = 4;

// Frames as the front end asks for them; the scene does not move (the
// passes cost what a real frame's do).
class StillFrames : public RenderFrameService {
public:
    double currentFrame() override { return frame; }
    void setCurrentFrame(double f) override { frame = f; }
    void setCurrentFrameValue(double f) override { frame = f; }
    double framesPerSecond() override { return 30.0; }
    bool isCurrentScene(const SceneX*) override { return true; }
    void markTrackHiddenObjects() override {}
    bool isObjectRenderable(Object*) override { return true; }
    ImageMap* backgroundMap() override { return map; }
    double frame = 10.0;
    ImageMap* map = nullptr;
};

// The texture cache's platform without files or OpenGL: every path loads
// as a 1280 x 720 gradient.
class GradientPictures : public PicturesWithoutOpenGL {
public:
    std::unique_ptr<ImageBuffer> loadImage(const char*, bool) override {
        auto image = std::make_unique<ImageBuffer>(1280, 720, PixelType::Float);
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x)
                image->setPixel(x, y, ColorRGBA(x / 1280.0f, y / 720.0f, 0.5f, 1));
        return image;
    }
};

struct Figures {
    double whole = 1e30, tiles = 1e30, own = 1e30;
};

// The front end's own steps on an image of the render's size, in the order
// render takes them: per field the sums (each but the last clearing the
// image for the next sample) and their mean; between the fields the first
// field's kept rows, copied out as the image is cleared; then the merge,
// the background and the dither.
double ownWork(VividSceneRenderer& renderer, RenderSettings& settings, bool fields) {
    ImageBuffer image(kWidth, kHeight, PixelType::Float);
    image.fill(ColorRGBA(0.2f, 0.3f, 0.4f, 0.5f));
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<FieldRows> firstField;
    for (int field = 0; field < (fields ? 2 : 1); ++field) {
        if (field == 1) {
            firstField = std::make_unique<FieldRows>(image, false, true);
        }
        FloatAccumBuffer sums(kWidth, kHeight, image.pixels()->floatData());
        for (int i = 0; i < kSamples; ++i) {
            if (i + 1 < kSamples)
                sums.accumulateAndClear();
            else
                sums.accumulate(nullptr, 0);
        }
        sums.resolve(false);
    }
    if (firstField != nullptr) firstField->restore(image);
    renderer.composeBackground(image, settings);
    return secondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 2;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            std::printf("usage: render_front_end_bench [--repeat N]\n");
            return 2;
        }
    }
    registerBenchMemberClasses();
    GradientPictures pictures;
    TextureCache cache(pictures);
    struct Installed {
        explicit Installed(MediaCache* c) { installMediaCache(c); }
        ~Installed() { installMediaCache(nullptr); }
    } installed(&cache);
    SceneX scene;
    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setAspect(double(kWidth) / kHeight);
    camera->setTumbleUpDown(-25);
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                        nullptr);
    if (font.failed()) {
        std::printf("cannot load the font: %s\n", font.statusText());
        return 1;
    }
    render_fixtures::addRoundBevelStyle(scene);
    render_fixtures::addGlyphRows(scene, font,
                                  "SOLIDARIUMRENDERSBEVELLEDGLYPHSWITHSHADOWSANDLIGHTS");
    addGround(scene);
    auto* sun = new LightX(&scene, "sun");
    sun->setLightType(static_cast<int>(LightType::Directional));
    sun->transform().setRotate(Vector3D(-60, 30, 0));
    sun->setIntensity(0.7);
    camera->frameVisibleObjects(0.05, false, false, true);

    // A background picture of another size than the render's.
    auto* file = new ImageFile(&scene, "Back");
    file->setPath("/pictures/back.png");
    auto* map = new ImageMap(&scene, "defaultBGImageMap");
    map->relinkImageFileByName("Back");

    StillFrames frames;
    frames.map = map;
    VividSceneRenderer renderer;
    renderer.setFrameService(&frames);

    const int all = omp_get_num_procs();
    std::printf("front end at %d x %d, %d motion-blur samples, fastest of %d\n", kWidth, kHeight,
                kSamples, repeat);
    std::printf("%-34s %7s %10s %10s %10s %7s\n", "render", "threads", "whole s", "tiles s",
                "own s", "own %");
    for (const bool fields : {false, true}) {
        for (const int threads : {1, all}) {
            omp_set_num_threads(threads);
            setMultiThreadedRendering(threads > 1);
            RenderSettings settings = render_fixtures::settingsOf(kWidth, kHeight, 1);
            settings.rendererKind = 1;
            settings.renderLevel = true;
            settings.motionBlurSamples = kSamples;
            settings.shutter = 0.5;
            if (fields) {
                settings.fieldOrder = 5;
                settings.backgroundFromMap = true;
                settings.dither = true;
            }
            Figures best;
            for (int r = 0; r < repeat; ++r) {
                auto start = std::chrono::steady_clock::now();
                std::unique_ptr<ImageBuffer> image = renderer.render(&scene, settings);
                best.whole = std::min(best.whole, secondsSince(start));
                if (image == nullptr) {
                    std::printf("the render made no picture\n");
                    return 1;
                }
                // The same passes through the tile renderer alone.
                const int passes = kSamples * (fields ? 2 : 1);
                ImageBuffer plain(kWidth, kHeight, PixelType::Float);
                RenderSettings one = settings;
                start = std::chrono::steady_clock::now();
                for (int p = 0; p < passes; ++p) renderSceneFrame(&plain, &scene, &one);
                best.tiles = std::min(best.tiles, secondsSince(start));
                best.own = std::min(best.own, ownWork(renderer, settings, fields));
            }
            std::printf("%-34s %7d %10.3f %10.3f %10.3f %6.1f%%\n",
                        fields ? "fields, background picture, dither" : "motion blur", threads,
                        best.whole, best.tiles, best.own, 100.0 * best.own / best.whole);
        }
    }
    return 0;
}
