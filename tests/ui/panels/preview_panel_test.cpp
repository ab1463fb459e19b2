// The 3D Preview panel: camera codes, the cameras each split remembers, the
// Render Test control, the Grids menu, the camera clipping, Render Test
// through a view, and the interface-state record with its keyword lines.
#include "ui/panels/preview_panel.h"

#include "document/camera_manager.h"
#include "panels_fixture.h"
#include "render/scene/camera.h"
#include "scene/model/object.h"
#include "test_support/memory_stream.h"
#include "toolkit/button.h"
#include "toolkit/menu.h"
#include "toolkit/picture.h"
#include "ui/panels/output_panel.h"
#include "ui/views/multi_scene_view.h"
#include "ui/views/scene_view_top_menu.h"

namespace {

// Every test here starts from a Vivid3DPanel of 680 by 480 inside the fixture's top window. The
// panel is shown and the message queue drained, so its views, menus and default four-view split
// are in place before the first check.
class PreviewPanelTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        panel = std::make_unique<Vivid3DPanel>(qvRect(0, 0, 680, 480), top.get());
        panel->show();
        drainQueue();
    }
    void TearDown() override {
        // The panel is destroyed first, while top, the window it was built inside, still exists;
        // the base TearDown runs after it.
        panel.reset();
        PanelsTest::TearDown();
    }
    // Reads one camera name for each view the current split shows, numbering views from 1. Split
    // code 4 gives four names, codes 3 and 2 give two, and code 1 gives one, as the tests below
    // use them.
    std::vector<std::string> shownCameras() {
        std::vector<std::string> out;
        for (int n = 1; n <= splitViewCount(panel->splitCode()); ++n)
            out.push_back(panel->viewCameraName(n));
        return out;
    }
    // Collects the text of each Render Test menu item in menu order, for comparison with the
    // cameras' labels.
    std::vector<std::string> renderTestItems() {
        std::vector<std::string> out;
        for (int i = 0; i < panel->renderTestMenu()->itemCount(); ++i) {
            GrowString text;
            panel->renderTestMenu()->getItemTextString(i, text);
            out.push_back(text.cString());
        }
        return out;
    }
    std::unique_ptr<Vivid3DPanel> panel;
};

using Names = std::vector<std::string>;

}  // namespace

