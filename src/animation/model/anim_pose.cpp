/*
 * Keeps the start placements of a pose's elements and computes where each element stands at a
 * frame of the pose. The placement comes from the element's cached transform, the pose's path
 * action applied inside its time window, a visibility fade and a per-element tweak. evaluate runs
 * placeElement for every cache between two applyCacheParents calls. applyToElements goes the other
 * way: it turns placements edited in the scene back into starts, or into tweaks relative to what
 * placeElement would give without one. Copying passes through copySettingsFrom and
 * copyGroupsAndRecords, and the keyword block writes the base fields followed by nested settings,
 * action, visibility or warp blocks.
 */
#include "animation/model/anim_pose.h"

#include <cmath>
#include <cstring>

#include "animation/anim_globals.h"
#include "animation/model/path_action_eval.h"
#include "render/scene/camera.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"
#include "scene/model/scene_x.h"
#include "scene/model/warp_instance.h"
#include "text/text_members.h"

namespace {

// The option bit that evaluate sets on each object from its record's animated state.
constexpr unsigned kObjectOptionAnimated = 0x10u;

// Depends on the four title codes being consecutive, 10241 to 10244.
bool isTitleMove(int type) {
    return type >= kActionPoseTitleRollUp && type <= kActionPoseTitleCrawlLeft;
}

// Puts back the six values cameraValues saves, so a camera can be snapshotted into a cache and
// replayed later.
void restoreCamera(Camera& camera, const AnimCameraValues& values) {
    camera.setEye(values.eye);
    camera.setTarget(values.target);
    camera.setDistance(values.distance);
    camera.setTumbleLeftRight(values.tumbleLeftRight);
    camera.setTumbleUpDown(values.tumbleUpDown);
    camera.setRoll(values.roll);
}

AnimCameraValues cameraValues(const Camera& camera) {
    AnimCameraValues values;
    values.eye = camera.eye();
    values.target = camera.target();
    values.distance = camera.distance();
    values.tumbleLeftRight = camera.tumbleLeftRight();
    values.tumbleUpDown = camera.tumbleUpDown();
    values.roll = camera.roll();
    return values;
}

// Falls back to 30 when the scene is not a SceneX, its time base is not AnimGlobals, or the rate
// is not positive.
double framesPerSecondOf(Scene* scene) {
    auto* sceneX = dynamic_cast<SceneX*>(scene);
    auto* globals = sceneX != nullptr ? dynamic_cast<AnimGlobals*>(sceneX->timeBase()) : nullptr;
    return globals != nullptr && globals->getFramesPerSecond() > 0 ? globals->getFramesPerSecond()
                                                                   : 30.0;
}

}  // namespace

AnimPose::AnimPose(Scene* scene, AnimTrack* track) : AnimTrackSegment(scene, track) {
    action_.reset();
}

AnimPose::~AnimPose() = default;

// A null warp leaves the current one alone. The warp is created on first use and then overwritten
// by assign.
void AnimPose::setWarpInstance(const WarpInstance* warp) {
    if (warp == nullptr) return;
    if (!warp_) warp_ = std::make_unique<WarpInstance>();
    warp_->assign(*warp);
}

// With boundsOnly, only the four sizes are copied, and the style, axis and wave settings of the
// existing warp stay.
void AnimPose::takeWarpValues(const WarpInstance& warp, bool boundsOnly) {
    if (!warp_) warp_ = std::make_unique<WarpInstance>();
    if (!boundsOnly) {
        warp_->style = warp.style;
        warp_->axis = warp.axis;
        warp_->globLoc = warp.globLoc;
        warp_->whatToWarp = warp.whatToWarp;
        warp_->useRippleControls = warp.useRippleControls;
        warp_->numWaves = warp.numWaves;
        warp_->fadeWaves = warp.fadeWaves;
        warp_->spherifyCustomWidth = warp.spherifyCustomWidth;
        warp_->spherifyCustomHeight = warp.spherifyCustomHeight;
    }
    warp_->sizeLeft = warp.sizeLeft;
    warp_->sizeRight = warp.sizeRight;
    warp_->sizeTop = warp.sizeTop;
    warp_->sizeBottom = warp.sizeBottom;
}

// --- Copying ---

