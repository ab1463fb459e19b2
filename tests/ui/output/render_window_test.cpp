// The render window under the harness: a real window on the test display,
// its picture over the background, its scroll bars, the wheel, its close
// box stopping only the render that draws into it, saving through the
// system's save dialog, and Escape stopping a render with real input.
// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include "win32_gtest.h"
#include <windows.h>
#include <commdlg.h>
#include "ui/output/render_window.h"
// clang-format on

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/file_ref.h"
#include "materials/material.h"
#include "render/image/image_buffer.h"
#include "render/render_fixtures.h"
#include "render/render_settings.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_utilities.h"
#include "test_support/host_folder.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/real_input.h"
#include "toolkit/screen_capture.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/toolkit_fixture.h"
#include "ui/output/render_progress.h"

namespace {

// File type codes that saveImage takes; kPng and kJpeg choose the two cases of the saving test.
constexpr FileType kTarga = 7;
constexpr FileType kJpeg = 8;
constexpr FileType kPng = 10;
// The types the save dialog lists, in row order, passed with their count 6 to saveWithDialog; row
// 0 holds 7 (kTarga) and row 2 holds 8 (kJpeg), matching the remembered types 0 and 2 that the
// dialog tests set.
constexpr FileType kPictureTypes[] = {7, 10, 8, 11, 9, 13};
// Control ids in the common save dialog: the file-name box, filled with CDM_SETCONTROLTEXT, and
// the file-type combo box, whose selected row is read with CB_GETCURSEL.
constexpr int kFileNameBox = 1148;
constexpr int kFileTypeBox = 1136;

// The document background that the host reports and each window is built with; as 8-bit display
// colour it rounds to RGB(64, 128, 191), since 0.25*255 = 63.75, 0.5*255 = 127.5 and 0.75*255 =
// 191.25.
const ColorRGBA kBackground(0.25f, 0.5f, 0.75f, 1.0f);

// A picture of width x height, opaque red but for a transparent left
// quarter (straight colour, as a finished render has it).
std::unique_ptr<ImageBuffer> picture(int width, int height) {
    auto image = std::make_unique<ImageBuffer>(width, height, PixelType::Float);
    image->fill(ColorRGBA(1, 0, 0, 1));
    // Clears columns 0 to width/4 - 1: for 640 wide that is x < 160, so client x 20 shows the
    // background and x 420 shows red; for 200 wide it is x < 50, so (5,5) is transparent and
    // (150,50) is red.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 4; ++x) image->setPixel(x, y, ColorRGBA(0, 0, 0, 0));
    return image;
}

// A host that records what the windows ask of the application.
class RecordingHost : public RenderWindowHost {
public:
    // Counts removals, so a test can check that a closed window asks the host to drop it exactly
    // once.
    void removeDocumentWindow(qvWindow*) override { ++removed; }
    // Applies the title to the window as well as recording it, so getTitle shows each retitle the
    // window asks for.
    void setDocumentWindowTitle(qvWindow* window, const char* title) override {
        window->setTitle(title);
        titles.push_back(title);
    }
    ColorRGBA documentBackground() override { return kBackground; }
    int removed = 0;
    std::vector<std::string> titles;
};

class RenderWindowTest : public testing::Test {
protected:
    // Each test starts with an empty loop state, the toolkit's file dialogs, this fixture's host
    // and no pending render cancel, then drains any messages left by earlier tests.
    void SetUp() override {
        resetLoopState();
        installFileDialogs(&toolkitFileDialogs());
        setRenderWindowHost(&host);
        setRenderCancel(false, 0);
        drainQueue();
    }
    // Undoes SetUp and also clears the Escape abort callback that the render tests install, so no
    // hook outlives the fixture's host.
    void TearDown() override {
        setRenderWindowHost(nullptr);
        installFileDialogs(nullptr);
        VividSceneRenderer::setEscapeAbortCallback(nullptr, nullptr);
        setRenderCancel(false, 0);
        resetLoopState();
        drainQueue();
    }

    // Shows a window of the given frame size holding a fresh picture of imageWidth x imageHeight,
    // then drains the queue so the size event from construction is handled before the test looks.
    std::unique_ptr<VividRenderWindow> open(int width, int height, int imageWidth, int imageHeight,
                                            const char* title = "Scene - Render 2") {
        auto window = std::make_unique<VividRenderWindow>(
            qvRect(0, 0, width, height), title, picture(imageWidth, imageHeight), kBackground);
        window->show();
        drainQueue();
        return window;
    }