// Each known camera name maps to a code from 1 to 9, and each code maps to its label. A name
// outside the table ("Spot Cam") and the lower-case "|camtop" both fall back to code 1, the main
// camera.
TEST(PreviewCameraCodes, NamesCodesAndLabelsMatch) {
    struct Case {
        const char* name;
        int code;
        const char* label;
    } cases[] = {
        {"dflt_cam", 1, "Main Camera"},     {"|CamAlt1", 2, "User Camera 1"},
        {"|CamAlt2", 3, "User Camera 2"},   {"|CamFront", 4, "Front Camera"},
        {"|CamBack", 5, "Back Camera"},     {"|CamLeft", 6, "Left Camera"},
        {"|CamRight", 7, "Right Camera"},   {"|CamTop", 8, "Top Camera"},
        {"|CamBottom", 9, "Bottom Camera"}, {"Spot Cam", 1, "Main Camera"},
        {"|camtop", 1, "Main Camera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.code, Vivid3DPanel::cameraCodeOf(c.name));
        EXPECT_EQ(c.label, Vivid3DPanel::cameraLabel(c.code));
    }
    // Codes just outside 1..9 have no label, so the empty string comes back instead of a camera's
    // name.
    EXPECT_EQ("", Vivid3DPanel::cameraLabel(0));
    EXPECT_EQ("", Vivid3DPanel::cameraLabel(10));
}

// Each split keeps its own camera slots, laid out as in the defaults record: slot 0 for one view,
// 1 and 2 for two vertical, 3 and 4 for two horizontal, 5 to 8 for four. A change made under split
// 3 lands in slot 3 and leaves the four-view slots as they were.
TEST_F(PreviewPanelTest, EachSplitRemembersItsCameras) {
    EXPECT_EQ(4, panel->splitCode());
    EXPECT_EQ((Names{"|CamTop", "dflt_cam", "|CamFront", "|CamRight"}), shownCameras());
    GrowString second;
    panel->splitMenu()->getItemTextString(1, second);
    // The menu's second item is the two-vertical split; its text carries a trailing space, which
    // the comparison keeps.
    EXPECT_STREQ("Two Vertical ", second.cString());

    panel->setSplit(3);
    EXPECT_EQ(3, panel->multiView()->layoutCode());
    EXPECT_EQ((Names{"|CamTop", "dflt_cam"}), shownCameras());
    // View 1 of the two horizontal views turns to the front camera.
    panel->view(1)->selectCamera(4);
    // The command is sent through the panel after the view's camera choice. From then on, split 3
    // holds |CamFront, as splitCamera(3) and the later return to split 3 both show.
    panel->sendCommand(7, 0, 21);
    panel->setSplit(4);
    EXPECT_EQ((Names{"|CamTop", "dflt_cam", "|CamFront", "|CamRight"}), shownCameras());
    EXPECT_EQ("|CamFront", panel->splitCamera(3));
    panel->setSplit(3);
    EXPECT_EQ((Names{"|CamFront", "dflt_cam"}), shownCameras());
    // Split 2, two vertical, brings back its own slots 1 and 2, not the cameras shown under split
    // 3.
    panel->setSplit(2);
    EXPECT_EQ((Names{"dflt_cam", "|CamTop"}), shownCameras());
    // A view that the split does not show keeps its camera.
    panel->setViewCamera(3, "|CamBottom");
    EXPECT_STREQ("|CamFront", panel->viewCameraName(3));
    panel->setViewCamera(2, "|CamBottom");
    EXPECT_STREQ("|CamBottom", panel->viewCameraName(2));
}

// This test runs on real input: the click opens the split menu's pop-up and the keys walk it, so
// the change arrives through the message queue rather than through a direct call.
TEST_F(PreviewPanelTest, TheSplitMenuChosenWithTheMouseAndKeysChangesTheSplit) {
    // From the pop-up's first item (Home), two steps down: "Two Horizontal".
    qvMenu* menu = panel->splitMenu();
    mouseTo(menu->getHwnd(), 10, 8);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    for (WORD key : {WORD(VK_HOME), WORD(VK_DOWN), WORD(VK_DOWN), WORD(VK_RETURN)}) {
        sendKey(key, false);
        sendKey(key, true);
    }
    drainQueue();
    // The input is handled asynchronously, so runUntil waits for the layout code. On a timeout,
    // the message reports both the view's layout code and the panel's split code.
    ASSERT_TRUE(runUntil([&] { return panel->multiView()->layoutCode() == 3; }))
        << panel->multiView()->layoutCode() << " " << panel->splitCode();
    EXPECT_EQ(3, panel->splitCode());
    EXPECT_EQ((Names{"|CamTop", "dflt_cam"}), shownCameras());
    // Slots 5 and 8, the first and last of the four-view split, keep their defaults after the
    // switch.
    EXPECT_EQ("|CamTop", panel->splitCamera(5));
    EXPECT_EQ("|CamRight", panel->splitCamera(8));
}

// Under the default split, the menu lists one label per shown view, in view order. Split 1 hides
// the menu and shows the button instead, and the menu's items follow each change of split.
TEST_F(PreviewPanelTest, RenderTestIsAButtonForOneViewAndAMenuForMore) {
    EXPECT_EQ((Names{"Top Camera", "Main Camera", "Front Camera", "Right Camera"}),
              renderTestItems());
    EXPECT_FALSE(panel->renderTestMenu()->isHidden());
    EXPECT_TRUE(panel->renderTestButton()->isHidden());
    panel->setSplit(1);
    EXPECT_TRUE(panel->renderTestMenu()->isHidden());
    EXPECT_FALSE(panel->renderTestButton()->isHidden());
    EXPECT_EQ((Names{"Main Camera"}), renderTestItems());
    panel->setSplit(3);
    EXPECT_EQ((Names{"Top Camera", "Main Camera"}), renderTestItems());
}

TEST_F(PreviewPanelTest, FourViewsShowTheBevelledText) {
    // Every view is rebuilt, relaid out and invalidated. The test then waits until each view has
    // painted at least once, so the screen capture never takes a view that has not yet drawn.
    for (int n = 1; n <= 4; ++n) panel->view(n)->rebuild();
    panel->multiView()->relayout();
    for (int n = 1; n <= 4; ++n) panel->view(n)->invalidate();
    ASSERT_TRUE(runUntil([&] {
        for (int n = 1; n <= 4; ++n)
            if (panel->view(n)->paintCount() == 0) return false;
        return true;
    }));
    paintAndCapture();
    // The screen as the display shows it: the views' OpenGL pictures live in
    // windows of their own there.
    RECT frame;
    GetWindowRect(top->getHwnd(), &frame);
    std::unique_ptr<qvPicture> shot = captureScreen(frame);
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "preview_panel.bmp"));
    // Across the middle of the main camera's view (view 2) the letters stand
    // out from its background.
    VividSceneView* main = panel->mainCameraView();
    ASSERT_EQ(panel->view(2), main);
    RECT area;
    GetWindowRect(main->getHwnd(), &area);
    // Takes the middle row of view 2 in capture coordinates. The reference colour comes from 3
    // pixels inside the view's left edge, where the background shows.
    const int y = (area.top + area.bottom) / 2 - frame.top;
    const COLORREF edge = pixelOf(*shot, area.left - frame.left + 3, y);
    int differing = 0;
    // Every second pixel along that row is compared with the reference, and more than 5 differing
    // samples count as text. For example, a 300-pixel-wide view gives about 147 samples.
    for (int x = area.left + 3; x < area.right - 3; x += 2)
        if (pixelOf(*shot, x - frame.left, y) != edge) ++differing;
    EXPECT_GT(differing, 5);
}

