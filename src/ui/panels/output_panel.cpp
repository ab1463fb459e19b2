#include "ui/panels/output_panel.h"

VividOutputPanel::VividOutputPanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividOutputPanel") {
    create();
}
