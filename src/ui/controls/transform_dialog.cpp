/*
 * Builds and drives a dialog that edits a translate, rotate and scale transform in three
 * side-by-side sections of per-axis number fields, each headed by a caption or, in check-box mode,
 * a check box that turns the section on, and closed by a Reset button. showTransform fills the
 * fields from a Transform and readTransform builds one back from them, converting percent values
 * both ways. handleEvent routes the controls' commands: OK and Cancel request the end of the
 * dialog, while field edits, resets and the scale lock send the apply command to the owner window
 * when Auto Apply is checked. The scale lock is one flag for the whole run, so a new dialog starts
 * in the last dialog's lock state.
 */
#include "ui/controls/transform_dialog.h"

#include <cstring>
#include <new>

#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/edit_field.h"
#include "toolkit/fill.h"
#include "toolkit/message_loop.h"
#include "toolkit/picture_button.h"
#include "toolkit/system_services.h"

namespace {

// The scale lock of every transform dialog of this run; it starts locked.
bool scaleLock = true;

// Layout in pixels within the dialog: section titles sit at kTitleY and the first field row at
// kFirstRowY, each further row kRowStep lower.
constexpr int kTitleY = 22;
constexpr int kFirstRowY = 48;
constexpr int kRowStep = 26;
constexpr int kLabelWidth = 12;
// The edit field starts this far right of its section's x.
constexpr int kFieldIndent = 17;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 16;

// The fixed data of a section: its two titles, the command ids of its check box, its first axis
// field (the next axes follow it by one each) and its Reset button, and the range and steps its
// fields take.
struct SectionKind {
    const char* title;
    const char* percentTitle;
    int boxCommand;
    int firstEntry;
    int resetCommand;
    double minimum, maximum;
    double smallStep, largeStep;
};

// Indexed by the section numbers kTranslate to kScale; the scale range is in percent, so 1 to 1000
// allows factors 0.01 to 10.
constexpr SectionKind kSections[3] = {
    {"Translate", "Translate %", kTransformTranslateBox, kTransformTranslateX,
     kTransformTranslateReset, -1000, 1000, 1, 10},
    {"Rotate", "Rotate", kTransformRotateBox, kTransformRotateX, kTransformRotateReset, -360, 360,
     1, 15},
    {"Scale", "Scale %", kTransformScaleBox, kTransformScaleX, kTransformScaleReset, 1, 1000, 1,
     10},
};

const char* const kAxisLabels[3] = {"X:", "Y:", "Z:"};

// Returns a control that was made with a window and throws std::bad_alloc otherwise, so a failed
// control aborts the constructor.
template <typename T>
T* built(T* control) {
    if (!control || !control->getHwnd()) throw std::bad_alloc();
    return control;
}

}  // namespace

bool VividTransformDialog::scaleLocked() {
    return scaleLock;
}

void VividTransformDialog::setScaleLocked(bool on) {
    scaleLock = on;
}

VividTransformDialog::VividTransformDialog(const qvRect& bounds, const char* title, bool is3D,
                                           bool checkBoxMode, qvWindow* ownerWindow, int command,
                                           bool percent)
    : qvTabbedWindow(bounds, nullptr, title, false, true, false, false) {
    create();
    owner = ownerWindow;
    applyCommand = command;
    percentMode = percent;
    threeD = is3D;
    const int width = bounds.getWidth();
    const int height = bounds.getHeight();
    // The integer division comes first: a 300-pixel dialog gives column 77.5, titleWidth 67, a
    // section step of 92 and fields 50 wide, so the sections start at x 10, 107 and 204 with
    // separators at 102 and 199.
    const double column = width / 3 - 22.5;
    const int titleWidth = static_cast<int>(column - 10);
    const int sectionStep = static_cast<int>(column + 15);
    // The separators are taller in a 3D dialog, whose sections have Z rows.
    const int lineHeight = threeD ? 125 : 99;
    qvColor black(0, 0, 0, qvColor::kModelRgb);

    int x = 10;
    // The loop stops after the scale section, so only the two separators between the three
    // sections are made.
    for (int which = kTranslate; which <= kScale; ++which) {
        buildSection(which, x, column, titleWidth, checkBoxMode);
        if (which == kScale) break;
        int lineX = x + sectionStep;
        separators[which] = built(new qvFill(
            qvRect(lineX, kTitleY, lineX + 1, kTitleY + lineHeight), this, black, false));
        x = lineX + 5;
    }

    // The bottom buttons are placed leftwards from the right edge: OK 70 pixels in, Cancel 140,
    // and with an owner Apply 210 and Auto Apply 290, the check box two pixels higher and 70 wide.
    okButton = built(new qvButton(
        qvRect(width - 70, height - 26, width - 70 + kButtonWidth, height - 26 + kButtonHeight),
        this, "OK", kTransformOk, false, nullptr));
    cancelButton = built(new qvButton(
        qvRect(width - 140, height - 26, width - 140 + kButtonWidth, height - 26 + kButtonHeight),
        this, "Cancel", kTransformCancel, false, nullptr));
    // sendApply needs the owner, so without one Apply and Auto Apply are not made, stay null, and
    // isAutoApply stays false.
    if (owner) {
        applyButton =
            built(new qvButton(qvRect(width - 210, height - 26, width - 210 + kButtonWidth,
                                      height - 26 + kButtonHeight),
                               this, "Apply", kTransformApply, false, nullptr));
        autoApplyBox = built(new qvCheckbox(
            qvRect(width - 290, height - 28, width - 290 + 70, height - 28 + 16), this,
            "Auto Apply", kTransformAutoApply, true, false, nullptr, false, 0));
        autoApplyBox->check();
    }
    show();
    setCursorResource(-1);
}

