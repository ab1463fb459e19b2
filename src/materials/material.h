// Surface materials: the material class that scenes hold and save.
#pragma once

#include "scene/objects/material.h"

// The material that scenes hold and save.
class MaterialX : public Material {
public:
    // For reading and for new materials.
    MaterialX(Scene* scene, const char* name);
    // A new material named name with the settings of source.
    MaterialX(Scene* scene, const char* name, const MaterialX& source);
    // A copy into a scene, its name by copy mode.
    MaterialX(Scene* scene, const MaterialX& source, int mode);

    // The settings of source (the assignments of copy modes 0 and 4).
    void copySettingsFrom(const MaterialX& source);
    void assignFrom(const MaterialX& source, int) { copySettingsFrom(source); }

    const char* className() const override { return "MaterialX"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    void markForWrite() override { setWriteMark(true); }
    static const KeywordTable& keywords();
};
