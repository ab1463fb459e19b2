// VividAboutDialog: the About box, a borderless picture with the credits,
// the version line and the maker's notice; in splash form it is shown while
// the program starts and takes no clicks.
#pragma once

#include <string>

#include "toolkit/window.h"

class qvCaption;

class VividAboutDialog : public qvWindow {
public:
    static constexpr int kPictureId = 20832;

    // bounds: the picture's area (the box's client area is 6 pixels wider
    // and taller); splash: the start-up form.
    VividAboutDialog(const qvRect& bounds, const char* title, bool splash);
    ~VividAboutDialog() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    // A release on the picture (captions take their own clicks) closes the
    // About box; the splash ignores it.
    bool onMouseUp(qvEvent& event) override;

    bool isSplash() const { return splash_; }
    // The version text: major, minor and fix with "%d.%d.%d ", ending with
    // a blank.
    const std::string& versionText() const { return version_; }
    // The captions in the order they were made: heading, six credit lines,
    // version line, notice line.
    qvCaption* caption(int index) const { return captions_[index]; }
    static constexpr int kCaptionCount = 9;

private:
    bool splash_;
    std::string version_;
    qvCaption* captions_[kCaptionCount] = {};
};
