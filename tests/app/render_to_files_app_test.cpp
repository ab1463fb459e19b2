// A batch item rendered through the application's render window; a picture
// of the window with its progress title, taken after the fourth frame, is
// kept as artefacts/render_window.bmp.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "animation/track_manager/track_manager.h"
#include "app/app_services.h"
#include "app_fixture.h"
#include "document/document_ui.h"
#include "render/image/image_buffer.h"
#include "render/scene_renderer.h"
#include "simulation/render_item_unit.h"
#include "test_support/host_folder.h"
#include "toolkit/real_input.h"
#include "toolkit/screen_capture.h"
#include "toolkit/toolkit_fixture.h"
#include "ui/output/render_window.h"

namespace {

// The application's interface, with a picture of the render window taken
// when the fourth frame is saved.
class PicturingUi : public DocumentUi {
public:
    // Every DocumentUi call is passed on to app_; only saveRenderWindowImage and
    // destroyRenderWindow add counting, the close click and the picture, so the render run behaves
    // as it does with the application's own interface.
    explicit PicturingUi(DocumentUi& app) : app_(app) {}
    RenderWindowHandle* createRenderWindow(const WindowBox& box, const char* title,
                                           std::unique_ptr<ImageBuffer>& image, bool over,
                                           const ColorRGBA& background) override {
        return app_.createRenderWindow(box, title, image, over, background);
    }
    void openRenderWindow(RenderWindowHandle* w) override { app_.openRenderWindow(w); }
    void setRenderWindowTitle(RenderWindowHandle* w, const char* t) override {
        app_.setRenderWindowTitle(w, t);
    }
    void showRenderImage(RenderWindowHandle* w, std::unique_ptr<ImageBuffer> image) override {
        app_.showRenderImage(w, std::move(image));
    }
    void pumpRenderWindow(RenderWindowHandle* w) override { app_.pumpRenderWindow(w); }
    // The image is saved first and counted after, so saves is 1 on the first frame's save. With
    // closeAfterSaves at 2, the close box is clicked once the second frame is on disk.
    int saveRenderWindowImage(RenderWindowHandle* w, const char* path, int type) override {
        const int result = app_.saveRenderWindowImage(w, path, type);
        ++saves;
        // At the default of -1 this never matches, because saves only counts up from 1.
        if (saves == closeAfterSaves)
            clickCloseBox(reinterpret_cast<VividRenderWindow*>(w)->getHwnd());
        // The fourth save is of frame index 3, so the title read here names frame_0003.png and
        // "Frame 4 of 6".
        if (saves == 4) {
            // The application's render windows are VividRenderWindows.
            HWND hwnd = reinterpret_cast<VividRenderWindow*>(w)->getHwnd();
            // GetWindowTextA fills at most 255 characters plus the terminator, and cuts a longer
            // title.
            char text[256] = {};
            GetWindowTextA(hwnd, text, sizeof text);
            title = text;
            visible = IsWindowVisible(hwnd) != FALSE;
            // RDW_FRAME repaints the title bar as well as the client area, and drainQueue lets the
            // paints finish before the screen is captured.
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
            drainQueue();
            RECT area;
            GetWindowRect(hwnd, &area);
            // When captureScreen gives nothing, pictured stays false and centre stays 0, which the
            // test's expectations then report.
            if (std::unique_ptr<qvPicture> shot = captureScreen(area)) {
                pictured = writeBmp(*shot, "render_window.bmp");
                // The sample point is the middle of the client area, offset by its origin within
                // the shot; a client 160 wide, for example, is sampled 80 pixels in.
                POINT origin = originInCapture(hwnd, hwnd);
                RECT client;
                GetClientRect(hwnd, &client);
                centre = pixelOf(*shot, origin.x + client.right / 2, origin.y + client.bottom / 2);
            }
        }
        return result;
    }
    // The count is taken before the call is passed on, so it holds even if the window is gone
    // afterwards.
    void destroyRenderWindow(RenderWindowHandle* w) override {
        ++destroyed;
        app_.destroyRenderWindow(w);
    }
    bool isEscapeDown() override { return app_.isEscapeDown(); }
    void setSceneFile(const char* path) override { app_.setSceneFile(path); }
    // The item's project replaces the scene: the timeline's rows go with
    // the scene that closes and are built for the opened one.
    void releaseLibraries(bool empty) override { app_.releaseLibraries(empty); }
    bool hasTrackManager() override { return app_.hasTrackManager(); }
    bool tracksInSets() override { return app_.tracksInSets(); }
    void rebuildTrackState(SceneX* scene) override { app_.rebuildTrackState(scene); }
    void rebuildSets() override { app_.rebuildSets(); }
    void relinkTextBlocksAndTracks() override { app_.relinkTextBlocksAndTracks(); }
    void removeAllTracks(bool keepSelection, bool rebuild) override {
        app_.removeAllTracks(keepSelection, rebuild);
    }

