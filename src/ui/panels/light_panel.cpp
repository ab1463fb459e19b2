#include "ui/panels/light_panel.h"

VividLightPanel::VividLightPanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividLightPanel") {
    create();
}
