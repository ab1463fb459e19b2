// The Output panel: its controls, the output size and unit rules, Render
// Frame with Stop and Escape, and the movie helpers.
#include "ui/panels/output_panel.h"

#include <cstdlib>
#include <cstring>

#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "panels_fixture.h"
#include "render/media_flags.h"
#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/question_dialog.h"

namespace {

// A control's text: what an entry shows, a button's or a caption's caption.
std::string textOf(qvWindow* window) {
    if (window == nullptr) return "";
    if (dynamic_cast<qvEditField*>(window) != nullptr) return windowText(window->getHwnd());
    return window->getTitle();
}

// A click at a client point of hwnd that waits in the queue: the pointer
// moves there and the press and release reach the queue, but nothing is
// dispatched yet.
void queueClick(HWND hwnd, int x, int y) {
    mouseTo(hwnd, x, y);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    waitUntilHeld(VK_LBUTTON);
    sendMouse(MOUSEEVENTF_LEFTUP);
    while (GetAsyncKeyState(VK_LBUTTON) & 0x8000) Sleep(1);
}

class OutputPanelTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        panel = std::make_unique<VividOutputPanel>(qvRect(0, 0, 390, 180), top.get());
        panel->show();
        panel->loadSettings();
        drainQueue();
    }
    void TearDown() override {
        panel.reset();
        PanelsTest::TearDown();
    }
    // Presses the Render Frame button as a user does.
    void pressRenderFrame() {
        qvRect r;
        panel->renderButton->getClientRect(r);
        clickAt(panel->renderButton->getHwnd(), r.getWidth() / 2, r.getHeight() / 2);
    }
    // Types text into a field and presses Enter (its commit).
    void enter(qvEditField* field, const char* text) {
        field->setText(text);
        SetFocus(field->getHwnd());
        drainQueue();
        tapKey(VK_RETURN);
    }
    std::unique_ptr<VividOutputPanel> panel;
};

}  // namespace

TEST_F(OutputPanelTest, RenderFrameShowsTheBevelledTextInANewRenderWindow) {
    keeper.windowsBefore = 2;
    ASSERT_EQ(nullptr, sceneViewDocument().tracks);
    pressRenderFrame();
    ASSERT_EQ(1u, keeper.windows.size());
    VividRenderWindow* window = keeper.windows[0].get();
    EXPECT_EQ(std::string(scene().name()) + " - Render 3", textOf(window));
    ASSERT_NE(nullptr, window->image());
    EXPECT_EQ(160, window->image()->width());
    EXPECT_EQ(120, window->image()->height());
    const ColorRGBA background(renderer().backgroundColor[0], renderer().backgroundColor[1],
                               renderer().backgroundColor[2], 1.0f);
    EXPECT_GT(pixelsApartFrom(*window->image(), background), 500);
    // The window on screen shows the letters over the background: the
    // picture's centre band holds pixels of another colour than its corner.
    window->redrawTree(true);
    drainQueue();
    std::unique_ptr<qvPicture> shot = captureWindow(window->getHwnd());
    ASSERT_NE(nullptr, shot);
    writeBmp(*shot, "render_frame.bmp");
    qvRect client;
    window->getClientRect(client);
    const int x0 = (client.getWidth() - 160) / 2, y0 = (client.getHeight() - 120) / 2;
    POINT origin = originInCapture(window->getHwnd(), window->getHwnd());
    const COLORREF corner = pixelOf(*shot, origin.x + x0 + 1, origin.y + y0 + 1);
    int differing = 0;
    for (int x = 0; x < 160; x += 2)
        if (pixelOf(*shot, origin.x + x0 + x, origin.y + y0 + 60) != corner) ++differing;
    EXPECT_GT(differing, 5);
    EXPECT_EQ("Render Frame", textOf(panel->renderButton));
    EXPECT_FALSE(panel->isRendering());
    EXPECT_FALSE(renderInProgress());
}

namespace {

// A host that hands the track manager the test's scene.
class SceneTrackHost : public TrackManagerHost {
public:
    explicit SceneTrackHost(SceneX* scene) : scene(scene) {}
    SceneX* currentScene() override { return scene; }
    SceneX* scene;
};

// A window that notes the scene's frame when its message comes: posted
// before a render, it comes while the render's progress calls pump.
class FrameWitness : public qvWindow {
public:
    explicit FrameWitness(VividTrackManager* tracks)
        : qvWindow(qvRect(0, 0, 10, 10), nullptr, "", false, true, false, false), tracks(tracks) {
        create();
    }
    bool onOtherMessage(qvEvent& event) override {
        if (event.message != WM_APP) return qvWindow::onOtherMessage(event);
        seen.push_back(tracks->getCurrentFrame());
        return false;
    }
    VividTrackManager* tracks;
    std::vector<double> seen;
};

}  // namespace

