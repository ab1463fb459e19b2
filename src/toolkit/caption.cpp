/*
 * Paints a caption's title. On each draw it chooses between a standard font and a face font built
 * from the stored name, height and weight, and between an opaque fill and a transparent paint over
 * the background. The constructor sets the defaults through initFields, applies its arguments, and
 * only then creates the window. setTextColor and setBackgroundColor later switch the caption to
 * the opaque fill.
 */
#include "toolkit/caption.h"

#include <cstring>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"

namespace {

// The font kind of a caption argument: small, large, large bold.
int fontKindOf(int kind) {
    // Kind 1 maps to font 2 and kind 2 to font 3; any other value, 0 included, gives font 0.
    if (kind == 1) return 2;
    if (kind == 2) return 3;
    return 0;
}

}  // namespace

qvCaption::qvCaption(const qvRect& rect, qvWindow* parentWindow, const char* text, int kind,
                     int flags, const qvColor* fill, bool isOpaque, int offsetX, int offsetY,
                     const char* face, int height)
    : qvControl(rect, parentWindow, text, -1) {
    // The qualified call resets every field to its default before the arguments override it.
    qvCaption::initFields();
    if (fill) fillColor = *fill;
    opaque = isOpaque;
    fontKind = fontKindOf(kind);
    if (face) {
        // The face name is cut to 259 characters and always ends with a terminator.
        std::strncpy(faceName, face, sizeof faceName - 1);
        faceName[sizeof faceName - 1] = '\0';
        faceHeight = height;
        // Only kind 2 makes the face bold, and the face is never italic here.
        faceBold = kind == 2;
        faceItalic = false;
    }
    layoutFlags = flags;
    dx = offsetX;
    dy = offsetY;
    create();
}

qvCaption::~qvCaption() = default;

void qvCaption::initFields() {
    fillColor.setStandard(1);
    layoutFlags = kCaptionLeft;
    fontKind = 0;
    faceName[0] = '\0';
    faceHeight = 0;
    faceBold = faceItalic = false;
    opaque = false;
    dx = dy = 0;
}

void qvCaption::getClassName(char* buffer) {
    std::strcpy(buffer, "qvCaption");
}

void qvCaption::setAlignment(int kind) {
    fontKind = fontKindOf(kind);
}

void qvCaption::setText(const char* text) {
    setTitle(text);
    redraw();
}

void qvCaption::setTextColor(const qvColor* color) {
    if (color) {
        opaque = true;
        fillColor = *color;
    }
    redraw();
}

// A background colour also becomes the opaque fill, so the caption stops painting transparently.
void qvCaption::setBackgroundColor(const qvColor& color, bool) {
    qvWindow::setBackgroundColor(color, false);
    setTextColor(&color);
}

bool qvCaption::drawBackground(qvEvent&) {
    return false;
}

bool qvCaption::onMouseDown(qvEvent&) {
    return false;
}

bool qvCaption::onMouseUp(qvEvent&) {
    return false;
}

bool qvCaption::onMouseMove(qvEvent&) {
    return false;
}

bool qvCaption::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    // A hidden caption returns after creating the paint device, without drawing anything.
    if (isHidden()) return false;
    qvFont kindFont(fontKind);
    // The face font is built anew on every paint and deleted at the end; an empty face name means
    // the standard font of fontKind.
    qvFont* faceFont =
        faceName[0] ? new qvFont(faceName, faceHeight, faceBold, faceItalic) : nullptr;
    if (faceFont) {
        faceFont->selectInto(&device);
    } else {
        kindFont.selectInto(&device);
    }
    qvRect client;
    getClientRect(client);
    qvRect text = client;
    text.offset(dx, dy);
    int flags = 0;
    // The layout flags are compared for equality, so a combined value such as 6 centres in neither
    // direction.
    if (layoutFlags == kCaptionCentred) flags |= kTextCentreHorizontally;
    if (layoutFlags == kCaptionVerticallyCentred) flags |= kTextCentreVertically;
    // The opaque path fills the whole client, not only the shifted text box, then draws the text
    // on that colour.
    if (opaque) {
        qvBrush fill(fillColor);
        device.fillRect(client, fill);
        device.setBackgroundColor(fillColor);
        SetTextColor(device.getHdc(), RGB(0, 0, 0));
        device.drawText(getTitle(), text, flags);
    } else {
        paintBackground(device);
        SetTextColor(device.getHdc(), RGB(0, 0, 0));
        device.drawTextTransparent(getTitle(), text, flags, true, 0);
    }
    delete faceFont;
    return false;
}
