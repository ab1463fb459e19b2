/*
 * Forwards every event to the bin panel, and filters drops by drag kind before sending the panel a
 * value through notify.
 */
#include "ui/controls/vivid_pane.h"

#include "toolkit/device.h"
#include "ui/controls/swatch_control.h"

VividPane::VividPane(const qvRect& bounds, qvWindow* panel, int commandId, int dragKind)
    : qvDragCtl(bounds, panel, "", commandId, dragKind) {
    create();
}

bool VividPane::handleEvent(qvEvent& event) {
    qvWindow* panel = getParent();
    // With no parent, the pane returns true and does nothing else.
    return panel != nullptr ? panel->handleEvent(event) : true;
}

bool VividPane::dragEnter(qvWindow* dragged, const qvPoint&) {
    auto* tile = dynamic_cast<VividSwatchControl*>(dragged);
    return tile != nullptr && tile->dragKind() == dragEnabled;
}

void VividPane::dragLeave(qvWindow*, const qvPoint&) {}

bool VividPane::dragOver(qvWindow*, const qvPoint&, bool&) {
    return true;
}

bool VividPane::drop(qvWindow* dragged, const qvPoint&) {
    auto* tile = dynamic_cast<VividSwatchControl*>(dragged);
    if (tile == nullptr || tile->dragKind() != dragEnabled) return false;
    if (dragEnabled == kSwatchMaterial) {
        // Only the sign of the column matters afterwards: column -1 sends 2 and column 4 sends 1;
        // should gridPosition leave it untouched, 100000 sends 1.
        int row = 100000, column = 100000;
        tile->gridPosition(row, column);
        notify(column < 0 ? 2 : 1, kEventOther);
        return true;
    }
    if (dragEnabled == kSwatchObjectStyle) {
        notify(1, kEventOther);
        return true;
    }
    return false;
}

bool VividPane::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    paintBackground(paint);
    return false;
}
