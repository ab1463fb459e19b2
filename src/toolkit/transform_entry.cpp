/*
 * Builds the transform panel as a grid of captions, number entries, Reset buttons and a proportion
 * lock, all owned in children, and turns each child's notice into a change of the public working
 * transform before notifying the parent. Entries are found again by command id through entry, so
 * the ChildId values tie the layout, setValues and handleEvent together. Scale entries show
 * percent while the transform holds factors. With the lock on, a change to one scale entry
 * rescales the others against a reference scale taken when a notice's value is nonzero.
 */
#include "toolkit/transform_entry.h"

#include <cstring>
#include <new>

#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/control_factory.h"
#include "toolkit/edit_field.h"
#include "toolkit/picture_button.h"

namespace {

// One lock for every qvTransform in the run; each new panel's lock button starts from it and the
// lock button writes it back.
bool proportionLock = true;

// Axis entries use consecutive ids from their X id, so rotation Y is kRotationX + 1 (22);
// handleEvent relies on these ranges.
enum ChildId {
    kPivotX = 5,
    kPivotReset = 8,
    kPositionX = 13,
    kPositionReset = 16,
    kRotationX = 21,
    kRotationZ = 23,
    kRotationReset = 24,
    kLock = 25,
    kScaleX = 30,
    kScaleReset = 33,
};

constexpr int kLabelWidth = 8;
constexpr int kFieldWidth = 48;
// The y of the X, Y and Z entry rows, indexed by axis.
constexpr int kRowY[3] = {20, 43, 66};

// Axis 0 is x, 1 is y and any other value z; the input vector is left as it is.
Vector3D withComponent(const Vector3D& v, int axis, double value) {
    Vector3D out = v;
    (axis == 0 ? out.x : axis == 1 ? out.y : out.z) = value;
    return out;
}

double component(const Vector3D& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

}  // namespace

bool qvTransform::proportionLocked() {
    return proportionLock;
}

void qvTransform::setProportionLocked(bool on) {
    proportionLock = on;
}

qvTransform::qvTransform(const qvRect& rect, qvWindow* parentWindow, int id, bool withPivot,
                         bool isFlat)
    : qvControl(rect, parentWindow, "", id) {
    create();
    flat = isFlat;
    // Reset buttons sit under the last entry row: two rows in a flat panel, three otherwise.
    const int resetY = flat ? 66 : 87;
    const char* axes[3] = {"X", "Y", "Z"};
    const int axisCount = flat ? 2 : 3;
    // Any child the factories fail to make aborts construction with bad_alloc; kept children are
    // deleted by the destructor.
    auto keep = [this](qvWindow* child) {
        if (!child) throw std::bad_alloc();
        children.append(child);
        return child;
    };
    int x0 = 16;
    if (withPivot) {
        keep(makeCaption(this, 30, 0, textWidth("Pivot", true), "Pivot"));
        for (int axis = 0; axis < axisCount; ++axis) {
            addEntry(kPivotX + axis, axes[axis], 16, kRowY[axis], 0, -100000, 100000, 10, 50);
        }
        keep(makeButton(this, 16, resetY, 62, kPivotReset, "Reset"))
            ->setToolTip("Reset pivot values to zero");
        // With a pivot column every other column moves right by 77 pixels.
        x0 = 93;
    }
    keep(makeCaption(this, x0 + 9, 0, textWidth("Position", true), "Position"))
        ->setToolTip("Change the position of the\rimage of the object");
    for (int axis = 0; axis < axisCount; ++axis) {
        addEntry(kPositionX + axis, axes[axis], x0, kRowY[axis], 0, -100000, 100000, 10, 50);
    }
    keep(makeButton(this, x0, resetY, 62, kPositionReset, "Reset"))
        ->setToolTip("Reset position values to zero");

    keep(makeCaption(this, x0 + 85, 0, textWidth("Rotation", true), "Rotation"))
        ->setToolTip("Rotate the image on the object");
    if (flat) {
        addEntry(kRotationZ, "", x0 + 77, kRowY[0], 0, -100000, 100000, 10, 45);
    } else {
        addEntry(kRotationX, "X", x0 + 77, kRowY[0], 0, -100000, 100000, 10, 45);
        addEntry(kRotationX + 1, "Y", x0 + 77, kRowY[1], 0, -100000, 100000, 10, 45);
        addEntry(kRotationZ, "Z", x0 + 77, kRowY[2], 0, -100000, 100000, 10, 45);
    }
    keep(makeButton(this, x0 + 77, flat ? 65 : 86, 62, kRotationReset, "Reset"))
        ->setToolTip("Reset rotation values to zero");

    keep(makeCaption(this, x0 + 162, 0, textWidth("Scale %", true), "Scale %"))
        ->setToolTip("Make the image bigger or smaller\ras it appears on the object");
    lock = makePictureButton(this, x0 + 203, 0, 11, 15, kLock);
    keep(lock);
    lock->setButtonState(5);
    lock->setOnPicture(kTransformLockOnPicture);
    lock->setPicture(kTransformLockPicture);
    lock->setToolTip("Lock the proportions of the image");
    lock->setToolTipHelp(
        "The ratio of X to Y will be locked at the\rtime the lock button is clicked.  You "
        "can\rthen change one value and the other will\rtrack along with it.");
    // A new panel shows the shared lock state rather than its own default.
    if (proportionLock) lock->setOn();
    for (int axis = 0; axis < axisCount; ++axis) {
        // Scale entries start at 100 percent and accept 0.1 to 10000.
        addEntry(kScaleX + axis, axes[axis], x0 + 154, kRowY[axis], 100, 0.1, 10000, 1, 5);
    }
    keep(makeButton(this, x0 + 154, resetY, 62, kScaleReset, "Reset"))
        ->setToolTip("Reset scale values to 100%");
}

void qvTransform::addEntry(int id, const char* label, int x, int y, double value, double minimum,
                           double maximum, double smallStep, double largeStep) {
    qvCapEd* capEd = makeCapEd(this, x, y, kLabelWidth, kFieldWidth, id, label, value, minimum,
                               maximum, smallStep, largeStep);
    // Like keep in the constructor, a failed entry throws instead of leaving a gap the id lookups
    // would miss.
    if (!capEd) throw std::bad_alloc();
    children.append(capEd);
}

qvTransform::~qvTransform() {
    for (qvWindow* child : children) delete child;
    children.count = 0;
}

void qvTransform::getClassName(char* buffer) {
    std::strcpy(buffer, "qvTransform");
}

// Linear search over all children; captions, buttons and the lock fail the cast and are skipped,
// and the first entry with the id wins.
qvCapEd* qvTransform::entry(int id) {
    for (qvWindow* child : children) {
        auto* capEd = dynamic_cast<qvCapEd*>(child);
        if (capEd && capEd->getCommandId() == id) return capEd;
    }
    return nullptr;
}

void qvTransform::showEntry(int id, double value) {
    // Ids without an entry, such as the Z entries of a flat panel, are ignored.
    if (qvCapEd* capEd = entry(id)) capEd->getEntry()->setDouble(value);
}

void qvTransform::setBackgroundColor(const qvColor& color, bool toChildren) {
    qvControl::setBackgroundColor(color, toChildren);
    for (qvWindow* child : children) child->setBackgroundColor(color, toChildren);
}

void qvTransform::setValues(const Transform& values) {
    transform = values;
    // In a flat panel the position and scale Z entries are missing and showEntry skips them, while
    // kRotationX + 2 is kRotationZ, so the single rotation entry shows the Z angle.
    for (int axis = 0; axis < 3; ++axis) {
        showEntry(kPositionX + axis, component(values.translate(), axis));
        showEntry(kRotationX + axis, component(values.rotate(), axis));
        // Scale factors are shown in percent: 1.5 appears as 150.
        showEntry(kScaleX + axis, component(values.scale(), axis) * 100);
    }
}

void qvTransform::scaleChanged(int axis, int value) {
    qvCapEd* changed = entry(kScaleX + axis);
    if (!changed) return;
    // The entry's percent back to a factor: 150 gives 1.5.
    double newValue = changed->getEntry()->getDouble() * 0.01;
    Vector3D scale = withComponent(transform.scale(), axis, newValue);
    if (value != 0) {
        // The reference is the scale from before this change, so later edits with a zero value
        // keep scaling against the same snapshot.
        for (int i = 0; i < 3; ++i) reference[i] = component(transform.scale(), i);
    }
    if (proportionLock) {
        // The ratio of the new value to the reference; a zero reference or an unchanged value
        // gives 1. With reference {1, 2, 1} and X set to 150, k is 1.5, so Y becomes 3.0 (shown
        // 300) and Z 1.5 (shown 150). The Z factor is scaled even when no Z entry exists.
        double k =
            reference[axis] == 0 || reference[axis] == newValue ? 1.0 : newValue / reference[axis];
        for (int other = 0; other < 3; ++other) {
            if (other == axis) continue;
            scale = withComponent(scale, other, k * reference[other]);
            showEntry(kScaleX + other, k * reference[other] * 100);
        }
    }
    transform.setScale(scale);
}

bool qvTransform::handleEvent(qvEvent& event) {
    // The children's notices only, not the EDIT windows' own.
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    if (event.value == kNotifyPreClick) {
        notify(kNotifyPreClick, kEventOther);
        return false;
    }
    // An event the base class takes ends here with no notice to the parent.
    if (qvTabbedWindow::handleEvent(event)) return false;
    const int id = event.sourceId;
    auto entryValue = [this, id] {
        qvCapEd* capEd = entry(id);
        return capEd ? capEd->getEntry()->getDouble() : 0.0;
    };
    // Each branch maps the id back to an axis by its offset from that group's X id.
    if (id >= kPivotX && id < kPivotX + 3) {
        transform.setOrigin(withComponent(transform.origin(), id - kPivotX, entryValue()));
    } else if (id >= kPositionX && id < kPositionX + 3) {
        transform.setTranslate(withComponent(transform.translate(), id - kPositionX, entryValue()));
    } else if (id >= kRotationX && id <= kRotationZ) {
        transform.setRotate(withComponent(transform.rotate(), id - kRotationX, entryValue()));
    } else if (id == kPivotReset || id == kPositionReset || id == kRotationReset ||
               id == kScaleReset) {
        // The parent hears the pre-click before the values change, as the lock also does below.
        notify(kNotifyPreClick, kEventOther);
        int first = id == kPivotReset      ? kPivotX
                    : id == kPositionReset ? kPositionX
                    : id == kRotationReset ? kRotationX
                                           : kScaleX;
        double shown = id == kScaleReset ? 100 : 0;
        // A Reset shows 0, or 100 for scale, in all three entries of its group; entries a flat
        // panel lacks are skipped.
        for (int axis = 0; axis < 3; ++axis) showEntry(first + axis, shown);
        Vector3D zero(0, 0, 0);
        if (id == kPivotReset) transform.setOrigin(zero);
        if (id == kPositionReset) transform.setTranslate(zero);
        if (id == kRotationReset) transform.setRotate(zero);
        if (id == kScaleReset) transform.setScale(Vector3D(1, 1, 1));
    } else if (id == kLock) {
        notify(kNotifyPreClick, kEventOther);
        lock->toggle();
        // Store the button's new state so every panel made later starts locked or unlocked to
        // match.
        proportionLock = lock->isOn();
    } else if (id >= kScaleX && id < kScaleX + 3) {
        scaleChanged(id - kScaleX, event.value);
    }
    // Every command reaching this point is passed on, carrying the child's notice value, after the
    // working transform has been updated.
    notify(event.value, kEventOther);
    return false;
}
