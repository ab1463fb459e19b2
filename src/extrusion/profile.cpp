#include "extrusion/profile.h"

#include <cstring>

#include "core/path_name.h"
#include "scene/container/scene_x.h"
#include "scene/files/builtin_scene.h"
#include "scene/members/output_port.h"

void Profile::outlineEdited() {
    outlineStamp_ = takeChangeStamp();
}

// Reads one token, which must be exactly "InputProfile2"; any other word or a read failure fails
// the line and leaves the outline untouched.
int Profile::beginOutlineCommand(CommandIO& io) {
    char word[kMaxNameLength + 1];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    if (std::strcmp(word, "InputProfile2") != 0) return kStreamError;
    // The outline is emptied before it becomes the current object, so the lines that follow
    // rebuild it from nothing rather than appending to the stored shapes.
    outline_.clear();
    io.pushObject(&outline_);
    return kStreamOk;
}

// The Bezier runs are normalised before endBlockHandler closes the block, so the outline is
// already normalised once reading leaves this profile.
int Profile::endOutlineCommand(CommandIO& io) {
    outline_.normalizeBezierRuns();
    return endBlockHandler(io, *this);
}

namespace {

// One table, built once on first call, holds the scene member keywords plus "end". ProfileI and
// ProfileL extend it. ProfileM uses it as it is, so an animated profile's "end" goes straight to
// endBlockHandler without normalising runs.
const KeywordTable& profileKeywords() {
    static const KeywordTable table(SceneMember::keywords(), {
                                                                 {"end", endBlockHandler},
                                                             });
    return table;
}

// A file profile never loads from the library.
int refuseLineHandler(CommandIO&, CommandEnabler&) {
    return kStreamError;
}

}  // namespace

// Both copying constructors finish in assign, so a copy leaves with the source's file name, layer
// and outline, and a fresh change stamp.
ProfileI::ProfileI(Scene* scene, const char* name, const ProfileI& source)
    : Profile(scene, name, ProfileKind::File) {
    assign(source);
}

ProfileI::ProfileI(Scene* scene, const ProfileI& source, int mode) : Profile(scene, source, mode) {
    assign(source);
}

void ProfileI::setFilename(const char* path) {
    // strnlen stops at kMaxPathLength, so only that many leading characters of a longer path are
    // stored.
    filename_.assign(path, strnlen(path, kMaxPathLength));
}

void ProfileI::setLayer(const char* text) {
    layer_.assign(text, strnlen(text, kMaxNameLength));
}

// The strings and the outline are copied first and the stamp is taken last, so the stamp follows
// the copied outline.
void ProfileI::assign(const ProfileI& other) {
    filename_ = other.filename_;
    layer_ = other.layer_;
    inputProfile().assign(other.inputProfile());
    outlineEdited();
}

int ProfileI::writeCommands(CommandIO& io) {
    // A nonzero result from the member lines stops the write before the filename line. After that,
    // the outline block's result is what the caller receives.
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    io.writeFormatted("filename \"%s\"\n", escapeQuotes(filename_.c_str()).c_str());
    io.writeFormatted("layer \"%s\"\n", escapeQuotes(layer_.c_str()).c_str());
    return inputProfile().writeBlock(io);
}

const KeywordTable& ProfileI::keywords() {
    // A "load" line always fails here, because a file profile keeps its outline in the file's own
    // block rather than in the library.
    static const KeywordTable table(
        profileKeywords(), {
                               {"filename", keywordHandler<ProfileI, &ProfileI::filenameCommand>},
                               {"layer", keywordHandler<ProfileI, &ProfileI::layerCommand>},
                               {"load", refuseLineHandler},
                               {"begin", keywordHandler<Profile, &Profile::beginOutlineCommand>},
                               {"end", keywordHandler<Profile, &Profile::endOutlineCommand>},
                           });
    return table;
}

// The library entries store ",0,0": a text that is empty or starts with a
// comma names no file.
int ProfileI::filenameCommand(CommandIO& io) {
    char token[kPathCapacity];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    // An empty token or one starting with a comma clears the name. Any other token goes through
    // PathName before it is stored.
    if (token[0] == '\0' || token[0] == ',')
        filename_.clear();
    else
        filename_ = PathName(token, true).c_str();
    return kStreamOk;
}

int ProfileI::layerCommand(CommandIO& io) {
    // The buffer holds kMaxNameLength characters plus the terminator, which is the same cap
    // setLayer uses.
    char token[kMaxNameLength + 1];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    layer_ = token;
    return kStreamOk;
}

ProfileL::ProfileL(Scene* scene, const char* name, const ProfileL& source)
    : Profile(scene, name, ProfileKind::Library) {
    assign(source);
}

ProfileL::ProfileL(Scene* scene, const ProfileL& source, int mode) : Profile(scene, source, mode) {
    assign(source);
}

void ProfileL::setLibIndex(int index) {
    // No range check is made here. An index that names no library entry only shows up when "load"
    // is read.
    libIndex_ = index;
    outlineEdited();
}

void ProfileL::assign(const ProfileL& other) {
    libIndex_ = other.libIndex_;
    inputProfile().assign(other.inputProfile());
    outlineEdited();
}

int ProfileL::writeCommands(CommandIO& io) {
    // Only the index and a "load" line are written, with no outline. On reading, load uses
    // libIndex_, so the "libIdx" line must come first; otherwise it looks up index -1.
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    io.writeFormatted("libIdx %d\n", libIndex_);
    return io.writeFormatted("load\n");
}

const KeywordTable& ProfileL::keywords() {
    static const KeywordTable table(
        profileKeywords(), {
                               {"libIdx", keywordHandler<ProfileL, &ProfileL::libIndexCommand>},
                               {"load", keywordHandler<ProfileL, &ProfileL::loadCommand>},
                               {"end", keywordHandler<Profile, &Profile::endOutlineCommand>},
                           });
    return table;
}

int ProfileL::libIndexCommand(CommandIO& io) {
    int index = 0;
    if (io.readInt(&index) != 0) return kStreamError;
    setLibIndex(index);
    return kStreamOk;
}

// The outline comes from the running program's library: an index that
// names no entry fails the line.
int ProfileL::loadCommand(CommandIO&) {
    // builtinProfileAt yields null for an index with no entry. The line then fails, and the
    // outline and stamp stay as they were.
    auto* entry = static_cast<Profile*>(builtinProfileAt(libIndex_));
    if (entry == nullptr) return kStreamError;
    inputProfile().assign(entry->inputProfile());
    outlineEdited();
    return kStreamOk;
}

const KeywordTable& ProfileM::keywords() {
    // ProfileM adds no keywords of its own to the shared profile table.
    return profileKeywords();
}

void refreshProfileOutlines(SceneX& scene) {
    // Profiles are visited in index order. Every kind except Animated takes a new stamp.
    for (int i = 0; i < scene.profileCount(); ++i) {
        auto* profile = static_cast<Profile*>(scene.profileAt(i));
        if (profile->profileKind() != ProfileKind::Animated) profile->outlineEdited();
    }
}
