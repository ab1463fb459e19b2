// The frame manager's panels as the application's services reach them.
#pragma once

#include "app/quorvane_app.h"
#include "ui/panels/frame_manager.h"

// The panel of a slot as its own class; null while it is not open.
template <class Panel>
Panel* openPanel(int slot) {
    QuorvaneApp* app = theApp();
    return app != nullptr && app->frameManager != nullptr
               ? dynamic_cast<Panel*>(app->frameManager->panel(slot))
               : nullptr;
}
