/*
 * Tests the GL renderer by replacing its scene drawer with a recorder that paints known colours
 * and logs, for each draw, the posed frame, the sub-pixel offset and the chosen camera's tumble.
 * Tests render into an image or BGRA bytes, then check draw counts, the pass structure, averaged
 * colours and row order. Some tests narrow the detected features (framebuffers, pbuffers, blits)
 * with a scoped switch. Others install a recording clock, so motion blur and field renders can be
 * checked against the frames they posed and the forced re-pose at the end. The last test draws
 * light previews into hidden and visible windows that share the master context.
 */
#include "gl/gl_renderer.h"

#include <set>
#include <vector>

#include "gl/gl_context.h"
#include "gl/gl_frame_state.h"
#include "materials/material.h"
#include "render/image/image_buffer.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "win32_gtest.h"

namespace {

// The track manager's frame as the renderer moves it: every evaluation of
// the scene is recorded with the frame it posed.
class RecordingClock : public GLFrameClock {
public:
    double currentFrame() override { return frame; }
    double framesPerSecond() override { return 24.0; }
    // Unforced calls to the current frame return early, so `forced` logs only real poses. `posed`
    // keeps the last evaluated frame even after setCurrentFrameValue moves `frame`.
    void setCurrentFrame(double f, bool force) override {
        if (!force && f == frame) return;
        frame = f;
        posed = f;
        forced.push_back(force);
    }
    // Moves the frame without posing the scene: `posed` and `forced` are left untouched.
    void setCurrentFrameValue(double f) override { frame = f; }

    // Starting at 10 lets the drawer tell the rest frame from motion-blur or second-field frames
    // by comparing `posed` with 10.
    double frame = 10.0;
    double posed = 10.0;
    std::vector<bool> forced;
};

// A scene pass that records what each draw saw and fills the view with
// (red, green, blue): green only on the first draw, red on the top half of
// the view and blue on the bottom half, unless a colour is forced.
struct RecordingDrawer {
    int draws = 0;
    std::vector<double> frames;
    // A set, so offsets repeated across depth-of-field samples collapse: 81 draws over a 3x3 grid
    // leave 9 entries.
    std::set<std::pair<double, double>> subPixels;
    std::vector<double> tumbles;
    RecordingClock* clock = nullptr;
    Camera* camera = nullptr;
    bool halves = false;

    int draw(RenderSettings& settings) {
        ++draws;
        if (clock != nullptr) frames.push_back(clock->posed);
        subPixels.insert({settings.subPixelX, settings.subPixelY});
        if (camera != nullptr) tumbles.push_back(camera->tumbleLeftRight());
        const float w = float(settings.width), h = float(settings.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The y axis runs up from 0 at the bottom, so the quad at h/2..h is the top half of the
        // view, which tests expect to land in image row 0.
        glOrtho(0, w, 0, h, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_TEXTURE_RECTANGLE_ARB);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        // Green on one draw measures that draw's weight in an average: over 81 draws, green ends
        // at 1/81.
        const float green = draws == 1 ? 1.0f : 0.0f;
        // Field renders tell their frames apart by the colour.
        const float late = clock != nullptr && clock->posed != 10.0 ? 1.0f : 0.0f;
        if (halves) {
            quad(0, h / 2, w, h, 1, 0, 0);
            quad(0, 0, w, h / 2, 0, 0, 1);
        } else {
            // With a clock, green marks any draw posed away from frame 10. Without one, it marks
            // the first draw.
            quad(0, 0, w, h, 1, clock != nullptr ? late : green, 0);
        }
        return 0;
    }
    static void quad(float x0, float y0, float x1, float y1, float r, float g, float b) {
        glColor4f(r, g, b, 1);
        glBegin(GL_QUADS);
        glVertex2f(x0, y0);
        glVertex2f(x1, y0);
        glVertex2f(x1, y1);
        glVertex2f(x0, y1);
        glEnd();
    }
};

// Switches the detected features for one test.
class GLFeatures {
public:
    // A feature can only be turned off, never on: each flag becomes the detected value ANDed with
    // the request.
    GLFeatures(bool framebuffers, bool pbuffers, bool blits)
        : fbo_(glGlobals().fboSupported),
          pbuffers_(glGlobals().pbuffersUsable),
          blits_(glGlobals().blitSupported) {
        glGlobals().fboSupported = fbo_ && framebuffers;
        glGlobals().pbuffersUsable = pbuffers_ && pbuffers;
        glGlobals().blitSupported = blits_ && blits;
    }
    // Puts back the detected flags so later tests see the real feature set.
    ~GLFeatures() {
        glGlobals().fboSupported = fbo_;
        glGlobals().pbuffersUsable = pbuffers_;
        glGlobals().blitSupported = blits_;
    }

private:
    bool fbo_, pbuffers_, blits_;
};

class GLRendererTest : public ::testing::Test {
protected:
    // An 8x6 view with one sample of each effect, so no extra pass is needed unless a test raises
    // a count.
    void SetUp() override {
        initGLExtensions();
        settings.width = 8;
        settings.height = 6;
        settings.antiAlias = 1;
        settings.dofSamples = 1;
        settings.motionBlurSamples = 1;
        settings.fieldOrder = 4;
    }
    // Unbinds whatever context the test left current, so it is not carried into the next test.
    void TearDown() override { wglMakeCurrent(nullptr, nullptr); }

