// The scene's time base as the scene container sees it: a member the scene
// owns outside its lists, written with the scene only when it was changed.
// The animation code gives the concrete class (AnimGlobals).
#pragma once

#include "scene/model/scene_member.h"

class TimeBase : public SceneMember {
public:
    using SceneMember::SceneMember;

    // Set by every change of a value, and by reading a value.
    virtual bool isModified() const = 0;
};
