/*
 * An image well that shows an own full-size copy of a picture, or a placeholder resource chosen by
 * the well's width. A release on the well opens a file chooser, and a shift-release clears the
 * path. Another well dropped on it hands over its path and picture. setImage and chooseFile keep
 * imagePath and shownPicture in step. The well owns shownPicture and placeholder and deletes both.
 * After a choice, a clear or a drop, the parent gets kPictureChooserCommand with the well's id.
 */
#include "toolkit/picture_chooser.h"

#include <cstring>
#include <string>

#include "core/file_ref.h"
#include "materials/thumbnail.h"
#include "toolkit/alert.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/picture.h"

namespace {

// Resource ids picked by the well's width: the placeholder pair and the built-in pair, wide above
// 34 pixels and narrow otherwise.
constexpr int kWidePlaceholder = 28100;
constexpr int kNarrowPlaceholder = 28103;
constexpr int kDragKind = 7;
constexpr int kWideBuiltIn = 358;
constexpr int kNarrowBuiltIn = 360;
constexpr FileType kImageFiles = 1;

// A full-size own copy of a picture.
qvPicture* copyOf(qvPicture* picture) {
    // Null for no picture, a width of 0 or less, or a height of 0. A negative height is taken as
    // its size, so -20 gives a copy 20 high.
    if (!picture || picture->getWidth() <= 0 || picture->getHeight() == 0) return nullptr;
    int w = picture->getWidth(),
        h = picture->getHeight() < 0 ? -picture->getHeight() : picture->getHeight();
    auto* copy = new qvPicture(w, h, 24);
    // Drawing through a device into a fresh 24-bit picture turns a resource picture into own
    // pixels as well.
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
    // A missing placeholder resource has width 0, so the well then starts with no shown picture.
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
    // A highlight can only be turned on while a picture is shown; turning it off always works.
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
    // A given picture wins over loading the path: its copy is shown, and imagePath still keeps the
    // path.
    if (picture && !emptyPath) {
        delete shownPicture;
        shownPicture = copyOf(picture);
        redraw();
        return;
    }
    if (!shownPicture || imagePath[0]) {
        qvRect client;
        getClientRect(client);
        qvPicture* next = nullptr;
        // A path starting with '|' is never opened as a file; it selects the built-in resource for
        // the well's width.
        if (imagePath[0] && imagePath[0] != '|') {
            qvFileSpec file(imagePath);
            next = new qvPicture(&file, client.getWidth(), client.getHeight());
        } else if (path && path[0] == '|') {
            qvPicture builtIn(client.getWidth() > 34 ? kWideBuiltIn : kNarrowBuiltIn);
            next = copyOf(&builtIn);
        }
        // An unreadable file still gives a blank picture; only a path that loads nothing falls
        // back to the placeholder copy.
        if (!next) next = copyOf(placeholder);
        delete shownPicture;
        shownPicture = next;
    }
    redraw();
}

bool qvPictureChooser::dragEnter(qvWindow* dragged, const qvPoint&) {
    // Only another picture chooser can be dropped here.
    if (!dynamic_cast<qvPictureChooser*>(dragged)) return false;
    redraw();
    return true;
}

void qvPictureChooser::dragLeave(qvWindow*, const qvPoint&) {
    redraw();
}

bool qvPictureChooser::drop(qvWindow* dragged, const qvPoint&) {
    auto* source = dynamic_cast<qvPictureChooser*>(dragged);
    if (!source) return false;
    // A source with no path hands over nothing, but both wells still redraw and the parent is
    // still told.
    if (source->getPath()) {
        // The source's path is copied first: setImage drops this well's own.
        std::string path = source->getPath();
        setImage(path.c_str(), source->getPicture());
    }
    source->redraw();
    redraw();
    tellParent();
    return true;
}

void qvPictureChooser::chooseFile() {
    // The prompt is the label, followed by the file name after the last '/' of the current path.
    std::string prompt = label;
    if (imagePath[0]) {
        const char* slash = std::strrchr(imagePath, '/');
        prompt += slash ? slash + 1 : imagePath;
    }
    // No movie library here: only pictures are offered.
    const FileType types[] = {kImageFiles};
    qvFileSpec file;
    if (imagePath[0]) file = qvFileSpec(imagePath);
    bool chosen = file.chooseFileToOpen(1, types, prompt.c_str(), "Select An Image");
    const char* path = chosen ? file.getPath() : "";
    // An unsupported file only clears the path; the shown picture stays.
    if (path[0] && !isSupportedImageFile(path)) {
        // The shown picture stays as it was.
        showAlert("\rUnable to open this image.\r\rPlease select another image.", this);
        imagePath[0] = '\0';
        return;
    }
    if (!path[0]) {
        // Cancelled: the well keeps its image; only the path goes.
        imagePath[0] = '\0';
        return;
    }
    std::strncpy(imagePath, path, sizeof imagePath - 1);
    imagePath[sizeof imagePath - 1] = '\0';
    // The new picture takes the shown picture's size, or the client size when there is none or it
    // is empty.
    int w = shownPicture ? shownPicture->getWidth() : 0;
    int h = shownPicture ? shownPicture->getHeight() : 0;
    if (w < 1 || h < 1) {
        qvRect client;
        getClientRect(client);
        w = client.getWidth();
        h = client.getHeight();
    }
    qvFileSpec chosenFile(imagePath);
    delete shownPicture;
    shownPicture = new qvPicture(&chosenFile, w, h);
    redraw();
}

void qvPictureChooser::tellParent() {
    if (getParent()) getParent()->sendCommand(kPictureChooserCommand, getCommandId(), kEventOther);
}

bool qvPictureChooser::onMouseUp(qvEvent& event) {
    // A release away from the well (a drop elsewhere, or a press dragged
    // off) chooses nothing.
    bool inside = hitTest(event.position);
    suppressClickNotify = true;
    qvDragCtl::onMouseUp(event);
    suppressClickNotify = false;
    // A disabled or locked well, or a release outside it, neither chooses nor tells the parent.
    if (isDisabled() || !inside || locked) return false;
    // A shift-release clears the path without a dialog and keeps the picture. The parent is told
    // in both cases, even after a cancelled choice.
    if (!event.shiftDown) chooseFile();
    if (event.shiftDown) imagePath[0] = '\0';
    tellParent();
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
    // The highlight is two nested frames just inside the black border, which is drawn last over
    // the whole client area.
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
