/*
 * Manages a tabbed frame of panel holders: a tab row, optionally a scrolling thumb strip above it,
 * and a content area where the selected holder is laid out. Tab order lives in panels and the
 * shown tab in selected; measureTabs and scrollTabIntoView keep thumbLength, thumbPos and
 * scrollOffset in step, and onDraw derives scrollOffset again from thumbPos. Mouse handling is a
 * press, move and release sequence: a border press drags split rails through the owning frame
 * window, a strip press drags or pages the thumb, and a tab press reorders within the strip or
 * hands the tab to the window to drop elsewhere. qvFrameHolderWindow paints the workspace margins
 * and the outer-edge drop highlight.
 */
#include "toolkit/frame/frame.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/frame/frame_manager_link.h"
#include "toolkit/frame/frame_window.h"
#include "toolkit/key_state.h"
#include "toolkit/picture.h"
#include "toolkit/system_services.h"

namespace {

// Cursors over the frames: reordering tabs, dragging a tab out, a corner, a
// left or right border, a top or bottom border.
constexpr int kCursorReorder = 360;
constexpr int kCursorDragOut = 361;
constexpr int kCursorCorner = 362;
constexpr int kCursorSideBorder = 363;
constexpr int kCursorTopBorder = 364;

// Only the selected-left picture is tested; when it is missing the tab pictures count as not
// loaded, and measuring and drawing fall back.
bool picturesLoaded() {
    return tabPictures[kSelectedTabLeft] != nullptr;
}

// A role without a picture counts as zero width or height, so sums of picture sizes still work.
int pictureWidth(int role) {
    return tabPictures[role] ? tabPictures[role]->getWidth() : 0;
}

int pictureHeight(int role) {
    return tabPictures[role] ? tabPictures[role]->getHeight() : 0;
}

int thumbHeight() {
    return pictureHeight(kThumbFill);
}

// Smallest thumb length: its end pieces, room for two grips and kThumbExtra, so even a very long
// tab row leaves a thumb wide enough to grab.
int minimumThumb() {
    return pictureWidth(kThumbLeft) + 2 * pictureWidth(kThumbGrip) + pictureWidth(kThumbRight) +
           kThumbExtra;
}

// COLORREF holds 8-bit channels; shifting each left by 8 scales it to the brush's 16-bit range,
// e.g. 200 becomes 51200.
void fill(qvDevice& device, const qvRect& r, COLORREF color) {
    qvBrush brush(GetRValue(color) << 8, GetGValue(color) << 8, GetBValue(color) << 8);
    device.fillRect(r, brush);
}

// A width of 0 draws the picture at its own size; a positive width stretches it, which is how tab
// middles and thumb fills are drawn.
void drawPicture(qvDevice& device, int role, int x, int y, int width = 0) {
    if (tabPictures[role]) tabPictures[role]->draw(device, x, y, width, 0, 1.0);
}

}  // namespace

qvFrame::qvFrame(const qvRect& rect, qvWindow* parentWindow)
    : qvControl(rect, parentWindow, "", 1) {
    create();
    setFrameRect(rect);
}

// Holders whose parent is no longer this frame have been moved elsewhere and are left alone; the
// rest are hidden and given to the link's frame area, or the owning window's when the link has
// none.
qvFrame::~qvFrame() {
    // Holders are never deleted here: they go back, hidden, to the frame area.
    FrameManagerLink* link = frameManagerLink();
    qvWindow* area = link ? link->frameArea() : nullptr;
    if (!area) {
        qvFrameWindow* window = owner();
        area = window ? window->getFrameArea() : nullptr;
    }
    for (qvPanel* holder : panels) {
        if (holder->getParent() != this) continue;
        holder->hide();
        holder->setParent(area);
    }
}

// A frame sits in an area whose parent is the frame window; the dynamic_cast yields null when the
// frame is detached or placed under something else.
qvFrameWindow* qvFrame::owner() {
    qvWindow* area = getParent();
    return area ? dynamic_cast<qvFrameWindow*>(area->getParent()) : nullptr;
}

// Every tab reserves the close-box width though only the selected tab draws the box, so tabs keep
// their width when the selection changes. Out-of-range positions and missing pictures give 0.
int qvFrame::tabWidth(int position) {
    if (!picturesLoaded() || position < 0 || position >= panels.count) return 0;
    return pictureWidth(kSelectedTabLeft) + pictureWidth(kTabCloseBox) +
           panels[position]->getTitleWidth() + 2 * kTabInset + pictureWidth(kSelectedTabRight);
}

int qvFrame::visibleStrip() {
    qvRect client;
    getClientRect(client);
    return client.getWidth() - 2 * kFrameBorder;
}

