// VividLightStylePanel: the Light Swatches bin, a grid of light swatches.
// The frame manager creates it once, in its holder of the set-up window, and
// shows and hides it from the Panel menu.
//
// VividLightStylePanelUIState: the panel's saved interface state, owned by
// the frame manager and written in its keyword block: the bin's scroll
// position ("BinScrollPos").
#pragma once

#include "ui/panels/style_bin_panel.h"

class VividLightStylePanel : public VividStyleBinPanel {
public:
    VividLightStylePanel(const qvRect& rect, qvWindow* parent);

    void handleMenuCommand(qvEvent& event) override;
    StyleLibrary* library() const override;

protected:
    void writeIndex(const VividStyle* style, bool indexOnly) override;
    void renameSwatchFile(const char* oldName, const char* newName) override;
};

class VividLightStylePanelUIState : public VividBinPanelUIState {
public:
    const char* className() const override { return "VividLightStylePanelUIState"; }
    const KeywordTable& commandTable() const override { return binKeywords(); }
};
