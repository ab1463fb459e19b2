// qvCheckbox: the toolkit's check box and radio button: a 13 x 13 glyph and
// a caption, drawn by the toolkit in its bevelled grey style. A click
// released on the box toggles it and then notifies the parent (0); a
// checked radio box stays checked and sends nothing (clearing the other
// boxes of a group is the owner's work).
#pragma once

#include "toolkit/control.h"

class qvDevice;

constexpr int kCheckboxCaptionCapacity = 160;

class qvCheckbox : public qvControl {
public:
    // The last argument is not used.
    qvCheckbox(const qvRect& bounds, qvWindow* parent, const char* caption, int commandId,
               bool boxOnLeft, bool radio, const qvColor* color, bool largeFont, int unused);
    ~qvCheckbox() override;

    void show() override { qvWindow::show(); }
    void hide() override { qvWindow::hide(); }
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void initFields() override;

    virtual void check();
    virtual void uncheck();
    virtual bool isChecked() { return checked; }
    virtual void setCaption(const char* text);

    const char* getCaption() const { return caption; }
    const qvRect& getBoxRect() const { return boxRect; }
    const qvRect& getCaptionRect() const { return captionRect; }

private:
    void drawCheckGlyph(qvDevice& device, int state);
    void drawRadioGlyph(qvDevice& device, int state);

    char caption[kCheckboxCaptionCapacity] = {};
    bool boxOnLeft = true;
    qvRect boxRect;
    qvRect captionRect;
    bool checked = false;
    bool radio = false;
    bool hasColor = false;
    qvColor backgroundColorOwn{6};
    bool largeFont = false;
};
