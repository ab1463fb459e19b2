// Surface materials.
//
// This is the part of the material that the scene container and its file
// block need: the member type, the class and its keyword lines.
#pragma once

#include "scene/scene_member.h"

// Every material, whatever its class, is filed as a Material.
class Material : public SceneMember {
public:
    Material(Scene* scene, const char* name) : SceneMember(scene, MemberType::Material, name) {}
    // A copy of source into scene, its name taken by copy mode.
    Material(Scene* scene, const Material& source, int mode) : SceneMember(scene, source, mode) {}

    MemberType memberType() const override { return MemberType::Material; }

    // The two flags that tell the material to rebuild its cached media
    // (pictures and their textures).
    void setMediaFlags(bool on) { mediaFlags_[0] = mediaFlags_[1] = on; }
    bool mediaFlag(int i) const { return mediaFlags_[i]; }

private:
    bool mediaFlags_[2] = {false, false};
};

// The material that scenes hold and save.
class MaterialX : public Material {
public:
    // For reading and for new materials.
    MaterialX(Scene* scene, const char* name);

    const char* className() const override { return "MaterialX"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    void markForWrite() override { setWriteMark(true); }
    static const KeywordTable& keywords();
};
