/*
 * Implements the extruded object, an Object that holds its face profile and its object style by
 * name handle in its scene's name table. Copying resolves both references into the target scene
 * through settle, according to the copy mode and whether an existing object is being assigned to.
 * Writing adds face and style lines after the base object's commands. Reading binds those names
 * through the scene, so a rename given during the same load still reaches the object. Free helpers
 * gather the distinct styles of a selection and decide which members can take an object style.
 */
#include "extrusion/object_x.h"

#include <cstring>

#include "extrusion/object_x_style.h"
#include "extrusion/profile.h"
#include "scene/container/scene_x.h"
#include "scene/files/member_copy.h"
#include "scene/members/group.h"

ObjectX::ObjectX(Scene* scene, const char* name) : Object(scene, name) {
    setKind(ObjectKind::Extruded);
    addChangeFlags(7);
}

// The face and style handles are rebuilt in the new scene's name table from the source's names
// only. They therefore resolve to whatever members of those names that scene holds, or to nothing.
ObjectX::ObjectX(Scene* scene, const char* name, const ObjectX& source)
    : Object(scene, name, source),
      face_(&scene->nameTable(), source.face_.name()),
      style_(&scene->nameTable(), source.style_.name()) {
    setKind(ObjectKind::Extruded);
    addChangeFlags(7);
}

// Unlike the name-copying constructor, this one settles the references by mode, so missing
// profiles or styles can be copied into the target.
ObjectX::ObjectX(Scene* scene, const ObjectX& source, int mode) : Object(scene, source, mode) {
    setKind(ObjectKind::Extruded);
    addChangeFlags(7);
    settleReferences(source, mode, false);
}

// Self-assignment returns at once. Otherwise the base data is copied first, and the references are
// then settled with assigning set.
void ObjectX::assignFrom(const ObjectX& source, int mode) {
    if (this == &source) return;
    copyFrom(source);
    settleReferences(source, mode, true);
}

namespace {

// Whether an extruded object of the scene has profile as its face.
bool faceInUse(SceneX& scene, SceneMember* profile) {
    for (int i = 0; i < scene.objectCount(); ++i) {
        auto* object = dynamic_cast<ObjectX*>(scene.objectAt(i));
        if (object != nullptr && object->faceProfile() == profile) return true;
    }
    return false;
}

// The member of target that a copy of an extruded object refers to for ref
// (its face profile or its style), by the copy mode.
SceneMember* settle(SceneX& target, SceneMember* ref, int mode, bool face, bool assigning) {
    if (ref == nullptr) return nullptr;
    bool sameScene = ref->scene() == &target;
    NameEntry* entry = target.nameTable().find(ref->name());
    SceneMember* found = entry != nullptr ? static_cast<SceneMember*>(entry->value) : nullptr;
    bool sameClass = found != nullptr && std::strcmp(found->className(), ref->className()) == 0;
    if (assigning) {
        // Variant 0 shares or overwrites what it finds, any other reuses it;
        // what is missing is copied.
        if (found == nullptr) return copyMemberInto(target, *ref, mode == 0 ? 0 : 1);
        if (sameScene) return found;
        if (sameClass) copyMemberInto(target, *ref, mode == 0 ? 0 : 4);
        return found;
    }
    if (mode == 5) return sameScene ? ref : nullptr;
    if (found != nullptr && mode != 2) {
        if (mode == 0) {
            if (sameScene) return found;
            if (sameClass) return copyMemberInto(target, *ref, 0);
            return copyMemberInto(target, *ref, 3);
        }
        // Each extruded object has a face of its own: a found face is taken
        // only while no other object uses it (a merge brings the profiles
        // before the objects, and copying those again left unused copies).
        if (mode == 3 && face && faceInUse(target, found)) return copyMemberInto(target, *ref, 3);
        return found;
    }
    return copyMemberInto(target, *ref, mode);
}

}  // namespace

// A reference that settles to null leaves an empty handle, so faceProfile or style then return
// null.
void ObjectX::settleReferences(const ObjectX& source, int mode, bool assigning) {
    auto& target = *static_cast<SceneX*>(scene());
    SceneMember* face = settle(target, source.faceProfile(), mode, true, assigning);
    SceneMember* style = settle(target, source.style(), mode, false, assigning);
    face_ = face != nullptr ? face->nameHandle() : NameHandle();
    style_ = style != nullptr ? style->nameHandle() : NameHandle();
}

