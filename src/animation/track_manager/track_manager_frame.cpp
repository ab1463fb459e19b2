// Putting the whole scene at a frame: the time base, every track in an
// order in which parents come first and warps follow their object track,
// the warps handed to the objects they deform, the flag simulations and the
// wind the renderer draws.
//
// Products of matrices here are written with points as row vectors: a·b
// applies a first (multiplyMatrices(out, a, b)).
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "core/scene_time.h"
#include "extrusion/profiles/profile_sequence.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/object_ports.h"
#include "scene/model/output_port.h"
#include "scene/model/scene_x.h"
#include "scene/model/warp_instance.h"
#include "simulation/flag_unit_manager.h"

namespace {

// A null member or one that is not a DAG node counts as hidden, so the warp passes skip it.
bool visibleWithParents(SceneMember* member) {
    DAGNode* node = asDAGNode(member);
    return node != nullptr && node->isVisible(true);
}

// A null track matches no type, so the loops over the evaluation list can hold null entries
// without a separate check.
bool isType(const AnimTrack* track, AnimTrackType type) {
    return track != nullptr && track->trackType() == type;
}

// The record entry of a frame: frames past the last entry read the last,
// frames before the first (negative ones) the first.
int recordIndex(double frame, int count) {
    // For example, with count 10, frame 12.7 reads entry 9, frame 4.6 is truncated to 4, and frame
    // -3 gives -3, which max lifts to 0. Callers check count > 0 first; a count of 0 would give -1
    // here and 0 after max.
    double at = std::min(frame, static_cast<double>(count - 1));
    return std::max(0, static_cast<int>(at));
}

}  // namespace

