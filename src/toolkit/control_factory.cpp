/*
 * Builds the standard controls with new inside orNull, which turns std::bad_alloc into a null
 * result, so callers test the returned pointer instead of catching. Most builders form the
 * rectangle (x, y, x + w, y + h), with the height taken from the row constants unless the caller
 * passes h. Some then adjust the new control before returning it by setting a picture, a text, a
 * range, a check state or the command id. makeCapEd and makeDirectionKnob are placed differently:
 * the first gets a position and widths instead of a rectangle, and the second has a fixed size.
 */
#include "toolkit/control_factory.h"

#include <new>

#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/direction_knob.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "toolkit/picture_frame.h"
#include "toolkit/slider.h"
#include "toolkit/transform_entry.h"

namespace {

// Runs a builder; null when memory runs out.
template <typename Build>
auto orNull(Build build) -> decltype(build()) {
    // The return type is whatever the builder returns, so every return in a lambda must yield the
    // same pointer type. Only std::bad_alloc is caught; any other exception from a constructor or
    // a follow-up call reaches the caller.
    try {
        return build();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

qvPictureFrame* makePictureFrame(qvWindow* parent, int x, int y, int w, int h, qvPicture* picture) {
    return orNull([&] {
        // With x = 10 and w = 20 the frame spans 10 to 30, the right edge lying outside it as
        // qvRect defines. A null picture leaves the frame without one.
        auto* frame = new qvPictureFrame(qvRect(x, y, x + w, y + h), parent, 0);
        if (picture) frame->setPicture(picture);
        return frame;
    });
}

qvPictureButton* makePictureButton(qvWindow* parent, int x, int y, int w, int h, int commandId) {
    return orNull([&] {
        // Apart from the rectangle and commandId, every constructor argument is fixed at false or
        // zero.
        return new qvPictureButton(qvRect(x, y, x + w, y + h), parent, commandId, false, 0, 0, 0,
                                   0);
    });
}

qvTransform* makeTransform(qvWindow* parent, int x, int y, int w, bool withPivot, bool flat,
                           bool compact) {
    // compact picks 85 instead of 105, so a compact transform placed at y = 100 ends at 185
    // instead of 205.
    int h = compact ? kTransformCompactHeight : kTransformHeight;
    return orNull(
        [&] { return new qvTransform(qvRect(x, y, x + w, y + h), parent, 0, withPivot, flat); });
}

qvCaption* makeCaption(qvWindow* parent, int x, int y, int w, const char* text) {
    return orNull([&] {
        // The row is always 15 high: a caption at y = 40 spans 40 to 55, whatever the length of
        // the text.
        auto* caption = new qvCaption(qvRect(x, y, x + w, y + kCaptionRowHeight), parent, text, 0,
                                      kCaptionLeft, nullptr, false, 0, 0, nullptr, 0);
        // A caption row has no command: panes find it by its window id.
        caption->setCommandId(0);
        return caption;
    });
}

qvEditField* makeEditField(qvWindow* parent, int x, int y, int w, int commandId, const char* text,
                           bool flag) {
    return orNull([&] {
        // The field is one 16-pixel row high. A null text skips setText and leaves the field's
        // text as the constructor made it.
        auto* field = new qvEditField(qvRect(x, y, x + w, y + kFieldRowHeight), parent, commandId,
                                      false, false, false, false, 0, 0, 0, false, flag);
        if (text) field->setText(text);
        return field;
    });
}

qvCapEd* makeCapEd(qvWindow* parent, int x, int y, int w, int fieldWidth, int commandId,
                   const char* label, double value, double minimum, double maximum,
                   double smallStep, double largeStep) {
    return orNull([&] {
        // No rectangle is passed here. The constructor gets x + w, the point where the label of
        // width w ends, along with y, w and fieldWidth; with x = 10 and w = 50 that point is 60.
        auto* entry = new qvCapEd(parent, commandId, label, false, x + w, y, w, value, smallStep,
                                  largeStep, fieldWidth);
        // The range goes to the inner field returned by getEntry after construction, so this code
        // does not check the starting value against minimum and maximum.
        entry->getEntry()->setRange(minimum, maximum);
        return entry;
    });
}

qvMenu* makeMenu(qvWindow* parent, int x, int y, int w, int commandId) {
    return orNull([&] {
        return new qvMenu(qvRect(x, y, x + w, y + kFieldRowHeight), parent, commandId, false, false,
                          nullptr);
    });
}

qvSlider* makeSlider(qvWindow* parent, int x, int y, int w, int commandId, const char* label,
                     double minimum, double maximum, double value, int decimals) {
    return orNull([&] {
        // Only the label, rectangle, command id, range, value and decimals vary; the trailing
        // flags and zeros are the same for every slider built here.
        return new qvSlider(label, qvRect(x, y, x + w, y + kSliderRowHeight), parent, commandId,
                            minimum, maximum, value, decimals, 0, true, false, 0, false, false, 0,
                            false);
    });
}

namespace {

// Inside the anonymous namespace, this builder is reached only through makeCheckbox and
// makeCheckboxTall, which differ only in h (16 or 32).
qvCheckbox* checkbox(qvWindow* parent, int x, int y, int w, int h, int commandId,
                     const char* caption, bool on) {
    return orNull([&] {
        auto* box = new qvCheckbox(qvRect(x, y, x + w + 20, y + h), parent, caption, commandId,
                                   true, false, nullptr, false, 0);
        // check is called only when on is set; otherwise the box keeps the state it was
        // constructed with.
        if (on) box->check();
        return box;
    });
}

}  // namespace

qvCheckbox* makeCheckbox(qvWindow* parent, int x, int y, int w, int commandId, const char* caption,
                         bool on) {
    return checkbox(parent, x, y, w, kFieldRowHeight, commandId, caption, on);
}

qvCheckbox* makeCheckboxTall(qvWindow* parent, int x, int y, int w, int commandId,
                             const char* caption, bool on) {
    return checkbox(parent, x, y, w, kCheckboxTallHeight, commandId, caption, on);
}

qvButton* makeButton(qvWindow* parent, int x, int y, int w, int commandId, const char* name) {
    return orNull([&] {
        // A button is one 16-pixel field row high and w wide.
        return new qvButton(qvRect(x, y, x + w, y + kFieldRowHeight), parent, name, commandId,
                            false, nullptr);
    });
}

qvDirectionKnob* makeDirectionKnob(qvWindow* parent, int x, int y, int commandId, const char* label,
                                   double value1, double value2, bool secondPointer) {
    return orNull([&] {
        // The caller gives no size: the knob is always 135 by 40 from (x, y).
        return new qvDirectionKnob(label, qvRect(x, y, x + kKnobRowWidth, y + kKnobRowHeight),
                                   parent, commandId, value1, value2, secondPointer, true, true);
    });
}
