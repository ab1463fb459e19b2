#include "materials/material.h"

MaterialX::MaterialX(Scene* scene, const char* name) : Material(scene, name) {}

const KeywordTable& MaterialX::keywords() {
    static const KeywordTable table(SceneMember::keywords(), {
                                                                 {"end", endBlockHandler},
                                                             });
    return table;
}
