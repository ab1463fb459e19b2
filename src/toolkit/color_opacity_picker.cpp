/*
 * Implements a colour and opacity picker: a hue strip across the top, a saturation and darkness
 * square under it, an opacity strip to its right, and below them a row of four number entries with
 * step buttons plus a dropper. The state is four fractions from 0 to 1: hue, saturation, darkness
 * (1 minus value) and transparency (1 minus opacity). Dragging, typed entries, setColor and
 * setOpacity all set them, and setColor and setOpacity also write the entries back. Through
 * setEnabled, setColor turns the opacity part off and setOpacity turns the colour part off. The
 * three gradient pictures are built on first draw and kept until setEnabled discards them or a hue
 * drag drops the square. Child notifications reach handleEvent, which re-reads the entries and
 * then serves the dropper, a step button or a tab key.
 */
#include "toolkit/color_opacity_picker.h"

#include <algorithm>
#include <new>

#include "toolkit/caption.h"
#include "toolkit/color_control.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/dropper.h"
#include "toolkit/edit_field.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"
#include "toolkit/picture_button.h"
#include "toolkit/region.h"
#include "toolkit/system_services.h"

namespace {

constexpr int kEntryRowHeight = 23;
constexpr int kWellId = 1;
constexpr int kDropperId = 1;
// Window ids of the entries and command ids of their step buttons.
constexpr int kEntryIds[4] = {2, 5, 8, 11};
constexpr uint16_t kFrameGrey = 0x8888;
constexpr uint16_t kMarkerFill = 0xE1E1;
constexpr uint16_t kMarkerDragFill = 0xC8C8;

double clamp01(double x) {
    return std::min(std::max(x, 0.0), 1.0);
}

// An entry's number as a colour channel: limited to 0-255, then spread over
// 16 bits.
int channelOf(qvEditField* entry) {
    // 255 * 257 = 65535, so the full byte reaches the full 16-bit range; an entry of 300 is first
    // limited to 255.
    int n = std::min(std::max(entry->getInt(), 0), 255);
    return n * 257;
}

// Bytes go in blue, green, red order within the 24-bit pixel.
void putPixel(qvPicture* picture, int x, int y, int r, int g, int b) {
    uint8_t* p = picture->pixelAddress(x, y);
    p[0] = static_cast<uint8_t>(b);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(r);
}

// Dividing by 257 undoes channelOf's spread: 65535 gives 255 and 32896 gives 128.
void putHsv(qvPicture* picture, int x, int y, int h, int s, int v) {
    qvColor c(h, s, v, qvColor::kModelHsv);
    putPixel(picture, x, y, c.getRed() / 257, c.getGreen() / 257, c.getBlue() / 257);
}

// x / (n - 1), 0 for a single column or row.
double fraction(int x, int n) {
    // The last column gets exactly 1: for n = 10, x = 9 gives 9 / 9.
    return n > 1 ? static_cast<double>(x) / (n - 1) : 0.0;
}

}  // namespace

