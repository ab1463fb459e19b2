// VividAboutDialog: the About box, and in splash form the picture shown
// while the program starts.
#pragma once

#include "toolkit/window.h"

class VividAboutDialog : public qvWindow {
public:
    // rect: the client area (centred on the screen); splash: the start-up
    // form, which shows no close hint and takes no clicks.
    VividAboutDialog(const qvRect& rect, const char* title, bool splash);

    bool onDraw(qvEvent& event) override;
    // A click or a key closes the About box.
    bool onMouseDown(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;

private:
    bool splash_;
};