// Sums tab widths with one gap between neighbours. When the strip of width v is narrower, the
// thumb is v*v/total long, e.g. v 400 and total 800 give 200, but never below minimumThumb, and
// thumbPos is clamped to 0..v-thumbLength. Without pictures or tabs the previous total is returned
// unchanged.
int qvFrame::measureTabs() {
    if (!picturesLoaded() || panels.count == 0) return totalTabWidth;
    int total = 0;
    for (int i = 0; i < panels.count; ++i) total += tabWidth(i) + (i > 0 ? kTabGap : 0);
    totalTabWidth = total;
    int v = visibleStrip();
    if (v < totalTabWidth) {
        int proportional = static_cast<int>(v * (static_cast<double>(v) / totalTabWidth));
        thumbLength = std::max(minimumThumb(), proportional);
        thumbPos = std::clamp(thumbPos, 0, std::max(0, v - thumbLength));
    } else {
        thumbLength = 0;
        thumbPos = 0;
    }
    return totalTabWidth;
}

// With a scrolling strip, the thumb row and a gap on each side of it come before the tab row.
int qvFrame::tabRowTop() const {
    if (stripScrolls()) return kFrameBorder + thumbHeight() + 2 * kStripGap;
    return kFrameBorder + kStripGap;
}

// The row height falls back to kTabRowHeight when the pictures are missing.
qvRect qvFrame::contentRect() {
    qvRect client;
    getClientRect(client);
    int rowHeight = picturesLoaded() ? pictureHeight(kSelectedTabMiddle) : kTabRowHeight;
    return qvRect(kFrameBorder, tabRowTop() + rowHeight, client.getWidth() - kFrameBorder,
                  client.getHeight() - kFrameBorder);
}

// Bounds are set before measuring so contentRect uses the new client size; each holder gets the
// content rect, and only the selected one is laid out as shown.
void qvFrame::setFrameRect(const qvRect& rect) {
    setBounds(rect);
    measureTabs();
    qvRect content = contentRect();
    for (int i = 0; i < panels.count; ++i) panels[i]->layoutPanel(content, i == selected);
    // Stores the frame's place as fractions of the owning window's layout rect, e.g. layout 0,0 to
    // 1000,500 and frame 250,0 to 750,500 give 0.25, 0, 0.75, 1. With no owner the unit rect
    // leaves raw coordinates, and a zero-sized side divides by 1.
    qvRect layout(0, 0, 1, 1);
    qvFrameWindow* window = owner();
    if (window) window->layoutRect(layout);
    double wl = layout.getWidth() != 0 ? layout.getWidth() : 1;
    double hl = layout.getHeight() != 0 ? layout.getHeight() : 1;
    double f[4] = {(rect.left - layout.left) / wl, (rect.top - layout.top) / hl,
                   (rect.right - layout.left) / wl, (rect.bottom - layout.top) / hl};
    // A negative fraction, from a frame starting left of or above the layout, zeroes all four.
    if (f[0] < 0 || f[1] < 0 || f[2] < 0 || f[3] < 0) f[0] = f[1] = f[2] = f[3] = 0;
    for (qvPanel* holder : panels) std::copy(f, f + 4, holder->location);
}

void qvFrame::hideOthers() {
    for (int i = 0; i < panels.count; ++i) {
        if (i != selected && !panels[i]->isHidden()) panels[i]->hide();
    }
}

// A null holder is ignored. Without select the current selection stays and the new holder is not
// shown; hideOthers runs after selecting so only the selected holder stays visible, and the
// relayout gives the new holder the content rect.
void qvFrame::addPanel(qvPanel* holder, bool select) {
    if (!holder) return;
    holder->setParent(this);
    panels.append(holder);
    if (select) selected = panels.count - 1;
    measureTabs();
    scrollTabIntoView(selected);
    hideOthers();
    if (selected == panels.count - 1) holder->showWithPanel();
    qvRect bounds;
    getBounds(bounds);
    setFrameRect(bounds);
    redrawAll();
}

// An out-of-range position clears the selection and hideOthers then hides every holder. Otherwise
// the previous holder is hidden, the new one is laid out in its own current bounds as shown, gets
// a size event, and focus moves to the link's setup window when there is one.
void qvFrame::selectTab(int position, bool redraw) {
    if (position >= 0 && position < panels.count) {
        if (selected >= 0 && selected < panels.count && selected != position) {
            panels[selected]->hide();
        }
        selected = position;
        qvPanel* holder = panels[position];
        qvRect placed;
        holder->getBounds(placed);
        holder->layoutPanel(placed, true);
        holder->showWithPanel();
        // Controls are refreshed only when a redraw is asked for; removeTabAt passes false.
        if (redraw && holder->getPanel()) holder->getPanel()->updateControls(0);
        if (holder->getPanel()) {
            qvEvent size;
            holder->getPanel()->onSize(size);
        }
        FrameManagerLink* link = frameManagerLink();
        if (link && link->setupWindow()) takeFocus(link->setupWindow());
        scrollTabIntoView(position);
    } else {
        selected = -1;
    }
    hideOthers();
    if (redraw) redrawAll();
}

