// The time segment of an animation track: the base of poses, which hold
// their elements in one arrangement, and transitions, which move them from
// one pose to the next.
//
// A segment covers a run of whole frames, keeps one element record per
// animated element and a list of element groups (both owned), may name a
// parent node whose motion its elements follow, and writes the keyword lines
// both kinds share. Subclasses register the shared keywords in their own
// tables through sharedKeywords().
//
// Where the methods of AnimTrackSegment live:
//   anim_track_segment.cpp  the segment, its records, keywords and evaluation
//   segment_upkeep.cpp      records and groups kept consistent as elements come and go, inheriting,
//                           presets
//   element_grouping.cpp    named element groups under a group node
//   text_grouping.cpp       text groups: block, paragraph, line or word nodes

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/model/anim_element_cache.h"
#include "animation/model/anim_group.h"
#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"

class AFile;
class AnimTrack;
class Object;
class Scene;
class SceneMember;
class WarpInstance;

class AnimTrackSegment : public CommandEnabler {
public:
    static constexpr int kDescriptionSize = 256;

    AnimTrackSegment(Scene* scene, AnimTrack* track);
    ~AnimTrackSegment() override;
    AnimTrackSegment(const AnimTrackSegment&) = delete;
    AnimTrackSegment& operator=(const AnimTrackSegment&) = delete;

    // The shared lines, then each group's and each record's block.
    int writeCommands(CommandIO& io) override;
    const char* className() const override { return "AnimTrackSegment"; }

    // Copies frames, flags, parent, description, groups and records of
    // another segment (possibly of another scene) into this empty one.
    virtual void copyFrom(const AnimTrackSegment& source);
    // Copies a segment of another track onto other members; the groups and
    // records of both correspond one to one.
    virtual void copyRemapped(AnimTrack* sourceTrack, AnimTrack* targetTrack,
                              const AnimTrackSegment& source,
                              const GrowArray<SceneMember*>& oldMembers,
                              const GrowArray<SceneMember*>& newMembers,
                              const GrowArray<AnimGroup*>& oldGroups,
                              const std::vector<const char*>& newGroupNodes);
    // Makes this segment's records follow other's element list, in order.
    virtual void syncElementCaches(const AnimTrackSegment& other);
    virtual bool isTransition() const = 0;
    virtual void setWarpInstance(const WarpInstance* warp) = 0;
    // -1 when index is out of range, else 0.
    virtual int setElementParent(int index, SceneMember* member);
    virtual void captureObjects(const GrowArray<SceneMember*>& objects) = 0;
    virtual void captureElements(const GrowArray<SceneMember*>& members) = 0;
    virtual WarpInstance* getWarpInstance() = 0;
    // Recomputes what evaluation reads when dirty: 0, or -1 when the
    // segment cannot be rebuilt where it stands.
    virtual int rebuild(const std::vector<AnimTrackSegment*>& segments, int index, int flag) = 0;
    virtual void setFromPose(int trackType, AnimTrackSegment* pose) = 0;
    virtual void copyElementsFrom(AnimTrackSegment* pose) = 0;
    virtual void applyToElements(double, const GrowArray<SceneMember*>&,
                                 const std::vector<Transform>&, bool) {}
    virtual void evaluate(double frame, int flagA, int flagB) = 0;
    virtual void writeDebugText(AFile& file);

    // --- Fields ---
    Scene* scene() const { return scene_; }
    bool isDirty() const { return dirty_ != 0; }
    void setDirty(bool on) { dirty_ = on ? 1 : 0; }
    int startFrame() const { return startFrame_; }
    int frameCount() const { return frameCount_; }
    int endFrame() const { return startFrame_ + frameCount_ - 1; }
    void setFrames(int start, int count) {
        startFrame_ = start;
        frameCount_ = count;
        dirty_ = 1;
    }
    int trackType() const { return trackType_; }
    void setTrackType(int type) { trackType_ = type; }
    const char* description() const { return description_; }
    // Double quotes become apostrophes, unprintable characters '_'; at most
    // 255 characters are kept.
    void setDescription(const char* text);
    bool selected() const { return selected_ != 0; }
    void setSelected(bool on) { selected_ = on ? 1 : 0; }
    bool marked() const { return marked_ != 0; }
    void setMarked(bool on) { marked_ = on ? 1 : 0; }
    int versionMajor() const { return versionMajor_; }
    int versionMinor() const { return versionMinor_; }
    void setVersion(int major, int minor) {
        versionMajor_ = major;
        versionMinor_ = minor;
    }

