// Placing a transition's elements at a frame: each in its own eased time
// window, along its path, turned by the path action and faded; warp
// transitions blend the warp values instead.
#include <cmath>

#include "animation/model/anim_transition.h"
#include "render/scene/camera.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"
#include "scene/model/warp_instance.h"

namespace {

// Option bit that evaluate sets or clears on a record's object, when the record has no group, to
// match the record's animated flag.
constexpr unsigned kObjectOptionAnimated = 0x10u;

// The fraction of value inside the percent window [startTime, endTime].
double windowFraction(double value, double startTime, double endTime) {
    // Percent bounds are scaled to fractions: startTime 20 and endTime 60 with value 0.4 give s
    // 0.2, e 0.6 and a result of 0.5. A value at or below s gives 0 and one at or above e gives 1.
    // A window narrower than 0.00001 gives 0 for values inside it.
    double s = startTime * 0.01;
    double e = endTime * 0.01;
    if (value <= s) return 0.0;
    if (value >= e) return 1.0;
    if (e - s < 0.00001) return 0.0;
    return (value - s) / (e - s);
}

// Pitch, spin, twirl and free tumble are the actions that evaluate applies a second time, about a
// centre shared by the animated top-level elements, when useCommonCenter is set.
bool isTumble(int type) {
    return type == kActionPitch || type == kActionSpin || type == kActionTwirl ||
           type == kActionFreeTumble;
}

// Straight-line mix: f 0 returns a, f 1 returns b and f 0.5 the midpoint.
Vector3D blend(const Vector3D& a, const Vector3D& b, double f) {
    return a * (1.0 - f) + b * f;
}

}  // namespace

// Walks up from the record's parent to the scene root, excluding the root, and returns true at the
// first Object that is an animation unit with a groupType other than 2. A top-level unit record,
// or one with no parent, never rides. evaluateElement holds riding elements at their start
// placement, and rebuild takes their end from the next pose's record.
bool ridesOnHardAncestor(const AnimElementCache& cache) {
    if (cache.isTopLevelUnit()) return false;
    SceneMember* start = cache.parent();
    DAGNode* root = start != nullptr ? start->scene()->root() : nullptr;
    for (DAGNode* node = asDAGNode(start); node != nullptr && node != root; node = node->parent()) {
        auto* object = dynamic_cast<Object*>(node);
        if (object != nullptr && object->isAnimationUnit() && object->groupType() != 2) return true;
    }
    return false;
}

// Every per-record array must hold exactly one entry per record, so adding or removing records
// after a rebuild makes this false until the next rebuild. smoothPaths needs n entries only when
// auto-smoothing. The follow angle arrays are not checked.
bool AnimTransition::isBuilt() const {
    const auto n = static_cast<size_t>(cacheCount());
    return launchSequence.size() == n && startFractions.size() == n && endFractions.size() == n &&
           fromTransforms.size() == n && toTransforms.size() == n && movesFlags.size() == n &&
           pathRanks.size() == n && elementPaths.size() == n && actionState.size() == n &&
           actionPrimed.size() == n && aimTransforms.size() == n &&
           aimScaledTransforms.size() == n && smoothPaths.size() >= (doAutoSmooth ? n : 0);
}

// Empties the per-record arrays but leaves smooth paths and the ease curve. It then marks the
// transition dirty, because rebuild returns at once on a clean transition. Until the next rebuild,
// evaluate returns early because launchSequence is empty.
void AnimTransition::clearWorkingList() {
    elementPaths.clear();
    launchSequence.clear();
    startFractions.clear();
    endFractions.clear();
    fromTransforms.clear();
    toTransforms.clear();
    movesFlags.clear();
    pathRanks.clear();
    aimScaledTransforms.clear();
    aimTransforms.clear();
    actionState.clear();
    followStartAngles.clear();
    followEndAngles.clear();
    actionPrimed.clear();
    setDirty(true);
}

// The group node stands for the record when it has one. A member that is not a DAG node is never
// hidden. Otherwise it is hidden only when it is both unselected and not visible through its
// hierarchy, so a selected invisible element is still placed.
bool AnimTransition::isHidden(const AnimElementCache& cache) const {
    SceneMember* member = cache.group();
    if (member == nullptr) member = cache.element();
    DAGNode* node = asDAGNode(member);
    if (node == nullptr) return false;
    return !member->isSelected() && !node->isVisibleInHierarchy();
}

