#include "ui/panels/frame_window.h"

#include "toolkit/alert.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/message_loop.h"

VividFrameWindow::VividFrameWindow(const qvRect& rect, const char* title)
    : qvWindow(rect, nullptr, title, false, true, false, true) {
    create();
    previousAlertOwner_ = defaultAlertOwner;
    defaultAlertOwner = hwnd;
}

VividFrameWindow::~VividFrameWindow() {
    defaultAlertOwner = previousAlertOwner_;
}

bool VividFrameWindow::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    qvRect client;
    getClientRect(client);
    qvBrush workspace(0x8C00, 0x8C00, 0x8C00);
    device.fillRect(client, workspace);
    return false;
}

bool VividFrameWindow::onOtherMessage(qvEvent& event) {
    if (event.message == WM_CLOSE) {
        HWND frame = frameWindowHandle();
        if (frame) PostMessageA(frame, WM_CLOSE, 0, 0);
        return false;
    }
    return true;
}
