#include "ui/panels/preview_panel.h"

Vivid3DPanel::Vivid3DPanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "Vivid3DPanel") {
    create();
}

const KeywordTable& Vivid3DPanelUIState::keywords() {
    static const KeywordTable table({
        {"end", endBlockHandler},
    });
    return table;
}
