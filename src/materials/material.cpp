#include "materials/material.h"

MaterialX::MaterialX(Scene* scene, const char* name) : Material(scene, name) {}

MaterialX::MaterialX(Scene* scene, const char* name, const MaterialX& source)
    : Material(scene, name) {
    copySettingsFrom(source);
}

MaterialX::MaterialX(Scene* scene, const MaterialX& source, int mode)
    : Material(scene, source, mode) {
    copySettingsFrom(source);
}

void MaterialX::copySettingsFrom(const MaterialX& other) {
    setMaterialStyle(other.materialStyle());
}

const KeywordTable& MaterialX::keywords() {
    static const KeywordTable table(SceneMember::keywords(), {
                                                                 {"end", endBlockHandler},
                                                             });
    return table;
}
