/*
 * Builds primitive objects, setting their kind, change flags and transform order, and gives them a
 * keyword table for their file block.
 */
#include "scene/object_p.h"

ObjectP::ObjectP(Scene* scene, const char* name) : Object(scene, name) {
    setKind(ObjectKind::Primitive);
    addChangeFlags(0x07);
    transform().setOrder("trs");
}

const KeywordTable& ObjectP::keywords() {
    // Built once on first call: the node keywords from DAGNode plus an "end" handler.
    static const KeywordTable table(DAGNode::keywords(), {
                                                             {"end", endBlockHandler},
                                                         });
    return table;
}
