// qvPictureSlider: a picture button with a value thumb along its top edge
// and, optionally, a picture chooser inside it. Dragging the thumb sets the
// value between the minimum and the maximum and notifies the parent by the
// real-time rule; the chooser's changes reach the parent as the slider's
// own notifications.
#pragma once

#include "toolkit/picture_button.h"

class qvPictureChooser;

class qvPictureSlider : public qvPictureButton {
public:
    qvPictureSlider(const qvRect& bounds, qvWindow* parent, int commandId, double minimum,
                    double maximum, double value, bool withChooser);
    ~qvPictureSlider() override;

    void setToolTip(const char* text) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void initFields() override;

    void disable() override { qvControl::disable(); }
    void enable() override { qvControl::enable(); }

    virtual double getRangeSpan() { return maximum - minimum; }
    virtual double getValue() { return value; }
    // Redraws; the value is not clamped.
    virtual void setValue(double x);
    virtual void setMinimum(double x);
    virtual void setMaximum(double x);
    virtual double getMinimum() { return minimum; }
    virtual double getMaximum() { return maximum; }
    virtual qvPictureChooser* getChooser() { return chooser; }
    virtual void drawThumb(qvDevice& device);
    virtual int thumbLeft() { return pixelForValue() - 6; }
    virtual int thumbRight() { return pixelForValue() + 6; }
    // The value's x on the track. A slider without a span or a track shows
    // a span of 1, and a drag leaves its thumb where it is.
    virtual int pixelForValue();
    virtual int thumbTipY() { return 5; }
    virtual int trackRight();
    virtual int trackLeft();
    virtual int thumbBaseY() { return 0; }
    virtual int trackLength();
    // The value for the thumb's x.
    virtual void valueFromPixel();

    bool isDragging() const { return dragging; }

private:
    qvPictureChooser* chooser = nullptr;  // owned
    double minimum = 0;
    double maximum = 100;
    double value = 0;
    int thumbX = 0;
    bool dragging = false;
    int lastX = 0;
    int pressX = 0;
    bool moved = false;
    int grabOffset = 0;
};
