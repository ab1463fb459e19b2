// Turns a member, in practice a light, by dragging across a view: a
// vertical drag turns it about its X axis (180 degrees per view height,
// kept within -90..90), a horizontal drag about its Y axis (360 degrees per
// view width).
#pragma once

#include "core/vector.h"
#include "ui/views/viewport_rect.h"

class Camera;
class SceneMember;

class DragRotator {
public:
    DragRotator(Camera* camera, const ViewportRect& viewport);

    // Stores the camera and viewport again; the target stays.
    void reset(Camera* camera, const ViewportRect& viewport);
    SceneMember* target() const { return target_; }
    void setTarget(SceneMember* member) { target_ = member; }

    void beginDrag(double x, double y);
    // Records undo for the target on the first step of a gesture.
    void drag(double x, double y);
    void rotateTo(double x, double y);
    void endDrag() {}

    // Places the rotator camera 9 units from the origin, looking at it from
    // the direction of the given camera.
    void matchCamera(Camera* camera);

    Camera* camera() const { return rotatorCamera_; }
    const ViewportRect& viewport() const { return viewport_; }

private:
    // A target that is shown and is not an ambient light.
    bool canTurn() const;

    Camera* rotatorCamera_ = nullptr;
    ViewportRect viewport_;
    SceneMember* target_ = nullptr;
    Vector3D startRotation_;
    double startX_ = 0.0;
    double startY_ = 0.0;
    uint8_t undoRecorded_ = 0;
};

// The distance between two points; 0 when the squared distance is not
// positive.
double pointDistance(const Vector3D& a, const Vector3D& b);