// Places every record for frame t. Locals of non-top-level records are cleared and cache parents
// applied first. evaluateElement then places each record in launch order, and tumble actions may
// finally be applied again about a common centre. holdStart and applyTweaks are passed on as
// flags, where nonzero means set.
void AnimTransition::evaluate(double t, int holdStart, int applyTweaks) {
    // A transition with no frames places nothing.
    if (frameCount() < 1) return;
    if (fromWarp) {
        evaluateWarp(t);
        return;
    }
    // Arrays built for another record count (records added or removed since
    // the last rebuild) are treated as not built at all.
    if (launchSequence.empty() || !isBuilt()) return;
    for (AnimElementCache* cache : elementCaches())
        if (!cache->isTopLevelUnit()) cache->clearLocals();
    applyCacheParents();
    const int n = cacheCount();
    for (int i = 0; i < n; ++i) {
        AnimElementCache& own = *cacheAt(i);
        // Position i does two jobs: record i gets its group type restored and its animated option
        // refreshed, while the record placed is launchSequence[i]. Because the launch sequence is
        // a permutation of the record indices, each record gets both once per frame.
        own.restoreGroupType();
        if (own.group() == nullptr)
            if (auto* object = dynamic_cast<Object*>(own.element()))
                object->setOption(kObjectOptionAnimated, own.isAnimated());
        int z = launchSequence[static_cast<size_t>(i)];
        AnimElementCache& cache = *cacheAt(z);
        // Hidden records are not placed this frame, and their current transform is left as it was.
        if (isHidden(cache)) continue;
        evaluateElement(cache.currentTransform(), t, cache, z, holdStart != 0, applyTweaks != 0,
                        true);
    }

    if (!pathAction.useCommonCenter || !isTumble(pathAction.actionType)) return;
    GrowArray<SceneMember*> members;
    for (AnimElementCache* cache : elementCaches())
        if (cache->isAnimated() && cache->isTopLevelUnit() && cache->element() != nullptr)
            members.append(cache->element());
    // The centre is taken after every element has been placed for this frame, so it follows their
    // current placements.
    pathAction.commonCenter = elementCentre(members, scene(), nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
        int z = launchSequence[static_cast<size_t>(i)];
        AnimElementCache& cache = *cacheAt(z);
        // Only animated, visible records with moving flag 1 get the action again.
        if (!cache.isAnimated() || isHidden(cache) || movesFlags[static_cast<size_t>(z)] != 1)
            continue;
        double b = 0.0, progress = 0.0, action = 0.0, visibility = 0.0;
        elementTiming(t, z, b, progress, action, visibility, false);
        Transform point;
        Vector3D tangent, normal;
        // Here the path point is evaluated with moves forced on and ahead off, unlike in
        // evaluateElement; only its tangent and normal are passed on.
        pathPoint(point, elementPaths[static_cast<size_t>(z)],
                  doAutoSmooth ? smoothPaths[static_cast<size_t>(z)] : SmoothPath(), progress,
                  tangent, normal, pathAction.actionType == kActionFollow2D, actionScale, true,
                  pathRanks[static_cast<size_t>(z)], movingCount, false);
        // Mode 1 applies the action about the common centre, on top of the placement that
        // evaluateElement already left in the record's current transform.
        applyAction(cache.currentTransform(), z, progress, action, tangent, normal, 1);
    }
}

// Gathers the record's start, end, aim transform, path frame vectors and blend state into one
// input block, then runs the path action on u. Major versions above 3 use the current action code
// and older ones the legacy code. The record is then marked primed, which stops evaluateElement
// from running its priming pass again until rebuild clears the flag.
void AnimTransition::applyAction(Transform& u, int z, double progress, double actionFraction,
                                 const Vector3D& tangent, const Vector3D& normal, int mode) {
    const auto zi = static_cast<size_t>(z);
    PathActionInputs in;
    in.scene = scene();
    in.p = progress;
    in.q = actionFraction;
    in.elementIndex = z;
    in.applyCentre = mode == 1;
    in.element = &u;
    in.start = &fromTransforms[zi];
    in.end = &toTransforms[zi];
    in.pathFrame = &aimTransforms[zi];
    in.tangent = tangent;
    in.normal = normal;
    // The blend state is passed by pointer, so the action keeps per-record state across frames in
    // actionState.
    in.blend = &actionState[zi];
    if (versionMajor() > 3) {
        // The action receives the address of a copy, so nothing it writes there changes mode.
        int ignored = mode;
        evaluatePathAction(pathAction, u, in, &ignored);
    } else {
        evaluatePathActionLegacy(pathAction, u, in);
    }
    actionPrimed[zi] = 1;
}

