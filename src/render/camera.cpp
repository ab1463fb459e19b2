#include "render/camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scene/container/scene.h"
#include "scene/objects/object.h"

namespace {

// The index of each word is its CameraMode value: modeCommand casts the matching index to
// CameraMode, and writeCommands masks the mode with 3 to pick the word.
const char* const kModeWords[] = {"ORBIT", "HANDHELD", "LOOKAT", "TRANSFORM"};

// A rotation about z alone, by degrees, used for the camera's roll.
Matrix4x4 rollMatrix(double degrees) {
    Matrix4x4 m;
    m.setEulerRotation(0.0, 0.0, degrees, "zyx");
    return m;
}

Matrix4x4 translation(const Vector3D& v) {
    Matrix4x4 m;
    setTranslation(m, v.x, v.y, v.z);
    return m;
}

// Reads a double into field; a value that does not parse leaves it alone
// and is not an error.
template <class Setter>
int readValue(CommandIO& io, Setter set) {
    double value = 0.0;
    if (io.readDouble(&value) == 0) set(value);
    return kStreamOk;
}

}  // namespace

// A new camera starts from setDefaults; the two copying constructors below take every camera
// field, depth of field included, through assignFrom.
Camera::Camera(Scene* scene, MemberType type, const char* name) : DAGNode(scene, type, name) {
    setDefaults();
}

Camera::Camera(Scene* scene, MemberType type, const char* name, const Camera& templateCamera)
    : DAGNode(scene, type, name, templateCamera) {
    assignFrom(templateCamera);
}

Camera::Camera(Scene* scene, MemberType type, const Camera& source, int mode)
    : DAGNode(scene, type, source, mode) {
    assignFrom(source);
}

// With the default aperture 35 and lens 50, fieldOfView() gives 2·atan(17.5/50) ≈ 38.6 degrees.
void Camera::setDefaults() {
    setAperture(35.0);
    setLens(50.0);
    setAspect(1.0);
    setOrthoWidth(400.0);
    setEye(Vector3D(0.0, 0.0, 100.0));
    setTarget(Vector3D(0.0, 0.0, 0.0));
    setDistance(100.0);
    setTumbleLeftRight(0.0);
    setTumbleUpDown(0.0);
    setRoll(0.0);
    setClip(0.1, 30000.0);
    setMode(CameraMode::TransformMode);
    setProjection(CameraProjection::Perspective);
    setLensType("3");
    setUnderScan(0.0);
    setScaleVertically(false);
    setDepthOfField(false);
    setFocalDistance(0.0);
    setFocusBlur(0.0);
    DAGNode::transform().setOrder("trs");
    DAGNode::transform().setRotationOrder("zyx");
}

// Copies every camera value except depth of field, focal distance and focus blur, which only
// assignFrom copies. The whole lens-type buffer is copied, terminator included.
void Camera::copyCameraFrom(const Camera& other) {
    mode_ = other.mode_;
    std::memcpy(lensType_, other.lensType_, sizeof lensType_);
    projection_ = other.projection_;
    lens_ = other.lens_;
    aperture_ = other.aperture_;
    aspect_ = other.aspect_;
    clipNear_ = other.clipNear_;
    clipFar_ = other.clipFar_;
    orthoWidth_ = other.orthoWidth_;
    eye_ = other.eye_;
    target_ = other.target_;
    distance_ = other.distance_;
    tumbleLeftRight_ = other.tumbleLeftRight_;
    tumbleUpDown_ = other.tumbleUpDown_;
    roll_ = other.roll_;
    underScan_ = other.underScan_;
    scaleVertically_ = other.scaleVertically_;
}

// Copies the node transform as well as the camera values, but not the three focus fields.
void Camera::copyFrom(const Camera& other) {
    copyTransformFrom(other);
    copyCameraFrom(other);
}

void Camera::assignFrom(const Camera& other) {
    copyCameraFrom(other);
    depthOfField_ = other.depthOfField_;
    focalDistance_ = other.focalDistance_;
    focusBlur_ = other.focusBlur_;
}

