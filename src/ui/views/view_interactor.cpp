/*
 * ViewInteractor turns presses, drags, releases and keyboard nudges in one scene view into edits
 * of that view's scene. Depending on the frozen mode and tool, a gesture moves, rotates or scales
 * the selected members, tumbles, rolls, tracks, dollies or zooms the camera, rotates a light, or
 * selects by click or rectangle. mouseDown records the pointer, the camera axes at the press and
 * the members to edit, and one begin function saves start values. Each mouseDrag measures the
 * offset from the press and applies it to those saved values, so steps never accumulate. mouseUp
 * zooms, selects or stores the new positions into the tracks, then clears the drag state. nudge
 * replays that same sequence with fixed amounts.
 */
#include "ui/views/view_interactor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/model/object.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"

namespace {

// What a drag of members does.
enum MemberDrag : int { kNoEdit = -1, kMovePlane, kMoveDepth, kTumble, kRoll, kScale };
// What a camera drag does.
enum CameraDrag : int { kNoCamera = -1, kCameraTumble, kCameraRoll, kCameraTrack, kCameraDolly };

// Returns the result of normalize3D as a value, so unit directions can be used inside expressions.
Vector3D unit(const Vector3D& v) {
    Vector3D out;
    normalize3D(out, v);
    return out;
}

// The direction of v with the given length; beginMove uses it to size its drag axes to a view
// extent.
Vector3D scaledTo(const Vector3D& v, double length) {
    return length * unit(v);
}

// The product a·b as a value so products can nest; with row vectors, a applies first, so the order
// of the factors matters.
Matrix4x4 product(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out;
    multiplyMatrices(out, a, b);
    return out;
}

// A direction of the world expressed in the frame of a node's parent.
Vector3D directionInParent(DAGNode* node, const Vector3D& direction) {
    DAGNode* parent = node ? node->parent() : nullptr;
    if (!parent) return direction;
    Matrix4x4 inverse;
    invertMatrix(inverse, parent->worldMatrix());
    // Transforming both the direction and the origin and then subtracting cancels the translation
    // of the inverse, which leaves only its rotation and scale.
    Vector3D a, b;
    transformPoint(a, inverse, direction);
    transformPoint(b, inverse, Vector3D());
    return a - b;
}

// Maps a tool to a member drag. alternate swaps tumble with roll and plane move with depth move.
// Scale ignores alternate, Zoom and Select edit nothing, and any other tool tumbles. For example,
// Track with alternate gives kMoveDepth.
int memberDragOf(int tool, int alternate) {
    switch (tool) {
        case kToolTumbleDrag:
            return alternate ? kRoll : kTumble;
        case kToolRollDrag:
            return alternate ? kTumble : kRoll;
        case kToolTrackDrag:
            return alternate ? kMoveDepth : kMovePlane;
        case kToolDollyDrag:
            return alternate ? kMovePlane : kMoveDepth;
        case kToolScaleDrag:
            return kScale;
        case kToolZoomDrag:
        case kToolSelectDrag:
            return kNoEdit;
        default:
            return kTumble;
    }
}

// The number after "|VIVID_GROUP" in the name of the nearest ancestor that
// has such a name (the ancestor in *group), or 0.
int groupNumberOf(DAGNode* node, DAGNode** group) {
    // sizeof kPrefix - 1 is the prefix length without its terminator. The search starts at the
    // parent, so a node's own name never counts; "|VIVID_GROUP7" gives 7.
    static const char kPrefix[] = "|VIVID_GROUP";
    for (DAGNode* p = node ? node->parent() : nullptr; p; p = p->parent()) {
        const char* name = p->name();
        if (!name || std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) continue;
        const char* digits = name + sizeof kPrefix - 1;
        // A name with the prefix but no digit after it is skipped, and the search goes on to the
        // next ancestor; atoi reads only the leading digits.
        if (*digits < '0' || *digits > '9') continue;
        *group = p;
        return std::atoi(digits);
    }
    // When no ancestor matches, *group is left as the caller set it.
    return 0;
}

}  // namespace

// Maps a view pixel to a point on the z = 0 plane of an orthographic camera. orthoWidth spans the
// view's width and orthoWidth/aspect its height, centred on the camera's x and y, and py is
// flipped through height. For example, with an orthoWidth of 10, a width of 200 and the camera at
// x 0, px 0 gives x -5 and px 200 gives x 5. A perspective camera, a zero width or a zero aspect
// gives the default point.
Vector3D flatPointAt(Camera* camera, double width, double height, double aspect, double px,
                     double py) {
    if (!camera || !camera->isOrthographic() || width == 0.0 || aspect == 0.0) return Vector3D();
    camera->transform();
    Vector3D e = camera->worldMatrix().getTranslation();
    double w = camera->orthoWidth();
    return Vector3D(e.x - w / 2.0 + px * w / width,
                    e.y - w / (2.0 * aspect) + (height - py) * w / width, 0.0);
}

ViewInteractor::ViewInteractor(RenderSettings* settings, Camera* camera,
                               const ViewportRect& viewport, bool plainMembers)
    : settings_(settings), plainMembers_(plainMembers) {
    // attachCamera sets every piece of drag state, so the constructor needs nothing more.
    attachCamera(camera, viewport);
}

ViewInteractor::~ViewInteractor() = default;

void ViewInteractor::setManagers(VividSceneManager* scenes, VividTrackManager* tracks) {
    scenes_ = scenes;
    tracks_ = tracks;
}

SceneX* ViewInteractor::scene() const {
    // Null when there is no camera or when the camera's scene is not a SceneX.
    return camera_ ? dynamic_cast<SceneX*>(camera_->scene()) : nullptr;
}

bool ViewInteractor::isDrawingView() const {
    return settings_ && settings_->drawing2D;
}

// Unlike updateCamera, this resets the mode to Camera and the tool to Track. It clears any drag,
// restores the dolly limits used by cameraStep and builds a new rotator and handle editor for the
// camera.
void ViewInteractor::attachCamera(Camera* camera, const ViewportRect& viewport) {
    camera_ = camera;
    viewport_ = viewport;
    mode_ = kModeCamera;
    tool_ = kToolTrackDrag;
    dragMode_ = dragTool_ = -1;
    cameraDrag_ = -1;
    minDistance = 1.0;
    minOrthoWidth = 2.0;
    objectAxisMode_ = 0;
    dragCentre_ = Vector3D();
    rotator_ = std::make_unique<DragRotator>(camera, viewport);
    handleEditor_ = std::make_unique<ProfileHandleEditor>(camera, viewport);
    SceneX* s = scene();
    // The light at index 1 becomes the rotation target, but only when the scene has more than one
    // light.
    if (s && s->lightCount() > 1) rotator_->setTarget(s->lightAt(1));
}