// A redraw (kind 1) paints every view again where it stands; after the
// dividers moved, the same redraw places the views and their strips anew.
TEST_F(PreviewPanelTest, ARedrawPaintsTheViewsAgainAndFollowsMovedDividers) {
    // Returns the screen rectangle as a vector, so two placements compare whole with EXPECT_EQ and
    // print in full on failure.
    auto placeOf = [](qvWindow* window) {
        RECT r;
        GetWindowRect(window->getHwnd(), &r);
        return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
    };
    // Waits until each of the four views has painted more times than the counts taken before; a
    // view that never repaints makes runUntil fail.
    auto paintedSince = [&](const std::vector<int>& counts) {
        return runUntil([&] {
            for (int n = 1; n <= 4; ++n)
                if (panel->view(n)->paintCount() <= counts[n - 1]) return false;
            return true;
        });
    };
    std::vector<std::vector<LONG>> before;
    std::vector<int> counts;
    for (int n = 1; n <= 4; ++n) {
        before.push_back(placeOf(panel->view(n)));
        counts.push_back(panel->view(n)->paintCount());
    }
    panel->updateControls(1);
    ASSERT_TRUE(paintedSince(counts));
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(before[n - 1], placeOf(panel->view(n))) << n;

    for (int n = 1; n <= 4; ++n) counts[n - 1] = panel->view(n)->paintCount();
    // Moves the divider from the middle (0.5, the record's default) to a quarter: view 1 gets
    // narrower and view 2's left edge moves left.
    panel->setHorizontalSplit(0.25);
    panel->updateControls(1);
    ASSERT_TRUE(paintedSince(counts));
    const std::vector<LONG> first = placeOf(panel->view(1)), second = placeOf(panel->view(2));
    EXPECT_LT(first[2] - first[0], before[0][2] - before[0][0]);
    EXPECT_LT(second[0], before[1][0]);
    // The strip of view 2 starts at the view's left edge and ends where the view begins, so it
    // sits directly above the view.
    EXPECT_EQ(second[0], placeOf(panel->view(2)->topMenu())[0]);
    EXPECT_EQ(second[1], placeOf(panel->view(2)->topMenu())[3]);
}

