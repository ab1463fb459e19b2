// The record a track segment keeps for each element it moves: one object,
// text element, group node or camera, named by handle, with its start
// placement in the segment, the user's tweak on top, the placements the
// segment's rebuild computes per step, camera snapshots for camera tracks,
// the text-grouping settings and the sampled motion-path points.
#pragma once

#include <vector>

#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/vector.h"
#include "geometry/transform.h"

class Scene;
class SceneMember;
class AnimTrackSegment;

// The ten camera values a record keeps of a camera: eye, target, distance,
// the two tumble angles and the roll.
struct AnimCameraValues {
    Vector3D eye{0.0, 0.0, 100.0};
    Vector3D target;
    double distance = 100.0;
    double tumbleLeftRight = 0.0;
    double tumbleUpDown = 0.0;
    double roll = 0.0;
};

// Text grouping levels shared by text blocks and element records.
enum AnimateBy : int {
    kAnimateByNone = 0,
    kAnimateByBlock = 1,
    kAnimateByParagraph = 2,
    kAnimateByLine = 3,
    kAnimateByWord = 4,
    kAnimateByCharacter = 5,
};

class AnimElementCache : public CommandEnabler {
public:
    AnimElementCache(Scene* scene, int versionMajor, int versionMinor);
    ~AnimElementCache() override = default;
    AnimElementCache(const AnimElementCache&) = delete;
    AnimElementCache& operator=(const AnimElementCache&) = delete;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "AnimElementCache"; }
    static const KeywordTable& keywords();

    Scene* scene() const { return scene_; }
    int versionMajor() const { return versionMajor_; }
    int versionMinor() const { return versionMinor_; }
    void setVersion(int major, int minor) {
        versionMajor_ = major;
        versionMinor_ = minor;
    }

    // --- Handles ---
    SceneMember* element() const;
    SceneMember* parent() const;
    SceneMember* group() const;
    SceneMember* camera() const;
    const NameHandle& elementHandle() const { return element_; }
    const NameHandle& parentHandle() const { return parent_; }
    const NameHandle& groupHandle() const { return group_; }
    const NameHandle& cameraHandle() const { return camera_; }
    // Null clears; the element itself makes the scene root the parent.
    void setParent(SceneMember* member);
    void setGroup(SceneMember* member);
    void setElement(SceneMember* member);
    void setCamera(SceneMember* member);
    // Whether the element is an object that animation moves as one unit.
    bool isTopLevelUnit() const;
    // The local placement of the element, else the camera, else the group
    // node; a shared identity when none resolves.
    Transform& currentTransform() const;

    // --- Placements ---
    const Transform& start() const { return start_; }
    Transform& start() { return start_; }
    // Also empties the local placements.
    void setStart(const Transform& transform);
    const Transform& tweak() const { return tweak_; }
    void setTweak(const Transform& transform) { tweak_ = transform; }
    void appendLocal(const Transform& transform) { locals_.push_back(transform); }
    void clearLocals() { locals_.clear(); }
    const Transform& firstLocalOrStart() const { return locals_.empty() ? start_ : locals_[0]; }
    const Transform* lastLocal() const { return locals_.empty() ? nullptr : &locals_.back(); }
    const std::vector<Transform>& localTransforms() const { return locals_; }
    std::vector<Transform>& localTransforms() { return locals_; }
    const std::vector<Vector3D>& pathPoints() const { return pathPoints_; }
    void appendPoint(const Vector3D& point) { pathPoints_.push_back(point); }
    const Vector3D* pointAt(int i) const;
    void clearPoints() { pathPoints_.clear(); }
    // Adds the tweak to a placement (origins only from version 5 on).
    Transform& applyTweak(Transform& transform) const;
    // Takes the tweak off again; a tweak scale near zero leaves the scale.
    Transform& removeTweak(Transform& transform) const;
    // Hands the record's grouping to its element: the animate-by value to the text block
    // labelled with the element's name, else the group type to the element object; then
    // sets the element's animated option.
    void restoreGroupType() const;
    // Restores the grouping (restoreGroupType), then the placement of step i:
    // the local placement at min(i, last), or start.
    const Transform& transformForStep(int i) const;

    // --- Flags ---
    bool isInherited() const { return isInherited_; }
    void setIsInherited(bool on) { isInherited_ = on; }
    bool isAnimated() const { return isAnimated_; }
    void setIsAnimated(bool on) { isAnimated_ = on; }
    int groupType() const { return groupType_; }
    void setGroupType(int value) { groupType_ = value; }
    int animateBy() const { return animateBy_; }
    void setAnimateBy(int value) { animateBy_ = value; }
    bool reverseArch() const { return reverseArch_; }
    void setReverseArch(bool on) { reverseArch_ = on; }
    AnimCameraValues& cameraCache() { return cameraCache_; }
    AnimCameraValues& tweakCameraCache() { return tweakCameraCache_; }
    bool tweakCameraCacheUsed() const { return tweakCameraCacheUsed_; }
    void setTweakCameraCacheUsed(bool on) { tweakCameraCacheUsed_ = on; }
    // Takes other's animated flag; whether it changed.
    bool takeAnimatedFlag(const AnimElementCache& other);
    // Sets isInherited, and for a group record the same on the records of
    // the group's members in segment.
    void setInherited(AnimTrackSegment* segment, bool flag);
    // Whether the element is animated at segment index, following inherited
    // records back through the earlier segments.
    bool isAnimatedAt(const std::vector<AnimTrackSegment*>& segments, int index) const;

    // --- Copying ---
    void copyValues(const AnimElementCache& other);
    // Same scene: the handles refer to other's entries.
    void copyFrom(const AnimElementCache& other);
    // Another scene: the handles are looked up by name here.
    void copyFromOtherScene(const AnimElementCache& other);
    void remapHandles(const GrowArray<SceneMember*>& oldMembers,
                      const GrowArray<SceneMember*>& newMembers,
                      const GrowArray<class AnimGroup*>& groups,
                      const std::vector<const char*>& newGroupNames,
                      const AnimElementCache* oldParentCache,
                      const AnimElementCache* newParentCache);
    // Appends the state the transitions interpolate: a camera's eye,
    // target and four values, else the element's origin, translate, rotate
    // and scale.
    void appendStateVectors(GrowArray<Vector3D>& list) const;

