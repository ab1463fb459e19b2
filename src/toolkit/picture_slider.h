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

    virtual double getValue() { return value; }
    virtual void setValue(double x);
    virtual qvPictureChooser* getPictureChooser() { return chooser; }
    int pixelForValue();

private:
    int trackLeft();
    int trackRight();
    int trackLength();
    void drawThumb(qvDevice& device);

    qvPictureChooser* chooser = nullptr;  // owned
    double minimum = 0;
    double maximum = 100;
    double value = 0;
    bool dragging = false;
    int pressX = 0;
    bool moved = false;
    int grabOffset = 0;
};
