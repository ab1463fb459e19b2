/*
 * Builds a parentless pop-up that paints only its background picture.
 */
#include "ui/editors/floating_window.h"

#include <cstring>

VividFloatingWindow::VividFloatingWindow(const qvRect& bounds, const char* title, int pictureId)
    : qvWindow(bounds, nullptr, title, false, true, false, false) {
    create();
    setBackgroundPictureId(pictureId);
    // Replaces the style with a bare captioned pop-up without a system menu; the client then gets
    // 6 extra pixels in each direction.
    SetWindowLongA(getHwnd(), GWL_STYLE, WS_POPUP | WS_CAPTION);
    setClientSize(bounds.getWidth() + 6, bounds.getHeight() + 6);
    takeFocus(this);
    show();
    markForRedraw();
}

void VividFloatingWindow::getClassName(char* buffer) {
    std::strcpy(buffer, "VividFloatingWindow");
}

bool VividFloatingWindow::onDraw(qvEvent& event) {
    // The background picture is all it shows.
    return drawBackground(event);
}