// Keeps the mode, the tool and any drag going. A null camera updates only the viewport; otherwise
// the helpers are created if missing and pointed at the new camera.
void ViewInteractor::updateCamera(Camera* camera, const ViewportRect& viewport) {
    viewport_ = viewport;
    if (!camera) return;
    camera_ = camera;
    if (!rotator_) rotator_ = std::make_unique<DragRotator>(camera, viewport);
    if (!handleEditor_) handleEditor_ = std::make_unique<ProfileHandleEditor>(camera, viewport);
    rotator_->reset(camera, viewport);
    handleEditor_->setCamera(camera, viewport.left, viewport.right, viewport.bottom, viewport.top);
    SceneX* s = scene();
    // A rotation target that is already set is kept; the light at index 1 is chosen only when
    // there is none.
    if (!rotator_->target() && s && s->lightCount() > 1) rotator_->setTarget(s->lightAt(1));
}

void ViewInteractor::setMode(int mode) {
    mode_ = mode;
    // Light rotation always drags with Tumble and puts the handle editor in edit mode 0; the other
    // modes keep the current tool.
    if (mode == kModeLightRotation) {
        tool_ = kToolTumbleDrag;
        handleEditor_->setEditMode(0);
    }
}

void ViewInteractor::setNavigationTool(int tool) {
    tool_ = tool;
    // Split puts the handle editor in edit mode 1, and every other tool puts it in mode 0.
    handleEditor_->setEditMode(tool == kToolSplitDrag ? 1 : 0);
}

void ViewInteractor::setRotateTargetIndex(int index) {
    SceneX* s = scene();
    if (!s) return;
    // An index out of range falls back to light 0, and a scene without lights clears the target.
    if (index < 0 || index >= s->lightCount()) index = 0;
    rotator_->setTarget(s->lightCount() > 0 ? s->lightAt(index) : nullptr);
}

void ViewInteractor::setObjectAxisMode(int flag) {
    // At the press this flag is compared with alt: when exactly one of them is set, beginMove and
    // beginRotate use the first member's own axes instead of the view's.
    objectAxisMode_ = flag;
    if (scenes_) scenes_->setObjectAxisMode(flag != 0);
}

void ViewInteractor::setPickFilter(const GrowArray<SceneMember*>& list) {
    // Once a filter is set, pickAt and rectangleSelect consider only these members; nothing in
    // this file turns the filter off again.
    pickFilter_.assign(list);
    pickFilterActive_ = 1;
}

// Converts a view pixel to 0..1 coordinates inside the viewport, casts a world ray from the camera
// and picks along it. For example, with a left of 100 and a width of 200, x 150.7 becomes 150 and
// gives u 0.25.
SceneMember* ViewInteractor::pickAt(double x, double y) {
    SceneX* s = scene();
    if (!s || !camera_ || !viewport_.hasArea()) return nullptr;
    // Pixel positions are truncated to whole pixels.
    double u = (static_cast<int>(x) - viewport_.left) / viewport_.width();
    double v = (static_cast<int>(y) - viewport_.bottom) / viewport_.height();
    double ray[6];
    camera_->transform();
    // The ray is six doubles, a near point and then a far point, as rectangleSelect reads them.
    camera_->worldRayAt(ray, u, v);
    ViewPickSettings view;
    if (pickFilterActive_) view.filter = &pickFilter_;
    if (settings_) {
        view.outputWidth = static_cast<int>(settings_->outputWidth);
        view.outputHeight = static_cast<int>(settings_->outputHeight);
        view.pixelAspect = settings_->pixelAspect;
    }
    Object* hit = nullptr;
    int element = -1;
    // Only the hit object is returned; the picked element is dropped.
    if (!pickAlongRay(view, *s, ray, &hit, &element, 0.0, 0.0, 0.0, nullptr)) return nullptr;
    return hit;
}

// Locked only for the scene's first camera, taken from the scene manager when one is set and
// otherwise from camera 0 of the scene. It also needs the camera track to be locked and the camera
// view not to be kept. Without a track manager the camera is never locked.
bool ViewInteractor::cameraLocked() const {
    if (!camera_ || !tracks_) return false;
    Camera* first = scenes_ ? scenes_->firstCamera() : nullptr;
    if (!scenes_) {
        SceneX* s = scene();
        first = s && s->cameraCount() > 0 ? dynamic_cast<Camera*>(s->cameraAt(0)) : nullptr;
    }
    return camera_ == first && !keepCameraView() && tracks_->isCameraTrackLocked();
}

bool ViewInteractor::keepCameraView() const {
    // The scene manager's flag takes precedence over the track manager host's.
    if (scenes_) return scenes_->keepCameraView;
    return tracks_ && tracks_->host().keepCameraView();
}

// The camera counterpart of memberDragOf. alternate swaps tumble with roll and track with dolly.
// In a fixed orthographic view, tumble and roll become track, so such a view can only pan. Scale
// and any other tool tumble.
int ViewInteractor::cameraKind(int tool, int alternate) const {
    switch (tool) {
        case kToolTumbleDrag:
            return fixedOrthoView_ ? kCameraTrack : alternate ? kCameraRoll : kCameraTumble;
        case kToolRollDrag:
            return fixedOrthoView_ ? kCameraTrack : alternate ? kCameraTumble : kCameraRoll;
        case kToolTrackDrag:
            return alternate ? kCameraDolly : kCameraTrack;
        case kToolDollyDrag:
            return alternate ? kCameraTrack : kCameraDolly;
        case kToolZoomDrag:
        case kToolSelectDrag:
            return kNoCamera;
        default:
            return fixedOrthoView_ ? kCameraTrack : kCameraTumble;
    }
}

