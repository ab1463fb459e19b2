// qvWindow's tool-tip operations.
#include "toolkit/tool_tips.h"

// windows.h comes before commctrl.h.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cstring>

#include "core/ui_switches.h"
#include "toolkit/system_services.h"
#include "toolkit/window.h"

namespace {

// How long a shown tip stays up, in milliseconds.
constexpr int kToolTipShowTime = 30000;
// The area of the window that shows the tip, in its client coordinates.
constexpr RECT kToolTipArea = {0, 0, 500, 20};
// The widest a tip grows before its lines wrap; setting one also makes the
// control break lines at line feeds.
constexpr int kToolTipMaxWidth = 500;

// Copies at most limit characters of text into buffer (which holds at least
// limit + 1), turning carriage returns into line feeds.
void copyWithLineFeeds(char* buffer, const char* text, size_t limit) {
    size_t n = 0;
    for (; n < limit && text[n] != '\0'; ++n) buffer[n] = text[n] == '\r' ? '\n' : text[n];
    buffer[n] = '\0';
}

void initCommonControlsOnce() {
    static bool done = false;
    if (done) return;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    done = InitCommonControlsEx(&controls) != FALSE;
}

}  // namespace

void qvWindow::setToolTip(const char* text) {
    if (!toolTipsShown() || !text || text[0] == '\0') return;
    char combined[kToolTipCapacity];
    copyWithLineFeeds(combined, text, kToolTipTextLimit);
    const char* help = getToolTipHelp();
    if (help && help[0] != '\0') {
        // The whole is cut at the capacity's 1023 characters.
        size_t length = std::strlen(combined);
        for (const char* part : {kToolTipRule, help}) {
            size_t room = sizeof combined - 1 - length;
            size_t n = std::min(std::strlen(part), room);
            std::memcpy(combined + length, part, n);
            length += n;
        }
        combined[length] = '\0';
    }
    if (std::strcmp(combined, toolTipText) == 0) return;
    std::strcpy(toolTipText, combined);
    attachToolTip();
}

HWND makeToolTipControl(HWND owner) {
    initCommonControlsOnce();
    HWND control =
        CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, moduleHandle(), nullptr);
    if (!control) return nullptr;
    SendMessageA(control, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kToolTipShowTime, 0));
    SendMessageA(control, TTM_SETMAXTIPWIDTH, 0, kToolTipMaxWidth);
    return control;
}

void qvWindow::attachToolTip() {
    // A window whose handle waits gets its tip with the handle.
    if (!hwnd || toolTipText[0] == '\0') return;
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS | TTF_TRANSPARENT;
    tool.hwnd = hwnd;
    tool.uId = 0;
    tool.rect = kToolTipArea;
    tool.lpszText = toolTipText;
    if (HWND shared = sharedToolTipControl()) {
        // One tool of the shared control: a new text replaces the tool's.
        SendMessageA(shared, sharedToolTipHwnd == shared ? TTM_UPDATETIPTEXTA : TTM_ADDTOOLA, 0,
                     reinterpret_cast<LPARAM>(&tool));
        sharedToolTipHwnd = shared;
        return;
    }
    // A new text makes a new control; destroying the old one ends any tip
    // it shows.
    if (toolTipHwnd) DestroyWindow(toolTipHwnd);
    toolTipHwnd = makeToolTipControl(hwnd);
    if (!toolTipHwnd) return;
    SendMessageA(toolTipHwnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void qvWindow::detachToolTip() {
    if (!sharedToolTipHwnd || !hwnd) return;
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd;
    tool.uId = 0;
    SendMessageA(sharedToolTipHwnd, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    sharedToolTipHwnd = nullptr;
}
void qvWindow::setToolTipHelp(const char* text) {
    if (!toolTipsShown()) return;
    copyWithLineFeeds(toolTipHelp, text ? text : "", kToolTipCapacity - 1);
    // The current tip text takes the explanatory text; given before any tip
    // text, it waits here for one.
    setToolTip(getToolTip());
}