// strncpy leaves the buffer unterminated when the text is too long, so the last byte is set
// explicitly. Longer text is cut to the buffer size minus one.
void Camera::setLensType(const char* text) {
    std::strncpy(lensType_, text, sizeof lensType_ - 1);
    lensType_[sizeof lensType_ - 1] = '\0';
}

// A zero or negative lens is refused with -1 and the old value is kept. setAperture does the same,
// while setOrthoWidth takes any value.
int Camera::setLens(double lens) {
    if (lens <= 0.0) return -1;
    lens_ = lens;
    return 0;
}

int Camera::setAperture(double aperture) {
    if (aperture <= 0.0) return -1;
    aperture_ = aperture;
    return 0;
}

int Camera::setOrthoWidth(double width) {
    orthoWidth_ = width;
    return 0;
}

// Derives the lens from the current aperture, not the other way round. For aperture 35 and 90
// degrees, tan 45° = 1, so the lens becomes 17.5, and fieldOfView() then returns 2·atan2(17.5,
// 17.5) = 90.
int Camera::setFieldOfView(double degrees) {
    if (degrees <= 0.0) return -1;
    lens_ = aperture_ * 0.5 / std::tan(degrees * 3.1415927 / 180.0 * 0.5);
    return 0;
}

double Camera::fieldOfView() const {
    return 2.0 * std::atan2(aperture_ * 0.5, lens_) * 180.0 / 3.1415927;
}

// Neither value is checked, and viewRayAt divides by the near value.
void Camera::setClip(double nearClip, double farClip) {
    clipNear_ = nearClip;
    clipFar_ = farClip;
}

// In Orbit, Handheld and LookAt modes the matrix is rebuilt from the camera values on every call
// and written into the node transform. In any other mode, TransformMode included, the node's own
// transform is returned untouched.
Transform& Camera::transform() {
    Transform& t = DAGNode::transform();
    Matrix4x4 m;
    switch (mode_) {
        case CameraMode::Orbit: {
            Matrix4x4 tumble;
            tumble.setEulerRotation(tumbleUpDown_, tumbleLeftRight_, 0.0, "zyx");
            // Orbit is the product of roll, an offset of distance along z, the two tumble angles,
            // and then the move to the target, multiplied in that order.
            multiplyMatrices(m, rollMatrix(roll_), translation(Vector3D(0.0, 0.0, distance_)));
            multiplyMatrices(m, m, tumble);
            multiplyMatrices(m, m, translation(target_));
            break;
        }
        case CameraMode::Handheld: {
            Matrix4x4 tumble;
            tumble.setEulerRotation(tumbleUpDown_, tumbleLeftRight_, 0.0, "zyx");
            // Handheld uses the same roll and tumble but places the camera at the eye, with no
            // distance offset.
            multiplyMatrices(m, rollMatrix(roll_), tumble);
            multiplyMatrices(m, m, translation(eye_));
            break;
        }
        case CameraMode::LookAt: {
            // The view axis points from the target to the eye. When the two nearly coincide
            // (squared length under 0.00001), +z is used instead.
            Vector3D n = eye_ - target_;
            if (dot3D(n, n) < 0.00001)
                n = Vector3D(0.0, 0.0, 1.0);
            else
                normalize3D(n, n, nullptr);
            // x is world up crossed with the view axis. Looking straight along y makes this
            // vanish, so +x is used in that case.
            Vector3D x = cross3D(Vector3D(0.0, 1.0, 0.0), n);
            if (dot3D(x, x) < 0.00001)
                x = Vector3D(1.0, 0.0, 0.0);
            else
                normalize3D(x, x, nullptr);
            Vector3D y = cross3D(n, x);
            normalize3D(y, y, nullptr);
            m.setFrame(eye_, x, y, n);
            // Roll is applied before the look-at frame, turning the picture about the view axis.
            if (roll_ != 0.0) multiplyMatrices(m, rollMatrix(roll_), m);
            break;
        }
        default:
            return t;
    }
    t.setMatrix(m);
    return t;
}