void ViewInteractor::collectEditMembers() {
    // Starts again from the current selection on every press.
    editMembers_.count = 0;
    SceneX* s = scene();
    if (!s) return;
    for (int i = 0; i < s->selectionCount(); ++i) editMembers_.append(s->selectedAt(i));
    // A group null edits the members its children refer to that hang
    // directly below it; group nulls and top-level primitives themselves are
    // not edited.
    if (!plainMembers_) {
        // Walks backwards, so members appended at the end are not visited again by this loop;
        // appendUnique skips members that are already listed.
        for (int i = editMembers_.count - 1; i >= 0; --i) {
            auto* group = dynamic_cast<Object*>(editMembers_[i]);
            if (!group || !isNullPrimitiveObjectOfTypeOne(group)) continue;
            GrowArray<NameHandle> referenced;
            group->collectReferencedMembers(referenced, false);
            for (const NameHandle& handle : referenced) {
                auto* node = dynamic_cast<DAGNode*>(memberOf(handle));
                if (node && node->parent() == group) editMembers_.appendUnique(node);
            }
        }
        // Walks backwards, so remove(i) never shifts an entry that has not yet been checked.
        for (int i = editMembers_.count - 1; i >= 0; --i) {
            auto* object = dynamic_cast<Object*>(editMembers_[i]);
            if (object && (isNullPrimitiveObjectOfTypeOne(object) || isTopLevelPrimitive(object)))
                editMembers_.remove(i);
        }
    }
    // A member whose parent is selected too moves with its parent, except
    // inside groups and for parts that animate on their own.
    for (int i = editMembers_.count - 1; i >= 0; --i) {
        auto* object = dynamic_cast<Object*>(editMembers_[i]);
        auto* node = dynamic_cast<DAGNode*>(editMembers_[i]);
        DAGNode* parent = node ? node->parent() : nullptr;
        // The combined test on options 0x80 and 0x20 decides whether a member is kept below, and
        // whether it is dropped when its parent is not selected.
        const bool partFlags = object && object->hasOption(0x80u) && object->hasOption(0x20u);
        if (parent && s->isSelected(node) && s->isSelected(parent)) {
            auto* parentObject = dynamic_cast<Object*>(parent);
            const bool groupParent =
                parentObject &&
                (isNullPrimitiveObjectOfTypeOne(parentObject) || isTopLevelPrimitive(parentObject));
            // A child whose parent is also selected is kept in either of two cases. One is a group
            // parent, when plainMembers_ is off and the child lacks both flags; the other is a
            // child with option 0x40 under a parent with option 0x80. Any other such child is
            // dropped, and it then moves with its parent.
            const bool keep = (!partFlags && !plainMembers_ && groupParent) ||
                              (object && object->hasOption(0x40u) && parentObject &&
                               parentObject->hasOption(0x80u));
            if (!keep) editMembers_.remove(i);
        } else if (partFlags) {
            editMembers_.remove(i);
        }
    }
}

// --- Press ---------------------------------------------------------------

void ViewInteractor::mouseDown(const PointerState& state) {
    // Press and current positions start out equal, and all the per-gesture flags, including the
    // undo flag, are cleared.
    startX_ = currentX_ = state.x;
    startY_ = currentY_ = state.y;
    shift_ = state.shift;
    alternate_ = state.alternate;
    alt_ = state.alt;
    moveOrigin_ = state.moveOrigin;
    moved_ = 0;
    membersMoved_ = cameraMoved_ = 0;
    undoRecorded_ = 0;
    cameraDrag_ = -1;
    // The camera axes are kept as they were at the press, so a drag keeps using them while the
    // camera itself moves.
    if (camera_) {
        camera_->transform();
        const Matrix4x4& world = camera_->worldMatrix();
        for (int k = 0; k < 3; ++k) pressAxes_[k] = world.getAxis(k);
    }
    // Mode and tool are frozen for the gesture; a setMode or setNavigationTool during a drag takes
    // effect only at the next press.
    dragMode_ = mode_;
    dragTool_ = tool_;
    collectEditMembers();

    if (dragMode_ == kModeLightRotation) {
        rotator_->beginDrag(state.x, state.y);
    } else if (dragMode_ == kModeCamera) {
        // A locked camera beeps and leaves cameraDrag_ at -1, so the drag steps change nothing.
        // dragMode_ stays set, so mouseUp still runs.
        if (cameraLocked()) {
            uiHooks().beep();
            return;
        }
        cameraDrag_ = cameraKind(dragTool_, alternate_);
        if (cameraDrag_ != kNoCamera) beginCamera(cameraDrag_);
    } else {
        // Any mode other than light rotation and camera edits members.
        switch (memberDragOf(dragTool_, alternate_)) {
            case kMovePlane:
                beginMove(false);
                break;
            case kMoveDepth:
                beginMove(true);
                break;
            case kTumble:
            case kRoll:
                beginRotate();
                break;
            case kScale:
                beginScale();
                break;
            default:
                break;
        }
    }
}

// --- Drag steps ----------------------------------------------------------

int ViewInteractor::mouseDrag(const PointerState& state) {
    // No press or a finished gesture: nothing to do. The result is 1 only while the Select tool
    // drags in object mode.
    if (dragMode_ == -1 || dragTool_ == -1) return 0;
    // A view without width or height edits nothing.
    if (!viewport_.hasArea()) return 0;
    double x = state.x, y = state.y;
    shift_ = state.shift;
    alternate_ = state.alternate;
    alt_ = state.alt;
    nudging_ = state.nudge ? 1 : 0;

    // Shift snaps the offset to the nearest of four axis directions, or of eight including
    // diagonals for Scale, by projecting onto the best one. Roll and plain Dolly are not
    // constrained. For example, an offset of (10, 3) picks (1, 0) with a dot of 10 and becomes
    // (10, 0); for Scale, (10, 9) picks the diagonal, whose dot of about 13.4 beats 10.
    if (shift_ && !(dragTool_ == kToolRollDrag || (dragTool_ == kToolDollyDrag && !alternate_))) {
        static const double kDirections[8][2] = {{1, 0},           {0, 1},         {-1, 0},
                                                 {0, -1},          {0.707, 0.707}, {-0.707, 0.707},
                                                 {-0.707, -0.707}, {0.707, -0.707}};
        const bool scale = dragTool_ == kToolScaleDrag;
        double dx = x - startX_, dy = y - startY_;
        int best = 0;
        double bestDot = -1e300;
        for (int k = 0; k < (scale ? 8 : 4); ++k) {
            double d = dx * kDirections[k][0] + dy * kDirections[k][1];
            if (d > bestDot) {
                bestDot = d;
                best = k;
            }
        }
        double px = bestDot * kDirections[best][0], py = bestDot * kDirections[best][1];
        // For Scale, the x part of the snapped offset is also multiplied by the viewport's width
        // over its negated height.
        if (scale) px *= viewport_.width() / -viewport_.height();
        x = startX_ + px;
        y = startY_ + py;
    }
    // The snapped position is what mouseUp uses for zooming and for the rectangle.
    currentX_ = x;
    currentY_ = y;
    int result = 0;

    if (dragMode_ == kModeLightRotation) {
        rotator_->drag(x, y);
    } else if (dragMode_ == kModeObjects) {
        const int kind = memberDragOf(dragTool_, alternate_);
        if (dragTool_ == kToolSelectDrag) result = 1;
        if (kind != kNoEdit) {
            // recordGestureUndo records only once per gesture, just before the first change is
            // made.
            recordGestureUndo(editMembers_, 1);
            if (kind == kMovePlane || kind == kMoveDepth)
                moveStep(x, y);
            else if (kind == kScale)
                scaleStep(x, y);
            else
                tumbleStep(x, y, kind == kRoll);
            membersMoved_ = 1;
        }
    } else if (dragMode_ == kModeCamera && cameraDrag_ != kNoCamera && !cameraLocked()) {
        const int kind = cameraKind(dragTool_, alternate_);
        // Toggling alternate during a drag switches the camera move. beginCamera then saves the
        // camera as it is now, while offsets are still measured from the press position.
        if (kind != cameraDrag_) {
            cameraDrag_ = kind;
            beginCamera(kind);
        }
        GrowArray<SceneMember*> camera(0, 10);
        camera.append(camera_);
        // The camera is recorded with what 0, members with what 1.
        recordGestureUndo(camera, 0);
        cameraStep(kind, x, y);
        cameraMoved_ = 1;
    }
    // moved_ tells mouseUp whether this was a click or a drag.
    if (x != startX_ || y != startY_) moved_ = 1;
    return result;
}

