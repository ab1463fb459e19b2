/*
 * Draws and drives a horizontal slider: a label on the left, a track from trackLeft to trackRight,
 * one or two triangular thumbs placed by pixelForValue, and optionally one or two edit fields at
 * the top right. A press picks a drag mode: 1 for the first thumb, 2 for the second, 3 for both
 * through the range grip. Each move then goes through dragStep, which turns the pointer into
 * values with valueFromPixel, clamps and orders them, then redraws, refreshes the fields and may
 * notify. Text typed into the fields comes back as commands to handleEvent; only that path applies
 * the lower and upper limits.
 */
#include "toolkit/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/realtime_rule.h"
#include "toolkit/region.h"

namespace {

constexpr int kFieldWidth = 35;
constexpr int kFieldHeight = 16;

// Rounded half away from zero.
double roundedAway(double v) {
    // 2.5 gives 3, -2.5 gives -3 and -2.4 gives -2.
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

std::string withDecimals(double v, int decimals) {
    char format[8] = "%0.0f";
    // Index 3 of the format is its precision digit, so 2 decimals give "%0.2f"; counts outside 0
    // to 9 are clamped.
    format[3] = static_cast<char>('0' + std::clamp(decimals, 0, 9));
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

std::string labelValue(double v, int decimals) {
    // The int cast truncates toward zero, so with no decimals 2.7 shows as 2 here, while
    // formatSliderValue gives 3.
    return decimals > 0 ? withDecimals(v, decimals) : std::to_string(static_cast<int>(v));
}

double readTyped(qvEditField* field) {
    char text[kEditTextCapacity] = {};
    field->getText(text);
    float typed = 0;
    // Text holding no number leaves typed at 0. The value passes through a float, so only float
    // precision survives.
    std::sscanf(text, "%f", &typed);
    return typed;
}

}  // namespace

std::string formatSliderValue(double v, int decimals) {
    // Whole numbers round half away from zero, so -2.5 shows as -3.
    if (decimals <= 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(roundedAway(v)));
        return text;
    }
    std::string text = withDecimals(v, decimals);
    // Trailing zeros are cut only when the text has a point. So 3 with 2 decimals becomes "3.00"
    // and then "3", and 2.50 becomes "2.5".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

qvSlider::qvSlider(const char* title, const qvRect& bounds, qvWindow* parent, int commandId,
                   double low, double high, double initial, int places, int style, bool withField,
                   bool curved, double middle, bool two, bool independent, int second, bool grip)
    : qvControl(bounds, parent, title, commandId) {
    // Resets every member first; the assignments below then override those defaults.
    qvSlider::initFields();
    minimum = low;
    maximum = high;
    value = initial;
    secondValue = second;
    decimals = places;
    labelStyle = style;
    twoThumbs = two;
    thumbsIndependent = independent;
    rangeGrip = grip;
    smallStyle = true;
    snapOn = false;
    // setNonlinear reads minimum and maximum, so it has to follow their assignment.
    if (curved) setNonlinear(true, middle);
    create();
    if (withField) makeFields(twoThumbs);
    // Writes the starting values into any fields; with decimals 0 or less this also rounds the
    // stored values.
    showValues();
}

qvSlider::~qvSlider() {
    delete valueField;
    delete secondField;
}

void qvSlider::initFields() {
    valueField = nullptr;
    secondField = nullptr;
    minimum = maximum = 0;
    lowerLimitOn = upperLimitOn = false;
    lowerLimit = upperLimit = 0;
    labelStyle = 0;
    // -1 means not yet measured; labelWidthNow fills it in and reuses it afterwards.
    labelWidth = -1;
    value = secondValue = 0;
    thumbX[0] = thumbX[1] = 0;
    lastX = pressX = 0;
    moved = false;
    grabOffset[0] = grabOffset[1] = 0;
    decimals = 0;
    nonlinear = false;
    parameters.reset();
    middleValue = 0;
    snapOn = false;
    snapValue = 0;
    smallStyle = true;
    twoThumbs = false;
    thumbsIndependent = false;
    maxSpan = kNoMaxSpan;
    rangeGrip = false;
    dragMode = 0;
}

// Deletes any earlier fields first, so calling again swaps one field for two or back. Both fields
// carry the slider's own command id, which is how handleEvent recognises their commands.
void qvSlider::makeFields(bool two) {
    delete valueField;
    delete secondField;
    valueField = new qvEditField(qvRect(0, 0, kFieldWidth, kFieldHeight), this, getCommandId(),
                                 true, false, false, false, 0, 0, 0, false, false);
    secondField =
        two ? new qvEditField(qvRect(0, 0, kFieldWidth, kFieldHeight), this, getCommandId(), true,
                              false, false, false, 0, 0, 0, false, false)
            : nullptr;
    placeFields();
    valueField->show();
    if (secondField) secondField->show();
}

// Fields sit on the top row and are 35 wide. With client right at 200, two fields span 120 to 155
// and 160 to 195; a single field spans 160 to 195.
void qvSlider::placeFields() {
    qvRect client;
    getClientRect(client);
    if (valueField && secondField) {
        valueField->setBounds(
            qvRect(client.right - 80, 0, client.right - 80 + kFieldWidth, kFieldHeight));
        secondField->setBounds(
            qvRect(client.right - 40, 0, client.right - 40 + kFieldWidth, kFieldHeight));
    } else if (valueField) {
        valueField->setBounds(
            qvRect(client.right - 40, 0, client.right - 40 + kFieldWidth, kFieldHeight));
    }
}

void qvSlider::setBounds(const qvRect& rect) {
    qvControl::setBounds(rect);
    placeFields();
    showValues();
}

// With decimals 0 or less the stored values are rounded even while a field is being typed in;
// keepTyping only stops a focused field's text from being rewritten. Text is set only when it
// differs, and a slot with no field is skipped along with its value.
void qvSlider::showValues(bool keepTyping) {
    qvEditField* fields[2] = {valueField, secondField};
    double* values[2] = {&value, &secondValue};
    for (int i = 0; i < 2; ++i) {
        if (!fields[i]) continue;
        if (decimals <= 0) *values[i] = roundedAway(*values[i]);
        if (keepTyping && fields[i]->hasFocus()) continue;
        std::string text = formatSliderValue(*values[i], decimals);
        char shown[kEditTextCapacity] = {};
        fields[i]->getText(shown);
        if (text != shown) fields[i]->setText(text.c_str());
    }
}

void qvSlider::focusTextEntry() {
    if (!isDisabled() && valueField) valueField->focusTextEntry();
}

// Steps into the pair. With none focused it goes to the value field, and with the value field
// focused it goes to the second field. It returns false once the second field has focus, or when
// there is no field to move to.
bool qvSlider::focusFirst() {
    bool eitherFocused =
        (valueField && valueField->hasFocus()) || (secondField && secondField->hasFocus());
    if (valueField && !eitherFocused) {
        valueField->focusTextEntry();
        return true;
    }
    if (secondField && !secondField->hasFocus()) {
        secondField->focusTextEntry();
        return true;
    }
    return false;
}

// Mirrors focusFirst. With none focused it goes to the second field, or to the value field if
// there is only one. With the second field focused it goes back to the value field, and it returns
// false once the value field has focus.
bool qvSlider::focusLast() {
    bool eitherFocused =
        (valueField && valueField->hasFocus()) || (secondField && secondField->hasFocus());
    if (secondField && !eitherFocused) {
        secondField->focusTextEntry();
        return true;
    }
    if (valueField && !valueField->hasFocus()) {
        valueField->focusTextEntry();
        return true;
    }
    return false;
}

void qvSlider::disable() {
    if (valueField) valueField->disable();
    if (secondField) secondField->disable();
    qvControl::disable();
}

void qvSlider::enable() {
    if (valueField) valueField->enable();
    if (secondField) secondField->enable();
    qvControl::enable();
}

void qvSlider::setTwoThumbs(bool on) {
    twoThumbs = on;
    if (on) {
        // Joined thumbs must stay in order, so the second value is raised to at least the first.
        if (!thumbsIndependent) secondValue = std::max(value, secondValue);
        // The number of fields follows the number of thumbs only when the slider already has a
        // value field.
        if (valueField && !secondField) {
            makeFields(true);
            showValues();
        }
    } else if (valueField && secondField) {
        makeFields(false);
        showValues();
    }
    redraw();
}

void qvSlider::setMaxSpan(double span) {
    maxSpan = span;
    // The span is on only above kNoMaxSpan. The second value is then pulled to within the span of
    // the first: a first value of 20 with span 10 keeps the second in 10 to 30.
    if (maxSpan > kNoMaxSpan && twoThumbs) {
        secondValue = std::clamp(secondValue, value - maxSpan, value + maxSpan);
    }
    redraw();
}

void qvSlider::setValue(double v) {
    // No clamping to the range or the limits; the fields catch up at the next paint through
    // showValues(true).
    value = v;
    redraw();
}

void qvSlider::setSecondValue(double v) {
    secondValue = v;
    // Joined thumbs keep the second value at or above the first.
    if (twoThumbs && !thumbsIndependent && secondValue < value) secondValue = value;
    redraw();
}

// The limits take effect only through applyLimits, which handleEvent calls for typed values; drags
// and the setters ignore them.
void qvSlider::setLimitsEnabled(bool on) {
    lowerLimitOn = on;
    upperLimitOn = on;
}

void qvSlider::setLimits(double lower, double upper) {
    setLowerLimit(lower);
    setUpperLimit(upper);
}

void qvSlider::setLowerLimit(double v) {
    lowerLimit = v;
    lowerLimitOn = true;
}

void qvSlider::setUpperLimit(double v) {
    upperLimit = v;
    upperLimitOn = true;
}

void qvSlider::setNonlinear(bool on, double middle) {
    nonlinear = on;
    if (!on) return;
    // A middle of 0 means a tenth of the range, so 0 to 100 puts it at 10.
    middleValue = middle == 0 ? minimum + (maximum - minimum) / 10 : middle;
    parameters = std::make_unique<NonlinearParameters>();
    parameters->base = minimum;
    parameters->range = maximum - minimum;
    double t = (middleValue - minimum) / (maximum - minimum);
    // exp(0.5 ln(1/t)) is the square root of 1/t: a middle at a tenth of the range gives t = 0.1
    // and an exponent of about 3.16.
    parameters->exponent = std::exp(0.5 * std::log(1 / t));
}

void qvSlider::setSnapValue(int v) {
    // valueFromPixel pulls any dragged value within 3 of v onto it: with snap 50, 52.4 becomes 50.
    snapOn = true;
    snapValue = v;
}

void qvSlider::setMinimum(double v) {
    minimum = v;
    // Only the first value is pulled into the new range; the second is left as it is.
    if (value < minimum) value = minimum;
    redraw();
}

void qvSlider::setMaximum(double v) {
    maximum = v;
    if (value > maximum) value = maximum;
    redraw();
}

void qvSlider::setDecimals(int n) {
    decimals = n;
    redraw();
}

void qvSlider::setRangeAndDecimals(double low, double high, int n) {
    minimum = low;
    maximum = high;
    decimals = n;
    // The clamp uses the smaller and larger bound, so reversed bounds still work; the second value
    // is not clamped.
    value = std::clamp(value, std::min(low, high), std::max(low, high));
    redraw();
}

void qvSlider::applyLimits() {
    for (double* v : {&value, &secondValue}) {
        if (lowerLimitOn && *v < lowerLimit) *v = lowerLimit;
        if (upperLimitOn && *v > upperLimit) *v = upperLimit;
    }
}

int qvSlider::labelWidthNow() {
    // Measured once and cached: style 1 takes 10 pixels, an empty title 6, otherwise the title's
    // text width plus 10.
    if (labelWidth >= 0) return labelWidth;
    if (labelStyle == 1) {
        labelWidth = 10;
    } else if (getTitle()[0] == '\0') {
        labelWidth = 6;
    } else {
        qvDevice device(this, true);
        labelWidth = device.textWidth(getTitle()) + 10;
    }
    return labelWidth;
}

int qvSlider::trackRight() {
    qvRect c;
    getClientRect(c);
    // Ten pixels in from the right edge, or six when the client is under 8 high: right 200 gives
    // 190, or 194 on a client 6 high.
    return c.right + (c.getHeight() < 8 ? 4 : 0) - 10;
}

int qvSlider::trackLeft() {
    qvRect c;
    getClientRect(c);
    // A short client leaves 6 pixels on the left; any other leaves room for the label.
    return c.left + (c.getHeight() < 8 ? 6 : labelWidthNow());
}

int qvSlider::trackY() {
    qvRect c;
    getClientRect(c);
    return smallStyle ? c.bottom - 8 : c.bottom;
}

int qvSlider::thumbTop() {
    qvRect c;
    getClientRect(c);
    return smallStyle ? trackY() + 5 : c.bottom - 6;
}

bool qvSlider::mappable() {
    // A zero range or an empty track cannot be mapped; a curved slider also needs its middle above
    // the minimum.
    if (maximum == minimum || trackLength() <= 0) return false;
    return !nonlinear || !parameters || middleValue > minimum;
}

int qvSlider::pixelForValue(bool first) {
    double v = first ? value : secondValue;
    double L = trackLength();
    double W = labelWidthNow();
    double x;
    if (!mappable()) {
        // An unmappable range skips the division; the clamp below then pins the result inside the
        // track.
        x = L * (v - minimum) + W;
    } else if (!nonlinear || !parameters) {
        // Linear case: over 0 to 100, with a 150-pixel track and a label 40 wide, a value of 50
        // lands at 115.
        x = L * (v - minimum) / (maximum - minimum) + W;
    } else if (v < minimum) {
        x = W;
    } else if (v < middleValue) {
        // Below the middle, the curve is linear over the first half of the track: with 0 to 100,
        // middle 10 and 150 pixels, a value of 5 lands 37.5 pixels in.
        x = (v - minimum) * (0.5 / (middleValue - minimum)) * L + W;
    } else {
        const NonlinearParameters& p = *parameters;
        // Above the middle, the position follows a power of the value's share of the range, using
        // the scale, offset and exponent held in parameters.
        x = L * (p.scale * std::pow((v - p.base) / p.range, 1 / p.exponent) + p.offset) + W;
    }
    // Whatever the branch, the pixel stays between the two ends of the track.
    x = std::clamp(x, static_cast<double>(trackLeft()), static_cast<double>(trackRight()));
    return static_cast<int>(x);
}

void qvSlider::valueFromPixel(bool first) {
    // An unmappable slider keeps its values unchanged.
    if (!mappable()) return;
    // The distance is measured from the track's left end to the thumb pixel that dragStep stored.
    double d = thumbX[first ? 0 : 1] - trackLeft();
    double L = trackLength();
    double v;
    if (!nonlinear || !parameters) {
        // Inverts the linear mapping: pixel 115 on a track starting at 40 and 150 long, over 0 to
        // 100, gives back 50.
        v = (maximum - minimum) * d / L + minimum;
    } else if (d <= 0) {
        v = minimum;
    } else {
        double f = d / L;
        if (f < 0.5) {
            // Maps the first half of the track back onto the values below the middle: f = 0.25
            // with 0 to 100 and middle 10 gives 5.
            v = minimum + (middleValue - minimum) * 2 * f;
        } else {
            const NonlinearParameters& p = *parameters;
            v = std::pow((f - p.offset) / p.scale, p.exponent) * p.range + p.base;
            // Values from the curved half never drop below 1.
            if (v < 1) v = 1;
        }
    }
    if (snapOn && std::fabs(v - snapValue) < 3) v = snapValue;
    (first ? value : secondValue) = v;
}

bool qvSlider::onMouseDown(qvEvent& event) {
    if (isDisabled()) return true;
    notify(kNotifyPreClick, kEventOther);
    int x = event.position.x;
    pressX = lastX = x;
    // A press strictly inside the first thumb keeps that thumb's offset and waits for the pointer
    // to move, so a plain click leaves the value alone. A press anywhere else sets moved with a
    // zero offset, so the thumb can jump straight to the pointer.
    if (x > thumbLeft(true) && x < thumbRight(true)) {
        moved = false;
        grabOffset[0] = pixelForValue(true) - x;
    } else {
        moved = true;
        grabOffset[0] = 0;
    }
    qvControl::onMouseDown(event);
    // With one thumb, any press starts dragging it at once.
    if (!twoThumbs) {
        dragMode = 1;
        onMouseMove(event);
        redraw();
        return false;
    }
    dragMode = 0;
    int m = (pixelForValue(true) + pixelForValue(false)) / 2;
    // The grip's hit zone runs from 1 pixel left to 4 pixels right of the midpoint. Thumbs at 100
    // and 140 give 119 to 124, and a press there drags both thumbs, each with its own offset.
    if (rangeGrip && x >= m - 1 && x <= m + 4) {
        grabOffset[0] = pixelForValue(true) - x;
        grabOffset[1] = pixelForValue(false) - x;
        dragMode = 3;
        onMouseMove(event);
        redraw();
        return false;
    }
    // When both thumbs sit at the minimum, the second is picked, since a joined first thumb could
    // not move past it.
    if (value == minimum && secondValue == minimum) {
        dragMode = 2;
    } else if (x >= thumbLeft(true) && x <= thumbRight(true)) {
        dragMode = 1;
    } else if (x >= thumbLeft(false) && x <= thumbRight(false)) {
        dragMode = 2;
    } else {
        // A press off both thumbs starts no drag, and dragMode stays 0.
        redraw();
        return false;
    }
    bool first = dragMode == 1;
    // The chosen thumb keeps its offset to the pointer, so it does not jump on the first move.
    grabOffset[first ? 0 : 1] = pixelForValue(first) - x;
    onMouseMove(event);
    redraw();
    return false;
}

void qvSlider::dragStep(int x) {
    double oldValue = value, oldSecond = secondValue;
    bool spanOn = maxSpan > kNoMaxSpan && twoThumbs;
    // Mode 1 moves the first thumb; with only one thumb, any nonzero mode does.
    if (dragMode == 1 || (!twoThumbs && dragMode != 0)) {
        thumbX[0] = x + grabOffset[0];
        valueFromPixel(true);
        if (value < minimum) value = minimum;
        if (value >= maximum) value = maximum;
        // Joined thumbs stop the first at the second. With a span on, the second is dragged along
        // to stay within it.
        if (twoThumbs && !thumbsIndependent && value > secondValue) value = secondValue;
        if (spanOn) secondValue = std::clamp(secondValue, value - maxSpan, value + maxSpan);
    } else if (dragMode == 2) {
        thumbX[1] = x + grabOffset[1];
        valueFromPixel(false);
        if (secondValue < minimum) secondValue = minimum;
        if (secondValue >= maximum) secondValue = maximum;
        // Joined thumbs stop the second at the first; with a span on, the first follows it.
        if (!thumbsIndependent && secondValue < value) secondValue = value;
        if (spanOn) value = std::clamp(value, secondValue - maxSpan, secondValue + maxSpan);
    } else if (dragMode == 3 && mappable()) {
        // Mode 3 keeps the old gap D. Over 0 to 100, with values 20 and 50, a drag that would put
        // the first at -5 stops it at 0 and the second at 30.
        double D = oldSecond - oldValue;
        thumbX[0] = x + grabOffset[0];
        thumbX[1] = x + grabOffset[1];
        valueFromPixel(true);
        valueFromPixel(false);
        // A negative gap means the second value lies below the first, so the two ends are checked
        // the other way round.
        if (D < 0) {
            if (value >= maximum) {
                value = maximum;
                secondValue = maximum + D;
            } else if (minimum >= secondValue) {
                secondValue = minimum;
                value = minimum - D;
            }
        } else if (minimum >= value) {
            value = minimum;
            secondValue = minimum + D;
        } else if (maximum <= secondValue) {
            secondValue = maximum;
            value = maximum - D;
        }
    }
    lastX = x;
    // Whole-number fields show rounded values and keep them: a step that
    // rounds to the shown value changes nothing.
    if (decimals <= 0 && valueField) {
        value = roundedAway(value);
        if (secondField) secondValue = roundedAway(secondValue);
    }
    if (value == oldValue && secondValue == oldSecond) return;
    redraw();
    showValues();
    // dragStepNotifies decides whether each step notifies; otherwise onMouseUp sends the notice on
    // release.
    if (dragStepNotifies()) notify(kNotifyClick, kEventOther);
}

bool qvSlider::onMouseMove(qvEvent& event) {
    if (isDisabled()) return true;
    qvControl::onMouseMove(event);
    if (!isButtonDown()) return false;
    // A press inside a thumb counts as moving only once the pointer leaves the column where it was
    // pressed.
    if (event.position.x != pressX) moved = true;
    if (!moved) return false;
    dragStep(event.position.x);
    return false;
}

bool qvSlider::onMouseUp(qvEvent& event) {
    if (isDisabled()) return true;
    dragMode = 0;
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    // The release tells what the drag steps left untold.
    if (!dragStepNotifies()) notify(kNotifyClick, kEventOther);
    return false;
}

bool qvSlider::handleEvent(qvEvent& event) {
    // Commands from the slider's own fields carry its command id and no window message; every
    // other event goes to the base handler.
    bool fromField = event.message == WM_NULL && event.kind == kEventCommand &&
                     event.sourceId == getCommandId() && valueField;
    if (!fromField) return qvControl::handleEvent(event);
    // Negative notice values are dropped and nothing is read.
    if (event.value < 0) return false;
    if (event.value == kNotifyTab && !isDisabled()) notify(kNotifyPreClick, kEventOther);
    double old = value;
    value = readTyped(valueField);
    if (secondField) secondValue = readTyped(secondField);
    double D = old - value;
    // A first value that moved by 1 or less counts as untouched, so the second field is taken as
    // the one typed into. A typed change of 0.5 to the first still counts as untouched.
    bool unchanged = std::fabs(D) <= 1;
    // When joined thumbs cross, the side not typed into gives way. Typing 40 into the first while
    // the second is 30 puts the first back to 30. Typing 5 into the second while the first is 10
    // raises the second to 10.
    if (twoThumbs && !thumbsIndependent && secondValue < value) {
        if (unchanged) {
            secondValue = value;
        } else {
            value = secondValue;
        }
    }
    // The span is enforced the same way, always moving the value that was not typed.
    if (maxSpan > kNoMaxSpan && twoThumbs) {
        if (unchanged) {
            value = std::clamp(value, secondValue - maxSpan, secondValue + maxSpan);
        } else {
            secondValue = std::clamp(secondValue, value - maxSpan, value + maxSpan);
        }
        showValues();
    }
    applyLimits();
    showValues();
    redraw();
    // The parent receives the field's own notice value, and only after both values have settled.
    notify(event.value, kEventOther);
    return false;
}

void qvSlider::drawTrack(qvDevice& device) {
    qvPen black(1, nullptr);
    black.selectInto(&device);
    device.moveTo(trackLeft(), trackY());
    device.lineTo(trackRight() + 1, trackY());
    black.deselect();
}

void qvSlider::drawThumb(qvDevice& device, bool first) {
    int x = pixelForValue(first);
    int top = thumbTop(), left = thumbLeft(first), right = thumbRight(first);
    // The tip sits on the track at the value's pixel. The base lies on the row below thumbTop and
    // is one pixel wider than the thumb on each side.
    qvPoint corners[3] = {qvPoint(x, trackY()), qvPoint(left - 1, top + 1),
                          qvPoint(right + 1, top + 1)};
    qvRegion triangle(corners, 3);
    bool dragged = dragMode == 3 || dragMode == (first ? 1 : 2);
    // The first thumb is lighter than the second, and a dragged thumb is darker than one at rest.
    // Each grey byte times 257 fills a 16-bit channel.
    int grey = first ? (dragged ? 196 : 228) : (dragged ? 96 : 128);
    qvBrush fill(grey * 257, grey * 257, grey * 257);
    qvBrush black{qvColor(6)};
    device.fillRegion(triangle, fill);
    device.frameRegion(triangle, black);
    qvColor lineColor(5);
    qvPen line(1, &lineColor);
    line.selectInto(&device);
    if (smallStyle) {
        device.moveTo(left + 1, top + 1);
        device.lineTo(right + 1, top + 1);
    } else {
        device.moveTo(left, top);
        device.lineTo(right + 2, top);
    }
    line.deselect();
}

void qvSlider::drawRangeGrip(qvDevice& device) {
    int x = (pixelForValue(true) + pixelForValue(false)) / 2, y = trackY();
    qvBrush black(0, 0, 0);
    device.frameRect(qvRect(x - 2, y - 3, x + 2, y + 5), black);
    // The grip darkens only while a range drag holds the button down.
    int grey = dragMode == 3 && isButtonDown() ? 128 : 204;
    qvBrush inside(grey * 257, grey * 257, grey * 257);
    device.fillRect(qvRect(x - 1, y - 2, x + 1, y + 4), inside);
    qvColor edge(160 * 257, 160 * 257, 160 * 257, qvColor::kModelRgb);
    qvPen pen(1, &edge);
    pen.selectInto(&device);
    device.moveTo(x + 2, y - 2);
    device.lineTo(x + 2, y + 3);
    device.lineTo(x - 2, y + 3);
    pen.deselect();
}

std::string qvSlider::labelText() {
    std::string text = getTitle();
    // The value joins the title only when no field shows it.
    if (!valueField) text += ": " + labelValue(value, decimals);
    return text;
}

bool qvSlider::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    buffer.setBackgroundColor(qvColor(1));
    // Fills in labelWidth, which the label drawing below reads directly.
    labelWidthNow();
    qvRect c;
    getClientRect(c);
    SetTextColor(buffer.getHdc(), isDisabled() ? RGB(128, 128, 128) : RGB(0, 0, 0));
    if (labelStyle == 0) {
        buffer.drawTextTransparent(getTitle(), c, kTextCentreVertically, true, 0);
    } else {
        qvFont font(0);
        font.selectInto(&buffer);
        buffer.drawTextTransparent(labelText().c_str(), qvRect(labelWidth, 0, c.right, c.bottom), 0,
                                   false, 0);
        // With no fields, the second value is drawn in the rightmost 30 pixels.
        if (!valueField && twoThumbs) {
            buffer.drawTextTransparent(labelValue(secondValue, decimals).c_str(),
                                       qvRect(c.right - 30, 0, c.right, c.bottom), 0, false, 0);
        }
        font.deselect();
    }
    // A repaint while the user types leaves the entry alone.
    showValues(true);
    drawTrack(buffer);
    // A disabled slider shows only its track. The grip and the second thumb are drawn first, so
    // the first thumb lies on top where they overlap.
    if (!isDisabled()) {
        if (twoThumbs) {
            if (rangeGrip) drawRangeGrip(buffer);
            drawThumb(buffer, false);
        }
        drawThumb(buffer, true);
    }
    buffer.copyTo(paint);
    return false;
}
