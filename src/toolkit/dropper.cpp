/*
 * A colour pick that runs synchronously inside the dropper's mouse-up handler. pickColor shows the
 * on picture, switches to the dropper cursor, then polls the physical mouse buttons: it waits for
 * a press and, while a button is held, samples the screen pixel under the cursor into the bound
 * well. Afterwards it restores the cursor and removes the queued mouse messages. It then turns the
 * button off and sends a click notification.
 */
#include "toolkit/dropper.h"

#include "toolkit/color_control.h"
#include "toolkit/system_services.h"

namespace {

// The high bit 0x8000 of GetAsyncKeyState means the button is down at that moment, whichever
// window has the mouse.
bool mouseButtonHeld() {
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 ||
           (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
}

}  // namespace

qvDropper::qvDropper(const qvRect& rect, qvWindow* parentWindow, int id, qvColorControl* bound)
    : qvPictureButton(rect, parentWindow, id, false, 0, 0, 0, 0) {
    qvDropper::initFields();
    if (getHwnd()) SetWindowTextA(getHwnd(), "Dropper");
    setPicture(kDropperPicture);
    setOnPicture(kDropperOnPicture);
    setOnHoverPicture(kDropperPicture);
    setHoverPicture(kDropperPicture);
    setPressedPicture(kDropperPicture);
    setDisabledPicture(kDropperDisabledPicture);
    well = bound;
}

qvDropper::~qvDropper() = default;

void qvDropper::initFields() {
    well = nullptr;
}

bool qvDropper::onMouseUp(qvEvent& event) {
    if (isDisabled()) return true;
    qvPictureButton::onMouseUp(event);
    // The pick starts only after the base button has handled the release.
    pickColor();
    return false;
}

void qvDropper::pickColor() {
    if (isDisabled()) return;
    setOn();
    // Nothing else is handled until the pick ends: the on picture is
    // painted now.
    if (getHwnd()) {
        InvalidateRect(getHwnd(), nullptr, FALSE);
        UpdateWindow(getHwnd());
    }
    // A DC for the whole screen, so GetPixel can read outside this application's windows; it is
    // released after the loop.
    HDC screen = GetDC(nullptr);
    setCursorResource(kDropperCursor);
    releaseMouse();
    // The wait for a press polls the buttons, pausing a millisecond
    // between polls.
    while (!mouseButtonHeld()) Sleep(1);
    // The well is set again on every poll, with no pause between polls, for as long as either
    // button stays down.
    while (mouseButtonHeld()) {
        POINT p;
        GetCursorPos(&p);
        COLORREF c = GetPixel(screen, p.x, p.y);
        // COLORREF holds red in its low byte. 0x00336699 gives red 0x99*256 = 39168, green
        // 0x66*256 = 26112 and blue 0x33*256 = 13056.
        qvColor picked((c & 0xFF) * 256, ((c >> 8) & 0xFF) * 256, ((c >> 16) & 0xFF) * 256,
                       qvColor::kModelRgb);
        if (well) well->setColor(picked);
    }
    ReleaseDC(nullptr, screen);
    setCursorResource(-1);
    MSG msg;
    // Every queued mouse message of this thread is removed unread, so no window handles the
    // presses and releases made during the pick.
    while (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    setOff();
    if (getHwnd()) InvalidateRect(getHwnd(), nullptr, FALSE);
    // The click notification is sent only after the pick has finished and the button is off.
    notify(kNotifyClick, kEventOther);
}