// --- Member edits ----------------------------------------------------------

void ViewInteractor::beginMove(bool inDepth) {
    // Saves the translate and origin of each movable DAG member and unites their bounds. Two axes
    // follow, each as long as the scene distance covered by half the view at the bounds' centre.
    // Because moveStep scales them by the offset times 2 over the view size, the members keep up
    // with the cursor.
    startTranslates_.count = startOrigins_.count = 0;
    axisA_.count = axisB_.count = 0;
    movedMembers_.count = 0;
    Box3D bounds;
    DAGNode* first = nullptr;
    for (SceneMember* m : editMembers_) {
        auto* node = dynamic_cast<DAGNode*>(m);
        if (!node || !m->isMovableMember()) continue;
        if (!first) first = node;
        movedMembers_.append(m);
        startTranslates_.append(node->transform().translate());
        startOrigins_.append(node->transform().origin());
        if (auto* object = dynamic_cast<Object*>(node))
            bounds.unite(object->hierarchyWorldBounds(DetailLevel::Preview, false));
        else
            bounds.unite(
                Box3D(node->worldMatrix().getTranslation(), node->worldMatrix().getTranslation()));
    }
    if (!first || !camera_) return;
    const Vector3D c = bounds.center();
    camera_->transform();
    const Vector3D e = camera_->worldMatrix().getTranslation();
    const Vector3D f = unit(-pressAxes_[2]);
    // The axes are taken from the first member only; all members get the same offset, which is
    // added directly to their translates or origins.
    const bool own = (objectAxisMode_ != 0) != (alt_ != 0);
    const Matrix4x4& local = first->transform().matrix();
    Vector3D a, b;
    if (!inDepth) {
        a = own ? local.getAxis(0) : directionInParent(first, pressAxes_[0]);
        b = own ? local.getAxis(1) : directionInParent(first, pressAxes_[1]);
        // Half the view's width at the centre's depth: half the orthoWidth, or for a perspective
        // camera the aperture times half the depth along the view direction, divided by the lens.
        double h = camera_->isOrthographic()
                       ? camera_->orthoWidth() / 2.0
                       : camera_->aperture() * (dot3D(c - e, f) * 0.5) / camera_->lens();
        a = scaledTo(a, h);
        // The vertical axis is shorter by the aspect, matching the view's height.
        b = scaledTo(b, h / camera_->aspect());
    } else {
        // A depth move uses only the vertical axis, along the view direction or the member's own
        // negated Z; a keeps its default value. The depth counts as at least 50, so members near
        // the camera still move at a usable rate.
        b = own ? -local.getAxis(2) : f;
        double h = std::max(std::fabs(dot3D(c - e, f)), 50.0) * 0.5 * camera_->aperture() /
                   camera_->lens();
        b = scaledTo(b, h);
    }
    axisA_.append(a);
    axisB_.append(b);
}

// A gesture's one undo step, taken at its first drag step: the tracks and
// the members it edits.
void ViewInteractor::recordGestureUndo(const GrowArray<SceneMember*>& edited, int what) {
    // The undo step covers every track the track manager collects together with the edited
    // members.
    if (undoRecorded_) return;
    GrowArray<SceneMember*> members(0, 10);
    if (tracks_) {
        GrowArray<AnimTrack*> tracks(0, 10);
        tracks_->collectTracks(tracks);
        for (AnimTrack* t : tracks) members.append(t);
    }
    members.appendAll(edited);
    recordUndoForMembers(members, what);
    undoRecorded_ = 1;
}

// During a nudge, x and y are absolute distances along the unit axes; otherwise the offset is
// relative to the press. For example, 100 px in a 400 px wide view gives u 0.5, which is a quarter
// of the view width because axisA_ is half of it long.
void ViewInteractor::moveStep(double x, double y) {
    if (axisA_.count == 0) return;
    Vector3D offset;
    if (nudging_) {
        offset = x * unit(axisA_[0]) + y * unit(axisB_[0]);
    } else {
        double u = (x - startX_) * 2.0 / viewport_.width();
        double v = (y - startY_) * 2.0 / viewport_.height();
        offset = u * axisA_[0] + v * axisB_[0];
    }
    for (int i = 0; i < movedMembers_.count; ++i) {
        auto* node = static_cast<DAGNode*>(dynamic_cast<DAGNode*>(movedMembers_[i]));
        // With moveOrigin_ the pivot moves and the translate stays.
        if (moveOrigin_)
            node->transform().setOrigin(startOrigins_[i] + offset);
        else
            node->transform().setTranslate(startTranslates_[i] + offset);
    }
}

// The mean world position of the movable members' origins, each origin taken through its node's
// world matrix; with no such members it is the default point.
Vector3D ViewInteractor::selectionCenter() {
    Vector3D sum;
    int n = 0;
    for (SceneMember* m : editMembers_) {
        auto* node = dynamic_cast<DAGNode*>(m);
        if (!node || !m->isMovableMember()) continue;
        Vector3D p;
        transformPoint(p, node->worldMatrix(), node->transform().origin());
        sum = sum + p;
        ++n;
    }
    return n > 0 ? (1.0 / n) * sum : Vector3D();
}

// Saves each movable member's world matrix. With its own axes, rotation follows the first member's
// local X and Y, normalised only when several members move, and rolls around its world Z.
// Otherwise it uses the camera X from the press and world Y, and rolls around the camera's Z.
void ViewInteractor::beginRotate() {
    startWorldMatrices_.count = 0;
    movedMembers_.count = 0;
    axisA_.count = axisB_.count = 0;
    DAGNode* first = nullptr;
    for (SceneMember* m : editMembers_) {
        auto* node = dynamic_cast<DAGNode*>(m);
        if (!node || !m->isMovableMember()) continue;
        if (!first) first = node;
        movedMembers_.append(m);
        startWorldMatrices_.append(node->worldMatrix());
    }
    if (!first) return;
    const bool own = (objectAxisMode_ != 0) != (alt_ != 0);
    if (own) {
        const Matrix4x4& local = first->transform().matrix();
        Vector3D ax = local.getAxis(0), ay = local.getAxis(1);
        if (movedMembers_.count > 1) {
            ax = unit(ax);
            ay = unit(ay);
        }
        axisA_.append(ax);
        axisB_.append(ay);
        rollAxis_ = first->worldMatrix().getAxis(2);
    } else {
        axisA_.append(pressAxes_[0]);
        axisB_.append(Vector3D(0.0, 1.0, 0.0));
        rollAxis_ = pressAxes_[2];
    }
    dragCentre_ = selectionCenter();
}

