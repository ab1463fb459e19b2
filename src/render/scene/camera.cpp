/*
 * Holds a scene node's camera values, turns them into its Transform, reads and writes them as
 * keyword lines, and snapshots them into CameraState. Setters only store values; each call of
 * transform() rebuilds the node's matrix from mode, eye, target, distance, tumble and roll, so the
 * placement follows on the next read. writeCommands emits one line per value using the same words
 * that the keyword table maps back to the ...Command readers. Most readers skip a value that does
 * not parse, but mode and projection fail on an unknown word. renderCamera picks the camera a
 * render uses from the settings' camera name.
 */
#include "render/scene/camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/render_settings.h"
#include "scene/model/scene.h"

namespace {

// Indexed by the CameraMode value: writeCommands prints the word at the mode's index, and
// modeCommand turns a matched word's index back into the mode.
const char* const kModeWords[] = {"ORBIT", "HANDHELD", "LOOKAT", "TRANSFORM"};

// A rotation about z by degrees; every mode that places the camera uses it for the roll.
Matrix4x4 rollMatrix(double degrees) {
    Matrix4x4 m;
    m.setEulerRotation(0.0, 0.0, degrees, "zyx");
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

// setDefaults is virtual, but a call from a constructor runs Camera's own version, so a derived
// camera starts in TRANSFORM mode unless its own constructor changes that.
Camera::Camera(Scene* scene, MemberType type, const char* name) : DAGNode(scene, type, name) {
    setDefaults();
}

// The member initialisers run first; assignFrom then overwrites every camera value, including the
// depth of field, with the template's.
Camera::Camera(Scene* scene, MemberType type, const char* name, const Camera& templateCamera)
    : DAGNode(scene, type, name, templateCamera) {
    assignFrom(templateCamera);
}

Camera::Camera(Scene* scene, MemberType type, const Camera& source, int mode)
    : DAGNode(scene, type, source, mode) {
    assignFrom(source);
}

// The setters are virtual, so a later call of setDefaults goes through any overriding setters. Eye
// (0, 0, 100), target origin and distance 100 agree, so ORBIT and LOOKAT place the camera at the
// same point.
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
    // Qualified calls reach the node's Transform without Camera::transform rebuilding the matrix
    // first.
    DAGNode::transform().setOrder("trs");
    DAGNode::transform().setRotationOrder("zyx");
}

void Camera::copyCameraFrom(const Camera& other) {
    mode_ = other.mode_;
    // Copies all 8 bytes, terminator included; the frustum planes are not copied.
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

void Camera::copyFrom(const Camera& other) {
    // Whatever matrix the copied Transform holds is replaced on the next transform() read unless
    // the mode is TRANSFORM.
    copyTransformFrom(other);
    copyCameraFrom(other);
}

void Camera::assignFrom(const Camera& other) {
    copyCameraFrom(other);
    depthOfField_ = other.depthOfField_;
    focalDistance_ = other.focalDistance_;
    focusBlur_ = other.focusBlur_;
}

// The target keeps its own lens part and hasLens, whereas the defaulted copy constructor copies
// both parts.
CameraState& CameraState::operator=(const CameraState& other) {
    eye = other.eye;
    target = other.target;
    distance = other.distance;
    tumbleLeftRight = other.tumbleLeftRight;
    tumbleUpDown = other.tumbleUpDown;
    roll = other.roll;
    depthOfField = other.depthOfField;
    focalDistance = other.focalDistance;
    focusBlur = other.focusBlur;
    return *this;
}

// The focal length, aspect and clip are not captured. hasLens makes a later applyLens act.
void CameraState::captureLens(const Camera& camera) {
    mode = camera.mode();
    projection = camera.projection();
    std::memcpy(lensType, camera.lensType(), sizeof lensType);
    aperture = camera.aperture();
    orthoWidth = camera.orthoWidth();
    hasLens = true;
}

// A state whose lens part was never captured leaves the lens alone.
void CameraState::applyLens(Camera& camera) const {
    // Also sets the depth-of-field values from the placement part, so calling it alone still
    // restores them.
    if (!hasLens) return;
    camera.setMode(mode);
    camera.setProjection(projection);
    camera.setLensType(lensType);
    camera.setAperture(aperture);
    camera.setOrthoWidth(orthoWidth);
    camera.setDepthOfField(depthOfField);
    camera.setFocalDistance(focalDistance);
    camera.setFocusBlur(focusBlur);
}

void Camera::saveState(CameraState& state, bool withLens) const {
    state.eye = eye_;
    state.target = target_;
    // Read through the virtual getter, so an override of distance() supplies the stored value.
    state.distance = distance();
    state.tumbleLeftRight = tumbleLeftRight_;
    state.tumbleUpDown = tumbleUpDown_;
    state.roll = roll_;
    state.depthOfField = depthOfField_;
    state.focalDistance = focalDistance_;
    state.focusBlur = focusBlur_;
    if (withLens) state.captureLens(*this);
}

void Camera::restoreState(const CameraState& state, bool withLens) {
    setEye(state.eye);
    setTarget(state.target);
    setDistance(state.distance);
    setTumbleLeftRight(state.tumbleLeftRight);
    setTumbleUpDown(state.tumbleUpDown);
    setRoll(state.roll);
    setDepthOfField(state.depthOfField);
    setFocalDistance(state.focalDistance);
    setFocusBlur(state.focusBlur);
    // Runs after the placement setters, so the lens values are applied last.
    if (withLens) state.applyLens(*this);
}

void Camera::setLensType(const char* text) {
    // strncpy does not terminate a text of 7 or more characters, so the last byte is forced to 0;
    // "ABCDEFGHI" is kept as "ABCDEFG".
    std::strncpy(lensType_, text, sizeof lensType_ - 1);
    lensType_[sizeof lensType_ - 1] = '\0';
}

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
    // Takes any value, zero and negative included, and always returns 0.
    orthoWidth_ = width;
    return 0;
}

int Camera::setFieldOfView(double degrees) {
    if (degrees <= 0.0) return -1;
    // Only the lens changes. With aperture 35, an angle of 38.58 gives tan(19.29°) ≈ 0.35, so lens
    // = 17.5 / 0.35 = 50.
    lens_ = aperture_ * 0.5 / std::tan(degrees * 3.1415927 / 180.0 * 0.5);
    return 0;
}

double Camera::fieldOfView() const {
    // With aperture 35 and lens 50, 2 · atan2(17.5, 50) ≈ 38.58 degrees.
    return 2.0 * std::atan2(aperture_ * 0.5, lens_) * 180.0 / 3.1415927;
}

// The order and sign of the two planes are not checked.
void Camera::setClip(double nearClip, double farClip) {
    clipNear_ = nearClip;
    clipFar_ = farClip;
}

Transform& Camera::transform() {
    Transform& t = DAGNode::transform();
    Matrix4x4 m;
    switch (mode_) {
        case CameraMode::Orbit: {
            Matrix4x4 tumble;
            tumble.setEulerRotation(tumbleUpDown_, tumbleLeftRight_, 0.0, "zyx");
            // ORBIT: the product is built as roll, then the offset of distance along z, then the
            // tumble, then the move to the target; eye is not used.
            multiplyMatrices(m, rollMatrix(roll_),
                             translationMatrix(Vector3D(0.0, 0.0, distance_)));
            multiplyMatrices(m, m, tumble);
            multiplyMatrices(m, m, translationMatrix(target_));
            break;
        }
        case CameraMode::Handheld: {
            Matrix4x4 tumble;
            tumble.setEulerRotation(tumbleUpDown_, tumbleLeftRight_, 0.0, "zyx");
            // HANDHELD: roll, tumble, then the move to the eye; target and distance are not used.
            multiplyMatrices(m, rollMatrix(roll_), tumble);
            multiplyMatrices(m, m, translationMatrix(eye_));
            break;
        }
        case CameraMode::LookAt: {
            // LOOKAT: n points from the target to the eye. An eye on the target (squared length
            // below 0.00001) falls back to +z.
            Vector3D n = eye_ - target_;
            if (dot3D(n, n) < 0.00001)
                n = Vector3D(0.0, 0.0, 1.0);
            else
                normalize3D(n, n, nullptr);
            // x is world up crossed with n. When n is parallel to world y, the cross product
            // vanishes and +x is used instead.
            Vector3D x = cross3D(Vector3D(0.0, 1.0, 0.0), n);
            if (dot3D(x, x) < 0.00001)
                x = Vector3D(1.0, 0.0, 0.0);
            else
                normalize3D(x, x, nullptr);
            Vector3D y = cross3D(n, x);
            normalize3D(y, y, nullptr);
            // For eye (0, 0, 100) and target at the origin: n = (0, 0, 1), x = (1, 0, 0), y = (0,
            // 1, 0), giving an unrotated frame at the eye. Tumble and distance are ignored.
            m.setFrame(eye_, x, y, n);
            if (roll_ != 0.0) multiplyMatrices(m, rollMatrix(roll_), m);
            break;
        }
        default:
            // TRANSFORM mode leaves the node's own Transform as it is.
            return t;
    }
    t.setMatrix(m);
    return t;
}

int Camera::writeCommands(CommandIO& io) {
    int result = DAGNode::writeCommands(io);
    if (result != 0) return result;
    // The mask keeps the index within the four words.
    io.writeFormatted("mode %s\n", kModeWords[static_cast<int>(mode_) & 3]);
    // Depth of field, focal distance and focus blur are not written, and the keyword table has no
    // entries for them.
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
    // Built once on the first call. It extends the node table, and "end" closes the camera's
    // block.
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

int Camera::modeCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    // An unreadable token or a word that matches none of the four fails the read; the comparison
    // is case-sensitive, so "LOOKAT" gives mode 2 but "lookat" fails.
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    for (int mode = 0; mode < 4; ++mode) {
        if (std::strcmp(word, kModeWords[mode]) == 0) {
            setMode(static_cast<CameraMode>(mode));
            return kStreamOk;
        }
    }
    return kStreamError;
}

int Camera::lensTypeCommand(CommandIO& io) {
    char word[256];
    // Unlike mode and projection, an unreadable token is skipped without error; setLensType then
    // keeps at most 7 characters.
    if (io.readToken(word, sizeof word) == 0) setLensType(word);
    return kStreamOk;
}

int Camera::projectionCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Only the two upper-case words are accepted.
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
    // The result of setLens is discarded, so a lens at or below 0 in the file keeps the earlier
    // value without error; the same holds for aperture.
    return readValue(io, [this](double v) { setLens(v); });
}