qvColorOpacityPicker::qvColorOpacityPicker(const qvRect& rect, qvWindow* parentWindow, int id,
                                           int stepId)
    : qvControl(rect, parentWindow, "", id) {
    qvColorOpacityPicker::initFields();
    create();
    stepAmount = 0;
    stepChannel = 0;
    stepCommandId = stepId;

    // H excludes the entry row. For a 160 by 200 control, H is 177 and H / 5 is 35. The hue strip
    // is then 8,8-152,35, the square 8,41-116,169 and the opacity strip 122,41-152,169.
    int w = rect.getWidth();
    int H = rect.getHeight() - kEntryRowHeight;
    qvRect& r0 = areas[0];
    r0.set(8, 8, w - 8, H / 5);
    // Hit area of the hue strip: the drawn strip widened to the whole width and up to the top
    // edge.
    areas[1].set(0, 0, w, H / 5);
    areas[2].set(8, r0.bottom + 6, w * 13 / 16 - 14, H - 8);
    areas[3] = areas[2];
    areas[4].set(areas[2].right + 6, r0.bottom + 6, w - 8, H - 8);
    // Hit area of the opacity strip, reaching a little above and to the right of the drawn one.
    // areas[3], the square's hit area, is the square itself.
    areas[5].set(areas[2].right + 6, r0.bottom - 2, w, H);

    const qvRect& r2 = areas[2];
    const qvRect& r4 = areas[4];
    int cx = r2.left + static_cast<int>(r2.getWidth() * 0.5);
    int Y = r2.bottom;
    // Placed outside the client area, where it is never seen. It is the dropper's target, and
    // handleEvent reads a picked colour back from it.
    well = new qvColorControl(qvRect(-100, -100, -74, -80), this, "", kWellId,
                              qvColor(65535, 65535, 65535, qvColor::kModelRgb));
    dropper = new qvDropper(qvRect(8, Y + 4, 28, Y + 24), this, kDropperId, well);
    // cx is the square's horizontal centre. The first three caption and entry pairs sit 60 pixels
    // apart around it; the fourth lines up with the opacity strip.
    const int captionX[4] = {cx - 74, cx - 14, cx + 46, r4.left - 1};
    const int captionW[4] = {10, 10, 10, 9};
    const int entryX[4] = {cx - 64, cx - 4, cx + 56, r4.left + 9};
    for (int i = 0; i < 4; ++i) {
        captions[i] = new qvCaption(qvRect(captionX[i], Y + 8, captionX[i] + captionW[i], Y + 23),
                                    this, "", 0, kCaptionLeft, nullptr, true, 0, 0, nullptr, 0);
        entries[i] =
            new qvEditField(qvRect(entryX[i], Y + 6, entryX[i] + 32, Y + 23), this, kEntryIds[i],
                            true, false, false, false, 0, 0, 0, false, false);
        entries[i]->setRange(0, 255);
        int bx = entryX[i] + 32;
        // Even slots hold up buttons with the entry's id + 1, odd slots down buttons with id + 2;
        // the first entry's buttons are 3 and 4.
        stepButtons[2 * i] = new qvPictureButton(qvRect(bx, Y + 6, bx + 14, Y + 15), this,
                                                 kEntryIds[i] + 1, false, 0, 0, 0, 0);
        stepButtons[2 * i + 1] = new qvPictureButton(qvRect(bx, Y + 14, bx + 14, Y + 23), this,
                                                     kEntryIds[i] + 2, false, 0, 0, 0, 0);
        stepButtons[2 * i]->setPicture(kStepUpPicture);
        stepButtons[2 * i]->setPressedPicture(kStepUpPressedPicture);
        stepButtons[2 * i + 1]->setPicture(kStepDownPicture);
        stepButtons[2 * i + 1]->setPressedPicture(kStepDownPressedPicture);
    }
    // Throws when the well or the dropper has no window handle.
    if (!well->getHwnd() || !dropper->getHwnd()) throw std::bad_alloc();
    // Needs the captions built above. With the colour part still off, setMode only sets the
    // caption letters; both parts then start disabled, with empty entries.
    setMode(0);
    setEnabled(false, false);
}

qvColorOpacityPicker::~qvColorOpacityPicker() {
    discardPictures();
    delete dropper;
    delete well;
    for (qvCaption* c : captions) delete c;
    for (qvEditField* e : entries) delete e;
    for (qvPictureButton* b : stepButtons) delete b;
}

// Null pointers let discardPictures and the destructor delete whatever was never created, since
// deleting null does nothing.
void qvColorOpacityPicker::initFields() {
    hue = saturation = darkness = transparency = 0;
    mode = 0;
    colorEnabled = opacityEnabled = false;
    dragTarget = kNoTarget;
    hueStrip = square = opacityStrip = nullptr;
    well = nullptr;
    dropper = nullptr;
    for (auto& c : captions) c = nullptr;
    for (auto& e : entries) e = nullptr;
    for (auto& b : stepButtons) b = nullptr;
}

void qvColorOpacityPicker::discardPictures() {
    delete hueStrip;
    delete square;
    delete opacityStrip;
    hueStrip = square = opacityStrip = nullptr;
}

