/*
 * Shows a fixed list of lines in a framed box that scrolls only through two owned scroll bars and
 * the wheel. The constructor measures the widest line in font 2, makes the bars with placeholder
 * rectangles, then lays them out through setBounds, which sizes both bars and their ranges from
 * the client area. handleEvent passes bar notifications to the matching bar, and onDraw paints
 * rows from the vertical bar's value, shifted left by the horizontal bar's value.
 */
#include "toolkit/text_list.h"

#include <algorithm>

#include "toolkit/color.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/scroll_bar.h"

qvTextList::qvTextList(const qvRect& bounds, qvWindow* parent, int commandId,
                       const std::vector<std::string>& text)
    : qvControl(bounds, parent, "qvTextList", commandId), lines(text) {
    create();
    qvRect client;
    getClientRect(client);
    // Two pixels go to the frame: a client 302 pixels high shows (302 - 2) / 15 = 20 rows.
    visibleLines = (client.getHeight() - 2) / kRowHeight;
    {
        qvDevice device(this, true);
        qvFont font(2);
        font.selectInto(&device);
        for (const std::string& line : lines) {
            widest = std::max(widest, device.textWidth(line.c_str()));
        }
        font.deselect();
    }
    verticalBar =
        std::make_unique<qvScrollbar>(qvRect(0, 0, 16, 32), this, kVerticalBarId, true, 0, 0, 0);
    horizontalBar =
        std::make_unique<qvScrollbar>(qvRect(0, 0, 32, 16), this, kHorizontalBarId, false, 0, 0, 0);
    verticalBar->show();
    horizontalBar->show();
    setBackgroundColor(qvColor(56540, 56540, 56540, qvColor::kModelRgb), false);
    // Gives the bars their real places and ranges, which depend on the widest line measured above.
    qvTextList::setBounds(bounds);
}

qvTextList::~qvTextList() = default;

void qvTextList::setBounds(const qvRect& rect) {
    qvControl::setBounds(rect);
    if (!verticalBar || !horizontalBar) return;
    qvRect c;
    getClientRect(c);
    verticalBar->setBounds(qvRect(c.right - 16, c.top + 1, c.right, c.bottom - 17));
    visibleLines = (c.bottom - c.top - 2) / kRowHeight;
    verticalBar->setPageSize(visibleLines);
    // Five extra rows let the last line scroll up from the bottom: 100 lines with 20 visible give
    // a range of 0 to 85.
    verticalBar->setRange(0, std::max(0, lineCount() - visibleLines + 5));
    horizontalBar->setBounds(qvRect(c.left + 1, c.bottom - 17, c.right - 16, c.bottom - 1));
    int barWidth = c.right - 17;
    // Scrolling stops once the widest line's right end is within a tenth of the bar width: widest
    // 900 and bar width 500 give a maximum of 900 - 450 = 450.
    horizontalBar->setRange(0, std::max(0, static_cast<int>(widest - barWidth * 0.9)));
    horizontalBar->setPageSize(barWidth - 5);
    markForRedraw();
    verticalBar->markForRedraw();
    horizontalBar->markForRedraw();
}

bool qvTextList::handleEvent(qvEvent& event) {
    qvScrollbar* bar = event.message != WM_NULL             ? nullptr
                       : event.sourceId == kVerticalBarId   ? verticalBar.get()
                       : event.sourceId == kHorizontalBarId ? horizontalBar.get()
                                                            : nullptr;
    // Only events with no Windows message and one of the two bar ids are scroll-bar notifications;
    // everything else goes to the base.
    if (!bar) return qvControl::handleEvent(event);
    if (!bar->applyScrollEvent(event.kind, event.value)) return false;
    markForRedraw();
    bar->markForRedraw();
    return false;
}

bool qvTextList::onMouseWheel(float, float dy) {
    if (!verticalBar) return true;
    verticalBar->scrollBy(static_cast<int>(dy));
    markForRedraw();
    verticalBar->markForRedraw();
    return false;
}

bool qvTextList::onKeyDown(qvEvent&) {
    return true;
}

bool qvTextList::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    qvRect c;
    getClientRect(c);
    qvBrush frame{qvColor(7)};
    device.frameRect(c, frame);
    qvFont font(2);
    font.selectInto(&device);
    int first = verticalBar ? verticalBar->value() : 0;
    int across = horizontalBar ? horizontalBar->value() : 0;
    for (int i = 0; i < visibleLines; ++i) {
        int n = first + i;
        if (n < 0 || n >= lineCount()) continue;
        // Rows start at y 0, and text at x 5 moved left by the horizontal scroll position.
        int x = 5 - across, y = kRowHeight * i;
        device.drawTextTransparent(lines[static_cast<size_t>(n)].c_str(),
                                   qvRect(x, y, x + c.getWidth() + across, y + kRowHeight), 0, true,
                                   0);
    }
    font.deselect();
    // Fills the corner square where the two bars meet.
    device.fillRect(qvRect(c.right - 16, c.bottom - 17, c.right, c.bottom - 1), frame);
    return false;
}