// The width is centred on zero and the height is the width over the aspect. For width 400 and
// aspect 2 this gives left -200, right 200, bottom -100 and top 100.
void Camera::orthoExtents(double* left, double* right, double* bottom, double* top) const {
    *left = -orthoWidth_ / 2.0;
    *right = orthoWidth_ / 2.0;
    *bottom = *left / aspect_;
    *top = *right / aspect_;
}

// u and v run 0..1 across the picture and map to -1..1 on the near plane, whose half width is
// aperture·near/(2·lens). The far point is the near point scaled by far/near, so both lie on one
// ray from the origin down -z. With the defaults (35, 50, 0.1, 30000), u = 1 and v = 0.5 give near
// (0.035, 0, -0.1) and far (10500, 0, -30000).
void Camera::viewRayAt(double out[6], double u, double v) const {
    if (!isOrthographic()) {
        double hw = aperture_ * clipNear_ / (2.0 * lens_);
        double hh = hw / aspect_;
        double x = hw * (2.0 * u - 1.0);
        double y = hh * (2.0 * v - 1.0);
        double k = clipFar_ / clipNear_;
        out[0] = x;
        out[1] = y;
        out[2] = -clipNear_;
        out[3] = x * k;
        out[4] = y * k;
        out[5] = -clipFar_;
        return;
    }
    // Orthographic rays are parallel: x and y are the same at both ends.
    double left, right, bottom, top;
    orthoExtents(&left, &right, &bottom, &top);
    double x = (1.0 - u) * left + u * right;
    double y = (1.0 - v) * bottom + v * top;
    out[0] = x;
    out[1] = y;
    out[2] = -clipNear_;
    out[3] = x;
    out[4] = y;
    out[5] = -clipFar_;
}

// The near and far points from viewRayAt are taken through worldMatrix(); out holds the near
// point, then the far point.
void Camera::worldRayAt(double out[6], double u, double v) {
    double view[6];
    viewRayAt(view, u, v);
    const Matrix4x4& world = worldMatrix();
    Vector3D nearPoint, farPoint;
    transformPoint(nearPoint, world, Vector3D(view[0], view[1], view[2]));
    transformPoint(farPoint, world, Vector3D(view[3], view[4], view[5]));
    out[0] = nearPoint.x;
    out[1] = nearPoint.y;
    out[2] = nearPoint.z;
    out[3] = farPoint.x;
    out[4] = farPoint.y;
    out[5] = farPoint.z;
}

