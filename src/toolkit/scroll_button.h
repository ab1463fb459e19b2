// qvScrollButton: a two-half spin button beside a numeric qvEditField. A
// press on the upper half adds the upper step to the field's number, one on
// the lower half the lower step (the Shift steps while Shift is held); the
// parent then hears (field id, 1) and (field id, 0), as if the field had
// committed. The held half shows its own picture until the release.
#pragma once

#include "toolkit/picture_button.h"

class qvEditField;

class qvScrollButton : public qvPictureButton {
public:
    qvScrollButton(const qvRect& bounds, qvWindow* parent, int commandId, qvEditField* field,
                   double upStep, double downStep, double upShiftStep, double downShiftStep);
    ~qvScrollButton() override;

    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    void initFields() override;
    // Frees both half pictures.
    void freeOwnedPicture() override;
    // Deletes one half picture and clears the pointer.
    void releasePicture(qvPicture*& picture) override;

    // The pictures shown while the upper or the lower half is held, loaded
    // from bitmap resources and owned; 0 for none.
    virtual void setUpPicture(int id);
    virtual void setDownPicture(int id);
    virtual bool isUpPressed() { return pressedHalf == 1; }
    virtual bool isDownPressed() { return pressedHalf == 2; }
    // Show a half held, as a press does.
    virtual void pressUp();
    virtual void pressDown();
    virtual qvPicture* upPicture() { return upperHeld; }
    virtual qvPicture* downPicture() { return lowerHeld; }
    virtual void emptyHook() {}
    virtual qvEditField* getField() { return field; }

private:
    int pressedHalf = 0;  // 0 none, 1 upper, 2 lower
    qvEditField* field = nullptr;
    double stepUp = 0, stepDown = 0, stepUpShift = 0, stepDownShift = 0;
    int upperHeldId = 0, lowerHeldId = 0;
    qvPicture* upperHeld = nullptr;  // owned
    qvPicture* lowerHeld = nullptr;  // owned
};
