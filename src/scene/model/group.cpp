/*
 * Implements the Root and Group scene nodes: their constructors and keyword tables, each table
 * adding its own keywords to those of DAGNode, plus Root's "name" keyword, which renames the
 * scene.
 */
#include "scene/model/group.h"

#include "scene/model/scene.h"

Root::Root(Scene* scene) : DAGNode(scene, MemberType::Root, "root") {}

const KeywordTable& Root::keywords() {
    static const KeywordTable table(DAGNode::keywords(),
                                    {
                                        {"name", keywordHandler<Root, &Root::nameCommand>},
                                    });
    return table;
}

// Reads one token of at most kMaxNameLength characters into a buffer one larger, leaving room for
// the terminator. On a read failure the scene's name stays unchanged.
int Root::nameCommand(CommandIO& io) {
    char token[kMaxNameLength + 1];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    scene()->setName(token);
    return kStreamOk;
}

// Only this reading constructor sets the "trs" order; the template constructor keeps whatever
// order the template's Transform carries.
Group::Group(Scene* scene, const char* name) : DAGNode(scene, MemberType::Group, name) {
    transform().setOrder("trs");
}

Group::Group(Scene* scene, const char* name, const DAGNode& templateNode)
    : DAGNode(scene, MemberType::Group, name, templateNode) {}

const KeywordTable& Group::keywords() {
    static const KeywordTable table(DAGNode::keywords(), {
                                                             {"end", endBlockHandler},
                                                         });
    return table;
}
