// Registers every member class with the scene's member factory, once per
// test program, as the application does at start-up.
#pragma once

#include <mutex>

#include "animation/animation_members.h"
#include "extrusion/extrusion_members.h"
#include "materials/materials_members.h"
#include "render/render_members.h"
#include "text/text_members.h"

inline void registerAllMemberClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerExtrusionMembers();
        registerTextMembers();
        registerMaterialsMembers();
        registerRenderMembers();
        registerAnimationMembers();
    });
}

// A fixture member declared before any scene, so that the scenes of the
// fixture are built with every class known.
struct MemberClassesRegistered {
    MemberClassesRegistered() { registerAllMemberClasses(); }
};
