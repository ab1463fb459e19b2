/*
 * Keeps an animation track: an ordered run of pose and transition segments plus name handles to
 * the track's node, its associated objects and its cameras, all looked up in the owning scene's
 * name table. Segments are owned by segments_ and mirrored as raw pointers in segmentList_; every
 * insert, erase, sort and reverse updates both so that indices agree. The visibility, solo and
 * lock states are stored locally and pushed to the track node; while a node exists they are read
 * back from the node and its ancestors. The keyword block writes these states and the segments,
 * and "begin" lines read back create each segment and push it so that its own block lines reach
 * it.
 */
#include "animation/anim_track.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/model/keyword_members.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"
#include "scene/model/scene_x.h"
#include "scene/model/warp_instance.h"

namespace {

// Indexed by the AnimTrackType value, so the order must match the enum; trackTypeCommand treats
// index 0 as its default.
const char* const kTrackTypeWords[] = {"object", "camera", "light", "warp"};

// The node and its parents below the root.
template <class Test>
bool anyUpToRoot(DAGNode* node, Test test) {
    // The root itself is never tested, so a flag set on the root does not count.
    for (; node != nullptr && !node->isRoot(); node = node->parent())
        if (test(node)) return true;
    return false;
}

// An empty handle stays empty; otherwise the same name is looked up again in the target scene's
// table, which may resolve to a different member there.
NameHandle lookUp(Scene* scene, const NameHandle& source) {
    if (source.entry() == nullptr) return NameHandle();
    return NameHandle(&scene->nameTable(), source.name());
}

}  // namespace

AnimTrack::AnimTrack(Scene* scene, const char* name, AnimTrackType type)
    : SceneMember(scene, MemberType::AnimTrack, name), trackType_(type) {}

AnimTrack::AnimTrack(Scene* scene, const char* name, const AnimTrack& source)
    : SceneMember(scene, MemberType::AnimTrack, name), trackType_(source.trackType_) {
    // The placement is not carried over: the copy starts unset with a fresh transform.
    copyFrom(source);
    placementSet_ = false;
    placement_ = Transform("trs", "xyz");
}

AnimTrack::AnimTrack(Scene* scene, const AnimTrack& source, int mode)
    : SceneMember(scene, source, mode), trackType_(source.trackType_) {
    copyFrom(source);
    placementSet_ = false;
    placement_ = Transform("trs", "xyz");
}

AnimTrack::~AnimTrack() {
    // The warp is released first. Groups are then gathered once per group node across all
    // segments, so two groups sharing a node are handled once, and they are processed last-seen
    // first.
    warp_.reset();
    std::vector<AnimGroup*> distinct;
    for (AnimTrackSegment* segment : segmentList_)
        for (AnimGroup* group : segment->groups()) {
            SceneMember* node = group->groupNode();
            bool seen = false;
            for (AnimGroup* other : distinct) seen = seen || other->groupNode() == node;
            if (!seen) distinct.push_back(group);
        }
    for (auto it = distinct.rbegin(); it != distinct.rend(); ++it) {
        (*it)->releaseElementsToRoot();
        if (SceneMember* node = (*it)->groupNode()) deleteMember(node);
    }
    destroySegments();
}

void AnimTrack::destroySegments() {
    while (!segments_.empty()) segments_.pop_back();
    segmentList_.clear();
}

void AnimTrack::copyFrom(const AnimTrack& source) {
    if (&source == this) return;
    // When the source has no warp, this track's existing warp is left as it is.
    if (source.warp_) {
        if (!warp_) warp_ = std::make_unique<WarpInstance>();
        warp_->assign(*source.warp_);
    }
    destroySegments();
    associated_.clear();
    cameras_.clear();
    selected_ = source.selected_;
    vis_ = source.vis_;
    solo_ = source.solo_;
    lock_ = source.lock_;
    animType_ = source.animType_;
    placementSet_ = source.placementSet_;
    placement_ = source.placement_;
    trackType_ = source.trackType_;
    // Handles are resolved again by name in this track's scene, so copying across scenes binds to
    // same-named members there.
    trackNode_ = lookUp(scene(), source.trackNode_);
    for (const NameHandle& handle : source.associated_)
        associated_.push_back(lookUp(scene(), handle));
    for (const NameHandle& handle : source.cameras_) cameras_.push_back(lookUp(scene(), handle));
    for (AnimTrackSegment* from : source.segmentList_) {
        // Each copy is inserted before its settings are copied. A segment that is not a transition
        // is expected to be an AnimPose, which the static_cast relies on.
        AnimTrackSegment* copy = createSegment(from->isTransition());
        insertSegment(copy, segmentCount());
        if (auto* pose = dynamic_cast<AnimPose*>(copy))
            pose->copyPoseFrom(*static_cast<const AnimPose*>(from));
        else
            copy->copyFrom(*from);
    }
}

