// qvPictureFrame: a picture inside a frame of a colour and width; a click
// highlights it with a thicker red frame. Tells the parent 1, then 2 for a
// click (a double click 0 first), and 0 when the owner sets the highlight
// and asks for it.
#pragma once

#include <windows.h>

#include <memory>

#include "toolkit/color.h"
#include "toolkit/control.h"

class qvPicture;

class qvPictureFrame : public qvControl {
public:
    qvPictureFrame(const qvRect& bounds, qvWindow* parent, int commandId);
    ~qvPictureFrame() override;

    void getClassName(char* buffer) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;

    // A full-size copy of the picture; null gives a blank picture of the
    // frame's client size.
    void setPicture(qvPicture* picture);
    qvPicture* getPicture() const { return picture.get(); }
    void setFrameColor(const qvColor& color);
    void setFrameWidth(int width);
    void setHighlight(bool on, bool notifyParent);
    bool isHighlighted() const { return highlighted; }
    void setClickable(bool on) { clickable = on; }
    // As a click of the user.
    void click();

private:
    qvColor frameColor{0, 0, 0, qvColor::kModelRgb};
    int frameWidth = 1;
    bool highlighted = false;
    bool clickable = true;
    std::unique_ptr<qvPicture> picture;
};