    // --- Parent ---
    void setParentNode(const NameHandle* handle, const Matrix4x4& matrix, bool flag);
    void copyParentFrom(const AnimTrackSegment& other);
    // The member the parent handle names now, or null.
    SceneMember* parentNode() const;
    const NameHandle& parentHandle() const { return parentNode_; }
    const Matrix4x4& parentMatrix() const { return parentMatrix_; }
    void setParentMatrix(const Matrix4x4& matrix) { parentMatrix_ = matrix; }
    bool parentFlag() const { return parentFlag_ != 0; }

    // --- Groups and records ---
    GrowArray<AnimGroup*>& groups() { return groups_; }
    const GrowArray<AnimGroup*>& groups() const { return groups_; }
    GrowArray<AnimElementCache*>& elementCaches() { return caches_; }
    const GrowArray<AnimElementCache*>& elementCaches() const { return caches_; }
    int cacheCount() const { return caches_.count; }
    AnimElementCache* cacheAt(int i) const { return caches_[i]; }
    // A new group named name ("__grp" when null), soft, appended.
    AnimGroup* addGroup(const char* name);
    // A new record of this segment's scene and version, appended.
    AnimElementCache* addElementCache();
    // Destroys every group and record.
    void clearElements();
    void removeCacheAt(int index);
    void removeGroupAt(int index);

    AnimGroup* findGroupContaining(const SceneMember* member, int* index = nullptr) const;
    AnimGroup* findGroupByNode(const SceneMember* member, int* index = nullptr) const;
    AnimElementCache* findCacheByGroupNode(const SceneMember* member, int* index = nullptr) const;
    AnimElementCache* findCacheByElement(const SceneMember* member, int* index = nullptr) const;
    AnimElementCache* findCacheByCamera(const SceneMember* member, int* index = nullptr) const;

    // --- Operations on every record ---
    void markAllInherited();
    void setAnimatedFor(const SceneMember* object, bool value);
    // The object's record takes the object's group type.
    void setGroupTypeFromObject(const SceneMember* object);
    void captureCurrentPlacements();
    void storeStartOf(const SceneMember* member);
    void setPivotAndParents(SceneMember* pivot, const Vector3D& point,
                            const GrowArray<SceneMember*>& members);
    void resetElementTransforms();
    void clearLocalTransforms();
    void markReferencedForWrite();
    bool hasPathPoints(int index) const;
    void ensureGroupNodes();

    // Records for objects (the first root-level object parents the others)
    // and for cameras; used by both kinds' capture operations.
    void captureObjectCaches(const GrowArray<SceneMember*>& objects);
    void captureCameraCaches(const GrowArray<SceneMember*>& members);
    // Replaces records and groups by copies of source's.
    void copyElementLists(const AnimTrackSegment& source);
    // One motion-path point per flagged record at frame; false (and every
    // record's points emptied) when the user cancelled with Escape.
    bool appendPathPoints(int frame, const std::vector<bool>& compute,
                          const std::vector<bool>& clear);
    // Puts every element under its record's parent (or the root).
    void applyCacheParents();
    // The records of top-level animation units; the others' locals emptied.
    void unitCaches(GrowArray<AnimElementCache*>& out);
    // The centre of members (see the version rules in the source); A and B
    // receive per-member matrices when given.
    Vector3D elementCentre(const GrowArray<SceneMember*>& members, Scene* scene,
                           std::vector<Matrix4x4>* a, std::vector<Matrix4x4>* b) const;
    // Moves the whole-number part of old extruded objects' start origin z
    // into the translation and marks the segment version 5.0.
    void upgradeLegacyOrigins();
    // Puts every extruded object of the records back at the position and
    // orientation its record starts from.
    void resetElements();

