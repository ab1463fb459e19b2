// VividLightStylePanel: the Light Swatches bin. The frame manager creates it once, in its holder
// of the set-up window, and shows and hides it from the Panel menu.
//
// VividLightStylePanelUIState: the panel's saved interface state, owned by the frame manager
// and written in its keyword block.
#pragma once

#include "toolkit/panel.h"
#include "toolkit/ui_state.h"

class VividLightStylePanel : public qvPanelChild {
public:
    VividLightStylePanel(const qvRect& rect, qvWindow* parent);

    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};

class VividLightStylePanelUIState : public qvUIState {
public:
    const char* className() const override { return "VividLightStylePanelUIState"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
};
