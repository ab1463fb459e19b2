// Vivid3DPanel: the 3D Preview panel, the scene seen through one to four views. The frame manager
// creates it once, in its holder of the set-up window, and shows and hides it from the Panel menu.
//
// Vivid3DPanelUIState: the panel's saved interface state, owned by the frame manager
// and written in its keyword block.
#pragma once

#include "toolkit/panel.h"
#include "toolkit/ui_state.h"

class Vivid3DPanel : public qvPanelChild {
public:
    Vivid3DPanel(const qvRect& rect, qvWindow* parent);

    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};

class Vivid3DPanelUIState : public qvUIState {
public:
    const char* className() const override { return "Vivid3DPanelUIState"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
};
