/*
 * Builds the chooser's parts as children of its own window and turns their events into one click
 * notification. The constructor creates the window before it makes the parts, so they have a
 * parent. The queries read the parts back and give neutral answers when a part is absent. The lock
 * part exists only when asked for. lockForced, set by setImageOn, makes any event from a source
 * other than the well, the slider or the image box beep and stop before the notification.
 */
#include "toolkit/background_chooser.h"

#include "toolkit/checkbox.h"
#include "toolkit/color_control.h"
#include "toolkit/device.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture_chooser.h"
#include "toolkit/picture_slider.h"
#include "toolkit/system_services.h"

namespace {

// The parts' window ids, which come back as the event's sourceId in handleEvent.
enum PartId { kWellId = 0, kSliderId = 1, kLockId = 2, kImageBoxId = 3 };
constexpr int kLockButtonMode = 5;

}  // namespace

qvBackgroundChooser::qvBackgroundChooser(const qvRect& rect, qvWindow* parentWindow, int id,
                                         bool withLock)
    : qvControl(rect, parentWindow, nullptr, id) {
    // The qualified call runs this class's initFields rather than an override, so the part
    // pointers are cleared before any part is made.
    qvBackgroundChooser::initFields();
    create();
    ownerFlag = true;
    lockForced = false;
    // The parts sit left to right in a strip 82 pixels wide: the well from 0 to 30, the slider
    // from 30 to 70, then a column from 70 with the lock in the upper 15 pixels and the image box
    // below it.
    well = new qvColorControl(qvRect(0, 5, 30, 27), this, "", kWellId, qvColor(10));
    slider = new qvPictureSlider(qvRect(30, 0, 70, 27), this, kSliderId, 0, 100, 100, true);
    imageBox = new qvCheckbox(qvRect(70, 15, 82, 27), this, nullptr, kImageBoxId, true, false,
                              nullptr, false, 0);
    // The image starts turned on.
    imageBox->check();
    if (withLock) {
        lock = new qvPictureButton(qvRect(70, 0, 81, 15), this, kLockId, false, 0, 0, 0, 0);
        lock->setButtonState(kLockButtonMode);
        lock->setPicture(kLockOffPicture);
        lock->setOnPicture(kLockOnPicture);
    }
}

// Deleting a null part, such as the lock when withLock was false, does nothing.
qvBackgroundChooser::~qvBackgroundChooser() {
    delete well;
    delete slider;
    delete imageBox;
    delete lock;
}

void qvBackgroundChooser::initFields() {
    ownerFlag = false;
    lockForced = false;
    well = nullptr;
    slider = nullptr;
    imageBox = nullptr;
    lock = nullptr;
}

void qvBackgroundChooser::setToolTip(const char* text) {
    qvControl::setToolTip(text);
    if (well) well->setToolTip("Click to set Background Color");
    if (slider) {
        slider->setToolTip("Sets the Background Image\rand the Image Opacity");
        slider->setToolTipHelp(
            "Drag the slider to set the\rImage Opacity.\r\rOnly one image can be\rloaded at a "
            "time.\r\rShift+Click to clear the\rbackground image.");
    }
    if (lock) {
        lock->setToolTip("Lock Background Editing");
        lock->setToolTipHelp(
            "Lock the Background so\ryou don't accidentally move\rit when tracing over the top.");
    }
    if (imageBox) imageBox->setToolTip("Turn the Background Image On or Off");
}

// Channels from 0 to 1 become 16-bit values by truncation, so 0.5 gives 32767.
void qvBackgroundChooser::setColor(float red, float green, float blue, float) {
    if (!well) return;
    qvColor c(static_cast<int>(red * 65535), static_cast<int>(green * 65535),
              static_cast<int>(blue * 65535), qvColor::kModelRgb);
    well->setColor(c);
}

