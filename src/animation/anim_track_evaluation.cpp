// Finding the segment that rules a frame, evaluating a track at a
// fractional frame, and the objects a track animates.
#include <cmath>
#include <cstdio>
#include <string>

#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "core/afile.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"
#include "scene/model/warp_instance.h"

namespace {

// A fractional time selects its frame by truncation toward zero.
int frameOf(double time) {
    // A time of 12.9 gives frame 12, and -0.5 gives frame 0.
    return static_cast<int>(time);
}

// The text's bytes are written without a terminator.
void writeText(AFile& file, const std::string& text) {
    file.write(text.data(), static_cast<int>(text.size()));
}

}  // namespace

// Segments are searched in list order with inclusive bounds, and the first match wins. The index
// is -1 when none matches.
AnimTrackSegment* AnimTrack::segmentAtFrame(int frame, int* index) const {
    for (int i = 0; i < segmentCount(); ++i) {
        AnimTrackSegment* s = segmentList_[static_cast<size_t>(i)];
        if (frame >= s->startFrame() && frame <= s->endFrame()) {
            if (index != nullptr) *index = i;
            return s;
        }
    }
    if (index != nullptr) *index = -1;
    return nullptr;
}

// A frame before the first segment's start yields the first segment. Otherwise the first segment
// holding the frame, other than skip, is returned. With segments 0..9 and 20..29, frame 15 gives
// 0..9 when preferEarlier is set and 20..29 when it is not. Frame 35 gives 20..29 and null
// respectively.
AnimTrackSegment* AnimTrack::findSegment(int frame, bool preferEarlier, int* index,
                                         const AnimTrackSegment* skip) const {
    // Every return goes through this lambda, so a null result always reports index -1.
    auto result = [index](AnimTrackSegment* s, int i) {
        if (index != nullptr) *index = s != nullptr ? i : -1;
        return s;
    };
    int n = segmentCount();
    if (n == 0) return result(nullptr, -1);
    const auto& list = segmentList_;
    if (frame < list[0]->startFrame()) return result(list[0], 0);
    for (int i = 0; i < n; ++i) {
        AnimTrackSegment* s = list[static_cast<size_t>(i)];
        bool holds = frame >= s->startFrame() && frame <= s->endFrame();
        bool gapBefore = frame < s->startFrame();
        if (holds && s != skip) return result(s, i);
        // At the first gap before the frame, or at skip holding it, the search turns.
        // preferEarlier takes the latest earlier non-skipped segment ending before the frame.
        // Otherwise it takes this segment or the next non-skipped one.
        if (gapBefore || (holds && s == skip)) {
            if (preferEarlier) {
                for (int k = i - 1; k >= 0; --k)
                    if (list[static_cast<size_t>(k)] != skip &&
                        list[static_cast<size_t>(k)]->endFrame() < frame)
                        return result(list[static_cast<size_t>(k)], k);
                return result(nullptr, -1);
            }
            for (int k = i; k < n; ++k)
                if (list[static_cast<size_t>(k)] != skip)
                    return result(list[static_cast<size_t>(k)], k);
            return result(nullptr, -1);
        }
    }
    // Past every segment, only preferEarlier finds anything: the last non-skipped segment,
    // provided it ends before the frame.
    if (!preferEarlier) return result(nullptr, -1);
    for (int k = n - 1; k >= 0; --k)
        if (list[static_cast<size_t>(k)] != skip)
            return list[static_cast<size_t>(k)]->endFrame() < frame
                       ? result(list[static_cast<size_t>(k)], k)
                       : result(nullptr, -1);
    return result(nullptr, -1);
}

// A frame before the track yields the first segment; a frame in a gap or past the end yields the
// last one. A frame inside a transition yields the segment before it: with a pose 0..9 and a
// transition 10..14, frame 12 gives the pose.
AnimTrackSegment* AnimTrack::poseAtFrame(int frame) const {
    if (segmentList_.empty()) return nullptr;
    if (frame < segmentList_[0]->startFrame()) return segmentList_[0];
    int index = -1;
    AnimTrackSegment* s = segmentAtFrame(frame, &index);
    if (s == nullptr) return segmentList_.back();
    if (s->isTransition() && index > 0) return segmentList_[static_cast<size_t>(index - 1)];
    return s;
}

