/*
 * Draws a control that fills or only outlines its client rectangle in one colour and swallows
 * mouse input; makeFill builds a filled one in the window grey.
 */
#include "toolkit/fill.h"

#include <cstring>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"

namespace {

constexpr int kWindowGrey = 1;

}  // namespace

// Fields are reset before create, so setColor can delete the colour pointer safely, and
// outlineOnly is set last, after setColor has already asked for a redraw.
qvFill::qvFill(const qvRect& rect, qvWindow* parentWindow, const qvColor& fillColor, bool outline)
    : qvControl(rect, parentWindow, "", 0) {
    qvFill::initFields();
    create();
    setColor(fillColor);
    outlineOnly = outline;
}

qvFill::~qvFill() {
    delete color;
}

void qvFill::initFields() {
    color = nullptr;
    outlineOnly = false;
}

void qvFill::getClassName(char* buffer) {
    std::strcpy(buffer, "qvFill");
}

// Frees the previous copy and keeps an owned copy, which the destructor frees.
void qvFill::setColor(const qvColor& fillColor) {
    delete color;
    color = new qvColor(fillColor);
    markForRedraw();
}

// The background is painted first, so an outline-only fill leaves its interior showing the
// background.
bool qvFill::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    qvRect client;
    getClientRect(client);
    qvBrush brush(*color);
    if (outlineOnly) {
        device.frameRect(client, brush);
    } else {
        device.fillRect(client, brush);
    }
    return false;
}

bool qvFill::onMouseDown(qvEvent&) {
    return true;
}
bool qvFill::onMouseUp(qvEvent&) {
    return true;
}
bool qvFill::onMouseMove(qvEvent&) {
    return true;
}

qvFill* makeFill(qvWindow* parent, int x, int y, int width, int height) {
    return new qvFill(qvRect(x, y, x + width, y + height), parent, qvColor(kWindowGrey), false);
}