void AnimPose::copySettingsFrom(const AnimPose& other) {
    // Selection and mark are copied here; copyElementsFrom clears them again afterwards. The warp
    // is copied only when other has one, so an existing warp survives a copy from a pose without
    // one.
    setDescription(other.description());
    setSelected(other.selected());
    setMarked(other.marked());
    startCenter_ = other.startCenter_;
    startBounds_ = other.startBounds_;
    settings_.assign(other.settings_);
    action_.assign(other.action_);
    vis_.assign(other.vis_);
    copyParentFrom(other);
    if (other.warp_) setWarpInstance(other.warp_.get());
}

void AnimPose::copyGroupsAndRecords(const AnimPose& other, bool sameScene) {
    // Existing groups and caches are dropped first, so the result mirrors other. Within the same
    // scene groups are added without a node name and records are copied as they are; across scenes
    // groups are looked up by other's node name and records pass through copyFromOtherScene.
    clearElements();
    for (const AnimGroup* group : other.groups())
        addGroup(sameScene ? nullptr : group->groupNodeName())->copyFrom(*group);
    for (const AnimElementCache* record : other.elementCaches()) {
        AnimElementCache* copy = addElementCache();
        if (sameScene)
            copy->copyFrom(*record);
        else
            copy->copyFromOtherScene(*record);
    }
}

// Treats other as belonging to another scene; copyPoseFromSameScene differs only in that flag.
void AnimPose::copyPoseFrom(const AnimPose& other) {
    setDescription(other.description());
    setDirty(other.isDirty());
    setFrames(other.startFrame(), other.frameCount());
    copySettingsFrom(other);
    copyGroupsAndRecords(other, false);
}

void AnimPose::copyPoseFromSameScene(const AnimPose& other) {
    setDescription(other.description());
    setDirty(other.isDirty());
    setFrames(other.startFrame(), other.frameCount());
    copySettingsFrom(other);
    copyGroupsAndRecords(other, true);
}

void AnimPose::setFromPose(int trackType, AnimTrackSegment* pose) {
    auto* other = dynamic_cast<AnimPose*>(pose);
    if (other == nullptr || other == this) return;
    // Track types 1 and 3 take the same-scene copy; any other type copies as if across scenes. A
    // non-pose or self source does nothing, and a copy always ends dirty.
    if (trackType == 1 || trackType == 3)
        copyPoseFromSameScene(*other);
    else
        copyPoseFrom(*other);
    setDirty(true);
}

// Unlike setFromPose, this keeps the description and frame range and leaves the copy unselected
// and unmarked.
void AnimPose::copyElementsFrom(AnimTrackSegment* pose) {
    auto* other = dynamic_cast<AnimPose*>(pose);
    if (other == nullptr || other == this) return;
    copySettingsFrom(*other);
    setSelected(false);
    setMarked(false);
    copyGroupsAndRecords(*other, true);
    setDirty(true);
}

// The path action is kept; only visibility, settings and the warp return to defaults.
void AnimPose::resetSettings() {
    vis_.reset();
    settings_.setDefaults();
    if (warp_) *warp_ = WarpInstance();
}

// --- Capturing ---

void AnimPose::captureCurrentState() {
    // Each record's current transform becomes its start and each camera record snapshots its
    // camera. The centre is taken only over records that have an element, and the settings are
    // reset after the capture.
    applyCacheParents();
    GrowArray<SceneMember*> members;
    for (AnimElementCache* record : elementCaches()) {
        record->setStart(record->currentTransform());
        if (auto* camera = dynamic_cast<Camera*>(record->camera()))
            record->cameraCache() = cameraValues(*camera);
        if (SceneMember* element = record->element()) members.append(element);
    }
    startCenter_ = elementCentre(members, scene(), nullptr, nullptr);
    resetSettings();
}

// Like captureCurrentState, but each new start is also appended through appendLocal, and camera
// values are not snapshotted.
void AnimPose::restartFromCurrent() {
    applyCacheParents();
    GrowArray<SceneMember*> members;
    for (AnimElementCache* record : elementCaches()) {
        record->setStart(record->currentTransform());
        record->appendLocal(record->start());
        if (SceneMember* element = record->element()) members.append(element);
    }
    startCenter_ = elementCentre(members, scene(), nullptr, nullptr);
    resetSettings();
}