void Camera::orbitAbout(const Box3D& box, const GrowArray<Vector3D>& points, double margin,
                        bool divideWidthByAspect) {
    // Gives up only when the box has no extent on any axis; a flat box still frames.
    if (box.maxX <= box.minX && box.maxY <= box.minY && box.maxZ <= box.minZ) return;
    Vector3D centre((box.minX + box.maxX) / 2.0, (box.minY + box.maxY) / 2.0,
                    (box.minZ + box.maxZ) / 2.0);
    Matrix4x4 m = worldMatrix();
    switch (mode_) {
        // First the camera is re-aimed at the box centre. Orbit moves its target; Handheld slides
        // the eye within the camera's own x-y plane so the centre falls on the view axis; LookAt
        // puts the target at the centre and the eye one z-axis length from it.
        case CameraMode::Orbit:
            target_ = centre;
            break;
        case CameraMode::Handheld: {
            Vector3D d = centre - m.getTranslation();
            Vector3D x = m.getAxis(0), y = m.getAxis(1);
            normalize3D(x, x, nullptr);
            normalize3D(y, y, nullptr);
            eye_ = eye_ + y * dot3D(d, y) + x * dot3D(d, x);
            break;
        }
        case CameraMode::LookAt:
            target_ = centre;
            eye_ = centre + m.getAxis(2);
            break;
        default:
            break;
    }
    // The world matrix is fetched again because the re-aiming above changed it.
    m = worldMatrix();
    Matrix4x4 inverse;
    invertMatrix(inverse, m);
    double minX = 1e20, maxX = -1e20, minY = 1e20, maxY = -1e20;
    // For each corner in camera space, back is how far the camera must move along its z axis for
    // the larger image extent, grown by margin, to fit the frustum. With zoom 2·50/35 ≈ 2.857,
    // margin 0.1 and a corner at (10, 0, -20), back = 10·1.1·2.857 − 20 ≈ 11.4.
    double zoom = 2.0 * lens_ / aperture_;
    double back = -1e20;
    for (const Vector3D& p : points) {
        Vector3D q;
        transformPoint(q, inverse, p);
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
        // scaleVertically decides which side governs: the height with x over aspect, or else the
        // width with y times aspect.
        double e = scaleVertically_ ? std::max(std::fabs(q.y), std::fabs(q.x) / aspect_)
                                    : std::max(std::fabs(q.x), std::fabs(q.y) * aspect_);
        back = std::max(back, e * (1.0 + margin) * zoom + q.z);
    }
    switch (mode_) {
        case CameraMode::Orbit:
            // Orbit backs off by lengthening its distance; the other two modes move the eye along
            // the camera's z axis.
            distance_ += back;
            break;
        case CameraMode::Handheld:
        case CameraMode::LookAt:
            eye_ = eye_ + m.getAxis(2) * back;
            break;
        default:
            break;
    }
    // The orthographic width covers the largest x or aspect-scaled y on both sides. For a largest
    // |x| of 10 and margin 0.1 it is 10·1.1·2 = 22.
    double width = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(maxY) * aspect_,
                             std::fabs(minY) * aspect_}) *
                   (1.0 + margin) * 2.0;
    orthoWidth_ = divideWidthByAspect ? width / aspect_ : width;
}

// Each member adds the eight corners of its preview bounds, taken to world space unless useLocal
// is set. Corner bits 1, 2 and 4 pick the min or max for x, y and z. Only the minimum and maximum
// of the corners are used, so the member order does not change the result.
void Camera::frameMembers(const GrowArray<DAGNode*>& members, double margin, bool useLocal) {
    if (members.count == 0) return;
    Box3D box;
    GrowArray<Vector3D> points;
    for (int i = members.count - 1; i >= 0; --i) {
        DAGNode* member = members[i];
        Box3D b = member->localBounds(DetailLevel::Preview);
        for (int k = 0; k < 8; ++k) {
            Vector3D corner((k & 1) ? b.minX : b.maxX, (k & 2) ? b.minY : b.maxY,
                            (k & 4) ? b.minZ : b.maxZ);
            if (!useLocal) transformPoint(corner, member->worldMatrix(), corner);
            box.extend(corner);
            points.append(corner);
        }
    }
    orbitAbout(box, points, margin, false);
}

// A NULL primitive that stands at the top or is of null type 1 groups
// nothing worth framing; a scene of top-level extruded objects alone is
// framed only with force.
void Camera::frameVisibleObjects(double margin, bool useLocal, bool force) {
    GrowArray<DAGNode*> members;
    bool counted = false;
    for (int i = 0; i < scene()->objectCount(); ++i) {
        Object* object = scene()->objectAt(i);
        // Top-level null primitives, and null primitives of type one, are left out of the members.
        // Other visible objects are framed, but only primitives, nested objects and the remaining
        // null primitives make the scene count as worth framing.
        bool topLevel = isTopLevel(object);
        if (isNullPrimitiveObject(object)) {
            if (topLevel || isNullPrimitiveObjectOfTypeOne(object)) continue;
            counted = true;
        } else if (object->kind() == ObjectKind::Primitive || !topLevel) {
            counted = true;
        }
        if (object->isVisibleInHierarchy()) members.append(object);
    }
    if (force || counted) frameMembers(members, margin, useLocal);
}

