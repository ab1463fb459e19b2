/*
 * Shows a help picture from a bitmap resource with two buttons. handleEvent routes the buttons'
 * WM_NULL notices: Close ends the message loop, and Online Docs opens productDocsUrl() through the
 * UI hooks.
 */
#include "ui/output/help_dialog.h"

#include <cstring>

#include "core/grow_string.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "toolkit/button.h"
#include "toolkit/device.h"
#include "toolkit/message_loop.h"
#include "toolkit/system_services.h"

std::string productDocsUrl() {
    GrowString url;
    // The documentation key is "online_docs/" followed by the product name; onlineDocsUrl turns
    // this key into the address.
    onlineDocsUrl((std::string("online_docs/") + kProductName).c_str(), url);
    return url.cString();
}

VividHelpDialog::VividHelpDialog(const qvRect& bounds, const char* title, int pictureId)
    : qvWindow(bounds, nullptr, title, false, true, false, false) {
    if (FindResourceA(moduleHandle(), MAKEINTRESOURCEA(pictureId),
                      reinterpret_cast<LPCSTR>(RT_BITMAP)) == nullptr) {
        // Without the resource nothing is created, and both buttons stay null, which isReady()
        // reports.
        return;
    }
    create();
    setBackgroundPictureId(pictureId);
    const int right = bounds.getWidth();
    // Both buttons sit 5 pixels from the right edge and are 85 pixels wide, stacked at y 5 and y
    // 25.
    closeButton_ = new qvButton(qvRect(right - 90, 5, right - 5, 20), this, "Close", kCloseCommand,
                                false, nullptr);
    onlineDocsButton_ = new qvButton(qvRect(right - 90, 25, right - 5, 40), this, "Online Docs",
                                     kOnlineDocsCommand, false, nullptr);
    show();
}

VividHelpDialog::~VividHelpDialog() {
    delete onlineDocsButton_;
    delete closeButton_;
}

void VividHelpDialog::getClassName(char* buffer) {
    std::strcpy(buffer, "VividHelpDialog");
}

bool VividHelpDialog::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    takeFocus(this);
    return false;
}

bool VividHelpDialog::onMouseUp(qvEvent&) {
    requestQuit();
    return false;
}

bool VividHelpDialog::handleEvent(qvEvent& event) {
    // Only WM_NULL events are control notices; all other events go to the base window.
    if (event.message != WM_NULL) return qvWindow::handleEvent(event);
    if (event.sourceId == kCloseCommand) {
        requestQuit();
    } else if (event.sourceId == kOnlineDocsCommand) {
        uiHooks().openDocument(productDocsUrl().c_str());
    }
    return false;
}