    // Clicks the window's close box with real input, and waits until the
    // click is queued: the run's next pump of the window's messages takes it.
    void clickCloseBox(HWND hwnd) {
        RECT frame;
        GetWindowRect(hwnd, &frame);
        // The point starts at -1 as "not found". The scan runs down the top 40 rows and, in each
        // row, leftward over 59 columns from the right edge. The first HTCLOSE hit is therefore
        // the close box's top row at its rightmost pixel.
        POINT box = {-1, -1};
        for (int y = frame.top; y < frame.top + 40 && box.x < 0; ++y)
            for (int x = frame.right - 1; x > frame.right - 60 && box.x < 0; --x)
                if (SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) box = {x, y};
        // A failing ASSERT here only returns from this helper; the save it was called from still
        // returns its result.
        ASSERT_GE(box.x, 0) << "no close box";
        // The middle of the close box.
        int right = box.x, bottom = box.y;
        while (SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(box.x - 1, box.y)) == HTCLOSE)
            --box.x;
        while (SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(box.x, bottom + 1)) == HTCLOSE)
            ++bottom;
        moveMouseTo((box.x + right) / 2, (box.y + bottom) / 2);
        // Neither record carries MOUSEEVENTF_MOVE, so the down and up both land where moveMouseTo
        // left the cursor.
        INPUT click[2] = {};
        click[0].type = click[1].type = INPUT_MOUSE;
        click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, click, sizeof(INPUT));
        MSG msg;
        // PM_NOREMOVE leaves the button-up in the queue for the run's own pump. Either a
        // non-client or a client button-up counts, and the wait ends after 10000 ms. The unsigned
        // subtraction of ticks stays right across a wrap of the counter.
        const DWORD start = GetTickCount();
        while (!PeekMessageA(&msg, hwnd, WM_NCLBUTTONUP, WM_NCLBUTTONUP, PM_NOREMOVE) &&
               !PeekMessageA(&msg, hwnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) &&
               GetTickCount() - start < 10000)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_INPUT);
    }

    // These fields are read by the tests after the run; centre is only set when a picture was
    // taken on the fourth save.
    int closeAfterSaves = -1;
    int saves = 0;
    int destroyed = 0;
    bool pictured = false;
    bool visible = false;
    std::string title;
    COLORREF centre = 0;

private:
    // The wrapped interface is held by reference and must outlive this object.
    DocumentUi& app_;
};

}  // namespace

class RenderToFilesAppTest : public AppTest {
protected:
    // The application's document interface is installed before the base set-up runs; TearDown
    // installs none.
    void SetUp() override {
        installAppDocumentUi();
        AppTest::SetUp();
    }
    void TearDown() override { installDocumentUi(nullptr); }
};