// Every current transform is cleared to identity before the starts are rebuilt.
void AnimPose::resetElementsToBoundsCentres() {
    for (AnimElementCache* record : elementCaches())
        record->currentTransform() = Transform("trs", "xyz");
    Transform placement("trs", "xyz");
    for (AnimElementCache* record : elementCaches()) {
        if (record->camera() != nullptr) record->setTweakCameraCacheUsed(false);
        if (auto* object = dynamic_cast<Object*>(record->element())) {
            Box3D box = object->hierarchyBounds(DetailLevel::Preview, false, nullptr);
            // The origin is the middle of the preview-level hierarchy box, e.g. x from -2 to 4
            // gives 1.
            placement.setOrigin({(box.minX + box.maxX) * 0.5, (box.minY + box.maxY) * 0.5,
                                 (box.minZ + box.maxZ) * 0.5});
        }
        record->setStart(placement);
    }
}

// For text characters the start moves into the tweak and the start becomes identity.
void AnimPose::moveTextStartsToTweaks() {
    for (AnimElementCache* record : elementCaches()) {
        SceneMember* element = record->element();
        if (element == nullptr || !isTextCharacterObject(element)) continue;
        record->setTweak(record->start());
        record->setStart(Transform("trs", "xyz"));
    }
}

void AnimPose::setElementPlacement(SceneMember* member, const Transform& transform, bool asStart,
                                   bool centerGroup, bool asTweak, bool clearTweak) {
    applyCacheParents();
    if (AnimElementCache* record = findCacheByElement(member)) {
        if (record->camera() != nullptr) record->setTweakCameraCacheUsed(false);
        // asTweak takes precedence over asStart, and clearTweak only acts together with asStart.
        // Group centring runs even when the member has no cache.
        if (asTweak) {
            record->setTweak(transform);
        } else if (asStart) {
            record->setStart(transform);
            if (clearTweak) record->setTweak(Transform("trs", "xyz"));
        }
    }
    if (centerGroup)
        if (AnimGroup* group = findGroupContaining(member)) group->centerGroupNode(true);
}

// --- Per frame ---

double AnimPose::progressAt(double frame) const {
    // t is (frame - start) / (count - 1), clamped to [0, 1]; e.g. start 10, count 11, frame 15
    // gives 0.5. A single frame jumps from 0 to 1 at the start frame, and an empty pose stays at
    // 0.
    int count = frameCount();
    if (count <= 0) return 0.0;
    if (count == 1) return frame >= startFrame() ? 1.0 : 0.0;
    double t = (frame - startFrame()) / (count - 1);
    return t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
}

void AnimPose::placeElement(Transform& out, double frame, AnimElementCache& record, int index,
                            bool toStart, bool withTweak, bool withVisibility) {
    Transform local = record.transformForStep(0);
    // A camera record gets its camera restored from the tweak snapshot when that is in use,
    // otherwise from the captured one. It then takes the camera's transform and skips the fade,
    // the action and the tweak.
    if (auto* camera = dynamic_cast<Camera*>(record.camera())) {
        restoreCamera(*camera, record.tweakCameraCacheUsed() ? record.tweakCameraCache()
                                                             : record.cameraCache());
        out = camera->transform();
        return;
    }
    double t = progressAt(frame);
    if (withVisibility) applyFade(record, t);
    // The fade is already applied here, so returning the start still changes opacity; the tweak is
    // added only when withTweak is set.
    if (toStart) {
        out = record.start();
        if (!withTweak) return;
        record.applyTweak(out);
        return;
    }
    out = local;
    SceneMember* element = record.element();
    // The action plays only on animated top-level units that carry their own group or are not
    // inside any group.
    bool plays = record.isAnimated() && record.isTopLevelUnit() &&
                 (record.group() != nullptr || findGroupContaining(element) == nullptr);
    if (plays) {
        double as = action_.startTime * 0.01;
        double ae = action_.endTime * 0.01;
        // Maps pose progress into the action window, e.g. start 20, end 80, t 0.5 gives (0.5 -
        // 0.2) / 0.6 = 0.5. When start equals end, one of the first two tests always holds, so the
        // division is never reached.
        double h = t <= as ? 0.0 : t >= ae ? 1.0 : (t - as) / (ae - as);
        // Title moves turn window progress into seconds, e.g. 60 frames at 30 fps with h 0.5 gives
        // 1.0.
        if (isTitleMove(action_.actionType)) h = frameCount() / framesPerSecondOf(scene()) * h;
        PathActionInputs in;
        in.scene = scene();
        in.p = h;
        in.q = h;
        in.elementIndex = index;
        in.applyCentre = true;
        in.relativeCentre = true;
        in.element = &out;
        in.start = &local;
        Transform added("trs", "xyz");
        int mode = 0;
        // Only the newer evaluator can set mode; the legacy path always leaves it 0.
        if (versionMajor() > 3)
            evaluatePathAction(action_, added, in, &mode);
        else
            evaluatePathActionLegacy(action_, added, in);
        // Mode 0 adds translation and rotation componentwise. Otherwise the matrices are
        // multiplied and decomposed for rotation and scale, while the original origin and the
        // summed translation are kept.
        if (mode == 0) {
            out.setComponents(out.origin(), out.translate() + added.translate(),
                              out.rotate() + added.rotate(), out.scale());
        } else {
            Vector3D origin = out.origin();
            Vector3D position = out.translate() + added.translate();
            Matrix4x4 m;
            multiplyMatrices(m, out.matrix(), added.matrix());
            out.decompose(m, Vector3D(), "trs", "xyz");
            out.setComponents(origin, position, out.rotate(), out.scale());
        }
    }
    // Reached on every non-camera path that is not returning a start, whether the action played or
    // not.
    record.applyTweak(out);
}