    void useDrawer(GLRenderer& renderer) {
        // The renderer calls this for every scene draw. It ignores the scene and hands the drawer
        // the settings, with the current size and sub-pixel offset.
        renderer.setSceneDrawer([this](Scene*, RenderSettings& s) { return drawer.draw(s); });
    }
    static ColorRGBA at(const ImageBuffer& image, int x, int y) {
        ColorRGBA c;
        image.getPixel(x, y, c);
        return c;
    }

    RenderSettings settings;
    RecordingDrawer drawer;
    SceneX scene;
};

}  // namespace

TEST_F(GLRendererTest, AntialiasAndDepthOfFieldWithoutBlitsAverage81Draws) {
    auto* first = new CameraX(&scene, "first");
    auto* chosen = new CameraX(&scene, "chosen");
    first->setTumbleLeftRight(5.0);
    chosen->setTumbleLeftRight(20.0);
    settings.cameraName = "chosen";
    settings.antiAlias = 3;
    settings.dofSamples = 3;
    drawer.camera = chosen;
    GLRenderer renderer;
    // With blits off, antialias cannot go to multisampling, so both effects run as passes: 3x3
    // antialias offsets inside each of 3x3 depth-of-field samples gives 9*9 = 81 draws.
    GLFeatures noBlits(true, true, false);
    useDrawer(renderer);
    ImageBuffer image;
    ASSERT_EQ(0, renderer.renderToImage(image, &scene, settings, true));
    EXPECT_EQ(81, drawer.draws);
    // Depth of field outside, antialias inside.
    EXPECT_EQ(2u, renderer.passList().size());
    EXPECT_EQ(nullptr, renderer.motionBlurPass());
    // Only the first draw was green: its weight is 1/81.
    ColorRGBA c = at(image, 3, 2);
    EXPECT_NEAR(1.0f, c.r, 1.0f / 255);
    // Red is 1 in every draw, so it stays 1. Green is 1 in one draw of 81: about 0.0123, or 3 of
    // 255.
    EXPECT_NEAR(1.0f / 81, c.g, 1.0f / 255);
    EXPECT_NEAR(1.0f, c.a, 1.0f / 255);
    // Nine sub-pixel offsets, put back afterwards.
    std::set<std::pair<double, double>> offsets;
    // A 3x3 grid starting at -0.5 in steps of 1/3, e.g. -0.5, -0.1667, 0.1667.
    for (double x : {-0.5, -0.5 + 1.0 / 3, -0.5 + 2.0 / 3})
        for (double y : {-0.5, -0.5 + 1.0 / 3, -0.5 + 2.0 / 3}) offsets.insert({x, y});
    EXPECT_EQ(offsets.size(), drawer.subPixels.size());
    EXPECT_EQ(0.0, settings.subPixelX);
    EXPECT_EQ(0.0, settings.subPixelY);
    // The chosen camera is jittered, by at most 0.25 a sample, and put
    // back; the scene's first camera is left alone.
    std::set<double> tumbles(drawer.tumbles.begin(), drawer.tumbles.end());
    // Nine distinct tumbles: one per depth-of-field sample, shared by the nine antialias draws
    // inside it.
    EXPECT_EQ(9u, tumbles.size());
    EXPECT_NE(20.0, drawer.tumbles.front());
    EXPECT_NEAR(20.0, drawer.tumbles.front(), 0.25);
    EXPECT_EQ(20.0, chosen->tumbleLeftRight());
    EXPECT_EQ(5.0, first->tumbleLeftRight());
}

TEST_F(GLRendererTest, NoEffectsDrawOnceWithoutPasses) {
    GLRenderer renderer;
    useDrawer(renderer);
    ImageBuffer image;
    ASSERT_EQ(0, renderer.renderToImage(image, &scene, settings, true));
    EXPECT_EQ(1, drawer.draws);
    EXPECT_TRUE(renderer.passList().empty());
    EXPECT_EQ(nullptr, renderer.antiAliasPass());
    EXPECT_EQ(nullptr, renderer.depthOfFieldPass());
    EXPECT_EQ(nullptr, renderer.motionBlurPass());
}

TEST_F(GLRendererTest, EmptyViewFailsAndLeavesTheImage) {
    GLRenderer renderer;
    useDrawer(renderer);
    ImageBuffer image(2, 2, PixelType::Float);
    settings.width = 0;
    // A zero width fails with -1 before any draw, and the 2x2 image keeps its size.
    EXPECT_EQ(-1, renderer.renderToImage(image, &scene, settings, true));
    EXPECT_EQ(0, drawer.draws);
    EXPECT_EQ(2, image.width());
}

TEST_F(GLRendererTest, WithBlitsAntialiasIsLeftToMultisampling) {
    // Asserts rather than skips, so a setup without blits reports a failure here.
    ASSERT_TRUE(glGlobals().blitSupported);
    settings.antiAlias = 3;
    GLRenderer renderer;
    useDrawer(renderer);
    ImageBuffer image;
    ASSERT_EQ(0, renderer.renderToImage(image, &scene, settings, true));
    EXPECT_EQ(1, drawer.draws);
    EXPECT_EQ(nullptr, renderer.antiAliasPass());
    // The multisampled target takes the antialias, so the scene is drawn only once.
    EXPECT_GT(renderer.passTarget()->samples(), 0);
}

TEST_F(GLRendererTest, MotionBlurSamplesTheShutterAndPosesTheFrameAgain) {
    RecordingClock clock;
    drawer.clock = &clock;
    // Four samples over a shutter of 0.5 frames from offset 0 step by 0.5/4 = 0.125, giving frames
    // 10, 10.125, 10.25 and 10.375.
    settings.motionBlurSamples = 4;
    settings.shutter = 0.5;
    settings.shutterOffset = 0;
    GLRenderer renderer;
    renderer.setFrameClock(&clock);
    useDrawer(renderer);
    ImageBuffer image;
    ASSERT_EQ(0, renderer.renderToImage(image, &scene, settings, true));
    EXPECT_EQ((std::vector<double>{10, 10.125, 10.25, 10.375}), drawer.frames);
    EXPECT_EQ(10.0, clock.frame);
    // The scene is evaluated at frame 10 again, forced, not left at 10.375.
    EXPECT_EQ(10.0, clock.posed);
    ASSERT_FALSE(clock.forced.empty());
    EXPECT_TRUE(clock.forced.back());
    // Three of the four samples are at later frames (red and green).
    EXPECT_NEAR(0.75f, at(image, 1, 1).g, 2.0f / 255);
}

TEST_F(GLRendererTest, TopOfTheViewLandsInRowZeroOnBothPaths) {
    drawer.halves = true;
    for (bool offScreen : {true, false}) {
        SCOPED_TRACE(offScreen ? "framebuffer" : "fallback");
        GLRenderer renderer;
        // Pbuffers are off in both cases, so turning framebuffers off leaves the renderer its
        // remaining path. Each path must flip the read rows so the red top half lands in row 0.
        GLFeatures features(offScreen, false, true);
        useDrawer(renderer);
        ImageBuffer image;
        ASSERT_EQ(0, renderer.renderToImage(image, &scene, settings, false));
        ASSERT_EQ(8, image.width());
        ASSERT_EQ(6, image.height());
        EXPECT_NEAR(1.0f, at(image, 2, 0).r, 1.0f / 255);
        EXPECT_NEAR(0.0f, at(image, 2, 0).b, 1.0f / 255);
        EXPECT_NEAR(1.0f, at(image, 2, 5).b, 1.0f / 255);
        EXPECT_NEAR(0.0f, at(image, 2, 5).r, 1.0f / 255);
    }
}

TEST_F(GLRendererTest, ViewBytesComeBottomRowFirstWithOrWithoutMultisampling) {
    // The bytes are a bottom-up bitmap's rows, read from the resolved
    // picture where the pass is multisampled.
    drawer.halves = true;
    for (int antiAlias : {1, 3}) {
        SCOPED_TRACE(antiAlias);
        settings.antiAlias = antiAlias;
        GLRenderer renderer;
        useDrawer(renderer);
        std::vector<unsigned char> bgra;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.renderToBgra(bgra, &w, &h, &scene, settings));
        ASSERT_EQ(8, w);
        ASSERT_EQ(6, h);
        ASSERT_EQ(size_t(8 * 6 * 4), bgra.size());
        // A multisampled target is checked only where blits exist.
        if (antiAlias > 1 && glGlobals().blitSupported)
            EXPECT_GT(renderer.passTarget()->samples(), 0);
        for (int row = 0; row < 6; ++row) {
            // Offset of pixel x = 2 in an 8-pixel row of 4 bytes, e.g. row 1 gives (8 + 2) * 4 =
            // 40.
            const unsigned char* p = &bgra[(size_t(row) * 8 + 2) * 4];
            const bool bottom = row < 3;  // blue below, red above
            // BGRA order: p[0] is blue and p[2] red. Rows 0-2 are the bottom half, drawn blue.
            EXPECT_EQ(bottom ? 255 : 0, p[0]) << "row " << row;
            EXPECT_EQ(0, p[1]) << "row " << row;
            EXPECT_EQ(bottom ? 0 : 255, p[2]) << "row " << row;
        }
    }
}