// Converts a world matrix to the parent-relative one by multiplying by the inverse of the parent's
// world matrix on the right, since row vectors apply the left factor first. Members that are not
// DAG nodes are ignored.
void ViewInteractor::setWorldMatrix(SceneMember* member, const Matrix4x4& world) {
    auto* node = dynamic_cast<DAGNode*>(member);
    if (!node) return;
    Matrix4x4 local = world;
    if (DAGNode* parent = node->parent()) {
        Matrix4x4 inverse;
        invertMatrix(inverse, parent->worldMatrix());
        local = product(world, inverse);
    }
    node->transform().setMatrix(local);
}

void ViewInteractor::tumbleStep(double x, double y, bool roll) {
    if (axisA_.count == 0) return;
    // Matrices apply to row vectors: a point is transformed by the left
    // factor first.
    Matrix4x4 rotation;
    if (roll) {
        // A horizontal drag rolls by the negated offset times 200 over the width times 0.015; for
        // example, 100 px in a 400 px view gives -0.75. A nudge uses -x directly.
        double angle = nudging_ ? -x : -(x - startX_) * 200.0 / viewport_.width() * 0.015;
        setAxisAngleRotation(rotation, (nudging_ ? unit(rollAxis_) : rollAxis_) * angle);
    } else {
        Matrix4x4 ra, rb;
        if (nudging_) {
            setAxisAngleRotation(ra, unit(axisA_[0]) * -y);
            setAxisAngleRotation(rb, unit(axisB_[0]) * x);
        } else {
            // A vertical offset rotates about axisA_ and a horizontal one about axisB_, each
            // scaled like the roll; a nudge uses its x and y directly with unit axes.
            double fx = (x - startX_) * 200.0 / viewport_.width();
            double fy = (y - startY_) * 200.0 / viewport_.height();
            setAxisAngleRotation(ra, axisA_[0] * (-fy * 0.015));
            setAxisAngleRotation(rb, axisB_[0] * (fx * 0.015));
        }
        // rb applies first, then ra.
        rotation = product(rb, ra);
    }
    // Moves the drag centre to the origin, rotates there and moves it back; each member applies
    // this after its start world matrix, so repeated steps do not accumulate.
    Matrix4x4 m =
        product(product(translationMatrix(-dragCentre_), rotation), translationMatrix(dragCentre_));
    for (int i = 0; i < movedMembers_.count; ++i)
        setWorldMatrix(movedMembers_[i], product(startWorldMatrices_[i], m));
}

void ViewInteractor::beginScale() {
    // Chosen once at the press: Shift with alternate scales uniformly, alternate alone scales Z,
    // and otherwise X and Y. Changing the keys during the drag has no effect.
    scaleAxes_ = shift_ && alternate_ ? kScaleUniform : alternate_ ? kScaleZ : kScaleXY;
    startWorldMatrices_.count = 0;
    movedMembers_.count = 0;
    for (SceneMember* m : editMembers_) {
        auto* node = dynamic_cast<DAGNode*>(m);
        if (!node || !m->isMovableMember()) continue;
        movedMembers_.append(m);
        startWorldMatrices_.append(node->worldMatrix());
    }
    dragCentre_ = selectionCenter();
}

void ViewInteractor::scaleStep(double x, double y) {
    double sx = 1.0, sy = 1.0, sz = 1.0;
    if (nudging_) {
        if (scaleAxes_ == kScaleXY) {
            sx = 1.0 + x;
            sy = 1.0 + y;
        } else if (scaleAxes_ == kScaleZ) {
            sz = 1.0 + y;
        } else {
            sx = sy = sz = 1.0 + x;
        }
    } else {
        // The factors grow exponentially, so dragging back to the press gives 1 and opposite drags
        // give reciprocals. For example, 100 px in a 400 px view gives fx 50 and a factor of
        // exp(0.5), about 1.65. A nudge of 0.01 gives 1.01.
        double fx = (x - startX_) * 200.0 / viewport_.width();
        double fy = (y - startY_) * 200.0 / viewport_.height();
        if (scaleAxes_ == kScaleXY) {
            sx = std::exp(0.01 * fx);
            sy = std::exp(0.01 * fy);
        } else if (scaleAxes_ == kScaleZ) {
            sz = std::exp(0.01 * fy);
        } else {
            sx = sy = sz = std::exp(0.01 * fx);
        }
    }
    Matrix4x4 scale;
    setScale(scale, sx, sy, sz);
    // For each member, the Euler rotation is read back from its start world matrix. Around the
    // drag centre, the transpose undoes that rotation, the scale is applied and the rotation is
    // restored, so the scale runs along the member's own axes.
    for (int i = 0; i < movedMembers_.count; ++i) {
        // The member's own rotation: the scale follows its axes.
        Transform t("trs", "xyz");
        t.setMatrix(startWorldMatrices_[i]);
        const Vector3D r = t.rotate();
        Matrix4x4 turn, back;
        turn.setEulerRotation(r.x, r.y, r.z, "xyz");
        transposeMatrix(back, turn);
        Matrix4x4 m = product(translationMatrix(-dragCentre_), back);
        m = product(product(product(m, scale), turn), translationMatrix(dragCentre_));
        setWorldMatrix(movedMembers_[i], product(startWorldMatrices_[i], m));
    }
}

// --- Camera moves ----------------------------------------------------------

