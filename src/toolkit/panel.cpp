#include "toolkit/panel.h"

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"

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
    // The panel is a child object of this holder: it goes first, while its
    // parent still exists.
    panel.reset();
}

void qvPanel::setPanel(qvPanelChild* child) {
    panel.reset(child);
}

void qvPanel::placeInFrame(const qvRect& rect, bool isSelected) {
    setBounds(rect);
    if (isSelected && panel) {
        qvRect client;
        getClientRect(client);
        panel->setBounds(client);
    }
}

void qvPanel::relayout() {
    qvRect rect;
    getBounds(rect);
    placeInFrame(rect, !isHidden());
    if (panel) panel->markForRedraw();
}

void qvPanel::showWithPanel() {
    show();
    if (panel) panel->show();
}