// Does nothing for a holder not in this frame.
void qvFrame::raisePanel(qvPanel* holder) {
    for (int i = 0; i < panels.count; ++i) {
        if (panels[i] == holder) {
            selectTab(i, true);
            return;
        }
    }
}

// Returns the removed holder, or null for a bad position; it is hidden and parented to the link's
// frame area, the owner's area, or else this frame's parent.
qvPanel* qvFrame::removeTabAt(int position) {
    if (position < 0 || position >= panels.count) return nullptr;
    qvPanel* holder = panels[position];
    panels.remove(position);
    holder->hide();
    FrameManagerLink* link = frameManagerLink();
    qvWindow* area = link ? link->frameArea() : nullptr;
    if (!area) {
        qvFrameWindow* window = owner();
        area = window ? static_cast<qvWindow*>(window->getFrameArea()) : getParent();
    }
    holder->setParent(area);
    // The selection keeps its index, clamped to the new last tab; with no tabs left keep is -1 and
    // selectTab clears the selection. selected is cleared first so selectTab hides nothing by the
    // old index.
    int keep = std::min(selected, panels.count - 1);
    selected = -1;
    selectTab(keep, false);
    qvRect bounds;
    getBounds(bounds);
    setFrameRect(bounds);
    scrollTabIntoView(selected);
    return holder;
}

void qvFrame::removePanel(qvPanel* holder) {
    for (int i = 0; i < panels.count; ++i) {
        if (panels[i] == holder) {
            removeTabAt(i);
            return;
        }
    }
}

qvPanel* qvFrame::panelAt(int position) {
    if (position < 0 || position >= panels.count) return nullptr;
    return panels[position];
}

// isSelected is written on both paths, false when the holder is absent.
bool qvFrame::findPanel(qvPanel* holder, bool& isSelected) {
    for (int i = 0; i < panels.count; ++i) {
        if (panels[i] == holder) {
            isSelected = i == selected;
            return true;
        }
    }
    isSelected = false;
    return false;
}

// Without a scrolling strip the offset and thumb reset to 0. Otherwise the walk finds the tab's
// left edge x and right edge e on screen: a tab ending past v moves the offset right, and one
// starting at or left of the border moves it back so the tab starts at the border.
void qvFrame::scrollTabIntoView(int position) {
    if (!stripScrolls()) {
        thumbPos = 0;
        scrollOffset = 0;
        return;
    }
    int v = visibleStrip();
    int x = kFrameBorder - scrollOffset;
    for (int i = 0; i < panels.count; ++i) {
        int e = x + tabWidth(i);
        if (i == position) {
            if (x > kFrameBorder) {
                if (e > v) scrollOffset += e - v - 1;
            } else {
                scrollOffset -= kFrameBorder - x;
            }
            break;
        }
        x = e + kTabGap;
    }
    // The offset is mapped to a rounded thumb position, the inverse of onDraw's mapping: total
    // 800, v 400, thumb 200 and offset 200 give range 400 and thumbPos 200*200/400 = 100.
    int range = totalTabWidth - v;
    int pos =
        range > 0
            ? static_cast<int>((v - thumbLength) * static_cast<double>(scrollOffset) / range + 0.5)
            : 0;
    thumbPos = std::clamp(pos, 0, std::max(0, v - thumbLength));
}

// Only the frame and its selected holder are marked; hidden holders need no repaint.
void qvFrame::redrawAll() {
    markForRedraw();
    if (selected >= 0 && selected < panels.count) panels[selected]->markForRedraw();
}

// Reparents the frame and its holders, lays them out again, then shows only the selected holder.
void qvFrame::attachTo(qvWindow* window) {
    setParent(window);
    for (qvPanel* holder : panels) holder->setParent(this);
    qvRect bounds;
    getBounds(bounds);
    setFrameRect(bounds);
    show();
    for (int i = 0; i < panels.count; ++i) {
        if (i == selected) {
            panels[i]->showWithPanel();
        } else {
            panels[i]->hide();
        }
    }
}

// p is in client coordinates.
bool qvFrame::isInside(const qvPoint& p) {
    qvRect client;
    getClientRect(client);
    return p.x >= 0 && p.x < client.getWidth() && p.y >= 0 && p.y < client.getHeight();
}

bool qvFrame::isInTabRow(const qvPoint& p) {
    qvRect client;
    getClientRect(client);
    int y0 = tabRowTop();
    return p.x >= kFrameBorder && p.x <= client.getWidth() - kFrameBorder && p.y >= y0 &&
           p.y <= y0 + kTabRowHeight;
}

