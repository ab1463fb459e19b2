/*
 * Builds the scene's saved light and its keyword table, which is the DAG node keywords plus an
 * "end" handler.
 */
#include "render/light.h"

LightX::LightX(Scene* scene, const char* name) : Light(scene, name) {}

const KeywordTable& LightX::keywords() {
    static const KeywordTable table(DAGNode::keywords(), {
                                                             {"end", endBlockHandler},
                                                         });
    return table;
}