// A name that resolves to a member that is not a profile counts as having no face.
Profile* ObjectX::faceProfile() const {
    SceneMember* member = memberOf(face_);
    return member != nullptr && member->memberType() == MemberType::Profile
               ? static_cast<Profile*>(member)
               : nullptr;
}

ObjectXStyle* ObjectX::style() const {
    SceneMember* member = memberOf(style_);
    return member != nullptr && member->memberType() == MemberType::ObjectStyle
               ? static_cast<ObjectXStyle*>(member)
               : nullptr;
}

bool ObjectX::usesLongExtrusion() const {
    ObjectXStyle* s = style();
    return s != nullptr && s->extrusionStyle() == ExtrusionStyle::VividLong;
}

bool ObjectX::isNoodle() const {
    ObjectXStyle* s = style();
    return s != nullptr && s->extrusionStyle() == ExtrusionStyle::Noodle;
}

void ObjectX::setFaceByName(const char* name) {
    face_ = NameHandle(&scene()->nameTable(), name);
}

void ObjectX::setStyleByName(const char* name) {
    style_ = NameHandle(&scene()->nameTable(), name);
}

// Marking the face and style as well makes them get written together with the object that needs
// them.
void ObjectX::markForWrite() {
    setWriteMark(true);
    if (Profile* face = faceProfile()) face->markForWrite();
    if (ObjectXStyle* s = style()) s->markForWrite();
}

// A failure of the base write is returned before any line is written. A missing face or style is
// written as an empty quoted name. The returned value is the result of writing the style line.
int ObjectX::writeCommands(CommandIO& io) {
    int result = Object::writeCommands(io);
    if (result != 0) return result;
    Profile* face = faceProfile();
    ObjectXStyle* s = style();
    io.writeFormatted("face \"%s\"\n", escapeQuotes(face != nullptr ? face->name() : "").c_str());
    return io.writeFormatted("style \"%s\"\n", escapeQuotes(s != nullptr ? s->name() : "").c_str());
}

const KeywordTable& ObjectX::keywords() {
    // The table extends the base Object table, and "end" closes the object's block.
    static const KeywordTable table(Object::keywords(),
                                    {
                                        {"face", keywordHandler<ObjectX, &ObjectX::faceCommand>},
                                        {"style", keywordHandler<ObjectX, &ObjectX::styleCommand>},
                                        {"end", endBlockHandler},
                                    });
    return table;
}

// The face profile is written after the objects, so the link is bound by
// name and follows a rename that the same load gives the profile.
int ObjectX::faceCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    scene()->bindLoadedName(io, this, face_, name);
    return kStreamOk;
}

int ObjectX::styleCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    scene()->bindLoadedName(io, this, style_, name);
    return kStreamOk;
}

namespace {

// A style is appended only when no listed style has the same name. Members that are not ObjectX
// add nothing.
void appendStyleOf(SceneMember* member, GrowArray<ObjectXStyle*>& out) {
    auto* extruded = dynamic_cast<ObjectX*>(member);
    ObjectXStyle* style = extruded != nullptr ? extruded->style() : nullptr;
    if (style == nullptr) return;
    for (ObjectXStyle* listed : out)
        if (std::strcmp(listed->name(), style->name()) == 0) return;
    out.append(style);
}

}  // namespace

// The output is emptied first. Each group is scanned one level down, over the children that
// childCount(false) counts, so a style used both inside and outside a group is listed once.
void collectObjectStyles(const GrowArray<SceneMember*>& members, GrowArray<ObjectXStyle*>& out) {
    out.count = 0;
    for (SceneMember* member : members) {
        appendStyleOf(member, out);
        if (member->memberType() != MemberType::Group) continue;
        auto* group = static_cast<Group*>(member);
        for (int i = 0; i < group->childCount(false); ++i) appendStyleOf(group->childAt(i), out);
    }
}

// An ObjectT is accepted with no further check. An ObjectX is accepted only when its style is
// neither the long extrusion nor a noodle. An ObjectX without a style is accepted, and any other
// class is refused.
bool acceptsObjectStyle(const SceneMember* member) {
    if (member == nullptr || member->memberType() != MemberType::Object) return false;
    if (std::strcmp(member->className(), "ObjectT") == 0) return true;
    if (std::strcmp(member->className(), "ObjectX") != 0) return false;
    const auto* object = static_cast<const ObjectX*>(member);
    return !object->usesLongExtrusion() && !object->isNoodle();
}
