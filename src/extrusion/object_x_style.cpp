#include "extrusion/object_x_style.h"

#include "extrusion/profile.h"
#include "scene/scene.h"

ObjectXStyle::ObjectXStyle(Scene* scene, const char* name, unsigned partFlags)
    : SceneMember(scene, MemberType::ObjectStyle, name), partFlags_(partFlags) {}

Profile* ObjectXStyle::perimeterProfile() const {
    SceneMember* member = memberOf(perimeter_);
    return member != nullptr && member->memberType() == MemberType::Profile
               ? static_cast<Profile*>(member)
               : nullptr;
}

void ObjectXStyle::setPerimeterProfileByName(const char* name) {
    perimeter_ = NameHandle(&scene()->nameTable(), name);
}

void ObjectXStyle::markForWrite() {
    setWriteMark(true);
    if (Profile* profile = perimeterProfile()) profile->markForWrite();
}

int ObjectXStyle::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    Profile* profile = perimeterProfile();
    return io.writeFormatted("perim \"%s\"\n",
                             escapeQuotes(profile != nullptr ? profile->name() : "").c_str());
}

const KeywordTable& ObjectXStyle::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"perim", keywordHandler<ObjectXStyle, &ObjectXStyle::perimCommand>},
            {"end", endBlockHandler},
        });
    return table;
}

int ObjectXStyle::perimCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    scene()->bindLoadedName(io, this, perimeter_, name);
    return kStreamOk;
}
