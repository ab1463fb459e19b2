// The designs of the built-in bevel profiles: one open outline per name,
// drawn in the bevel frame (the bevel's height runs along y from 0, the
// front, to 100, the back; x is how far the bevel stands out from the
// object's outline).
#pragma once

#include <string>
#include <vector>

#include "core/vector.h"

// One run of an outline: a polyline, or one cubic Bezier segment (anchor,
// handle, handle, anchor).
struct DesignRun {
    bool bezier = false;
    std::vector<Vector2D> points;
};

struct ProfileDesign {
    std::string name;
    std::vector<DesignRun> runs;
};

// The 107 designs, in library order.
std::vector<ProfileDesign> bevelProfileDesigns();
