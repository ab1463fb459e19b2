#include "ui/panels/object_list_panel.h"

VividObjectListPanel::VividObjectListPanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividObjectListPanel") {
    create();
}

const KeywordTable& VividObjectListPanelUIState::keywords() {
    static const KeywordTable table({
        {"end", endBlockHandler},
    });
    return table;
}
