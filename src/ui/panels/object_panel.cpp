#include "ui/panels/object_panel.h"

VividObjectPanel::VividObjectPanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividObjectPanel") {
    create();
}