// The point is in parent coordinates and is made local through the bounds. Codes: 2 left border (0
// to kFrameBorder), 4 right (last 4 pixels), 8 top, 16 bottom, 1 elsewhere inside, 0 outside.
// Sides are tested before top and bottom, so corners count as left or right. While a tab is
// dragged out, the interior gives 0.
int qvFrame::dropZoneAt(const qvPoint& point) {
    qvRect b;
    getBounds(b);
    int x = point.x - b.left, y = point.y - b.top;
    int w = b.getWidth(), h = b.getHeight();
    if (y >= 0 && y < h) {
        if (x >= 0 && x <= kFrameBorder) return 2;
        if (x > w - 4 && x < w) return 4;
    }
    if (x >= 0 && x < w) {
        if (y >= 0 && y <= kFrameBorder) return 8;
        if (y > h - 4 && y < h) return 16;
    }
    if (tabDraggingOut) return 0;
    return (x >= 0 && x < w && y >= 0 && y < h) ? 1 : 0;
}

// The default case covers zones 0 and 1: a tab dragged out lights the strip only over the tab row,
// any other drag anywhere inside. A redraw is asked for only when the code changes.
void qvFrame::trackDropHighlight(const qvPoint& point) {
    qvRect b;
    getBounds(b);
    qvPoint local(point.x - b.left, point.y - b.top);
    int zone = dropZoneAt(point);
    int code = kNoHighlight;
    switch (zone) {
        case 2:
            code = kHighlightLeft;
            break;
        case 4:
            code = kHighlightRight;
            break;
        case 8:
            code = kHighlightTop;
            break;
        case 16:
            code = kHighlightBottom;
            break;
        default:
            if (tabDraggingOut ? isInTabRow(local) : isInside(local)) code = kHighlightTabStrip;
            break;
    }
    if (code != dropHighlight) {
        dropHighlight = code;
        markForRedraw();
    }
}

void qvFrame::clearDropHighlight() {
    if (dropHighlight == kNoHighlight) return;
    dropHighlight = kNoHighlight;
    markForRedraw();
}

// Called for frame after frame with the same best, side and fraction: this frame wins only when it
// overlaps target strictly more than best does. A zero-width target takes this frame at once with
// side 0.
bool qvFrame::rateForPlacement(const qvRect& target, int preferredWidth, int preferredHeight,
                               qvRect& best, int& side, double& fraction) {
    qvRect frameRect;
    getBounds(frameRect);
    int extraWidth = 2 * kFrameBorder;
    int extraHeight = pictureHeight(kSelectedTabMiddle) + kFrameBorder +
                      (stripScrolls() ? thumbHeight() + 2 * kStripGap : kStripGap);
    if (target.getWidth() == 0) {
        best = frameRect;
        side = 0;
        return true;
    }
    auto overlap = [](const qvRect& a, const qvRect& b) {
        int w = std::min(a.right, b.right) - std::max(a.left, b.left);
        int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
        return w > 0 && h > 0 ? static_cast<double>(w) * h : 0.0;
    };
    double a = overlap(frameRect, target);
    double b = overlap(best, target);
    if (a <= b) return false;
    best = frameRect;
    double frameArea = static_cast<double>(frameRect.getWidth()) * frameRect.getHeight();
    // More than 60% of the frame covered means a drop into the frame itself, side 0.
    if (frameArea > 0 && a / frameArea > 0.6) {
        side = 0;
        return true;
    }
    // Otherwise the larger centre offset picks the side: 4 or 3 for a target centre right or left,
    // 2 or 1 for below or above. fraction is chrome plus preferred size over the frame size when
    // the frame exceeds chrome plus twice the preferred size, else one half; e.g. width 600, extra
    // 10 and preferred 200 give 210/600 = 0.35.
    int dx = (target.left + target.getWidth() / 2) - (frameRect.left + frameRect.getWidth() / 2);
    int dy = (target.top + target.getHeight() / 2) - (frameRect.top + frameRect.getHeight() / 2);
    if (std::abs(dx) >= std::abs(dy)) {
        side = dx >= 0 ? 4 : 3;
        fraction = preferredWidth > 0 && frameRect.getWidth() > extraWidth + 2 * preferredWidth
                       ? static_cast<double>(extraWidth + preferredWidth) / frameRect.getWidth()
                       : 0.5;
    } else {
        side = dy >= 0 ? 2 : 1;
        fraction = preferredHeight > 0 && frameRect.getHeight() > extraHeight + 2 * preferredHeight
                       ? static_cast<double>(extraHeight + preferredHeight) / frameRect.getHeight()
                       : 0.5;
    }
    return true;
}

// dirty is set here and cleared by onDraw.
bool qvFrame::onSize(qvEvent&) {
    qvRect bounds;
    getBounds(bounds);
    setFrameRect(bounds);
    markForRedraw();
    dirty = true;
    return true;
}

// Every event is reported as handled.
bool qvFrame::handleEvent(qvEvent&) {
    // Holders carry no tab controls of their own in this system.
    return true;
}