TEST_F(PreviewPanelTest, FloorSwitchesTheGroundPlaneAndKeepsItsLevel) {
    // The level is set in both the preferences and the scene, so a switch that reset it would show
    // up as a value other than 7.
    prefs.groundPlaneValue = 7;
    scenes->setGroundPlane(true, 7);
    struct Step {
        bool floor, checkers, titleSafe;
    } steps[] = {{false, true, false}, {true, false, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.floor);
        // Items 0, 1 and 4 are the floor, the alpha checkers and title safe; the command sent next
        // makes the panel take over the menu's checks.
        panel->gridsMenu()->setItemChecked(0, step.floor);
        panel->gridsMenu()->setItemChecked(1, step.checkers);
        panel->gridsMenu()->setItemChecked(4, step.titleSafe);
        panel->sendCommand(4, 10003, 21);
        EXPECT_EQ(step.floor, prefs.groundPlane);
        EXPECT_EQ(step.floor, renderer().groundPlane);
        EXPECT_EQ(7, prefs.groundPlaneValue);
        EXPECT_DOUBLE_EQ(7, renderer().groundPlaneValue);
        EXPECT_EQ(step.checkers, renderer().alphaCheckers);
        EXPECT_EQ(step.titleSafe, renderer().titleSafe);
        // Action safe is never checked here, so it stays off in both steps.
        EXPECT_FALSE(renderer().actionSafe);
    }
}

TEST_F(PreviewPanelTest, CameraClippingIsKeptInOrder) {
    struct Case {
        // Each case gives the near and far distances set on the view cameras, then the values the
        // main camera holds afterwards. A near of 0 or below reads as 0.1, and a far of 0 reads as
        // 30000.
        double nearIn, farIn, nearOut, farOut;
    } cases[] = {
        {0, 0, 0.1, 30000},
        {-1, 50, 0.1, 50},
        {5, 200, 5, 200},
        // A near distance at or past the far one leaves a thousandth of it.
        {500, 100, 0.1, 100},
        {100, 100, 0.1, 100},
    };
    auto* main = dynamic_cast<Camera*>(scene().findCamera("dflt_cam"));
    ASSERT_NE(nullptr, main);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nearIn) + " " + std::to_string(c.farIn));
        setViewCamerasClipping(c.nearIn, c.farIn);
        // The tolerance of 1e-12 means the clamped values must come out exact, not merely close.
        EXPECT_NEAR(c.nearOut, main->clipNear(), 1e-12);
        EXPECT_NEAR(c.farOut, main->clipFar(), 1e-12);
    }
}

TEST_F(PreviewPanelTest, RenderTestLaysTheRenderOverTheView) {
    // The output panel renders the test. The renderer's output size of 800 by 400 sets the 2:1
    // aspect used once the view looks through the scene's current camera.
    VividOutputPanel output(qvRect(0, 0, 390, 175), top.get());
    renderer().setOutputSize(800, 400);
    panel->setSplit(1);
    drainQueue();
    VividSceneView* view = panel->view(1);
    view->selectCamera(8);  // the top camera: not the scene's current one
    qvRect client;
    view->getClientRect(client);
    ASSERT_GT(client.getWidth(), 0);
    // Through a camera that is not the scene's current one, the region fills the whole client area
    // from its corner. The overlay is a child of the view, no separate render window is kept and
    // no render is still running.
    output.renderOutput(0, true, view);
    const RenderTestRegion& region = output.lastRenderTestRegion();
    EXPECT_EQ(0, region.x);
    EXPECT_EQ(0, region.y);
    EXPECT_EQ(client.getWidth(), region.width);
    EXPECT_EQ(client.getHeight(), region.height);
    ASSERT_NE(nullptr, output.renderTestOverlay());
    EXPECT_EQ(view, output.renderTestOverlay()->getParent());
    EXPECT_TRUE(keeper.windows.empty());
    EXPECT_FALSE(output.isRendering());
    // Through the scene's current camera the region takes the output's
    // aspect: 800 x 400 in the middle of the view, from edge to edge.
    VividCameraManager cameras(scenes.get());
    scenes->cameraManager = &cameras;
    // The camera manager is installed for this one render and cleared right after it, since
    // cameras is a local object that the scenes must not point at once it is gone.
    ASSERT_NE(nullptr, cameras.currentCamera());
    view->setCamera(&scene(), cameras.currentCamera()->name());
    output.renderOutput(0, true, view);
    scenes->cameraManager = nullptr;
    const RenderTestRegion& wide = output.lastRenderTestRegion();
    EXPECT_EQ(client.getWidth(), wide.width);
    // A worked case: a client area of 600 by 400 gives a region of 600 by 300 at y = (400 − 300) /
    // 2 = 50.
    EXPECT_EQ(client.getWidth() / 2, wide.height);
    EXPECT_EQ(0, wide.x);
    EXPECT_EQ((client.getHeight() - client.getWidth() / 2) / 2, wide.y);
    ASSERT_NE(nullptr, output.renderTestOverlay());
    // An empty output renders nothing and keeps the last picture away.
    output.clearRenderTestOverlay();
    renderer().setOutputSize(0, 0);
    output.renderOutput(0, true, view);
    EXPECT_EQ(nullptr, output.renderTestOverlay());
}