// A selected movable member with children is replaced by its movable children, one level deep; the
// parent's own bounds are not used. An empty result does nothing.
void Camera::frameSelection(double margin, bool useLocal) {
    GrowArray<DAGNode*> members;
    for (int i = 0; i < scene()->selectionCount(); ++i) {
        SceneMember* member = scene()->selectedAt(i);
        if (!member->isMovableMember()) continue;
        auto* node = static_cast<DAGNode*>(member);
        if (node->childCount(false) == 0) {
            members.append(node);
            continue;
        }
        for (int c = 0; c < node->childCount(false); ++c) {
            DAGNode* child = node->childAt(c);
            if (child != nullptr && child->isMovableMember()) members.append(child);
        }
    }
    frameMembers(members, margin, useLocal);
}

// The base node's commands come first, and a failure there stops the write. The focus fields are
// not written, and only the result of the last line is returned.
int Camera::writeCommands(CommandIO& io) {
    int result = DAGNode::writeCommands(io);
    if (result != 0) return result;
    io.writeFormatted("mode %s\n", kModeWords[static_cast<int>(mode_) & 3]);
    io.writeFormatted("lens-type %s\n", lensType_);
    io.writeFormatted("projection %s\n", isOrthographic() ? "ORTHOGRAPHIC" : "PERSPECTIVE");
    io.writeFormatted("aspect %lf\n", aspect_);
    io.writeFormatted("lens %lf\n", lens_);
    io.writeFormatted("aperture %lf\n", aperture_);
    io.writeFormatted("clip %lf %lf\n", clipNear_, clipFar_);
    io.writeFormatted("eye %lf %lf %lf\n", eye_.x, eye_.y, eye_.z);
    io.writeFormatted("target %lf %lf %lf\n", target_.x, target_.y, target_.z);
    io.writeFormatted("distance %lf\n", distance_);
    io.writeFormatted("tumble-left-right %lf\n", tumbleLeftRight_);
    io.writeFormatted("tumble-up-down %lf\n", tumbleUpDown_);
    io.writeFormatted("roll %lf\n", roll_);
    io.writeFormatted("ortho-width %lf\n", orthoWidth_);
    io.writeFormatted("under-scan %lf\n", underScan_);
    return io.writeFormatted("scale-vertically %i\n", scaleVertically_ ? 1 : 0);
}

const KeywordTable& Camera::keywords() {
    // Built once, this table extends the DAGNode keywords; "end" closes the camera block.
    static const KeywordTable table(
        DAGNode::keywords(),
        {
            {"mode", keywordHandler<Camera, &Camera::modeCommand>},
            {"lens-type", keywordHandler<Camera, &Camera::lensTypeCommand>},
            {"projection", keywordHandler<Camera, &Camera::projectionCommand>},
            {"aspect", keywordHandler<Camera, &Camera::aspectCommand>},
            {"lens", keywordHandler<Camera, &Camera::lensCommand>},
            {"aperture", keywordHandler<Camera, &Camera::apertureCommand>},
            {"clip", keywordHandler<Camera, &Camera::clipCommand>},
            {"eye", keywordHandler<Camera, &Camera::eyeCommand>},
            {"target", keywordHandler<Camera, &Camera::targetCommand>},
            {"distance", keywordHandler<Camera, &Camera::distanceCommand>},
            {"tumble-left-right", keywordHandler<Camera, &Camera::tumbleLeftRightCommand>},
            {"tumble-up-down", keywordHandler<Camera, &Camera::tumbleUpDownCommand>},
            {"roll", keywordHandler<Camera, &Camera::rollCommand>},
            {"ortho-width", keywordHandler<Camera, &Camera::orthoWidthCommand>},
            {"under-scan", keywordHandler<Camera, &Camera::underScanCommand>},
            {"scale-vertically", keywordHandler<Camera, &Camera::scaleVerticallyCommand>},
            {"end", endBlockHandler},
        });
    return table;
}

