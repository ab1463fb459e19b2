// The rebuild of a pose: every element put at its start, the elements'
// places shuffled, and the pose's settings applied in a fixed order of
// passes; the result becomes each element's one local placement.
#include <cmath>
#include <vector>

#include "animation/model/anim_pose.h"
#include "animation/model/distribution_shapes.h"
#include "core/random_unit.h"
#include "render/scene/camera.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"

namespace {

// An element's place is its origin plus its translation; the rebuild records places with this and
// the spread pass measures offsets from the centre with it.
Vector3D positionOf(const Transform& t) {
    return t.origin() + t.translate();
}

// Exact comparison on all three axes. Settings at 0 rotation or 100 percent scale count as no
// change, and their pass is skipped.
bool isUnit(const Vector3D& v, double value) {
    return v.x == value && v.y == value && v.z == value;
}

// Zero components become 0.1 so that no axis of a percentage scale collapses to nothing. For
// example, (100, 0, 50) becomes (100, 0.1, 50), and the caller's factor of 0.01 then gives (1,
// 0.001, 0.5).
Vector3D nonZero(const Vector3D& v) {
    return {v.x == 0 ? 0.1 : v.x, v.y == 0 ? 0.1 : v.y, v.z == 0 ? 0.1 : v.z};
}

// translation(-c) x m x translation(c), left operand first.
Matrix4x4 aboutCentre(const Matrix4x4& m, const Vector3D& c) {
    Matrix4x4 to, back, out;
    setTranslation(to, -c.x, -c.y, -c.z);
    setTranslation(back, c.x, c.y, c.z);
    // In this order the centre is carried to the origin, m is applied, and the result is carried
    // back, so a scaling or turn built from m keeps c in place.
    multiplyMatrices(out, to, m);
    multiplyMatrices(out, out, back);
    return out;
}

// Shuffles within consecutive blocks of blockSize entries (one block for
// all when negative), each entry swapping with one of the places before it
// in its block.
void shuffleInBlocks(GrowArray<int>& order, int blockSize, int seed) {
    // The draws come from a chain seeded with seed + 1, with its first value skipped, so the same
    // seed and block size give the same order.
    RandomUnitChain random(seed + 1);
    random.next();
    int k = 0;
    for (int j = 0; j < order.count; ++j, ++k) {
        // When k reaches blockSize, entry j starts a new block. It stays where it is, and the
        // loop's ++k makes the next entry k = 1. For example, with blockSize 3 and seven entries,
        // the blocks are {0, 1, 2}, {3, 4, 5} and {6}.
        if (blockSize > 0 && k == blockSize) {
            k = 0;
            continue;
        }
        if (k == 0) continue;
        // s counts back from j. With k places before j in its block, j - s stays inside the block
        // for s up to k, and s == 0 leaves the entry where it is.
        int s = static_cast<int>(random.next() * (k + 1));
        if (s != 0) std::swap(order[j], order[j - s]);
    }
}

}  // namespace

// Returns 0 on every path, and the third parameter is not read. Nothing happens unless the pose is
// dirty and has at least one frame.
int AnimPose::rebuild(const std::vector<AnimTrackSegment*>& segments, int index, int) {
    if (!isDirty() || frameCount() < 1) return 0;
    // Locals are cleared and the pose is evaluated at its start frame, so each record's current
    // transform holds its starting placement before any place is read or exchanged.
    clearLocalTransforms();
    evaluate(startFrame(), 1, 0);

    GrowArray<AnimElementCache*> units;
    unitCaches(units);
    // A pose whose first record has a camera keeps each record's current transform as its one
    // local, skips the shuffle and the arrangement passes, and skips the tweaks as well.
    if (cacheCount() > 0 && cacheAt(0)->camera() != nullptr) {
        for (AnimElementCache* record : elementCaches()) {
            record->clearLocals();
            record->appendLocal(record->currentTransform());
        }
        setDirty(false);
        return 0;
    }

    // Only units with an element that is animated in the segment at index take part in the
    // shuffle; all others keep their own place.
    auto takesPart = [&](const AnimElementCache* unit) {
        return unit->element() != nullptr && unit->isAnimatedAt(segments, index);
    };
    // shuffled holds indices into units, and only those of taking-part units.
    GrowArray<int> shuffled;
    for (int u = 0; u < units.count; ++u)
        if (takesPart(units[u])) shuffled.append(u);
    // shuffleType serves as the block size: 0 means no shuffle and a negative value shuffles
    // everything as one block.
    if (settings_.shuffleType != 0)
        shuffleInBlocks(shuffled, settings_.shuffleType, settings_.shuffleSeed);
    applyCacheParents();

    // Every animated unit's element moves to the place its partner in the
    // shuffled order held before the exchange.
    std::vector<Vector3D> places;
    // places is indexed like units. Units without an element get a zero vector so that index u
    // still matches.
    for (AnimElementCache* unit : units)
        places.push_back(unit->element() != nullptr ? positionOf(unit->currentTransform())
                                                    : Vector3D());
    GrowArray<SceneMember*> members;
    int cursor = 0;
    // members is filled in the order of units: a unit that doesn't take part appears itself, and
    // one that does appears as its partner. For example, with units A, B and C all taking part and
    // shuffled [2, 0, 1], C takes A's old place, A takes B's and B takes C's.
    for (int u = 0; u < units.count; ++u) {
        AnimElementCache* unit = units[u];
        if (unit->element() == nullptr) continue;
        if (!takesPart(unit)) {
            members.append(unit->element());
            continue;
        }
        AnimElementCache* partner = units[shuffled[cursor++]];
        members.append(partner->element());
        if (partner == unit) continue;
        Transform& placement = partner->currentTransform();
        // Setting the translation to place minus origin makes origin + translate equal the place
        // that was recorded.
        placement.setTranslate(places[static_cast<size_t>(u)] - placement.origin());
    }
    // Each group node gets a fresh default placement, so group nodes add no offset of their own to
    // the arrangement passes.
    for (AnimElementCache* unit : units)
        if (DAGNode* node = asDAGNode(unit->group())) node->transform() = Transform("trs", "xyz");

    // arrange sees the members in shuffled order, so index-based passes such as distribution and
    // random offsets follow the slots, not the elements.
    arrange(members);

    // After arranging, each element's current transform becomes its single local, and then every
    // element record's tweak is applied on top.
    applyCacheParents();
    for (AnimElementCache* unit : units) {
        if (unit->element() == nullptr) continue;
        unit->clearLocals();
        unit->appendLocal(unit->currentTransform());
    }
    for (AnimElementCache* record : elementCaches()) record->applyTweak(record->currentTransform());
    setDirty(false);
    return 0;
}