// Always returns 0 in this code. The order of the passes matters: the warp rest data, then tracks
// without placement, then placement with warps, then visibility and springs, then wind.
int VividTrackManager::setCurrentFrame(double frame, bool force, int segmentOption,
                                       bool fullUpdate) {
    AnimGlobals* time = globals();
    SceneX* s = scene();
    if (time == nullptr || s == nullptr) return 0;
    // The comparison uses the requested frame, before the -1 substitution and clamping. So a
    // request of -1, or one clamped back onto the current frame, still counts as a change and
    // refreshes the panels at the end.
    const bool frameChanged = frame != time->getCurrentFrame();
    // Only a full update that is neither forced nor at a new frame stops here; a partial update
    // always runs.
    if (!force && fullUpdate && !frameChanged) return 0;
    // -1 means: evaluate the current frame again.
    if (frame == -1.0) frame = time->getCurrentFrame();
    // With a start of 0 and an end of 100, a request of 120 becomes 100 and one of -5 becomes 0.
    if (clampToRange) {
        if (frame < time->getFrameStart()) frame = time->getFrameStart();
        if (frame > time->getFrameEnd()) frame = time->getFrameEnd();
    }
    time->setCurrentFrame(frame);
    // Truncated toward zero, so frame 12.7 gives profile frame 12.
    const int integerFrame = static_cast<int>(frame);
    ProfileM::setCurrentFrame(integerFrame);
    double fps = time->getFramesPerSecond();
    // At 24 fps, frame 48 gives 2 seconds. A zero or negative rate gives 0 and no division.
    setSceneTimeSeconds(fps > 0 ? frame / fps : 0.0);
    if (Camera* camera = currentCamera()) camera->setMode(CameraMode::Orbit);

    // Warps of the last evaluation go; an object that had none has nothing
    // to push again.
    for (int i = 0; i < s->objectCount(); ++i)
        if (Object* o = s->objectAt(i); o != nullptr && o->warpInstances().count > 0) {
            o->clearWarpInstances();
            o->commitWarpInstances();
        }

    bool parented = false;
    bool hasWarp = false;
    // The two flags tell whether any track is parented and whether any warp exists, and they gate
    // the rest and placement passes below.
    std::vector<AnimTrack*> list = evaluationOrder(frame, &parented, &hasWarp);

    // The warp rest pass: each warp's sizes and rest matrices at its
    // target frame.
    if (fullUpdate && hasWarp) {
        // In the evaluation order each warp follows its object track, so owner is the object track
        // seen most recently.
        AnimTrack* owner = nullptr;
        for (AnimTrack* t : list) {
            if (isType(t, AnimTrackType::Object)) owner = t;
            if (isType(t, AnimTrackType::Warp)) evaluateWarpRest(t, owner, frame);
        }
    }

    // Camera tracks are skipped while the user keeps the camera view. Object tracks are evaluated
    // here with the fourth argument false; the placement pass repeats them with it true.
    const bool keepCamera = host().keepCameraView();
    for (AnimTrack* t : list) {
        if (isType(t, AnimTrackType::Camera) && !keepCamera)
            t->evaluateAtTime(frame, 0, 0, false, false);
        else if (isType(t, AnimTrackType::Object))
            t->evaluateAtTime(frame, segmentOption, 0, false, false);
    }

    // The placement pass: nodes by their parents, then the warps.
    if (parented || (fullUpdate && hasWarp)) {
        AnimTrack* owner = nullptr;
        // placeWarp adds each object once, so every warped object commits once, after all of its
        // warps were added.
        std::vector<Object*> warped;
        for (AnimTrack* t : list) {
            if (isType(t, AnimTrackType::Object)) {
                t->evaluateAtTime(frame, segmentOption, 0, true, false);
                owner = t;
            } else if (isType(t, AnimTrackType::Warp) && owner != nullptr && fullUpdate) {
                placeWarp(t, owner, frame, warped);
            }
        }
        // Each warped object takes its whole list at once (change flag 32).
        for (Object* o : warped) o->commitWarpInstances();
    }

    // The visibility of every object asks which track holds it: the tracks'
    // objects are listed once for the whole pass.
    std::unordered_map<const SceneMember*, AnimTrack*> firstTrack;
    // emplace keeps the first entry for a member, so a member held by several tracks maps to the
    // lowest-indexed one.
    for (int i = 0; i < trackCount(); ++i) {
        AnimTrack* t = getTrack(i);
        if (t == nullptr) continue;
        if (SceneMember* node = t->trackNode()) firstTrack.emplace(node, t);
        GrowArray<SceneMember*> held;
        t->collectObjects(held, -1, false);
        for (SceneMember* m : held)
            if (m != nullptr) firstTrack.emplace(m, t);
    }
    // The pointer to this local map is set only for the loop below and cleared after it, so
    // nothing keeps it once the map goes out of scope.
    firstTrackOf_ = &firstTrack;
    for (int i = 0; i < s->objectCount(); ++i) {
        Object* o = s->objectAt(i);
        // Springs are simulated only for objects whose selectable ancestor is visible.
        if (o != nullptr && isObjectVisible(selectableAncestor(o)))
            o->simulateSpringSystem(frame, simulationOn);
    }
    firstTrackOf_ = nullptr;

    // The wind comes from the per-frame records of the last flag simulation. Speed and direction
    // are indexed separately, so arrays of different lengths each clamp to their own last entry.
    VividFlagUnitManager* flags = host().flagUnitManager();
    RenderSettings* settings = host().rendererSettings();
    if (flags != nullptr && flags->unit != nullptr && settings != nullptr) {
        const GrowArray<double>& speeds = flags->unit->frameWindSpeeds;
        if (speeds.count > 0) settings->windSpeed = speeds[recordIndex(frame, speeds.count)];
        const GrowArray<Vector3D>& directions = flags->unit->frameWindDirections;
        if (directions.count > 0)
            settings->windDirection = directions[recordIndex(frame, directions.count)];
    }

    // Panels refresh only when the frame changed.
    if (frameChanged) {
        host().refreshPanel(AnimPanel::ObjectControls);
        host().refreshPanel(AnimPanel::ObjectList);
    }
    return 0;
}