int AnimTrack::rename(const char* name) {
    SceneMember* node = trackNode();
    if (node == nullptr) return SceneMember::rename(name);
    node->rename(name);
    // The node's name is read back after its rename, so the track follows whatever name the node
    // ends up with. For example, node "Ball" makes the track "Ball_AnimTrack".
    return SceneMember::rename((std::string(node->name()) + "_AnimTrack").c_str());
}

void AnimTrack::markForWrite() {
    setWriteMark(true);
    // Only per-segment animation needs the members referenced by the segments to be written too.
    if (animType_ == kPerSegment)
        for (AnimTrackSegment* segment : segmentList_) segment->markReferencedForWrite();
}

// --- Node and state ---

void AnimTrack::setTrackNodeByName(const char* name) {
    trackNode_ = NameHandle(&scene()->nameTable(), name);
}

const char* AnimTrack::trackNodeName() const {
    SceneMember* node = trackNode();
    return node != nullptr ? node->name() : name();
}

void AnimTrack::setVisibility(int v) {
    vis_ = v;
    // 0 means visible, and any other value hides the node.
    if (DAGNode* node = asDAGNode(trackNode())) node->setVisible(v == 0);
}

int AnimTrack::visibility() const {
    DAGNode* node = asDAGNode(trackNode());
    if (node == nullptr) return vis_;
    // Gives 1 (hidden) when the node or any ancestor below the root is hidden, even if vis_ is 0.
    return anyUpToRoot(node, [](DAGNode* n) { return !n->isVisible(false); }) ? 1 : 0;
}

void AnimTrack::setSolo(int v) {
    solo_ = v;
    if (DAGNode* node = asDAGNode(trackNode())) {
        // 0 turns solo on, 2 sets ghost, and 1 clears both.
        node->setSolo(v == 0);
        node->setSoloGhost(v == 2);
    }
}

int AnimTrack::solo() const {
    DAGNode* node = asDAGNode(trackNode());
    if (node == nullptr) return solo_;
    // Ghost anywhere up the chain wins over solo; otherwise solo anywhere gives 0 and none gives
    // 1.
    if (anyUpToRoot(node, [](DAGNode* n) { return n->isSoloGhost(false); })) return 2;
    return anyUpToRoot(node, [](DAGNode* n) { return n->isSolo(false); }) ? 0 : 1;
}

void AnimTrack::setLock(int v) {
    lock_ = v;
    // Both 0 and 2 lock the node; only 1 unlocks it.
    if (DAGNode* node = asDAGNode(trackNode())) node->setLocked(v != 1);
}

int AnimTrack::lock() const {
    // 2 is reported as stored, whatever the node's state.
    if (lock_ == 2) return 2;
    DAGNode* node = asDAGNode(trackNode());
    if (node == nullptr) return lock_;
    return anyUpToRoot(node, [](DAGNode* n) { return n->isLocked(false); }) ? 0 : 1;
}

void AnimTrack::setWarpInstance(WarpInstance* warp) {
    // The track takes ownership, and the previous warp is deleted.
    warp_.reset(warp);
}

// --- Segments ---

AnimTrackSegment* AnimTrack::segment(int i) const {
    // Out-of-range indices give null rather than failing.
    return i >= 0 && i < segmentCount() ? segmentList_[static_cast<size_t>(i)] : nullptr;
}

AnimTrackSegment* AnimTrack::createSegment(bool transition) {
    if (transition) return new AnimTransition(scene(), this);
    return new AnimPose(scene(), this);
}

AnimPose* AnimTrack::appendPose() {
    auto* pose = new AnimPose(scene(), this);
    insertSegment(pose, segmentCount());
    return pose;
}

AnimTransition* AnimTrack::appendTransition() {
    auto* transition = new AnimTransition(scene(), this);
    insertSegment(transition, segmentCount());
    return transition;
}

void AnimTrack::insertSegment(AnimTrackSegment* segment, int index) {
    // The index is clamped to the valid range: with 4 segments, -3 inserts at 0 and 10 inserts at
    // 4 (the end). The track takes ownership of segment.
    size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), segments_.size());
    segments_.insert(segments_.begin() + static_cast<long>(at),
                     std::unique_ptr<AnimTrackSegment>(segment));
    segmentList_.insert(segmentList_.begin() + static_cast<long>(at), segment);
}

void AnimTrack::removeSegment(int i) {
    if (i < 0 || i >= segmentCount()) return;
    // Erasing the owner destroys the segment.
    segments_.erase(segments_.begin() + i);
    segmentList_.erase(segmentList_.begin() + i);
}

