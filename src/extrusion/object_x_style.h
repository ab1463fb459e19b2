// The extrusion style of extruded objects: which parts are built and the
// bevel profile of the perimeter.
//
// This is the part of the style that the scene container and its file block
// need: the member type, the part flags it is built with, and the profile it
// references.
#pragma once

#include "scene/scene_member.h"

class Profile;

// The parts a style builds.
enum StylePart : unsigned {
    kStylePartFront = 1u,
    kStylePartBack = 2u,
    kStylePartPerimeter = 4u,
    kStylePartHole = 8u,
};

class ObjectXStyle : public SceneMember {
public:
    // For reading and for new styles; the scene's factory passes all four
    // parts (15).
    ObjectXStyle(Scene* scene, const char* name, unsigned partFlags);

    const char* className() const override { return "ObjectXStyle"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::ObjectStyle; }
    // Marks the style and its bevel profile.
    void markForWrite() override;
    // The name line and "perim \"<profile>\"".
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    unsigned partFlags() const { return partFlags_; }
    // The perimeter bevel profile, or null.
    Profile* perimeterProfile() const;
    void setPerimeterProfileByName(const char* name);

private:
    int perimCommand(CommandIO& io);

    NameHandle perimeter_;
    unsigned partFlags_;
};
