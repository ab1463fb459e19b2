/*
 * Draws a frame ruler and lets the mouse drag three markers along it: the current frame and the
 * start and end of a work range. The visible frames shownFrom..shownTo span a band inset from the
 * client area; xForFrame and frameAtX convert between frames and band-relative x, and the label
 * spacing follows from how many labels fit. Setters clamp the work range, current frame and
 * visible range against rangeStart..rangeEnd and redraw. A press picks a marker with
 * hitTestMarkers, and each move of it sets its frame, may slide the visible range, and notifies
 * the parent.
 */
#include "toolkit/timeline.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/region.h"

// Set at every press on an enabled ruler and cleared at its release.
bool controlDragActive = false;

namespace {

constexpr int kBandLeftInset = 5;
constexpr int kBandTopInset = 3;
constexpr int kBandRightInset = 7;
constexpr int kBandBottomInset = 2;

// Widens an 8-bit level to 16 bits: 255 * 257 = 65535.
int grey16(int level) {
    return level * 257;
}

// A 1-pixel pen of an 8-bit grey or colour, selected while it lives.
class PenGuard {
public:
    // Members are destroyed in reverse order, so the pen goes before the colour whose address it
    // was given.
    PenGuard(qvDevice& device, int r, int g, int b) : color(r * 257, g * 257, b * 257, 0) {
        pen = std::make_unique<qvPen>(1, &color);
        pen->selectInto(&device);
    }

private:
    qvColor color;
    std::unique_ptr<qvPen> pen;
};

void line(qvDevice& device, int x0, int y0, int x1, int y1) {
    device.moveTo(x0, y0);
    device.lineTo(x1, y1);
}

// Fills the polygon with the given brush, then outlines it in black.
void fillAndFrame(qvDevice& device, const qvPoint* points, int count, qvBrush& fill) {
    qvRegion region(points, count);
    qvBrush black(0, 0, 0);
    device.fillRegion(region, fill);
    device.frameRegion(region, black);
}

}  // namespace

qvTimeline::qvTimeline(const char* title, const qvRect& bounds, qvWindow* parentWindow, int id,
                       int currentAt, int frameFrom, int frameTo, int workFromAt, int workToAt,
                       int visibleFrom, int visibleTo, bool numbers, double fps)
    : qvControl(bounds, parentWindow, title, id) {
    // Defaults every field first, so those the arguments do not set (drag state, marker) start
    // defined.
    qvTimeline::initFields();
    current = currentAt;
    rangeStart = frameFrom;
    rangeEnd = frameTo;
    workFrom = workFromAt;
    workTo = workToAt;
    shownFrom = visibleFrom;
    shownTo = visibleTo;
    frameNumbers = numbers;
    rate = fps;
    contentEnd = 0;
    create();
}

void qvTimeline::initFields() {
    frameNumbers = false;
    contentEnd = 0;
    rate = 30.0;
    current = 0;
    rangeStart = 0;
    rangeEnd = 150;
    workFrom = 0;
    workTo = 150;
    shownFrom = 0;
    shownTo = 150;
    dragMoved = false;
    pressX = pressY = lastX = lastY = 0;
    marker = kMarkerNone;
    grabOffset = 0;
}

// --- Values ---------------------------------------------------------------

void qvTimeline::setCurrentFrame(int frame) {
    current = frame;
    redraw();
}

void qvTimeline::setShowsFrameNumbers(bool on) {
    frameNumbers = on;
    redraw();
}

void qvTimeline::setFramesPerSecond(double fps) {
    rate = fps;
    redraw();
}

void qvTimeline::setFrameStart(int f) {
    rangeStart = f;
    // Raises the work range, current frame and visible start to at least f, keeping the visible
    // width where rangeEnd allows: visible 0..150 with rangeEnd 150 and f 20 gives 20..150.
    workFrom = std::max(workFrom, f);
    workTo = std::max(workTo, workFrom);
    current = std::max(current, f);
    int oldSpan = shownTo - shownFrom;
    shownFrom = std::max(shownFrom, f);
    shownTo = std::min(rangeEnd, shownFrom + oldSpan);
    redraw();
}

void qvTimeline::setFrameEnd(int f) {
    rangeEnd = f;
    // Lowers everything to at most f; a visible range under 5 frames is widened toward 5 within f:
    // shownFrom 100 and f 102 give shownTo min(102, 105) = 102.
    workTo = std::min(workTo, f);
    workFrom = std::min(workFrom, workTo);
    current = std::min(current, f);
    shownTo = std::min(shownTo, f);
    if (shownTo - shownFrom < 5) shownTo = std::min(f, shownFrom + 5);
    redraw();
}