// Draws everything into an off-screen 24-bit picture and copies it to the window in one draw.
// Nothing is drawn for an empty client, and without pictures only the background is copied.
bool qvFrame::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvRect client;
    getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    if (w <= 0 || h <= 0) return false;
    qvPicture buffer(w, h, 24);
    qvDevice device(&buffer);
    paintBackground(device);
    if (picturesLoaded()) {
        qvFont font(0);
        font.selectInto(&device);
        int v = w - 2 * kFrameBorder;
        int y0 = tabRowTop();
        int row = pictureHeight(kSelectedTabMiddle);
        if (stripScrolls()) {
            fill(device, qvRect(kFrameBorder, kFrameBorder, w - kFrameBorder, y0 - kStripGap),
                 kStripGrey);
            int range = v - thumbLength;
            // scrollOffset is derived from thumbPos on every draw, so the thumb is the lasting
            // record of scrolling: offset = thumbPos / (v - thumbLength) * (total - v), e.g.
            // 100/200*400 = 200.
            scrollOffset =
                range > 0
                    ? static_cast<int>(static_cast<double>(thumbPos) / range * (totalTabWidth - v))
                    : 0;
            int x = kFrameBorder + thumbPos, y = kFrameBorder + kStripGap;
            // r is what the thumb length leaves for the two fills around the single grip; the left
            // fill takes the half rounded down, the right the half rounded up, e.g. r 7 gives 3
            // and 4.
            int r = thumbLength - pictureWidth(kThumbLeft) - pictureWidth(kThumbRight) -
                    pictureWidth(kThumbGrip);
            int leftFill = static_cast<int>(r * 0.5), rightFill = static_cast<int>(r * 0.5 + 0.5);
            drawPicture(device, kThumbLeft, x, y);
            x += pictureWidth(kThumbLeft);
            if (leftFill > 0) drawPicture(device, kThumbFill, x, y, leftFill);
            x += leftFill;
            drawPicture(device, kThumbGrip, x, y);
            x += pictureWidth(kThumbGrip);
            if (rightFill > 0) drawPicture(device, kThumbFill, x, y, rightFill);
            x += rightFill;
            drawPicture(device, kThumbRight, x, y);
        } else {
            scrollOffset = 0;
            fill(device, qvRect(kFrameBorder, kFrameBorder, w - kFrameBorder, y0), kStripGrey);
        }
        fill(device, qvRect(kFrameBorder, y0, w - kFrameBorder, y0 + row), kStripGrey);
        // With no tabs the empty content area is filled grey.
        if (panels.count == 0) fill(device, contentRect(), kStripGrey);
        // Tabs start at the border less the scroll offset, as in tabAtX and scrollTabIntoView, so
        // hit tests match what is drawn.
        int x = kFrameBorder - scrollOffset;
        qvPen black(1, nullptr);
        black.selectInto(&device);
        for (int i = 0; i < panels.count; ++i) {
            bool isSelected = i == selected;
            int left = isSelected ? kSelectedTabLeft : kOtherTabLeft;
            int middle = isSelected ? kSelectedTabMiddle : kOtherTabMiddle;
            int right = isSelected ? kSelectedTabRight : kOtherTabRight;
            int title = panels[i]->getTitleWidth();
            // The stretched middle spans close box, title and insets, matching tabWidth without
            // the end pieces.
            int middleWidth = pictureWidth(kTabCloseBox) + title + 2 * kTabInset;
            drawPicture(device, left, x, y0);
            drawPicture(device, middle, x + pictureWidth(left), y0, middleWidth);
            if (isSelected) {
                // The close box is drawn only on the selected tab, centred vertically in the row.
                drawPicture(device, kTabCloseBox, x + pictureWidth(left),
                            y0 + 1 + static_cast<int>((row - pictureHeight(kTabCloseBox)) * 0.5));
            }
            int textX = x + pictureWidth(left) + pictureWidth(kTabCloseBox) + kTabInset;
            device.drawTextTransparent(panels[i]->getTitle(),
                                       qvRect(textX, y0 + 2, textX + title, y0 + 2 + row), 0, true,
                                       0);
            x += pictureWidth(left) + middleWidth;
            drawPicture(device, right, x, y0);
            x += pictureWidth(right);
            // The line under the row: through the gaps and on to the right.
            if (kTabGap > 1) {
                device.moveTo(x, y0 + row);
                device.lineTo(x + kTabGap - 1, y0 + row);
            }
            x += kTabGap;
        }
        // Carries the underline from the last tab's right edge to the frame's right side.
        device.moveTo(x - kTabGap, y0 + row);
        device.lineTo(w, y0 + row);
        // The borders are filled after the tabs, so tabs scrolled past the left or right border
        // are covered.
        fill(device, qvRect(0, 0, w, kFrameBorder), kStripGrey);
        fill(device, qvRect(0, h - kFrameBorder, w, h), kStripGrey);
        fill(device, qvRect(0, 0, kFrameBorder, h), kStripGrey);
        fill(device, qvRect(w - kFrameBorder, 0, w, h), kStripGrey);
        // The tab-strip highlight is three nested one-pixel frames; a border highlight fills that
        // whole border.
        qvBrush yellow(255 << 8, 232 << 8, 0);
        switch (dropHighlight) {
            case kHighlightTabStrip:
                for (int i = 0; i < 3; ++i) {
                    device.frameRect(qvRect(i, i, w - i, y0 + row - i), yellow);
                }
                break;
            case kHighlightLeft:
                device.fillRect(qvRect(0, 0, kFrameBorder, h), yellow);
                break;
            case kHighlightRight:
                device.fillRect(qvRect(w - kFrameBorder, 0, w, h), yellow);
                break;
            case kHighlightTop:
                device.fillRect(qvRect(0, 0, w, kFrameBorder), yellow);
                break;
            case kHighlightBottom:
                device.fillRect(qvRect(0, h - kFrameBorder, w, h), yellow);
                break;
            default:
                break;
        }
    }
    buffer.draw(paint, 0, 0, 0, 0, 1.0);
    dirty = false;
    return false;
}