void AnimPose::applyFade(const AnimElementCache& record, double t) const {
    double s = vis_.startTime * 0.01;
    double e = vis_.endTime * 0.01;
    // The same window mapping as the action, using the visibility times.
    double g = t <= s ? 0.0 : t >= e ? 1.0 : (t - s) / (e - s);
    double v = vis_.opacityAt(g);
    // A group record sets opacity on each Object child of its node; otherwise the element itself
    // is faded.
    if (auto* node = dynamic_cast<DAGNode*>(record.group())) {
        for (int c = 0; c < node->childCount(false); ++c)
            if (auto* child = dynamic_cast<Object*>(node->childAt(c))) child->setOpacity(v);
    } else if (auto* object = dynamic_cast<Object*>(record.element())) {
        object->setOpacity(v);
    }
}

void AnimPose::evaluate(double frame, int toStart, int withTweak) {
    // A pose with no frames leaves every record untouched.
    if (frameCount() < 1) return;
    applyCacheParents();
    for (int i = 0; i < cacheCount(); ++i) {
        AnimElementCache& record = *cacheAt(i);
        if (auto* object = dynamic_cast<Object*>(record.element()))
            object->setOption(kObjectOptionAnimated, record.isAnimated());
        Transform placed;
        placeElement(placed, frame, record, i, toStart != 0, withTweak != 0, true);
        // A record with no element, camera or group does not have its current transform
        // overwritten.
        if (record.element() != nullptr || record.camera() != nullptr || record.group() != nullptr)
            record.currentTransform() = placed;
    }
    applyCacheParents();
}

void AnimPose::applyToElements(double frame, const GrowArray<SceneMember*>& members,
                               const std::vector<Transform>& transforms, bool asTweak) {
    applyCacheParents();
    double last = startFrame() + frameCount() - 1;
    // The frame is clamped into the pose's range, e.g. start 0, count 50, frame 70 gives 49.
    double a = frame < startFrame() ? startFrame() : frame > last ? last : frame;
    if (cacheCount() > 0) {
        // When the first cache holds a camera, the live camera is snapshotted as its tweak and the
        // member list is ignored.
        if (auto* camera = dynamic_cast<Camera*>(cacheAt(0)->camera())) {
            cacheAt(0)->tweakCameraCache() = cameraValues(*camera);
            cacheAt(0)->setTweakCameraCacheUsed(true);
            applyCacheParents();
            return;
        }
    }
    for (int i = 0; i < members.count; ++i) {
        auto* object = dynamic_cast<Object*>(members[i]);
        AnimElementCache* record = object != nullptr ? findCacheByElement(object) : nullptr;
        if (record == nullptr) continue;
        // Transforms pair with members by position; members past the end of the list use the
        // object's own transform.
        Transform r = static_cast<size_t>(i) < transforms.size()
                          ? transforms[static_cast<size_t>(i)]
                          : object->transform();
        if (object->hasOption(0x20u) && object->hasOption(0x80u) && !object->hasOption(0x40u)) {
            record->setTweak(Transform("trs", "xyz"));
        } else if (asTweak) {
            Transform p("trs", "xyz");
            // The placement is computed without tweak or fade, so the difference below is the
            // whole tweak and no opacity changes.
            placeElement(p, a, *record, i, false, false, false);
            p.setRotationOrder(record->start().rotationOrder());
            record->removeTweak(p);
            Transform tweak("trs", "xyz");
            tweak.setOrigin(r.origin() - p.origin());
            tweak.setTranslate(r.translate() - p.translate());
            tweak.setRotate(r.rotate() - p.rotate());
            const Vector3D& ps = p.scale();
            const Vector3D& rs = r.scale();
            // Scale is a ratio, e.g. placed (2, 2, 2) and edited (3, 1, 2) give (1.5, 0.5, 1). If
            // any placed component is under 0.000001, the edited scale is used as it is.
            bool flat = std::fabs(ps.x) < 0.000001 || std::fabs(ps.y) < 0.000001 ||
                        std::fabs(ps.z) < 0.000001;
            tweak.setScale(flat ? rs : Vector3D(rs.x / ps.x, rs.y / ps.y, rs.z / ps.z));
            record->setTweak(tweak);
        } else {
            record->setStart(r);
        }
    }
    applyCacheParents();
}