    // --- Upkeep across segments (segment_upkeep.cpp) ---
    // Takes over inherited settings from the segment before; whether
    // anything changed.
    bool inheritFromPrevious(AnimTrackSegment& previous);
    bool groupNeedsInheritance(const AnimGroup& previousGroup) const;
    void removeGroup(const AnimGroup& group);
    void dropEmptyGroups(const std::vector<AnimTrackSegment*>& segments, int start);
    void removeElements(const GrowArray<SceneMember*>& members);
    void addChildCaches(SceneMember* object);
    int insertElementCache(SceneMember* member, SceneMember* neighbour, bool after, bool copyTweak);
    void moveCache(int from, int to);
    void moveCacheOf(const SceneMember* member, int to);
    void regroupMembers(SceneMember* groupNode, const GrowArray<SceneMember*>& members);
    SceneMember* elementAndParent(SceneMember* member, SceneMember*& parent, bool useFirst);
    // The preset members that the elements name by position, then the
    // others in order.
    void mapPresetElements(GrowArray<SceneMember*>& out,
                           const GrowArray<SceneMember*>& presetMembers) const;
    void applyPresetValues(const AnimTrackSegment& preset);
    // Every element's current placement becomes its record's start.
    void storeCurrentStarts();

    // --- Named element groups (element_grouping.cpp) ---
    AnimGroup* makeGroup(Scene* scene, const char* name, const GrowArray<SceneMember*>& members,
                         int groupType);
    void regroupAll();
    void groupNames(std::vector<std::string>& out) const;

    // --- Text groups (text_grouping.cpp) ---
    // Puts the characters of a text member under one group node per run of its block's
    // animate-by value (block, paragraph, line or word), each node with a record of its own,
    // after dissolving the member's earlier group nodes. The first segment creates the nodes
    // and appends their records to prepared; later segments copy those records in order.
    // With first set, dissolved nodes go to replaced (for the caller to delete).
    void buildTextGroups(SceneMember* member, GrowArray<AnimElementCache*>& prepared,
                         GrowArray<SceneMember*>& replaced, bool first);
    // Gives the member's record in each segment the block's animate-by value and, with
    // rebuild, rebuilds the text groups of every segment, then deletes the replaced nodes.
    static void regroupTextMember(SceneMember* member,
                                  const std::vector<AnimTrackSegment*>& segments, bool rebuild);

protected:
    // The shared keyword handlers, for the subclasses' tables.
    static const KeywordTable& sharedKeywords();
    // Reads the class name of a "begin" line and starts that nested block.
    int beginCommand(CommandIO& io);
    // Starts a nested block of the named class: groups and records here,
    // a subclass adds its own blocks. -1 for other names.
    virtual int beginNested(CommandIO& io, const char* name);

private:
    int animVersionCommand(CommandIO& io);
    int frameStartCommand(CommandIO& io);
    int frameEndCommand(CommandIO& io);
    int parentNodeCommand(CommandIO& io);
    int parentMatrixCommand(CommandIO& io);
    int descriptionCommand(CommandIO& io);
    int endCommand(CommandIO& io);

    char dirty_ = 0;
    Scene* scene_;
    int startFrame_ = 0;
    int frameCount_ = 0;
    int trackType_ = 0;
    char description_[kDescriptionSize] = {};
    NameHandle parentNode_;
    Matrix4x4 parentMatrix_;
    char parentFlag_ = 1;
    GrowArray<AnimGroup*> groups_;
    GrowArray<AnimElementCache*> caches_;
    char selected_ = 0;
    char marked_ = 0;
    int versionMajor_ = 5;
    int versionMinor_ = 0;
};
