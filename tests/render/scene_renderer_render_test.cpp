// The scene renderer front end: motion-blur samples, interlaced fields, the
// background, the cancel rule, one render at a time, errors and the
// dispatch to the OpenGL path, on a small scene whose quad the fake frame
// service moves by one pixel per eighth of a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/scene_time.h"
#include "materials/fake_media_cache.h"
#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/material.h"
#include "render/float_accum_buffer.h"
#include "render/image/dither.h"
#include "render/image/image_buffer.h"
#include "render/render_fixtures.h"
#include "render/render_services.h"
#include "render/scene_renderer.h"
#include "render/software/software_renderer.h"
#include "scene/model/scene_utilities.h"

using namespace render_fixtures;

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 4;

// The animation as the front end sees it: every frame it is asked to pose
// is recorded and moves the quad 8 pixels a frame from frame 10.
class QuadFrames : public RenderFrameService {
public:
    double currentFrame() override { return frame; }
    void setCurrentFrame(double f) override {
        frame = f;
        posed.push_back(f);
        if (quad != nullptr) quad->transform().setTranslate(Vector3D((f - 10.0) * 8.0, 0, 0));
    }
    void setCurrentFrameValue(double f) override {
        frame = f;
        stored.push_back(f);
    }
    double framesPerSecond() override { return 24.0; }
    bool isCurrentScene(const SceneX*) override { return true; }
    void markTrackHiddenObjects() override { ++marks; }
    bool isObjectRenderable(Object*) override { return true; }
    ImageMap* backgroundMap() override { return map; }

    ObjectP* quad = nullptr;
    ImageMap* map = nullptr;
    double frame = 10.0;
    std::vector<double> posed;
    std::vector<double> stored;
    int marks = 0;
};

class SceneRendererRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        orthoCamera(scene, kWidth, kHeight);
        // Columns 4 to 7 at frame 10, over the whole height.
        frames.quad = addQuad(scene, "quad", -4, 0, -kHeight, kHeight, 0);
        new MaterialX(&scene, "paint");
        frames.quad->setMaterial(0, "paint", true);
        renderer.setFrameService(&frames);
        settings = settingsOf(kWidth, kHeight, 1);
        settings.rendererKind = 1;
    }
    void TearDown() override {
        VividSceneRenderer::setEscapeAbortCallback(nullptr, nullptr);
        setRenderProgressCallback(nullptr, nullptr);
        setRenderCancel(false, 0);
    }

    float alphaAt(const ImageBuffer& image, int x, int y) {
        ColorRGBA c;
        image.getPixel(x, y, c);
        return c.a;
    }

    MemberClassesRegistered registered;
    SceneX scene;
    QuadFrames frames;
    VividSceneRenderer renderer;
    RenderSettings settings;
};