// Returns early when there is no owner or when owner or warp is hidden. The owner is evaluated at
// the warp's target frame before the rest matrices are read. When the owner's segment has a parent
// with its own track, the parent and the owner are evaluated again at the current frame, and the
// owner's world matrix becomes parentMatrix; otherwise parentMatrix stays identity.
void VividTrackManager::evaluateWarpRest(AnimTrack* warp, AnimTrack* owner, double frame) {
    if (owner == nullptr || !visibleWithParents(owner->trackNode()) ||
        !visibleWithParents(warp->trackNode()))
        return;
    warp->evaluateAtTime(frame, 0, 0, false, false);
    WarpInstance* inst = warp->warpInstance();
    if (inst == nullptr) return;
    owner->evaluateAtTime(inst->targetFrame, 0, 0, false, true);

    Matrix4x4 parentMatrix;
    setIdentity(parentMatrix);
    // The segment is looked up at the frame truncated to an integer.
    AnimTrackSegment* s = owner->findSegment(static_cast<int>(frame), true, nullptr);
    SceneMember* parentNode = s != nullptr ? s->parentNode() : nullptr;
    if (AnimTrack* parentTrack = findTrackOfObject(parentNode, nullptr)) {
        parentTrack->evaluateAtTime(frame, 0, 0, false, false);
        owner->evaluateAtTime(frame, 0, 0, false, false);
        owner->evaluateAtTime(frame, 0, 0, true, false);
        if (DAGNode* node = asDAGNode(owner->trackNode())) parentMatrix = node->worldMatrix();
    }

    std::vector<Matrix4x4>& rest = warp->objectMatrices();
    rest.clear();
    GrowArray<SceneMember*> objects;
    owner->collectObjects(objects, frame, false);
    for (SceneMember* member : objects) {
        Matrix4x4 world;
        setIdentity(world);
        if (DAGNode* node = asDAGNode(member)) world = node->worldMatrix();
        Matrix4x4 inverse;
        // A non-zero result means the world matrix could not be inverted. The identity stands in,
        // so the entry becomes targetMatrix·parentMatrix.
        if (invertMatrix(inverse, world) != 0) setIdentity(inverse);
        Matrix4x4 step;
        Matrix4x4 entry;
        // With row vectors, each entry first undoes the member's world matrix, then applies the
        // warp target, then the parent: inverse·target·parent. Entries follow the order of
        // collectObjects, which placeWarp relies on.
        multiplyMatrices(step, inverse, inst->targetMatrix);
        multiplyMatrices(entry, step, parentMatrix);
        rest.push_back(entry);
    }

    auto* node = dynamic_cast<Object*>(owner->trackNode());
    if (node == nullptr) return;
    RenderSettings* settings = host().rendererSettings();
    // A final render measures at Render detail; anything else, including missing settings,
    // measures at Preview.
    DetailLevel level =
        settings != nullptr && settings->finalRender ? DetailLevel::Render : DetailLevel::Preview;
    Box3D b;
    // Local and as-unit warps measure in the target's inverse space (identity when there is no
    // target); other warps measure through the object's own transform matrix.
    if (inst->globLoc == kWarpLocal || inst->globLoc == kWarpAsUnit) {
        Matrix4x4 measure;
        if (inst->hasTarget)
            measure = inst->targetInverse;
        else
            setIdentity(measure);
        b = restHierarchyBounds(node, static_cast<int>(level), &measure);
    } else {
        Matrix4x4 own = node->transform().matrix();
        b = restHierarchyBounds(node, static_cast<int>(level), &own);
    }
    // The box is used three times: it sets the sizes, it is stored as the warp's bounds, and the
    // warp is applied to every pose.
    setWarpSizesFromBounds(*inst, b);
    warp->warpBounds() = b;
    warp->applyWarpToAllPoses(*inst, true);
}

// A hidden object gives an empty box. The object's transform is replaced by the given matrix, or
// by a default Transform when the matrix is null, so children's world matrices are measured
// against it. The transform is restored before returning. Recursion passes null, so each nested
// object is measured with a default transform in place of its own. Null primitives add no bounds
// of their own, but their children still count.
Box3D VividTrackManager::restHierarchyBounds(Object* object, int level, const Matrix4x4* matrix) {
    Box3D box;
    if (!object->isVisible(true)) return box;
    const Transform saved = object->transform();
    object->transform() = Transform();
    if (matrix != nullptr) object->transform().setMatrix(*matrix);
    for (int i = 0; i < object->childCount(false); ++i) {
        auto* child = dynamic_cast<Object*>(object->childAt(i));
        if (child == nullptr || !child->isVisible(true)) continue;
        if (!isNullPrimitiveObject(child))
            box.unite(transformBox(restLevelBounds(child, level), child->worldMatrix()));
        if (child->childCount(false) > 0) box.unite(restHierarchyBounds(child, level, nullptr));
    }
    if (!isNullPrimitiveObject(object))
        box.unite(transformBox(restLevelBounds(object, level), object->worldMatrix()));
    object->transform() = saved;
    return box;
}