// --- The interface-state record ---

TEST(PreviewUIState, AFreshRecordWritesTheDefaults) {
    // Each line is searched for from where the previous one was found, so the test checks the
    // lines' order as well as their text and default values.
    Vivid3DPanelUIState state;
    const std::string text = memoryBlockText(state);
    const char* lines[] = {"Mode \"Camera\"\n",
                           "Tool \"Tumble\"\n",
                           "SubTool \"Tumble\"\n",
                           "ViewQuality 2\n",
                           "BackgroundColor 0.9 0.9 0.9 1\n",
                           "BackgroundOpacity 1\n",
                           "BackgroundImageOn 1\n",
                           "BackgroundImageLocked 0\n",
                           "ObjectAxisMode 0\n",
                           "SimulationOn 1\n",
                           "ViewsActive 4\n",
                           "ViewsHorizPercent 0.5\n",
                           "ViewsVertPercent 0.5\n",
                           "OneCamera \"dflt_cam\"\n",
                           "TwoVertCamera1 \"dflt_cam\"\n",
                           "TwoVertCamera2 \"|CamTop\"\n",
                           "TwoHorizCamera1 \"|CamTop\"\n",
                           "TwoHorizCamera2 \"dflt_cam\"\n",
                           "FourCamera1 \"|CamTop\"\n",
                           "FourCamera2 \"dflt_cam\"\n",
                           "FourCamera3 \"|CamFront\"\n",
                           "FourCamera4 \"|CamRight\"\n",
                           "ShowFloor 1\n",
                           "AlphaCheckers 0\n",
                           "GridActionSafe 0\n",
                           "GridTitleSafe 0\n",
                           "GridLowerThird 0\n",
                           "GridUpperThird 0\n",
                           "Grid12Field 0\n",
                           "Grid4x3Inside16x9 0\n"};
    size_t at = 0;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const size_t found = text.find(line, at);
        ASSERT_NE(std::string::npos, found);
        at = found;
    }
}

// The same record is written twice. In preferences mode the image path and the thumbnail are left
// out; in project mode both are written and then read back.
TEST_F(PanelsTest, TheBackgroundImageIsWrittenIntoProjectsOnlyAndReadsBack) {
    Vivid3DPanelUIState state;
    state.backgroundImage = "/pictures/sky.png";
    state.backgroundPicture = std::make_unique<qvPicture>(8, 6, 24);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // Each pixel has 3 bytes. The middle byte runs from 0 to 210 across the 8 columns, so
            // the picture is not a single colour.
            std::uint8_t* p = state.backgroundPicture->pixelAddress(x, y);
            p[0] = 40;
            p[1] = static_cast<std::uint8_t>(x * 30);
            p[2] = 200;
        }
    scene().setPreferencesMode(true);
    const std::string prefsText = memoryBlockText(state);
    // The trailing space keeps BackgroundImageOn and BackgroundImageLocked from matching.
    EXPECT_EQ(std::string::npos, prefsText.find("BackgroundImage "));
    EXPECT_EQ(std::string::npos, prefsText.find("ThumbnailSize"));
    scene().setPreferencesMode(false);
    const std::string projectText = memoryBlockText(state);
    EXPECT_NE(std::string::npos, projectText.find("BackgroundImage \"/pictures/sky.png\"\n"));
    EXPECT_NE(std::string::npos, projectText.find("ThumbnailSize 8 6"));
    Vivid3DPanelUIState read;
    ASSERT_EQ(0, readMemoryBlock(projectText, read));
    EXPECT_STREQ("/pictures/sky.png", read.backgroundImage.cString());
    ASSERT_NE(nullptr, read.backgroundPicture);
    EXPECT_EQ(8, read.backgroundPicture->getWidth());
    // The last byte was written as 200; the tolerance of 12 allows for the JPEG coding of the
    // thumbnail.
    EXPECT_NEAR(200, read.backgroundPicture->pixelAddress(4, 3)[2], 12);
    // The record read from the project text also keeps the default of four views.
    EXPECT_EQ(4, read.viewsActive);
}

