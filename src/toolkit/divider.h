// qvDivider: a separator line drawn in two shades of one colour, so that it
// looks etched into the panel: the first shade above (or left), the second
// below (or right). It does not react to the mouse or the keyboard, and
// never notifies.
#pragma once

#include "toolkit/control.h"

class qvDivider : public qvControl {
public:
    // The second shade is the colour times 1.5 (lighter), or times 0.666667
    // with dark set.
    qvDivider(const qvRect& bounds, qvWindow* parent, const qvColor& color, bool dark);
    ~qvDivider() override;

    void getClassName(char* buffer) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void initFields() override;

    virtual void setColor(const qvColor& color);

    const qvColor* getFirstShade() const { return color; }
    const qvColor* getSecondShade() const { return secondColor; }

private:
    qvColor* color = nullptr;        // owned
    qvColor* secondColor = nullptr;  // owned
    bool dark = false;
};

// A 2-pixel-wide vertical divider of a height at (x, y) of a parent, and a
// 2-pixel-high horizontal one of a width, in the window grey.
qvDivider* makeVerticalDivider(qvWindow* parent, int x, int y, int height);
qvDivider* makeHorizontalDivider(qvWindow* parent, int x, int y, int width);
