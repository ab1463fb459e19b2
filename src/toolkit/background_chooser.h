// qvBackgroundChooser: the compact control that sets a view's background: a
// colour well (id 0), a picture slider with its picture chooser for the
// image and its opacity (id 1), a small check box that turns the image on or
// off (id 3) and, when asked for, a lock button (id 2) that protects the
// background from accidental moves. Every change in a part reaches the
// owner as one click notification of the chooser; the owner reads the state
// back through the queries.
#pragma once

#include "toolkit/control.h"

class qvCheckbox;
class qvColorControl;
class qvPicture;
class qvPictureButton;
class qvPictureSlider;

constexpr int kLockOnPicture = 1650;
constexpr int kLockOffPicture = 1651;

class qvBackgroundChooser : public qvControl {
public:
    qvBackgroundChooser(const qvRect& bounds, qvWindow* parent, int commandId, bool withLock);
    ~qvBackgroundChooser() override;

    void setToolTip(const char* text) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void initFields() override;

    virtual bool getOwnerFlag() { return ownerFlag; }
    virtual void setOwnerFlag(bool on) { ownerFlag = on; }

    // Red, green and blue from 0 to 1; the fourth value is not used.
    void setColor(float red, float green, float blue, float unused);
    void getColorAndOpacity(float out[4]);
    double getOpacity();
    void setOpacity(double x);
    const char* getImagePath();
    qvPicture* getImagePicture();
    void setImage(const char* path, qvPicture* picture);
    bool isChecked();
    void setChecked(bool on);
    bool isButtonOn();
    void updateButton(bool on);
    // Forces the lock on (the background image is the program's own) and
    // locks the picture chooser; clearing the force leaves it locked.
    void setImageOn(bool on);

    qvColorControl* getWell() { return well; }
    qvPictureSlider* getSlider() { return slider; }
    qvCheckbox* getImageBox() { return imageBox; }
    qvPictureButton* getLockButton() { return lock; }

private:
    bool ownerFlag = false;
    bool lockForced = false;
    qvColorControl* well = nullptr;     // owned
    qvPictureSlider* slider = nullptr;  // owned
    qvCheckbox* imageBox = nullptr;     // owned
    qvPictureButton* lock = nullptr;    // owned
};