// Warped, spring, displaced and non-primitive objects, and any chain other than a bounds port fed
// directly by a plain dynamic port, use levelBounds. Otherwise the mesh feeding the dynamic port
// is measured, and the result is cached per source port.
Box3D VividTrackManager::restLevelBounds(Object* object, int level) {
    const DetailLevel asked = object->effectiveLevel(static_cast<DetailLevel>(level));
    auto* primitive = dynamic_cast<ObjectP*>(object);
    if (primitive == nullptr || primitive->isNullPrimitive() || object->warpInstances().count > 0 ||
        object->springLattice() != nullptr ||
        (object->displacementImage() != nullptr && object->displacementAmount() != 0))
        return object->levelBounds(asked);
    // The port localBounds reads, and the dynamic step that feeds it.
    const DetailLevel portLevel = primitive->effectiveLevel(asked) == DetailLevel::Render
                                      ? DetailLevel::Render
                                      : DetailLevel::Preview;
    Object::BoundsPort* boundsPort = object->boundsPort(portLevel);
    auto* dynamic = boundsPort != nullptr
                        ? dynamic_cast<Object::ObjectDynPort*>(boundsPort->input.sourcePort())
                        : nullptr;
    if (dynamic == nullptr || boundsPort->input.requiredSettings() != nullptr ||
        dynamic->input.requiredSettings() != nullptr)
        return object->levelBounds(asked);
    if (const auto* settings = static_cast<const Object::ObjectDynSettings*>(dynamic->settings()))
        if (settings->keepWhenEmpty || settings->springLattice != nullptr ||
            settings->displacementImage != nullptr || settings->warps.count > 0)
            return object->levelBounds(asked);
    OutputPort* source = dynamic->input.sourcePort();
    auto* mesh = source != nullptr ? static_cast<PackedObjDB*>(source->evaluate()) : nullptr;
    if (mesh == nullptr) return object->levelBounds(asked);
    RestBox& entry = restBoxes_[source];
    // A stamp of 0 is never taken as current, so a port reporting 0 is measured again on every
    // call.
    if (entry.stamp != source->stamp() || entry.stamp == 0) {
        // Measured as the bounds port measures the copied mesh.
        Box3D box;
        const int n = mesh->positionCount();
        for (int i = n - 1; i >= 0; --i) box.extend(mesh->getPosition(i));
        // An empty mesh gives a box around the origin instead of an empty box.
        if (n == 0) box.extend(Vector3D());
        entry.stamp = source->stamp();
        entry.box = box;
    }
    return entry.box;
}

void setWarpSizesFromBounds(WarpInstance& inst, const Box3D& b) {
    // The sizes are distances from the origin: minX -3 gives sizeLeft 3. For the Z axis with a Y
    // span of 2 and a Z span of 5, 2 < 5, so Z gives top and bottom; with spans of 5 and 2, Y
    // does. Axes and styles outside these cases leave the sizes unchanged.
    const bool fromY = inst.axis == kWarpAxisX || inst.axis == kWarpAxisY ||
                       inst.style == kWarpSpherify ||
                       (inst.axis == kWarpAxisZ && !(b.maxY - b.minY < b.maxZ - b.minZ));
    if (fromY) {
        inst.sizeLeft = -b.minX;
        inst.sizeRight = b.maxX;
        inst.sizeTop = b.maxY;
        inst.sizeBottom = -b.minY;
    } else if (inst.axis == kWarpAxisZ) {
        inst.sizeLeft = -b.minX;
        inst.sizeRight = b.maxX;
        inst.sizeTop = b.maxZ;
        inst.sizeBottom = -b.minZ;
    }
}

void VividTrackManager::placeWarp(AnimTrack* warp, AnimTrack* owner, double frame,
                                  std::vector<Object*>& warped) {
    // The warp copies the owner's transform while the owner's placement is unset, before the
    // visibility check, so even a hidden warp follows its object.
    DAGNode* ownerNode = asDAGNode(owner->trackNode());
    if (ownerNode != nullptr && !owner->placementSet())
        warp->followedTransform() = ownerNode->transform();
    if (!visibleWithParents(ownerNode) || !visibleWithParents(warp->trackNode())) return;
    warp->evaluateAtTime(frame, 0, 0, false, false);
    GrowArray<SceneMember*> objects;
    owner->collectObjects(objects, frame, false);
    WarpInstance* inst = warp->warpInstance();
    if (inst == nullptr) return;
    const std::vector<Matrix4x4>& rest = warp->objectMatrices();
    for (int i = 0; i < objects.count; ++i) {
        auto* o = dynamic_cast<Object*>(objects[i]);
        if (o == nullptr || !o->isVisible(true)) continue;
        // ownerNode is non-null here because visibleWithParents returned true for it.
        Matrix4x4 frameMatrix = ownerNode->worldMatrix();
        // When setMode is on, or when index i has no rest entry, the frame matrix is the owner's
        // world matrix. Otherwise it is rest[i]·world of the object, matched to the object by its
        // position in the collected list.
        if (!setMode && static_cast<size_t>(i) < rest.size())
            multiplyMatrices(frameMatrix, rest[static_cast<size_t>(i)], o->worldMatrix());
        o->setWarpFrameMatrix(frameMatrix);
        o->addWarpInstance(*inst);
        if (std::find(warped.begin(), warped.end(), o) == warped.end()) warped.push_back(o);
    }
}