TEST_F(OutputPanelTest, RenderFrameRendersTheWholeFrameAndPutsTheSceneBack) {
    SceneTrackHost host(&scene());
    VividTrackManager tracks(&host);
    scenes->trackManager = &tracks;
    tracks.setCurrentFrame(12.5, true, 0, true);
    ASSERT_DOUBLE_EQ(12.5, tracks.getCurrentFrame());
    FrameWitness witness(&tracks);
    PostMessageA(witness.getHwnd(), WM_APP, 0, 0);
    panel->sendCommand(11, 0, 21);
    scenes->trackManager = nullptr;
    ASSERT_EQ(1u, witness.seen.size());
    EXPECT_DOUBLE_EQ(12.0, witness.seen[0]);
    EXPECT_DOUBLE_EQ(12.5, tracks.getCurrentFrame());
    EXPECT_EQ(1u, keeper.windows.size());
}

TEST_F(OutputPanelTest, StopDuringTheRenderLeavesNoWindow) {
    // The press of the button waits in the queue when Render Frame comes
    // (as from the menu); the render's progress calls dispatch it: Stop.
    qvRect r;
    panel->renderButton->getClientRect(r);
    queueClick(panel->renderButton->getHwnd(), r.getWidth() / 2, r.getHeight() / 2);
    panel->sendCommand(11, 0, 21);
    EXPECT_TRUE(keeper.windows.empty());
    EXPECT_EQ("Render Frame", textOf(panel->renderButton));
    EXPECT_FALSE(panel->isRendering());
    drainQueue();
    EXPECT_TRUE(keeper.windows.empty());
}

TEST_F(OutputPanelTest, EscapeHeldWhenRenderFrameIsChosenRendersNothing) {
    holdKey(VK_ESCAPE);
    panel->sendCommand(11, 0, 21);
    releaseKey(VK_ESCAPE);
    EXPECT_TRUE(keeper.windows.empty());
    EXPECT_EQ("Render Frame", textOf(panel->renderButton));
}

TEST_F(OutputPanelTest, ControlsPressedDuringARenderAreRefusedWithABeep) {
    const bool noAlpha = renderer().noAlphaMask;
    // The Alpha Channel box is pressed while the frame renders.
    queueClick(panel->alphaCheckbox->getHwnd(), 6, 8);
    panel->sendCommand(11, 0, 21);
    EXPECT_EQ(1u, keeper.windows.size());
    EXPECT_EQ(noAlpha, renderer().noAlphaMask);
    EXPECT_TRUE(panel->alphaCheckbox->isChecked());
    EXPECT_EQ(1, beepCount());
    // Once the render is done the box acts again (pressed a little aside,
    // so that the two presses make no double click; the render window that
    // lies over the panel closed first).
    keeper.windows.clear();
    drainQueue();
    clickAt(panel->alphaCheckbox->getHwnd(), 30, 8);
    EXPECT_FALSE(panel->alphaCheckbox->isChecked());
    EXPECT_TRUE(renderer().noAlphaMask);
}

