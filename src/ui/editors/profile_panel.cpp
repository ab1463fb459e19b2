#include "ui/editors/profile_panel.h"

VividProfilePanel::VividProfilePanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividProfilePanel") {
    create();
}