// The passes run in a fixed order: centre, spread, distribution, random offset and move, then
// global scale, local scale, global rotation and local rotation. Later passes measure the centre
// or the positions that earlier passes left, so reordering them changes the result.
void AnimPose::arrange(GrowArray<SceneMember*>& members) {
    if (members.count == 0) return;
    const AnimPoseSettings& s = settings_;
    auto placementOf = [&](int i) -> Transform& { return asDAGNode(members[i])->transform(); };
    // placementOf dereferences asDAGNode without a check, so this guard must come before any pass.
    // One member that is not a DAG node cancels the whole arrangement.
    for (SceneMember* member : members)
        if (asDAGNode(member) == nullptr) return;
    auto centreOfMembers = [&] { return elementCentre(members, scene(), nullptr, nullptr); };

    // Items are built one per member in the same order, so item i matches member i. A member that
    // is not an Object keeps a default item.
    std::vector<DistributionItem> items;
    if (s.distributeType != kDistributeNone) {
        for (SceneMember* member : members) {
            DistributionItem item;
            if (auto* object = dynamic_cast<Object*>(member)) {
                // Version 3 or below uses preview bounds with a zero centre; later versions take
                // centred bounds and their centre.
                if (versionMajor() <= 3) {
                    item.box = object->previewBounds();
                    item.centre = Vector3D();
                } else {
                    object->centeredBounds(&item.box, &item.centre);
                }
                item.worldBounds = object->worldBounds();
            }
            items.push_back(item);
        }
    }

    // Only applies when the scene has a camera. Every member is shifted by minus the members'
    // centre.
    if (s.moveToCenter && scene()->cameraCount() > 0) {
        Vector3D c = centreOfMembers();
        for (int i = 0; i < members.count; ++i)
            placementOf(i).setTranslate(placementOf(i).translate() - c);
    }
    // Only the x of the translation changes, by the member's x offset from the centre times spread
    // percent. For example, a member at x = 5 with centre x = 1 and spread 50 moves by 4 × 0.5 =
    // 2. Members exactly at the centre are skipped.
    if (s.spread != 0.0) {
        Vector3D c = centreOfMembers();
        for (int i = 0; i < members.count; ++i) {
            Transform& t = placementOf(i);
            Vector3D v = positionOf(t) - c;
            if (std::sqrt(dot3D(v, v)) == 0.0) continue;
            Vector3D moved = t.translate();
            moved.x += v.x * s.spread * 0.01;
            t.setTranslate(moved);
        }
    }
    // The distribution returns bendRadius, and only the cylinder case below reads it.
    double bendRadius = 0.0;
    if (s.distributeType != kDistributeNone) {
        // Placements are copied into the items, distributed, and copied back by index.
        for (int i = 0; i < members.count; ++i)
            items[static_cast<size_t>(i)].placement = placementOf(i);
        bendRadius = applyDistribution(s, items, versionMajor());
        for (int i = 0; i < members.count; ++i)
            placementOf(i) = items[static_cast<size_t>(i)].placement;
    }
    // Each slot gets its own chain seeded with i + 1 + randomizeSeed, skips the first value, and
    // maps three draws to 2ra − r per axis. For example, r = 10 and a = 0.25 give −5. Because the
    // seed depends on i, the offset belongs to the slot.
    if (s.randomizeDistance > 0.0) {
        double r = s.randomizeDistance;
        for (int i = 0; i < members.count; ++i) {
            RandomUnitChain random(i + 1 + s.randomizeSeed);
            random.next();
            double a = random.next(), b = random.next(), c = random.next();
            placementOf(i).setTranslate(placementOf(i).translate() +
                                        Vector3D(2 * r * a - r, 2 * r * b - r, 2 * r * c - r));
        }
    }
    // moved stays zero unless moveDistance is positive. It also serves as the centre for the
    // circle, square and cylinder distributions.
    Vector3D moved;
    if (s.moveDistance > 0.0) {
        moved = s.moveDirectionVector * s.moveDistance;
        for (int i = 0; i < members.count; ++i)
            placementOf(i).setTranslate(placementOf(i).translate() + moved);
    }
    // A centre is needed for a global scale, a global rotation, or a pose action that uses a
    // common centre. The action receives it in commonCenter.
    bool turnsAboutCentre = !isUnit(s.globalCenterRotation, 0.0) || !isUnit(s.globalScale, 100.0) ||
                            (action_.actionType != kActionPoseNone && action_.useCommonCenter);
    if (turnsAboutCentre) {
        // Version 3 or below always uses the members' centre. Later versions choose by
        // distribution: circle Y takes moved's x and z with the members' centre y, and a cylinder
        // with distributeCheck1 moves the centre back in z by bendRadius.
        if (versionMajor() <= 3) {
            arrangementCenter_ = centreOfMembers();
        } else {
            switch (s.distributeType) {
                case kDistributeCircleY:
                    arrangementCenter_ = {moved.x, centreOfMembers().y, moved.z};
                    break;
                case kDistributeCircleX:
                case kDistributeCircleZ:
                case kDistributeSquare:
                    arrangementCenter_ = moved;
                    break;
                case kDistributeCylinder:
                    arrangementCenter_ = moved;
                    if (s.distributeCheck1) arrangementCenter_.z -= bendRadius;
                    break;
                default:
                    arrangementCenter_ = centreOfMembers();
            }
        }
        action_.commonCenter = arrangementCenter_;
    }
    // Positions are scaled about the arrangement centre, and each member's own scale is multiplied
    // by the same factors. For example, centre (0, 0, 0) and 200 percent turn position (1, 2, 0)
    // into (2, 4, 0) and double the scale. Members found in a group are skipped.
    if (!isUnit(s.globalScale, 100.0)) {
        Vector3D f = nonZero(s.globalScale) * 0.01;
        Matrix4x4 scaling;
        setScale(scaling, f.x, f.y, f.z);
        Matrix4x4 m = aboutCentre(scaling, arrangementCenter_);
        for (int i = 0; i < members.count; ++i) {
            if (findGroupContaining(members[i]) != nullptr) continue;
            Transform& t = placementOf(i);
            Vector3D p;
            transformPoint(p, m, positionOf(t));
            // The translation is recomputed so that origin + translate lands on the scaled point.
            t.setTranslate(p - t.origin());
            const Vector3D& sc = t.scale();
            t.setScale({sc.x * f.x, sc.y * f.y, sc.z * f.z});
        }
    }
    // Local scale changes only each member's own scale, never its position. Zero axes become 0.1
    // percent, as in the global pass.
    if (!isUnit(s.localScale, 100.0)) {
        Vector3D f = nonZero(s.localScale) * 0.01;
        for (int i = 0; i < members.count; ++i) {
            const Vector3D& sc = placementOf(i).scale();
            placementOf(i).setScale({sc.x * f.x, sc.y * f.y, sc.z * f.z});
        }
    }
    // Each ungrouped member's matrix is multiplied on the right by the turn about the arrangement
    // centre, which changes both its orientation and its position.
    if (!isUnit(s.globalCenterRotation, 0.0)) {
        Matrix4x4 turn;
        const Vector3D& r = s.globalCenterRotation;
        turn.setEulerRotation(r.x, r.y, r.z, "xyz");
        Matrix4x4 q = aboutCentre(turn, arrangementCenter_);
        for (int i = 0; i < members.count; ++i) {
            if (findGroupContaining(members[i]) != nullptr) continue;
            Transform& t = placementOf(i);
            Matrix4x4 m;
            multiplyMatrices(m, t.matrix(), q);
            t.setMatrix(m);
        }
    }
    // Local rotation adds the Euler angles to each member's own rotation, with no centre involved.
    if (!isUnit(s.localCenterRotation, 0.0))
        for (int i = 0; i < members.count; ++i)
            placementOf(i).setRotate(placementOf(i).rotate() + s.localCenterRotation);
}