// A ViewsActive of 0 or below reads as 1, while 7 stands as written. A tool line with an unknown
// name sets 4 rather than keeping the 6 set before, and "Dolly" reads as 8.
TEST(PreviewUIState, OutsideValuesReadAsTheRecordAllows) {
    struct Case {
        const char* lines;
        int viewsActive, tool;
    } cases[] = {
        {"ViewsActive 0\n", 1, 6},    {"ViewsActive -3\n", 1, 6}, {"ViewsActive 7\n", 7, 6},
        {"Tool \"Spanner\"\n", 4, 4}, {"Tool \"Dolly\"\n", 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Vivid3DPanelUIState state;
        // The tool starts at 6, so a line that leaves it alone can be told apart from one that
        // sets it.
        state.tool = 6;
        EXPECT_EQ(0, readKeywordLines(c.lines, state));
        EXPECT_EQ(c.viewsActive, state.viewsActive);
        EXPECT_EQ(c.tool, state.tool);
    }
    // A thumbnail size beyond the limits makes no picture; JPEG data with no
    // picture to take it is read past, and the lines after it still count.
    Vivid3DPanelUIState state;
    // A nonzero result means the read failed.
    EXPECT_NE(0, readKeywordLines("ThumbnailSize 5000 5000\n", state));
    EXPECT_EQ(nullptr, state.backgroundPicture);
    Vivid3DPanelUIState source;
    source.backgroundPicture = std::make_unique<qvPicture>(4, 4, 24);
    std::string text = memoryBlockText(source);
    const size_t size = text.find("ThumbnailSize");
    ASSERT_NE(std::string::npos, size);
    // "ThumbnailSize 4 4" is replaced by two other lines, so the picture data that follows has no
    // size line before it.
    text.replace(size, std::string("ThumbnailSize 4 4").size(), "ViewsActive 2\nShowFloor 1");
    Vivid3DPanelUIState read;
    readMemoryBlock(text, read);
    EXPECT_EQ(nullptr, read.backgroundPicture);
    EXPECT_EQ(4, read.viewsActive);  // the record's own line comes later
    EXPECT_TRUE(read.showFloor);
}

// Storing with nothing selected records no names, and applying that record leaves in place the
// selection made since.
TEST_F(PreviewPanelTest, StoringAndApplyingKeepTheSelection) {
    Vivid3DPanelUIState state;
    scene().clearSelection(true);
    panel->storeUIState(&state);
    EXPECT_TRUE(state.selectionNames.empty());
    auto* glyph = scene().findObject("Glyph2");
    ASSERT_NE(nullptr, glyph);
    scene().addToSelection(glyph, 1, true, true);
    panel->applyUIState(&state);
    ASSERT_EQ(1, scene().selectionCount());
    EXPECT_EQ(glyph, scene().selectedAt(0));
    // The record brings the split and the cameras back.
    state.viewsActive = 3;
    // Slot 3 is the first view of the two-horizontal split, so split 3 shows this camera in view
    // 1.
    state.cameras[3] = "|CamLeft";
    panel->applyUIState(&state);
    EXPECT_EQ(3, panel->splitCode());
    EXPECT_EQ((Names{"|CamLeft", "dflt_cam"}), shownCameras());
}
