#include "ui/output/startup_dialog.h"

#include <algorithm>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/message_loop.h"
#include "toolkit/system_services.h"

namespace {

constexpr int kButtonHeight = 24;
constexpr int kMargin = 12;
// Room on each side of a label inside its button.
constexpr int kLabelPadding = 8;
constexpr int kListHeight = 80;

struct StartupButton {
    int id;
    const char* label;
    int column;  // 0 left, 1 right
    int row;     // 0-2 above the recent list, 3 below it
};

constexpr StartupButton kButtons[] = {
    {kStartupNewScene, "New Scene", 0, 0},
    {kStartupOpenScene, "Open Scene...", 1, 0},
    {kStartupCreateText, "Create 3D Text...", 0, 1},
    {kStartupCreatePrimitive, "Create 3D Primitive", 1, 1},
    {kStartupOpenIllustrator, "Open Illustrator File...", 0, 2},
    {kStartupImportModel, "Import 3D Model...", 1, 2},
    {kStartupOpenRecent, "Open Recent Scene", 0, 3},
    {kStartupQuit, "Quit", 1, 3},
};

}  // namespace

VividStartupDialog::VividStartupDialog(const qvRect& rect, const char* title)
    : qvWindow(rect, nullptr, title, false, true, false, false) {
    create();
    // The buttons draw their labels in the system font, whose size differs
    // from one system to another: the two columns are as wide as the widest
    // label needs, and the dialog grows to hold them.
    int widest = 0;
    {
        qvDevice device(this, true);
        for (const StartupButton& button : kButtons) {
            widest = std::max(widest, device.textWidth(button.label));
        }
    }
    int column = std::max((rect.getWidth() - 3 * kMargin) / 2, widest + 2 * kLabelPadding);
    int width = 2 * column + 3 * kMargin;
    if (width > rect.getWidth()) {
        // Grown on both sides, so that it stays centred across the screen.
        RECT placed;
        GetWindowRect(hwnd, &placed);
        setClientSize(width, rect.getHeight());
        SetWindowPos(hwnd, nullptr, placed.left - (width - rect.getWidth()) / 2, placed.top, 0, 0,
                     SWP_NOZORDER | SWP_NOSIZE);
    }
    const int rowTop[] = {40, 40 + kButtonHeight + 6, 40 + 2 * (kButtonHeight + 6),
                          40 + 3 * (kButtonHeight + 6) + 6 + kListHeight + 6};
    for (const StartupButton& button : kButtons) {
        addButton(button.id, button.label, kMargin + button.column * (column + kMargin),
                  rowTop[button.row], column);
    }
    int listTop = 40 + 3 * (kButtonHeight + 6) + 6;
    recentList_ = CreateWindowExA(
        WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, kMargin,
        listTop, width - 2 * kMargin, kListHeight, hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStartupRecentList)), moduleHandle(), nullptr);
}

void VividStartupDialog::addButton(int id, const char* text, int x, int y, int width) {
    CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, y,
                    width, kButtonHeight, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                    moduleHandle(), nullptr);
}

void VividStartupDialog::addRecentProject(const char* name) {
    if (recentList_) SendMessageA(recentList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

void VividStartupDialog::choose(int chosen) {
    choice_ = chosen;
    row_ = recentList_ ? static_cast<int>(SendMessageA(recentList_, LB_GETCURSEL, 0, 0)) : -1;
    if (row_ < 0) row_ = -1;
    requestQuit();
}

bool VividStartupDialog::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand) return true;
    if (event.sourceId == kStartupRecentList) {
        // A double click on a recent project opens it.
        if (HIWORD(event.wParam) == LBN_DBLCLK) choose(kStartupOpenRecent);
        return false;
    }
    if (event.sourceId >= kStartupNewScene && event.sourceId <= kStartupQuit) {
        choose(event.sourceId);
        return false;
    }
    return true;
}

bool VividStartupDialog::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    qvRect client;
    getClientRect(client);
    qvBrush face(0xEE00, 0xEE00, 0xEE00);
    device.fillRect(client, face);
    qvRect heading(kMargin, 8, client.right - kMargin, 32);
    qvFont font(3);
    font.selectInto(&device);
    device.drawTextTransparent("Welcome to Solidarium", heading,
                               kTextCentreHorizontally | kTextCentreVertically, false, 0);
    return false;
}
