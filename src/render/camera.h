// Scene cameras.
//
// This is the part of the camera that the scene container and its file block
// need: the classes, their member types and the node keyword block.
#pragma once

#include "scene/dag_node.h"

// The camera base: a node placed by camera values. Lights derive from it.
class Camera : public DAGNode {
public:
    // type is the code under which the scene files the member.
    Camera(Scene* scene, MemberType type, const char* name) : DAGNode(scene, type, name) {}

    MemberType memberType() const override { return MemberType::Node; }
};

// The camera that scenes hold and save.
class CameraX : public Camera {
public:
    // For reading and for new cameras.
    CameraX(Scene* scene, const char* name);

    const char* className() const override { return "CameraX"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::Camera; }
    void markForWrite() override { setWriteMark(true); }
    static const KeywordTable& keywords();
};
