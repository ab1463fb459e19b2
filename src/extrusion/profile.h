// 2D profiles: the outlines that extruded objects are built from (file,
// library, animated and text profiles).
//
// This is the part of the profile that the scene container, its file block
// and the member copies need: the member type, the kind of each class, the
// change stamp an edited outline takes, and the lines that name where an
// outline came from.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/input_profile2.h"
#include "scene/members/scene_member.h"

class SceneX;

// The concrete class of a profile.
enum class ProfileKind : int { File = 1, Library = 2, Animated = 3, Text = 4 };

class Profile : public SceneMember {
public:
    Profile(Scene* scene, const char* name, ProfileKind kind)
        : SceneMember(scene, MemberType::Profile, name), kind_(kind) {}
    // A copy of source into scene, its name by copy mode.
    Profile(Scene* scene, const Profile& source, int mode)
        : SceneMember(scene, source, mode), kind_(source.kind_) {}

    MemberType memberType() const override { return MemberType::Profile; }
    void markForWrite() override { setWriteMark(true); }

    ProfileKind profileKind() const { return kind_; }
    // The editable outline.
    InputProfile2& inputProfile() { return outline_; }
    const InputProfile2& inputProfile() const { return outline_; }
    // Tells the profile that its outline changed: the outline takes a new
    // change stamp, newer than everything built from it.
    virtual void outlineEdited();
    uint64_t outlineStamp() const { return outlineStamp_; }

    // The "begin" handler of profiles that store their outline: the next
    // lines are the outline's.
    int beginOutlineCommand(CommandIO& io);
    // The "end" handler: Bezier runs are normalised, then the block ends.
    int endOutlineCommand(CommandIO& io);

private:
    ProfileKind kind_;
    uint64_t outlineStamp_ = 0;
    InputProfile2 outline_;
};

// A profile whose outline the scene stores, with the file and layer it was
// taken from. Every entry of the built-in bevel library is one.
class ProfileI : public Profile {
public:
    // For reading: no file name, no layer.
    ProfileI(Scene* scene, const char* name) : Profile(scene, name, ProfileKind::File) {}
    ProfileI(Scene* scene, const char* name, const ProfileI& source);
    ProfileI(Scene* scene, const ProfileI& source, int mode);

    const char* className() const override { return "ProfileI"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The name, "filename" and "layer" lines and the outline's block.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    const std::string& filename() const { return filename_; }
    void setFilename(const char* path);
    const std::string& layer() const { return layer_; }
    void setLayer(const char* text);
    // The file name, layer and outline of other.
    void assign(const ProfileI& other);
    void assignFrom(const ProfileI& other, int) { assign(other); }

private:
    int filenameCommand(CommandIO& io);
    int layerCommand(CommandIO& io);

    std::string filename_;
    std::string layer_;
};

// A profile of the built-in bevel library, stored by its index there.
class ProfileL : public Profile {
public:
    // For reading: no index (-1).
    ProfileL(Scene* scene, const char* name) : Profile(scene, name, ProfileKind::Library) {}
    ProfileL(Scene* scene, const char* name, const ProfileL& source);
    ProfileL(Scene* scene, const ProfileL& source, int mode);

    const char* className() const override { return "ProfileL"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The name line, "libIdx %d" and "load".
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    int libIndex() const { return libIndex_; }
    // Stores the index; the outline takes a new stamp (it is not reloaded).
    void setLibIndex(int index);
    // The index and the outline of other.
    void assign(const ProfileL& other);
    void assignFrom(const ProfileL& other, int) { assign(other); }

private:
    int libIndexCommand(CommandIO& io);
    int loadCommand(CommandIO& io);

    int libIndex_ = -1;
};

// An animated sequence of profiles.
class ProfileM : public Profile {
public:
    ProfileM(Scene* scene, const char* name) : Profile(scene, name, ProfileKind::Animated) {}
    ProfileM(Scene* scene, const char* name, const ProfileM&)
        : Profile(scene, name, ProfileKind::Animated) {}
    ProfileM(Scene* scene, const ProfileM& source, int mode) : Profile(scene, source, mode) {}

    const char* className() const override { return "ProfileM"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
    // The sequence's settings and references join this class with the
    // rest of the animated profile.
    void assignFrom(const ProfileM&, int) {}
};

// Tells every file, library and text profile of the scene that its outline
// changed (used when factory settings are restored).
void refreshProfileOutlines(SceneX& scene);
