#include "ui/panels/light_style_panel.h"

VividLightStylePanel::VividLightStylePanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividLightStylePanel") {
    create();
}

const KeywordTable& VividLightStylePanelUIState::keywords() {
    static const KeywordTable table({
        {"end", endBlockHandler},
    });
    return table;
}