void qvBackgroundChooser::getColorAndOpacity(float out[4]) {
    // Without the well the answer is opaque black: 0, 0, 0 and opacity 1.
    if (!well) {
        out[0] = out[1] = out[2] = 0;
        out[3] = 1;
        return;
    }
    qvColor& c = well->getColor();
    out[0] = c.getRed() / 65535.0f;
    out[1] = c.getGreen() / 65535.0f;
    out[2] = c.getBlue() / 65535.0f;
    out[3] = static_cast<float>(getOpacity());
}

double qvBackgroundChooser::getOpacity() {
    // The slider value is read as a percentage, so 40 gives 0.4. With no slider the background
    // counts as fully opaque.
    return slider ? slider->getValue() * 0.01 : 1.0;
}

void qvBackgroundChooser::setOpacity(double x) {
    if (slider) slider->setValue(x * 100);
}

const char* qvBackgroundChooser::getImagePath() {
    // The image path and picture belong to the slider's picture chooser; both answers are null
    // when the slider or the chooser is absent.
    qvPictureChooser* chooser = slider ? slider->getChooser() : nullptr;
    return chooser ? chooser->getPath() : nullptr;
}

qvPicture* qvBackgroundChooser::getImagePicture() {
    qvPictureChooser* chooser = slider ? slider->getChooser() : nullptr;
    return chooser ? chooser->getPicture() : nullptr;
}

void qvBackgroundChooser::setImage(const char* path, qvPicture* picture) {
    qvPictureChooser* chooser = slider ? slider->getChooser() : nullptr;
    if (chooser) chooser->setImage(path, picture);
}

bool qvBackgroundChooser::isChecked() {
    return imageBox && imageBox->isChecked();
}

void qvBackgroundChooser::setChecked(bool on) {
    if (!imageBox) return;
    if (on) {
        imageBox->check();
    } else {
        imageBox->uncheck();
    }
}

bool qvBackgroundChooser::isButtonOn() {
    return lock && lock->isOn();
}

void qvBackgroundChooser::updateButton(bool on) {
    if (!lock) return;
    // A forced lock stays on whatever on asks for.
    if (lockForced || on) {
        lock->setOn();
    } else {
        lock->setOff();
    }
}

void qvBackgroundChooser::setImageOn(bool on) {
    lockForced = on;
    // Clearing the force returns before touching any part, so the lock button keeps its state
    // until updateButton or a click changes it.
    if (!on) return;
    qvPictureChooser* chooser = slider ? slider->getChooser() : nullptr;
    if (chooser) chooser->setLocked(true);
    if (lock) lock->setOn();
}

bool qvBackgroundChooser::handleEvent(qvEvent& event) {
    // Pre-click notices are passed over without notifying the owner.
    if (event.value == kNotifyPreClick) return false;
    int source = event.sourceId;
    // While forced, the lock button and any unknown source beep and are dropped, so the lock
    // cannot be toggled by hand.
    if (lockForced && source != kWellId && source != kSliderId && source != kImageBoxId) {
        beep();
        return false;
    }
    // A click on the lock toggles it before the owner hears of it.
    if (source == kLockId && lock) {
        if (lock->isOn()) {
            lock->setOff();
        } else {
            lock->setOn();
        }
    }
    // Every accepted event, a lock toggle included, reaches the owner as the chooser's own click,
    // and the owner then reads the state back.
    notify(kNotifyClick, kEventOther);
    redraw();
    return false;
}

// Paints the background off screen and marks each part for redraw. A disabled chooser returns
// before the copy, so the buffer never reaches the screen.
bool qvBackgroundChooser::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    if (isDisabled()) return false;
    if (well) well->markForRedraw();
    if (slider) slider->markForRedraw();
    if (imageBox) imageBox->markForRedraw();
    if (lock) lock->markForRedraw();
    buffer.copyTo(paint);
    return false;
}

// The mouse handlers do nothing on the chooser's own window; the parts handle their own clicks.
bool qvBackgroundChooser::onMouseDown(qvEvent&) {
    return false;
}
bool qvBackgroundChooser::onMouseUp(qvEvent&) {
    return false;
}
bool qvBackgroundChooser::onMouseMove(qvEvent&) {
    return false;
}