void qvTimeline::setWorkStart(int f) {
    workFrom = std::max(f, rangeStart);
    redraw();
}

void qvTimeline::setWorkEnd(int f) {
    workTo = std::min(f, rangeEnd);
    redraw();
}

void qvTimeline::setVisibleStart(int f) {
    shownFrom = f;
    redraw();
}

void qvTimeline::setVisibleEnd(int f) {
    shownTo = f;
    redraw();
}

void qvTimeline::setVisibleRange(int a, int b) {
    // A first argument of -1 shows the whole frame range and ignores b; the current frame is then
    // pulled into the visible range.
    if (a == -1) {
        shownFrom = rangeStart;
        shownTo = rangeEnd;
    } else {
        shownFrom = a;
        shownTo = b;
    }
    current = std::max(current, shownFrom);
    current = std::min(current, shownTo);
    redraw();
}

void qvTimeline::zoomIn(int frame) {
    int c = frame == -1 ? current : frame;
    int width = shownTo - shownFrom;
    // A visible span of 10 frames or less is not narrowed further.
    if (width <= 10) return;
    // A visible c keeps its fraction of the view: 0..100 with c 40 gives 20..70. Otherwise c is
    // put a quarter in: c 200 gives 175..225.
    int start = (c >= shownFrom && c <= shownTo) ? c - (c - shownFrom) / 2 : c - width / 4;
    int end = start + width / 2;
    // A span lying wholly before frame 0 is replaced by rangeStart up to at most frame 10.
    if (end < 0) {
        start = rangeStart;
        end = std::min(rangeEnd, 10);
    }
    shownFrom = std::max(start, 0);
    shownTo = end;
    redraw();
}

void qvTimeline::zoomOut(int frame) {
    int c = frame == -1 ? current : frame;
    int width = shownTo - shownFrom;
    // Doubles the span: 20..70 with c 40 gives 0..100; a c outside the view ends up in its middle.
    int start = (c >= shownFrom && c <= shownTo) ? c - 2 * (c - shownFrom) : c - width;
    int end = start + 2 * width;
    if (end < 0) {
        start = rangeStart;
        end = std::min(rangeEnd, 10);
    }
    // Only the reset above can leave the span narrower than twice the old width; it is then
    // widened on a side where the frame range has room.
    if (end - start < 2 * width) {
        if (start > rangeStart) {
            start = end - 2 * width;
        } else if (end < rangeEnd) {
            end = start + 2 * width;
        }
    }
    shownFrom = std::max(start, 0);
    shownTo = end;
    redraw();
}

// --- Mapping --------------------------------------------------------------

qvRect qvTimeline::rulerBand() {
    qvRect client;
    getClientRect(client);
    return qvRect(client.left + kBandLeftInset, client.top + kBandTopInset,
                  client.right - kBandRightInset, client.bottom - kBandBottomInset);
}

int qvTimeline::bandWidth() {
    qvRect band = rulerBand();
    return band.right - band.left;
}

// An empty visible range maps as a range of one frame, so that nothing
// divides by zero.
double qvTimeline::span() {
    int s = shownTo - shownFrom;
    return s == 0 ? 1.0 : static_cast<double>(s);
}

int qvTimeline::xForFrame(int frame) {
    // Band-relative: a band 400 wide showing 0..200 puts frame 50 at 400 / 200 * 50 = 100.
    return static_cast<int>(bandWidth() / span() * (frame - shownFrom));
}

int qvTimeline::frameAtX(int x) {
    int w = bandWidth();
    // A band without width shows nothing but its start.
    if (w <= 0) return shownFrom;
    // The 0.5 rounds to the nearest frame right of the band's left: 400 wide, 0..200, x 101 past
    // the left gives 50.5 + 0.5, frame 51.
    return static_cast<int>(shownFrom + (x - rulerBand().left) / (w / span()) + 0.5);
}

