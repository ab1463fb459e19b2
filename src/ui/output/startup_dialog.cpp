#include "ui/output/startup_dialog.h"

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/message_loop.h"
#include "toolkit/system_services.h"

namespace {

constexpr int kButtonHeight = 24;
constexpr int kMargin = 12;

}  // namespace

VividStartupDialog::VividStartupDialog(const qvRect& rect, const char* title)
    : qvWindow(rect, nullptr, title, false, true, false, false) {
    create();
    int width = rect.getWidth() - 2 * kMargin;
    int half = (width - kMargin) / 2;
    int y = 40;
    addButton(kStartupNewScene, "New Scene", kMargin, y, half);
    addButton(kStartupOpenScene, "Open Scene...", 2 * kMargin + half, y, half);
    y += kButtonHeight + 6;
    addButton(kStartupCreateText, "Create 3D Text...", kMargin, y, half);
    addButton(kStartupCreatePrimitive, "Create 3D Primitive", 2 * kMargin + half, y, half);
    y += kButtonHeight + 6;
    addButton(kStartupOpenIllustrator, "Open Illustrator File...", kMargin, y, half);
    addButton(kStartupImportModel, "Import 3D Model...", 2 * kMargin + half, y, half);
    y += kButtonHeight + 12;
    recentList_ = CreateWindowExA(
        WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, kMargin,
        y, width, 80, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStartupRecentList)),
        moduleHandle(), nullptr);
    y += 80 + 6;
    addButton(kStartupOpenRecent, "Open Recent Scene", kMargin, y, half);
    addButton(kStartupQuit, "Quit", 2 * kMargin + half, y, half);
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