TEST_F(OutputPanelTest, SizesAreEnteredInTheUnitAndKeptInPixels) {
    renderer().dpi = 300;
    renderer().resolutionMode = kUnitInches;
    renderer().setOutputSize(100, 100);
    panel->loadSettings();
    enter(panel->widthField, "10");
    EXPECT_DOUBLE_EQ(3000, renderer().outputWidth);
    EXPECT_DOUBLE_EQ(100, renderer().outputHeight);
    // Refused: below one unit, and a size whose pixels pass the limit. The
    // question is answered and the stored size stays.
    for (const char* entered : {"0.5", "20"}) {
        SCOPED_TRACE(entered);
        std::string said;
        DialogHook hook([&](HWND dialog) {
            said = windowText(GetDlgItem(dialog, kQuestionMessage));
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        enter(panel->widthField, entered);
        drainQueue();
        EXPECT_EQ("\rRender width must be between 1 and 4096", said);
        EXPECT_DOUBLE_EQ(3000, renderer().outputWidth);
        EXPECT_EQ(panel->widthField->getHwnd(), GetFocus());
    }
}

TEST_F(OutputPanelTest, AUnitChangeShowsTheStoredPixelsInTheNewUnit) {
    renderer().dpi = 300;
    renderer().resolutionMode = kUnitPixels;
    renderer().setOutputSize(100, 5000);
    panel->loadSettings();
    struct Step {
        int item;
        const char* width;
        double pixels;
    } steps[] = {
        {10541, "1", 100},    // to inches: 1/3 inch shows as 1, 100 pixels kept
        {10539, "100", 100},  // back to pixels: still 100
        {10541, "1", 100},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        panel->unitMenu->selectId(step.item);
        panel->sendCommand(4, step.item, 21);
        EXPECT_EQ(step.width, textOf(panel->widthField));
        EXPECT_DOUBLE_EQ(step.pixels, renderer().outputWidth);
    }
    // The height above 4096 was clamped by the unit change.
    EXPECT_DOUBLE_EQ(4096, renderer().outputHeight);
    // Inches again at 3000 pixels keeps 3000 and shows 10.
    renderer().setOutputSize(3000, 300);
    panel->sendCommand(4, 10541, 21);
    EXPECT_EQ("10", textOf(panel->widthField));
    EXPECT_DOUBLE_EQ(3000, renderer().outputWidth);
}

TEST_F(OutputPanelTest, ThePanelTakesItsArrangementFromItsSize) {
    struct Case {
        int width, height, arrangement, preferredWidth, preferredHeight;
    } cases[] = {
        {600, 100, 0, 987, 35},  {496, 123, 0, 987, 35},  {495, 100, 2, 390, 175},
        {150, 300, 1, 150, 283}, {177, 175, 1, 150, 283}, {178, 300, 2, 390, 175},
        {300, 150, 2, 390, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        panel->setBounds(qvRect(0, 0, c.width, c.height));
        qvEvent empty;
        panel->onSize(empty);
        EXPECT_EQ(c.arrangement, panel->arrangement());
        EXPECT_EQ(c.preferredWidth, panel->getPreferredWidth());
        EXPECT_EQ(c.preferredHeight, panel->getPreferredHeight());
    }
    panel->setBounds(qvRect(0, 0, 390, 175));
    qvEvent empty;
    panel->onSize(empty);
    writeBmp(*paintAndCapture(), "output_panel.bmp");
}

TEST_F(OutputPanelTest, TheSubstitutionFileShowsOnItsButton) {
    struct Case {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/data/abcdefghijklmnopqrstu.txt", "abcdefghijklmnopq..."},
        {"/data/abcdefghijklmnop.txt", "abcdefghijklmnop.txt"},
        {"", "Click to Choose..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        scenes->textVariableFile = PathName(c.path, false);
        VividOutputPanel::showTextSubstitution(panel->substitutionButton, panel->batchField,
                                               panel->batchCountCaption);
        EXPECT_EQ(c.shown, textOf(panel->substitutionButton));
    }
    // Without batches the count is empty and any batch is refused.
    EXPECT_EQ("", textOf(panel->batchCountCaption));
    const int beeps = beepCount();
    panel->batchField->getEntry()->setInt(2);
    panel->sendCommand(14, 0, 21);
    EXPECT_EQ(beeps + 1, beepCount());
    EXPECT_EQ("1", textOf(panel->batchField->getEntry()));
    // With two rows the count shows and batch 2 is taken.
    scenes->textVariableRows.resize(2);
    VividOutputPanel::showTextSubstitution(panel->substitutionButton, panel->batchField,
                                           panel->batchCountCaption);
    EXPECT_EQ("of 2", textOf(panel->batchCountCaption));
    panel->batchField->getEntry()->setInt(2);
    panel->sendCommand(14, 0, 21);
    EXPECT_EQ(2, scenes->textVariableBatch);
    EXPECT_EQ(beeps + 1, beepCount());
}

TEST(MovieHelpers, PascalStringsKeepAtMost255Characters) {
    struct Case {
        size_t length, stored;
    } cases[] = {{0, 0}, {1, 1}, {255, 255}, {256, 255}, {300, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        for (size_t i = 0; i < c.length; ++i) text[i] = static_cast<char>('a' + i % 26);
        std::uint8_t* p = makePascalString(text.c_str());
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.stored, p[0]);
        EXPECT_EQ(0, std::memcmp(p + 1, text.data(), c.stored));
        std::free(p);
    }
}

TEST_F(OutputPanelTest, MovieCompressionWithoutTheMovieLibrarySaysSo) {
    ASSERT_FALSE(quickTimeAvailable);
    std::string said;
    DialogHook hook([&](HWND dialog) {
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            said += windowText(child);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    int size = -7;
    EXPECT_EQ(nullptr, panel->askMovieCompression(&size, nullptr, 0));
    EXPECT_EQ(-7, size);
    EXPECT_NE(std::string::npos,
              said.find("QuickTime is not installed on this computer. Unable to proceed."));
}

TEST(RenderTestRegions, TheRegionHasTheOutputsAspectCentredInTheView) {
    struct Case {
        int w, h;
        double aspect;
        RenderTestRegion region;
    } cases[] = {
        {400, 400, 800.0 / 400.0, {0, 100, 400, 200}},
        {400, 400, 200.0 / 400.0, {100, 0, 200, 400}},
        {400, 400, 1.0, {0, 0, 400, 400}},
        {300, 100, 4.0 / 3.0, {83, 0, 133, 100}},
        {0, 400, 2.0, {0, 0, 0, 0}},
        {400, 0, 2.0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        RenderTestRegion r = renderTestRegion(c.w, c.h, c.aspect);
        EXPECT_EQ(c.region.x, r.x);
        EXPECT_EQ(c.region.y, r.y);
        EXPECT_EQ(c.region.width, r.width);
        EXPECT_EQ(c.region.height, r.height);
    }
}
