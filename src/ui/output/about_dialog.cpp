#include "ui/output/about_dialog.h"

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/message_loop.h"

namespace {

constexpr const char* kProductLine = "Solidarium 5.1";
constexpr const char* kSubjectLine = "Extruded and bevelled 3D text and logos";
constexpr const char* kCloseHint = "Click to close.";

}  // namespace

VividAboutDialog::VividAboutDialog(const qvRect& rect, const char* title, bool splash)
    : qvWindow(rect, nullptr, title, false, true, false, false), splash_(splash) {
    create();
}

bool VividAboutDialog::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    qvRect client;
    getClientRect(client);
    qvBrush face(0x2E00, 0x3A00, 0x5C00);
    device.fillRect(client, face);
    qvRect band = client;
    band.top = client.bottom / 2 - 40;
    band.bottom = band.top + 50;
    qvFont big(3);
    big.selectInto(&device);
    SetTextColor(device.getHdc(), RGB(236, 196, 64));
    device.drawTextTransparent(kProductLine, band, kTextCentreHorizontally | kTextCentreVertically,
                               false, 0);
    band.offset(0, 40);
    SetTextColor(device.getHdc(), RGB(255, 255, 255));
    device.drawTextTransparent(kSubjectLine, band, kTextCentreHorizontally | kTextCentreVertically,
                               false, 0);
    if (!splash_) {
        band.offset(0, 60);
        device.drawTextTransparent(kCloseHint, band,
                                   kTextCentreHorizontally | kTextCentreVertically, false, 0);
    }
    return false;
}

bool VividAboutDialog::onMouseDown(qvEvent&) {
    if (!splash_) requestQuit();
    return false;
}

bool VividAboutDialog::onKeyDown(qvEvent&) {
    if (!splash_) requestQuit();
    return false;
}
