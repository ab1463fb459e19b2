// The profile of one character of a text block.
//
// This is the part of the character profile that the scene container and its
// file block need: its class and kind.
#pragma once

#include "extrusion/profile.h"

class ProfileT : public Profile {
public:
    // For reading and for new characters.
    ProfileT(Scene* scene, const char* name) : Profile(scene, name, ProfileKind::Text) {}

    const char* className() const override { return "ProfileT"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
};