TEST_F(GLRendererTest, InterlacedFieldsInterleaveTwoRenders) {
    // The second field is half a frame later: green. Order 5 takes it into
    // the rows of odd read index, order 6 into the even ones; read rows are
    // flipped into six image rows, so odd read rows are even image rows.
    struct Case {
        int fieldOrder;
        bool greenInRowZero;
    } cases[] = {{5, true}, {6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fieldOrder);
        RecordingClock clock;
        // Resets the draw count, so the first-draw check and the two-draw count start over for
        // each case.
        drawer = RecordingDrawer();
        drawer.clock = &clock;
        settings.fieldOrder = c.fieldOrder;
        GLRenderer renderer;
        renderer.setFrameClock(&clock);
        useDrawer(renderer);
        ImageBuffer image;
        ASSERT_EQ(0, renderer.renderToImage(image, &scene, settings, true));
        EXPECT_EQ(2, drawer.draws);
        for (int y = 0; y < 6; ++y) {
            // Order 5 puts green on even image rows (y = 0, 2, 4). Order 6 puts it on odd rows.
            bool green = (y % 2 == 0) == c.greenInRowZero;
            EXPECT_NEAR(green ? 1.0f : 0.0f, at(image, 4, y).g, 1.0f / 255) << "row " << y;
        }
        // After the second field, the clock is posed back at the rest frame.
        EXPECT_EQ(10.0, clock.posed);
    }
}

