// VividHelpDialog: the help window, a picture of the program's help page
// (a bitmap resource) with "Close" and "Online Docs", which opens the
// product's online documentation and leaves the window open.
#pragma once

#include <string>

#include "toolkit/window.h"

class qvButton;

class VividHelpDialog : public qvWindow {
public:
    static constexpr int kPictureId = 20831;
    static constexpr int kCloseCommand = 1;
    static constexpr int kOnlineDocsCommand = 2;

    // The window is made only when the picture resource exists; isReady()
    // tells.
    VividHelpDialog(const qvRect& bounds, const char* title, int pictureId);
    ~VividHelpDialog() override;

    bool isReady() const { return closeButton_ != nullptr; }
    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    // A release on the picture closes the window.
    bool onMouseUp(qvEvent& event) override;

    qvButton* closeButton() const { return closeButton_; }
    qvButton* onlineDocsButton() const { return onlineDocsButton_; }

private:
    qvButton* closeButton_ = nullptr;
    qvButton* onlineDocsButton_ = nullptr;
};

// The address of the product's online documentation for this version.
std::string productDocsUrl();
