// VividHelpDialog: the help window, a picture of the program's help page
// (a bitmap resource) in a modal window.
#pragma once

#include "toolkit/window.h"

class qvPicture;

class VividHelpDialog : public qvWindow {
public:
    // The window is made only when the picture resource exists; isReady()
    // tells.
    VividHelpDialog(const qvRect& rect, const char* title, int pictureId);
    ~VividHelpDialog() override;

    bool isReady() const { return picture_ != nullptr; }
    bool onDraw(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;

private:
    qvPicture* picture_ = nullptr;
};