void VividTransformDialog::buildSection(int which, int x, double column, int titleWidth,
                                        bool checkBoxMode) {
    const SectionKind& kind = kSections[which];
    Section& section = sections[which];
    const char* title = percentMode ? kind.percentTitle : kind.title;
    // In check-box mode the check box shows the plain title even in percent mode; otherwise a
    // caption indented to the fields shows the percent title when percentMode is set.
    if (checkBoxMode) {
        section.box =
            built(new qvCheckbox(qvRect(x, kTitleY, x + titleWidth, kTitleY + 16), this, kind.title,
                                 kind.boxCommand, true, false, nullptr, false, 0));
    } else {
        // The scale caption is 50 wide so that, starting at x + 17, it ends at x + 67, just left
        // of the lock button at x + 68.
        int captionWidth = which == kScale ? 50 : titleWidth;
        section.caption = built(new qvCaption(
            qvRect(x + kFieldIndent, kTitleY, x + kFieldIndent + captionWidth, kTitleY + 16), this,
            title, 0, kCaptionLeft, nullptr, false, 0, 0, nullptr, 0));
    }
    if (which == kScale) {
        scaleLockButton =
            built(new qvPictureButton(qvRect(x + 68, kTitleY, x + 68 + 11, kTitleY + 15), this,
                                      kTransformScaleLock, false, 0, 0, 0, 0));
        scaleLockButton->setPicture(kTransformLockOffPicture);
        scaleLockButton->setOnPicture(kTransformLockOnPicture);
        scaleLockButton->setButtonState(5);
        // The button shows the run-wide lock state.
        if (scaleLock) {
            scaleLockButton->setOn();
        } else {
            scaleLockButton->setOff();
        }
    }
    int y = kFirstRowY;
    const int fieldWidth = static_cast<int>(column - 27);
    for (int axis = 0; axis < 3; ++axis) {
        // The rotate section of a 2D dialog has only the Z field, unlabelled; the other sections
        // always have X and Y and have Z only in 3D. A field not made stays null.
        bool exists = which == kRotate && !threeD ? axis == 2 : axis < 2 || threeD;
        if (!exists) continue;
        const char* label = which == kRotate && !threeD ? "" : kAxisLabels[axis];
        qvCapEd* entry = new qvCapEd(this, kind.firstEntry + axis, label, false, x + kFieldIndent,
                                     y, kLabelWidth, 0, kind.smallStep, kind.largeStep, fieldWidth);
        section.fields[axis] = entry;
        entry->getEntry()->setRange(kind.minimum, kind.maximum);
        // Rows advance only for fields that exist, so Reset sits one row under the last field: a
        // 2D rotate section has its field at 48 and Reset at 74.
        y += kRowStep;
    }
    section.reset = built(new qvButton(
        qvRect(x + kFieldIndent, y, x + kFieldIndent + titleWidth - 3, y + kButtonHeight), this,
        "Reset", kind.resetCommand, false, nullptr));
}

