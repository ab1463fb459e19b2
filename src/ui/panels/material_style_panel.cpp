#include "ui/panels/material_style_panel.h"

VividMaterialStylePanel::VividMaterialStylePanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividMaterialStylePanel") {
    create();
}

const KeywordTable& VividMaterialStylePanelUIState::keywords() {
    static const KeywordTable table({
        {"end", endBlockHandler},
    });
    return table;
}