namespace {

// A window with a GL context of its own, shared with the master context.
class GLWindow {
public:
    explicit GLWindow(bool visible) {
        ensureSharedContexts();
        win.window = CreateWindowExA(0, "STATIC", "", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0,
                                     64, 48, nullptr, nullptr, nullptr, nullptr);
        // `created` is true only when both the window and its context exist. The destructor
        // releases just the handles that were obtained.
        created = win.window != nullptr && createWindowContext(win.window, win.dc, win.context);
    }
    ~GLWindow() {
        // Unbinds first, so the context is not current when it is deleted.
        wglMakeCurrent(nullptr, nullptr);
        if (win.context != nullptr) wglDeleteContext(win.context);
        if (win.dc != nullptr) ReleaseDC(win.window, win.dc);
        if (win.window != nullptr) DestroyWindow(win.window);
    }
    GLWindowContext win;
    bool created = false;
};

}  // namespace

TEST_F(GLRendererTest, LightPreviewDrawsIntoVisibleWindowsOnlyAndItsListsAreReleased) {
    ASSERT_GE(loadBuiltinScene(), -1);
    new MaterialX(&scene, "defaultMtl");
    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setDistance(300);
    GLRenderer renderer;
    PreviewLightLists& lists = previewLightLists();

    GLWindow hidden(false);
    ASSERT_TRUE(hidden.created);
    // The hidden window returns 0 but draws nothing: no sphere list is built and the settings keep
    // width 8.
    EXPECT_EQ(renderer.drawLightPreview(hidden.win, &scene, settings, *camera, nullptr), 0);
    EXPECT_EQ(lists.sphere, 0u);
    EXPECT_EQ(settings.width, 8);

    GLWindow shown(true);
    ASSERT_TRUE(shown.created);
    // Recorded so the test can check that the preview restores the caller's context.
    HGLRC before = wglGetCurrentContext();
    EXPECT_EQ(renderer.drawLightPreview(shown.win, &scene, settings, *camera, nullptr), 0);
    // The visible window's 64x48 size is written into the settings.
    EXPECT_EQ(settings.width, 64);
    EXPECT_EQ(settings.height, 48);
    EXPECT_NE(lists.sphere, 0u);
    EXPECT_EQ(wglGetCurrentContext(), before);
    renderer.releaseWindowLists(shown.win);
    // The OR of the three list names is zero only if every list was released.
    EXPECT_EQ(lists.lightIcon | lists.iconBox | lists.sphere, 0u);
}