void qvColorOpacityPicker::setEnabled(bool colorPart, bool opacityPart) {
    colorEnabled = colorPart;
    opacityEnabled = opacityPart;
    if (colorPart) {
        dropper->enable();
    } else {
        dropper->disable();
        for (int i = 0; i < 3; ++i) entries[i]->setText("");
    }
    if (!opacityPart) entries[3]->setText("");
    // Every picture depends on the enabled flags, so all three are dropped and rebuilt on the next
    // draw.
    discardPictures();
}

void qvColorOpacityPicker::setColor(qvColor color, bool setHue, bool setSaturationAndValue) {
    double h = color.getHue() / 65535.0;
    double s = color.getSaturation() / 65535.0;
    double v = color.getValue() / 65535.0;
    if (setHue) hue = h;
    if (setSaturationAndValue) {
        saturation = s;
        // A value of 65535 gives darkness 0, so full brightness sits at the top of the square.
        darkness = 1 - v;
    }
    // Mode 0 shows RGB bytes, any other mode HSV bytes; a green of 32896 shows as 128.
    if (mode == 0) {
        entries[0]->setInt(color.getRed() / 257);
        entries[1]->setInt(color.getGreen() / 257);
        entries[2]->setInt(color.getBlue() / 257);
    } else {
        entries[0]->setInt(color.getHue() / 257);
        entries[1]->setInt(color.getSaturation() / 257);
        entries[2]->setInt(color.getValue() / 257);
    }
    // Turns the opacity part off and clears its entry.
    setEnabled(true, false);
    redraw();
}

// The casts truncate: a hue of 0.5 gives 32767.
qvColor qvColorOpacityPicker::getColor() {
    return qvColor(static_cast<int>(hue * 65535), static_cast<int>(saturation * 65535),
                   static_cast<int>((1 - darkness) * 65535), qvColor::kModelHsv);
}

// For x = 0.5, transparency is 0.5 and the entry shows 127, truncated. The colour part is turned
// off.
void qvColorOpacityPicker::setOpacity(double x) {
    transparency = clamp01(1 - x);
    entries[3]->setInt(static_cast<int>(x * 255));
    setEnabled(false, true);
    redraw();
}

void qvColorOpacityPicker::setMode(int newMode) {
    mode = newMode;
    static const char* const kRgb[3] = {"R", "G", "B"};
    static const char* const kHsv[3] = {"H", "S", "V"};
    for (int i = 0; i < 3; ++i) captions[i]->setText(mode == 0 ? kRgb[i] : kHsv[i]);
    captions[3]->setText("A");
    // Re-running setColor on the current colour rewrites the entries in the new mode's channels.
    if (colorEnabled) setColor(getColor(), true, true);
}

// Returns null when the strip's area is empty, and onDraw then draws nothing for it.
qvPicture* qvColorOpacityPicker::hueStripPicture() {
    if (hueStrip) return hueStrip;
    int w = areas[0].getWidth(), h = areas[0].getHeight();
    if (w <= 0 || h <= 0) return nullptr;
    hueStrip = new qvPicture(w, h, 24);
    // A disabled strip uses a quarter of full saturation, so its hues look faded.
    int saturationOfStrip = colorEnabled ? 65535 : 0x3FFF;
    for (int x = 0; x < w; ++x) {
        // One hue per column, from 0 in the first column to 65535 in the last.
        qvColor c(static_cast<int>(fraction(x, w) * 65535), saturationOfStrip, 65535,
                  qvColor::kModelHsv);
        int r = c.getRed() / 257, g = c.getGreen() / 257, b = c.getBlue() / 257;
        for (int y = 0; y < h; ++y) putPixel(hueStrip, x, y, r, g, b);
    }
    return hueStrip;
}