    static qvRect clientOf(qvWindow& window) {
        qvRect client;
        window.getClientRect(client);
        return client;
    }

    RecordingHost host;
};

}  // namespace

TEST_F(RenderWindowTest, APictureIsShownOverTheBackgroundAndTheWindowShrinksToIt) {
    auto window = open(800, 600, 640, 480);
    // The size event of the construction shrank the larger window.
    EXPECT_EQ(640, clientOf(*window).getWidth());
    EXPECT_EQ(480, clientOf(*window).getHeight());
    ColorRGBA shown;
    window->displayImage()->getPixel(10, 10, shown);
    // At (10,10) the picture is transparent, so the display image holds the opaque background
    // there.
    EXPECT_NEAR(kBackground.r, shown.r, 1e-6);
    EXPECT_NEAR(kBackground.b, shown.b, 1e-6);
    EXPECT_EQ(1.0f, shown.a);

    // Forces an immediate paint of the window and its children, so the capture sees the drawn
    // picture.
    RedrawWindow(window->getHwnd(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    drainQueue();
    std::unique_ptr<qvPicture> shot = captureWindow(window->getHwnd());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "render_window.bmp"));
    // A transparent pixel on the display shows the background; a red one red.
    POINT inside = {20, 20};
    ClientToScreen(window->getHwnd(), &inside);
    RECT frame;
    GetWindowRect(window->getHwnd(), &frame);
    // The capture covers the whole frame, so the client point is moved from screen into frame
    // coordinates; x 20 lies in the transparent quarter and x 420 in the red.
    EXPECT_EQ(RGB(64, 128, 191), pixelOf(*shot, inside.x - frame.left, inside.y - frame.top));
    EXPECT_EQ(RGB(255, 0, 0), pixelOf(*shot, inside.x - frame.left + 400, inside.y - frame.top));
}

TEST_F(RenderWindowTest, ABarWhosePictureFitsSitsJustOutsideTheClientArea) {
    // A 900 x 700 picture in a 400 x 300 window overflows both ways, so the horizontal bar lies
    // inside the client height and its range is the overflow, 900 minus the client width.
    auto window = open(400, 300, 900, 700);
    const qvRect client = clientOf(*window);
    RECT bar;
    GetWindowRect(window->horizontalScroll()->getHwnd(), &bar);
    // Converts the bar's two screen corners into the render window's client coordinates.
    MapWindowPoints(nullptr, window->getHwnd(), reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_LT(bar.top, client.getHeight());  // the picture is wider: the bar shows
    EXPECT_EQ(900 - client.getWidth(), window->horizontalScroll()->maximum());

    // A picture exactly as wide as the client area.
    window->setImage(picture(client.getWidth(), 700), true);
    qvEvent size;
    // Runs the size handler so the bars are laid out again for the new picture.
    window->onSize(size);
    GetWindowRect(window->horizontalScroll()->getHwnd(), &bar);
    MapWindowPoints(nullptr, window->getHwnd(), reinterpret_cast<POINT*>(&bar), 2);
    // The bar now starts one pixel below the client area, and its range is zero.
    EXPECT_EQ(client.getHeight() + 1, bar.top);
    EXPECT_EQ(0, window->horizontalScroll()->maximum());
}

TEST_F(RenderWindowTest, TheWheelScrollsALargerPicture) {
    auto window = open(400, 300, 900, 700);
    SetForegroundWindow(window->getHwnd());
    SetFocus(window->getHwnd());
    // Only left and top are used, as the client point the wheel turns over.
    const RECT client = {50, 50, 51, 51};
    moveMouseTo(window->getHwnd(), client.left, client.top);
    drainQueue();
    ASSERT_EQ(0, window->verticalScroll()->value());
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // A negative delta turns towards the user; three notches of WHEEL_DELTA move the vertical bar
    // three steps, one per notch, and leave the horizontal bar at 0.
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA * 3);  // three notches towards the user
    SendInput(1, &wheel, sizeof wheel);
    drainQueue();
    EXPECT_EQ(3, window->verticalScroll()->value());
    EXPECT_EQ(0, window->horizontalScroll()->value());
}