void ViewInteractor::beginCamera(int kind) {
    // Saves the orbit target or the eye, the target, the tumble angles and roll, the eye-to-target
    // offset, the orthoWidth and the distance. The diagonal of the scene's content bounds scales
    // some track and dolly moves; an empty scene makes it 0, and those moves then go nowhere.
    Camera* c = camera_;
    if (!c) return;
    c->transform();
    startTranslates_.count = 0;
    startCameraValues_.count = 0;
    axisA_.count = axisB_.count = 0;
    startTranslates_.append(c->mode() == CameraMode::Orbit ? c->target() : c->eye());
    startTranslates_.append(c->target());
    startCameraValues_.append(Vector3D(c->tumbleLeftRight(), c->tumbleUpDown(), c->roll()));
    startCameraValues_.append(c->eye() - c->target());
    startOrthoWidth_ = c->orthoWidth();
    startDistance_ = c->distance();
    const Vector3D& xAxis = pressAxes_[0];
    const Vector3D& yAxis = pressAxes_[1];
    const Vector3D& zAxis = pressAxes_[2];
    double diagonal = 0.0;
    if (SceneX* s = scene()) {
        Box3D box = s->contentBounds();
        if (!box.empty())
            diagonal = pointDistance(Vector3D(box.minX, box.minY, box.minZ),
                                     Vector3D(box.maxX, box.maxY, box.maxZ));
    }
    if (kind == kCameraTumble) {
        axisA_.append(xAxis);
        axisB_.append(yAxis);
    } else if (kind == kCameraTrack) {
        double h;
        if (c->isOrthographic())
            h = c->orthoWidth() * 0.5;
        else if (c->mode() == CameraMode::Orbit)
            h = c->distance() * 0.5 * c->aperture() / c->lens();
        else
            h = diagonal;
        axisA_.append(-h * xAxis);
        axisB_.append(-(h / c->aspect()) * yAxis);
    } else if (kind == kCameraDolly) {
        // Dolly moves along the camera's negated Z, scaled by the content diagonal.
        axisA_.append(-diagonal * zAxis);
        axisB_.append(Vector3D());
    }
}

void ViewInteractor::cameraStep(int kind, double x, double y) {
    Camera* c = camera_;
    if (!c || axisA_.count + startCameraValues_.count == 0) return;
    const CameraMode mode = c->mode();
    const double dx = x - startX_, dy = y - startY_;
    const double w = viewport_.width(), h = viewport_.height();
    const Vector3D& start = startCameraValues_[0];
    switch (kind) {
        case kCameraTumble: {
            // TransformMode cameras neither tumble nor track. The tumble rate is 200 units per
            // view width, or 67 for Handheld; for example, 100 px in a 400 px view gives 50.
            if (mode == CameraMode::TransformMode || axisA_.count == 0) break;
            const double k = mode == CameraMode::Handheld ? 67.0 : 200.0;
            const double a = nudging_ ? x : dx * k / w;
            const double b = nudging_ ? y : dy * k / h;
            // LookAt rotates the saved eye-to-target offset around the target, at 0.01 per unit,
            // or one degree per unit for a nudge. The other modes set the tumble angles relative
            // to their start values.
            if (mode == CameraMode::LookAt) {
                // A nudge steps in degrees, as for the other modes.
                const double perUnit = nudging_ ? kDegreesToRadians : 0.01;
                Vector3D v = axisA_[0] * (b * perUnit) + axisB_[0] * (-a * perUnit);
                Matrix4x4 turn;
                setAxisAngleRotation(turn, v);
                Vector3D offset;
                transformPoint(offset, turn, startCameraValues_[1]);
                c->setEye(c->target() + offset);
            } else {
                c->setTumbleLeftRight(start.x - a);
                c->setTumbleUpDown(start.y + b);
            }
            break;
        }
        case kCameraRoll:
            c->setRoll(start.z + (nudging_ ? x : dx * 200.0 / w));
            break;
        case kCameraTrack: {
            if (mode == CameraMode::TransformMode || axisA_.count == 0) break;
            // With Orbit, k = 2 and axes of half the view make a drag across the full width pan
            // exactly one view width. Orbit moves the target, Handheld only the eye, and other
            // modes both eye and target.
            const double k = mode == CameraMode::Orbit      ? 2.0
                             : mode == CameraMode::Handheld ? 0.52
                                                            : 0.67;
            Vector3D offset = nudging_ ? x * unit(axisA_[0]) + y * unit(axisB_[0])
                                       : (dx * k / w) * axisA_[0] + (dy * k / h) * axisB_[0];
            if (mode == CameraMode::Orbit) {
                c->setTarget(startTranslates_[0] + offset);
            } else if (mode == CameraMode::Handheld) {
                c->setEye(startTranslates_[0] + offset);
            } else {
                c->setEye(startTranslates_[0] + offset);
                c->setTarget(startTranslates_[1] + offset);
            }
            break;
        }
        case kCameraDolly: {
            // The zoom factor is exp(f), clamped to minOrthoWidth and minDistance; a nudge
            // subtracts y instead. For example, for Orbit a drag of half the height gives f = 1,
            // which multiplies the distance by e. The orthoWidth changes in every mode.
            const double f = mode == CameraMode::Handheld ? dy * 0.67 / h
                             : mode == CameraMode::LookAt ? dy / h
                                                          : 2.0 * dy / h;
            c->setOrthoWidth(std::max(
                minOrthoWidth, nudging_ ? startOrthoWidth_ - y : startOrthoWidth_ * std::exp(f)));
            if (mode == CameraMode::Orbit) {
                c->setDistance(std::max(
                    minDistance, nudging_ ? startDistance_ - y : startDistance_ * std::exp(f)));
            } else if (mode == CameraMode::Handheld || mode == CameraMode::LookAt) {
                // Handheld and LookAt cameras move the eye along the dolly axis, and LookAt moves
                // the target with it.
                if (axisA_.count == 0) break;
                Vector3D offset = nudging_ ? x * unit(axisA_[0]) : f * axisA_[0];
                c->setEye(startTranslates_[0] + offset);
                if (mode == CameraMode::LookAt) c->setTarget(startTranslates_[1] + offset);
            }
            break;
        }
        default:
            break;
    }
    c->transform();
}

void ViewInteractor::storeCamera(bool cameraTracks) {
    // Only the camera named "dflt_cam" is stored into the tracks. With cameraTracks the current
    // frame is set again after storing.
    if (!tracks_ || !camera_ || std::strcmp(camera_->name(), "dflt_cam") != 0) return;
    tracks_->storeCurrentPositions(true, false, true, nullptr, 0, false);
    if (cameraTracks) tracks_->setCurrentFrame(tracks_->getCurrentFrame(), true, 0, true);
}

