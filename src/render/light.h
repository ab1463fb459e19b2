// Scene lights, placed like cameras.
//
// This is the part of the light that the scene container and its file block
// need: the classes, their member types and the node keyword block.
#pragma once

#include "render/camera.h"

class Light : public Camera {
public:
    Light(Scene* scene, const char* name) : Camera(scene, MemberType::Light, name) {}

    MemberType memberType() const override { return MemberType::Light; }
};

// The light that scenes hold and save.
class LightX : public Light {
public:
    // For reading and for new lights.
    LightX(Scene* scene, const char* name);

    const char* className() const override { return "LightX"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    void markForWrite() override { setWriteMark(true); }
    static const KeywordTable& keywords();
};
