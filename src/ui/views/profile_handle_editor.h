// Edits the material splits of an extrusion style's bevel profiles with the
// mouse, in the plane of the bevel view.
#pragma once

#include "ui/views/viewport_rect.h"

class Camera;
class ObjectXStyle;

class ProfileHandleEditor {
public:
    ProfileHandleEditor(Camera* camera, const ViewportRect& viewport);

    void setCamera(Camera* camera, int left, int right, int bottom, int top);
    // Modes 1-3 are taken, others keep the mode; the pick is cleared always.
    void setEditMode(int mode);
    int editMode() const { return editMode_; }
    Camera* camera() const { return editorCamera_; }
    ObjectXStyle* style() const { return style_; }

    // The drawn state, read by the profile drawing.
    int pickedShape = -1;
    int side = 2;
    double fraction = -1.0;
    int shape = -1;
    double grabbedFraction = -1.0;
    int boundary = -1;
    int dragKind = 0;

private:
    Camera* editorCamera_ = nullptr;
    ObjectXStyle* style_ = nullptr;
    int viewport_[4] = {0, 0, 0, 0};
    double viewWidth_ = 0.0;
    double viewHeight_ = 0.0;
    int editMode_ = 0;
};