TEST_F(RenderWindowTest, ClosingStopsOnlyTheRenderThatDrawsIntoTheWindow) {
    struct Case {
        const char* name;
        bool target;
        int reason;  // 1: not cancelled
    } cases[] = {{"idle picture", false, 1}, {"sequence window", true, -10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRenderCancel(false, 0);
        host.removed = 0;
        auto window = open(300, 200, 200, 100);
        window->setRenderTarget(c.target);
        // Sends the close box's system command synchronously, as a click on the close box would
        // deliver it.
        SendMessageA(window->getHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        drainQueue();
        EXPECT_TRUE(window->closedByUser());
        EXPECT_EQ(1, host.removed);
        // reportRenderProgress returns non-zero once a cancel is pending, so this is expected only
        // for the render-target window, whose close records reason -10000.
        EXPECT_EQ(c.reason != 1, reportRenderProgress(0, 0) != 0);
        if (c.reason != 1) EXPECT_EQ(c.reason, renderCancelReason());
    }
}

namespace {

// A small scene that renders in software: a quad before the camera.
class RenderSceneTest : public RenderWindowTest {
protected:
    void SetUp() override {
        RenderWindowTest::SetUp();
        // A 64 x 64 orthographic camera facing a quad that spans -16 to 16 at depth 0, painted
        // with a new material.
        render_fixtures::orthoCamera(scene, 64, 64);
        ObjectP* quad = render_fixtures::addQuad(scene, "quad", -16, 16, -16, 16, 0);
        new MaterialX(&scene, "paint");
        quad->setMaterial(0, "paint", true);
        // rendererKind is set after the final-frame preset fills the settings, and the progress
        // abort is installed so the render's progress reports can stop it.
        renderer.presetFinalFrame(settings, &scene, 64, 64);
        settings.rendererKind = 1;
        installRenderProgressAbort();
    }

    MemberClassesRegistered registered;
    SceneX scene;
    VividSceneRenderer renderer;
    RenderSettings settings;
};

}  // namespace

TEST_F(RenderSceneTest, EscapeHeldStopsARenderThatAsksForIt) {
    // Escape goes down before the render starts and is released only after it returns, so it is
    // held whenever the render checks.
    sendKey(VK_ESCAPE, false);
    double elapsed = -1.0;
    std::unique_ptr<ImageBuffer> image = renderer.render(&scene, settings, &elapsed);
    sendKey(VK_ESCAPE, true);
    drainQueue();
    // A stopped render returns no picture but still reports its elapsed time, and it leaves the
    // cancel reason at 0, unlike a window close.
    EXPECT_EQ(nullptr, image);
    EXPECT_GE(elapsed, 0.0);
    EXPECT_EQ(0, renderCancelReason());
    // Without Escape the same render makes its picture.
    EXPECT_NE(nullptr, renderer.render(&scene, settings));
}

TEST_F(RenderSceneTest, AWindowClosedDuringARenderStopsItOnlyAsItsTarget) {
    struct Case {
        const char* name;
        bool target;
        bool picture;
    } cases[] = {{"other window", false, true}, {"target window", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = open(300, 200, 200, 100);
        window->setRenderTarget(c.target);
        // The close arrives while the render dispatches window messages.
        PostMessageA(window->getHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        std::unique_ptr<ImageBuffer> image = renderer.render(&scene, settings);
        // Only closing the target window stops the render, with reason -10000; the other window
        // still closes while the render finishes its picture.
        EXPECT_EQ(c.picture, image != nullptr);
        EXPECT_TRUE(window->closedByUser());
        if (!c.picture) EXPECT_EQ(-10000, renderCancelReason());
    }
}

TEST_F(RenderWindowTest, SavedPicturesKeepAlphaOrLieOverTheBackground) {
    HostFolder folder;
    auto window = open(300, 200, 200, 100);
    struct Case {
        FileType type;
        const char* file;
        ColorRGBA transparent;  // what a transparent pixel reads back as
    } cases[] = {
        {kPng, "shot.png", ColorRGBA(0, 0, 0, 0)},
        {kJpeg, "shot.jpg", ColorRGBA(0.25f, 0.5f, 0.75f, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // saveImage gets the path without an extension; the expected file carries the extension
        // for the type.
        const std::string path = folder / c.file;
        ASSERT_EQ(0, window->saveImage((folder.path() + "/shot").c_str(), c.type));
        ImageBuffer back(path.c_str(), false);
        ASSERT_EQ(200, back.width());
        ColorRGBA pixel, red;
        back.getPixel(5, 5, pixel);
        back.getPixel(150, 50, red);
        // PNG keeps the transparent pixel's zero alpha. JPEG has no alpha, so the pixel reads back
        // as the background it was laid over. The 0.02 tolerance covers JPEG loss and 8-bit
        // rounding.
        EXPECT_NEAR(c.transparent.r, pixel.r, 0.02);
        EXPECT_NEAR(c.transparent.g, pixel.g, 0.02);
        EXPECT_NEAR(c.transparent.b, pixel.b, 0.02);
        EXPECT_NEAR(c.transparent.a, pixel.a, 0.02);
        EXPECT_NEAR(1.0f, red.r, 0.02);
        EXPECT_NEAR(1.0f, red.a, 0.02);
    }
}

TEST_F(RenderWindowTest, TheSaveDialogOffersTheTitleAndTheLastType) {
    HostFolder folder;
    Later later;
    struct Case {
        const char* title;
        const char* offered;
    } cases[] = {{"Scene - Render 2", "Scene - Render 2"}, {"logo.png", "logo"}};
    // Row 2 of kPictureTypes is 8, kJpeg, so the dialog should open on that row.
    VividRenderWindow::setRememberedSaveType(2);  // JPEG
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto window = open(300, 200, 200, 100, c.title);
        std::string offered;
        int typeRow = -1;
        // The hook fires as the dialog appears, and Later defers the work until the dialog is up;
        // it then reads the offered name and the type row and cancels.
        DialogHook hook([&](HWND dialog) {
            later.run([&, dialog] {
                char text[300] = {};
                SendMessageA(dialog, CDM_GETSPEC, sizeof text, reinterpret_cast<LPARAM>(text));
                offered = text;
                typeRow = static_cast<int>(
                    SendMessageA(GetDlgItem(dialog, kFileTypeBox), CB_GETCURSEL, 0, 0));
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            });
        });
        // A cancelled dialog returns 0 and leaves the title as it was; a title with an extension
        // is offered without it, so logo.png becomes logo.
        EXPECT_EQ(0, window->saveWithDialog(6, kPictureTypes));
        EXPECT_EQ(c.offered, offered);
        EXPECT_EQ(2, typeRow);
        EXPECT_STREQ(c.title, window->getTitle());
    }
}

TEST_F(RenderWindowTest, ASaveRetitlesTheWindowOnlyWhenThePictureWasWritten) {
    HostFolder folder;
    Later later;
    auto window = open(300, 200, 200, 100);
    const std::string saved = folder / "frame.tga";
    struct Case {
        const char* name;
        std::string path;
        int result;
        const char* title;
    } cases[] = {
        // A folder of the picture's name stands where the file would go.
        {"folder in the way", folder.path() + "/frame", -1, "Scene - Render 2"},
        {"written", folder.path() + "/frame", 0, "frame.tga"},
    };
    VividRenderWindow::setRememberedSaveType(0);  // TGA
    std::string boxText;
    const std::string blocker = folder.path() + "/frame.tga";
    // A folder named frame.tga stands where the TGA would be written, so the first save fails with
    // -1 and keeps the title; the second case removes the folder first.
    ASSERT_EQ(0, mkdir(blocker.c_str(), 0755));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.result == 0) rmdir(blocker.c_str());
        DialogHook hook([&](HWND dialog) {
            later.run([&, dialog] {
                // The dialog is given a Windows path: the Z: drive, with backslashes in place of
                // slashes.
                std::string typed = "Z:" + c.path;
                for (char& ch : typed)
                    if (ch == '/') ch = '\\';
                SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameBox,
                             reinterpret_cast<LPARAM>(typed.c_str()));
                // The dialog asks before replacing what stands at the name
                // (the folder in the way): yes.
                DialogHook::then([&](HWND box) {
                    later.run([box] { PostMessageA(box, WM_COMMAND, IDYES, 0); });
                });
                // Presses OK with the typed name; the type comes from the remembered row 0, which
                // is why the title becomes frame.tga.
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            });
        });
        EXPECT_EQ(c.result, window->saveWithDialog(6, kPictureTypes));
        EXPECT_STREQ(c.title, window->getTitle());
    }
    // A save through row 0 leaves the remembered type at 0.
    EXPECT_EQ(0, VividRenderWindow::rememberedSaveType());
    // No picture: nothing to save.
    window->setImage(nullptr, true);
    EXPECT_EQ(-1, window->saveWithDialog(6, kPictureTypes));
}
