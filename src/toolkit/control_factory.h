// The make functions: how panels and panes build the standard controls at a
// position and size in a parent. Each builds its control with the rectangle
// (x, y, x + width, y + height) and returns it, or null when memory runs out.
#pragma once

#include "toolkit/divider.h"
#include "toolkit/fill.h"

class qvButton;
class qvCapEd;
class qvCaption;
class qvCheckbox;
class qvDirectionKnob;
class qvEditField;
class qvMenu;
class qvPicture;
class qvPictureButton;
class qvPictureFrame;
class qvSlider;
class qvTransform;
class qvWindow;

// Heights of the standard rows.
constexpr int kCaptionRowHeight = 15;
constexpr int kFieldRowHeight = 16;
constexpr int kSliderRowHeight = 28;
constexpr int kCheckboxTallHeight = 32;
constexpr int kKnobRowWidth = 135;
constexpr int kKnobRowHeight = 40;
constexpr int kTransformCompactHeight = 85;
constexpr int kTransformHeight = 105;

qvPictureFrame* makePictureFrame(qvWindow* parent, int x, int y, int w, int h, qvPicture* picture);
// A picture button without pictures yet.
qvPictureButton* makePictureButton(qvWindow* parent, int x, int y, int w, int h, int commandId);
qvTransform* makeTransform(qvWindow* parent, int x, int y, int w, bool withPivot, bool flat,
                           bool compact);
qvCaption* makeCaption(qvWindow* parent, int x, int y, int w, const char* text);
// The text is set when given; flag is the field's last constructor flag.
qvEditField* makeEditField(qvWindow* parent, int x, int y, int w, int commandId, const char* text,
                           bool flag);
// A labelled numeric entry (label width w left of a field of fieldWidth)
// whose field accepts minimum to maximum; the spin button steps by
// smallStep, with Shift by largeStep.
qvCapEd* makeCapEd(qvWindow* parent, int x, int y, int w, int fieldWidth, int commandId,
                   const char* label, double value, double minimum, double maximum,
                   double smallStep = 1, double largeStep = 10);
qvMenu* makeMenu(qvWindow* parent, int x, int y, int w, int commandId);
qvSlider* makeSlider(qvWindow* parent, int x, int y, int w, int commandId, const char* label,
                     double minimum, double maximum, double value, int decimals);
// (w + 20) x 16: the box and a caption w wide; switched on when asked.
qvCheckbox* makeCheckbox(qvWindow* parent, int x, int y, int w, int commandId, const char* caption,
                         bool on);
// The same, 32 high, for a caption of two lines.
qvCheckbox* makeCheckboxTall(qvWindow* parent, int x, int y, int w, int commandId,
                             const char* caption, bool on);
qvButton* makeButton(qvWindow* parent, int x, int y, int w, int commandId, const char* name);
qvDirectionKnob* makeDirectionKnob(qvWindow* parent, int x, int y, int commandId, const char* label,
                                   double value1, double value2, bool secondPointer);