void AnimTrack::sortSegmentsByStart() {
    // The sort is stable, so segments with equal start frames keep their relative order; the raw
    // list is then rebuilt from the owners.
    std::stable_sort(segments_.begin(), segments_.end(), [](const auto& a, const auto& b) {
        return a->startFrame() < b->startFrame();
    });
    for (size_t i = 0; i < segments_.size(); ++i) segmentList_[i] = segments_[i].get();
}

void AnimTrack::reverseSegments(int first, int last) {
    // The range is inclusive; an out-of-range or single-segment range does nothing.
    if (first < 0 || last >= segmentCount() || first >= last) return;
    std::reverse(segments_.begin() + first, segments_.begin() + last + 1);
    std::reverse(segmentList_.begin() + first, segmentList_.begin() + last + 1);
}

int AnimTrack::firstSegmentVersion() const {
    return segmentList_.empty() ? 0 : segmentList_[0]->versionMajor();
}

// --- Objects ---

void AnimTrack::setCameras(const GrowArray<SceneMember*>& members) {
    cameras_.clear();
    // Null entries are skipped, and the list is replaced, not merged.
    for (SceneMember* member : members)
        if (member != nullptr) cameras_.emplace_back(&scene()->nameTable(), member->name());
}

void AnimTrack::cameras(GrowArray<SceneMember*>& out) const {
    out.count = 0;
    for (const NameHandle& handle : cameras_) out.append(memberOf(handle));
}

void AnimTrack::setAssociatedObjects(const GrowArray<SceneMember*>& members) {
    associated_.clear();
    for (SceneMember* member : members)
        if (member != nullptr) associated_.emplace_back(&scene()->nameTable(), member->name());
    // The track node is put back at the front of the replaced list.
    ensureNodeFirst();
}

void AnimTrack::associatedObjects(GrowArray<SceneMember*>& out) const {
    out.count = 0;
    for (const NameHandle& handle : associated_) out.append(memberOf(handle));
}

void AnimTrack::addObjects(const GrowArray<SceneMember*>& members, SceneMember* after, bool flag) {
    auto indexOf = [this](const SceneMember* member) {
        for (size_t i = 0; i < associated_.size(); ++i)
            if (member != nullptr && memberOf(associated_[i]) == member) return static_cast<int>(i);
        return -1;
    };
    // Null members, members already associated and repeats within members are dropped, keeping
    // first-seen order.
    std::vector<NameHandle> fresh;
    for (SceneMember* member : members)
        if (member != nullptr && indexOf(member) < 0) {
            bool repeated = false;
            for (const NameHandle& h : fresh) repeated = repeated || memberOf(h) == member;
            if (!repeated) fresh.emplace_back(member->nameHandle());
        }
    int at = indexOf(after);
    size_t position = associated_.size();
    // Without a found anchor the new members go at the end. With flag false they go just before
    // after; with flag true they go just after it.
    if (after != nullptr && at >= 0) {
        if (!flag) {
            position = static_cast<size_t>(at);
        } else {
            position = static_cast<size_t>(at) + 1;
            auto* node = asDAGNode(after);
            DAGNode* firstParent = fresh.empty() ? nullptr : asDAGNode(memberOf(fresh[0]));
            firstParent = firstParent != nullptr ? firstParent->parent() : nullptr;
            // After a DAG node other than the track node, its children are also skipped unless the
            // incoming members are its children. For example, with list [N, G, c1, c2, X] and G
            // having 2 children, inserting non-children after G gives position 1+1+2 = 4, before
            // X; children of G go at 2.
            if (after != trackNode() && node != nullptr && firstParent != node)
                position += static_cast<size_t>(node->childCount(true));
            position = std::min(position, associated_.size());
        }
    }
    associated_.insert(associated_.begin() + static_cast<long>(position), fresh.begin(),
                       fresh.end());
    ensureNodeFirst();
}

void AnimTrack::removeAssociatedObjectAt(int i) {
    if (i >= 0 && i < associatedCount()) associated_.erase(associated_.begin() + i);
}

void AnimTrack::ensureNodeFirst() {
    SceneMember* node = trackNode();
    if (node == nullptr) return;
    // Only the front entry is checked; when it is not the node, the node is inserted before it.
    if (!associated_.empty() && memberOf(associated_[0]) == node) return;
    associated_.insert(associated_.begin(), node->nameHandle());
}

// --- Keyword block ---

