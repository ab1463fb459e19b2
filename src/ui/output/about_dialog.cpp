/*
 * Builds the About box over a fixed picture resource. The constructor formats the version text,
 * makes nine captions in a set order and shows the window as a focused popup. Each caption carries
 * its own copy of the background picture, shifted so that its text sits on the matching part of
 * the picture. Outside splash form, a mouse release or a WM_NULL notice from source -1 ends the
 * box's message loop; the splash form ignores both.
 */
#include "ui/output/about_dialog.h"

#include <cstdio>
#include <cstring>

#include "document/version_text.h"
#include "toolkit/caption.h"
#include "toolkit/device.h"
#include "toolkit/message_loop.h"
#include "toolkit/picture.h"

namespace {

// The maker's short notice after the version, and the rights notice below.
constexpr const char* kMakerNotice = "- made by Quorvane";
constexpr const char* kRightsNotice = "Copyright Quorvane. All rights reserved.";
constexpr const char* kCredits[6] = {"Ada Marlowe",  "Teo Lindqvist", "Rosa Ibarra",
                                     "Milan Okafor", "Ines Varga",    "Jun Ashdown"};

}  // namespace

VividAboutDialog::VividAboutDialog(const qvRect& bounds, const char* title, bool splash)
    : qvWindow(bounds, nullptr, title, false, true, false, false), splash_(splash) {
    ProgramVersion version = programVersion();
    char text[64];
    // The %s receives an empty string, so the text ends in a blank: version 2.1.0 gives "2.1.0 ".
    std::snprintf(text, sizeof text, "%d.%d.%d %s", version.major, version.minor, version.fix, "");
    version_ = text;
    create();
    setBackgroundPictureId(kPictureId);
    // Each caption shows the part of the picture it lies on under its text:
    // a caption draws its own picture, placed by its offset, and never the
    // box's.
    auto caption = [this](int x, int y, int w, const char* label) {
        auto* c = new qvCaption(qvRect(x, y, x + w, y + 12), this, label, 0, kCaptionLeft, nullptr,
                                false, 0, 0, nullptr, 0);
        auto* picture = new qvPicture(kPictureId);
        // The vertical offset is the picture's height less the caption's bottom edge (y + 12). For
        // the heading at (416, 202) this gives offsets -416 and height - 214.
        c->setBackgroundOffset(-x, picture->getHeight() - 12 - y);
        c->setBackgroundPicture(picture);
        return c;
    };
    int n = 0;
    captions_[n++] = caption(416, 202, 96, "Credits");
    // Rows are 12 pixels apart (214, 226, 238). The first three credits go in the right column at
    // x 443 and the next three in the left column at x 368.
    for (int i = 0; i < 3; ++i) captions_[n++] = caption(443, 214 + 12 * i, 90, kCredits[i]);
    for (int i = 0; i < 3; ++i) captions_[n++] = caption(368, 214 + 12 * i, 90, kCredits[3 + i]);
    // The version line is "v", then the version text with its trailing blank, then the maker's
    // notice.
    std::string line = "v" + version_ + kMakerNotice;
    captions_[n++] = caption(368, 178, 250, line.c_str());
    captions_[n++] = caption(368, 190, 250, kRightsNotice);
    makePopup();
    setClientSize(bounds.getWidth() + 6, bounds.getHeight() + 6);
    takeFocus(this);
    show();
    setNeedsRedraw();
}

VividAboutDialog::~VividAboutDialog() {
    for (qvCaption* c : captions_) delete c;
}

void VividAboutDialog::getClassName(char* buffer) {
    std::strcpy(buffer, "VividAboutDialog");
}

bool VividAboutDialog::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    return false;
}

bool VividAboutDialog::onMouseUp(qvEvent&) {
    if (!splash_) requestQuit();
    return false;
}

bool VividAboutDialog::handleEvent(qvEvent& event) {
    if (event.message == WM_NULL && event.sourceId == -1 && !splash_) requestQuit();
    return false;
}
