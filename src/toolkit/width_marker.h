// qvWidthMarker: a thin strip with one draggable triangular marker whose
// position is a value in pixels of some content (the wrap width of a text
// block, for example). The offset is the content's horizontal scroll, so the
// marker sits at value - offset on the strip.
//
// Tells the parent 1 when a drag starts, 0 at every move with the button held
// (also without a change) and 0 at a release inside the strip unless Shift
// is held.
#pragma once

#include "toolkit/control.h"

class qvDevice;

class qvWidthMarker : public qvControl {
public:
    qvWidthMarker(const qvRect& bounds, qvWindow* parent, int commandId, double minimum,
                  double maximum, double value);
    ~qvWidthMarker() override = default;

    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void initFields() override;
    void disable() override { qvControl::disable(); }
    void enable() override { qvControl::enable(); }

    virtual double getValue() { return value; }
    // Redraws; the value is kept as given, also outside the range.
    virtual void setValue(double v);
    virtual void setMinimum(double v);
    virtual void setMaximum(double v);
    virtual void setOffset(int pixels) { offset = pixels; }
    virtual void drawMarker(qvDevice& device, int height);
    virtual int markerLeft() { return markerX() - 6; }
    virtual int markerRight() { return markerX() + 6; }
    virtual int markerX() { return static_cast<int>(value) - offset; }
    virtual int stripHeight();

    bool isDragging() const { return dragging; }

private:
    double minimum = 0;
    double maximum = 0;
    int offset = 0;
    bool dragging = false;
    int pressX = 0;
    double value = 0;
};
