// What a path action does to one element at one moment: the rotation it
// adds (turning, tumbling, following the path, facing the camera), the
// offset it adds (wandering, title rolls and crawls), how it blends out
// into the next pose at the end of a movement, and how it turns elements
// about a common centre.
//
// Poses call it without blend state: the result is then a fresh placement
// carrying only the action's rotation and offset, which the pose composes
// with the element's placement. Transitions pass blend state and the
// element's own placement as the result, which is updated in place.
#pragma once

#include "animation/model/anim_path_action.h"
#include "core/vector.h"
#include "geometry/transform.h"

class Scene;

// Per element, kept by the transition between calls.
struct PathActionBlendState {
    Vector3D captured;  // the rotation when the end blend started
    Vector3D target;    // the end placement's rotation, wrapped towards captured
    bool capturedFlag = false;
    Vector3D blendIn;  // the rotation the follow and face actions blend in from
};

struct PathActionInputs {
    Scene* scene = nullptr;
    double p = 0.0;  // progress of the whole movement, 0..1
    double q = 0.0;  // progress inside the window (seconds for the title moves)
    int elementIndex = 0;
    bool applyCentre = false;
    bool relativeCentre = false;
    const Transform* element = nullptr;  // the element's current placement
    const Transform* start = nullptr;
    const Transform* end = nullptr;
    const Transform* pathFrame = nullptr;
    Vector3D tangent{1.0, 0.0, 0.0};
    Vector3D normal{0.0, -1.0, 0.0};
    PathActionBlendState* blend = nullptr;
};

// Segments of version 4 and later. mode (when given) becomes 1 for the turn
// actions about a common centre and is otherwise left alone.
void evaluatePathAction(const AnimPathAction& action, Transform& result, const PathActionInputs& in,
                        int* mode);
// Segments of version 3 and earlier: one progress value (in.q) for both,
// angles added instead of composed, and a linear end blend for every type.
void evaluatePathActionLegacy(const AnimPathAction& action, Transform& result,
                              const PathActionInputs& in);