// The result is null only when the track has no segments: time 5.7 looks up frame 5, and a miss
// falls back to the first segment with index 0.
AnimTrackSegment* AnimTrack::rulingSegment(double time, int* index) const {
    AnimTrackSegment* s = findSegment(frameOf(time), true, index);
    if (s == nullptr && !segmentList_.empty()) {
        if (index != nullptr) *index = 0;
        return segmentList_[0];
    }
    return s;
}

void AnimTrack::evaluateAtTime(double time, int flagA, int flagB, bool parentPass,
                               bool keepPlacement) {
    AnimTrackSegment* s = rulingSegment(time, nullptr);
    if (s == nullptr) return;
    // The parent pass moves only the track node. It combines the inverse of the parent matrix
    // stored in the segment with the parent's current world matrix and applies the result to the
    // node's world matrix. Before the first segment's start r stays identity, so the node's world
    // matrix is written back unchanged.
    if (parentPass) {
        DAGNode* node = asDAGNode(trackNode());
        DAGNode* parent = asDAGNode(s->parentNode());
        if (node == nullptr || parent == nullptr) return;
        Matrix4x4 r;
        setIdentity(r);
        if (time >= segmentList_[0]->startFrame()) {
            Matrix4x4 inverse;
            invertMatrix(inverse, s->parentMatrix());
            multiplyMatrices(r, inverse, parent->worldMatrix());
        }
        Matrix4x4 placed;
        multiplyMatrices(placed, node->worldMatrix(), r);
        node->transform().setMatrix(placed);
        return;
    }
    // Every listed DAG object other than the node is reparented by name under the track node, or
    // under the scene root without a node. Objects already under that parent are skipped. This
    // happens before the segment evaluates.
    GrowArray<SceneMember*> objects;
    collectObjects(objects, -1, false);
    SceneMember* node = trackNode();
    DAGNode* root = scene()->root();
    const char* parentName = node != nullptr ? node->name() : root != nullptr ? root->name() : "";
    DAGNode* parentNode = asDAGNode(node != nullptr ? node : root);
    for (SceneMember* object : objects)
        if (DAGNode* child = asDAGNode(object);
            child != nullptr && child != node &&
            (parentNode == nullptr || child->parent() != parentNode))
            child->setParentByName(parentName);
    s->evaluate(time, flagA, flagB);
    // A stored placement applies only when it is not kept and the first flag is 0. With a track
    // node, only the first listed object takes it; without one, every DAG object does.
    if (!keepPlacement && placementSet_ && flagA == 0) {
        for (SceneMember* object : objects) {
            if (DAGNode* placed = asDAGNode(object))
                placed->transform().setMatrix(placement_.matrix());
            if (node != nullptr) break;
        }
    }
    // The track's warp copies the segment's warp and is created on first need.
    if (WarpInstance* warp = s->getWarpInstance()) {
        if (!warp_) warp_ = std::make_unique<WarpInstance>();
        warp_->assign(*warp);
    }
}

// out is emptied first. Per-track mode, or allAssociated, gives the track's object list as stored,
// one entry per handle.
void AnimTrack::collectObjects(GrowArray<SceneMember*>& out, double time,
                               bool allAssociated) const {
    out.count = 0;
    if (allAssociated || animType_ == kPerTrack) {
        for (const NameHandle& handle : associated_) out.append(memberOf(handle));
        return;
    }
    if (segmentList_.empty()) return;
    std::vector<AnimTrackSegment*> from;
    // A non-negative time uses one segment: the one findSegment gives, or else the first. A
    // negative time such as -1 merges every segment. Duplicates are dropped, keeping first-seen
    // order.
    if (time >= 0) {
        AnimTrackSegment* s = findSegment(frameOf(time), true, nullptr);
        from.push_back(s != nullptr ? s : segmentList_[0]);
    } else {
        from = segmentList_;
    }
    for (AnimTrackSegment* s : from)
        for (AnimElementCache* cache : s->elementCaches()) {
            SceneMember* element = cache->element();
            if (element == nullptr) continue;
            bool seen = false;
            for (SceneMember* m : out) seen = seen || m == element;
            if (!seen) out.append(element);
        }
}

