/*
 * Calls each library's registration in a fixed order, with animation last, under std::call_once so
 * that repeated or concurrent calls run it once.
 */
#include "animation/member_classes.h"

#include <mutex>

#include "animation/animation_members.h"
#include "extrusion/extrusion_members.h"
#include "materials/materials_members.h"
#include "render/render_members.h"
#include "text/text_members.h"

void registerMemberClasses() {
    static std::once_flag once;
    // If a registration throws, call_once lets a later call try again.
    std::call_once(once, [] {
        registerExtrusionMembers();
        registerTextMembers();
        registerMaterialsMembers();
        registerRenderMembers();
        registerAnimationMembers();
    });
}
