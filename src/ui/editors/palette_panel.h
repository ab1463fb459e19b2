// VividPalettePanel: the Material Docks panel, one dock per material part of the object. The frame
// manager creates it once, in its holder of the set-up window, and shows and hides it from the
// Panel menu.
#pragma once

#include "toolkit/panel.h"

class VividPalettePanel : public qvPanelChild {
public:
    VividPalettePanel(const qvRect& rect, qvWindow* parent);

    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};