int AnimTrack::writeCommands(CommandIO& io) {
    // The base member's lines come first, and any error there stops the block.
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    int type = static_cast<int>(trackType_);
    // States outside their known ranges write no line, so a lock of 2 is not saved.
    if (type >= 0 && type <= 3) io.writeFormatted("trackType \"%s\"\n", kTrackTypeWords[type]);
    if (vis_ == 0 || vis_ == 1) io.writeFormatted("vis \"%s\"\n", vis_ == 0 ? "on" : "off");
    if (solo_ >= 0 && solo_ <= 2) {
        const char* const words[] = {"on", "off", "ghost"};
        io.writeFormatted("solo \"%s\"\n", words[solo_]);
    }
    if (lock_ == 0 || lock_ == 1) io.writeFormatted("lock \"%s\"\n", lock_ == 0 ? "on" : "off");
    if (animType_ == kPerTrack || animType_ == kPerSegment)
        io.writeFormatted("animType \"%s\"\n",
                          animType_ == kPerTrack ? "per_track" : "per_segment");
    SceneMember* node = trackNode();
    // The line is always written, with an empty name when there is no node.
    io.writeFormatted("trackNode \"%s\"\n",
                      escapeQuotes(node != nullptr ? node->name() : "").c_str());
    for (const NameHandle& handle : associated_) {
        SceneMember* member = memberOf(handle);
        io.writeFormatted("associatedObject \"%s\"\n",
                          escapeQuotes(member != nullptr ? member->name() : "").c_str());
    }
    for (AnimTrackSegment* segment : segmentList_)
        if (int r = segment->writeBlock(io); r != 0) result = r;
    // A failed stream overrides any other result.
    return io.writeFailed() ? kStreamError : result;
}

const KeywordTable& AnimTrack::keywords() {
    using T = AnimTrack;
    // The table extends the base member's keywords and is built once on first use.
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"begin", keywordHandler<T, &T::beginCommand>},
            {"trackType", keywordHandler<T, &T::trackTypeCommand>},
            {"trackNode", keywordHandler<T, &T::trackNodeCommand>},
            {"associatedObject", keywordHandler<T, &T::associatedObjectCommand>},
            {"vis", keywordHandler<T, &T::visCommand>},
            {"solo", keywordHandler<T, &T::soloCommand>},
            {"lock", keywordHandler<T, &T::lockCommand>},
            {"animType", keywordHandler<T, &T::animTypeCommand>},
            {"end", endBlockHandler},
        });
    return table;
}

int AnimTrack::beginCommand(CommandIO& io) {
    char name[64];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    AnimTrackSegment* segment = nullptr;
    // Only these two block names are accepted; anything else is a stream error. The segment is
    // appended at the end of the track.
    if (std::strcmp(name, "AnimPose") == 0) segment = appendPose();
    if (std::strcmp(name, "AnimTransition") == 0) segment = appendTransition();
    if (segment == nullptr) return kStreamError;
    // The version is set before the segment's own lines are read from the pushed object.
    segment->setVersion(3, 0);
    io.pushObject(segment);
    return kStreamOk;
}

int AnimTrack::trackTypeCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Unknown words fall back to object, which is why the loop starts at 1.
    trackType_ = AnimTrackType::Object;
    for (int type = 1; type <= 3; ++type)
        if (std::strcmp(word, kTrackTypeWords[type]) == 0)
            trackType_ = static_cast<AnimTrackType>(type);
    return kStreamOk;
}

// The node may be an object, a group, a camera or a light: any node of the
// scene of that name. A name that this load gave another member means that
// member; a name the scene lacks leaves the track without a node.
int AnimTrack::trackNodeCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    std::string loaded = scene()->loadedName(io, name);
    NameEntry* entry = scene()->nameTable().find(loaded.c_str());
    // A member of that name that is not a DAG node also leaves the track without a node.
    auto* node = entry != nullptr ? asDAGNode(static_cast<SceneMember*>(entry->value)) : nullptr;
    if (node != nullptr)
        trackNode_ = node->nameHandle();
    else
        trackNode_.reset();
    return kStreamOk;
}

int AnimTrack::associatedObjectCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    SceneMember* object = objectForKeyword(*scene(), io, scene()->loadedName(io, name).c_str());
    // Objects that cannot be found are skipped without an error.
    if (object == nullptr) return kStreamOk;
    GrowArray<SceneMember*> one;
    one.append(object);
    // With no anchor the object is appended at the end; one already associated is ignored.
    addObjects(one, nullptr, true);
    return kStreamOk;
}

int AnimTrack::visCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Only "off" hides; any other word shows. The value is pushed to the node as it is read.
    setVisibility(std::strcmp(word, "off") == 0 ? 1 : 0);
    return kStreamOk;
}

int AnimTrack::soloCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // "off" gives 1 and "ghost" gives 2; any other word turns solo on.
    setSolo(std::strcmp(word, "off") == 0 ? 1 : std::strcmp(word, "ghost") == 0 ? 2 : 0);
    return kStreamOk;
}

int AnimTrack::lockCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // A file can give only 0 or 1 here, never 2.
    setLock(std::strcmp(word, "off") == 0 ? 1 : 0);
    return kStreamOk;
}

int AnimTrack::animTypeCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Any word other than "per_segment" means per-track.
    animType_ = std::strcmp(word, "per_segment") == 0 ? kPerSegment : kPerTrack;
    return kStreamOk;
}
