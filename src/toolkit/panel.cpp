/*
 * A panel keeps the size it would like and, when asked, has its holder lay it out again. The
 * holder places the panel inside its own bounds, creating, resizing or parking its horizontal and
 * vertical scroll bars as that preferred size demands. It then shifts the panel by each bar's
 * value times kScrollStep. Scroll notices from the bars and mouse wheel notches change a bar's
 * value and run the same relayout. Painting fills the grey background only when there is no panel,
 * or the corner square where both bars meet.
 */
#include "toolkit/panel.h"

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/scroll_bar.h"

qvPanelChild::qvPanelChild(const qvRect& rect, qvWindow* parentWindow, const char* text)
    : qvTabbedWindow(rect, parentWindow, text, false, false, false, false) {}

void qvPanelChild::setPreferredWidth(int width, bool relayout) {
    preferredWidth = width;
    if (relayout) relayoutHolder();
}

void qvPanelChild::setPreferredHeight(int height, bool relayout) {
    preferredHeight = height;
    if (relayout) relayoutHolder();
}

void qvPanelChild::relayoutHolder() {
    // Only a child placed in a qvPanel has a holder to tell; under any other parent nothing
    // happens.
    if (auto* holder = dynamic_cast<qvPanel*>(getParent())) holder->relayout();
}

qvPanel::qvPanel(const qvRect& rect, qvWindow* parentWindow, const char* text, int index)
    : qvTabbedWindow(rect, parentWindow, text, true, false, false, false), panelIndex(index) {
    create();
    qvDevice device(this, true);
    qvFont font(0);
    font.selectInto(&device);
    titleWidth = device.textWidth(getTitle());
}

qvPanel::~qvPanel() {
    // The bars and the panel are child objects of this holder: they go
    // first, while their parent still exists.
    bars[0].reset();
    bars[1].reset();
    panel.reset();
}

void qvPanel::setPanel(qvPanelChild* child) {
    // Passing a new child destroys the previous panel through the unique_ptr.
    panel.reset(child);
    if (child && child->getParent() != this) child->setParent(this);
}

void qvPanel::setScrollAllowed(bool horizontal, bool vertical) {
    horizontalScrollAllowed = horizontal;
    verticalScrollAllowed = vertical;
}

int qvPanel::barPosition(int which) const {
    return bars[which] ? bars[which]->value() : 0;
}

void qvPanel::layoutBar(int which, bool needed, const qvRect& rect, int preferred, bool showBars) {
    std::unique_ptr<qvScrollbar>& bar = bars[which];
    if (needed) {
        int span = (which == 0 ? rect.getWidth() : rect.getHeight());
        // Scroll steps needed to reach the preferred size, rounded up: preferred 500 over a span
        // of 300 with a step of 20 gives (200 + 19) / 20 = 10. The current value is then clamped
        // to the new maximum.
        int lines = (preferred - span + kScrollStep - 1) / kScrollStep;
        if (bar) {
            bar->setRangeAndValue(0, lines, std::min(lines, bar->value()));
            bar->setBounds(rect);
            if (showBars && bar->isHidden()) bar->show();
        } else if (showBars) {
            // Only a shown holder creates a bar; which == 1 makes it vertical. The range starts at
            // 0 and the value at 0.
            bar = std::make_unique<qvScrollbar>(rect, this,
                                                which == 0 ? kHorizontalBarId : kVerticalBarId,
                                                which == 1, 0, lines, 0);
            bar->setPageSize(100);
            bar->show();
        }
    } else if (bar) {
        // A bar no longer needed is kept but moved to a 16-pixel square outside the window, and
        // its value goes back to 0 when it is hidden.
        bar->setBounds(qvRect(-500, -500, -484, -484));
        if (showBars && !bar->isHidden()) {
            bar->hide();
            bar->setValue(0);
        }
    }
}

void qvPanel::layoutPanel(const qvRect& rect, bool showBars) {
    setBounds(rect);
    if (!panel) return;
    int w = rect.getWidth();
    int h = rect.getHeight();
    int pw = panel->getPreferredWidth();
    int ph = panel->getPreferredHeight();
    bool needH = horizontalScrollAllowed && pw > 0 && w < pw;
    bool needV = verticalScrollAllowed && ph > 0 && h < ph;
    // Each bar takes room from the other direction, and may call for the
    // other bar in turn.
    if (horizontalScrollAllowed && needV && pw > 0 && w - kBarThickness < pw) needH = true;
    if (verticalScrollAllowed && needH && ph > 0 && h - kBarThickness < ph) needV = true;
    layoutBar(0, needH, qvRect(0, h - kBarThickness, needV ? w - kBarThickness : w, h), pw,
              showBars);
    layoutBar(1, needV, qvRect(w - kBarThickness, 0, w, needH ? h - kBarThickness : h), ph,
              showBars);
    for (auto& bar : bars) {
        if (bar) bar->markForRedraw();
    }
    if (!showBars) return;
    int dx = kScrollStep * barPosition(0);
    int dy = kScrollStep * barPosition(1);
    // The panel's origin moves up and left by the scrolled distance; its right and bottom edges
    // stop at the bars.
    qvRect placed(-dx, -dy, needV ? w - kBarThickness : w, needH ? h - kBarThickness : h);
    panel->setBounds(placed);
    qvEvent size;
    // An empty size event, so the panel lays out its own controls for the new bounds.
    size.message = 0;
    panel->onSize(size);
}

void qvPanel::relayout() {
    qvRect rect;
    getBounds(rect);
    layoutPanel(rect, !isHidden());
    if (panel) panel->markForRedraw();
}

bool qvPanel::handleEvent(qvEvent& event) {
    // 0 for the horizontal bar, 1 for the vertical one, -1 for any other source.
    int which = event.sourceId == kHorizontalBarId ? 0 : event.sourceId == kVerticalBarId ? 1 : -1;
    // Only WM_NULL events from a bar that exists are scroll notices; everything else goes to the
    // base class.
    if (event.message != WM_NULL || which < 0 || !bars[which]) {
        return qvTabbedWindow::handleEvent(event);
    }
    qvScrollbar& bar = *bars[which];
    if (!bar.applyScrollEvent(event.kind, event.value)) return qvTabbedWindow::handleEvent(event);
    relayout();
    show();
    return true;
}

bool qvPanel::onMouseWheel(float dx, float dy) {
    // Without bars the notch goes on up, as for any window.
    if (!bars[0] && !bars[1]) return qvTabbedWindow::onMouseWheel(dx, dy);
    if (bars[0]) bars[0]->scrollBy(static_cast<int>(dx));
    if (bars[1]) bars[1]->scrollBy(static_cast<int>(dy));
    relayout();
    show();
    // Handled: the default procedure would hand the same notch to the
    // parent again.
    return false;
}

bool qvPanel::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    qvRect client;
    getClientRect(client);
    // Light grey: 50632 of 65535 in each channel.
    qvBrush grey(50632, 50632, 50632);
    // With a panel present, the panel and bars cover the holder, so only the corner square between
    // two visible bars is painted, straight to the paint device.
    if (!panel) {
        buffer.fillRect(client, grey);
        buffer.copyTo(paint);
    } else if (bars[0] && bars[1] && !bars[0]->isHidden() && !bars[1]->isHidden()) {
        qvRect corner(client.right - kBarThickness, client.bottom - kBarThickness, client.right,
                      client.bottom);
        paint.fillRect(corner, grey);
    }
    return true;
}

void qvPanel::showWithPanel() {
    show();
    if (panel) panel->show();
}
