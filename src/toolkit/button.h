// qvButton: the push button ("OK", "Cancel", "Apply"), drawn by the toolkit
// in a flat bevelled style, optionally tinted with a face colour of its own.
// It notifies its parent through the control base: a click sends 0.
#pragma once

#include "toolkit/control.h"

class qvDevice;

class qvButton : public qvControl {
public:
    // The colour, when given, becomes the face; the pressed face is three
    // quarters of it.
    qvButton(const qvRect& bounds, qvWindow* parent, const char* caption, int commandId,
             bool largeFont, const qvColor* color);
    ~qvButton() override;

    bool onDraw(qvEvent& event) override;
    // Runs the control's release (a click when the mouse is over the
    // button) and leaves the message to the default procedure too.
    bool onDoubleClick(qvEvent& event) override;

    virtual void setCaption(const char* text);

    const qvColor* getFaceColor() const { return faceColor; }
    const qvColor* getPressedColor() const { return pressedColor; }

private:
    void drawFace(qvDevice& device, const qvRect& client);
    void drawCaption(qvDevice& device, const qvRect& client);

    bool largeFont = false;
    qvColor* faceColor = nullptr;     // owned
    qvColor* pressedColor = nullptr;  // owned, present with the face colour
};