// An unknown mode word is an error, unlike the numeric commands below, which ignore a value that
// does not parse.
int Camera::modeCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    for (int mode = 0; mode < 4; ++mode) {
        if (std::strcmp(word, kModeWords[mode]) == 0) {
            setMode(static_cast<CameraMode>(mode));
            return kStreamOk;
        }
    }
    return kStreamError;
}

// setLensType cuts the word to the lens-type buffer; a failed read is ignored.
int Camera::lensTypeCommand(CommandIO& io) {
    char word[256];
    if (io.readToken(word, sizeof word) == 0) setLensType(word);
    return kStreamOk;
}

int Camera::projectionCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    if (std::strcmp(word, "ORTHOGRAPHIC") == 0) {
        setProjection(CameraProjection::Orthographic);
    } else if (std::strcmp(word, "PERSPECTIVE") == 0) {
        setProjection(CameraProjection::Perspective);
    } else {
        return kStreamError;
    }
    return kStreamOk;
}

int Camera::aspectCommand(CommandIO& io) {
    return readValue(io, [this](double v) { setAspect(v); });
}

int Camera::lensCommand(CommandIO& io) {
    return readValue(io, [this](double v) { setLens(v); });
}

int Camera::apertureCommand(CommandIO& io) {
    return readValue(io, [this](double v) { setAperture(v); });
}

// Both clip values are set together, or neither.
int Camera::clipCommand(CommandIO& io) {
    double values[2];
    if (io.readDoubles(values, 2) == 0) setClip(values[0], values[1]);
    return kStreamOk;
}

int Camera::eyeCommand(CommandIO& io) {
    double v[3];
    if (io.readVector3(v) == 0) setEye(Vector3D(v[0], v[1], v[2]));
    return kStreamOk;
}

int Camera::targetCommand(CommandIO& io) {
    double v[3];
    if (io.readVector3(v) == 0) setTarget(Vector3D(v[0], v[1], v[2]));
    return kStreamOk;
}

int Camera::distanceCommand(CommandIO& io) {
    return readValue(io, [this](double v) { setDistance(v); });
}

int Camera::tumbleLeftRightCommand(CommandIO& io) {
    return readValue(io, [this](double v) { setTumbleLeftRight(v); });
}

int Camera::tumbleUpDownCommand(CommandIO& io) {
    return readValue(io, [this](double v) { setTumbleUpDown(v); });
}

int Camera::rollCommand(CommandIO& io) {
    return readValue(io, [this](double v) { setRoll(v); });
}

int Camera::orthoWidthCommand(CommandIO& io) {
    return readValue(io, [this](double v) { setOrthoWidth(v); });
}

int Camera::underScanCommand(CommandIO& io) {
    return readValue(io, [this](double v) { setUnderScan(v); });
}

// Any nonzero switch value turns vertical scaling on.
int Camera::scaleVerticallyCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) == 0) setScaleVertically(value != 0);
    return kStreamOk;
}

// Unlike the base camera, which defaults to TransformMode, this one starts and resets in Orbit
// mode.
CameraX::CameraX(Scene* scene, const char* name) : Camera(scene, MemberType::Camera, name) {
    setMode(CameraMode::Orbit);
}

CameraX::CameraX(Scene* scene, const char* name, const CameraX& source)
    : Camera(scene, MemberType::Camera, name, source) {}

CameraX::CameraX(Scene* scene, const CameraX& source, int mode)
    : Camera(scene, MemberType::Camera, source, mode) {}

void CameraX::setDefaults() {
    Camera::setDefaults();
    setMode(CameraMode::Orbit);
}

// The transform and camera values are always copied. Mode 4 also takes depth of field, focal
// distance and focus blur.
void CameraX::assignFrom(const CameraX& source, int mode) {
    copyFrom(source);
    if (mode == 4) Camera::assignFrom(source);
}

// Adds no keywords of its own to the camera table.
const KeywordTable& CameraX::keywords() {
    return Camera::keywords();
}
