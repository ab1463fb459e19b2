// The concrete scene.
//
// A SceneX owns its members in typed lists, the name table that keeps their
// names unique and resolvable, the Root, the time base and the selection.
// The application's current scene, the light-bin scene, the object
// clipboard, style previews and undo snapshots are all SceneX objects.
//
// It is also the keyword target of a scene block: "begin <class>" creates a
// member through the member factory (by class name) and hands it the
// following lines up to its "end" line; "end SceneX" completes the load (the
// links that name members are made then).
#pragma once

#include <memory>
#include <string>

#include "core/grow_array.h"
#include "core/name_table.h"
#include "scene/model/group.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"
#include "scene/model/time_base.h"
#include "scene/model/undo_history.h"

// The typed member lists of a scene, in their order.
enum class MemberList : int {
    Cameras,
    Objects,
    Lights,
    Profiles,
    Materials,
    Groups,
    ImageMaps,
    ImageFiles,
    ObjectStyles,
    Tracks,
    Extra,  // a list that no member type fills
    TextBlocks,
};

constexpr int kMemberListCount = 12;

class SceneX : public Scene {
public:
    static constexpr int kNameBuckets = 4093;

    // An empty scene named "scene": the time base "Animation Globals" (when
    // its class is registered), then the Root.
    SceneX();
    explicit SceneX(const char* name);
    // A scene named name holding copies of source's members, each made by
    // its class's copy under its own name, list by list: image files, image
    // maps, materials, profiles (ProfileI, ProfileM, ProfileL, ProfileT),
    // object styles, groups (under the Root), cameras, lights, objects
    // (ObjectX, ObjectP and flag clusters), tracks, text blocks. A copied
    // camera, light or object goes under the member of its source parent's
    // name. The time base, the selection and the undo history are not
    // copied. (Scenes are otherwise copied member by member through the
    // scene services.)
    SceneX(const char* name, SceneX& source);
    // Deletes every member of every list, then the Root.
    ~SceneX() override;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "SceneX"; }
    static const KeywordTable& keywords();
    // The same keywords with "toggle" in place of "selectToggle".
    static const KeywordTable& alternateKeywords();

    void clearWriteMarks() override;
    NameTable& nameTable() override { return names_; }
    const char* name() const override { return name_.c_str(); }
    void setName(const char* name) override;
    DAGNode* root() const override { return root_.get(); }

    // Selection. Every operation maps a picked object to the object that is
    // really selected (selectableAncestor, except addToSelection without
    // map), tells objects when they are selected or deselected, and expands
    // the selection (a character of a linked text selects the text's
    // object, a linked fragment its parent with the parent's descendants).
    // A deleted member leaves the selection.
    void select(SceneMember* member, int argument) override;
    void toggleSelection(SceneMember* member, int argument) override;
    void addToSelection(SceneMember* member, int argument, bool map, bool expand) override;
    void makePrimarySelection(SceneMember* member) override;
    int selectionCount() const override { return selection_.count; }
    SceneMember* selectedAt(int i) const override { return selection_[i]; }
    // Deletes the selected objects (with the members their children refer
    // to, for top-level objects or with all) and the objects of the selected
    // groups (the groups stay), then empties the selection. A member reached
    // twice is deleted once.
    void deleteSelection(bool all) override;
    void clearSelection(bool notify) override;
    bool isSelected(const SceneMember* member) const override;
    // Moves member to the front of the selection; an unselected member's
    // selectable ancestor is put there.
    void bringToFrontOfSelection(SceneMember* member);
    void expandSelection();
    // Deletes every object whose name no member of the list has (a text
    // character leaves its block too), then what nothing references.
    void keepOnlyObjects(const GrowArray<SceneMember*>& keep);

    Box3D contentBounds() override;
    void linkAllPorts() override;
    void registerMember(SceneMember* member) override;
    void insertMember(SceneMember* member, int index) override;
    void unregisterMember(SceneMember* member, MemberType type) override;
    void memberDeleted(SceneMember* member) override;

    int cameraCount() const override { return count(MemberList::Cameras); }
    DAGNode* findCamera(const char* name) override;
    DAGNode* cameraAt(int i) const override;
    int objectCount() const override { return count(MemberList::Objects); }
    Object* findObject(const char* name) override;
    Object* objectAt(int i) const override;
    std::unique_ptr<Object> takeObject(const char* name) override;
    void insertObject(std::unique_ptr<Object> object, int index) override;
    int lightCount() const override { return count(MemberList::Lights); }
    DAGNode* findLight(const char* name) override;
    DAGNode* lightAt(int i) const override;
    int groupCount() const override { return count(MemberList::Groups); }
    Group* findGroup(const char* name) override;
    Group* groupAt(int i) const override;
    int profileCount() const override { return count(MemberList::Profiles); }
    SceneMember* findProfile(const char* name) override;
    SceneMember* profileAt(int i) const override { return at(MemberList::Profiles, i); }
    int materialCount() const override { return count(MemberList::Materials); }
    SceneMember* findMaterial(const char* name) override;
    SceneMember* materialAt(int i) const override { return at(MemberList::Materials, i); }
    int imageMapCount() const override { return count(MemberList::ImageMaps); }
    SceneMember* findImageMap(const char* name) override;
    SceneMember* imageMapAt(int i) const override { return at(MemberList::ImageMaps, i); }
    int imageFileCount() const override { return count(MemberList::ImageFiles); }
    SceneMember* findImageFile(const char* name) override;
    SceneMember* imageFileAt(int i) const override { return at(MemberList::ImageFiles, i); }
    int trackCount() const override { return count(MemberList::Tracks); }
    SceneMember* findTrack(const char* name) override;
    SceneMember* trackAt(int i) const override { return at(MemberList::Tracks, i); }
    std::unique_ptr<SceneMember> takeTrack(const char* name) override;
    void insertTrack(std::unique_ptr<SceneMember> track, int index) override;
    int textBlockCount() const override { return count(MemberList::TextBlocks); }
    SceneMember* findTextBlock(const char* name) override;
    SceneMember* textBlockAt(int i) const override { return at(MemberList::TextBlocks, i); }
    int objectStyleCount() const { return count(MemberList::ObjectStyles); }
    SceneMember* findObjectStyle(const char* name);
    SceneMember* objectStyleAt(int i) const { return at(MemberList::ObjectStyles, i); }

    int count(MemberList list) const { return lists_[static_cast<int>(list)].count; }
    SceneMember* at(MemberList list, int i) const { return lists_[static_cast<int>(list)][i]; }

    // Positions in the object, camera and track lists (names compared
    // exactly), -1 when absent.
    int indexOfObject(const char* name) const;
    int objectIndex(const Object* object) const;
    int indexOfCamera(const char* name) const;
    int indexOfTrack(const char* name) const;

    TimeBase* timeBase() const { return timeBase_.get(); }
    // The undo history, made with room for 30 steps on first use.
    UndoHistory& undoHistory();
    // The history when one was made, else null.
    UndoHistory* existingUndoHistory() const { return undoHistory_.get(); }
    // Set by every recorded change (kept as an undo step or not), cleared
    // when the scene is opened or saved: the save question asks on it.
    bool changedSinceSaved() const { return changedSinceSaved_; }
    void setChangedSinceSaved(bool changed) { changedSinceSaved_ = changed; }
    bool preferencesMode() const { return preferencesMode_; }
    void setPreferencesMode(bool on) { preferencesMode_ = on; }
    // When set, the scene block holds every member, not only marked ones.
    bool writeAll() const { return writeAll_; }
    void setWriteAll(bool on) { writeAll_ = on; }

    // Writing and marking (the write marks choose what a save writes).
    //
    // Writes as blocks every marked member (every member with write all) of
    // the image files, image maps, materials, text blocks, object styles,
    // objects and profiles.
    int writeMarkedMembers(CommandIO& io);
    // Marks every member (with what it references) whose name begins with
    // '|' or whose always-write byte is set.
    void markHiddenMembers();
    // Marks what a project save writes: hidden members; with flag 1 every
    // object, profile, track and text block; every group, camera and light;
    // and the default material, style and background image map.
    void markDefaultsForWrite(int flags);
    // Clears every write mark, then marks the hidden and always-write
    // members (when hidden is set) and the members of the kind bits (1
    // objects and tracks, 2 object styles, 4 materials), each with what it
    // references.
    void markMembersForWrite(bool hidden, int kinds);
    // Deletes what nothing references: marks hidden members (when asked),
    // every material (flag 4), object style (flag 2), object and track (flag
    // 1), each with what it references, then deletes every unmarked member
    // not named with '|' from the objects, object styles, materials, image
    // files, image maps and profiles.
    void purgeUnmarkedMembers(int flags, bool markHidden);
    // Whether anything that is kept references member.
    bool isMemberInUse(SceneMember* member);
    // Set the propagated value and the write mark of every member of the
    // kind.
    void markObjects(int value);
    void markTracks(int value);
    void markTextBlocks(int value);
    void setAllWriteMarks(bool on);

    void appendTextBlocks(GrowArray<SceneMember*>& out) const;
    // The tracks, objects, object styles and materials, in that order.
    void appendSavableMembers(GrowArray<SceneMember*>& out) const;
    // The largest n such that a name in the scene is prefix followed by
    // decimal digits of value n; 0 when there is none.
    int highestNameNumber(const char* prefix);

    // Empties the list and appends every material with a channel that takes
    // a layer map.
    void collectLayerMapMaterials(GrowArray<SceneMember*>& out) const;
    // Whether a material has a channel that uses the layer.
    bool anyMaterialUsesLayer(int layer) const;
    // Empties the object list without deleting its members (whoever holds
    // them then owns them).
    void clearObjectList();
    // The track whose animated member has that name, or null.
    SceneMember* findTrackOfNode(const char* nodeName) const;
    // Clears every object's warp list and commits the empty lists.
    void clearAllWarps();

    // The "begin" handler: creates a member by class name (see
    // member_factory.h) under a temporary name and makes it the stream's
    // target.
    int createMemberCommand(CommandIO& io);

