// VividRenderOptionsDialog: the "Project Rendering Options" dialog of a
// batch render row. It chooses whether the row renders every text batch of
// its project or one of them (1 to 25), and stores the choice in the row's
// entry on OK. The opener runs it modally and deletes it.
#pragma once

#include "toolkit/tabbed_window.h"

class qvButton;
class qvCheckbox;
class qvSlider;
class RenderItemUnit;

enum RenderOptionsCommand {
    kRenderOptionsOk = 1,
    kRenderOptionsCancel = 2,
    kRenderOptionsAllBatches = 3,
    kRenderOptionsBatch = 4,
};

class VividRenderOptionsDialog : public qvTabbedWindow {
public:
    // bounds: the client size; the entry is not owned and changes on OK.
    VividRenderOptionsDialog(const qvRect& bounds, const char* title, RenderItemUnit* entry);
    ~VividRenderOptionsDialog() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;

    qvCheckbox* allBatchesBox() const { return allBatches_; }
    qvSlider* batchSlider() const { return batch_; }
    qvButton* okButton() const { return ok_; }
    qvButton* cancelButton() const { return cancel_; }

private:
    RenderItemUnit* entry_;
    qvCheckbox* allBatches_ = nullptr;
    qvSlider* batch_ = nullptr;
    qvButton* cancel_ = nullptr;
    qvButton* ok_ = nullptr;
};
