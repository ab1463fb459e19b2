// Scene cameras.
//
// A camera is a node placed by camera values: in ORBIT mode it circles its
// target at a distance, turned by the two tumble angles and the roll; in
// HANDHELD mode it stands at its eye, turned the same way; in LOOKAT mode it
// stands at its eye and faces its target; in TRANSFORM mode its own
// Transform places it. Its picture is described by the lens values. Every
// read of its Transform first rebuilds it from the camera values. Lights
// derive from Camera.
//
// Where the methods of Camera live:
//   camera.cpp             camera values, placement and keywords
//   camera_projection.cpp  projections, view rays, frustum culling, aspect fitting, framing

#pragma once

#include <iosfwd>

#include "scene/model/dag_node.h"

enum class CameraMode : int { Orbit = 0, Handheld = 1, LookAt = 2, TransformMode = 3 };
enum class CameraProjection : int { Perspective = 0, Orthographic = 1 };

// A pixel rectangle by its column and row bounds.
struct AspectRect {
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
};
std::ostream& operator<<(std::ostream& out, const AspectRect& rect);

class Camera;

// A snapshot of a camera's placement (and, when asked, its lens settings),
// kept by animation poses and the scene manager. The focal length is not
// part of it.
struct CameraState {
    // Eye (0, 0, 100), target origin, distance 100; the lens part is filled
    // only by captureLens.
    CameraState() = default;
    // Copies the placement part only.
    CameraState& operator=(const CameraState& other);
    CameraState(const CameraState& other) = default;

    void captureLens(const Camera& camera);
    void applyLens(Camera& camera) const;

    // Lens part.
    CameraMode mode = CameraMode::Orbit;
    CameraProjection projection = CameraProjection::Perspective;
    char lensType[8] = "3";
    double aperture = 35.0;
    double orthoWidth = 400.0;
    bool hasLens = false;
    // Placement part.
    Vector3D eye{0.0, 0.0, 100.0};
    Vector3D target;
    double distance = 100.0;
    double tumbleLeftRight = 0.0;
    double tumbleUpDown = 0.0;
    double roll = 0.0;
    bool depthOfField = false;
    double focalDistance = 0.0;
    double focusBlur = 0.0;
};

class Camera : public DAGNode {
public:
    // type is the code under which the scene files the member. The camera
    // defaults (mode TRANSFORM).
    Camera(Scene* scene, MemberType type, const char* name);
    // Takes the node part and every camera value of templateCamera.
    Camera(Scene* scene, MemberType type, const char* name, const Camera& templateCamera);
    // A copy of source (name by copy mode) with every camera value.
    Camera(Scene* scene, MemberType type, const Camera& source, int mode);

    MemberType memberType() const override { return MemberType::Node; }
    // Rebuilds the local Transform from the camera values, by mode.
    Transform& transform() override;
    // The node lines, then the camera lines.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Aperture 35, lens 50, aspect 1, ortho width 400, eye (0, 0, 100),
    // target origin, distance 100, no tumble or roll, clip 0.1 to 30000,
    // TRANSFORM, perspective, lens type "3", no under-scan, no depth of
    // field; the Transform gets the orders "trs" and "zyx".
    virtual void setDefaults();

    // Mode, lens type, projection, lens values, placement values, under-scan
    // and scale-vertically of other (not the depth of field).
    void copyCameraFrom(const Camera& other);
    // The flags and Transform, then the camera values of other.
    void copyFrom(const Camera& other);
    // What copyCameraFrom takes, plus the depth of field.
    void assignFrom(const Camera& other);