// The track node counts as contained, but its index stays -1 because it has no position in the
// object list.
bool AnimTrack::containsObject(const SceneMember* member, int* index, double time) const {
    if (index != nullptr) *index = -1;
    if (member != nullptr && member == trackNode()) return true;
    int i = indexOfObject(member, time);
    if (index != nullptr) *index = i;
    return i >= 0;
}

// The result is the member's position in collectObjects at the time. It is -1 for null or absent
// members; per-track tracks ignore the time.
int AnimTrack::indexOfObject(const SceneMember* member, double time) const {
    if (member == nullptr) return -1;
    GrowArray<SceneMember*> objects;
    collectObjects(objects, time, false);
    for (int i = 0; i < objects.count; ++i)
        if (objects[i] == member) return i;
    return -1;
}

// The track is evaluated at the time first, so the world matrices read below are current. Only
// Objects that are animation units count.
Matrix4x4 AnimTrack::groupPlacementAt(double time) {
    evaluateAtTime(time, 0, 0, false, false);
    GrowArray<SceneMember*> objects;
    collectObjects(objects, time, false);
    Transform t("trs", "xyz");
    Box3D bounds;
    Vector3D rotation;
    Vector3D scale(1, 1, 1);
    int n = 0;
    for (SceneMember* member : objects) {
        auto* object = dynamic_cast<Object*>(member);
        if (object == nullptr || !object->isAnimationUnit()) continue;
        GrowArray<NameHandle> referenced;
        object->collectReferencedMembers(referenced, false);
        for (const NameHandle& handle : referenced)
            if (DAGNode* node = asDAGNode(memberOf(handle))) bounds.unite(node->worldBounds());
        Transform world("trs", "xyz");
        world.decompose(object->worldMatrix(), Vector3D(), "trs", "xyz");
        if (!isNullPrimitiveObject(object)) bounds.unite(object->worldBounds());
        rotation = rotation + world.rotate();
        scale = scale + world.scale();
        ++n;
    }
    // Rotations are averaged. Scale was summed from (1,1,1), so subtracting 1 gives the average:
    // scales 2 and 4 sum to 7, and (7-1)/2 = 3.
    if (n > 0) {
        t.setRotate(rotation * (1.0 / n));
        t.setScale({(scale.x - 1) / n, (scale.y - 1) / n, (scale.z - 1) / n});
    }
    // Translation is the centre of the united bounds, and only when some bounds were added.
    if (bounds.minX <= bounds.maxX)
        t.setTranslate({(bounds.minX + bounds.maxX) * 0.5, (bounds.minY + bounds.maxY) * 0.5,
                        (bounds.minZ + bounds.maxZ) * 0.5});
    return t.matrix();
}

// The listing holds the scene's object names, then the track's objects at the time, then the
// ruling segment's debug text. A rule line follows each heading.
void AnimTrack::writeTrackListing(double time, AFile& file) {
    AnimTrackSegment* s = rulingSegment(time, nullptr);
    const std::string rule = "-------------------------\n\n";
    writeText(file, "Scene Object List:\n" + rule);
    for (int i = 0; i < scene()->objectCount(); ++i)
        if (Object* object = scene()->objectAt(i))
            writeText(file, std::string(object->name()) + "\n");
    writeText(file, rule + "Track Object List:\n" + rule);
    GrowArray<SceneMember*> objects;
    collectObjects(objects, time, false);
    for (SceneMember* object : objects)
        if (object != nullptr) writeText(file, std::string(object->name()) + "\n");
    writeText(file, rule);
    if (s != nullptr) s->writeDebugText(file);
}