// Deletes every control the dialog may hold; initFields sets them all to null, so controls never
// built, such as the caption of a check-box section or Apply without an owner, are deleted as null
// pointers.
VividTransformDialog::~VividTransformDialog() {
    delete okButton;
    delete cancelButton;
    delete applyButton;
    delete autoApplyBox;
    for (Section& section : sections) {
        delete section.caption;
        delete section.box;
        for (qvCapEd* field : section.fields) delete field;
        delete section.reset;
    }
    for (qvFill* line : separators) delete line;
    delete scaleLockButton;
}

void VividTransformDialog::getClassName(char* buffer) {
    std::strcpy(buffer, "VividTransformDialog");
}

// Clears every control pointer and section after the base class's own fields.
void VividTransformDialog::initFields() {
    qvTabbedWindow::initFields();
    okButton = cancelButton = applyButton = nullptr;
    autoApplyBox = nullptr;
    for (Section& section : sections) section = Section();
    separators[0] = separators[1] = nullptr;
    scaleLockButton = nullptr;
}

// Axes without a field, such as X and Y of a 2D rotate section, are skipped.
void VividTransformDialog::setEntry(int which, int axis, double value) {
    qvCapEd* entry = sections[which].fields[axis];
    if (!entry) return;
    entry->getEntry()->setDouble(value);
    entry->getEntry()->redraw();
}

// The fallback stands for an axis that has no field.
double VividTransformDialog::entryValue(int which, int axis, double fallback) {
    qvCapEd* entry = sections[which].fields[axis];
    return entry ? entry->getEntry()->getDouble() : fallback;
}

void VividTransformDialog::showTransform(const Transform& transform, bool translateOn,
                                         bool rotateOn, bool scaleOn) {
    const Vector3D& tv = transform.translate();
    const Vector3D& rv = transform.rotate();
    const Vector3D& sv = transform.scale();
    const double t[3] = {tv.x, tv.y, tv.z};
    const double r[3] = {rv.x, rv.y, rv.z};
    const double s[3] = {sv.x, sv.y, sv.z};
    // In percent mode translate is shown negated and times 100, so 0.25 shows -25; readTransform
    // multiplies by -0.01 to undo it.
    double translateFactor = percentMode ? -100.0 : 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        setEntry(kTranslate, axis, t[axis] * translateFactor);
        setEntry(kRotate, axis, r[axis]);
        // Scale shows in percent, and currentScale keeps the factor for the scale lock.
        setEntry(kScale, axis, s[axis] * 100.0);
        currentScale[axis] = s[axis];
    }
    // Scale first, translate last: the focus ends in the first section that
    // is on.
    const bool on[3] = {translateOn, rotateOn, scaleOn};
    for (int which = kScale; which >= kTranslate; --which) {
        Section& section = sections[which];
        if (section.box) {
            if (on[which]) {
                section.box->check();
            } else {
                section.box->uncheck();
            }
        }
        if (!on[which]) continue;
        for (qvCapEd* entry : section.fields) {
            if (entry) {
                entry->getEntry()->focusTextEntry();
                break;
            }
        }
    }
}

void VividTransformDialog::readTransform(Transform& result, bool& translateOn, bool& rotateOn,
                                         bool& scaleOn, bool invertScale) {
    // Starts from a fresh transform, so nothing of the shown transform carries over.
    result = Transform("trs", "xyz");
    // Sections without a check box always count as on.
    auto sectionOn = [this](int which) {
        return sections[which].box ? sections[which].box->isChecked() : true;
    };
    translateOn = sectionOn(kTranslate);
    rotateOn = sectionOn(kRotate);
    scaleOn = sectionOn(kScale);
    double translate[3], rotate[3], scale[3];
    for (int axis = 0; axis < 3; ++axis) {
        translate[axis] = entryValue(kTranslate, axis, 0.0);
        rotate[axis] = entryValue(kRotate, axis, 0.0);
        // A missing scale field reads as 100 percent, so its factor is 1.
        scale[axis] = entryValue(kScale, axis, 100.0) / 100.0;
        if (percentMode) translate[axis] *= -0.01;
        // With invertScale each factor becomes its reciprocal, 200 percent giving 0.5; a zero
        // factor stays 0.
        if (invertScale && scale[axis] != 0.0) scale[axis] = 1.0 / scale[axis];
    }
    result.setTranslate(Vector3D(translate[0], translate[1], translate[2]));
    result.setRotate(Vector3D(rotate[0], rotate[1], rotate[2]));
    result.setScale(Vector3D(scale[0], scale[1], scale[2]));
}

