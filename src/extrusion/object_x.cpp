#include "extrusion/object_x.h"

#include <cstring>

#include "extrusion/object_x_style.h"
#include "extrusion/profile.h"
#include "scene/group.h"
#include "scene/scene.h"

ObjectX::ObjectX(Scene* scene, const char* name) : Object(scene, name) {
    setKind(ObjectKind::Extruded);
    addChangeFlags(7);
}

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

void ObjectX::setFaceByName(const char* name) {
    face_ = NameHandle(&scene()->nameTable(), name);
}

void ObjectX::setStyleByName(const char* name) {
    style_ = NameHandle(&scene()->nameTable(), name);
}

void ObjectX::markForWrite() {
    setWriteMark(true);
    if (Profile* face = faceProfile()) face->markForWrite();
    if (ObjectXStyle* s = style()) s->markForWrite();
}

int ObjectX::writeCommands(CommandIO& io) {
    int result = Object::writeCommands(io);
    if (result != 0) return result;
    Profile* face = faceProfile();
    ObjectXStyle* s = style();
    io.writeFormatted("face \"%s\"\n", escapeQuotes(face != nullptr ? face->name() : "").c_str());
    return io.writeFormatted("style \"%s\"\n", escapeQuotes(s != nullptr ? s->name() : "").c_str());
}

const KeywordTable& ObjectX::keywords() {
    static const KeywordTable table(DAGNode::keywords(),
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

void appendStyleOf(SceneMember* member, GrowArray<ObjectXStyle*>& out) {
    auto* extruded = dynamic_cast<ObjectX*>(member);
    ObjectXStyle* style = extruded != nullptr ? extruded->style() : nullptr;
    if (style == nullptr) return;
    for (ObjectXStyle* listed : out)
        if (std::strcmp(listed->name(), style->name()) == 0) return;
    out.append(style);
}

}  // namespace

void collectObjectStyles(const GrowArray<SceneMember*>& members, GrowArray<ObjectXStyle*>& out) {
    out.count = 0;
    for (SceneMember* member : members) {
        appendStyleOf(member, out);
        if (member->memberType() != MemberType::Group) continue;
        auto* group = static_cast<Group*>(member);
        for (int i = 0; i < group->childCount(false); ++i) appendStyleOf(group->childAt(i), out);
    }
}
