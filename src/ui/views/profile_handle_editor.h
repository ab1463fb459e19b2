// Edits the material splits of an extrusion style's bevel profiles with the
// mouse, in the plane of the bevel view.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "core/grow_array.h"
#include "core/vector.h"
#include "ui/views/viewport_rect.h"

class Camera;
class CompositeCurve2;
class Profile;
class ProfileGeometry;
class NameHandle;
class ObjectXStyle;
class SplitMarkerEditor;
struct MaterialInterval;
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
    // A view that lays the bevels out otherwise maps its pixels to the plane
    // itself: the plane point and the plane units per pixel, false when the
    // pixel maps to none. An empty mapping gives back the camera's.
    using PlaneMapping = std::function<bool(double x, double y, Vector2D* point, double* scale)>;
    void setPlaneMapping(PlaneMapping mapping) { planeMapping_ = std::move(mapping); }
    // Modes 1-3 are taken, others keep the mode; the pick is cleared always.
    void setEditMode(int mode);
    int editMode() const { return editMode_; }
    Camera* camera() const { return editorCamera_; }
    ObjectXStyle* style() const { return style_; }
    // Takes the style to edit (nothing when it is the edited one already):
    // with fit, frames the camera on its bevel profiles; then lists the
    // shapes of both profiles with the fractions at which their runs meet.
    void loadCurves(ObjectXStyle* style, bool fit);
    // Frames the camera on both bevel profiles as the bevel view shows them.
    void fitCameraToProfile();

    // The gesture: a press, drag steps and the release. In split mode a
    // press on a profile grabs the split within 5 pixels or starts a new
    // one; a drag moves the grabbed split between its neighbours; the
    // release adds, moves or (dragged off the profile) removes it. In face
    // mode the release gives the picked face or interval the current
    // material. Each gesture records at most one undo step.
    void mouseDown(double x, double y, bool shift);
    bool drag(double x, double y);
    bool finishDrag();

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

    // A shape of a bevel profile and the length fractions at which its runs
    // meet.
    struct ShapeCurve {
        int shape = 0;
        GrowArray<double> joints;
    };
    std::vector<ShapeCurve> perimeterCurves;
    std::vector<ShapeCurve> holeCurves;

private:
    bool toPlane(double x, double y, Vector2D* p);
    bool hasSeparateHole() const;
    Profile* sideProfile(int side) const;
    ProfileGeometry* flattened(int side) const;
    // The shape of a side, copied and turned to run from bottom to top;
    // false when the side has no such shape.
    bool orientedShape(int side, int index, CompositeCurve2* out) const;
    // The side's bands of a shape, for editing and writing back.
    bool bandsOf(int side, int index, GrowArray<MaterialInterval>* bands) const;
    void writeBands(int side, int index, const GrowArray<MaterialInterval>& bands);
    void splitPick(const Vector2D& p);
    void facePick(const Vector2D& p);
    void recordUndoOnce(int mergeMode);
    void undoGesture();

    double pressX_ = 0.0;
    double pressY_ = 0.0;
    int shiftHeld_ = 0;
    int undoRecorded_ = 0;
    int moved_ = 0;
    double scale_ = 1.0;
    double grabbedStart_ = 0.0;
    Camera* editorCamera_ = nullptr;
    ObjectXStyle* style_ = nullptr;
    int viewport_[4] = {0, 0, 0, 0};
    double viewWidth_ = 0.0;
    double viewHeight_ = 0.0;
    int editMode_ = 0;
    PlaneMapping planeMapping_;
};
