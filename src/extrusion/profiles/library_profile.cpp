/*
 * Library profiles keep an index into the built-in bevel library and rebuild their outline from
 * that entry when a scene is read. Writing emits the member lines, then "libIdx" with the index
 * and a bare "load" line, so on reading the index handler must run before the load handler copies
 * the entry's outline in. The "end" handler closes the block without reading an outline block.
 * Copies take the index and the outline together.
 */
#include "extrusion/profiles/library_profile.h"

#include "scene/files/builtin_scene.h"

ProfileL::ProfileL(Scene* scene, const char* name)
    : OutlineProfile(scene, name, ProfileKind::Library) {}

ProfileL::ProfileL(Scene* scene, const char* name, const ProfileL& source)
    : OutlineProfile(scene, name, ProfileKind::Library) {
    assign(source);
}

ProfileL::ProfileL(Scene* scene, const ProfileL& source, int mode)
    : OutlineProfile(scene, source, mode) {
    assign(source);
}

void ProfileL::setLibIndex(int index) {
    libIndex_ = index;
    // Only the index changes here, but the fresh stamp still makes every port flattened from the
    // outline stale.
    profilePort().freshen();
}

void ProfileL::assign(const ProfileL& other) {
    // Assigning a profile to itself returns at once, so the outline is never copied onto itself.
    if (this == &other) return;
    libIndex_ = other.libIndex_;
    setInputProfile(other.outline());
}

int ProfileL::writeCommands(CommandIO& io) {
    int result = writeMemberLines(io);
    if (result != 0) return result;
    io.writeFormatted("libIdx %d\n", libIndex_);
    return io.writeFormatted("load\n");
}

const KeywordTable& ProfileL::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"libIdx", keywordHandler<ProfileL, &ProfileL::libIndexCommand>},
            {"load", keywordHandler<ProfileL, &ProfileL::loadCommand>},
            {"end", keywordHandler<Profile, &Profile::endOutlineCommand>},
        });
    return table;
}

int ProfileL::libIndexCommand(CommandIO& io) {
    int index = 0;
    // A line without a readable integer fails and leaves the stored index as it was.
    if (io.readInt(&index) != 0) return kStreamError;
    setLibIndex(index);
    return kStreamOk;
}

// The outline comes from the running program's library: an index that
// names no entry fails the line and the profile keeps its outline.
int ProfileL::loadCommand(CommandIO&) {
    // The dynamic cast gives null for an entry that is not a Profile, and such an entry fails the
    // line just like an index with no entry.
    auto* entry = dynamic_cast<Profile*>(builtinProfileAt(libIndex_));
    InputProfile2* source = entry != nullptr ? entry->inputProfile() : nullptr;
    if (source == nullptr) return kStreamError;
    setInputProfile(*source);
    return kStreamOk;
}
