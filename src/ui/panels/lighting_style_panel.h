// VividLightingStylePanel: the Lighting Style Swatches bin, one column of
// lighting styles, each with its name and notes fields. The frame manager
// creates it once, in its holder of the set-up window, and shows and hides
// it from the Panel menu.
//
// VividLightingStylePanelUIState: the panel's saved interface state, owned
// by the frame manager and written in its keyword block: the bin's scroll
// position ("BinScrollPos").
#pragma once

#include "ui/panels/style_bin_panel.h"

class VividLightingStylePanel : public VividStyleBinPanel {
public:
    VividLightingStylePanel(const qvRect& rect, qvWindow* parent);

    void handleMenuCommand(qvEvent& event) override;
    StyleLibrary* library() const override;

protected:
    void writeIndex(const VividStyle* style, bool indexOnly) override;
    void renameSwatchFile(const char* oldName, const char* newName) override;
    void setDescription(VividStyle* style, const char* text) override;
    const char* descriptionOf(const VividStyle* style) const override;
};

class VividLightingStylePanelUIState : public VividBinPanelUIState {
public:
    const char* className() const override { return "VividLightingStylePanelUIState"; }
    const KeywordTable& commandTable() const override { return binKeywords(); }
};
