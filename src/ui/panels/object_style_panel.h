// VividObjectStylePanel: the Object Style Swatches bin. Its swatches form a
// grid, or, with names and notes shown, one column with a name and a notes
// field beside each tile. Besides the family's commands it saves the
// selected object's style into the library and applies a swatch to the
// selection. The frame manager creates it once, in its holder of the set-up
// window, and shows and hides it from the Panel menu.
//
// VividObjectStylePanelUIState: the panel's saved interface state, owned by
// the frame manager and written in its keyword block: the scroll position
// ("BinScrollPos") and the names switch ("ShowStyleNamesAndNotes").
#pragma once

#include "ui/panels/style_bin_panel.h"

class MaterialX;
class ObjectXStyle;

class VividObjectStylePanel : public VividStyleBinPanel {
public:
    VividObjectStylePanel(const qvRect& rect, qvWindow* parent);

    void handleMenuCommand(qvEvent& event) override;
    StyleLibrary* library() const override;
    void updateControls(int code) override;
    void storeUIState(qvUIState* record) override;
    void applyUIState(qvUIState* record) override;

    bool namesShown() const { return showNames_; }
    // Redraws the fields and the tile of style (the first that shows it), or
    // of every swatch for null.
    void redrawSwatchOf(const VividStyle* style);
    // Renders the thumbnail of the first swatch holding style again, redraws
    // its tile and saves it.
    void refreshSwatch(ObjectXStyle* style);
    // Renders again, redraws and saves every swatch whose style has, on the
    // front of one of its six parts, a material stack using material.
    void refreshSwatchesUsingMaterial(const MaterialX* material);

protected:
    bool showsNames() const override { return showNames_; }
    void writeIndex(const VividStyle* style, bool indexOnly) override;
    void renameSwatchFile(const char* oldName, const char* newName) override;
    void setDescription(VividStyle* style, const char* text) override;
    const char* descriptionOf(const VividStyle* style) const override;
    void paneCommand(int value) override;
    void afterMenuCommand() override;
    void columnsLaidOut(int columns) override;

private:
    void saveObjectStyle(const qvEvent& event);
    void applyObjectStyle(const qvEvent& event);
    void changeSelectionStyles(bool unlink);
    void labelNamesItem();

    bool showNames_ = false;
};

class VividObjectStylePanelUIState : public VividBinPanelUIState {
public:
    int writeCommands(CommandIO& io) override;
    const char* className() const override { return "VividObjectStylePanelUIState"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    bool showNames = false;

private:
    int readScrollPos(CommandIO& io) { return readBinScrollPos(io); }
    int readShowNames(CommandIO& io);
};
