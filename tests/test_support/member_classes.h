// Registers every member class with the scene's member factory, once per
// test program, as the application does at start-up.
#pragma once

#include "animation/member_classes.h"

inline void registerAllMemberClasses() {
    registerMemberClasses();
}

// A fixture member declared before any scene, so that the scenes of the
// fixture are built with every class known.
struct MemberClassesRegistered {
    MemberClassesRegistered() { registerAllMemberClasses(); }
};