// Returns -1 in a gap or past the last tab; start receives the found tab's left edge.
int qvFrame::tabAtX(int x, int* start) {
    int at = kFrameBorder - scrollOffset;
    for (int i = 0; i < panels.count; ++i) {
        int width = tabWidth(i);
        if (x >= at && x < at + width) {
            if (start) *start = at;
            return i;
        }
        at += width + kTabGap;
    }
    return -1;
}

// All drag state from any earlier gesture is reset first. Three targets are then tried in turn,
// the later two skipped once a rail drag has begun: a border, the thumb strip and the tab row. The
// mouse is captured so moves and the release arrive here even outside the frame.
bool qvFrame::onMouseDown(qvEvent& event) {
    takeFocus(this);
    int x = event.position.x, y = event.position.y;
    qvRect f;
    getBounds(f);
    qvRect client;
    getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    pressPoint = event.position;
    thumbDragging = tabInStrip = tabDraggingOut = tabPressed = tabDragStarted = false;
    railDragging = false;
    pressedTab = -1;
    railNodes.count = 0;
    qvFrameWindow* window = owner();
    // Presses near the window's outer edge are left to the window, so no rail drag starts there.
    bool nearOuter = window && window->isNearOuterEdge(qvPoint(x + f.left, y + f.top));
    if (!nearOuter) {
        bool l = x<kFrameBorder, r = x> w - kFrameBorder;
        bool t = y<kFrameBorder, b = y> h - kFrameBorder;
        // The anchor is the touched frame edge in parent coordinates; at a corner both coordinates
        // are edges, on a side the other coordinate is the pointer's.
        int code = 0, ax = 0, ay = 0;
        if (l && t) {
            code = kEdgeTopLeft, ax = f.left, ay = f.top;
        } else if (l && b) {
            code = kEdgeBottomLeft, ax = f.left, ay = f.bottom;
        } else if (r && t) {
            code = kEdgeTopRight, ax = f.right, ay = f.top;
        } else if (r && b) {
            code = kEdgeBottomRight, ax = f.right, ay = f.bottom;
        } else if (l) {
            code = kEdgeLeft, ax = f.left, ay = y + f.top;
        } else if (r) {
            code = kEdgeRight, ax = f.right, ay = y + f.top;
        } else if (t) {
            code = kEdgeTop, ax = x + f.left, ay = f.top;
        } else if (b) {
            code = kEdgeBottom, ax = x + f.left, ay = f.bottom;
        }
        if (code) {
            edgeCode = code;
            railAnchorX = ax;
            railAnchorY = ay;
            railPressPoint = event.position;
            railDragging = true;
            // Without Ctrl only the splits at the anchor are collected; with Ctrl the whole rail
            // through it.
            railSplitsOnly = !event.controlDown;
            if (window) {
                if (railSplitsOnly) {
                    window->collectSplitsAt(ax, ay, railNodes);
                } else {
                    window->collectRail(ax, ay, railNodes);
                }
            }
        }
    }
    int v = w - 2 * kFrameBorder;
    int stripTop = kFrameBorder + kStripGap;
    if (!railDragging && stripScrolls() && y >= stripTop && y <= stripTop + thumbHeight()) {
        if (x >= thumbPos + kFrameBorder && x <= thumbPos + thumbLength + kFrameBorder) {
            thumbDragging = true;
            thumbPosAtPress = thumbPos;
            thumbGrabX = x - kFrameBorder;
        } else {
            // A press beside the thumb pages by one thumb length towards the press, clamped to the
            // strip.
            int step = x < thumbPos + kFrameBorder ? -thumbLength : thumbLength;
            thumbPos = std::clamp(thumbPos + step, 0, std::max(0, v - thumbLength));
            markForRedraw();
        }
    }
    int y0 = tabRowTop();
    if (!railDragging && y >= y0 && y <= y0 + kTabRowHeight) {
        pressX = x;
        int start = 0;
        int tab = tabAtX(x, &start);
        int closeLeft = start + pictureWidth(kSelectedTabLeft);
        // A press on the selected tab's close box starts no tab press; the release does the
        // closing.
        bool onClose =
            tab == selected && x >= closeLeft && x < closeLeft + pictureWidth(kTabCloseBox);
        if (tab >= 0 && !onClose) {
            pressedTab = tab;
            tabPressed = true;
        }
    }
    captureMouse();
    return false;
}

