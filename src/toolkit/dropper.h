// qvDropper: the colour dropper, a picture button bound to a colour well.
// After a click the user presses a mouse button (left or right) anywhere on
// the screen; while it is held, the colour of the screen pixel under the
// cursor becomes the well's colour. The whole pick runs inside the release
// handler, and the clicks made while picking reach no window.
#pragma once

#include "toolkit/picture_button.h"

class qvColorControl;

// The dropper's pictures and its cursor.
constexpr int kDropperPicture = 323;
constexpr int kDropperOnPicture = 324;
constexpr int kDropperDisabledPicture = 1507;
constexpr int kDropperCursor = 208;

class qvDropper : public qvPictureButton {
public:
    qvDropper(const qvRect& bounds, qvWindow* parent, int commandId, qvColorControl* well);
    ~qvDropper() override;

    bool onMouseUp(qvEvent& event) override;
    void initFields() override;

    virtual void pickColor();

    qvColorControl* getWell() { return well; }

private:
    qvColorControl* well = nullptr;  // not owned
};
