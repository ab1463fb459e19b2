/*
 * Implements the drag-to-turn gesture and the rotator camera. beginDrag stores the pointer and the
 * target's starting rotation, and each drag step turns from that start rather than from the last
 * step, so beginDrag must come before drag. Both steps do nothing unless canTurn passes.
 */
#include "ui/views/drag_rotator.h"

#include <algorithm>
#include <cmath>

#include "core/matrix4x4.h"
#include "geometry/transform.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/undo/undo_recording.h"

DragRotator::DragRotator(Camera* camera, const ViewportRect& viewport)
    : rotatorCamera_(camera), viewport_(viewport) {}

void DragRotator::reset(Camera* camera, const ViewportRect& viewport) {
    rotatorCamera_ = camera;
    viewport_ = viewport;
}

// The target must be a DAGNode that is visible through its hierarchy; any light type other than
// Ambient passes.
bool DragRotator::canTurn() const {
    auto* node = dynamic_cast<DAGNode*>(target_);
    if (!node || !node->isVisibleInHierarchy()) return false;
    auto* light = dynamic_cast<Light*>(target_);
    return !(light && light->lightType() == LightType::Ambient);
}

void DragRotator::beginDrag(double x, double y) {
    if (!canTurn()) return;
    startX_ = x;
    startY_ = y;
    // Cleared so the next gesture records undo again.
    undoRecorded_ = 0;
    startRotation_ = static_cast<DAGNode*>(target_)->transform().rotate();
}

void DragRotator::drag(double x, double y) {
    if (!canTurn()) return;
    // Undo is recorded before the first rotateTo, so it holds the rotation from before the
    // gesture.
    if (!undoRecorded_) recordUndoForMember(target_, 0);
    rotateTo(x, y);
    undoRecorded_ = 1;
}

void DragRotator::rotateTo(double x, double y) {
    auto* node = dynamic_cast<DAGNode*>(target_);
    if (!node || !viewport_.hasArea()) return;
    Vector3D r;
    // Example: in a 400-pixel-high view with a start X rotation of 30, a pointer y 200 larger
    // gives 30 - 200 * 180 / 400 = -60.
    r.x = startRotation_.x - (y - startY_) * 180.0 / viewport_.height();
    r.x = std::min(90.0, std::max(-90.0, r.x));
    r.y = startRotation_.y + (x - startX_) * 360.0 / viewport_.width();
    r.z = 0.0;
    node->transform().setRotate(r);
}

void DragRotator::matchCamera(Camera* camera) {
    if (!rotatorCamera_ || !camera) return;
    Vector3D direction;
    // In TransformMode the direction is the normalised image of the point (0,0,1) under the camera
    // matrix. The rotator then switches to LookAt with roll 0, and no tumble is copied.
    if (camera->mode() == CameraMode::TransformMode) {
        Vector3D z;
        transformPoint(z, camera->transform().matrix(), Vector3D(0.0, 0.0, 1.0));
        normalize3D(direction, z);
        rotatorCamera_->setMode(CameraMode::LookAt);
        rotatorCamera_->setProjection(CameraProjection::Perspective);
        rotatorCamera_->setEye(9.0 * direction);
        rotatorCamera_->setTarget(Vector3D());
        rotatorCamera_->setDistance(9.0);
        rotatorCamera_->setRoll(0.0);
        return;
    }
    // Otherwise the direction runs from target to eye, and the mode, roll and tumble come across
    // from the camera.
    normalize3D(direction, camera->eye() - camera->target());
    rotatorCamera_->setMode(camera->mode());
    rotatorCamera_->setProjection(CameraProjection::Perspective);
    rotatorCamera_->setEye(9.0 * direction);
    rotatorCamera_->setTarget(Vector3D());
    rotatorCamera_->setDistance(9.0);
    rotatorCamera_->setRoll(camera->roll());
    rotatorCamera_->setTumbleLeftRight(camera->tumbleLeftRight());
    rotatorCamera_->setTumbleUpDown(camera->tumbleUpDown());
}

double pointDistance(const Vector3D& a, const Vector3D& b) {
    double d = squaredDistance3D(a, b);
    return d > 0.0 ? std::sqrt(d) : 0.0;
}
