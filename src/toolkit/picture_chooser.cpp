#include "toolkit/picture_chooser.h"

#include <cstring>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/picture.h"

namespace {

constexpr int kWidePlaceholder = 28100;
constexpr int kNarrowPlaceholder = 28103;
constexpr int kDragKind = 7;

// A full-size own copy of a picture.
qvPicture* copyOf(qvPicture* picture) {
    if (!picture || picture->getWidth() <= 0 || picture->getHeight() == 0) return nullptr;
    int w = picture->getWidth(),
        h = picture->getHeight() < 0 ? -picture->getHeight() : picture->getHeight();
    auto* copy = new qvPicture(w, h, 24);
    qvDevice device(copy);
    picture->draw(device, 0, 0, 0, 0, 1.0);
    return copy;
}

}  // namespace

qvPictureChooser::qvPictureChooser(const qvRect& rect, qvWindow* parentWindow, int id, bool movies,
                                   const char* text)
    : qvDragCtl(rect, parentWindow, nullptr, id, kDragKind) {
    qvPictureChooser::initFields();
    create();
    allowMovies = movies;
    std::strncpy(label, text ? text : "", sizeof label - 1);
    placeholder = new qvPicture(rect.getWidth() > 34 ? kWidePlaceholder : kNarrowPlaceholder);
    shownPicture = copyOf(placeholder);
}

qvPictureChooser::~qvPictureChooser() {
    delete shownPicture;
    delete placeholder;
}

void qvPictureChooser::initFields() {
    allowMovies = false;
    imagePath[0] = '\0';
    shownPicture = nullptr;
    placeholder = nullptr;
    highlighted = false;
    locked = false;
    label[0] = '\0';
}

void qvPictureChooser::setHighlight(bool on) {
    if (on && !shownPicture) return;
    highlighted = on;
    redraw();
}

void qvPictureChooser::setImage(const char* path, qvPicture* picture) {
    imagePath[0] = '\0';
    bool emptyPath = path && path[0] == '\0';
    if (path && path[0]) {
        std::strncpy(imagePath, path, sizeof imagePath - 1);
        imagePath[sizeof imagePath - 1] = '\0';
    }
    if (emptyPath || (!path && !picture)) {
        delete shownPicture;
        shownPicture = nullptr;
    }
    if (picture && !emptyPath) {
        delete shownPicture;
        shownPicture = copyOf(picture);
        redraw();
        return;
    }
    if (!shownPicture) shownPicture = copyOf(placeholder);
    redraw();
}

void qvPictureChooser::tellParent() {
    if (getParent()) getParent()->sendCommand(kPictureChooserCommand, getCommandId(), kEventOther);
}

bool qvPictureChooser::onMouseUp(qvEvent& event) {
    bool inside = isMouseInside();
    suppressClickNotify = true;
    qvDragCtl::onMouseUp(event);
    suppressClickNotify = false;
    if (isDisabled() || !inside || locked) return false;
    if (event.shiftDown) {
        imagePath[0] = '\0';
        tellParent();
    }
    return false;
}

bool qvPictureChooser::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    qvRect client;
    getClientRect(client);
    qvRect inside = client;
    inside.inset(1, 1);
    if (isDisabled()) {
        qvBrush grey{qvColor(8)};
        device.fillRect(inside, grey);
    } else if (qvPicture* shown = shownPicture ? shownPicture : placeholder;
               shown && shown->getWidth() > 0) {
        shown->draw(device, 0, 0, 0, 0, 1.0);
    } else {
        qvBrush grey{qvColor(29)};
        device.fillRect(inside, grey);
    }
    if (highlighted) {
        qvBrush red{qvColor(25)};
        qvRect r = client;
        r.inset(1, 1);
        device.frameRect(r, red);
        r.inset(1, 1);
        device.frameRect(r, red);
    }
    qvBrush black{qvColor(6)};
    device.frameRect(client, black);
    return false;
}