int qvTimeline::makeTimecode(int frame, char* text, bool alwaysWithHours) {
    // Without a positive rate there are no seconds: the label is the frame.
    if (!(rate > 0)) {
        std::snprintf(text, kTimecodeCapacity, "%d", frame);
        return 0;
    }
    // Splits frames into hours, minutes, seconds and leftover frames: 4000 at 30 fps gives 0
    // hours, 2 minutes (3600 frames), 13 seconds (390) and 10 frames, shown as 02:13:10.
    int hours = static_cast<int>(((frame / 60) / 60) / rate);
    double rest1 = frame - hours * 3600 * rate;
    int minutes = static_cast<int>(rest1 / 60 / rate);
    double rest2 = rest1 - minutes * 60 * rate;
    int seconds = static_cast<int>(rest2 / rate);
    int frames = static_cast<int>(rest2 - seconds * rate);
    // Hours show when asked for or non-zero; under a minute the label is seconds:frames only.
    if (alwaysWithHours || hours != 0) {
        std::snprintf(text, kTimecodeCapacity, "%d:%02d:%02d:%02d", hours, minutes, seconds,
                      frames);
    } else if (minutes == 0) {
        std::snprintf(text, kTimecodeCapacity, "%02d:%02d", seconds, frames);
    } else {
        std::snprintf(text, kTimecodeCapacity, "%02d:%02d:%02d", minutes, seconds, frames);
    }
    return 0;
}

void qvTimeline::labelOf(int frame, char* text) {
    if (frameNumbers) {
        std::snprintf(text, kTimecodeCapacity, "%d", frame);
    } else {
        makeTimecode(frame, text, false);
    }
}

int qvTimeline::labelStep(int labelWidth) {
    // Not even one label fits: the whole span is one step.
    int count = static_cast<int>(bandWidth() / (labelWidth * 1.1));
    if (count < 1) count = 1;
    int raw = (shownTo - shownFrom) / count;
    // Small raw steps round up to 1, 2, 5 or 10 frames: raw 4 gives 5.
    if (raw < 1) return 1;
    if (raw < 3) return 2;
    if (raw < 6) return 5;
    if (raw < 11) return 10;
    // Without timecodes larger steps round up through the table: raw 120 gives 200.
    if (frameNumbers || !(rate > 0)) {
        static const int kSteps[][2] = {{26, 25},   {51, 50},     {101, 100},  {200, 200},
                                        {500, 500}, {1000, 1000}, {5000, 5000}};
        for (const auto& s : kSteps)
            if (raw < s[0]) return s[1];
        return 10000;
    }
    static const int kSeconds[] = {1,   2,    5,    10,   30,    60,    120,   300,
                                   600, 1800, 3600, 7200, 18000, 36000, 108000};
    // With timecodes a step is a whole number of seconds in frames: at 30 fps raw 40 is below 2 *
    // 30 + 1, so the step is 60.
    for (int k : kSeconds)
        if (raw < k * rate + 1) return std::max(1, static_cast<int>(k * rate + 0.5));
    return std::max(1, static_cast<int>(108000 * rate + 0.5));
}

int qvTimeline::firstLabelledFrame(int step) {
    // The next multiple of step after shownFrom: shownFrom 30 with step 25 gives 50, and shownFrom
    // 0 gives 25.
    return (shownFrom / step + 1) * step;
}

// --- Painting -------------------------------------------------------------

bool qvTimeline::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    paintRuler(buffer);
    // A disabled ruler keeps what the window shows.
    if (isDisabled()) return false;
    char label[kTimecodeCapacity];
    // The last visible frame's label stands in for the width of every label.
    labelOf(shownTo, label);
    int step = labelStep(buffer.textWidth(label));
    qvRect band = rulerBand();
    int w = band.right - band.left;
    // Only the visible part of the work range is shaded; xa == xb means none of it shows.
    int xa = std::max(0, xForFrame(workFrom));
    int xb = std::min(xForFrame(workTo), w);
    if (xa != xb) {
        qvRect work(band.left + xa, band.top, band.left + xb, band.bottom);
        if (work.right >= band.left && work.left <= band.right) {
            qvBrush fill(grey16(200), grey16(200), grey16(200));
            buffer.fillRect(work, fill);
        }
    }
    paintLabels(buffer, step);
    paintMarkers(buffer);
    buffer.copyTo(paint);
    return false;
}

