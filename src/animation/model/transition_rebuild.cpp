// Rebuilding a transition from its neighbouring poses: where each element
// starts and ends, when it moves, along which path, in which order, and the
// ease of its timing.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "animation/model/anim_transition.h"
#include "animation/model/anim_version.h"
#include "core/random_unit.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"
#include "scene/model/warp_instance.h"

namespace {

// Serves as the reset placement for elements absent from a pose and as the default of every
// per-record transform array.
Transform identity() {
    return Transform("trs", "xyz");
}

// Midpoint of the box on each axis; it gives an element that is absent from a pose an origin or
// end placement at the middle of its contents.
Vector3D centreOf(const Box3D& box) {
    return {(box.minX + box.maxX) * 0.5, (box.minY + box.maxY) * 0.5, (box.minZ + box.maxZ) * 0.5};
}

double distance(const Vector3D& a, const Vector3D& b) {
    Vector3D d = b - a;
    return std::sqrt(dot3D(d, d));
}

// clamp(120, 0, 100) gives 100 and clamp(-5, 0, 100) gives 0.
double clamp(double v, double lo, double hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// A fragment that is an animation unit takes its parent's placement into
// its own; an object split into fragments that it does not move as one is
// placed by its fragments (identity); other objects keep their placement.
Transform unitPlacement(Object& object) {
    bool fragment = object.hasOption(kObjectIsFragment);
    bool unit = object.isAnimationUnit();
    if (fragment && unit) {
        Transform out = object.transform();
        if (DAGNode* parent = object.parent()) {
            Matrix4x4 m;
            // The product puts the object's own matrix first and the parent's second, so the
            // result carries the parent's placement too. Without a parent the object's own
            // transform is returned.
            multiplyMatrices(m, object.transform().matrix(), parent->transform().matrix());
            out.setMatrix(m);
        }
        return out;
    }
    if (!fragment && object.hasOption(kObjectHasFragments) && !unit) return identity();
    return object.transform();
}

// Each angle brought into [0, 360), then moved by a whole turn towards the
// reference where they lie more than half a turn apart.
Vector3D unwrapTowards(const Vector3D& angles, const Vector3D& reference) {
    // An angle of 350 with a reference of 10 differs by 340, so the angle becomes -10. The
    // reference is not normalized here, and callers pass normalized angles.
    double a[] = {normalizeAngle(angles.x), normalizeAngle(angles.y), normalizeAngle(angles.z)};
    const double r[] = {reference.x, reference.y, reference.z};
    for (int k = 0; k < 3; ++k) {
        if (a[k] - r[k] > 180.0) a[k] -= 360.0;
        if (r[k] - a[k] > 180.0) a[k] += 360.0;
    }
    return {a[0], a[1], a[2]};
}

Vector3D normalized(const Vector3D& angles) {
    return {normalizeAngle(angles.x), normalizeAngle(angles.y), normalizeAngle(angles.z)};
}

// The records of a segment by element, found as findCacheByElement finds
// them (the first record of the element) without a search of the list for
// each element.
class CachesByElement {
public:
    // emplace keeps the first record stored for an element, which gives the first-match rule.
    // Records with no element are skipped.
    explicit CachesByElement(const AnimTrackSegment& segment) {
        for (AnimElementCache* cache : segment.elementCaches())
            if (const SceneMember* element = cache->element()) caches_.emplace(element, cache);
    }
    AnimElementCache* find(const SceneMember* member) const {
        auto found = caches_.find(member);
        return found != caches_.end() ? found->second : nullptr;
    }

private:
    std::unordered_map<const SceneMember*, AnimElementCache*> caches_;
};

// For these action types, precomputeFollowAngles works out start and end angles during rebuild.
bool isFollowAction(int type) {
    return type == kActionFollow2D || type == kActionFollow3D || type == kActionFollow3DTwirl ||
           type == kActionFaceCamera;
}

}  // namespace

// A record takes a place in the launch order when it has a group node or is a top-level unit.
// Other records keep their own index in the launch sequence.
bool AnimTransition::isLaunchable(const AnimElementCache& cache) const {
    return cache.group() != nullptr || cache.isTopLevelUnit();
}

// Rebuilds from the poses on either side of this transition in segments. Returns 0 when there is
// nothing to do or the build finished, and -1 when index lacks a pose on both sides; the last
// argument is not used. The steps run in order: paths, ease curve, launch order, starts from
// prev's last frame, ends from next's first frame, moving flags, ranks, then windows, aims and
// follow angles.
int AnimTransition::rebuild(const std::vector<AnimTrackSegment*>& segments, int index, int) {
    if (!isDirty() || frameCount() < 1) return 0;
    const int n = cacheCount();
    // Warps of the last evaluation go; an object that had none has nothing
    // to push again (every edit of a transition comes here for each of its
    // objects).
    for (AnimElementCache* cache : elementCaches()) {
        cache->clearPoints();
        auto* object = dynamic_cast<Object*>(cache->element());
        if (object != nullptr && object->warpInstances().count > 0) {
            object->clearWarpInstances();
            object->commitWarpInstances();
        }
    }
    const int count = static_cast<int>(segments.size());
    // The first and last segments lack a neighbour on one side. The transition stays dirty when it
    // returns here, with points and warps already cleared.
    if (index <= 0 || index >= count - 1) return -1;
    AnimTrackSegment* prev = segments[static_cast<size_t>(index - 1)];
    AnimTrackSegment* next = segments[static_cast<size_t>(index + 1)];
    if (prev == nullptr || next == nullptr || prev->isTransition() || next->isTransition())
        return -1;

    // Paths. A warp transition blends the poses' warp values and keeps no
    // per-element data; it stays dirty so that it follows every change of
    // the poses' warps.
    if (WarpInstance* prevWarp = prev->getWarpInstance(); doAutoSmooth && prevWarp != nullptr) {
        if (!currentWarp) {
            currentWarp = std::make_unique<WarpInstance>();
            fromWarp = std::make_unique<WarpInstance>();
            toWarp = std::make_unique<WarpInstance>();
            startFractions.assign(1, 0.0);
            endFractions.assign(1, 1.0);
        }
        WarpInstance* nextWarp = next->getWarpInstance();
        currentWarp->assign(*prevWarp);
        fromWarp->assign(*prevWarp);
        toWarp->assign(nextWarp != nullptr ? *nextWarp : *prevWarp);
        buildSmoothPaths(segments, index);
        return 0;
    }
    // Without auto-smoothing each record gets an empty smooth path, so smoothPaths still has n
    // entries.
    if (doAutoSmooth)
        buildSmoothPaths(segments, index);
    else
        smoothPaths.assign(static_cast<size_t>(n), SmoothPath());

    const auto size = static_cast<size_t>(n);
    // Every per-record array is reset to size n with neutral values before anything is placed.
    // launchSequence and movesFlags are refilled by push_back below.
    elementPaths.assign(size, AnimPath());
    startFractions.assign(size, 0.0);
    endFractions.assign(size, 1.0);
    fromTransforms.assign(size, identity());
    toTransforms.assign(size, identity());
    pathRanks.assign(size, -1);
    aimScaledTransforms.assign(size, identity());
    aimTransforms.assign(size, identity());
    actionState.assign(size, PathActionBlendState());
    followStartAngles.assign(size, Vector3D());
    followEndAngles.assign(size, Vector3D());
    actionPrimed.assign(size, 0);
    launchSequence.clear();
    movesFlags.clear();

    buildEaseCurve();

    // prev is set to its last frame before computeLaunchOrder, which reads element bounds, and
    // again after it, so the start placements below are read from that frame.
    prev->evaluate(prev->endFrame(), 0, 0);
    computeLaunchOrder();
    prev->evaluate(prev->endFrame(), 0, 0);

    // Start placements.
    const CachesByElement inPrev(*prev), inNext(*next);
    // Elements the previous pose does not hold are reset to identity. Once parents are applied,
    // they get an origin at the centre of their hierarchy bounds.
    for (AnimElementCache* cache : elementCaches())
        if (DAGNode* node = asDAGNode(cache->element()))
            if (inPrev.find(node) == nullptr) node->transform() = identity();
    applyCacheParents();
    for (AnimElementCache* cache : elementCaches()) {
        auto* object = dynamic_cast<Object*>(cache->element());
        if (object == nullptr || inPrev.find(object) != nullptr) continue;
        object->transform().setOrigin(
            centreOf(object->hierarchyBounds(DetailLevel::Preview, false, nullptr)));
    }
    // Start placements go through unitPlacement, so fragments and fragmented objects are treated
    // as they are for the end placements.
    for (AnimElementCache* cache : elementCaches())
        if (auto* object = dynamic_cast<Object*>(cache->element()))
            cache->setStart(unitPlacement(*object));

    // End placements.
    next->evaluate(next->startFrame(), 0, 0);
    for (AnimElementCache* cache : elementCaches())
        if (DAGNode* node = asDAGNode(cache->element()))
            if (inNext.find(node) == nullptr) node->transform() = identity();
    applyCacheParents();
    std::vector<Transform> ends(size, identity());
    DAGNode* root = scene()->root();
    for (int i = 0; i < n; ++i) {
        AnimElementCache& cache = *cacheAt(i);
        auto* object = dynamic_cast<Object*>(cache.element());
        if (object == nullptr) continue;
        if (AnimElementCache* theirs = inNext.find(object)) {
            // An element riding on a hard ancestor ends at the start held by next's own record,
            // and others end at their current placement. Fragment units and fragmented non-units
            // then take unitPlacement instead.
            ends[static_cast<size_t>(i)] =
                ridesOnHardAncestor(cache) ? theirs->start() : object->transform();
            bool fragment = object->hasOption(kObjectIsFragment);
            if ((fragment && object->isAnimationUnit()) ||
                (!fragment && object->hasOption(kObjectHasFragments) && !object->isAnimationUnit()))
                ends[static_cast<size_t>(i)] = unitPlacement(*object);
            continue;
        }
        // Not in the next pose: the element ends centred on its contents,
        // about the origin it starts with; its children keep their own
        // placements.
        std::vector<std::pair<DAGNode*, Transform>> children;
        for (int c = 0; c < object->childCount(false); ++c)
            if (DAGNode* child = object->childAt(c))
                children.emplace_back(child, child->transform());
        // The end keeps the start origin, and its translate is the bounds centre minus that
        // origin.
        Vector3D origin = cache.start().origin();
        Transform& placed = object->transform();
        placed.setOrigin(origin);
        placed.setTranslate(
            centreOf(object->hierarchyBounds(DetailLevel::Preview, false, nullptr)) - origin);
        ends[static_cast<size_t>(i)] = placed;
        for (auto& [child, transform] : children) {
            if (root != nullptr) child->setParentByName(root->name());
            child->transform() = transform;
            child->setParentByName(object->name());
        }
    }

    // Which elements move on their own.
    applyCacheParents();
    int moving = 0;
    for (AnimElementCache* cache : elementCaches()) {
        bool ownGroup = false;
        if (SceneMember* node = cache->group())
            if (AnimGroup* group = findGroupByNode(node)) ownGroup = group->elementCount() > 0;
        bool grouped = findGroupContaining(cache->element()) != nullptr || !cache->isTopLevelUnit();
        char moves = !cache->isAnimated() || (!ownGroup && grouped) ? 0 : 1;
        movesFlags.push_back(moves);
        moving += moves;
    }

    buildLaunchSequence();

    // Moving records are ranked 0, 1, 2 and so on in launch order, and every other record keeps
    // rank -1.
    movingCount = 0;
    for (int e : launchSequence)
        if (cacheAt(e)->isAnimated() && movesFlags[static_cast<size_t>(e)] == 1)
            pathRanks[static_cast<size_t>(e)] = movingCount++;

    // Windows: overlap 0 gives every element the whole transition, 100
    // puts the windows end to end. The settings are clamped to that range.
    const double frames = frameCount() + 1.0;
    const double overlap = clamp(sequenceParams.overlap, 0.0, 100.0);
    const double s = (100.0 - overlap) * 0.01;
    const double spread = s + (1.0 - s) * moving;
    const double d = spread > 0.0 ? frames / spread : frames;
    const double span = s * d;
    int clumpCounter = -1;
    double clumpStart = 0.0;
    // Records are visited in launch order, so g is the launch position, and it seeds the random
    // gaps and clumps.
    for (int g = 0; g < n; ++g) {
        const int z = launchSequence[static_cast<size_t>(g)];
        const auto zi = static_cast<size_t>(z);
        AnimElementCache& cache = *cacheAt(z);
        Transform& from = fromTransforms[zi];
        Transform& to = toTransforms[zi];
        from = cache.start();
        to = ends[zi];
        // With auto-smoothing, the start and end placements are replaced by the end transforms of
        // the record's smooth curves.
        if (doAutoSmooth) {
            std::vector<const PathCurve*> curves;
            if (zi < smoothPaths.size())
                for (const PathCurve& curve : smoothPaths[zi]) curves.push_back(&curve);
            from = transformFromCurveEnds(curves, true);
            to = transformFromCurveEnds(curves, false);
        }
        // A rotation of (-180, y, -180) is rewritten with x and z at 0: y 30 becomes (0, -210, 0),
        // with normalizeAngle giving [0, 360).
        for (Transform* t : {&from, &to}) {
            const Vector3D& r = t->rotate();
            if (std::fabs(r.x + 180.0) < 0.001 && std::fabs(r.z + 180.0) < 0.001)
                t->setRotate({0.0, -normalizeAngle(r.y + 180.0), 0.0});
        }
        bool rides = ridesOnHardAncestor(cache);
        // Riding elements keep their start origin at the end.
        if (rides) to.setOrigin(from.origin());
        // Each end angle moves a whole turn towards its start when they lie half a turn or more
        // apart: a start of 10 and an end of 350 become 10 and -10.
        if (sequenceParams.minimizeRotations) {
            Vector3D a = normalized(from.rotate());
            Vector3D b = normalized(to.rotate());
            double* bs[] = {&b.x, &b.y, &b.z};
            const double as[] = {a.x, a.y, a.z};
            for (int k = 0; k < 3; ++k)
                if (std::fabs(*bs[k] - as[k]) >= 180.0) *bs[k] += *bs[k] < as[k] ? 360.0 : -360.0;
            from.setRotate(a);
            to.setRotate(b);
        }
        // evaluateElement uses the scaled aim to carry path offsets into place. The unscaled one
        // is the path frame for the action and for follow rotations.
        from.aimAt(aimScaledTransforms[zi], to, false, true);
        from.aimAt(aimTransforms[zi], to, false, false);
        cache.clearLocals();
        // Unanimated and dependent records get no path, rank or window, so their window stays 0 to
        // 1.
        if (!cache.isAnimated() || !(cache.isTopLevelUnit() || !rides)) continue;

        int rank = pathRanks[zi];
        // A record without a rank borrows the rank of the nearest lower record index that has one,
        // or else record 0's. If even that is -1, the path is built for rank 0 and the window
        // stays 0 to 1.
        if (rank == -1) {
            for (int k = z - 1; k >= 0 && rank == -1; --k) rank = pathRanks[static_cast<size_t>(k)];
            if (rank == -1) rank = pathRanks[0];
        }
        // Each record starts from a copy of the transition's path, rebuilt for its rank among
        // movingCount records.
        elementPaths[zi] = path;
        elementPaths[zi].rebuildForElement(std::max(rank, 0), movingCount, false);

        double start = 0.0, end = 1.0;
        if (rank >= 0) {
            start = (d - span) * rank / frames;
            end = (d * (rank + 1) - span * rank) / frames;
        }
        // Gaps move each window edge by a random share of span. The random draw uses the launch
        // position plus 1000 for starts and plus 2000 for ends. With startGaps 100, r 1 moves the
        // start by -0.5 * span / frames and r 0 by +0.5 * span / frames, clamped to 0..1.
        if (sequenceParams.startGaps > 0.0) {
            double r = randomUnit(g + 1000);
            start =
                clamp(start + (0.5 - r * sequenceParams.startGaps * 0.01) * span / frames, 0, 1);
        }
        if (sequenceParams.endGaps > 0.0) {
            double r = randomUnit(g + 2000);
            end = clamp(end + (0.5 - r * sequenceParams.endGaps * 0.01) * span / frames, 0, 1);
        }
        // The first record of a clump draws how many records follow it: clumps 4 with r 0.5 gives
        // int(1.0 * 4) - 1 = 3. Each follower's start is pulled towards the clump's start by
        // blendingRange. The counter starts at -1, so the first record always opens a clump.
        if (sequenceParams.clumps > 1.0) {
            if (clumpCounter > 0) {
                start = clumpStart + (start - clumpStart) * sequenceParams.blendingRange;
                --clumpCounter;
            } else {
                double r = randomUnit(g + 100000);
                clumpStart = start;
                clumpCounter = static_cast<int>((r * 0.5 + 0.75) * sequenceParams.clumps) - 1;
            }
        }
        startFractions[zi] = start;
        endFractions[zi] = end;

        // Action state is reset for the new build. actionScale is shared by all records and is set
        // back to 1 before precomputeFollowAngles, which changes it.
        actionState[zi] = PathActionBlendState();
        followStartAngles[zi] = Vector3D();
        followEndAngles[zi] = Vector3D();
        actionPrimed[zi] = 0;
        actionScale = 1.0;
        if (isFollowAction(pathAction.actionType)) precomputeFollowAngles(z, rank);
    }
    // Only a completed per-element build clears the dirty mark.
    setDirty(false);
    return 0;
}

// Works out follow angles at two points of the action window. With startTime 0, endTime 100 and
// blendingRange 0.2, these are 0.2 for the start and 0.8 for the end. Each point is placed as
// evaluateElement would place it, and the follow or camera-facing angles there are unwrapped
// towards the start or end rotation. The start angles seed the blend-in state, and the end pass
// rewrites the record's end rotation.
void AnimTransition::precomputeFollowAngles(int z, int rank) {
    const auto zi = static_cast<size_t>(z);
    const Transform& from = fromTransforms[zi];
    Transform& to = toTransforms[zi];
    const double a1 = pathAction.startTime * 0.01;
    const double a2 = pathAction.endTime * 0.01;
    const double range = sequenceParams.blendingRange;
    const bool follow2D = pathAction.actionType == kActionFollow2D;
    const SmoothPath empty;
    const SmoothPath& smooth = zi < smoothPaths.size() ? smoothPaths[zi] : empty;
    for (int pass = 0; pass < 2; ++pass) {
        const bool atEnd = pass == 1;
        const double p = a1 + (a2 - a1) * (atEnd ? 1.0 - range : range);
        Transform blended;
        from.interpolate(blended, to, p, false);
        blended.setRotate(Vector3D());
        // actionScale is left at amount2 / 100 after this call; rebuild sets it back to 1 before
        // the next record.
        actionScale = pathAction.amount2 * 0.01;
        Transform point;
        Vector3D tangent, normal;
        pathPoint(point, elementPaths[zi], smooth, p, tangent, normal, follow2D, actionScale,
                  movesFlags[zi] != 0, rank, movingCount, cacheAt(z)->reverseArch());
        Transform n = blended;
        if (doAutoSmooth) {
            std::vector<const PathCurve*> curves;
            for (const PathCurve& curve : smooth) curves.push_back(&curve);
            Transform a = transformFromCurveEnds(curves, true);
            Transform b = transformFromCurveEnds(curves, false);
            a.interpolate(n, b, p, false);
            n.setTranslate(point.translate());
        } else {
            Vector3D carried;
            transformPoint(carried, aimScaledTransforms[zi].matrix(), point.translate());
            n.setTranslate(from.translate() + carried);
        }
        Vector3D angles;
        if (pathAction.actionType == kActionFaceCamera) {
            // Facing the camera uses the scene's first camera aimed at the placement; with no
            // camera the angles stay zero.
            DAGNode* camera = scene()->cameraAt(0);
            if (camera != nullptr) {
                Transform aimed;
                camera->transform().aimAt(aimed, n, true, true);
                angles = aimed.rotate();
            }
        } else {
            angles = pathAction.followRotation(aimTransforms[zi], tangent, normal, 1.0);
        }
        const Vector3D reference = normalized(atEnd ? to.rotate() : from.rotate());
        Vector3D unwrapped = unwrapTowards(angles, reference);
        if (!atEnd) {
            followStartAngles[zi] = unwrapped;
            actionState[zi].blendIn = unwrapped;
        } else {
            // The end rotation becomes its normalized reference plus the whole turns that
            // unwrapping took off the follow angles.
            to.setRotate(reference + (angles - unwrapped));
            followEndAngles[zi] = angles;
        }
    }
}

// Fills launchSequence with one entry per record. Non-launchable records keep their own index, and
// launchable positions take the stored order in turn, completed by any launchable records it
// misses. With four records, record 1 not launchable and launchOrder {3, 0}, order is {3, 0, 2}
// and the sequence is {3, 1, 0, 2}. An empty launchOrder gives the identity sequence.
void AnimTransition::buildLaunchSequence() {
    const int n = cacheCount();
    std::vector<char> taken(static_cast<size_t>(n), 0);
    std::vector<int> order;
    for (int value : launchOrder)
        if (value >= 0 && value < n && !taken[static_cast<size_t>(value)] &&
            isLaunchable(*cacheAt(value))) {
            taken[static_cast<size_t>(value)] = 1;
            order.push_back(value);
        }
    // A stored order that misses launchable records (or holds entries for
    // other records) is completed in element order, so that every record
    // is placed exactly once.
    for (int i = 0; i < n; ++i)
        if (!taken[static_cast<size_t>(i)] && isLaunchable(*cacheAt(i))) order.push_back(i);
    launchSequence.clear();
    size_t next = 0;
    for (int i = 0; i < n; ++i) {
        bool fromOrder = !launchOrder.empty() && isLaunchable(*cacheAt(i)) && next < order.size();
        launchSequence.push_back(fromOrder ? order[next++] : i);
    }
}

// Fills launchOrder with launchable record indices according to launchType. A selection kind with
// a stored order keeps that order. Otherwise the list starts as the launchable records in index
// order, or empty for selection kinds, and is then reversed, shuffled, built from the selection or
// sorted by bounds. Other kinds leave index order.
void AnimTransition::computeLaunchOrder() {
    applyCacheParents();
    const int n = cacheCount();
    const int type = sequenceParams.launchType;
    const bool bySelection = type == kLaunchSelection || type == kLaunchRevSelection;
    if (!launchOrder.empty() && bySelection) {
        // The stored order stays; entries that name no launchable record or
        // repeat one are dropped, and launchable records it misses follow.
        std::vector<int> kept;
        for (int value : fittedOrder(launchOrder, n))
            if (isLaunchable(*cacheAt(value))) kept.push_back(value);
        launchOrder = kept;
        return;
    }
    // A seed below 2 is replaced by the tick count and stored, so later shuffles reuse it.
    if (sequenceParams.launchSeed < 2) sequenceParams.launchSeed = animTickCount();
    launchOrder.clear();
    if (!bySelection)
        for (int i = 0; i < n; ++i)
            if (isLaunchable(*cacheAt(i))) launchOrder.push_back(i);
    const int count = static_cast<int>(launchOrder.size());
    switch (type) {
        case kLaunchRevBirth:
            std::reverse(launchOrder.begin(), launchOrder.end());
            break;
        case kLaunchRandom: {
            // Each position j from 1 upwards swaps with position j - k, where k is drawn from
            // 0..j: r 0.6 at j 2 gives k 1, which swaps positions 2 and 1.
            RandomUnitChain chain(sequenceParams.launchSeed + 1);
            for (int j = 1; j < count; ++j) {
                double r = chain.next();
                int k = static_cast<int>(r * (j + 1));
                if (k != 0)
                    std::swap(launchOrder[static_cast<size_t>(j)],
                              launchOrder[static_cast<size_t>(j - k)]);
            }
            break;
        }
        case kLaunchSelection:
        case kLaunchRevSelection: {
            const bool reverse = type == kLaunchRevSelection;
            std::vector<char> listed(static_cast<size_t>(n), 0);
            const int selected = scene()->selectionCount();
            for (int k = 0; k < selected; ++k) {
                SceneMember* member = scene()->selectedAt(reverse ? selected - 1 - k : k);
                if (member == nullptr) continue;
                int at = -1;
                // Group members are looked up by group node and other members by element. A
                // selection is skipped when it maps to no record, repeats one or is not
                // launchable.
                if (member->memberType() == MemberType::Group)
                    findCacheByGroupNode(member, &at);
                else
                    findCacheByElement(member, &at);
                if (at < 0 || listed[static_cast<size_t>(at)] || !isLaunchable(*cacheAt(at)))
                    continue;
                listed[static_cast<size_t>(at)] = 1;
                launchOrder.push_back(at);
            }
            // Unselected launchable records follow, in index order or in reverse.
            for (int k = 0; k < n; ++k) {
                int i = reverse ? n - 1 - k : k;
                if (!listed[static_cast<size_t>(i)] && isLaunchable(*cacheAt(i)))
                    launchOrder.push_back(i);
            }
            break;
        }
        case kLaunchTopBottom:
        case kLaunchBottomTop:
        case kLaunchLeftRight:
        case kLaunchRightLeft: {
            std::vector<Box3D> boxes;
            for (int i : launchOrder) {
                AnimElementCache& cache = *cacheAt(i);
                Box3D box;
                // A top-level unit is measured by its element's render bounds and a group by the
                // union of its direct children's bounds; other records keep a default box.
                if (cache.isTopLevelUnit()) {
                    box = static_cast<Object*>(cache.element())->worldBounds(DetailLevel::Render);
                } else if (DAGNode* group = asDAGNode(cache.group())) {
                    for (int c = 0; c < group->childCount(false); ++c) {
                        DAGNode* child = group->childAt(c);
                        if (auto* object = dynamic_cast<Object*>(child))
                            box.unite(object->worldBounds(DetailLevel::Render));
                        else if (child != nullptr)
                            box.unite(child->worldBounds());
                    }
                }
                boxes.push_back(box);
            }
            // comesFirst(j, i) tells whether box j goes before box i, within a 0.01 tolerance. For
            // example, top-to-bottom puts the higher top first and breaks ties by the smaller left
            // edge.
            auto comesFirst = [type](const Box3D& j, const Box3D& i) {
                switch (type) {
                    case kLaunchTopBottom:
                        return j.maxY - i.maxY >= 0.01 ||
                               (std::fabs(j.maxY - i.maxY) < 0.01 && j.minX < i.minX);
                    case kLaunchBottomTop:
                        return j.minY - i.minY <= -0.01 ||
                               (std::fabs(j.minY - i.minY) < 0.01 && i.maxX < j.maxX);
                    case kLaunchLeftRight:
                        return j.minX - i.minX <= -0.01 ||
                               (std::fabs(j.minX - i.minX) < 0.01 && i.maxY < j.maxY);
                    default:
                        return j.maxX - i.maxX >= 0.01 ||
                               (std::fabs(j.maxX - i.maxX) < 0.01 && j.minY < i.minY);
                }
            };
            // Each position i is swapped with any later entry that should come before it, an
            // exchange sort that keeps boxes in step with launchOrder.
            for (int i = 0; i + 1 < count; ++i)
                for (int j = i + 1; j < count; ++j)
                    if (comesFirst(boxes[static_cast<size_t>(j)], boxes[static_cast<size_t>(i)])) {
                        std::swap(launchOrder[static_cast<size_t>(i)],
                                  launchOrder[static_cast<size_t>(j)]);
                        std::swap(boxes[static_cast<size_t>(i)], boxes[static_cast<size_t>(j)]);
                    }
            break;
        }
        default:
            break;
    }
}

// Builds the Bezier ease curve that elementTiming reads: flat at 0 up to x0, a rise to (s, ys), a
// straight middle of slope m through (s, ys) and (xe, ye), then a rise to (x1, 1) and flat to 1.
// When both eases are 0 no anchors are added, and elementTiming then applies no easing.
void AnimTransition::buildEaseCurve() {
    easeCurve.clear();
    easeCurve.setKind(kCurveBezier);
    // Eases outside 0..100, or adding up to more than 100, would make the
    // curve turn back on itself; they are clamped so that it rises.
    double startEase = clamp(sequenceParams.startEase, 0.0, 100.0);
    // startEase 70 and endEase 50 become 70 and 30.
    double endEase = clamp(sequenceParams.endEase, 0.0, 100.0 - startEase);
    if (startEase <= 0.0 && endEase <= 0.0) return;
    // Percent settings are scaled by 0.0099, so 100 gives 0.99.
    const double s = startEase * 0.0099;
    const double e = endEase * 0.0099;
    const double a = clamp(sequenceParams.easeAmount, 0.0, 100.0) * 0.0099;
    // The handle factor k is 0.33333 up to amount 0.5 and 0.25 from 0.66666, and falls linearly
    // between: amount 0.6 gives 0.28333.
    const double k = a <= 0.5 ? 0.33333 : a >= 0.66666 ? 0.25 : 0.33333 - (a - 0.5) * 0.5;
    const double x0 = a * s;
    const double x1 = 1.0 - a * e;
    const double width = x1 - x0;
    const double scale = width > 1e-9 ? 1.0 / width : 1.0;
    // The y values are rescaled by 1 / (x1 - x0); a span under 1e-9 skips the rescaling.
    const double ys = (s - x0) * scale;
    const double xe = 1.0 - e;
    const double ye = (xe - x0) * scale;
    const double w = xe - s;
    // A middle narrower than 0.00001 falls back to slope 1.
    const double m = std::fabs(w) >= 0.00001 ? (ye - ys) / w : 1.0;
    const double c = ys - m * s;
    auto line = [&](double x) { return m * x + c; };
    auto add = [&](double x, double y) { easeCurve.appendAnchor(Vector2D(x, y)); };
    if (s > 0.0) {
        add(0.0, 0.0);
        add(x0, 0.0);
        double x = s - (s - x0) * k;
        add(x, line(x));
        add(s, ys);
    }
    if (w > 0.0) {
        // On a side without an ease, the middle adds its own end anchor there.
        if (s == 0.0) add(s, ys);
        double h = w * 0.33333333;
        add(s + h, line(s + h));
        add(xe - h, line(xe - h));
        if (e == 0.0) add(xe, ye);
    }
    if (e > 0.0) {
        add(xe, ye);
        double x = xe + (x1 - xe) * k;
        add(x, line(x));
        add(x1, 1.0);
        add(1.0, 1.0);
    }
}

// Builds one smooth path per record, or a single path for a warp transition, from the poses around
// index. It reads the previous and next segments, the nearest pose two or three back, and, when it
// lies before the last segment, the pose two or three ahead. Each neighbour is evaluated at its
// boundary frame and its state vectors or warp value keys are read. Each state vector then becomes
// a cubic from the previous pose's value to the next's.
void AnimTransition::buildSmoothPaths(const std::vector<AnimTrackSegment*>& segments, int index) {
    // Rebuilding the ease curve here gives one to the warp branch of rebuild, which returns right
    // after this call.
    buildEaseCurve();
    smoothPaths.clear();
    const int count = static_cast<int>(segments.size());
    auto at = [&](int i) -> AnimTrackSegment* {
        return i >= 0 && i < count ? segments[static_cast<size_t>(i)] : nullptr;
    };
    auto pose = [&](int i) -> AnimTrackSegment* {
        AnimTrackSegment* s = at(i);
        return s != nullptr && !s->isTransition() ? s : nullptr;
    };
    AnimTrackSegment* p = at(index - 1);
    AnimTrackSegment* nx = at(index + 1);
    // Without both direct neighbours, smoothPaths stays empty.
    if (p == nullptr || nx == nullptr) return;
    AnimTrackSegment* pp = pose(index - 2);
    if (pp == nullptr) pp = pose(index - 3);
    AnimTrackSegment* nn = nullptr;
    // The pose after next is looked for only when index + 2 is below the last segment's index.
    if (index + 2 < count - 1) nn = pose(index + 2);
    if (nn == nullptr && index + 2 < count - 1) nn = pose(index + 3);

    const bool warp = currentWarp != nullptr;
    const int paths = warp ? 1 : cacheCount();
    // Points per neighbour (PP, P, N, NN) and path.
    std::vector<GrowArray<Vector3D>> points[4];
    AnimTrackSegment* neighbours[4] = {pp, p, nx, nn};
    for (int k = 0; k < 4; ++k) {
        points[k].resize(static_cast<size_t>(paths));
        AnimTrackSegment* s = neighbours[k];
        if (s == nullptr) continue;
        // Earlier neighbours are read at their end frame and later ones at their start frame.
        int frame = k < 2 ? s->endFrame() : s->startFrame();
        s->evaluate(frame, 0, 0);
        applyCacheParents();
        for (int i = 0; i < paths; ++i) {
            GrowArray<Vector3D>& list = points[k][static_cast<size_t>(i)];
            if (warp) {
                if (WarpInstance* instance = s->getWarpInstance())
                    instance->appendValueKeys(list, frame);
            } else {
                cacheAt(i)->appendStateVectors(list);
            }
        }
    }

    // Handle lengths are a share of the chord: smooth 100 gives 0.3875 times the distance from P
    // to N.
    const double startLength = smoothingParams.startSmooth * 0.0038750000000000004;
    const double endLength = smoothingParams.endSmooth * 0.0038750000000000004;
    // The handle that a missing outer neighbour leaves: the chord turned by
    // the angle that the other side's neighbour makes with it.
    auto mirroredHandle = [](const Vector3D& from, const Vector3D& d2, const Vector3D& d1,
                             double length) {
        // d2 is the chord direction and d1 the direction to the outer neighbour on the other side.
        // The chord, reversed and scaled to length, is turned about their common normal by the
        // angle between them.
        double cosine = clamp(dot3D(d2, d1), -1.0, 1.0);
        Vector3D axis = normalized3D(cross3D(d2, d1));
        Matrix4x4 turn;
        setAxisAngleRotation(turn, axis, -std::acos(cosine));
        Vector3D handle;
        transformPoint(handle, turn, d2 * -length);
        return from + handle;
    };
    smoothPaths.resize(static_cast<size_t>(paths));
    for (int i = 0; i < paths; ++i) {
        const auto ii = static_cast<size_t>(i);
        SmoothPath& out = smoothPaths[ii];
        const GrowArray<Vector3D>& pl = points[1][ii];
        const GrowArray<Vector3D>& nl = points[2][ii];
        const GrowArray<Vector3D>& ppl = points[0][ii];
        const GrowArray<Vector3D>& nnl = points[3][ii];
        // One cubic is built per state vector of the previous pose; where the next pose has fewer,
        // the end equals the start.
        for (int c = 0; c < pl.count; ++c) {
            Vector3D P = pl[c];
            Vector3D N = c < nl.count ? nl[c] : P;
            bool hasPP = pp != nullptr && c < ppl.count;
            bool hasNN = nn != nullptr && c < nnl.count;
            double L = distance(P, N);
            SmoothPathSegment curve;
            curve.setControlPoint(0, P);
            curve.setControlPoint(3, N);
            // The start handle follows the direction from the pose before P to N when that pose
            // exists. It is mirrored from the pose after next when only that one exists, and
            // otherwise points along the chord. The end handle is chosen the same way from the
            // other side.
            if (hasPP)
                curve.setControlPoint(1, P + normalized3D(N - ppl[c]) * (startLength * L));
            else if (hasNN)
                curve.setControlPoint(1, mirroredHandle(P, normalized3D(P - N),
                                                        normalized3D(P - nnl[c]), startLength * L));
            else
                curve.setControlPoint(1, P + normalized3D(N - P) * (startLength * L));
            if (hasNN)
                curve.setControlPoint(2, N + normalized3D(P - nnl[c]) * (endLength * L));
            else if (hasPP)
                curve.setControlPoint(2, mirroredHandle(N, normalized3D(N - P),
                                                        normalized3D(N - ppl[c]), endLength * L));
            else
                curve.setControlPoint(2, N + normalized3D(P - N) * (endLength * L));
            // The length table is sized by the transition's frame count.
            curve.buildLengthTable(frameCount());
            out.push_back(curve);
        }
    }
}
