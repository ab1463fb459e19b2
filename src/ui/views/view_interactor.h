// Turns the pointer events of one scene view into edits: selection by click
// or rectangle, moving, turning and scaling the selected members, turning a
// light through the drag rotator, and moving the view camera (tumble, roll,
// track, dolly, zoom), with arrow-key nudges through the same press, drag
// and release steps. It holds no window; the view owns and drives it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"
#include "ui/views/drag_rotator.h"
#include "ui/views/profile_handle_editor.h"
#include "ui/views/viewport_rect.h"

class Camera;
class FrameManager;
class Object;
class RenderSettings;
class SceneMember;
class SceneX;
class VividSceneManager;
class VividTrackManager;

enum InteractionMode : int { kModeObjects = 0, kModeLightRotation = 1, kModeCamera = 2 };

enum InteractorTool : int {
    kToolTumbleDrag = 0,
    kToolRollDrag = 1,
    kToolTrackDrag = 2,
    kToolDollyDrag = 3,
    kToolZoomDrag = 4,
    kToolSelectDrag = 5,
    kToolScaleDrag = 6,
    kToolSplitDrag = 7,
};

enum ScaleAxes : int { kScaleXY = 0, kScaleZ = 1, kScaleUniform = 2 };

// What a press or drag step hands over.
struct PointerState {
    double x = 0.0;
    double y = 0.0;
    int shift = 0;
    int alternate = 0;
    int moveOrigin = 0;
    int alt = 0;
    uint8_t groupSelect = 0;
    int nudge = 0;
};

// A scene point under a pixel of a flat orthographic view; the origin for a
// perspective camera.
Vector3D flatPointAt(Camera* camera, double width, double height, double aspect, double px,
                     double py);

class ViewInteractor {
public:
    // settings: for picking and the drawing-view flag (those of the scene
    // manager's renderer when null is given and a manager is set).
    ViewInteractor(RenderSettings* settings, Camera* camera, const ViewportRect& viewport,
                   bool plainMembers);
    ~ViewInteractor();
    ViewInteractor(const ViewInteractor&) = delete;
    ViewInteractor& operator=(const ViewInteractor&) = delete;

    // The document's managers (not owned; null for none).
    void setManagers(VividSceneManager* scenes, VividTrackManager* tracks);

    void attachCamera(Camera* camera, const ViewportRect& viewport);
    void updateCamera(Camera* camera, const ViewportRect& viewport);
    Camera* camera() const { return camera_; }
    int mode() const { return mode_; }
    int navigationTool() const { return tool_; }
    void setMode(int mode);
    void setNavigationTool(int tool);
    void setRotateTargetIndex(int index);
    void setObjectAxisMode(int flag);
    void setPickFilter(const GrowArray<SceneMember*>& list);
    void setFixedOrthoView(bool on) { fixedOrthoView_ = on ? 1 : 0; }
    bool fixedOrthoView() const { return fixedOrthoView_ != 0; }

    SceneMember* pickAt(double x, double y);

    void mouseDown(const PointerState& state);
    int mouseDrag(const PointerState& state);
    void mouseUp(bool groupSelect, int* count, bool notify, bool additive, bool useViewAspect);
    // direction: 0 left, 1 right, 2 up, 3 down.
    void nudge(int direction, bool large, bool groupSelect);

    DragRotator* rotator() const { return rotator_.get(); }
    ProfileHandleEditor* handleEditor() const { return handleEditor_.get(); }
    const ViewportRect& viewport() const { return viewport_; }
    const GrowArray<SceneMember*>& editMembers() const { return editMembers_; }

    double minDistance = 1.0;
    double minOrthoWidth = 2.0;

private:
    SceneX* scene() const;
    bool isDrawingView() const;
    bool cameraLocked() const;
    bool keepCameraView() const;
    int cameraKind(int tool, int alternate) const;
    void collectEditMembers();

    void beginMove(bool inDepth);
    void beginRotate();
    void beginScale();
    void recordGestureUndo(const GrowArray<SceneMember*>& edited, int what);
    void moveStep(double x, double y);
    void tumbleStep(double x, double y, bool roll);
    void scaleStep(double x, double y);
    Vector3D selectionCenter();
    void setWorldMatrix(SceneMember* member, const Matrix4x4& world);

    void beginCamera(int kind);
    void cameraStep(int kind, double x, double y);
    void zoomRelease(double x, double y);
    void storeCamera(bool cameraTracks);

    void clickSelect(bool groupSelect, bool notify, bool additive, bool useViewAspect);
    void rectangleSelect(bool groupSelect, int* count, bool notify, bool additive,
                         bool useViewAspect);
    void storeMembers();

    RenderSettings* settings_ = nullptr;
    Camera* camera_ = nullptr;
    ViewportRect viewport_;
    VividSceneManager* scenes_ = nullptr;
    VividTrackManager* tracks_ = nullptr;
    std::unique_ptr<DragRotator> rotator_;
    std::unique_ptr<ProfileHandleEditor> handleEditor_;
    bool plainMembers_ = false;
    int mode_ = kModeCamera;
    int tool_ = kToolTrackDrag;
    int dragMode_ = -1;
    int dragTool_ = -1;
    int objectAxisMode_ = 0;
    uint8_t fixedOrthoView_ = 0;
    GrowArray<SceneMember*> pickFilter_{0, 10};
    uint8_t pickFilterActive_ = 0;
    GrowArray<SceneMember*> editMembers_{0, 10};

    double startX_ = 0.0, startY_ = 0.0, currentX_ = 0.0, currentY_ = 0.0;
    int shift_ = 0, alternate_ = 0, alt_ = 0, moveOrigin_ = 0;
    int moved_ = 0;
    uint8_t membersMoved_ = 0, cameraMoved_ = 0;
    // One undo step per gesture, recorded before the first change.
    uint8_t undoRecorded_ = 0;
    uint8_t nudging_ = 0;
    int cameraDrag_ = -1;
    Vector3D pressAxes_[3];

    GrowArray<Vector3D> startTranslates_{0, 10};
    GrowArray<Vector3D> startOrigins_{0, 10};
    GrowArray<Matrix4x4> startWorldMatrices_{0, 10};
    GrowArray<Vector3D> axisA_{0, 10};
    GrowArray<Vector3D> axisB_{0, 10};
    GrowArray<Vector3D> startCameraValues_{0, 10};
    GrowArray<SceneMember*> movedMembers_{0, 10};
    Vector3D rollAxis_;
    Vector3D dragCentre_;
    int scaleAxes_ = kScaleXY;
    double startOrthoWidth_ = 0.0;
    double startDistance_ = 0.0;
};
