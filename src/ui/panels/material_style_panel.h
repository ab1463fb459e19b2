// VividMaterialStylePanel: the Material Swatches bin, a grid of the material
// swatches that have a place in the bin (materials kept only in a dock or in
// the editor have none). Dropping material tiles on the empty pane moves
// them behind the others. The frame manager creates it once, in its holder
// of the set-up window, and shows and hides it from the Panel menu.
//
// VividMaterialStylePanelUIState: the panel's saved interface state, owned
// by the frame manager and written in its keyword block: the bin's scroll
// position ("BinScrollPos").
#pragma once

#include "ui/panels/style_bin_panel.h"

class VividMaterialStylePanel : public VividStyleBinPanel {
public:
    VividMaterialStylePanel(const qvRect& rect, qvWindow* parent);

    void handleMenuCommand(qvEvent& event) override;
    StyleLibrary* library() const override;
    // Redraws the tile of style, or every tile for null.
    void redrawSwatchOf(const VividStyle* style);

protected:
    bool showsEntry(const VividStyle* style) const override;
    void writeIndex(const VividStyle* style, bool indexOnly) override;
    void renameSwatchFile(const char* oldName, const char* newName) override;
    void afterSelection() override;
    void afterEvent() override;
    void paneCommand(int value) override;
};

class VividMaterialStylePanelUIState : public VividBinPanelUIState {
public:
    const char* className() const override { return "VividMaterialStylePanelUIState"; }
    const KeywordTable& commandTable() const override { return binKeywords(); }
};
