#include "ui/editors/text_dialog.h"

#include <string>
#include <vector>

#include "document/text_manager.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/message_loop.h"
#include "toolkit/question_dialog.h"

VividTextDialog::VividTextDialog(const qvRect& rect, TextBlock* block, bool centering,
                                 bool createWhitespaces)
    : qvWindow(rect, nullptr, "3D Text", false, true, false, false),
      block_(block),
      centering_(centering),
      createWhitespaces_(createWhitespaces) {
    create();
    // The rectangle is the window's outer one, frame and title included, so
    // that a dialog as tall as the screen fits on it.
    MoveWindow(getHwnd(), rect.left, rect.top, rect.getWidth(), rect.getHeight(), FALSE);
}

void VividTextDialog::reinitialise(TextBlock* block, bool centering, bool createWhitespaces) {
    block_ = block;
    centering_ = centering;
    createWhitespaces_ = createWhitespaces;
    changed_ = false;
    refreshedObjects_ = false;
}

void VividTextDialog::setKeptBlock(TextBlock* block, int first, int second) {
    keptBlock_ = block;
    keptFirst_ = first;
    keptSecond_ = second;
}

bool VividTextDialog::reportMissingFonts(TextBlock& block, HWND owner, bool showMessage,
                                         bool substitute) {
    std::vector<std::string> names;
    const int missing = VividTextManager::lookUpBlockFonts(block, substitute, names);
    if (!showMessage || missing == 0) return true;
    std::string message = VividTextManager::missingFontsMessage(missing, names);
    return askUser(windowOfHandle(owner), message.c_str(), "OK", "Cancel", nullptr, 0, "") != 2;
}

bool VividTextDialog::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    qvRect client;
    getClientRect(client);
    qvBrush face(0xEE00, 0xEE00, 0xEE00);
    device.fillRect(client, face);
    return false;
}

bool VividTextDialog::onOtherMessage(qvEvent& event) {
    if (event.message == WM_CLOSE) {
        requestQuit();
        return false;
    }
    return true;
}
