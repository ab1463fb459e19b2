// Primitive objects and imported meshes.
//
// This is the part of the primitive that the scene's member factory and its
// file block need: the class, its kind and its node keywords.
#pragma once

#include "scene/object.h"

class ObjectP : public Object {
public:
    // For reading and for new primitives: change flags 0x07, transform order
    // "trs".
    ObjectP(Scene* scene, const char* name);

    const char* className() const override { return "ObjectP"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    void markForWrite() override { setWriteMark(true); }

    static const KeywordTable& keywords();
};
