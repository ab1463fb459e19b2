/*
 * Builds a labelled number entry from three windows created in the parent, not in itself, and
 * forwards tool tips, colours, focus, enabling and events to them. The constructor places the
 * label relative to the anchor (x, y), the field at the anchor and the spin button just right of
 * the field. layout later shifts each part by the difference from its current position. If any
 * part has no window handle, all three parts are deleted and std::bad_alloc is thrown.
 */
#include "toolkit/cap_ed.h"

#include <new>

#include "toolkit/caption.h"
#include "toolkit/device.h"
#include "toolkit/edit_field.h"
#include "toolkit/scroll_button.h"

namespace {

constexpr int kFieldHeight = 17;
constexpr int kSpinWidth = 14;
constexpr int kSpinIdOffset = 10000;

// Moves a window by an offset and keeps its size.
void moveBy(qvWindow* window, int dx, int dy) {
    qvRect r;
    window->getBounds(r);
    r.offset(dx, dy);
    window->setBounds(r);
}

}  // namespace

qvCapEd::qvCapEd(qvWindow* parentWindow, int id, const char* text, bool above, int x, int y,
                 int labelW, double value, double smallStep, double largeStep, int fieldW)
    : qvControl(qvRect(0, 0, 0, 0), parentWindow, "", id) {
    create();
    labelAbove = above;
    labelWidth = labelW;
    fieldWidth = fieldW;
    // For y = 100, a label above spans 86 to 98, ending 2 pixels over the field. A label on the
    // left is labelW wide, ends at x and spans 102 to 114.
    qvRect labelRect = above ? qvRect(x, y - 14, x + labelW, y - 14 + 12)
                             : qvRect(x - labelW, y + 2, x, y + 2 + 12);
    label = new qvCaption(labelRect, parentWindow, text, 0, above ? kCaptionCentred : kCaptionLeft,
                          nullptr, false, 0, 0, nullptr, 0);
    entry = new qvEditField(qvRect(x, y, x + fieldW, y + kFieldHeight), parentWindow, id, true,
                            false, false, false, 0, 0, 0, false, false);
    entry->setUserFlag(true);
    entry->setDouble(value);
    // Only a tabbed parent takes the field into its tab order.
    if (auto* tabbed = dynamic_cast<qvTabbedWindow*>(parentWindow)) tabbed->addToTabOrder(entry);
    // The spin button gets the field and the signed small and large steps. Its id is offset by
    // 10000 so its events differ from the field's.
    spin = new qvScrollButton(qvRect(x + fieldW, y, x + fieldW + kSpinWidth, y + kFieldHeight),
                              parentWindow, id + kSpinIdOffset, entry, smallStep, -smallStep,
                              largeStep, -largeStep);
    spin->setPicture(kSpinPicture);
    spin->setUpPicture(kSpinUpperHeldPicture);
    spin->setDownPicture(kSpinLowerHeldPicture);
    spin->setDisabledPicture(kSpinDisabledPicture);
    // A part without a window handle makes the whole entry fail. All three parts are deleted and
    // their pointers cleared before the throw.
    if (!label->getHwnd() || !entry->getHwnd() || !spin->getHwnd()) {
        delete label;
        delete entry;
        delete spin;
        label = nullptr;
        entry = nullptr;
        spin = nullptr;
        throw std::bad_alloc();
    }
}

qvCapEd::~qvCapEd() {
    delete label;
    delete entry;
    delete spin;
}

void qvCapEd::layout(int x, int y) {
    qvRect r;
    label->getBounds(r);
    if (labelAbove) {
        // Each part moves by its target minus its current corner; for layout(50, 100), a label
        // above goes to top 82.
        moveBy(label, x - r.left, (y - 18) - r.top);
    } else {
        moveBy(label, (x - labelWidth) - r.left, (y + 2) - r.top);
    }
    entry->getBounds(r);
    moveBy(entry, x - r.left, y - r.top);
    spin->getBounds(r);
    moveBy(spin, (x + fieldWidth) - r.left, y - r.top);
    entry->redraw();
}

void qvCapEd::setToolTip(const char* text) {
    qvControl::setToolTip(text);
    label->setToolTip(text);
    entry->setToolTip(text);
    spin->setToolTip(text);
}

void qvCapEd::setToolTipHelp(const char* text) {
    qvControl::setToolTipHelp(text);
    label->setToolTipHelp(text);
    entry->setToolTipHelp(text);
    spin->setToolTipHelp(text);
}

void qvCapEd::focusTextEntry() {
    entry->focusTextEntry();
}

bool qvCapEd::focusFirst() {
    return entry->focusFirst();
}

bool qvCapEd::focusLast() {
    return entry->focusLast();
}

void qvCapEd::redraw() {
    entry->redraw();
}

void qvCapEd::disable() {
    entry->disable();
    spin->disable();
}

void qvCapEd::enable() {
    entry->enable();
    spin->enable();
}

bool qvCapEd::isHidden() {
    // Hidden follows the field; with no field, the control counts as hidden.
    return entry ? entry->isHidden() : true;
}

// The toChildren argument is ignored: the colour always goes to all three parts.
void qvCapEd::setBackgroundColor(const qvColor& color, bool) {
    qvControl::setBackgroundColor(color, false);
    label->setBackgroundColor(color, false);
    entry->setBackgroundColor(color, false);
    spin->setBackgroundColor(color, false);
}

bool qvCapEd::handleEvent(qvEvent& event) {
    // Events are handed to the parent unprocessed; with no parent, the answer is true.
    return getParent() ? getParent()->handleEvent(event) : true;
}

// Only the control's own window background is painted; the parts paint themselves.
bool qvCapEd::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    return false;
}
