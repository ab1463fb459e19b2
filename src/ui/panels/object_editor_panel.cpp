#include "ui/panels/object_editor_panel.h"

VividObjectEditorPanel::VividObjectEditorPanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividObjectEditorPanel") {
    create();
}

const KeywordTable& VividObjectEditorPanelUIState::keywords() {
    static const KeywordTable table({
        {"end", endBlockHandler},
    });
    return table;
}
