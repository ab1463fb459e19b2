// The program's dialogs show their buttons' labels whole in the fonts this
// display has: the start-up dialog, every dialog template the program
// carries, and the question dialog with the longest answers the program
// gives it. A picture of each is kept in the artefacts folder.
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "button_labels.h"
#include "toolkit/button.h"
#include "toolkit/device.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/drawing_items.h"
#include "toolkit/question_dialog.h"
#include "toolkit/screen_capture.h"
#include "toolkit/toolkit_fixture.h"
#include "ui/output/startup_dialog.h"

namespace {

// Keeps a picture of a window as it is on the display.
void keepPicture(HWND window, const std::string& file) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    drainQueue();
    RECT area;
    GetWindowRect(window, &area);
    std::unique_ptr<qvPicture> shot = captureScreen(area);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, file));
}

std::vector<RECT> buttonRects(HWND window) {
    std::vector<RECT> rects;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "button") != 0) continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        rects.push_back(r);
    }
    return rects;
}

BOOL CALLBACK collectDialogId(HMODULE, LPCSTR, LPSTR name, LONG_PTR ids) {
    if (IS_INTRESOURCE(name)) {
        reinterpret_cast<std::vector<int>*>(ids)->push_back(
            static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
    }
    return TRUE;
}

std::vector<std::string> questionLabels;
std::string questionPicture;

void CALLBACK lookAtQuestion(HWND dialog, UINT, UINT_PTR timer, DWORD) {
    KillTimer(dialog, timer);
    questionLabels = clippedButtonLabels(dialog);
    keepPicture(dialog, questionPicture);
    pressButton(dialog, IDOK);
}

INT_PTR CALLBACK quietDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

}  // namespace

TEST_F(AppTest, StartupDialogButtonsShowTheirWholeLabels) {
    VividStartupDialog dialog(qvRect(0, 0, 294, 286), "Solidarium");
    dialog.show();
    HWND hwnd = dialog.getHwnd();
    keepPicture(hwnd, "startup_dialog.bmp");

    // The buttons draw their labels in the toolkit's large font; each label
    // fits its button, and the buttons lie inside the dialog, apart.
    RECT client;
    GetClientRect(hwnd, &client);
    const int choices[] = {kStartupCreateText,  kStartupOpenIllustrator, kStartupCreatePrimitive,
                           kStartupImportModel, kStartupNewScene,        kStartupOpenScene};
    std::vector<RECT> buttons;
    for (int choice : choices) {
        SCOPED_TRACE(choice);
        qvButton* button = dialog.button(choice);
        ASSERT_NE(nullptr, button);
        qvDevice device(button, true);
        qvFont font(2);
        font.selectInto(&device);
        SIZE extent = {};
        GetTextExtentPoint32A(device.getHdc(), button->getTitle(),
                              static_cast<int>(std::strlen(button->getTitle())), &extent);
        RECT r;
        GetWindowRect(button->getHwnd(), &r);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_LE(extent.cx, r.right - r.left - 4) << button->getTitle();
        EXPECT_LE(extent.cy, r.bottom - r.top) << button->getTitle();
        buttons.push_back(r);
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        const RECT& a = buttons[i];
        SCOPED_TRACE(i);
        EXPECT_GE(a.left, client.left);
        EXPECT_GE(a.top, client.top);
        EXPECT_LE(a.right, client.right);
        EXPECT_LE(a.bottom, client.bottom);
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            RECT overlap;
            EXPECT_FALSE(IntersectRect(&overlap, &a, &buttons[j])) << "with " << j;
        }
    }
    dialog.hide();
}

TEST_F(AppTest, EveryDialogTemplateShowsItsButtonsWholeLabels) {
    std::vector<int> ids;
    EnumResourceNamesA(moduleHandle(), RT_DIALOG, collectDialogId,
                       reinterpret_cast<LONG_PTR>(&ids));
    ASSERT_GE(ids.size(), 5u);
    // The file dialogs' templates are children: they are shown in a host
    // window, as the system's dialogs show them.
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 700,
                                300, nullptr, nullptr, moduleHandle(), nullptr);
    ASSERT_NE(nullptr, host);
    for (int id : ids) {
        SCOPED_TRACE(id);
        HWND dialog =
            CreateDialogParamA(moduleHandle(), MAKEINTRESOURCEA(id), host, quietDialogProc, 0);
        ASSERT_NE(nullptr, dialog);
        ShowWindow(dialog, SW_SHOWNA);
        bool child = (GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD) != 0;
        keepPicture(child ? host : dialog, "dialog_" + std::to_string(id) + ".bmp");
        EXPECT_EQ(std::vector<std::string>{}, clippedButtonLabels(dialog));
        DestroyWindow(dialog);
    }
    DestroyWindow(host);
}

TEST_F(AppTest, QuestionDialogShowsTheProgramsLongestAnswersWhole) {
    struct Case {
        const char* first;
        const char* second;
        const char* third;
    };
    const Case cases[] = {
        {"Replace old", "Rename new", "Ignore new"},
        {"Continue", "Reset", "Stop Asking"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.third);
        questionLabels = {"(no dialog)"};
        questionPicture = "question_dialog_" + std::to_string(i + 1) + ".bmp";
        // Looked at from the dialog's own loop, once it is shown.
        DialogHook hook([](HWND dialog) { SetTimer(dialog, 1, 1, lookAtQuestion); });
        EXPECT_EQ(1, askUser(nullptr, "\rA question.", c.first, c.second, c.third, 0, ""));
        EXPECT_EQ(std::vector<std::string>{}, questionLabels);
    }
}
