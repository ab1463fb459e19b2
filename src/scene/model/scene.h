// The scene container interface.
//
// Every part of the program reaches a scene's members through Scene: typed
// counts, look-ups by name and by index, the selection, the naming rules and
// the registration of members. SceneX is the one concrete scene. Members of
// later subsystems are handed out as SceneMember (or DAGNode for cameras and
// lights); their own folders give the typed views.
#pragma once

#include <memory>
#include <string>

#include "core/box.h"
#include "core/command_enabler.h"
#include "scene/model/load_links.h"
#include "scene/model/scene_member.h"

class DAGNode;
class Group;
class Object;

class Scene : public CommandEnabler {
public:
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int writeCommands(CommandIO&) override { return 0; }
    virtual void clearWriteMarks() {}

    virtual NameTable& nameTable() = 0;
    virtual const char* name() const = 0;
    virtual void setName(const char* name) = 0;

    // Makes name unique among the members of this scene, in place: a name
    // ending in '.' and digits gets the number 1, any other name ".1"
    // appended, and the number counts up while a member holds the name
    // (compared without regard to case). The name always changes, also a
    // name beginning with '|' (two members never share a name). A base too
    // long for the number is shortened so that the result keeps to 255
    // characters.
    virtual void makeUniqueName(std::string& name);
    // The same, with a name counting as taken when either scene holds it
    // (other may be null).
    virtual void makeUniqueNameWith(Scene* other, std::string& name);
    // The name a member read from a file takes when its name is taken:
    // "_DUPLICATE_FOUND" appended and then made unique, the original name
    // shortened as needed so that the marker and the number fit.
    void makeDuplicateName(std::string& name);

    virtual DAGNode* root() const { return nullptr; }

    // The selection, primary selection first.
    virtual SceneMember* primarySelection() const;
    virtual void select(SceneMember* member, int argument) = 0;
    virtual void toggleSelection(SceneMember* member, int argument) = 0;
    virtual void addToSelection(SceneMember* member, int argument, bool map, bool expand) = 0;
    virtual void makePrimarySelection(SceneMember* member) = 0;
    virtual int selectionCount() const = 0;
    virtual SceneMember* selectedAt(int i) const = 0;
    virtual void deleteSelection(bool all) = 0;
    virtual void clearSelection(bool notify) = 0;
    virtual bool isSelected(const SceneMember* member) const = 0;

    // The union of the world bounds of all objects and lights.
    virtual Box3D contentBounds() = 0;
    // linkPorts on every member of every list, in list order.
    virtual void linkAllPorts() = 0;

    // Files member into the list of its stored type code (other codes are
    // ignored). The scene owns what its lists hold.
    virtual void registerMember(SceneMember* member) = 0;
    // The same, inserted after index.
    virtual void insertMember(SceneMember* member, int index) = 0;
    // Removes the first occurrence of member from the list of type.
    virtual void unregisterMember(SceneMember* member, MemberType type) = 0;
    // Called by a member's destructor, after it left its list: drops every
    // other link the scene keeps to it.
    virtual void memberDeleted(SceneMember* member);

    virtual int cameraCount() const { return 0; }
    virtual DAGNode* findCamera(const char*) { return nullptr; }
    virtual DAGNode* cameraAt(int) const { return nullptr; }
    virtual int objectCount() const { return 0; }
    virtual Object* findObject(const char*) { return nullptr; }
    virtual Object* objectAt(int) const { return nullptr; }
    // Takes the named object out of its list without deleting it; the
    // caller then holds it.
    virtual std::unique_ptr<Object> takeObject(const char* name) = 0;
    // Puts an object back into the list, after index; the scene holds it.
    virtual void insertObject(std::unique_ptr<Object> object, int index) = 0;
    virtual int lightCount() const { return 0; }
    virtual DAGNode* findLight(const char*) { return nullptr; }
    virtual DAGNode* lightAt(int) const { return nullptr; }
    virtual int groupCount() const { return 0; }
    virtual Group* findGroup(const char*) { return nullptr; }
    virtual Group* groupAt(int) const { return nullptr; }
    virtual int profileCount() const { return 0; }
    virtual SceneMember* findProfile(const char*) { return nullptr; }
    virtual SceneMember* profileAt(int) const { return nullptr; }
    virtual int materialCount() const { return 0; }
    virtual SceneMember* findMaterial(const char*) { return nullptr; }
    virtual SceneMember* materialAt(int) const { return nullptr; }
    virtual int imageMapCount() const { return 0; }
    virtual SceneMember* findImageMap(const char*) { return nullptr; }
    virtual SceneMember* imageMapAt(int) const { return nullptr; }
    virtual int imageFileCount() const { return 0; }
    virtual SceneMember* findImageFile(const char*) { return nullptr; }
    virtual SceneMember* imageFileAt(int) const { return nullptr; }
    virtual int trackCount() const { return 0; }
    virtual SceneMember* findTrack(const char*) { return nullptr; }
    virtual SceneMember* trackAt(int) const { return nullptr; }
    virtual std::unique_ptr<SceneMember> takeTrack(const char* name) = 0;
    virtual void insertTrack(std::unique_ptr<SceneMember> track, int index) = 0;
    virtual int textBlockCount() const { return 0; }
    virtual SceneMember* findTextBlock(const char*) { return nullptr; }
    virtual SceneMember* textBlockAt(int) const { return nullptr; }
    // Members of a further kind that no scene of the program holds: none.
    virtual int extraMemberCount() const { return 0; }
    virtual SceneMember* findExtraMember(const char*) { return nullptr; }
    virtual SceneMember* extraMemberAt(int) const { return nullptr; }

    // Loading. A load of member blocks is tied to the stream it reads from;
    // a line read from another stream first completes the load before it.
    //
    // Remembers that the load renamed a member read as `from` to `to`.
    void noteLoadRename(CommandIO& io, const char* from, const char* to);
    // The name that a reference read in the current load means.
    std::string loadedName(CommandIO& io, const char* name);
    // Links node under the member named parentName when the load ends.
    void deferParentLink(CommandIO& io, DAGNode* node, const char* parentName);
    // Points slot (a handle inside owner) at the member that name means now,
    // and again at the end of the load should the load rename that member
    // later on.
    void bindLoadedName(CommandIO& io, SceneMember* owner, NameHandle& slot, const char* name);
    // Completes the current load: links the pending parents (a parent that
    // would make a cycle is refused with a warning in the keyword-stream
    // message, the node staying where it is) and moves the handles bound to
    // renamed members. Returns the number of refused links.
    int finishLoad();

protected:
    Scene() = default;

private:
    LoadLinks& loadFor(CommandIO& io);

    LoadLinks load_;
};

// Cuts text at its last '.' unless that '.' is the first character.
void removeNameSuffix(std::string& text);