TEST_F(SceneRendererRenderTest, MotionBlurAveragesSamplesSpreadOverTheShutter) {
    struct Case {
        const char* name;
        int samples;
        double shutter;
        std::vector<double> posed;
        float alpha[12];  // columns 0-11 of row 0
    } cases[] = {
        {"four samples",
         4,
         0.5,
         {10.125, 10.25, 10.375},
         {0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}},
        {"one sample", 1, 0.5, {}, {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}},
        {"no shutter", 4, 0.0, {}, {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frames.setCurrentFrame(10.0);
        frames.posed.clear();
        frames.stored.clear();
        settings.motionBlurSamples = c.samples;
        settings.shutter = c.shutter;
        auto image = renderer.render(&scene, settings);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.posed, frames.posed);
        // The frame value goes back to 10 without a new evaluation.
        EXPECT_EQ(std::vector<double>{10.0}, frames.stored);
        EXPECT_DOUBLE_EQ(10.0, frames.frame);
        for (int x = 0; x < 12; ++x) EXPECT_NEAR(c.alpha[x], alphaAt(*image, x, 0), 1e-5) << x;
    }
}

TEST_F(SceneRendererRenderTest, FieldsTakeAlternateRowsFromAPassHalfAFrameLater) {
    struct Case {
        int mode;
        std::vector<double> posed;
        // Alpha of columns 4 (first pass) and 8 (the later pass) on rows 0-3.
        float early[4], late[4];
    } cases[] = {
        {4, {}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {5, {10.5}, {1, 0, 1, 0}, {0, 1, 0, 1}},
        {6, {10.5}, {0, 1, 0, 1}, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        frames.setCurrentFrame(10.0);
        frames.posed.clear();
        settings.fieldOrder = c.mode;
        auto image = renderer.render(&scene, settings);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.posed, frames.posed);
        for (int y = 0; y < kHeight; ++y) {
            EXPECT_NEAR(c.early[y], alphaAt(*image, 4, y), 1e-5) << y;
            EXPECT_NEAR(c.late[y], alphaAt(*image, 8, y), 1e-5) << y;
        }
    }
}

TEST_F(SceneRendererRenderTest, FieldsWithMotionBlurSampleBothFields) {
    settings.fieldOrder = 5;
    settings.motionBlurSamples = 2;
    settings.shutter = 0.5;
    auto image = renderer.render(&scene, settings);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ((std::vector<double>{10.25, 10.5, 10.75}), frames.posed);
    EXPECT_EQ(std::vector<double>{10.0}, frames.stored);
}

// A cancel source of the tests: stops the render at its first question.
int cancelAtOnce(void* calls, int, int) {
    ++*static_cast<int*>(calls);
    setRenderCancel(true, 0);
    return 0;
}

TEST_F(SceneRendererRenderTest, ACancelledRenderGivesNoPictureButItsTime) {
    int calls = 0;
    VividSceneRenderer::setEscapeAbortCallback(cancelAtOnce, &calls);
    settings.showRenderProgress = true;
    settings.motionBlurSamples = 4;
    double elapsed = -1.0;
    std::unique_ptr<ImageBuffer> image;
    EXPECT_NO_THROW(image = renderer.render(&scene, settings, &elapsed));
    EXPECT_EQ(nullptr, image);
    EXPECT_GE(elapsed, 0.0);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(0, renderCancelReason());
    // No motion-blur sample after the cancel, and the frame is stored back.
    EXPECT_TRUE(frames.posed.empty());
    EXPECT_EQ(std::vector<double>{10.0}, frames.stored);
    // The callback is cleared at the end, and a render without the abort
    // switch does not register it.
    calls = 0;
    settings.showRenderProgress = false;
    EXPECT_NE(nullptr, renderer.render(&scene, settings));
    EXPECT_EQ(0, calls);
}

TEST_F(SceneRendererRenderTest, AClosedWindowsReasonSurvivesTheRender) {
    VividSceneRenderer::setEscapeAbortCallback(
        [](void*, int, int) {
            setRenderCancel(true, -10000);
            return 0;
        },
        nullptr);
    settings.showRenderProgress = true;
    EXPECT_EQ(nullptr, renderer.render(&scene, settings));
    EXPECT_EQ(-10000, renderCancelReason());
}

// A panel painted from the progress callback renders again meanwhile.
struct NestedRender {
    VividSceneRenderer* renderer;
    SceneX* scene;
    int calls = 0;
    int nestedPictures = 0;
    int nestedRenders = 0;
};

int renderAgain(void* data, int, int) {
    auto* nested = static_cast<NestedRender*>(data);
    ++nested->calls;
    if (nested->nestedRenders < 2) {
        ++nested->nestedRenders;
        RenderSettings ball;
        nested->renderer->presetDirectionBall(ball, nested->scene, 8, 8);
        ball.showRenderProgress = true;  // would replace the callback if it ran
        if (nested->renderer->render(nested->scene, ball) != nullptr) ++nested->nestedPictures;
    }
    return 0;
}

TEST_F(SceneRendererRenderTest, ARenderStartedDuringAnotherGivesNoPictureAndLeavesItAlone) {
    NestedRender nested{&renderer, &scene};
    VividSceneRenderer::setEscapeAbortCallback(renderAgain, &nested);
    settings.showRenderProgress = true;
    settings.motionBlurSamples = 2;
    setRenderCancel(true, 0);  // left from an earlier render: the outer one clears it
    auto image = renderer.render(&scene, settings);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(2, nested.nestedRenders);
    EXPECT_EQ(0, nested.nestedPictures);
    // The outer render's callback was still asked after the nested renders.
    EXPECT_GT(nested.calls, 2);
    EXPECT_FALSE(VividSceneRenderer::renderInProgress());
}

struct TileError : std::runtime_error {
    TileError() : std::runtime_error("tile") {}
};

// Raises on the first question, which a pass asks.
int raiseInPass(void* raised, int, int) {
    if (*static_cast<bool*>(raised)) return 0;
    *static_cast<bool*>(raised) = true;
    throw TileError();
}

TEST_F(SceneRendererRenderTest, AnErrorInAPassLeavesAsItselfAfterTheCleanUp) {
    bool raised = false;
    VividSceneRenderer::setEscapeAbortCallback(raiseInPass, &raised);
    settings.showRenderProgress = true;
    EXPECT_THROW(renderer.render(&scene, settings), TileError);
    EXPECT_EQ(std::vector<double>{10.0}, frames.stored);
    EXPECT_FALSE(VividSceneRenderer::renderInProgress());
    // The progress callback was cleared: a plain render goes through.
    settings.showRenderProgress = false;
    EXPECT_NE(nullptr, renderer.render(&scene, settings));
}

class RecordingGL : public RenderGLBackend {
public:
    explicit RecordingGL(int* count) : count_(count) {}
    int renderToImage(ImageBuffer& image, Scene*, RenderSettings&, bool) override {
        ++*count_;
        image.fill(ColorRGBA(0.25f, 0, 0, 0.25f));
        return 0;
    }
    int drawView(void*, Scene*, RenderSettings&, bool, bool) override { return 0; }
    void releaseWindow(const void*) override {}
    void makeCurrent() override {}
    void deleteRenderer() override {}

private:
    int* count_;
};

TEST_F(SceneRendererRenderTest, TheRenderMethodChoosesThePath) {
    RenderSettings gl = settings;
    gl.rendererKind = 2;
    EXPECT_EQ(nullptr, renderer.render(&scene, gl)) << "no OpenGL renderer installed";
    int glRenders = 0;
    renderer.setGLBackend(std::make_unique<RecordingGL>(&glRenders));
    struct Case {
        int method;
        int glRenders;
    } cases[] = {{1, 0}, {3, 0}, {2, 1}, {4, 1}, {0, 1}, {7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        glRenders = 0;
        RenderSettings s = settings;
        s.rendererKind = c.method;
        s.compositeOverBackground = true;
        EXPECT_NE(nullptr, renderer.render(&scene, s));
        EXPECT_EQ(c.glRenders, glRenders);
    }
}

TEST(SceneRendererBackground, AnOpaqueBackgroundLiesUnderTheRender) {
    VividSceneRenderer renderer;
    RenderSettings settings;
    settings.compositeOverBackground = true;
    ImageBuffer image(2, 1, PixelType::Float);
    image.setPixel(0, 0, ColorRGBA(0.25f, 0, 0, 0.25f));
    image.setPixel(1, 0, ColorRGBA(0, 0, 0, 0));
    renderer.composeBackground(image, settings);
    ColorRGBA c;
    image.getPixel(0, 0, c);
    EXPECT_NEAR(0.925f, c.r, 1e-6);
    EXPECT_NEAR(0.675f, c.g, 1e-6);
    EXPECT_NEAR(0.675f, c.b, 1e-6);
    EXPECT_EQ(1.0f, c.a);
    image.getPixel(1, 0, c);
    EXPECT_NEAR(0.9f, c.r, 1e-6);
    EXPECT_EQ(1.0f, c.a);
}

class BackgroundPictureTest : public ::testing::Test {
protected:
    // A background map on a picture of width x height pixels.
    FakePicture& usePicture(int width, int height) {
        auto* file = new ImageFile(&scene, "Back");
        file->setPath("/pictures/back.png");
        map = new ImageMap(&scene, "defaultBGImageMap");
        map->relinkImageFileByName("Back");
        FakeEntry& entry = cache.entryFor(file);
        entry.picture = std::make_shared<FakePicture>(width, height);
        frames.map = map;
        renderer.setFrameService(&frames);
        settings.backgroundFromMap = true;
        return *entry.picture;
    }

    MemberClassesRegistered registered;
    FakeMediaCache cache;
    SceneX scene;
    ImageMap* map = nullptr;
    QuadFrames frames;
    VividSceneRenderer renderer;
    RenderSettings settings;
};

TEST_F(BackgroundPictureTest, ATransparentResultKeepsTheBlendedAlpha) {
    FakePicture& picture = usePicture(3, 1);
    struct Case {
        ColorRGBA pixel, back, expected;
    } cases[] = {
        // (0.26, 0.32, 0.48) at alpha 0.6, divided by it.
        {{0.1f, 0, 0, 0.2f}, {0.2f, 0.4f, 0.6f, 0.5f}, {0.26f / 0.6f, 0.32f / 0.6f, 0.8f, 0.6f}},
        // 1.0 / 0.6 is capped at 1.
        {{0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1, 0.2f}, {1, 1, 1, 0.6f}},
        // An opaque pixel hides the picture.
        {{0.3f, 0.2f, 0.1f, 1}, {1, 1, 1, 0}, {0.3f, 0.2f, 0.1f, 1}},
    };
    ImageBuffer image(3, 1, PixelType::Float);
    for (int x = 0; x < 3; ++x) {
        image.setPixel(x, 0, cases[x].pixel);
        picture.set(x, 0, cases[x].back);
    }
    renderer.composeBackground(image, settings);
    for (int x = 0; x < 3; ++x) {
        SCOPED_TRACE(x);
        ColorRGBA c;
        image.getPixel(x, 0, c);
        EXPECT_NEAR(cases[x].expected.r, c.r, 1e-5);
        EXPECT_NEAR(cases[x].expected.g, c.g, 1e-5);
        EXPECT_NEAR(cases[x].expected.b, c.b, 1e-5);
        EXPECT_NEAR(cases[x].expected.a, c.a, 1e-5);
    }
    EXPECT_TRUE(image.hasTransparency());
}

TEST_F(BackgroundPictureTest, APictureOfTheRendersSizeIsSampledPixelForPixel) {
    FakePicture& picture = usePicture(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) picture.set(x, y, ColorRGBA(0.25f * x, 0.5f * y, 0, 1));
    ImageBuffer image(3, 2, PixelType::Float);  // transparent black
    renderer.composeBackground(image, settings);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            ColorRGBA c;
            image.getPixel(x, y, c);
            // The picture's rows count from the bottom.
            EXPECT_NEAR(0.25f * x, c.r, 1e-6);
            EXPECT_NEAR(0.5f * (1 - y), c.g, 1e-6);
            EXPECT_EQ(1.0f, c.a);
        }
}

TEST_F(BackgroundPictureTest, APictureOneColumnWideIsSampledAtItsMiddle) {
    FakePicture& picture = usePicture(1, 2);
    picture.fill(ColorRGBA(0.1f, 0.2f, 0.3f, 1));
    ImageBuffer image(1, 2, PixelType::Float);
    renderer.composeBackground(image, settings);
    ColorRGBA c;
    image.getPixel(0, 1, c);
    EXPECT_NEAR(0.1f, c.r, 1e-6);
    EXPECT_NEAR(0.3f, c.b, 1e-6);
}

TEST_F(BackgroundPictureTest, APictureOfAnotherSizeIsAveragedOverEachPixel) {
    FakePicture& picture = usePicture(8, 2);
    for (int x = 0; x < 8; ++x) picture.set(x, 0, ColorRGBA(x < 4 ? 1.0f : 0.0f, 0, 0, 1));
    for (int x = 0; x < 8; ++x) picture.set(x, 1, ColorRGBA(x < 4 ? 1.0f : 0.0f, 0, 0, 1));
    ImageBuffer image(2, 1, PixelType::Float);
    renderer.composeBackground(image, settings);
    ColorRGBA left, right;
    image.getPixel(0, 0, left);
    image.getPixel(1, 0, right);
    EXPECT_NEAR(1.0f, left.r, 1e-6);
    EXPECT_NEAR(0.0f, right.r, 0.3f);  // the footprint's edge column may reach the left half
    EXPECT_LT(right.r, left.r);
    // Each pixel asked for the picture over its own area.
    ASSERT_FALSE(picture.rects.empty());
}

// The background is sampled and dithered a row at a time: each pixel gets
// the map's own sample of its footprint (under a domain, so the footprint
// edges go through it), and the dithered picture is the plain one with each
// pixel dithered on its own. The width passes the dither table's.
TEST_F(BackgroundPictureTest, RowsGiveWhatEachPixelsOwnSampleAndDitherGive) {
    constexpr int kWide = kDitherTableWidth + 13, kRows = 3;
    FakePicture& picture = usePicture(23, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 23; ++x) picture.set(x, y, ColorRGBA(x / 23.0f, y / 7.0f, 0.3f, 1));
    map->setDomain(0.1, 0.8, -0.2, 1.3);
    ImageBuffer plain(kWide, kRows, PixelType::Float);  // transparent black
    renderer.composeBackground(plain, settings);
    settings.dither = true;
    ImageBuffer dithered(kWide, kRows, PixelType::Float);
    renderer.composeBackground(dithered, settings);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWide; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            bool valid = false;
            ColorRGBA sample, c;
            map->sampleFootprint(double(x) / kWide, double(kRows - 1 - y) / kRows,
                                 double(x + 1) / kWide, double(kRows - y) / kRows,
                                 sceneTimeSeconds(), &valid, &sample);
            ASSERT_TRUE(valid);
            plain.getPixel(x, y, c);
            EXPECT_EQ(0, std::memcmp(&sample, &c, sizeof c));
            ditherFloatImage(sample.r, sample.g, sample.b, sample.a, y, x, false);
            dithered.getPixel(x, y, c);
            EXPECT_EQ(0, std::memcmp(&sample, &c, sizeof c));
        }
}

TEST_F(BackgroundPictureTest, AComposedRenderIsNotDividedByItsAlphaTwice) {
    FakePicture& picture = usePicture(2, 2);
    picture.fill(ColorRGBA(0.2f, 0.3f, 0.4f, 0.5f));
    orthoCamera(scene, 2, 2);  // and nothing before it
    settings = settingsOf(2, 2, 1);
    settings.backgroundFromMap = true;
    for (const bool dither : {false, true}) {
        SCOPED_TRACE(dither ? "dithered" : "plain");
        settings.dither = dither;
        auto image = renderer.render(&scene, settings);
        ASSERT_NE(nullptr, image);
        ColorRGBA c;
        image->getPixel(1, 1, c);
        EXPECT_NEAR(0.4f, c.r, 0.01f);
        EXPECT_NEAR(0.6f, c.g, 0.01f);
        EXPECT_NEAR(0.8f, c.b, 0.01f);
        EXPECT_NEAR(0.5f, c.a, 0.01f);
    }
}

// The front end's own steps (clears, sums, means, the field merge, the
// background picture and the dither) run over bands of rows on the
// render's threads: one thread and all of them give the same picture bit
// for bit. The height is odd (the even field has the extra row) and tall
// enough that the bands differ between the two.
TEST(SceneRendererThreads, OneThreadAndAllGiveTheSamePicture) {
    constexpr int kOddHeight = 33;
    MemberClassesRegistered registered;
    FakeMediaCache cache;
    SceneX scene;
    orthoCamera(scene, kWidth, kOddHeight);
    QuadFrames frames;
    frames.quad = addQuad(scene, "quad", -4, 0, -kOddHeight, kOddHeight, 0);
    new MaterialX(&scene, "paint");
    frames.quad->setMaterial(0, "paint", true);
    auto* file = new ImageFile(&scene, "Back");
    file->setPath("/pictures/back.png");
    frames.map = new ImageMap(&scene, "defaultBGImageMap");
    frames.map->relinkImageFileByName("Back");
    FakeEntry& entry = cache.entryFor(file);
    entry.picture = std::make_shared<FakePicture>(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            entry.picture->set(x, y, ColorRGBA(0.2f * x, 0.3f * y, 0.5f, x == 2 ? 0.4f : 1.0f));
    VividSceneRenderer renderer;
    renderer.setFrameService(&frames);
    for (const int fieldOrder : {5, 6}) {
        SCOPED_TRACE(fieldOrder);
        RenderSettings settings = settingsOf(kWidth, kOddHeight, 1);
        settings.rendererKind = 1;
        settings.motionBlurSamples = 4;
        settings.shutter = 0.5;
        settings.fieldOrder = fieldOrder;
        settings.backgroundFromMap = true;
        settings.dither = true;
        std::unique_ptr<ImageBuffer> pictures[2];
        for (const bool all : {false, true}) {
            setMultiThreadedRendering(all);
            frames.setCurrentFrame(10.0);
            pictures[all] = renderer.render(&scene, settings);
        }
        setMultiThreadedRendering(true);
        ASSERT_NE(nullptr, pictures[0]);
        ASSERT_NE(nullptr, pictures[1]);
        EXPECT_EQ(pictures[0]->hasTransparency(), pictures[1]->hasTransparency());
        for (int y = 0; y < kOddHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                ColorRGBA one, every;
                pictures[0]->getPixel(x, y, one);
                pictures[1]->getPixel(x, y, every);
                EXPECT_EQ(0, std::memcmp(&one, &every, sizeof one)) << x << ", " << y;
            }
    }
}

TEST(FloatAccumBuffer, SumsRowsByModeAndResolvesTheMean) {
    float pixels[3 * 4] = {};  // one column, three rows
    FloatAccumBuffer sums(1, 3, pixels);
    auto fillRows = [&](float value) {
        for (float& p : pixels) p = value;
    };
    fillRows(0.5f);
    sums.accumulate(nullptr, 0);  // every row: 0.5
    fillRows(1.0f);
    sums.accumulate(nullptr, 1);  // even rows: 0 and 2
    fillRows(4.0f);
    sums.accumulate(nullptr, 2);  // odd rows: row 1
    sums.accumulate(nullptr, 3);  // adds nothing, still counts
    EXPECT_EQ(4, sums.sampleCount());
    EXPECT_EQ(3, sums.resolve(false));
    EXPECT_FLOAT_EQ(1.5f / 4, pixels[0]);
    EXPECT_FLOAT_EQ(1.0f, pixels[4]);  // 4.5 / 4 clamped
    EXPECT_FLOAT_EQ(1.5f / 4, pixels[8]);
}

TEST(FloatAccumBuffer, ResolvingNothingWritesTheRawSumsClampedAboveOnly) {
    float pixels[2 * 4] = {2.0f, -0.5f, 0.25f, 1.0f, 0.1f, 0.2f, 0.3f, 0.4f};
    FloatAccumBuffer sums(1, 2, pixels);
    sums.accumulate(nullptr, 0);
    sums.resetCount();
    EXPECT_EQ(2, sums.resolve(true));
    // Flipped: row 0 of the sums went to row 1.
    const float expected[8] = {0.1f, 0.2f, 0.3f, 0.4f, 1.0f, -0.5f, 0.25f, 1.0f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(expected[i], pixels[i]) << i;
}

TEST(FloatAccumBuffer, SummingAndClearingLeavesAClearSourceAndTheSameSums) {
    float pixels[2 * 4] = {0.5f, 0.25f, 1.0f, 0.75f, 0.1f, 0.2f, 0.3f, 0.4f};
    const std::vector<float> first(pixels, pixels + 8);
    FloatAccumBuffer sums(1, 2, pixels);
    sums.accumulateAndClear();
    for (float p : pixels) EXPECT_EQ(0.0f, p);
    EXPECT_EQ(1, sums.sampleCount());
    for (float& p : pixels) p = 0.5f;
    sums.accumulate(nullptr, 0);
    sums.resolve(false);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ((first[i] + 0.5f) / 2, pixels[i]) << i;
}

// The sums take memory as it comes, here a block of a frame's size kept
// from an earlier buffer with its sums still in it; they still start at
// zero: a first sum of some rows leaves the others at zero, and a first sum
// of every row gives -0 + 0 = +0 as cleared sums would.
TEST(FloatAccumBuffer, SumsStartAtZeroInMemoryThatWasNotCleared) {
    constexpr int kSide = 256;  // 1 MB: from the kept large blocks
    std::vector<float> pixels(kSide * kSide * 4, 1.0f);
    { FloatAccumBuffer(kSide, kSide, pixels.data()).accumulate(nullptr, 0); }
    FloatAccumBuffer odd(kSide, kSide, pixels.data());
    odd.accumulate(nullptr, 2);
    odd.resolve(false);
    EXPECT_EQ(0.0f, pixels[0]);          // row 0
    EXPECT_EQ(1.0f, pixels[kSide * 4]);  // row 1

    { FloatAccumBuffer(kSide, kSide, pixels.data()).accumulate(nullptr, 0); }
    pixels[5] = -0.0f;
    FloatAccumBuffer every(kSide, kSide, pixels.data());
    every.accumulate(nullptr, 0);
    every.resolve(false);
    EXPECT_FALSE(std::signbit(pixels[5]));
}

TEST(SceneRendererCodes, CodesAreFoundFromTheValues) {
    VividSceneRenderer renderer;
    struct AspectCase {
        double aspect;
        int code;
    } aspects[] = {{1.0, 1}, {1.005, 1}, {0.9, 2}, {1.07, 4}, {1.065, 4}, {1.3, 1}, {1.9, 10}};
    for (const AspectCase& c : aspects) {
        SCOPED_TRACE(c.aspect);
        renderer.setPixelAspect(c.aspect);
        EXPECT_EQ(c.code, renderer.pixelAspectCode());
    }
    struct AliasCase {
        int level;
        double softness;
        int code;
    } aliases[] = {{3, 1.0, 8},   {1, 0.6, 1}, {2, 0.0, 2}, {5, 1.5, 17},
                   {3, 0.605, 7}, {3, 0.8, 1}, {6, 0.0, 1}, {0, 0.0, 1}};
    for (const AliasCase& c : aliases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.softness);
        renderer.setAntiAlias(c.level, c.softness);
        EXPECT_EQ(c.code, renderer.antiAliasCode());
    }
    // A code outside the table leaves the aspect as it is.
    renderer.setPixelAspectCode(8);
    renderer.setPixelAspectCode(11);
    renderer.setPixelAspectCode(0);
    EXPECT_DOUBLE_EQ(2.0, renderer.pixelAspect());
    renderer.setAntiAliasCode(18);
    EXPECT_EQ(1, renderer.antiAliasLevel());
    EXPECT_DOUBLE_EQ(0.0, renderer.antiAliasSoftness());
}

}  // namespace
