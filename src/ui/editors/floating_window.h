// VividFloatingWindow: a bare pop-up window without a parent that shows one
// bitmap, with a title, while the program is busy (the 3D Text dialog's
// "Preparing Font List..." while the font list is built).
#pragma once

#include "toolkit/window.h"

class VividFloatingWindow : public qvWindow {
public:
    VividFloatingWindow(const qvRect& bounds, const char* title, int pictureId);

    void getClassName(char* buffer) override;
    bool onDraw(qvEvent& event) override;
};
