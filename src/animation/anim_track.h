// A track that animates one part of a scene over time: an object or group,
// a camera, a light or a warp. A scene owns its tracks in its track list and
// writes them after all other members.
//
// The track names the node it animates, lists the objects that belong to
// it, and owns its segments in time order: poses alternating with
// transitions. Finding and evaluating the segment of a time is in
// anim_track_evaluation.cpp, editing the segment list in
// anim_track_editing.cpp.
//
// Where the methods of AnimTrack live:
//   anim_track.cpp                the track, its segments and keywords
//   anim_track_editing.cpp        inserting poses and transitions, refreshing and inheriting,
//                                 changing or removing segments
//   anim_track_evaluation.cpp     the segment of a frame, evaluation at a fractional frame,
//                                 animated objects
//   anim_track_element_edits.cpp  edits of one member's records in every segment

#pragma once

#include <memory>
#include <vector>

#include "core/box.h"
#include "geometry/transform.h"
#include "scene/model/scene_member.h"

class AFile;
class AnimPose;
class AnimTrackSegment;
class AnimTransition;
class WarpInstance;

enum class AnimTrackType : int { Object = 0, Camera = 1, Light = 2, Warp = 3 };

// How a track lists its objects.
enum AnimTrackMode : int { kPerTrack = 1, kPerSegment = 2 };

class AnimTrack : public SceneMember {
public:
    AnimTrack(Scene* scene, const char* name, AnimTrackType type);
    // A copy of source named name; its members are looked up by name in
    // scene.
    AnimTrack(Scene* scene, const char* name, const AnimTrack& source);
    // A copy into a scene, its name by copy mode.
    AnimTrack(Scene* scene, const AnimTrack& source, int mode);
    // Moves the members of every group under the root and deletes the
    // group nodes, each once.
    ~AnimTrack() override;

    // Everything of source, its members looked up by name in this scene,
    // its segments re-created here.
    void copyFrom(const AnimTrack& source);
    void assignFrom(const AnimTrack& source, int) { copyFrom(source); }
    // Without a node the track takes the name; with one, the node takes
    // the name and the track the name followed by "_AnimTrack".
    int rename(const char* name) override;

    const char* className() const override { return "AnimTrack"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::AnimTrack; }
    // Also marks every element of a per-segment track's segments.
    void markForWrite() override;
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // --- Node and state ---
    AnimTrackType trackType() const { return trackType_; }
    // The animated node, or null.
    SceneMember* trackNode() const { return memberOf(trackNode_); }
    SceneMember* trackedMember() const override { return trackNode(); }
    const NameHandle& trackNodeHandle() const { return trackNode_; }
    void setTrackNodeByName(const char* name);
    // The node's name, or the track's own without a node.
    const char* trackNodeName() const;
    void setVisibility(int v);
    int visibility() const;
    void setSolo(int v);
    int solo() const;
    void setLock(int v);
    int lock() const;
    void setSelected(bool on) { selected_ = on ? 1 : 0; }
    bool isSelected() const { return selected_ != 0; }
    int animType() const { return animType_; }
    void setAnimType(int type) { animType_ = type; }
    WarpInstance* warpInstance() const { return warp_.get(); }
    // Takes ownership.
    void setWarpInstance(WarpInstance* warp);
    bool placementSet() const { return placementSet_; }
    void setPlacement(const Transform& placement) {
        placement_ = placement;
        placementSet_ = true;
    }
    const Transform& placement() const { return placement_; }
    Box3D& warpBounds() { return warpBounds_; }
    Transform& followedTransform() { return followedTransform_; }
    std::vector<Matrix4x4>& objectMatrices() { return objectMatrices_; }

    // --- Segments ---
    int segmentCount() const { return static_cast<int>(segments_.size()); }
    AnimTrackSegment* segment(int i) const;
    const std::vector<AnimTrackSegment*>& segments() const { return segmentList_; }
    AnimPose* appendPose();
    AnimTransition* appendTransition();
    // Takes ownership; inserted before index (appended past the end).
    void insertSegment(AnimTrackSegment* segment, int index);
    void removeSegment(int i);
    // Puts the segments in the order of their start frames (a stable sort).
    void sortSegmentsByStart();
    // Reverses the order of segments first..last (frames unchanged).
    void reverseSegments(int first, int last);
    // The first segment's major version, 0 without segments.
    int firstSegmentVersion() const;

    // --- Objects ---
    void setCameras(const GrowArray<SceneMember*>& members);
    void cameras(GrowArray<SceneMember*>& out) const;
    void setAssociatedObjects(const GrowArray<SceneMember*>& members);
    void associatedObjects(GrowArray<SceneMember*>& out) const;
    int associatedCount() const { return static_cast<int>(associated_.size()); }
    void addObjects(const GrowArray<SceneMember*>& members, SceneMember* after, bool flag);
    void removeAssociatedObjectAt(int i);
    void ensureNodeFirst();