qvPicture* qvColorOpacityPicker::squarePicture() {
    if (square) return square;
    int w = areas[2].getWidth(), h = areas[2].getHeight();
    if (w <= 0 || h <= 0) return nullptr;
    square = new qvPicture(w, h, 24);
    int h16 = static_cast<int>(hue * 65535);
    // Under the current hue, x runs saturation from 0 to full, and y runs value from full at the
    // top to 0 at the bottom.
    for (int y = 0; y < h; ++y) {
        double t = fraction(y, h);
        for (int x = 0; x < w; ++x) {
            double u = fraction(x, w);
            if (colorEnabled) {
                putHsv(square, x, y, h16, static_cast<int>(u * 65535),
                       static_cast<int>((1 - t) * 65535));
            } else {
                // When disabled: hue 0, saturation up to a quarter (16383.75 is 65535 / 4) and
                // value between 0.75 and 1, which gives a pale square.
                putHsv(square, x, y, 0, static_cast<int>(u * 16383.75),
                       static_cast<int>(((1 - t) * 0.25 + 0.75) * 65535));
            }
        }
    }
    return square;
}

// Opacity o falls from 1 in the top row to 0 in the bottom row.
qvPicture* qvColorOpacityPicker::opacityStripPicture() {
    if (opacityStrip) return opacityStrip;
    int w = areas[4].getWidth(), h = areas[4].getHeight();
    if (w <= 0 || h <= 0) return nullptr;
    opacityStrip = new qvPicture(w, h, 24);
    for (int y = 0; y < h; ++y) {
        double t = fraction(y, h);
        double o = 1 - t;
        for (int x = 0; x < w; ++x) {
            int grey;
            if (opacityEnabled) {
                // A checkerboard of 4-pixel cells alternating 64 and 32 is blended toward 255 by
                // o. The top row is 255, and the bottom row shows the bare checkerboard.
                int k = ((x / 4) + (y / 4)) % 2 == 0 ? 64 : 32;
                grey = static_cast<int>((1 - o) * k + o * 255);
            } else {
                // When disabled: a plain gradient from 255 at the top to 191 at the bottom.
                grey = static_cast<int>((1 - 0.25 * t) * 255);
            }
            putPixel(opacityStrip, x, y, grey, grey, grey);
        }
    }
    return opacityStrip;
}

// An enabled area gets a two-pixel black frame, a disabled one a single grey line.
void qvColorOpacityPicker::drawFrame(qvDevice& device, const qvRect& r, bool on) {
    if (on) {
        qvBrush black(0, 0, 0);
        device.frameRect(r, black);
        qvRect inner = r;
        inner.inset(1, 1);
        device.frameRect(inner, black);
    } else {
        qvBrush grey(kFrameGrey, kFrameGrey, kFrameGrey);
        device.frameRect(r, grey);
    }
}

namespace {

// A marker triangle, lighter while it is dragged, with a shaded edge.
void drawMarker(qvDevice& device, const qvPoint (&corners)[3], bool dragged, const qvPoint& from,
                const qvPoint& to) {
    // The triangle is filled, outlined in black, and then one edge is overdrawn in grey as
    // shading.
    qvRegion triangle(corners, 3);
    uint16_t fill = dragged ? kMarkerDragFill : kMarkerFill;
    qvBrush fillBrush(fill, fill, fill);
    qvBrush black(0, 0, 0);
    device.fillRegion(triangle, fillBrush);
    device.frameRegion(triangle, black);
    qvColor shading(kFrameGrey, kFrameGrey, kFrameGrey, qvColor::kModelRgb);
    qvPen pen(1, &shading);
    pen.selectInto(&device);
    device.moveTo(from.x, from.y);
    device.lineTo(to.x, to.y);
}

}  // namespace

void qvColorOpacityPicker::drawHueMarker(qvDevice& device, int x, int y) {
    // Points down; y is one row above the strip, so the tip at y + 1 lands on the strip's top row.
    const qvPoint corners[3] = {qvPoint(x - 6, y - 6), qvPoint(x + 7, y - 6), qvPoint(x, y + 1)};
    drawMarker(device, corners, dragTarget == kHueStrip && isButtonDown(), qvPoint(x + 6, y - 5),
               qvPoint(x, y + 1));
}

void qvColorOpacityPicker::drawOpacityMarker(qvDevice& device, int x, int y) {
    // Points left, with its tip at x, y on the strip's right edge.
    const qvPoint corners[3] = {qvPoint(x + 6, y - 6), qvPoint(x + 6, y + 6), qvPoint(x, y)};
    drawMarker(device, corners, dragTarget == kOpacityStrip && isButtonDown(),
               qvPoint(x + 6, y - 4), qvPoint(x + 6, y + 7));
}