int Camera::apertureCommand(CommandIO& io) {
    return readValue(io, [this](double v) { setAperture(v); });
}

int Camera::clipCommand(CommandIO& io) {
    double values[2];
    // Both values must read, or the clip is left unchanged.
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

int Camera::scaleVerticallyCommand(CommandIO& io) {
    int value = 0;
    // Any non-zero switch value turns scaling on.
    if (io.readSwitch(&value) == 0) setScaleVertically(value != 0);
    return kStreamOk;
}

CameraX::CameraX(Scene* scene, const char* name) : Camera(scene, MemberType::Camera, name) {
    // The base constructor left TRANSFORM mode, so new and read cameras are switched to ORBIT
    // here.
    setMode(CameraMode::Orbit);
}

// Takes source's mode as it is, so a copy is not forced to ORBIT.
CameraX::CameraX(Scene* scene, const char* name, const CameraX& source)
    : Camera(scene, MemberType::Camera, name, source) {}

CameraX::CameraX(Scene* scene, const CameraX& source, int mode)
    : Camera(scene, MemberType::Camera, source, mode) {}

void CameraX::setDefaults() {
    Camera::setDefaults();
    setMode(CameraMode::Orbit);
}

void CameraX::assignFrom(const CameraX& source, int mode) {
    copyFrom(source);
    // Any mode other than 4 behaves like mode 0.
    if (mode == 4) Camera::assignFrom(source);
}

const KeywordTable& CameraX::keywords() {
    // CameraX adds no keywords of its own.
    return Camera::keywords();
}

Camera* renderCamera(Scene* scene, const RenderSettings& settings) {
    if (scene == nullptr) return nullptr;
    Camera* camera = nullptr;
    // An empty name skips the lookup. A found member that is not a Camera casts to null and falls
    // through to the first camera, which can also yield null.
    if (!settings.cameraName.isEmpty())
        camera = dynamic_cast<Camera*>(scene->findCamera(settings.cameraName.cString()));
    if (camera == nullptr && scene->cameraCount() > 0)
        camera = dynamic_cast<Camera*>(scene->cameraAt(0));
    return camera;
}
