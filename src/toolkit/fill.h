// qvFill: a rectangle filled with one colour, or only outlined in it; a
// coloured backdrop or frame behind groups of controls. It does not react to
// the mouse or the keyboard, and never notifies.
#pragma once

#include "toolkit/control.h"

class qvFill : public qvControl {
public:
    qvFill(const qvRect& bounds, qvWindow* parent, const qvColor& color, bool outlineOnly);
    ~qvFill() override;

    void getClassName(char* buffer) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void initFields() override;

    virtual void setColor(const qvColor& color);

    const qvColor* getColor() const { return color; }

private:
    qvColor* color = nullptr;  // owned
    bool outlineOnly = false;
};

// A fill covering a rectangle of a parent, in the window grey.
qvFill* makeFill(qvWindow* parent, int x, int y, int width, int height);