// Computes one record's placement into xf for time t. xf is reset to identity first, so an invalid
// index or unbuilt arrays leave the element at identity. An element is independent when it is a
// top-level unit or does not ride on a hard ancestor. Dependent, unanimated or held elements get
// only their start placement.
void AnimTransition::evaluateElement(Transform& xf, double t, AnimElementCache& cache, int z,
                                     bool holdStart, bool applyTweaks, bool applyFade) {
    xf = Transform("trs", "xyz");
    const bool topLevel = cache.isTopLevelUnit();
    const bool independent = topLevel || !ridesOnHardAncestor(cache);
    if (startFractions.empty() || z < 0 || z >= cacheCount() || !isBuilt()) return;
    const auto zi = static_cast<size_t>(z);
    // With a blending range of 0.25, blendStart is 0.75. If the record's action has not been
    // primed, a first pass runs at progress 0.75 so the action's blend state is set before the
    // real pass. A range of 0 or 1 never primes.
    const double blendStart = 1.0 - sequenceParams.blendingRange;
    const bool priming = blendStart > 0.0 && blendStart < 1.0 && actionPrimed[zi] == 0;
    double b = 0.0, progress = 0.0, action = 0.0, visibility = 0.0;
    // Pass 1 always runs and overwrites whatever pass 0 wrote to xf.
    for (int pass = priming ? 0 : 1; pass < 2; ++pass) {
        if (pass == 0) {
            // For current versions, elementTiming receives the progress and works back the action
            // and fade fractions from it. Progress is then set back to blendStart, because
            // elementTiming replaces it with the eased value. Legacy versions set only the action
            // fraction and leave progress at 0.
            if (versionMajor() > 3) {
                progress = blendStart;
                elementTiming(t, z, b, progress, action, visibility, true);
                progress = blendStart;
            } else {
                action = blendStart;
            }
        } else {
            elementTiming(t, z, b, progress, action, visibility, false);
        }

        // Fade applies to the group's direct child objects when there is a group. For an ungrouped
        // top-level object it applies to that object and every object it references. Other records
        // are not faded.
        if (applyFade) {
            double opacity = vis.opacityAt(visibility);
            if (auto* group = asDAGNode(cache.group())) {
                for (int c = 0; c < group->childCount(false); ++c)
                    if (auto* child = dynamic_cast<Object*>(group->childAt(c)))
                        child->setOpacity(opacity);
            } else if (auto* object = dynamic_cast<Object*>(cache.element()); object && topLevel) {
                object->setOpacity(opacity);
                GrowArray<NameHandle> referenced;
                object->collectReferencedMembers(referenced, false);
                for (const NameHandle& handle : referenced)
                    if (auto* member = dynamic_cast<Object*>(memberOf(handle)))
                        member->setOpacity(opacity);
            }
        }

        const Transform& from = fromTransforms[zi];
        const Transform& to = toTransforms[zi];
        // Held, unanimated and dependent elements sit at their start placement, with the record's
        // tweak applied when requested.
        if (holdStart || !cache.isAnimated() || !independent) {
            xf = from;
            if (applyTweaks) cache.applyTweak(xf);
            continue;
        }
        Transform u("trs", "xyz");
        auto* camera = dynamic_cast<Camera*>(cache.camera());
        // The last smooth path, when it has at least six curves, is read as camera channels: eye
        // and target as points, then distance, the two tumbles and roll from the x of the
        // remaining channels.
        if (doAutoSmooth && camera != nullptr && !smoothPaths.empty() &&
            smoothPaths.back().size() >= 6) {
            // A camera has no placement of its own to end in: its state
            // follows the smooth path to the end, the next pose's camera.
            const SmoothPath& channels = smoothPaths.back();
            Vector3D v[6];
            for (int k = 0; k < 6; ++k)
                channels[static_cast<size_t>(k)].evaluate(progress, v[k], nullptr, nullptr);
            camera->setEye(v[0]);
            camera->setTarget(v[1]);
            camera->setDistance(v[2].x);
            camera->setTumbleLeftRight(v[3].x);
            camera->setTumbleUpDown(v[4].x);
            camera->setRoll(v[5].x);
            xf = camera->transform();
            continue;
        }
        // Near the end of the window the end placement is taken exactly.
        if (progress >= 0.999999) {
            u = to;
        } else {
            Transform a;
            from.interpolate(a, to, progress, !topLevel);
            const Vector3D& f = from.translate();
            const Vector3D& g = to.translate();
            // ahead compares the two translations by z, then x, then y, and is true when the end
            // comes after the start in that order. reverseArch flips it, and the result is passed
            // to the path evaluation.
            bool ahead = g.z > f.z || (g.z == f.z && (g.x > f.x || (g.x == f.x && g.y > f.y)));
            if (cache.reverseArch()) ahead = !ahead;
            Transform d;
            Vector3D tangent, normal;
            const SmoothPath empty;
            // A record without a smooth path uses an empty one.
            const SmoothPath& smooth = zi < smoothPaths.size() ? smoothPaths[zi] : empty;
            pathPoint(d, elementPaths[zi], smooth, progress, tangent, normal,
                      pathAction.actionType == kActionFollow2D, actionScale, movesFlags[zi] != 0,
                      pathRanks[zi], movingCount, ahead);
            u = a;
            // With auto-smoothing, the non-translation parts come from interpolating the smooth
            // curves' end transforms, and the translation is the smooth path point. Otherwise the
            // path offset is carried through the scaled aim transform and added to the start
            // translation.
            if (doAutoSmooth) {
                std::vector<const PathCurve*> curves;
                for (const PathCurve& curve : smooth) curves.push_back(&curve);
                Transform s = transformFromCurveEnds(curves, true);
                Transform e = transformFromCurveEnds(curves, false);
                s.interpolate(u, e, progress, false);
                u.setTranslate(d.translate());
            } else {
                Vector3D carried;
                transformPoint(carried, aimScaledTransforms[zi].matrix(), d.translate());
                u.setTranslate(from.translate() + carried);
            }
            // Records not flagged as moving are marked primed without running the action, so they
            // never take the priming pass.
            if (movesFlags[zi] == 1)
                applyAction(u, z, progress, action, tangent, normal, 0);
            else
                actionPrimed[zi] = 1;
        }
        // The pivot moves by the action fraction rather than by the path progress.
        u.setOrigin(blend(from.origin(), to.origin(), action));
        xf = u;
    }
}