    virtual void setMode(CameraMode mode) { mode_ = mode; }
    CameraMode mode() const { return mode_; }
    // At most 7 characters are kept.
    virtual void setLensType(const char* text);
    const char* lensType() const { return lensType_; }
    virtual void setProjection(CameraProjection projection) { projection_ = projection; }
    CameraProjection projection() const { return projection_; }
    bool isOrthographic() const { return projection_ != CameraProjection::Perspective; }
    virtual void setAspect(double aspect) { aspect_ = aspect; }
    double aspect() const { return aspect_; }
    virtual void setEye(const Vector3D& eye) { eye_ = eye; }
    const Vector3D& eye() const { return eye_; }
    virtual void setTarget(const Vector3D& target) { target_ = target; }
    const Vector3D& target() const { return target_; }
    virtual void setDistance(double distance) { distance_ = distance; }
    virtual double distance() const { return distance_; }
    virtual void setTumbleLeftRight(double degrees) { tumbleLeftRight_ = degrees; }
    double tumbleLeftRight() const { return tumbleLeftRight_; }
    virtual void setTumbleUpDown(double degrees) { tumbleUpDown_ = degrees; }
    double tumbleUpDown() const { return tumbleUpDown_; }
    virtual void setRoll(double degrees) { roll_ = degrees; }
    double roll() const { return roll_; }
    // -1 and no change for a value at or below 0.
    virtual int setLens(double lens);
    double lens() const { return lens_; }
    virtual int setAperture(double aperture);
    double aperture() const { return aperture_; }
    virtual int setOrthoWidth(double width);
    double orthoWidth() const { return orthoWidth_; }
    // lens = (aperture / 2) / tan(angle / 2), angle in degrees; -1 for an
    // angle at or below 0.
    virtual int setFieldOfView(double degrees);
    double fieldOfView() const;
    virtual void setClip(double nearClip, double farClip);
    double clipNear() const { return clipNear_; }
    double clipFar() const { return clipFar_; }
    virtual void setUnderScan(double value) { underScan_ = value; }
    double underScan() const { return underScan_; }
    virtual void setScaleVertically(bool on) { scaleVertically_ = on; }
    bool scaleVertically() const { return scaleVertically_; }
    virtual void setDepthOfField(bool on) { depthOfField_ = on; }
    bool depthOfField() const { return depthOfField_; }
    virtual void setFocalDistance(double value) { focalDistance_ = value; }
    double focalDistance() const { return focalDistance_; }
    virtual void setFocusBlur(double value) { focusBlur_ = value; }
    double focusBlur() const { return focusBlur_; }

    // Fills the placement part of state, and with withLens its lens part.
    void saveState(CameraState& state, bool withLens) const;
    // Sets the placement values of state, and with withLens its lens part
    // (not the focal length). The Transform follows on its next read.
    void restoreState(const CameraState& state, bool withLens);

    // --- Projection and framing -------------------------------------------
    // The projections below build the glFrustum (perspective) or glOrtho
    // matrix of a picture window at the near plane. Offsets ox, oy shift the
    // window by that fraction of its width and height (sub-pixel jitter);
    // the optional pointers receive the window's extents.

    // Keeps the aperture across the width; s scales the height, v is the
    // view's aspect (a view narrower than the camera widens the picture).
    void projectionMatchingAspect(Matrix4x4& out, double s, double ox, double oy, double v,
                                  double* left = nullptr, double* right = nullptr,
                                  double* top = nullptr, double* bottom = nullptr) const;
    // Keeps the aperture across the height.
    void projectionForOutput(Matrix4x4& out, double s, double ox, double oy, double v,
                             double* left = nullptr, double* right = nullptr, double* top = nullptr,
                             double* bottom = nullptr) const;
    // Half height divided by a x b.
    void projectionScaled(Matrix4x4& out, double a, double b, double ox, double oy,
                          double* left = nullptr, double* right = nullptr, double* top = nullptr,
                          double* bottom = nullptr) const;
    void projectionFitted(Matrix4x4& out, double a, double b, double ox, double oy) const;
    // The plain projection at aspect x: no under-scan, no offsets.
    void projectionMatrix(Matrix4x4& out, double x) const;

    // The orthographic picture window at the near plane (scene units).
    void orthoExtents(double* left, double* right, double* bottom, double* top) const;
    // The ray through (u, v) of the view (0..1 from the left and the bottom):
    // its near point, then its far point, in world space.
    void worldRayAt(double out[6], double u, double v);
    // The same two points in camera space.
    void viewRayAt(double out[6], double u, double v) const;

    // Stores the six clip planes (right, left, bottom, top, near, far) of
    // the two matrices as OpenGL returns them.
    void updateFrustumPlanes(const float modelview[16], const float projection[16]);
    // False when the box lies wholly outside one of the stored planes.
    bool boxInFrustum(const Box3D& box) const;
    const double (&frustumPlanes() const)[6][4] { return frustumPlanes_; }

