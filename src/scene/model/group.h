// The grouping nodes of a scene: the Root at the top of every scene and the
// plain Group.
#pragma once

#include "scene/model/dag_node.h"

// The single top node of a scene, named "root". It is created and deleted by
// its scene, filed in no list and never written. Its "name" keyword names
// the scene.
class Root : public DAGNode {
public:
    explicit Root(Scene* scene);

    const char* className() const override { return "Root"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::Root; }
    void markForWrite() override { setWriteMark(true); }

    static const KeywordTable& keywords();
    int nameCommand(CommandIO& io);
};

// A plain grouping node.
class Group : public DAGNode {
public:
    // For reading: the transform order "trs".
    Group(Scene* scene, const char* name);
    // Takes the flags and the Transform of templateNode.
    Group(Scene* scene, const char* name, const DAGNode& templateNode);

    const char* className() const override { return "Group"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::Group; }
    void markForWrite() override { setWriteMark(true); }

    static const KeywordTable& keywords();
};