// Records its own undo step, tracks and camera, because zooming happens at release rather than
// during the drag. A beep and no change when the camera is locked.
void ViewInteractor::zoomRelease(double x, double y) {
    Camera* c = camera_;
    if (!c || !viewport_.hasArea()) return;
    if (cameraLocked()) {
        uiHooks().beep();
        return;
    }
    GrowArray<SceneMember*> members(0, 10);
    if (tracks_) {
        GrowArray<AnimTrack*> tracks(0, 10);
        tracks_->collectTracks(tracks);
        for (AnimTrack* t : tracks) members.append(t);
    }
    members.append(c);
    recordUndoForMembers(members, 0);
    c->transform();
    const Matrix4x4 world = c->worldMatrix();
    const double wp = viewport_.width(), hp = -viewport_.height();
    // In a drawing view, without alt, a rectangle of more than 10 px in both directions is framed;
    // anything else zooms on the clicked point.
    if (isDrawingView() && !alt_ && std::fabs(x - startX_) > 10.0 &&
        std::fabs(y - startY_) > 10.0) {
        // The dragged rectangle fills the view.
        const double viewAspect = wp / hp;
        Vector3D s = flatPointAt(c, wp, hp, viewAspect, std::min(x, startX_), std::min(y, startY_));
        Vector3D u = flatPointAt(c, wp, hp, viewAspect, std::max(x, startX_), std::max(y, startY_));
        const double rectAspect = (u.x - s.x) / (s.y - u.y);
        // A rectangle no wider in proportion than the view is widened on both sides to the view's
        // aspect. For example, with a view aspect of 2 and a rectangle 4 wide and 4 high, push =
        // (2 - 1) * 0.5 * 4 = 2, so the width becomes 8.
        if (!(viewAspect < rectAspect) && rectAspect != 0.0) {
            const double push = (viewAspect / rectAspect - 1.0) * 0.5 * (u.x - s.x);
            s.x -= push;
            u.x += push;
        }
        // Eye and target shift together, so the direction of view is kept, and the orthoWidth
        // becomes the rectangle's width.
        const Vector3D centre = 0.5 * (s + u);
        const Vector3D shift = centre - c->target();
        c->setEye(c->eye() + shift);
        c->setTarget(c->target() + shift);
        c->setOrthoWidth(u.x - s.x);
    } else {
        // fx and fy run from -0.5 to 0.5 across the view, relative to its centre.
        const double fx = (x - viewport_.left) / viewport_.width() - 0.5;
        const double fy = (y - viewport_.bottom) / viewport_.height() - 0.5;
        if (!c->isOrthographic()) {
            // A perspective camera zooms only while the lens is shorter than the distance, unless
            // alt zooms out. The eye moves to the clicked direction at half the distance (the full
            // distance with alt), and with alt the point is mirrored back behind the camera. The
            // target is set at the camera's distance along that offset.
            if (c->lens() < c->distance() || alt_) {
                double d = c->mode() == CameraMode::Handheld ? pointDistance(c->eye(), c->target())
                                                             : c->distance();
                if (!alt_) d *= 0.5;
                const double k = d / c->lens();
                Vector3D o(c->aperture() * k * fx, c->aperture() * k * fy / c->aspect(), -d);
                if (alt_) o = Vector3D(-o.x, -o.y, d);
                Vector3D eye, target;
                transformPoint(eye, world, o);
                transformPoint(target, world, Vector3D(o.x, o.y, -c->distance()));
                c->setEye(eye);
                c->setTarget(target);
                c->setDistance(pointDistance(eye, target));
            }
        } else {
            // Zoom in multiplies the width by 0.6 and alt by 1/0.6. The centre moves by (1 - k) of
            // the click's offset, so the clicked point stays under the cursor. For example, with
            // fx 0.25 and a width of 10, the centre moves by 1 and the point 2.5 from it lands at
            // 1.5, which is 0.25 of the new width 6.
            const double k = alt_ ? 1.6666666666666667 : 0.6;
            const double width = c->orthoWidth();
            const double s = alt_ ? -(1.0 - k) : 1.0 - k;
            Vector3D o(width * fx * s, width * fy * s / c->aspect(), 0.0);
            Vector3D p, q;
            transformPoint(p, world, o);
            transformPoint(q, world, Vector3D(o.x, o.y, -c->distance()));
            if (!alt_) {
                c->setEye(p);
                c->setTarget(q);
            } else {
                // With alt, the eye and target are mirrored through their current positions, so
                // the centre moves away from the clicked point.
                c->setEye(2.0 * c->eye() - p);
                c->setTarget(2.0 * c->target() - q);
            }
            c->setOrthoWidth(width * k);
        }
    }
    c->transform();
    storeCamera(true);
}

// --- Release ---------------------------------------------------------------

void ViewInteractor::clickSelect(bool groupSelect, bool notify, bool additive, bool) {
    SceneX* s = scene();
    if (!s) return;
    // Picks at the press position.
    auto* hit = dynamic_cast<DAGNode*>(pickAt(startX_, startY_));
    const bool toggle = shift_ || additive;
    if (hit) {
        while (hit->parent() && s->isSelected(hit->parent())) hit = hit->parent();
        if (tracks_) {
            AnimTrack* track = tracks_->findTrackOfObject(hit, nullptr);
            // An object whose track has a lock other than 1 beeps and changes nothing; objects
            // hidden by the tracks or locked are ignored without a beep.
            if (track && track->lock() != 1) {
                uiHooks().beep();
                return;
            }
            if (!tracks_->isObjectVisible(hit)) return;
        }
        if (hit->isLocked(true)) return;
        if (groupSelect) {
            if (DAGNode* top = topAncestor(hit)) hit = top;
        }
        if (toggle)
            s->toggleSelection(hit, 1);
        else
            s->makePrimarySelection(hit);
        // The hit's timeline row becomes the selected row, and the objects
        // of the selected rows the selection.
        TimelineRowControl* row =
            notify && tracks_ ? tracks_->findRowOfObject(hit, nullptr) : nullptr;
        // Without notify or without a timeline row, the scene selection set above stands as it is.
        if (row) {
            s->clearSelection(true);
            tracks_->selectRow(row, false, false, false);
            tracks_->selectObjectsOfSelectedRows(hit);
            tracks_->refreshSegmentLabels(nullptr);
            tracks_->host().refreshPanel(AnimPanel::AnimationControls);
        }
    } else if (!toggle) {
        s->clearSelection(true);
    } else {
        return;
    }
    if (tracks_) tracks_->selectSegmentsOfSelection();
}

