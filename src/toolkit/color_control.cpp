/*
 * Implements the colour well. onDraw fills the client rectangle, less a one-pixel border, with the
 * well's colour and outlines it. onMouseUp opens ChooseColorA preset to that colour, with the
 * shared custom colours and the centring hook. A confirmed choice is stored as RGB with each byte
 * moved to the high byte, and is reported to the parent as a click; the base release always runs
 * last.
 */
#include "toolkit/color_control.h"

#include <commdlg.h>

#include <cstdint>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/message_loop.h"

COLORREF colorChooserCustomColors[16] = {};

namespace {

constexpr int kWindowGrey = 1;
constexpr int kMidGrey = 7;

}  // namespace

UINT_PTR CALLBACK centerChooserHook(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        RECT r;
        GetWindowRect(hwnd, &r);
        int w = r.right - r.left, h = r.bottom - r.top;
        auto x = static_cast<int16_t>((GetSystemMetrics(SM_CXSCREEN) - w) / 2);
        auto y = static_cast<int16_t>((GetSystemMetrics(SM_CYSCREEN) - h) / 2);
        SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    return 0;
}

qvColorControl::qvColorControl(const qvRect& rect, qvWindow* parentWindow, const char* title,
                               int id, qvColor initial)
    : qvControl(rect, parentWindow, title, id) {
    // Read through the getters, so an HSV-only initial colour is converted first and the well
    // always starts in the RGB model.
    color.setRGB(initial.getRed(), initial.getGreen(), initial.getBlue());
    create();
}

qvColorControl::~qvColorControl() = default;

void qvColorControl::setColor(const qvColor& newColor) {
    color.copy(newColor);
    redraw();
}

// Taken by value, so the conversion done by the getters never touches the caller's colour.
void qvColorControl::setColorRGB(qvColor newColor) {
    color.setRGB(newColor.getRed(), newColor.getGreen(), newColor.getBlue());
}

bool qvColorControl::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    qvRect client;
    getClientRect(client);
    qvRect inside = client;
    // The one-pixel ring left by the inset is where strokeRect draws the outline.
    inside.inset(1, 1);
    qvBrush fill(isDisabled() ? qvColor(kWindowGrey) : color);
    device.fillRect(inside, fill);
    qvColor outlineColor(isDisabled() ? kMidGrey : 6);
    qvPen pen(1, &outlineColor);
    pen.selectInto(&device);
    device.strokeRect(client);
    return false;
}

bool qvColorControl::onMouseUp(qvEvent& event) {
    if (isDisabled()) {
        // The press captured the mouse through the control's ordinary
        // press; the release gives it back and sends nothing.
        return qvControl::onMouseUp(event);
    }
    CHOOSECOLORA choose = {};
    choose.lStructSize = sizeof choose;
    qvWindow* top = getTopWindow();
    choose.hwndOwner = top ? top->getHwnd() : nullptr;
    choose.rgbResult = color.toCOLORREF();
    choose.lpCustColors = colorChooserCustomColors;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR | CC_ENABLEHOOK;
    choose.lpfnHook = centerChooserHook;
    // Mouse capture is given up before the modal chooser runs.
    if (GetCapture()) releaseMouse();
    BOOL chosen = ChooseColorA(&choose);
    // Wine enables the chooser's owner when it closes; an open toolkit
    // dialog stays modal.
    restoreModalState();
    if (chosen) {
        COLORREF c = choose.rgbResult;
        // Multiplying by 256 puts each byte in the high byte, so 0xAB becomes 0xAB00 and
        // toCOLORREF gives back 0xAB.
        color.setRGB(GetRValue(c) * 256, GetGValue(c) * 256, GetBValue(c) * 256);
        notify(kNotifyClick, kEventOther);
    }
    // Redrawn whether or not a colour was chosen.
    redraw();
    return qvControl::onMouseUp(event);
}
