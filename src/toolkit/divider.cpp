/*
 * Paints a two-shade separator: one half of the client in a colour, the other in a shade derived
 * from it, split across the shorter side. setColor replaces both owned colours and requests a
 * repaint, and the mouse handlers take no action.
 */
#include "toolkit/divider.h"

#include <algorithm>
#include <cstring>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"

namespace {

constexpr int kWindowGrey = 1;

int shade(int channel, bool dark) {
    // Scales a channel by 1.5 to lighten or about two thirds to darken, capped at 65535: 50000
    // lightens to 65535, and 30000 darkens to 20000.
    int v = static_cast<int>(channel * (dark ? 0.666667 : 1.5));
    return std::min(v, 65535);
}

}  // namespace

qvDivider::qvDivider(const qvRect& rect, qvWindow* parentWindow, const qvColor& first, bool isDark)
    : qvControl(rect, parentWindow, "", 0) {
    qvDivider::initFields();
    create();
    // Set before setColor, which reads it to derive the second shade.
    dark = isDark;
    setColor(first);
}

qvDivider::~qvDivider() {
    delete color;
    delete secondColor;
}

void qvDivider::initFields() {
    color = nullptr;
    secondColor = nullptr;
    dark = false;
}

void qvDivider::getClassName(char* buffer) {
    std::strcpy(buffer, "qvDivider");
}

void qvDivider::setColor(const qvColor& first) {
    delete color;
    delete secondColor;
    color = new qvColor(first);
    secondColor = new qvColor(shade(color->getRed(), dark), shade(color->getGreen(), dark),
                              shade(color->getBlue(), dark), qvColor::kModelRgb);
    markForRedraw();
}

bool qvDivider::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    qvRect client;
    getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    qvBrush first(*color);
    qvBrush second(*secondColor);
    // A wide divider splits top and bottom, a tall one left and right; the first half is
    // truncated, so a height of 3 gives 1 row on top and 2 below.
    if (w >= h) {
        int half = static_cast<int>(h * 0.5);
        device.fillRect(qvRect(0, 0, w, half), first);
        device.fillRect(qvRect(0, half, w, h), second);
    } else {
        int half = static_cast<int>(w * 0.5);
        device.fillRect(qvRect(0, 0, half, h), first);
        device.fillRect(qvRect(half, 0, w, h), second);
    }
    return false;
}

bool qvDivider::onMouseDown(qvEvent&) {
    // Returns true without any action.
    return true;
}
bool qvDivider::onMouseUp(qvEvent&) {
    return true;
}
bool qvDivider::onMouseMove(qvEvent&) {
    return true;
}

qvDivider* makeVerticalDivider(qvWindow* parent, int x, int y, int height) {
    // Two pixels across, in the window grey, with the lighter second shade.
    return new qvDivider(qvRect(x, y, x + 2, y + height), parent, qvColor(kWindowGrey), false);
}

qvDivider* makeHorizontalDivider(qvWindow* parent, int x, int y, int width) {
    return new qvDivider(qvRect(x, y, x + width, y + 2), parent, qvColor(kWindowGrey), false);
}
