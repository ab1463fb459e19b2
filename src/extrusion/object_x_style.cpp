/*
 * Implements the extrusion style member: copying its settings between scenes, resolving its
 * perimeter and hole bevel profiles by name, and reading and writing its keyword lines. Both
 * profiles are held as name handles in the scene's name table and looked up on every access, and a
 * name counts only when it resolves to a Profile member. All copying goes through copySettings,
 * which routes each referenced profile through copyReferencedMember with a mode that the
 * constructors and assign methods choose. Writing emits the base member lines, then
 * "extrusionStyle", "perim" and "hole", and reading dispatches the same words through a keyword
 * table chained onto SceneMember's.
 */
#include "extrusion/object_x_style.h"

#include <cstring>

#include "extrusion/profile.h"
#include "scene/container/scene_x.h"
#include "scene/files/member_copy.h"

namespace {

// Indexed by the ExtrusionStyle value (0, 1, 2) both when writing and when matching a read word.
const char* const kExtrusionWords[] = {"ExtrusionVivid", "ExtrusionNoodle", "ExtrusionVividLong"};

}  // namespace

ObjectXStyle::ObjectXStyle(Scene* scene, const char* name, unsigned partFlags)
    : SceneMember(scene, MemberType::ObjectStyle, name), partFlags_(partFlags) {}

ObjectXStyle::ObjectXStyle(Scene* scene, const char* name, const ObjectXStyle& source)
    : SceneMember(scene, MemberType::ObjectStyle, name), partFlags_(source.partFlags_) {
    // A copy under a new name always settles its profiles with mode 1.
    copySettings(source, 1);
}

ObjectXStyle::ObjectXStyle(Scene* scene, const ObjectXStyle& source, int mode)
    : SceneMember(scene, source, mode), partFlags_(source.partFlags_) {
    // Mode 0 is passed on as 1 for the profiles; any other mode is passed unchanged.
    copySettings(source, mode == 0 ? 1 : mode);
}

void ObjectXStyle::assign(const ObjectXStyle& source) {
    copySettings(source, 0);
}

void ObjectXStyle::assignFrom(const ObjectXStyle& source, int mode) {
    // Maps mode 0 to 0 and every other mode to 1, unlike the mode constructor.
    copySettings(source, mode == 0 ? 0 : 1);
}

// The bevel profiles are members of their own: each is found (or copied) in
// this style's scene by the mode (see copyReferencedMember).
void ObjectXStyle::copySettings(const ObjectXStyle& source, int mode) {
    // The part flags and extrusion style are taken as they are; only the profiles depend on the
    // mode.
    partFlags_ = source.partFlags_;
    extrusionStyle_ = source.extrusionStyle_;
    auto* target = static_cast<SceneX*>(scene());
    SceneMember* perimeter = copyReferencedMember(*target, source.perimeterProfile(), mode);
    SceneMember* hole = copyReferencedMember(*target, source.holeProfile(), mode);
    // A null result from copyReferencedMember leaves the handle empty, so the getter then returns
    // null.
    perimeter_ =
        perimeter != nullptr ? NameHandle(&scene()->nameTable(), perimeter->name()) : NameHandle();
    hole_ = hole != nullptr ? NameHandle(&scene()->nameTable(), hole->name()) : NameHandle();
}

Profile* ObjectXStyle::holeProfile() const {
    SceneMember* member = memberOf(hole_);
    // A name bound to a member of another type also yields null.
    return member != nullptr && member->memberType() == MemberType::Profile
               ? static_cast<Profile*>(member)
               : nullptr;
}

void ObjectXStyle::setHoleProfileByName(const char* name) {
    hole_ = NameHandle(&scene()->nameTable(), name);
}

// The part material stacks join the style with the rest of its settings.
void ObjectXStyle::markMaterialsUsed(bool) {}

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
    if (Profile* profile = holeProfile()) profile->markForWrite();
}

int ObjectXStyle::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    io.writeFormatted("extrusionStyle \"%s\"\n",
                      kExtrusionWords[static_cast<int>(extrusionStyle_)]);
    Profile* profile = perimeterProfile();
    // The perim line is written even without a profile, with an empty name.
    result = io.writeFormatted("perim \"%s\"\n",
                               escapeQuotes(profile != nullptr ? profile->name() : "").c_str());
    // The hole line is written only when the hole name resolves to a profile.
    if (Profile* hole = holeProfile())
        result = io.writeFormatted("hole \"%s\"\n", escapeQuotes(hole->name()).c_str());
    return result;
}

const KeywordTable& ObjectXStyle::keywords() {
    // Built once, and the SceneMember words are chained in first.
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"perim", keywordHandler<ObjectXStyle, &ObjectXStyle::perimCommand>},
            {"hole", keywordHandler<ObjectXStyle, &ObjectXStyle::holeCommand>},
            {"extrusionStyle", keywordHandler<ObjectXStyle, &ObjectXStyle::extrusionStyleCommand>},
            {"end", endBlockHandler},
        });
    return table;
}

int ObjectXStyle::perimCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    // A token that cannot be read stops the block with a stream error.
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    scene()->bindLoadedName(io, this, perimeter_, name);
    return kStreamOk;
}

int ObjectXStyle::holeCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    scene()->bindLoadedName(io, this, hole_, name);
    return kStreamOk;
}

// Other words give an ordinary extrusion.
int ObjectXStyle::extrusionStyleCommand(CommandIO& io) {
    char word[257];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Vivid is set first, so an unmatched word leaves it; only indices 1 and 2 are compared.
    extrusionStyle_ = ExtrusionStyle::Vivid;
    for (int style = 1; style <= 2; ++style)
        if (std::strcmp(word, kExtrusionWords[style]) == 0)
            extrusionStyle_ = static_cast<ExtrusionStyle>(style);
    return kStreamOk;
}
