/*
 * Implements a file profile on top of OutlineProfile. Every constructor hands it two shared
 * flattening settings: a fine one for the 2D preview and a coarse one for every other use. Each
 * operation that changes the outline (edit, orientation, frame snap, primitive shape) ends by
 * freshening the profile's output port, so whatever reads that port sees the new outline. Reading
 * runs through the keyword table: filename lines pass through a Mac path conversion, layer lines
 * are stored as read, and "begin" and "end" bracket the outline block. Writing emits the member
 * lines, then filename, then layer, then the outline block.
 */
#include "extrusion/profiles/file_profile.h"

#include <cstring>

#include "core/path_name.h"
#include "extrusion/profiles/primitive_outlines.h"

namespace {

// Tolerance 0.1 and the frame corners for Preview2D, tolerance 1.5 without
// them for the others.
const Profile::FlattenedProfileSettings& preview2DSettings() {
    // The lambda runs once, on first call, and every file profile then shares the same settings
    // object.
    static const Profile::FlattenedProfileSettings settings = [] {
        Profile::FlattenedProfileSettings s;
        s.tolerance = 0.1;
        s.addFrame = true;
        return s;
    }();
    return settings;
}

const Profile::FlattenedProfileSettings& otherFlattenSettings() {
    static const Profile::FlattenedProfileSettings settings = [] {
        Profile::FlattenedProfileSettings s;
        s.tolerance = 1.5;
        s.addFrame = false;
        return s;
    }();
    return settings;
}

}  // namespace

ProfileI::ProfileI(Scene* scene, const char* name)
    : OutlineProfile(scene, name, ProfileKind::File, preview2DSettings(), otherFlattenSettings()) {}

ProfileI::ProfileI(Scene* scene, const char* name, const ProfileI& source)
    : OutlineProfile(scene, name, ProfileKind::File, preview2DSettings(), otherFlattenSettings()) {
    assign(source);
}

ProfileI::ProfileI(Scene* scene, const ProfileI& source, int mode)
    : OutlineProfile(scene, source, mode, preview2DSettings(), otherFlattenSettings()) {
    assign(source);
}

void ProfileI::outlineEdited() {
    // The base stamp is taken first, then the snap, then the port is freshened last, so consumers
    // are notified only after the outline has settled.
    Profile::outlineEdited();
    // Automatic handles move points without measuring the runs again.
    outline().snapToFrame(outlineJustRead() && !outline().autoHandle());
    profilePort().freshen();
}

void ProfileI::setFilename(const char* path) {
    filename_.assign(path, strnlen(path, kMaxPathLength));
}

void ProfileI::setFilenameFromMacPath(const char* path) {
    // The Mac path is converted into a kPathCapacity buffer, and the result replaces the stored
    // file name.
    char converted[kPathCapacity];
    convertMacPath(converted, path);
    filename_ = converted;
}

void ProfileI::setLayer(const char* text) {
    // strnlen caps the layer at kMaxLayerLength characters.
    layer_.assign(text, strnlen(text, kMaxLayerLength));
}

void ProfileI::assign(const ProfileI& other) {
    // Self-assignment returns early, so the outline is never replaced from itself.
    if (this == &other) return;
    filename_ = other.filename_;
    layer_ = other.layer_;
    setInputProfile(other.outline());
}

void ProfileI::orientProfile() {
    outline().orientOpenShapes();
    profilePort().freshen();
}

void ProfileI::snapOutlineToFrame() {
    outline().snapToFrame();
    profilePort().freshen();
}

void ProfileI::setPrimitiveShape(int kind, int width, int height) {
    InputProfile2& shapes = outline();
    // All existing shapes are dropped, and a single composite curve is appended for the primitive
    // to fill.
    shapes.clear();
    shapes.shapes.append(CompositeCurve2());
    buildPrimitiveOutline(shapes.shapes[0], kind, width, height);
    // LathePlain sets profile use 0, and every other primitive kind sets 2.
    setProfileUse(kind == static_cast<int>(PrimitiveOutline::LathePlain) ? 0 : 2);
    shapes.orientOpenShapes();
    profilePort().freshen();
}

int ProfileI::writeCommands(CommandIO& io) {
    // The order is member lines, filename, layer, then the outline block. A nonzero result from
    // the member lines stops before the rest is written.
    int result = writeMemberLines(io);
    if (result != 0) return result;
    io.writeFormatted("filename \"%s\"\n", escapeQuotes(filename_.c_str()).c_str());
    io.writeFormatted("layer \"%s\"\n", escapeQuotes(layer_.c_str()).c_str());
    return outline().writeBlock(io);
}

namespace {

// Files written by the program never hold a "load" line in a file profile.
int refuseLineHandler(CommandIO&, CommandEnabler&) {
    return kStreamError;
}

}  // namespace

const KeywordTable& ProfileI::keywords() {
    // The base is the scene member table directly, with this class's own "begin" and "end". A
    // "load" line always fails.
    static const KeywordTable table(
        SceneMember::keywords(),
        {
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
    // The token is handed to setFilenameFromMacPath with no further test, so the stored name is
    // whatever that conversion produces.
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    setFilenameFromMacPath(token);
    return kStreamOk;
}

int ProfileI::layerCommand(CommandIO& io) {
    // The buffer holds kMaxLayerLength characters plus the terminator, which matches the cap in
    // setLayer.
    char token[kMaxLayerLength + 1];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    layer_ = token;
    return kStreamOk;
}
