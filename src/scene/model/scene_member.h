// Everything that lives in a scene.
//
// A SceneMember has a name that is unique within its scene, a pointer back to
// its Scene, a MemberType code, two bytes that control whether the next save
// writes it, and a table of named OutputPorts. The name is a NameHandle into
// the scene's NameTable whose entry has this member as its value, so a name
// look-up yields the member, a rename is seen by every handle that names it,
// and a deleted member simply stops resolving.
//
// The scene owns its members (in its typed lists); a member's destructor takes
// it out of its list, out of the selection and out of its name entry.
#pragma once

#include <iosfwd>
#include <string>

#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/name_table.h"

class Scene;
class OutputPort;
class DAGNode;

// The member type codes. A scene files each member into the typed list of
// its code; 13 and 14 are not used.
enum class MemberType : int {
    Node = 0,
    Object = 1,
    ObjectStyle = 2,
    Light = 3,
    Camera = 4,
    Group = 5,
    ImageMap = 6,
    ImageFile = 7,
    Material = 8,
    Profile = 9,
    Root = 10,
    AnimGlobals = 11,
    AnimTrack = 12,
    TextBlock = 15,
};

std::ostream& operator<<(std::ostream& out, MemberType type);

// Replaces every character below 32, DEL, backslash and double quote by '_'
// and cuts the text at 255 characters.
std::string sanitizeMemberName(const char* text);

class SceneMember : public CommandEnabler {
public:
    static constexpr int kMaxNameLength = 255;
    // Port names are kept to 63 characters.
    static constexpr int kPortNameLength = 63;

    // Interns name in the scene's table with this member as the entry's
    // value (a member that held the name loses it) and registers the member
    // with the scene. The name is used unchanged: callers make it unique.
    SceneMember(Scene* scene, MemberType type, const char* name);
    // A copy of source's name into scene, by copy mode: 0 and 4 take the
    // name over (registering the member only when nobody held the name),
    // 1, 2, 3 and 5 make it unique and register, above 5 keep the name
    // without a value and do not register. The type code and the propagated
    // value come from source.
    SceneMember(Scene* scene, const SceneMember& source, int mode);
    ~SceneMember() override;
    SceneMember(const SceneMember&) = delete;
    SceneMember& operator=(const SceneMember&) = delete;

    // Stores the type code under which the scene files the member.
    virtual void setMemberType(MemberType type) { storedType_ = type; }
    // The class's own type code.
    virtual MemberType memberType() const = 0;
    // Whether this member's settings equal other's (a member of the same
    // class); members without comparable settings answer true.
    virtual bool equals(const SceneMember& other) const;
    // This member as a hierarchy node, or null when it is not one. (A
    // virtual call: walks up the hierarchy ask it at every step.)
    virtual DAGNode* dagNode() { return nullptr; }
    virtual const DAGNode* dagNode() const { return nullptr; }
    // For an animation track, the member it animates; null for any other
    // member.
    virtual SceneMember* trackedMember() const { return nullptr; }
    // Renames the member to the cleaned text; 0, or the name table's result.
    // Does not check that the name is free.
    virtual int rename(const char* name);
    virtual void setPropagatedValue(int value) { propagatedValue_ = value; }
    // Sets the write mark and marks what the member references.
    virtual void markForWrite() = 0;
    virtual void setAlwaysWrite(bool on) { alwaysWrite_ = on; }
    // Members with ports connect their input links here.
    virtual void linkPorts() {}
    // Members with ports hand their per-level Settings to the ports here.
    virtual void pushSettings() {}

    // Writes the line "name \"%s\"".
    int writeCommands(CommandIO& io) override;
    // "name".
    static const KeywordTable& keywords();
    // The "name" keyword: a name that is taken gets "_DUPLICATE_FOUND" and a
    // number; the scene remembers the rename for the rest of the load.
    int nameCommand(CommandIO& io);

    const char* name() const { return name_.name(); }
    const NameHandle& nameHandle() const { return name_; }
    Scene* scene() const { return scene_; }
    MemberType storedType() const { return storedType_; }
    // Object, Light, Camera or Group.
    bool isMovableMember() const;

    void setWriteMark(bool on) { writeMark_ = on; }
    bool writeMark() const { return writeMark_; }
    bool alwaysWrite() const { return alwaysWrite_; }
    int propagatedValue() const { return propagatedValue_; }

    // Replaces the port of an entry of the same name, else appends one.
    // name is the port's own name, which the table refers to.
    void addPort(OutputPort* port, const char* name);
    // The port of the first entry of exactly that name, or null.
    OutputPort* findPort(const char* name) const;
    // Forgets port (ports leave the table when they are destroyed).
    void removePort(OutputPort* port);
    int portCount() const { return ports_.count; }
    OutputPort* portAt(int i) const { return ports_[i].port; }
    // Called by a destructor before the member's ports go: cuts the links
    // between its own ports at once and empties the port table (see
    // OutputPort::detachForOwnerTeardown). The ports must all go right after.
    void detachPortsForTeardown();
    // Makes room for count entries in the port table at once.
    void reservePorts(int count) {
        if (ports_.capacity < count) ports_.setCapacity(count);
    }

    bool isSelected() const;
    bool isPrimarySelection() const;

private:
    // The name is the port's own (OutputPort keeps it for its lifetime and
    // leaves the table when destroyed), so the table holds no copy of it.
    struct PortEntry {
        const char* name = nullptr;
        int length = 0;  // of name
        OutputPort* port = nullptr;
    };

    NameHandle name_;
    Scene* scene_;
    MemberType storedType_;
    bool writeMark_ = false;
    bool alwaysWrite_ = false;
    GrowArray<PortEntry> ports_;
    int propagatedValue_ = 1;
};

std::ostream& operator<<(std::ostream& out, const SceneMember& member);

// The member a name handle names, or null.
inline SceneMember* memberOf(const NameHandle& handle) {
    return static_cast<SceneMember*>(handle.member());
}
