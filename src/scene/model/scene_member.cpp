/*
 * Base of every scene member: its name lives in the scene's name table through a handle, it files
 * itself into the scene's lists when constructed and leaves them when destroyed, it keeps a small
 * list of named output ports, and it reads its own "name" keyword during a load, renaming itself
 * when that name is already taken.
 */
#include "scene/model/scene_member.h"

#include <cstring>
#include <ostream>

#include "scene/model/output_port.h"
#include "scene/model/scene.h"

std::ostream& operator<<(std::ostream& out, MemberType type) {
    switch (type) {
        case MemberType::Node:
            return out << "Node";
        case MemberType::Object:
            return out << "Object";
        case MemberType::ObjectStyle:
            return out << "ObjectStyle";
        case MemberType::Light:
            return out << "Light";
        case MemberType::Camera:
            return out << "Camera";
        case MemberType::Group:
            return out << "Group";
        case MemberType::ImageMap:
            return out << "ImageMap";
        case MemberType::ImageFile:
            return out << "ImageFile";
        case MemberType::Material:
            return out << "Material";
        case MemberType::Profile:
            return out << "Profile";
        case MemberType::Root:
            return out << "Root";
        case MemberType::AnimGlobals:
            return out << "AnimGlobals";
        case MemberType::AnimTrack:
            return out << "AnimTrack";
        case MemberType::TextBlock:
            return out << "TextBlock";
    }
    // A value outside the enumerators prints as its number, for example "MemberType(99)".
    return out << "MemberType(" << static_cast<int>(type) << ")";
}

// At most kMaxNameLength characters are read; control characters, DEL, backslash and double quote
// each become '_', so a"b turns into a_b.
std::string sanitizeMemberName(const char* text) {
    std::string out(text, strnlen(text, SceneMember::kMaxNameLength));
    for (char& c : out) {
        auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127 || c == '\\' || c == '"') c = '_';
    }
    return out;
}

SceneMember::SceneMember(Scene* scene, MemberType type, const char* name)
    : name_(&scene->nameTable(), name, this), scene_(scene), storedType_(type), ports_(0, 16) {
    scene_->registerMember(this);
}

// Modes 0 and 4 take the source's name over, the other modes from 1 to 5 get a unique name; any
// other mode leaves the copy unfiled, its handle made without this as its member.
SceneMember::SceneMember(Scene* scene, const SceneMember& source, int mode)
    : scene_(scene),
      storedType_(source.storedType_),
      ports_(0, 16),
      propagatedValue_(source.propagatedValue_) {
    NameTable& table = scene->nameTable();
    name_ = NameHandle(&table, source.name());
    if (mode == 0 || mode == 4) {
        // The copy takes the name over; when another member held it, that
        // member keeps its list place and the copy is not filed.
        NameEntry* entry = name_.entry();
        if (entry->value == nullptr) scene_->registerMember(this);
        entry->value = this;
    } else if (mode >= 1 && mode <= 5) {
        std::string text = source.name();
        // The name changes only when a member holds it: a copy of "Cube" made where "Cube" exists
        // becomes "Cube.1".
        if (name_.member() != nullptr) scene_->makeUniqueName(text);
        name_ = NameHandle(&table, text.c_str(), this);
        scene_->registerMember(this);
    }
}

// The name entry is cleared only while it still points at this, so a copy that took the name over
// keeps it.
SceneMember::~SceneMember() {
    scene_->unregisterMember(this, storedType_);
    scene_->memberDeleted(this);
    NameEntry* entry = name_.entry();
    if (entry != nullptr && entry->value == this) entry->value = nullptr;
}

bool SceneMember::equals(const SceneMember&) const {
    return true;
}

int SceneMember::rename(const char* name) {
    std::string clean = sanitizeMemberName(name);
    // A name that is unchanged once cleaned returns 0 without touching the table.
    if (clean == this->name()) return 0;
    return scene_->nameTable().rename(name_.entry(), clean.c_str());
}

int SceneMember::writeCommands(CommandIO& io) {
    return io.writeFormatted("name \"%s\"\n", escapeQuotes(name()).c_str());
}

const KeywordTable& SceneMember::keywords() {
    static const KeywordTable table({
        {"name", keywordHandler<SceneMember, &SceneMember::nameCommand>},
    });
    return table;
}

int SceneMember::nameCommand(CommandIO& io) {
    char token[kMaxNameLength + 1];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    // The name is checked as it will be stored.
    std::string text = sanitizeMemberName(token);
    NameEntry* entry = scene_->nameTable().find(text.c_str());
    // Any member holding the cleaned name counts as taken.
    bool taken = entry != nullptr && entry->value != nullptr;
    if (taken) {
        scene_->makeDuplicateName(text);
        rename(text.c_str());
        // The rename is keyed by the raw token, so later references in the same load that read the
        // old name are mapped to the new one.
        scene_->noteLoadRename(io, token, name());
    } else if (text != name()) {
        // Already clean: renamed without cleaning it a second time.
        scene_->nameTable().rename(name_.entry(), text.c_str());
    }
    return kStreamOk;
}

bool SceneMember::isMovableMember() const {
    return storedType_ == MemberType::Object || storedType_ == MemberType::Light ||
           storedType_ == MemberType::Camera || storedType_ == MemberType::Group;
}

namespace {

// The length of name, up to limit.
int lengthUpTo(const char* name, int limit) {
    int n = 0;
    while (n < limit && name[n] != '\0') ++n;
    return n;
}

}  // namespace

// Names are compared as stored (cut at kPortNameLength), by length first.
void SceneMember::addPort(OutputPort* port, const char* name) {
    // A name already present replaces that entry's name and port in place, so each name appears
    // once; the length counted stops at kPortNameLength.
    int length = lengthUpTo(name, kPortNameLength);
    for (PortEntry& entry : ports_) {
        if (entry.length == length && std::memcmp(entry.name, name, length) == 0) {
            entry.name = name;
            entry.port = port;
            return;
        }
    }
    ports_.append(PortEntry{name, length, port});
}

OutputPort* SceneMember::findPort(const char* name) const {
    // A name longer than any stored one matches none.
    int length = lengthUpTo(name, kPortNameLength + 1);
    for (const PortEntry& entry : ports_)
        if (entry.length == length && std::memcmp(entry.name, name, length) == 0) return entry.port;
    return nullptr;
}

// Ports go in reverse order of construction: the search starts at the end.
void SceneMember::removePort(OutputPort* port) {
    for (int i = ports_.count - 1; i >= 0; --i) {
        if (ports_[i].port != port) continue;
        // Later entries shift down one place, keeping the order; only the last match is removed.
        for (int j = i + 1; j < ports_.count; ++j) ports_[j - 1] = ports_[j];
        --ports_.count;
        return;
    }
}

void SceneMember::detachPortsForTeardown() {
    OutputPort::detachForOwnerTeardown(*this);
    // The list is emptied directly, without removePort for each port.
    ports_.count = 0;
}

bool SceneMember::isSelected() const {
    for (int i = 0; i < scene_->selectionCount(); ++i)
        if (scene_->selectedAt(i) == this) return true;
    return false;
}

bool SceneMember::isPrimarySelection() const {
    return scene_->selectionCount() > 0 && scene_->selectedAt(0) == this;
}

// Prints the class name and the quoted name, for example Object "Cube".
std::ostream& operator<<(std::ostream& out, const SceneMember& member) {
    return out << member.className() << " \"" << member.name() << "\"";
}
