#include "ui/panels/material_panel.h"

VividMaterialPanel::VividMaterialPanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividMaterialPanel") {
    create();
}

const KeywordTable& VividMaterialPanelUIState::keywords() {
    static const KeywordTable table({
        {"end", endBlockHandler},
    });
    return table;
}
