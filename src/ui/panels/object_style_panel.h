// VividObjectStylePanel: the Object Style Swatches bin. The frame manager creates it once, in its
// holder of the set-up window, and shows and hides it from the Panel menu.
//
// VividObjectStylePanelUIState: the panel's saved interface state, owned by the frame manager
// and written in its keyword block.
#pragma once

#include "toolkit/panel.h"
#include "toolkit/ui_state.h"

class VividObjectStylePanel : public qvPanelChild {
public:
    VividObjectStylePanel(const qvRect& rect, qvWindow* parent);

    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};

class VividObjectStylePanelUIState : public qvUIState {
public:
    const char* className() const override { return "VividObjectStylePanelUIState"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
};