// Maps frame t to a position b in the transition: with startFrame 10 and frameCount 9, frame 14
// gives (14 - 10 + 1) / 10 = 0.5, and a window of 0.25 to 0.75 turns that into progress 0.5 before
// easing. When givenProgress is set, b is found from the supplied progress by reading the ease
// curve backwards. Before the window all three outputs are 0; after it they are 1.
void AnimTransition::elementTiming(double t, int z, double& b, double& progress,
                                   double& actionFraction, double& visFraction,
                                   bool givenProgress) const {
    const auto zi = static_cast<size_t>(z);
    // Missing entries default to the whole transition, 0 to 1.
    const double s = zi < startFractions.size() ? startFractions[zi] : 0.0;
    const double e = zi < endFractions.size() ? endFractions[zi] : 1.0;
    const bool easing = easeCurve.pointCount() > 0;
    if (givenProgress) {
        double g = progress;
        if (easing) g = easeCurve.xAtY(g);
        b = s + (e - s) * g;
    } else {
        b = (t - startFrame() + 1.0) / (frameCount() + 1.0);
    }
    if (b <= s) {
        progress = actionFraction = visFraction = 0.0;
        return;
    }
    if (b >= e) {
        progress = actionFraction = visFraction = 1.0;
        return;
    }
    progress = e - s < 0.00001 ? 0.0 : (b - s) / (e - s);
    // The ease curve is read as y at x, so progress becomes the curve's height at the linear
    // progress.
    if (easing) {
        Vector2D point, normal;
        easeCurve.pointAtX(progress, point, normal);
        progress = point.y;
    }
    actionFraction = windowFraction(progress, pathAction.startTime, pathAction.endTime);
    visFraction = windowFraction(progress, vis.startTime, vis.endTime);
}

