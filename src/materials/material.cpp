#include "materials/material.h"

#include <cstring>

namespace {

const char* const kTilingNames[] = {"None", "Repeat", "Mirror", "NoneClip"};

}  // namespace

const char* tilingStyleName(int style) {
    if (style < kTilingNone || style > kTilingNoneClip) return "Repeat";
    return kTilingNames[style - kTilingNone];
}

int tilingStyleFromName(const char* text) {
    if (text == nullptr) return kTilingRepeat;
    for (int style = kTilingNone; style <= kTilingNoneClip; ++style)
        if (std::strcmp(text, kTilingNames[style - kTilingNone]) == 0) return style;
    return kTilingRepeat;
}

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