    // --- Evaluation at a time ---
    AnimTrackSegment* segmentAtFrame(int frame, int* index) const;
    AnimTrackSegment* findSegment(int frame, bool preferEarlier, int* index,
                                  const AnimTrackSegment* skip = nullptr) const;
    AnimTrackSegment* poseAtFrame(int frame) const;
    // The segment that rules a time (the first one when none does).
    AnimTrackSegment* rulingSegment(double time, int* index) const;
    void evaluateAtTime(double time, int flagA, int flagB, bool parentPass, bool keepPlacement);
    void collectObjects(GrowArray<SceneMember*>& out, double time, bool allAssociated) const;
    bool containsObject(const SceneMember* member, int* index, double time) const;
    int indexOfObject(const SceneMember* member, double time) const;
    Matrix4x4 groupPlacementAt(double time);
    void writeTrackListing(double time, AFile& file);

    // --- Editing ---
    int insertSegment(const GrowArray<SceneMember*>& objects,
                      const GrowArray<SceneMember*>& elements, int kind, int first, int last,
                      AnimTrackSegment** splitCopy, int* splitIndex);
    void refreshSegments(int index);
    void propagateInheritance(int index);
    void removeEmptyGroups();
    void applyWarpToAllPoses(const WarpInstance& warp, bool boundsOnly);
    void setElementParentAt(int elementIndex, SceneMember* parent, double time);
    void setParentOfObject(SceneMember* member, SceneMember* parent, double time);
    void setAnimatedAt(SceneMember* object, double time, bool value);
    // The object's records (per the track's mode) take the object's group type.
    void setGroupTypeAt(SceneMember* object, double time);
    // Gives a text member's records the animate-by value of its block and, with rebuild,
    // rebuilds its text groups; the segment at the time alone for a per-segment track,
    // every segment otherwise. The objects become the first such segment's elements.
    void moveObjectToTime(SceneMember* member, double time, bool rebuild);
    // Moves the pivot member's origin to point (computed as the centred
    // origin for members when they are given) and parents members to it.
    void setPivotForObjects(SceneMember* pivot, Vector3D& point,
                            const GrowArray<SceneMember*>* members, double time);
    void removeObjects(const GrowArray<SceneMember*>& members);
    // Takes the object off the segment at the time on a per-segment track,
    // off every segment (and the track's object list) otherwise.
    void removeObject(SceneMember* object, double time);
    // The member's element position (its pivot) becomes position in the
    // segment at the time (per-segment tracks) or in every segment; the
    // listed members, when given, are parented to it (setPivotForObjects).
    void setElementPosition(SceneMember* member, const Vector3D& position,
                            const GrowArray<SceneMember*>* members, double time);
    // Passes an object's change to the segments at the time (every segment
    // for -1): their poses take the object's current placement as its
    // start. Every change kind is a change of placement.
    void updateObject(SceneMember* object, double time, int changeKind);
    // Lists the object's children after it (in place of those listed
    // before) and gives them records in every segment.
    void replaceWithChildren(SceneMember* object);
    // Every segment resolves its handles again (they follow renames).
    void relinkSegments();
    // Copies source's animation onto other members: old member i becomes
    // new member i, and each group gets a new node.
    void remapOnto(const AnimTrack& source, const GrowArray<SceneMember*>& oldMembers,
                   const GrowArray<SceneMember*>& newMembers);
    void markObjectsChanged();
    void adoptElementsOf(double time);
    bool hasTweakedElements() const;
    bool hasTweaks(const GrowArray<SceneMember*>& objects) const;
    bool dependsOnTrack(const AnimTrack& other);
    static bool animatesFragments(const SceneMember* object);

private:
    // The segments the per-track mode touches at a time.
    std::vector<AnimTrackSegment*> segmentsForMode(double time) const;
    AnimTrackSegment* createSegment(bool transition);
    void destroySegments();

    int beginCommand(CommandIO& io);
    int trackTypeCommand(CommandIO& io);
    int trackNodeCommand(CommandIO& io);
    int associatedObjectCommand(CommandIO& io);
    int visCommand(CommandIO& io);
    int soloCommand(CommandIO& io);
    int lockCommand(CommandIO& io);
    int animTypeCommand(CommandIO& io);

    NameHandle trackNode_;
    std::vector<NameHandle> associated_;
    std::vector<NameHandle> cameras_;
    std::unique_ptr<WarpInstance> warp_;
    std::vector<std::unique_ptr<AnimTrackSegment>> segments_;
    std::vector<AnimTrackSegment*> segmentList_;  // the same, for the segments' walks
    AnimTrackType trackType_;
    int selected_ = 0;
    int vis_ = 0;
    int solo_ = 1;
    int lock_ = 1;
    bool placementSet_ = false;
    Transform placement_{"trs", "xyz"};
    int animType_ = kPerTrack;
    Box3D warpBounds_;
    Transform followedTransform_{"trs", "xyz"};
    std::vector<Matrix4x4> objectMatrices_;
};