void qvTimeline::paintRuler(qvDevice& device) {
    qvRect client;
    getClientRect(client);
    qvRect outer(client.left + 5, client.top + 3, client.right - 5, client.bottom);
    qvBrush grey(grey16(136), grey16(136), grey16(136));
    device.frameRect(outer, grey);
    outer.offset(-1, -1);
    qvBrush black(0, 0, 0);
    device.frameRect(outer, black);

    qvRect band = rulerBand();
    // Frames outside rangeStart..rangeEnd are filled reddish and the rest light grey; the left
    // fill appears only when rangeStart lies right of the band start.
    int xs = std::max(0, xForFrame(rangeStart));
    int xe = xForFrame(rangeEnd);
    qvBrush outside(128 * 257, 100 * 257, 100 * 257);
    if (xs > 0) device.fillRect(qvRect(band.left, band.top, band.left + xs, band.bottom), outside);
    if (band.left + xe < band.right)
        device.fillRect(qvRect(band.left + xe, band.top, band.right, band.bottom), outside);
    int l = std::max(band.left, band.left + xs), r = std::min(band.left + xe, band.right);
    if (l < r) {
        qvBrush inside(grey16(221), grey16(221), grey16(221));
        device.fillRect(qvRect(l, band.top, r, band.bottom), inside);
    }
}

void qvTimeline::paintLabels(qvDevice& device, int step) {
    qvRect band = rulerBand();
    PenGuard pen(device, 0, 0, 0);
    qvFont font(0);
    font.selectInto(&device);
    SetTextColor(device.getHdc(), RGB(0, 0, 0));
    char label[kTimecodeCapacity];
    // kBandLeftInset turns the band-relative frame position into a client x.
    for (int f = firstLabelledFrame(step); f < shownTo; f += step) {
        int x = kBandLeftInset + xForFrame(f);
        line(device, x, band.top, x, band.top + 3);
        labelOf(f, label);
        int w = device.textWidth(label);
        qvRect box(x - w / 2 + 1, band.top + 5, x - w / 2 + 1 + w, band.top + 20);
        // A label is drawn only when its box fits wholly inside the band; its tick is drawn either
        // way.
        if (box.left > band.left && box.right < band.right)
            device.drawTextTransparent(label, box, 0, true, 0);
    }
}

void qvTimeline::paintMarkers(qvDevice& device) {
    qvRect band = rulerBand();
    // Drawn in the order end, start, current, so the current-frame marker lies over the others.
    auto visible = [&](int f) { return shownFrom <= f && f <= shownTo; };
    if (visible(workTo)) {
        int x = band.left + xForFrame(workTo);
        int l = x - 6, t = band.top - 1, r = x + 1, b = band.top + 8;
        // A red flag left of the end frame's x; a grey line then redraws its right and bottom
        // edges.
        qvPoint p[] = {qvPoint(r, t),     qvPoint(r, b),     qvPoint(r - 3, b),
                       qvPoint(l, t + 4), qvPoint(r - 3, t), qvPoint(r, t)};
        qvBrush red(65535, 0, 0);
        fillAndFrame(device, p, 6, red);
        PenGuard pen(device, 102, 102, 102);
        device.moveTo(r, t + 1);
        device.lineTo(r, b);
        device.lineTo(r - 3, b);
    }
    if (visible(workFrom)) {
        int x = band.left + xForFrame(workFrom);
        int l = x, t = band.top - 1, r = x + 7, b = band.top + 8;
        // The start flag mirrors it in green right of x, with a grey line along its slanted lower
        // edge.
        qvPoint p[] = {qvPoint(l, t),     qvPoint(l, b),     qvPoint(l + 2, b),
                       qvPoint(r, t + 4), qvPoint(l + 3, t), qvPoint(l, t)};
        qvBrush green(0, 21845, 0);
        fillAndFrame(device, p, 6, green);
        PenGuard pen(device, 102, 102, 102);
        device.moveTo(r - 1, t + 5);
        device.lineTo(l + 2, b);
        device.lineTo(l, b);
    }
    if (visible(current)) {
        int x = band.left + xForFrame(current);
        int l = x - 5, t = band.top - 3, r = x + 6, b = band.top + 12;
        {
            // The grey edge goes down first and the yellow shape is filled and framed over it.
            PenGuard pen(device, 102, 102, 102);
            device.moveTo(r, t + 3);
            device.lineTo(r, t + 5);
            device.lineTo(l + 5, b);
        }
        qvPoint p[] = {qvPoint(l, t + 2), qvPoint(l + 2, t), qvPoint(l + 9, t), qvPoint(r, t + 3),
                       qvPoint(r, t + 4), qvPoint(l + 5, b), qvPoint(l, t + 5), qvPoint(l, t + 2)};
        qvBrush yellow(65535, 65535, 0);
        fillAndFrame(device, p, 8, yellow);
    }
}

// --- Mouse ----------------------------------------------------------------

bool qvTimeline::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand) return qvControl::handleEvent(event);
    // Value 1 repaints and notifies the parent with 0; every command answers false.
    if (event.value == 1) {
        redraw();
        notify(0, kEventOther);
    }
    return false;
}

