// 2D profiles: the outlines that extruded objects are built from (file,
// library, animated and text profiles).
//
// This is the part of the profile that the scene container and its file
// block need: the member type, the kind of each class, and the change stamp
// an edited outline takes.
#pragma once

#include <cstdint>

#include "scene/scene_member.h"

class SceneX;

// The concrete class of a profile.
enum class ProfileKind : int { File = 1, Library = 2, Animated = 3, Text = 4 };

class Profile : public SceneMember {
public:
    Profile(Scene* scene, const char* name, ProfileKind kind)
        : SceneMember(scene, MemberType::Profile, name), kind_(kind) {}

    MemberType memberType() const override { return MemberType::Profile; }
    void markForWrite() override { setWriteMark(true); }

    ProfileKind profileKind() const { return kind_; }
    // Tells the profile that its outline changed: the outline takes a new
    // change stamp, newer than everything built from it.
    virtual void outlineEdited();
    uint64_t outlineStamp() const { return outlineStamp_; }

private:
    ProfileKind kind_;
    uint64_t outlineStamp_ = 0;
};

// A profile read from a file.
class ProfileI : public Profile {
public:
    ProfileI(Scene* scene, const char* name) : Profile(scene, name, ProfileKind::File) {}
    const char* className() const override { return "ProfileI"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
};

// A profile of the built-in bevel library.
class ProfileL : public Profile {
public:
    ProfileL(Scene* scene, const char* name) : Profile(scene, name, ProfileKind::Library) {}
    const char* className() const override { return "ProfileL"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
};

// An animated sequence of profiles.
class ProfileM : public Profile {
public:
    ProfileM(Scene* scene, const char* name) : Profile(scene, name, ProfileKind::Animated) {}
    const char* className() const override { return "ProfileM"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
};

// Tells every file, library and text profile of the scene that its outline
// changed (used when factory settings are restored).
void refreshProfileOutlines(SceneX& scene);
