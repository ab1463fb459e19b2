// VividObjectPanel: the Object Controls panel, which receives the object commands. The frame
// manager creates it once, in its holder of the set-up window, and shows and hides it from the
// Panel menu.
#pragma once

#include "toolkit/panel.h"

class VividObjectPanel : public qvPanelChild {
public:
    VividObjectPanel(const qvRect& rect, qvWindow* parent);

    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};
