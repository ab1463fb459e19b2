#include "ui/panels/lighting_style_panel.h"

VividLightingStylePanel::VividLightingStylePanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividLightingStylePanel") {
    create();
}

int VividLightingStylePanelUIState::writeCommands(CommandIO& io) {
    io.writeFormatted("BinScrollPos %d\n", binScrollPos);
    return 0;
}

const KeywordTable& VividLightingStylePanelUIState::keywords() {
    using S = VividLightingStylePanelUIState;
    static const KeywordTable table({
        {"BinScrollPos", keywordHandler<S, &S::readBinScrollPos>},
        {"end", endBlockHandler},
    });
    return table;
}

int VividLightingStylePanelUIState::readBinScrollPos(CommandIO& io) {
    // A value that does not read leaves the position as it was.
    int value = 0;
    if (io.readSwitch(&value) != kStreamOk) return kStreamError;
    binScrollPos = value;
    return kStreamOk;
}