bool qvColorOpacityPicker::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    qvRect client;
    getClientRect(client);
    qvBrush grey{qvColor(1)};
    buffer.fillRect(client, grey);
    const qvRect& r0 = areas[0];
    const qvRect& r2 = areas[2];
    const qvRect& r4 = areas[4];
    // Each picture is drawn only if it could be built.
    if (qvPicture* p = hueStripPicture()) p->draw(buffer, r0.left, r0.top, 0, 0, 1.0);
    if (qvPicture* p = squarePicture()) p->draw(buffer, r2.left, r2.top, 0, 0, 1.0);
    if (qvPicture* p = opacityStripPicture()) p->draw(buffer, r4.left, r4.top, 0, 0, 1.0);
    drawFrame(buffer, r0, colorEnabled);
    drawFrame(buffer, r2, colorEnabled);
    drawFrame(buffer, r4, opacityEnabled);
    if (colorEnabled) {
        // The marker starts one pixel past the left edge: for a strip 144 wide, a hue of 1 places
        // it at left + 142.
        drawHueMarker(buffer, static_cast<int>(r0.left + 1 + (r0.getWidth() - 3) * hue),
                      r0.top - 1);
    }
    if (opacityEnabled) {
        drawOpacityMarker(buffer, r4.right,
                          static_cast<int>(r4.top + 1 + (r4.getHeight() - 3) * transparency));
    }
    if (colorEnabled) {
        // Unlike the markers, the circle spans the full width and height, so a saturation of 1
        // centres it on the right edge.
        int px = static_cast<int>(r2.left + r2.getWidth() * saturation);
        int py = static_cast<int>(r2.top + r2.getHeight() * darkness);
        qvPen black(1, nullptr);
        black.selectInto(&buffer);
        buffer.strokeCircle(qvRect(px - 5, py - 5, px + 6, py + 6), 0);
    }
    dropper->redraw();
    for (qvPictureButton* b : stepButtons) b->redraw();
    buffer.copyTo(paint);
    return false;
}

bool qvColorOpacityPicker::onMouseDown(qvEvent& event) {
    qvControl::onMouseDown(event);
    // Notification 1 goes out before the drag target is chosen.
    notify(1, kEventOther);
    const qvPoint& p = event.position;
    dragTarget = kNoTarget;
    if (colorEnabled && areas[1].containsPoint(p)) {
        dragTarget = kHueStrip;
    } else if (colorEnabled && areas[3].containsPoint(p)) {
        dragTarget = kSquare;
    }
    // Checked last, so it wins where the opacity hit area overlaps the hue strip's: with the
    // layout above, a press at 130,34 drags opacity.
    if (opacityEnabled && areas[5].containsPoint(p)) dragTarget = kOpacityStrip;
    // Applies the press position at once, as if the pointer had moved.
    onMouseMove(event);
    return false;
}

bool qvColorOpacityPicker::onMouseMove(qvEvent& event) {
    qvControl::onMouseMove(event);
    const qvPoint& p = event.position;
    // The square's cursor shows while dragging the square, or while hovering over it with no drag
    // under way; -1 otherwise.
    bool squareCursor = colorEnabled && (dragTarget == kSquare ||
                                         (dragTarget == kNoTarget && areas[3].containsPoint(p)));
    setCursorResource(squareCursor ? kPickerSquareCursor : -1);
    // Without a pressed button only the cursor changes.
    if (!isButtonDown()) return false;
    const qvRect& r0 = areas[0];
    const qvRect& r2 = areas[2];
    const qvRect& r4 = areas[4];
    switch (dragTarget) {
        case kHueStrip: {
            // Dividing by width - 1 maps the last column to exactly 1, and clamp01 holds positions
            // dragged outside the strip to its ends.
            hue = clamp01(static_cast<double>(p.x - r0.left) / (r0.getWidth() - 1));
            // The square is drawn in the current hue, so it is dropped to be rebuilt.
            delete square;
            square = nullptr;
            notify(2, kEventOther);
            // Round-trips through qvColor to refresh the entries; saturation and darkness are left
            // untouched.
            setColor(getColor(), true, false);
            break;
        }
        case kSquare:
            saturation = clamp01(static_cast<double>(p.x - r2.left) / (r2.getWidth() - 1));
            darkness = clamp01(static_cast<double>(p.y - r2.top) / (r2.getHeight() - 1));
            notify(2, kEventOther);
            setColor(getColor(), false, true);
            break;
        case kOpacityStrip:
            // The top row gives transparency 0 and the bottom row gives 1.
            transparency = clamp01(static_cast<double>(p.y - r4.top) / (r4.getHeight() - 1));
            notify(2, kEventOther);
            setOpacity(1 - transparency);
            break;
        default:
            break;
    }
    // Sent after every move with the button down, whether or not a target was hit.
    notify(0, kEventOther);
    return false;
}

