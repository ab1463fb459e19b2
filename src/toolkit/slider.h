// qvSlider: the numeric value control. A horizontal track with one thumb (a
// value) or two (a value and a second value), a title to the left or above,
// optional numeric fields at the top right, a linear or non-linear mapping
// of values to the track, soft limits for typed values, a snap value, and
// notifications by the real-time rule (every changed drag step, or once at
// the release, as the "RealtimeSliders" setting and Shift say).
//
// Notifications to the parent: -12345 at every press; 0 per changed drag
// step or at the release; for a typed value the field's own value (0, 1 or
// 2), a Tab preceded by -12345.
#pragma once

#include <memory>
#include <string>

#include "toolkit/control.h"

class qvDevice;
class qvEditField;

// A value as the fields show it: with decimals, that many digits whose
// trailing zeros and trailing point are removed; with none, rounded half
// away from zero.
std::string formatSliderValue(double value, int decimals);

class qvSlider : public qvControl {
public:
    static constexpr double kNoMaxSpan = -10000;

    // A title of labelStyle 0 stands left of the track, of style 1 above it
    // (with the values after it when there is no field). secondValue is the
    // second thumb's value.
    qvSlider(const char* title, const qvRect& bounds, qvWindow* parent, int commandId,
             double minimum, double maximum, double value, int decimals, int labelStyle,
             bool withField, bool nonlinear, double middleValue, bool twoThumbs,
             bool thumbsIndependent, int secondValue, bool rangeGrip);
    ~qvSlider() override;

    void setBounds(const qvRect& rect) override;
    void focusTextEntry() override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void initFields() override;
    void disable() override;
    void enable() override;
    bool focusFirst() override;
    bool focusLast() override;

    virtual double getSpanOfRange() { return maximum - minimum; }
    virtual void setSmallStyle(bool on) { smallStyle = on; }
    virtual bool isSmallStyle() { return smallStyle; }
    virtual void setTwoThumbs(bool on);
    virtual bool hasTwoThumbs() { return twoThumbs; }
    virtual void setMaxSpan(double span);
    virtual double getMaxSpan() { return maxSpan; }
    virtual void setThumbsIndependent(bool on) { thumbsIndependent = on; }
    virtual bool areThumbsIndependent() { return thumbsIndependent; }
    virtual double getValue() { return value; }
    // Redraws; the value is not clamped.
    virtual void setValue(double v);
    virtual double getSecondValue() { return secondValue; }
    virtual void setSecondValue(double v);
    virtual void setLimitsEnabled(bool on);
    virtual void setLimits(double lower, double upper);
    virtual void setLowerLimit(double v);
    virtual void setUpperLimit(double v);
    // A middle value of 0 means a tenth of the way along the range.
    virtual void setNonlinear(bool on, double middle);
    virtual void setSnapValue(int v);
    virtual void setMinimum(double v);
    virtual void setMaximum(double v);
    virtual void setDecimals(int n);
    virtual void setRangeAndDecimals(double low, double high, int n);
    virtual double getMinimum() { return minimum; }
    virtual double getMaximum() { return maximum; }
    virtual void drawTrack(qvDevice& device);
    virtual void drawThumb(qvDevice& device, bool first);
    virtual void drawRangeGrip(qvDevice& device);
    virtual int trackRight();
    virtual int trackLeft();
    virtual int trackY();
    virtual int trackLength() { return trackRight() - trackLeft(); }
    virtual int thumbLeft(bool first) { return pixelForValue(first) - (smallStyle ? 5 : 4); }
    virtual int thumbRight(bool first) { return pixelForValue(first) + (smallStyle ? 6 : 5); }
    virtual int pixelForValue(bool first);
    virtual int thumbTop();
    // Sets the value (or the second value) from the thumb's dragged x.
    virtual void valueFromPixel(bool first);
    virtual void applyLimits();

    // Writes the values into the fields; with keepTyping, a field that has
    // the keyboard focus is left as the user has it.
    void showValues(bool keepTyping = false);
    // The text of a style-1 title: the title, and without a field ": " and
    // the value with all its decimals (untrimmed), or truncated without.
    std::string labelText();
    qvEditField* getValueField() const { return valueField; }
    qvEditField* getSecondField() const { return secondField; }
    int getDragMode() const { return dragMode; }
    // Where a thumb is put for valueFromPixel.
    void setThumbX(bool first, int x) { thumbX[first ? 0 : 1] = x; }

private:
    struct NonlinearParameters {
        double offset = 0;
        double scale = 1;
        double base = 0;
        double range = 1;
        double exponent = 1;
    };
    // Whether values map onto the track as their settings say: a span, a
    // track and (non-linear) a middle value above the minimum. Otherwise the
    // track shows a span of 1 and drags leave the thumbs where they are.
    bool mappable();
    int labelWidthNow();
    void placeFields();
    void makeFields(bool two);
    void dragStep(int x);

    qvEditField* valueField = nullptr;   // owned
    qvEditField* secondField = nullptr;  // owned
    double minimum = 0;
    double maximum = 0;
    bool lowerLimitOn = false;
    bool upperLimitOn = false;
    double lowerLimit = 0;
    double upperLimit = 0;
    int labelStyle = 0;
    int labelWidth = -1;
    double value = 0;
    double secondValue = 0;
    int thumbX[2] = {0, 0};
    int lastX = 0;
    int pressX = 0;
    bool moved = false;
    int grabOffset[2] = {0, 0};
    int decimals = 0;
    bool nonlinear = false;
    std::unique_ptr<NonlinearParameters> parameters;
    double middleValue = 0;
    bool snapOn = false;
    int snapValue = 0;
    bool smallStyle = true;
    bool twoThumbs = false;
    bool thumbsIndependent = false;
    double maxSpan = kNoMaxSpan;
    bool rangeGrip = false;
    int dragMode = 0;
};
