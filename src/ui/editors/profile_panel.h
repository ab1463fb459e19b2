// VividProfilePanel: the Material Splits panel. The frame manager creates it once, in its holder
// of the set-up window, and shows and hides it from the Panel menu.
#pragma once

#include "toolkit/panel.h"

class VividProfilePanel : public qvPanelChild {
public:
    VividProfilePanel(const qvRect& rect, qvWindow* parent);

    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};