    // The centred sub-rectangle of rect with the aspect, shrunk by the
    // under-scan; the shrunk axis is measured from 0.
    AspectRect fitAspectRect(const AspectRect& rect, double aspect) const;

    // Aims the camera at the centre of box and moves it back until points
    // fit the view with the margin (a fraction of the picture).
    void orbitAbout(const Box3D& box, const GrowArray<Vector3D>& points, double margin,
                    bool divideWidthByAspect);
    // Frames the corners of the members' boxes (Preview2D with use2DBounds,
    // else Preview), in world space unless useLocal is set, together with
    // the extra points. Nothing for an empty list.
    void frameMembers(const GrowArray<DAGNode*>& members, double margin, bool useLocal,
                      bool use2DBounds, const GrowArray<Vector3D>* extraPoints);
    // Frames the scene's visible objects. Top-level objects that group
    // nothing are framed only with force.
    void frameVisibleObjects(double margin, bool useLocal, bool use2DBounds, bool force);
    // Frames the first selected member when it is movable.
    void frameActiveMember(double margin, bool useLocal, bool use2DBounds);
    // Frames the selected members (a member with children by its movable
    // children).
    void frameSelection(double margin, bool useLocal, bool use2DBounds);

private:
    // The aspect, or 1 when it is 0.
    double safeAspect() const;
    // Half the picture width at the near plane, with the under-scan.
    double nearHalfWidth() const;
    void projectionOfHalfExtents(Matrix4x4& out, double hw, double hh, double ox, double oy,
                                 double* left, double* right, double* top, double* bottom) const;

    int modeCommand(CommandIO& io);
    int lensTypeCommand(CommandIO& io);
    int projectionCommand(CommandIO& io);
    int aspectCommand(CommandIO& io);
    int lensCommand(CommandIO& io);
    int apertureCommand(CommandIO& io);
    int clipCommand(CommandIO& io);
    int eyeCommand(CommandIO& io);
    int targetCommand(CommandIO& io);
    int distanceCommand(CommandIO& io);
    int tumbleLeftRightCommand(CommandIO& io);
    int tumbleUpDownCommand(CommandIO& io);
    int rollCommand(CommandIO& io);
    int orthoWidthCommand(CommandIO& io);
    int underScanCommand(CommandIO& io);
    int scaleVerticallyCommand(CommandIO& io);

    CameraMode mode_ = CameraMode::TransformMode;
    CameraProjection projection_ = CameraProjection::Perspective;
    char lensType_[8] = "3";
    double lens_ = 50.0;
    double aperture_ = 35.0;
    double aspect_ = 1.0;
    double clipNear_ = 0.1;
    double clipFar_ = 30000.0;
    double orthoWidth_ = 400.0;
    Vector3D eye_{0.0, 0.0, 100.0};
    Vector3D target_;
    double distance_ = 100.0;
    double tumbleLeftRight_ = 0.0;
    double tumbleUpDown_ = 0.0;
    double roll_ = 0.0;
    double underScan_ = 0.0;
    bool scaleVertically_ = false;
    bool depthOfField_ = false;
    double focalDistance_ = 0.0;
    double focusBlur_ = 0.0;
    double frustumPlanes_[6][4] = {};
};

// The camera that scenes hold and save: a camera in ORBIT mode.
class CameraX : public Camera {
public:
    // For reading and for new cameras: the defaults, then ORBIT.
    CameraX(Scene* scene, const char* name);
    // A new camera named name with the node part and values of source.
    CameraX(Scene* scene, const char* name, const CameraX& source);
    // A copy into a scene, its name by copy mode.
    CameraX(Scene* scene, const CameraX& source, int mode);

    const char* className() const override { return "CameraX"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::Camera; }
    void markForWrite() override { setWriteMark(true); }
    void setDefaults() override;
    static const KeywordTable& keywords();

    // The assignment of the scene's member copy: mode 0 takes the flags,
    // the Transform and the camera values (Camera::copyFrom); mode 4 also
    // the depth of field.
    void assignFrom(const CameraX& source, int mode);
};

class RenderSettings;

// The camera a render draws through: the one named by the settings when the
// scene has it, else the scene's first camera; null without cameras (or
// without a scene).
Camera* renderCamera(Scene* scene, const RenderSettings& settings);
