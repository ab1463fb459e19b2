#include "ui/output/help_dialog.h"

#include "toolkit/device.h"
#include "toolkit/message_loop.h"
#include "toolkit/picture.h"
#include "toolkit/system_services.h"

VividHelpDialog::VividHelpDialog(const qvRect& rect, const char* title, int pictureId)
    : qvWindow(rect, nullptr, title, false, true, false, false) {
    if (FindResourceA(moduleHandle(), MAKEINTRESOURCEA(pictureId),
                      reinterpret_cast<LPCSTR>(RT_BITMAP)) == nullptr) {
        return;
    }
    picture_ = new qvPicture(pictureId);
    create();
}

VividHelpDialog::~VividHelpDialog() {
    delete picture_;
}

bool VividHelpDialog::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    if (picture_) picture_->draw(device, 0, 0, 0, 0, 1.0);
    return false;
}

bool VividHelpDialog::onKeyDown(qvEvent&) {
    requestQuit();
    return false;
}
