// qvPictureButton: a push or toggle button that shows bitmap resources of
// the program instead of text: normal, hover, on, on-and-hover, pressed and
// disabled pictures, all shared through the picture cache. A click released
// on the button notifies the parent (0, preceded by -12345 when the
// pre-click flag is set).
#pragma once

#include "toolkit/drag_control.h"

class qvDevice;
class qvPicture;

class qvPictureButton : public qvDragCtl {
public:
    qvPictureButton(const qvRect& bounds, qvWindow* parent, int commandId, bool draggable,
                    int pictureOffsetX, int pictureOffsetY, int boxWidth, int boxHeight);
    ~qvPictureButton() override;

    bool onDraw(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    void initFields() override;

    virtual void setButtonState(int state);
    virtual int getButtonState() { return buttonState; }
    virtual void setDoubleClickNotify(bool on) { doubleClickNotify = on; }
    virtual bool notifiesDoubleClick() { return doubleClickNotify; }
    virtual void setPicture(int id);
    virtual void setOnPicture(int id);
    virtual void setOnHoverPicture(int id);
    virtual void setHoverPicture(int id);
    virtual void setPressedPicture(int id);
    virtual void setDisabledPicture(int id);
    virtual bool isOn() { return onState == 1; }
    virtual void setOn();
    virtual void setOff();
    virtual void toggle();
    virtual qvPicture* getPicture() { return pictures[kNormal]; }
    virtual qvPicture* getOnPicture() { return pictures[kOnSlot]; }
    virtual qvPicture* getHoverPicture() { return pictures[kHover]; }
    virtual qvPicture* getPressedPicture() { return pictures[kPressed]; }
    virtual qvPicture* getDisabledPicture() { return pictures[kDisabled]; }
    // Draws the picture of the current state into the device.
    virtual void drawPicture(qvDevice& device);
    virtual void freeOwnedPicture();
    // Called before a picture slot is replaced; cached pictures are shared,
    // so nothing is freed.
    virtual void releasePicture(qvPicture*& picture) { (void)picture; }

protected:
    enum Slot { kNormal = 0, kHover, kOnSlot, kOnHover, kPressed, kDisabled, kSlotCount };
    void setSlot(int slot, int id);
    // Draws a picture in the layout box, or the 2-pixel cross without one.
    void drawInBox(qvDevice& device, qvPicture* picture);

    bool ownsPicture = false;
    int buttonState = 3;
    int onState = 0;
    bool doubleClickNotify = false;
    int pictureIds[kSlotCount] = {};
    qvPicture* pictures[kSlotCount] = {};
    int pictureOffsetX = 0;
    int pictureOffsetY = 0;
    int boxWidth = 0;
    int boxHeight = 0;
};

// qvTriPictureButton: a three-state switch (state 0, 1 or 2, each with its
// own picture, drawn at the top-left corner). A click notifies the parent;
// the owner then calls nextState. The release notifies even when the mouse
// has left the button, so that a press held across several rows can set
// them all.
class qvTriPictureButton : public qvDragCtl {
public:
    qvTriPictureButton(const qvRect& bounds, qvWindow* parent, int commandId);
    ~qvTriPictureButton() override = default;

    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    void initFields() override;

    virtual void setStateLimit(int limit);
    virtual int getStateLimit() { return stateLimit; }
    virtual void setState(int newState);
    virtual int getState() { return state; }
    virtual void setPicture(int id);
    virtual void setDisabledPicture(int id);
    virtual void setState1Picture(int id);
    virtual void setState2Picture(int id);
    virtual qvPicture* getState1Picture() { return pictures[kState1]; }
    virtual qvPicture* getState2Picture() { return pictures[kState2]; }
    virtual qvPicture* getPicture() { return pictures[kState0]; }
    virtual qvPicture* getDisabledPicture() { return pictures[kTriDisabled]; }
    // Advances 0 -> 1 -> 2 -> 0 and redraws.
    void nextState();

private:
    enum Slot { kState1 = 0, kState2, kState0, kTriDisabled, kTriSlotCount };
    void setSlot(int slot, int id);

    int stateLimit = 3;
    int state = 0;
    int pictureIds[kTriSlotCount] = {};
    qvPicture* pictures[kTriSlotCount] = {};  // shared, from the picture cache
};