private:
    GrowArray<SceneMember*>& list(MemberList l) { return lists_[static_cast<int>(l)]; }
    const GrowArray<SceneMember*>& list(MemberList l) const { return lists_[static_cast<int>(l)]; }
    SceneMember* findOfType(const char* name, MemberType type);
    int indexByName(MemberList l, const char* name) const;
    void purgeList(MemberList l);
    void deleteListMembers(MemberList l);
    void markList(MemberList l);

    int nameCommand(CommandIO& io);
    int selectCommand(CommandIO& io);
    int selectToggleCommand(CommandIO& io);
    int endCommand(CommandIO& io);
    int deleteCommand(CommandIO& io);
    int queryCommand(CommandIO& io);
    int dumpCommand(CommandIO& io);

    std::string name_;
    NameTable names_;
    GrowArray<SceneMember*> lists_[kMemberListCount];
    GrowArray<SceneMember*> selection_;
    std::unique_ptr<UndoHistory> undoHistory_;
    bool changedSinceSaved_ = false;
    std::unique_ptr<TimeBase> timeBase_;
    // Time bases made in this scene besides its own (the preset reader's
    // scratch scenes make one to read into): the scene owns them too, and
    // deletes them with its own.
    GrowArray<SceneMember*> extraTimeBases_;
    std::unique_ptr<Root> root_;
    bool preferencesMode_ = false;
    bool writeAll_ = false;
    int deletingList_ = -1;  // the list deleteListMembers is emptying, or -1
};

// The scene's member of that name, whatever its class, or null.
SceneMember* memberNamed(SceneX& scene, const char* name);

// Deletes a member of its scene by kind: objects, lights, cameras, groups,
// tracks, text blocks and profiles. Other members are left alone (false).
bool deleteMember(SceneMember* member);
// The member that selecting member selects: for an object, the nearest
// object on its parent chain (itself first) that has option 0x08, walking
// only through parents that are objects; else the object itself. Any other
// member is itself.
SceneMember* selectableAncestor(SceneMember* member);