TEST_F(RenderToFilesAppTest, ABatchItemRendersIntoItsRenderWindow) {
    HostFolder folder;
    VividSceneManager& scenes = *app->sceneManager;
    VividTrackManager& tracks = *app->trackManager;
    scenes.renderer()->setOutputSize(160, 120);
    scenes.renderer()->renderWhat = 2;
    // The centre pixel is later expected at 0.2, 0.4 and 0.8 of 255, that is 51, 102 and 204,
    // within 3.
    const float blue[4] = {0.2f, 0.4f, 0.8f, 1.0f};
    std::copy(blue, blue + 4, scenes.renderer()->backgroundColor);
    // Frames 0 to 5 inclusive make six frames: six saves, the title "of 6" and files frame_0000 to
    // frame_0005.
    tracks.setFrameStart(0);
    tracks.setFrameEnd(5);
    PathName project((folder / "batch.qvp").c_str());
    // The render item reopens this saved project, so it must be written before the run.
    ASSERT_EQ(0, scenes.saveProject(project, false, 0));

    // Render windows are document windows of the frame window.
    ShowWindow(app->frameWindow, SW_SHOW);
    // The wrapper passes on to whatever interface is installed now, and it is installed in its
    // place for the run only. The application's own interface is put back before the checks.
    PicturingUi ui(documentUi());
    installDocumentUi(&ui);
    RenderItemUnit item;
    item.projectPath = project.c_str();
    item.outputPath = (folder / "frame").c_str();
    item.outputType = kOutputPNG;
    item.variableIndex = -1;
    // The run reads the flag through the pointer; it stays 1 here, so only the window's close box
    // can stop a run.
    std::uint8_t running = 1;
    // A run that finishes all its frames gives 0.
    EXPECT_EQ(0, scenes.renderToFiles(item, &running));
    installAppDocumentUi();
    ShowWindow(app->frameWindow, SW_HIDE);

    EXPECT_TRUE(ui.pictured);
    EXPECT_TRUE(ui.visible);
    EXPECT_EQ("frame_0003.png - Frame 4 of 6 (press ESCAPE to abort)", ui.title);
    // The empty scene shows the background colour.
    EXPECT_NEAR(0.2 * 255, GetRValue(ui.centre), 3);
    EXPECT_NEAR(0.4 * 255, GetGValue(ui.centre), 3);
    EXPECT_NEAR(0.8 * 255, GetBValue(ui.centre), 3);
    EXPECT_EQ(6, ui.saves);
    // Exactly one render window was destroyed through the interface, and no document window is
    // left open.
    EXPECT_EQ(1, ui.destroyed);
    EXPECT_EQ(0, app->documentWindows.count);
    // After the run, the scene file is the item's project.
    EXPECT_STREQ(project.c_str(), app->sceneFile.getPath());
    for (int f = 0; f < 6; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.png", f);
        EXPECT_TRUE(hostFileExists(folder / name)) << name;
    }
}

// The close box of the render window stops the run: the window goes at
// once, the pictures written stay, and the run gives -3.
TEST_F(RenderToFilesAppTest, TheRenderWindowsCloseBoxStopsTheRun) {
    HostFolder folder;
    VividSceneManager& scenes = *app->sceneManager;
    VividTrackManager& tracks = *app->trackManager;
    scenes.renderer()->setOutputSize(160, 120);
    scenes.renderer()->renderWhat = 2;
    tracks.setFrameStart(0);
    // Ten frames are asked for; the close after the second save leaves only shot_0000 and
    // shot_0001 written.
    tracks.setFrameEnd(9);
    PathName project((folder / "closed.qvp").c_str());
    ASSERT_EQ(0, scenes.saveProject(project, false, 0));

    ShowWindow(app->frameWindow, SW_SHOW);
    PicturingUi ui(documentUi());
    ui.closeAfterSaves = 2;
    installDocumentUi(&ui);
    RenderItemUnit item;
    item.projectPath = project.c_str();
    item.outputPath = (folder / "shot").c_str();
    item.outputType = kOutputPNG;
    std::uint8_t running = 1;
    // A run stopped by the close box gives -3.
    EXPECT_EQ(-3, scenes.renderToFiles(item, &running));
    installAppDocumentUi();
    ShowWindow(app->frameWindow, SW_HIDE);

    EXPECT_EQ(2, ui.saves);
    // The closed window goes without a call to destroyRenderWindow, yet no document window
    // remains.
    EXPECT_EQ(0, ui.destroyed);
    EXPECT_EQ(0, app->documentWindows.count);
    EXPECT_TRUE(hostFileExists(folder / "shot_0000.png"));
    EXPECT_TRUE(hostFileExists(folder / "shot_0001.png"));
    EXPECT_FALSE(hostFileExists(folder / "shot_0002.png"));
}