// --- Keyword block ---

int AnimPose::writeCommands(CommandIO& io) {
    // The base segment fields come first, and an error from any block replaces the result.
    int result = AnimTrackSegment::writeCommands(io);
    // When a warp is held, its block is the only one written after the base fields; the centre,
    // bounds and the other nested blocks are not written.
    if (warp_) {
        if (int r = warp_->writeBlock(io); r != 0) result = r;
        return io.writeFailed() ? kStreamError : result;
    }
    io.writeFormatted("startCenter %g %g %g\n", startCenter_.x, startCenter_.y, startCenter_.z);
    // The three minima are written first, then the three maxima.
    io.writeFormatted("startBounds %g %g %g  %g %g %g\n", startBounds_.minX, startBounds_.minY,
                      startBounds_.minZ, startBounds_.maxX, startBounds_.maxY, startBounds_.maxZ);
    for (CommandEnabler* block :
         {static_cast<CommandEnabler*>(&settings_), static_cast<CommandEnabler*>(&action_),
          static_cast<CommandEnabler*>(&vis_)})
        if (int r = block->writeBlock(io); r != 0) result = r;
    return io.writeFailed() ? kStreamError : result;
}

const KeywordTable& AnimPose::keywords() {
    // Extends the shared segment keywords; built once on the first call.
    static const KeywordTable table(
        AnimTrackSegment::sharedKeywords(),
        {
            {"animateTextBy", keywordHandler<AnimPose, &AnimPose::animateTextByCommand>},
            {"startCenter", keywordHandler<AnimPose, &AnimPose::startCenterCommand>},
            {"startBounds", keywordHandler<AnimPose, &AnimPose::startBoundsCommand>},
        });
    return table;
}

int AnimPose::beginNested(CommandIO& io, const char* name) {
    CommandEnabler* block = nullptr;
    // Unknown block names go to the base segment, and a WarpInstance block creates the warp if it
    // is absent.
    if (std::strcmp(name, "AnimPoseSettings") == 0) block = &settings_;
    if (std::strcmp(name, "AnimPathAction") == 0) block = &action_;
    if (std::strcmp(name, "AnimVis") == 0) block = &vis_;
    if (std::strcmp(name, "WarpInstance") == 0) {
        if (!warp_) warp_ = std::make_unique<WarpInstance>();
        block = warp_.get();
    }
    if (block == nullptr) return AnimTrackSegment::beginNested(io, name);
    io.pushObject(block);
    return kStreamOk;
}

int AnimPose::animateTextByCommand(CommandIO& io) {
    int ignored = 0;
    // The switch is read and discarded; the pose is only marked dirty.
    if (io.readSwitch(&ignored) != 0) return kStreamError;
    setDirty(true);
    return kStreamOk;
}

int AnimPose::startCenterCommand(CommandIO& io) {
    double v[3];
    if (io.readVector3(v) != 0) return kStreamError;
    startCenter_ = {v[0], v[1], v[2]};
    return kStreamOk;
}

int AnimPose::startBoundsCommand(CommandIO& io) {
    double v[6];
    if (io.readDoubles(v, 6) != 0) return kStreamError;
    // The file gives minX minY minZ maxX maxY maxZ, and the braces regroup them per axis as v[0],
    // v[3], v[1], v[4], v[2], v[5].
    startBounds_ = {v[0], v[3], v[1], v[4], v[2], v[5]};
    return kStreamOk;
}
