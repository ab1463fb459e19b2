/*
 * Stacks an optional top slider strip, a menu and an optional bottom slider strip inside one
 * control, all given the same range and start value. Each child's command reaches handleEvent,
 * which passes it to the parent as that child's id. Drawing paints only the background, then
 * leaves the children to repaint over it.
 */
#include "toolkit/menu_slider.h"

#include "toolkit/device.h"
#include "toolkit/menu.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/slider.h"

namespace {

// Each strip is 7 pixels high and the menu 17, so with both strips the parts fill y 0..31.
constexpr int kStripHeight = 7;
constexpr int kMenuHeight = 17;

std::unique_ptr<qvSlider> makeStrip(qvWindow* parent, int y, int width, int id, double low,
                                    double high, double value) {
    auto strip =
        std::make_unique<qvSlider>("", qvRect(0, y, width, y + kStripHeight), parent, id, low, high,
                                   value, 0, 0, false, false, 0, false, false, 0, false);
    strip->show();
    return strip;
}

}  // namespace

qvMenuSlider::qvMenuSlider(const qvRect& bounds, qvWindow* parent, int commandId, double low,
                           double high, double value, bool withTop, bool withBottom)
    : qvControl(bounds, parent, "qvMenuSlider", commandId) {
    create();
    int W = bounds.getWidth();
    // y is the top of the next part. With a top strip the menu spans y 7..24 and a bottom strip
    // 24..31; without one, the menu spans 0..17 and a bottom strip 17..24.
    int y = 0;
    if (withTop) {
        topSlider = makeStrip(this, 0, W, kTopSliderId, low, high, value);
        // Its thumb points down at the menu.
        topSlider->setSmallStyle(false);
        y = kStripHeight;
    }
    // The menu is inset 3 pixels at each side: with W = 100 it spans x 3..97, while the strips
    // take the full width.
    menu = std::make_unique<qvMenu>(qvRect(3, y, W - 3, y + kMenuHeight), this, kMenuId, false,
                                    false, nullptr);
    menu->show();
    if (withBottom) {
        bottomSlider = makeStrip(this, y + kMenuHeight, W, kBottomSliderId, low, high, value);
    }
}

qvMenuSlider::~qvMenuSlider() = default;

void qvMenuSlider::initFields() {
    qvControl::initFields();
}

double qvMenuSlider::getSliderValue(bool top) {
    qvSlider* s = top ? topSlider.get() : bottomSlider.get();
    return s ? s->getValue() : 0;
}

void qvMenuSlider::setSliderValue(double value, bool top) {
    qvSlider* s = top ? topSlider.get() : bottomSlider.get();
    if (s) {
        s->setValue(value);
    } else {
        redraw();
    }
}

void qvMenuSlider::setSliderMinimum(double v) {
    if (topSlider) topSlider->setMinimum(v);
    if (bottomSlider) bottomSlider->setMinimum(v);
    redraw();
}

void qvMenuSlider::setSliderMaximum(double v) {
    if (topSlider) topSlider->setMaximum(v);
    if (bottomSlider) bottomSlider->setMaximum(v);
    redraw();
}

void qvMenuSlider::setChildToolTips(const char* text) {
    if (topSlider) topSlider->setToolTip(text);
    if (menu) menu->setToolTip(text);
    if (bottomSlider) bottomSlider->setToolTip(text);
}

void qvMenuSlider::setToolTipHelp(const char* text) {
    if (topSlider) topSlider->setToolTipHelp(text);
    if (menu) menu->setToolTipHelp(text);
    if (bottomSlider) bottomSlider->setToolTipHelp(text);
}

bool qvMenuSlider::handleEvent(qvEvent& event) {
    // Only command events with WM_NULL from one of the three child ids are taken here; everything
    // else goes to the base class.
    bool fromChild = event.message == WM_NULL && event.kind == kEventCommand &&
                     (event.sourceId == kTopSliderId || event.sourceId == kMenuId ||
                      event.sourceId == kBottomSliderId);
    if (!fromChild) return qvControl::handleEvent(event);
    // A pre-click passes through unchanged. Any other value is replaced by the child's id, so the
    // parent reads the slider value or the menu selection itself.
    notify(event.value == kNotifyPreClick ? kNotifyPreClick : event.sourceId, kEventOther);
    return false;
}

bool qvMenuSlider::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    buffer.copyTo(paint);
    // Marked after the background copy, so the children repaint on top of it.
    if (topSlider) topSlider->markForRedraw();
    if (menu) menu->markForRedraw();
    if (bottomSlider) bottomSlider->markForRedraw();
    return false;
}