bool VividTransformDialog::isAutoApply() {
    return autoApplyBox && autoApplyBox->isChecked();
}

void VividTransformDialog::setAutoApply(bool on) {
    if (!autoApplyBox) return;
    if (on) {
        autoApplyBox->check();
    } else {
        autoApplyBox->uncheck();
    }
}

// Does nothing without an owner.
void VividTransformDialog::sendApply() {
    if (owner) owner->sendCommand(applyCommand, 0, kEventOther);
}

void VividTransformDialog::scaleChanged(int axis, int value) {
    // A nonzero notice value first takes the current factors as the reference for the lock.
    if (value != 0) {
        for (int i = 0; i < 3; ++i) referenceScale[i] = currentScale[i];
    }
    // The edited axis's new factor over its reference gives a ratio that sets the other axes from
    // their references: reference (1, 2, 1) with X edited to 200 percent gives ratio 2, so Y shows
    // 400 and Z 200. A zero reference or an unchanged value gives ratio 1, which sets the others
    // back to their references.
    if (scaleLock) {
        double changed = entryValue(kScale, axis, 100.0) / 100.0;
        double ratio = referenceScale[axis] == 0.0 || referenceScale[axis] == changed
                           ? 1.0
                           : changed / referenceScale[axis];
        for (int other = 0; other < 3; ++other) {
            if (other == axis) continue;
            setEntry(kScale, other, ratio * referenceScale[other] * 100.0);
        }
    }
    // currentScale then follows the fields, so the next reference snapshot includes the locked
    // changes.
    for (int i = 0; i < 3; ++i) {
        if (sections[kScale].fields[i]) currentScale[i] = entryValue(kScale, i, 100.0) / 100.0;
    }
}

// Returns false for a notice it handled and true to let it pass on.
bool VividTransformDialog::handleEvent(qvEvent& event) {
    // The controls' notices only; the system EDIT windows' own notices are
    // not theirs.
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    // A tab notice goes to the tabbed window first and ends here when that handler returns true.
    if (event.value == kTabNotifyValue && qvTabbedWindow::handleEvent(event)) return false;
    const int command = event.sourceId;
    switch (command) {
        case kTransformOk:
            okPressed = true;
            requestQuit();
            return false;
        case kTransformCancel:
            requestQuit();
            return false;
        case kTransformApply:
            // The dialog takes the focus before the apply command is sent.
            takeFocus(this);
            sendApply();
            return false;
        // Edits of the translate and rotate fields need no work here beyond the auto apply below.
        case kTransformTranslateX:
        case kTransformTranslateX + 1:
        case kTransformTranslateX + 2:
        case kTransformRotateX:
        case kTransformRotateX + 1:
        case kTransformRotateZ:
            break;
        case kTransformTranslateReset:
            for (int axis = 0; axis < 3; ++axis) setEntry(kTranslate, axis, 0);
            break;
        case kTransformRotateReset:
            for (int axis = 0; axis < 3; ++axis) setEntry(kRotate, axis, 0);
            break;
        // Toggling the button sets the run-wide lock, which every later dialog starts with.
        case kTransformScaleLock:
            scaleLockButton->toggle();
            scaleLock = scaleLockButton->isOn();
            break;
        // The axis is the field's offset from the X field.
        case kTransformScaleX:
        case kTransformScaleX + 1:
        case kTransformScaleZ:
            scaleChanged(command - kTransformScaleX, event.value);
            break;
        case kTransformScaleReset:
            // Reset sets 100 percent on every axis without going through scaleChanged, so
            // currentScale is not updated.
            for (int axis = 0; axis < 3; ++axis) setEntry(kScale, axis, 100);
            break;
        default:
            return true;
    }
    // Every case that reaches here, resets and lock toggles included, applies at once when Auto
    // Apply is checked.
    if (isAutoApply()) sendApply();
    return false;
}

// Keys 13 and 3 post the OK command and 27 the Cancel command to the dialog itself, so they take
// the same path as the buttons; other keys pass on.
bool VividTransformDialog::onKeyDown(qvEvent& event) {
    switch (event.keyCode) {
        case 13:
        case 3:
            sendCommand(kTransformOk, 0, kEventOther);
            return false;
        case 27:
            sendCommand(kTransformCancel, 0, kEventOther);
            return false;
        default:
            return true;
    }
}
