// The extrusion style of extruded objects: which parts are built and the
// bevel profile of the perimeter.
//
// This is the part of the style that the scene container and its file block
// need: the member type, the part flags it is built with, and the profile it
// references.
#pragma once

#include "scene/members/scene_member.h"

class Profile;

// The parts a style builds.
enum StylePart : unsigned {
    kStylePartFront = 1u,
    kStylePartBack = 2u,
    kStylePartPerimeter = 4u,
    kStylePartHole = 8u,
};

// How the profile is swept.
enum class ExtrusionStyle : int {
    Vivid = 0,      // an ordinary extrusion
    Noodle = 1,     // a noodle
    VividLong = 2,  // a lathe: the perimeter profile revolved around the build axis
};

class ObjectXStyle : public SceneMember {
public:
    // For reading and for new styles; the scene's factory passes all four
    // parts (15).
    ObjectXStyle(Scene* scene, const char* name, unsigned partFlags);
    // A new style named name with the settings of source; its bevel
    // profiles come along into scene.
    ObjectXStyle(Scene* scene, const char* name, const ObjectXStyle& source);
    // A copy into a scene, its name by copy mode.
    ObjectXStyle(Scene* scene, const ObjectXStyle& source, int mode);
    // All settings of source, its bevel profiles duplicated into this
    // style's scene (mode 0), or reusing profiles of the same names there
    // (mode 4).
    void assign(const ObjectXStyle& source);
    void assignFrom(const ObjectXStyle& source, int mode);

    const char* className() const override { return "ObjectXStyle"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::ObjectStyle; }
    // Marks the style and its bevel profile.
    void markForWrite() override;
    // The name line, "extrusionStyle", "perim \"<profile>\"" and, when it names a profile,
    // "hole \"<profile>\"".
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    unsigned partFlags() const { return partFlags_; }
    ExtrusionStyle extrusionStyle() const { return extrusionStyle_; }
    void setExtrusionStyle(ExtrusionStyle style) { extrusionStyle_ = style; }
    // The perimeter and hole bevel profiles, or null.
    Profile* perimeterProfile() const;
    Profile* holeProfile() const;
    void setPerimeterProfileByName(const char* name);
    void setHoleProfileByName(const char* name);
    // Flags the materials of the part material stacks as in use.
    void markMaterialsUsed(bool on);

private:
    void copySettings(const ObjectXStyle& source, int mode);

    int perimCommand(CommandIO& io);
    int holeCommand(CommandIO& io);
    int extrusionStyleCommand(CommandIO& io);

    NameHandle perimeter_;
    NameHandle hole_;
    unsigned partFlags_;
    ExtrusionStyle extrusionStyle_ = ExtrusionStyle::Vivid;
};