private:
    NameHandle handleOf(SceneMember* member) const;
    void copyLists(const AnimElementCache& other);

    int boolCommand(CommandIO& io, bool& flag);
    int isAnimatedCommand(CommandIO& io) { return boolCommand(io, isAnimated_); }
    int isInheritedCommand(CommandIO& io) { return boolCommand(io, isInherited_); }
    int groupTypeCommand(CommandIO& io);
    int animateByCommand(CommandIO& io);
    int groupCommand(CommandIO& io);
    int objectCommand(CommandIO& io);
    int cameraCommand(CommandIO& io);
    int parentCommand(CommandIO& io);
    int vectorCommand(CommandIO& io, Transform& target, int component);
    int startTranslateCommand(CommandIO& io) { return vectorCommand(io, start_, 0); }
    int startRotateCommand(CommandIO& io) { return vectorCommand(io, start_, 1); }
    int startScaleCommand(CommandIO& io) { return vectorCommand(io, start_, 2); }
    int startOriginCommand(CommandIO& io);
    int startRotateOrderCommand(CommandIO& io);
    int tweakTranslateCommand(CommandIO& io) { return vectorCommand(io, tweak_, 0); }
    int tweakRotateCommand(CommandIO& io) { return vectorCommand(io, tweak_, 1); }
    int tweakScaleCommand(CommandIO& io) { return vectorCommand(io, tweak_, 2); }
    int tweakOriginCommand(CommandIO& io);
    int cameraValuesCommand(CommandIO& io, AnimCameraValues& values);
    int cameraCacheCommand(CommandIO& io) { return cameraValuesCommand(io, cameraCache_); }
    int tweakCameraCacheCommand(CommandIO& io) {
        return cameraValuesCommand(io, tweakCameraCache_);
    }
    int switchCommand(CommandIO& io, bool& flag);
    int tweakCameraCacheUsedCommand(CommandIO& io) {
        return switchCommand(io, tweakCameraCacheUsed_);
    }
    int reverseArchCommand(CommandIO& io) { return switchCommand(io, reverseArch_); }

    Scene* scene_;
    bool isInherited_ = true;
    bool isAnimated_ = true;
    int versionMajor_;
    int versionMinor_;
    NameHandle parent_;
    NameHandle group_;
    NameHandle element_;
    NameHandle camera_;
    Transform start_{"trs", "xyz"};
    std::vector<Transform> locals_;
    AnimCameraValues cameraCache_;
    bool tweakCameraCacheUsed_ = false;
    AnimCameraValues tweakCameraCache_;
    int groupType_ = 0;
    int animateBy_ = 0;
    Transform tweak_{"trs", "xyz"};
    bool reverseArch_ = false;
    std::vector<Vector3D> pathPoints_;
};
