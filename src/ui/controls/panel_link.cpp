/*
 * Keeps the installed PanelLink and falls back to a static default PanelLink while none is
 * installed.
 */
#include "ui/controls/panel_link.h"

namespace {
PanelLink* gInstalled = nullptr;
}  // namespace

PanelLink& panelLink() {
    static PanelLink none;
    return gInstalled != nullptr ? *gInstalled : none;
}

void installPanelLink(PanelLink* link) {
    gInstalled = link;
}