int qvTimeline::hitTestMarkers() {
    // Tests the current frame (x - 5..x + 7), then a work range of zero width at a view edge, then
    // the start flag (x..x + 7), then the end flag (x - 6..x + 2). grabOffset keeps where in the
    // marker the press fell, so a drag does not make it jump.
    int x = lastX - rulerBand().left;
    grabOffset = 0;
    auto visible = [&](int f) { return shownFrom <= f && f <= shownTo; };
    int xc = xForFrame(current);
    if (visible(current) && xc - 5 <= x && x <= xc + 7) {
        grabOffset = x - xc;
        return kMarkerCurrentFrame;
    }
    int xs = xForFrame(workFrom), xe = xForFrame(workTo);
    // Coinciding at the left edge the end is picked, which can move right; at the right edge the
    // start, which can move left.
    if (workFrom == workTo) {
        if (workTo == shownFrom) {
            grabOffset = x - xe;
            return kMarkerWorkEnd;
        }
        if (workFrom == shownTo) {
            grabOffset = x - xs;
            return kMarkerWorkStart;
        }
    }
    if (visible(workFrom) && xs <= x && x <= xs + 7) {
        grabOffset = x - xs;
        return kMarkerWorkStart;
    }
    if (visible(workTo) && xe - 6 <= x && x <= xe + 2) {
        grabOffset = x - xe;
        return kMarkerWorkEnd;
    }
    // A press on no marker jumps the current frame there and drags it.
    current = frameAtX(lastX);
    grabOffset = 0;
    return kMarkerCurrentFrame;
}

bool qvTimeline::onMouseDown(qvEvent& event) {
    if (isDisabled()) return true;
    pressX = lastX = event.position.x;
    pressY = lastY = event.position.y;
    dragMoved = false;
    // onMouseMove then runs once at the press point, so the picked marker takes its position at
    // once.
    marker = hitTestMarkers();
    dragMoved = true;
    controlDragActive = true;
    qvControl::onMouseDown(event);
    onMouseMove(event);
    return false;
}

void qvTimeline::moveVisible(int by) {
    shownFrom += by;
    shownTo += by;
}

bool qvTimeline::onMouseMove(qvEvent& event) {
    if (isDisabled()) return true;
    qvControl::onMouseMove(event);
    if (!isButtonDown()) return false;
    if (event.position.x != pressX || event.position.y != pressY) dragMoved = true;
    lastX = event.position.x;
    lastY = event.position.y;
    int oldFrom = shownFrom, oldTo = shownTo;
    // Taking off grabOffset keeps the marker where it sat under the pointer.
    int n = frameAtX(lastX - grabOffset);
    switch (marker) {
        case kMarkerCurrentFrame: {
            int old = current;
            current = std::max(n, 0);
            // limit is two seconds past contentEnd: 30 fps and contentEnd 300 give 360. Once the
            // view reaches it, the current frame stops at shownTo; below it, passing an edge
            // slides the view by the move, never below frame 0.
            int limit = static_cast<int>(2 * rate + contentEnd + 0.5);
            if (shownTo >= limit) current = std::min(current, shownTo);
            int shift = std::max(current - old, -shownFrom);
            if (current < shownFrom) moveVisible(shift);
            if (current > shownTo && shownTo <= limit) moveVisible(shift);
            break;
        }
        case kMarkerWorkStart: {
            int old = workFrom;
            // The start stays within rangeStart..workTo and the end within workFrom..rangeEnd;
            // leaving the view slides it by the same amount.
            workFrom = std::min(workTo, std::max(rangeStart, n));
            int delta = workFrom - old;
            if (workFrom < shownFrom) moveVisible(delta);
            if (workFrom > shownTo) moveVisible(delta);
            break;
        }
        case kMarkerWorkEnd: {
            int old = workTo;
            workTo = std::min(rangeEnd, std::max(workFrom, n));
            int delta = workTo - old;
            if (workTo < shownFrom) moveVisible(delta);
            if (workTo > shownTo) moveVisible(delta);
            break;
        }
        default:
            return false;
    }
    notify(shownFrom != oldFrom || shownTo != oldTo ? 1 : 0, kEventOther);
    redraw();
    return false;
}

bool qvTimeline::onMouseUp(qvEvent& event) {
    qvControl::onMouseUp(event);
    if (!isDisabled()) {
        marker = kMarkerNone;
        grabOffset = 0;
        dragMoved = false;
        controlDragActive = false;
    }
    return false;
}
