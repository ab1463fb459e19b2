// VividLightingStylePanel: the Lighting Style Swatches bin. The frame
// manager creates it once, in its holder of the set-up window, and shows
// and hides it from the Panel menu.
//
// VividLightingStylePanelUIState: the panel's saved interface state, owned
// by the frame manager and written in its keyword block: the bin's scroll
// position ("BinScrollPos").
#pragma once

#include "toolkit/panel.h"
#include "toolkit/ui_state.h"

class VividLightingStylePanel : public qvPanelChild {
public:
    VividLightingStylePanel(const qvRect& rect, qvWindow* parent);

    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};

class VividLightingStylePanelUIState : public qvUIState {
public:
    int writeCommands(CommandIO& io) override;
    const char* className() const override { return "VividLightingStylePanelUIState"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    // The first row of the bin in view.
    int binScrollPos = 0;

private:
    int readBinScrollPos(CommandIO& io);
};
