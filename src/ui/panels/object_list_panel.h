// VividObjectListPanel: the Object List panel. The frame manager creates it once, in its holder
// of the set-up window, and shows and hides it from the Panel menu.
//
// VividObjectListPanelUIState: the panel's saved interface state, owned by the frame manager
// and written in its keyword block.
#pragma once

#include "toolkit/panel.h"
#include "toolkit/ui_state.h"

class VividObjectListPanel : public qvPanelChild {
public:
    VividObjectListPanel(const qvRect& rect, qvWindow* parent);

    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};

class VividObjectListPanelUIState : public qvUIState {
public:
    const char* className() const override { return "VividObjectListPanelUIState"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
};