// Near the window's outer edge the default cursor is kept; a point inside kFrameBorder on both
// axes gets the corner cursor.
void qvFrame::setHoverCursor(int x, int y) {
    qvRect f, client;
    getBounds(f);
    getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    qvFrameWindow* window = owner();
    if (window && window->isNearOuterEdge(qvPoint(x + f.left, y + f.top))) {
        setCursorResource(-1);
        return;
    }
    bool l = x<kFrameBorder, r = x> w - kFrameBorder;
    bool t = y<kFrameBorder, b = y> h - kFrameBorder;
    if ((l || r) && (t || b)) {
        setCursorResource(kCursorCorner);
    } else if (l || r) {
        setCursorResource(kCursorSideBorder);
    } else if (t || b) {
        setCursorResource(kCursorTopBorder);
    } else {
        setCursorResource(-1);
    }
}

// Removes the moving holder, then inserts it before index to among the rest, or appends it when to
// equals their count, so it lands at index to: A,B,C,D moving 0 to 2 gives B,C,A,D. The selection
// follows its holder by pointer and pressedTab follows the moved tab. Equal or out-of-range
// indices change nothing.
void qvFrame::moveTab(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= panels.count || to >= panels.count) return;
    qvPanel* shown = selected >= 0 ? panels[selected] : nullptr;
    qvPanel* moving = panels[from];
    panels.remove(from);
    GrowArray<qvPanel*> reordered;
    for (int i = 0; i < panels.count; ++i) {
        if (i == to) reordered.append(moving);
        reordered.append(panels[i]);
    }
    if (to >= panels.count) reordered.append(moving);
    panels = reordered;
    pressedTab = to;
    for (int i = 0; i < panels.count; ++i) {
        if (panels[i] == shown) selected = i;
    }
}

bool qvFrame::onMouseMove(qvEvent& event) {
    int x = event.position.x, y = event.position.y;
    if (!getParent()) {
        setCursorResource(-1);
        return false;
    }
    qvRect f, client;
    getBounds(f);
    getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    qvFrameWindow* window = owner();
    if (railDragging) {
        // The target is the anchor moved by the pointer's travel since the press.
        qvPoint target(railAnchorX + x - railPressPoint.x, railAnchorY + y - railPressPoint.y);
        if (window) {
            qvFrameTree& tree = window->getTree();
            if (!railSplitsOnly) {
                // Every node is constrained before any is moved, so all apply the same limited
                // target.
                for (qvFrameTreeNode* n : railNodes) n->constrainDrag(target);
                for (qvFrameTreeNode* n : railNodes) n->applyDrag(target);
            } else {
                for (qvFrameTreeNode* n : railNodes) {
                    tree.layoutRails(n, target, tree.root.get());
                }
            }
            window->applySplits();
            window->refresh();
        }
        qvRect now;
        getBounds(now);
        // Pointer positions are local to the frame, so when a dragged top or left edge moves, the
        // frame's origin moves with it; setting the anchor to the new edge keeps anchor plus
        // travel on the pointer. Right and bottom edges leave the origin, and the anchor, in
        // place.
        if (edgeCode == kEdgeTop || edgeCode == kEdgeTopRight) railAnchorY = now.top;
        if (edgeCode == kEdgeLeft || edgeCode == kEdgeBottomLeft) railAnchorX = now.left;
        if (edgeCode == kEdgeTopLeft) {
            railAnchorX = now.left;
            railAnchorY = now.top;
        }
        setHoverCursor(x, y);
        return false;
    }
    bool inside = x >= 0 && x < w && y >= 0 && y < h;
    if (!tabPressed && !thumbDragging && !inside) {
        setCursorResource(-1);
        return false;
    }
    if (tabPressed) {
        // A tab press becomes a drag only once the pointer moves horizontally; a press and release
        // without that stays a click.
        if (!tabDragStarted && x == pressX) return false;
        tabDragStarted = true;
        int y0 = tabRowTop();
        // The reorder zone runs from the top border through the tab row, between the side borders.
        if (x >= kFrameBorder && x <= w - kFrameBorder && y >= kFrameBorder &&
            y <= y0 + kTabRowHeight) {
            setCursorResource(kCursorReorder);
            tabInStrip = true;
            tabDraggingOut = false;
            if (dropHighlight != kHighlightTabStrip) {
                dropHighlight = kHighlightTabStrip;
                markForRedraw();
            }
            int start = 0;
            int over = tabAtX(x, &start);
            if (over >= 0 && over != pressedTab) {
                // Half of the tab under the pointer picks the new place: pressed tab 0 over tab 2
                // goes to 1 on its left half and to 2 on its right; pressed 3 over tab 1 goes to 1
                // or 2.
                bool leftHalf = x < start + tabWidth(over) / 2;
                int to = leftHalf ? (over < pressedTab ? over : over - 1)
                                  : (over < pressedTab ? over + 1 : over);
                if (to != pressedTab) {
                    moveTab(pressedTab, to);
                    scrollTabIntoView(pressedTab);
                    redrawAll();
                }
            }
        } else {
            setCursorResource(kCursorDragOut);
            tabDraggingOut = true;
            tabInStrip = false;
            // Outside the strip the window tracks the drag, given the point in parent coordinates.
            if (window) window->trackTabDrag(this, pressedTab, qvPoint(x + f.left, y + f.top));
        }
        return false;
    }
    if (thumbDragging) {
        int v = w - 2 * kFrameBorder;
        // The thumb follows the pointer's travel since the press, clamped to the strip.
        thumbPos = std::clamp(thumbPosAtPress + (x - kFrameBorder - thumbGrabX), 0,
                              std::max(0, v - thumbLength));
        markForRedraw();
        setCursorResource(-1);
        return false;
    }
    setHoverCursor(x, y);
    return false;
}

