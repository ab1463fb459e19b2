#include "ui/panels/object_style_panel.h"

VividObjectStylePanel::VividObjectStylePanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividObjectStylePanel") {
    create();
}

const KeywordTable& VividObjectStylePanelUIState::keywords() {
    static const KeywordTable table({
        {"end", endBlockHandler},
    });
    return table;
}