bool qvColorOpacityPicker::onMouseUp(qvEvent& event) {
    // The base release runs with its own click notification suppressed; notification 0 takes its
    // place.
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    notify(0, kEventOther);
    setCursorResource(-1);
    dragTarget = kNoTarget;
    // Focus goes to the parent.
    takeFocus(getParent());
    return false;
}

// The parent gets only the command id; the step itself is held in stepChannel and stepAmount.
void qvColorOpacityPicker::sendStepCommand() {
    if (getParent()) getParent()->sendCommand(stepCommandId, 0, kEventOther);
}

bool qvColorOpacityPicker::handleEvent(qvEvent& event) {
    int source = event.sourceId;
    // Events whose source id is 0 are answered with true and not processed.
    if (source == 0) return true;
    if (event.value == kNotifyPreClick) {
        notify(kNotifyPreClick, kEventOther);
        return false;
    }
    // Every event that gets past these checks re-reads the entries first. setColor turns the
    // opacity part off, so when the colour part is on, the opacity branch below clears the fourth
    // entry.
    if (colorEnabled) {
        int a = channelOf(entries[0]), b = channelOf(entries[1]), c = channelOf(entries[2]);
        setColor(qvColor(a, b, c, mode == 0 ? qvColor::kModelRgb : qvColor::kModelHsv), true, true);
    } else {
        for (int i = 0; i < 3; ++i) entries[i]->setText("");
    }
    if (opacityEnabled) {
        setOpacity(std::min(std::max(entries[3]->getInt(), 0), 255) / 255.0);
    } else {
        entries[3]->setText("");
    }

    // The last of the eight buttons whose command id matches wins; the index stays -1 when none
    // does.
    int stepIndex = -1;
    for (int i = 0; i < 8; ++i) {
        if (stepButtons[i]->getCommandId() == source) stepIndex = i;
    }
    if (source == kDropperId) {
        if (colorEnabled) {
            setColor(well->getColor(), true, true);
            sendStepCommand();
            notify(0, kEventOther);
            redraw();
        }
    } else if (stepIndex >= 0) {
        int pair = stepIndex / 2;
        // Pair 3 is opacity, channel 7; the colour pairs give channels 1 to 3 in mode 0 and 4 to 6
        // otherwise. The down button of the second entry in HSV mode gives stepIndex 3, pair 1 and
        // channel 5.
        stepChannel = pair == 3 ? 7 : (mode == 0 ? 1 : 4) + pair;
        double amount = event.shiftDown ? 10 : 1;
        // Up buttons step by +1 and down buttons by -1, or ten times that with shift held.
        stepAmount = stepIndex % 2 == 0 ? amount : -amount;
        sendStepCommand();
        redraw();
    } else {
        stepChannel = 0;
        notify(0, kEventOther);
        redraw();
        if (event.value == kNotifyTab) {
            bool back = event.shiftDown != 0;
            int next = -1;
            // Tab cycles the three colour entries 0, 1, 2, and shift-tab runs backwards; the
            // opacity entry is not in the cycle.
            if (source == kEntryIds[0]) next = back ? 2 : 1;
            if (source == kEntryIds[1]) next = back ? 0 : 2;
            if (source == kEntryIds[2]) next = back ? 1 : 0;
            if (next >= 0) entries[next]->focusTextEntry();
        }
    }
    return false;
}