// Capture is released first. A tab dragged out is dropped through the window, and a drag within
// the strip only clears the highlight. A press with no drag is a click: it closes when it lands in
// the selected tab's close box, else selects a tab in the row. All drag state is reset at the end.
bool qvFrame::onMouseUp(qvEvent& event) {
    releaseMouse();
    setCursorResource(-1);
    int x = event.position.x, y = event.position.y;
    qvRect f;
    getBounds(f);
    if (!railDragging) {
        qvFrameWindow* window = owner();
        if (tabPressed && tabDraggingOut) {
            if (window) window->dropTab(this, pressedTab, qvPoint(x + f.left, y + f.top));
        } else if (tabPressed && tabInStrip) {
            clearDropHighlight();
            markForRedraw();
        } else if (!thumbDragging) {
            int y0 = tabRowTop();
            int start = 0;
            int tab = tabAtX(x, &start);
            int closeLeft = start + pictureWidth(kSelectedTabLeft);
            int closeTop = y0 + 1 + (kTabRowHeight - pictureHeight(kTabCloseBox)) / 2;
            // The close box must be hit on both axes here, unlike the press test, which checks x
            // only.
            bool onClose = tab >= 0 && tab == selected && x >= closeLeft &&
                           x < closeLeft + pictureWidth(kTabCloseBox) && y >= closeTop &&
                           y < closeTop + pictureHeight(kTabCloseBox);
            if (onClose) {
                removeTabAt(tab);
                // A frame left with no tabs asks the window to collapse empty frames.
                if (panels.count == 0 && window) window->collapseEmptyFrames();
                markForRedraw();
            } else if (tab >= 0 && y >= y0 && y <= y0 + kTabRowHeight) {
                selectTab(tab, true);
            }
        }
    }
    thumbDragging = tabInStrip = tabDraggingOut = tabPressed = tabDragStarted = false;
    railDragging = false;
    pressedTab = -1;
    return false;
}

qvFrameHolderWindow::qvFrameHolderWindow(const qvRect& rect, qvWindow* parentWindow)
    : qvPanel(rect, parentWindow, "Frame Holder", -1000) {
    // The holder's background is a dark grey in the RGB model.
    setBackgroundColor(qvColor(60 << 8, 60 << 8, 60 << 8, qvColor::kModelRgb), false);
}

// Paints the workspace margins in strip grey, then paints over in yellow the one margin the parent
// frame window reports as highlighted.
bool qvFrameHolderWindow::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    qvRect client;
    getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    const int m = kWorkspaceMargin;
    fill(device, qvRect(0, 0, w, m), kStripGrey);
    fill(device, qvRect(0, h - m, w, h), kStripGrey);
    fill(device, qvRect(0, 0, m, h), kStripGrey);
    fill(device, qvRect(w - m, 0, w, h), kStripGrey);
    qvFrameWindow* window = dynamic_cast<qvFrameWindow*>(getParent());
    int code = window ? window->getOuterEdgeHighlight() : 0;
    switch (code) {
        case kHighlightLeft:
            fill(device, qvRect(0, 0, m, h), kHighlightYellow);
            break;
        case kHighlightRight:
            fill(device, qvRect(w - m, 0, w, h), kHighlightYellow);
            break;
        case kHighlightTop:
            fill(device, qvRect(0, 0, w, m), kHighlightYellow);
            break;
        case kHighlightBottom:
            fill(device, qvRect(0, h - m, w, h), kHighlightYellow);
            break;
        default:
            break;
    }
    return false;
}
