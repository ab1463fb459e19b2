// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "toolkit/controls_fixture.h"
// clang-format off
#include "ui/output/about_dialog.h"
// clang-format on

#include <memory>
#include <string>

#include "core/ui_hooks.h"
#include "document/version_text.h"
#include "toolkit/button.h"
#include "toolkit/caption.h"
#include "ui/output/help_dialog.h"

namespace {

// Clicks a client point of a window with real input and reports whether
// the click asked the modal loop to end (outside a loop that is a quit
// message).
bool clickQuits(HWND hwnd, int x, int y) {
    mouseTo(hwnd, x, y);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    waitUntilHeld(VK_LBUTTON);
    sendMouse(MOUSEEVENTF_LEFTUP);
    bool quit = false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return quit;
}

void keepPicture(qvWindow& window, const char* file) {
    currentLoopWindow = &window;
    window.markForRedraw();
    idlePass();
    drainQueue();
    std::unique_ptr<qvPicture> shot = captureWindow(window.getHwnd());
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, file));
    currentLoopWindow = nullptr;
}

class AboutHelpTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        defaultUiHooks().reset();
        setProgramVersion(5, 1, 0);
    }
};

}  // namespace

TEST_F(AboutHelpTest, TheAboutBoxShowsTheVersionAndClosesOnAClickOnThePictureOnly) {
    VividAboutDialog about(qvRect(0, 0, 600, 300), "", false);
    SetForegroundWindow(about.getHwnd());
    drainQueue();
    // The bare pop-up is sized to the picture and 6 pixels more each way.
    RECT box;
    GetWindowRect(about.getHwnd(), &box);
    EXPECT_EQ(606, box.right - box.left);
    EXPECT_EQ(306, box.bottom - box.top);
    EXPECT_EQ("5.1.0 ", about.versionText());
    EXPECT_STREQ("Credits", about.caption(0)->getTitle());
    std::string line = about.caption(7)->getTitle();
    EXPECT_EQ("v5.1.0 ", line.substr(0, 7));
    EXPECT_GT(line.size(), 7u);
    RECT place;
    GetWindowRect(about.caption(7)->getHwnd(), &place);
    POINT origin = {0, 0};
    ClientToScreen(about.getHwnd(), &origin);
    EXPECT_EQ(368, place.left - origin.x);
    EXPECT_EQ(178, place.top - origin.y);
    keepPicture(about, "about_box.bmp");

    EXPECT_FALSE(clickQuits(about.caption(7)->getHwnd(), 20, 6));
    EXPECT_FALSE(clickQuits(about.caption(0)->getHwnd(), 10, 6));
    EXPECT_TRUE(clickQuits(about.getHwnd(), 100, 250));

    // The splash takes no click.
    VividAboutDialog splash(qvRect(0, 0, 600, 300), "", true);
    SetForegroundWindow(splash.getHwnd());
    drainQueue();
    EXPECT_FALSE(clickQuits(splash.getHwnd(), 100, 250));
}

TEST_F(AboutHelpTest, TheHelpWindowOpensTheOnlineDocsAndCloses) {
    VividHelpDialog help(qvRect(0, 0, 795, 720), "Solidarium Help", VividHelpDialog::kPictureId);
    ASSERT_TRUE(help.isReady());
    SetForegroundWindow(help.getHwnd());
    drainQueue();
    RECT place;
    GetWindowRect(help.closeButton()->getHwnd(), &place);
    POINT origin = {0, 0};
    ClientToScreen(help.getHwnd(), &origin);
    EXPECT_EQ(705, place.left - origin.x);
    EXPECT_EQ(5, place.top - origin.y);
    GetWindowRect(help.onlineDocsButton()->getHwnd(), &place);
    EXPECT_EQ(25, place.top - origin.y);
    keepPicture(help, "help_window.bmp");

    EXPECT_FALSE(clickQuits(help.onlineDocsButton()->getHwnd(), 40, 7));
    std::vector<UiHookCall> calls = defaultUiHooks().calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(UiHookKind::OpenDocument, calls[0].kind);
    EXPECT_EQ("https://docs.quorvane.example/online_docs/Solidarium/5.0", calls[0].text);
    EXPECT_TRUE(clickQuits(help.closeButton()->getHwnd(), 40, 7));
    EXPECT_TRUE(clickQuits(help.getHwnd(), 300, 400));

    // Without its picture there is no window.
    VividHelpDialog missing(qvRect(0, 0, 795, 720), "Solidarium Help", 29999);
    EXPECT_FALSE(missing.isReady());
}
