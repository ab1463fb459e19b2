// Edits the material splits of an extrusion style's bevel profiles with the
// mouse, in the plane of the bevel view.
#pragma once

#include "core/vector.h"
#include "ui/views/viewport_rect.h"

class Camera;
class NameHandle;
class ObjectXStyle;
class SplitMarkerEditor;
struct ProfilePropertyEntry;

// The plane of the bevel view shows the perimeter profile mirrored and
// shifted: a plane point (x, y) is the perimeter profile point (-(x + 33), y)
// and the hole profile point (x, y).
Vector2D perimeterPointOf(const Vector2D& planePoint);

// A view pixel to the plane of an orthographic view camera; scale gets the
// plane units per pixel. False (nothing written) without a camera or for a
// view without width or height.
bool viewToProfilePoint(double x, double y, double width, double height, double* scale,
                        Vector2D* point, Camera* camera);

class ProfileHandleEditor {
public:
    ProfileHandleEditor(Camera* camera, const ViewportRect& viewport);

    void setCamera(Camera* camera, int left, int right, int bottom, int top);
    // Modes 1-3 are taken, others keep the mode; the pick is cleared always.
    void setEditMode(int mode);
    int editMode() const { return editMode_; }
    Camera* camera() const { return editorCamera_; }
    ObjectXStyle* style() const { return style_; }
    // Sets the edited style (no camera fitting or curve rebuilding yet).
    void setStyle(ObjectXStyle* style) { style_ = style; }

    // The picked handle: index -1, kind 0 and entry -1 unless a style is
    // loaded and something is picked.
    void pickedHandle(int* index, int* kind, int* entry) const;
    void clearDragFlags() { flags &= ~(4 | 8 | 16); }

    // The style's part materials.
    int splitCount() const;
    void setCurrentSplit(int n);
    void setSplitMaterial(int n, const char* name);
    void resetSplitMaterial(int n);
    const ProfilePropertyEntry* findSplit(bool perimeter, int n) const;

    // The x of the face handles in the plane: further out for a long
    // extrusion, whose profile view is wider.
    double faceHandleX() const;

    // Hands the drawn state to the profile view's split drawing, before the
    // view draws.
    void fillSplitMarkers(SplitMarkerEditor& out) const;

    // The drawn state, read by the profile drawing.
    int pickedShape = -1;
    int side = 2;
    double fraction = -1.0;
    int shape = -1;
    double grabbedFraction = -1.0;
    int boundary = -1;
    int dragKind = 0;
    int flags = 3;
    int faceHandle = 0;
    int currentMaterial = -2;
    double flattenTolerance = 0.2;
    double faceLow = 0.0;
    double faceHigh = 100.0;
    double handleX = 0.0;
    double handleY = 0.0;
    double tangentX = 0.0;
    double tangentY = 0.0;

private:
    Camera* editorCamera_ = nullptr;
    ObjectXStyle* style_ = nullptr;
    int viewport_[4] = {0, 0, 0, 0};
    double viewWidth_ = 0.0;
    double viewHeight_ = 0.0;
    int editMode_ = 0;
};
