// VividObjectEditorPanel: the Object Drawing panel. The frame manager creates it once, in its
// holder of the set-up window, and shows and hides it from the Panel menu.
//
// VividObjectEditorPanelUIState: the panel's saved interface state, owned by the frame manager
// and written in its keyword block.
#pragma once

#include "toolkit/panel.h"
#include "toolkit/ui_state.h"

class VividObjectEditorPanel : public qvPanelChild {
public:
    VividObjectEditorPanel(const qvRect& rect, qvWindow* parent);

    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};

class VividObjectEditorPanelUIState : public qvUIState {
public:
    const char* className() const override { return "VividObjectEditorPanelUIState"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
};