// Builds an eight-point volume from the dragged rectangle through the camera and selects the
// candidate objects that intersect it.
void ViewInteractor::rectangleSelect(bool groupSelect, int* count, bool notify, bool additive,
                                     bool useViewAspect) {
    SceneX* s = scene();
    if (!s || !camera_ || !viewport_.hasArea()) return;
    double x0 = std::min(startX_, currentX_), x1 = std::max(startX_, currentX_);
    double y0 = std::min(startY_, currentY_), y1 = std::max(startY_, currentY_);
    // A rectangle without width or height is one pixel wide or high; in a
    // drawing view such a click takes only the first hit, unless Shift adds.
    const bool firstHitOnly = (x1 == x0 || y1 == y0) && isDrawingView() && !shift_;
    if (x1 == x0) x1 = x0 + 1.0;
    if (y1 == y0) y1 = y0 + 1.0;
    // With useViewAspect the camera takes the output frame's aspect while the corner rays are
    // cast; its own aspect is restored before anything is selected.
    const double savedAspect = camera_->aspect();
    double frameAspect = savedAspect;
    if (settings_ && settings_->outputHeight > 0.0) {
        const double frame = settings_->outputWidth / settings_->outputHeight;
        if (useViewAspect) camera_->setAspect(frame);
        frameAspect = (useViewAspect ? 1.0 : settings_->pixelAspect) * frame;
    }
    auto toU = [&](double x) { return (x - viewport_.left) / viewport_.width(); };
    auto toV = [&](double y) { return (y - viewport_.bottom) / viewport_.height(); };
    double u[2] = {toU(x0), toU(x1)}, v[2] = {toV(y0), toV(y1)};
    // When the view is wider than the frame, the rectangle's coordinates are pushed out from the
    // centre by the ratio k. For example, k = 2 turns u 0.75 into 1.0.
    if (camera_->aspect() > frameAspect) {
        const double k = camera_->aspect() / frameAspect;
        for (double* w : {&u[0], &u[1], &v[0], &v[1]}) *w = 0.5 - k * (0.5 - *w);
    }
    camera_->transform();
    Vector3D corners[8];
    // Rows downwards: (min x, min y), (max x, min y), (min x, max y), (max x,
    // max y); near points first, then far points.
    const int order[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        double ray[6];
        camera_->worldRayAt(ray, u[order[k][0]], v[order[k][1]]);
        corners[k] = Vector3D(ray[0], ray[1], ray[2]);
        corners[k + 4] = Vector3D(ray[3], ray[4], ray[5]);
    }
    camera_->setAspect(savedAspect);
    // Only Shift or additive keeps the earlier selection.
    if (!shift_ && !additive) s->clearSelection(true);
    GrowArray<SceneMember*> candidates(0, 10);
    if (pickFilterActive_)
        candidates.assign(pickFilter_);
    else
        for (int i = 0; i < s->objectCount(); ++i) candidates.append(s->objectAt(i));
    for (SceneMember* m : candidates) {
        auto* object = dynamic_cast<Object*>(m);
        if (!object || !object->isVisibleInHierarchy() || object->isLocked(true)) continue;
        if (tracks_ && !tracks_->isObjectVisible(object)) continue;
        if (!object->intersectsVolume(corners, false)) continue;
        // With groupSelect, the first intersecting candidate inside a numbered group selects that
        // group and ends the loop. Candidates outside groups select nothing, and count ends up
        // holding the number of the last candidate checked.
        if (groupSelect) {
            DAGNode* group = nullptr;
            int number = groupNumberOf(object, &group);
            if (count) *count = number;
            if (number > 0) {
                if (Group* found = s->findGroup(group->name())) s->select(found, 1);
                break;
            }
            continue;
        }
        s->addToSelection(object, 1, true, true);
        if (firstHitOnly) break;
    }
    if (notify && scenes_ && scenes_->objectManager)
        scenes_->objectManager->selectWholeTextBlocks();
}

// The track manager stores the positions of the selected members, so the selection is swapped to
// the edit members for the store and then restored. The current frame is set again afterwards.
void ViewInteractor::storeMembers() {
    SceneX* s = scene();
    if (!s || !tracks_) return;
    GrowArray<SceneMember*> saved(0, 10);
    for (int i = 0; i < s->selectionCount(); ++i) saved.append(s->selectedAt(i));
    s->clearSelection(false);
    for (SceneMember* m : editMembers_) s->addToSelection(m, 1, false, false);
    tracks_->storeCurrentPositions(false, true, false, nullptr, 0, false);
    s->clearSelection(false);
    for (SceneMember* m : saved) s->addToSelection(m, 1, false, false);
    tracks_->setCurrentFrame(tracks_->getCurrentFrame(), true, 0, true);
}

void ViewInteractor::mouseUp(bool groupSelect, int* count, bool notify, bool additive,
                             bool useViewAspect) {
    // Does nothing without a matching press.
    if (dragMode_ == -1 || dragTool_ == -1) return;
    if (dragTool_ == kToolZoomDrag) {
        zoomRelease(currentX_, currentY_);
    } else {
        // In a 3D view, a click without movement picks. The Select tool uses a rectangle when
        // dragged and always in light rotation or a drawing view, where a click becomes a
        // one-pixel rectangle.
        const bool flatOrLight = dragMode_ == kModeLightRotation || isDrawingView();
        if (!moved_ && !flatOrLight) clickSelect(groupSelect, notify, additive, useViewAspect);
        if (dragTool_ == kToolSelectDrag && (moved_ || flatOrLight))
            rectangleSelect(groupSelect, count, notify, additive, useViewAspect);
        // Member edits go into the tracks, except with the Select tool or the camera named
        // "profile_cam".
        if (membersMoved_ && dragTool_ != kToolSelectDrag && camera_ &&
            std::strcmp(camera_->name(), "profile_cam") != 0)
            storeMembers();
        // A camera change is stored only after real movement, and not while the view is kept; a
        // locked camera beeps.
        if (cameraMoved_ && moved_) {
            if (cameraLocked())
                uiHooks().beep();
            else if (!keepCameraView())
                storeCamera(false);
        }
    }
    // Clearing the frozen mode and tool makes any later drag or release do nothing until the next
    // press.
    dragMode_ = dragTool_ = -1;
    cameraDrag_ = -1;
    nudging_ = 0;
    editMembers_.count = 0;
    movedMembers_.count = 0;
}

// --- Nudges ----------------------------------------------------------------

void ViewInteractor::nudge(int direction, bool large, bool groupSelect) {
    // The step depends on the tool: 5 or 15 for camera tumble and roll, smaller values for
    // rotating members, 1 or 10 for track and dolly, and 0.01 or 0.1 for scale. Other tools have
    // no nudge.
    double step;
    switch (tool_) {
        case kToolTumbleDrag:
        case kToolRollDrag:
            step = mode_ == kModeCamera ? (large ? 15.0 : 5.0)
                                        : (large ? 0.26179939166666666 : 0.0872664638888889);
            break;
        case kToolTrackDrag:
        case kToolDollyDrag:
            step = large ? 10.0 : 1.0;
            break;
        case kToolScaleDrag:
            step = large ? 0.1 : 0.01;
            break;
        default:
            return;
    }
    // Large nudges set Shift in the pointer state.
    PointerState state;
    state.shift = large ? 1 : 0;
    state.groupSelect = groupSelect ? 1 : 0;
    mouseDown(state);
    // The nudge flag is set only after mouseDown, so the press is recorded as usual, and the drag
    // step then treats x and y as absolute amounts.
    state.nudge = 1;
    // Direction 0 steps by -x, 1 by +x, 2 by +y, and any other value by -y.
    switch (direction) {
        case 0:
            state.x = -step;
            break;
        case 1:
            state.x = step;
            break;
        case 2:
            state.y = step;
            break;
        default:
            state.y = -step;
            break;
    }
    mouseDrag(state);
    // The release finishes the nudge without selection options, storing any change into the tracks
    // as a drag would.
    mouseUp(false, nullptr, false, false, false);
}
