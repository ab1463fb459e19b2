/*
 * Shows a modal choice between rendering every text batch of a queue entry and rendering one batch
 * from 1 to 25. The constructor builds the controls from the entry, OK writes the choice back into
 * that entry, and Cancel or OK ends the modal loop. The check box switches the slider on and off,
 * and the destructor deletes every control it made.
 */
#include "ui/output/render_options_dialog.h"

#include <cstring>

#include "simulation/render_item_unit.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/control_factory.h"
#include "toolkit/message_loop.h"
#include "toolkit/slider.h"
#include "toolkit/system_services.h"

VividRenderOptionsDialog::VividRenderOptionsDialog(const qvRect& bounds, const char* title,
                                                   RenderItemUnit* entry)
    : qvTabbedWindow(bounds, nullptr, title, false, true, false, false), entry_(entry) {
    create();
    // A null entry, or an index of -1, means every batch; -1 is also what OK stores for that case.
    const bool all = entry_ == nullptr || entry_->variableIndex == -1;
    allBatches_ = new qvCheckbox(qvRect(10, 10, 10 + 143, 10 + 15), this, "Render All Text Batches",
                                 kRenderOptionsAllBatches, true, false, nullptr, false, 0);
    if (all) allBatches_->check();
    // The slider starts at the entry's batch index, or at 1 when every batch is chosen.
    batch_ = makeSlider(this, 10, 35, 180, kRenderOptionsBatch, "Text Batch To Render", 1, 25,
                        all ? 1 : entry_->variableIndex, 0);
    if (all) batch_->disable();
    const int width = bounds.getWidth();
    const int height = bounds.getHeight();
    // Cancel and OK sit together 142 pixels from the right edge and 30 from the bottom, 8 pixels
    // apart.
    const int left = width - 142, top = height - 30;
    cancel_ = new qvButton(qvRect(left, top, left + 62, top + 20), this, "Cancel",
                           kRenderOptionsCancel, false, nullptr);
    ok_ = new qvButton(qvRect(left + 70, top, left + 70 + 62, top + 20), this, "OK",
                       kRenderOptionsOk, false, nullptr);
    addToTabOrder(batch_);
    show();
    takeFocus(this);
}

VividRenderOptionsDialog::~VividRenderOptionsDialog() {
    delete allBatches_;
    delete batch_;
    delete cancel_;
    delete ok_;
    // Sets the cursor resource to -1 as the window goes away.
    setCursorResource(-1);
}

void VividRenderOptionsDialog::getClassName(char* buffer) {
    std::strcpy(buffer, "VividRenderOptionsDialog");
}

bool VividRenderOptionsDialog::handleEvent(qvEvent& event) {
    // A Tab moves the focus first.
    if (qvTabbedWindow::handleEvent(event)) return false;
    if (event.kind != kEventCommand) return true;
    switch (event.sourceId) {
        case kRenderOptionsOk:
            if (entry_ != nullptr)
                entry_->variableIndex =
                    allBatches_->isChecked() ? -1 : static_cast<int>(batch_->getValue());
            requestQuit();
            return false;
        case kRenderOptionsCancel:
            requestQuit();
            return false;
        case kRenderOptionsAllBatches:
            if (allBatches_->isChecked())
                batch_->disable();
            else
                batch_->enable();
            return false;
        default:
            return true;
    }
}

bool VividRenderOptionsDialog::onKeyDown(qvEvent& event) {
    // Key codes 13 and 3 send the OK command, so the key does what a click on OK does.
    if (event.keyCode == 13 || event.keyCode == 3) {
        sendCommand(kRenderOptionsOk, 0, kEventOther);
        return false;
    }
    return true;
}
