// VividLightPanel: the Light Editor panel. The frame manager creates it once, in its holder
// of the set-up window, and shows and hides it from the Panel menu.
#pragma once

#include "toolkit/panel.h"

class VividLightPanel : public qvPanelChild {
public:
    VividLightPanel(const qvRect& rect, qvWindow* parent);

    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};
