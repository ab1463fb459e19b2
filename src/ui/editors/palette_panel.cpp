#include "ui/editors/palette_panel.h"

VividPalettePanel::VividPalettePanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividPalettePanel") {
    create();
}