// Gives the path offset for fraction f in out's translation, along with tangent and normal. With
// auto-smoothing it uses the second curve of the record's smooth path, or a zero point and default
// axes if there is none. Otherwise the element path is evaluated only for moving records, others
// keep (f, 0, 0) and default axes, and the result is turned into the transition's frame.
void AnimTransition::pathPoint(Transform& out, const AnimPath& elementPath,
                               const SmoothPath& smoothPath, double f, Vector3D& tangent,
                               Vector3D& normal, bool follow2D, double scale, bool moves, int rank,
                               int moving, bool ahead) const {
    out = Transform("trs", "xyz");
    if (doAutoSmooth) {
        Vector3D point;
        tangent = {1.0, 0.0, 0.0};
        normal = {0.0, 1.0, 0.0};
        if (smoothPath.size() > 1) smoothPath[1].evaluate(f, point, &tangent, &normal);
        out.setTranslate(point);
        return;
    }
    Vector3D point(f, 0.0, 0.0);
    tangent = {0.0, 1.0, 0.0};
    normal = {0.0, 0.0, 1.0};
    if (moves)
        elementPath.evaluate(point, static_cast<float>(f), rank, moving, &tangent, &normal,
                             follow2D, scale, ahead, 1.0);
    // The path runs along +x in its own frame; the transition's frame has
    // it along -z, where the aim from the start to the end placement points.
    auto turn = [](const Vector3D& v) { return Vector3D(v.z, v.y, -v.x); };
    // turn maps (x, y, z) to (z, y, -x): the point (1, 0, 0) becomes (0, 0, -1), the default
    // tangent (0, 1, 0) stays put and the default normal (0, 0, 1) becomes (1, 0, 0).
    point = turn(point);
    tangent = turn(tangent);
    normal = turn(normal);
    out.setTranslate(point);
}

// Drives the warp from the timing of record 0, which rebuild sets to the whole transition. With
// smoothing set, it hands the current warp the values of the last smooth path's curves at
// progress. Without smoothing, each warp field is mixed linearly between the from and to warps.
// Every path returns 0.
int AnimTransition::evaluateWarp(double t) {
    if (!currentWarp || !fromWarp || !toWarp) return 0;
    double b = 0.0, progress = 0.0, action = 0.0, visibility = 0.0;
    elementTiming(t, 0, b, progress, action, visibility, false);
    if (smoothingParams.startSmooth != 0.0 || smoothingParams.endSmooth != 0.0) {
        // Smoothing without built paths leaves the warp as it was.
        if (smoothPaths.empty()) return 0;
        GrowArray<Vector3D> values;
        for (const PathCurve& curve : smoothPaths.back()) {
            Vector3D point;
            curve.evaluate(progress, point, nullptr, nullptr);
            values.append(point);
        }
        // The curves hold (frame, value) points; the values are their y.
        currentWarp->takeValueKeys(values);
        return 0;
    }
    auto mix = [progress](double from, double to) {
        // Equal ends are returned unchanged, so a field that stays the same between poses is
        // copied exactly, with no rounding from the mix.
        return from == to ? from : (1.0 - progress) * from + progress * to;
    };
    const WarpInstance& f = *fromWarp;
    const WarpInstance& g = *toWarp;
    WarpInstance& w = *currentWarp;
    w.amount = mix(f.amount, g.amount);
    w.limits = mix(f.limits, g.limits);
    w.smoothing = mix(f.smoothing, g.smoothing);
    w.center.x = mix(f.center.x, g.center.x);
    w.center.y = mix(f.center.y, g.center.y);
    w.center.z = mix(f.center.z, g.center.z);
    w.direction = mix(f.direction, g.direction);
    w.rotation = mix(f.rotation, g.rotation);
    w.waveLength = mix(f.waveLength, g.waveLength);
    w.propagation = mix(f.propagation, g.propagation);
    return 0;
}
