// The primitive outlines of file profiles: one shape of a given width and
// height for the lathe and vector objects the object manager makes.
#pragma once

#include "geometry/composite_curve2.h"

// The primitive kinds of ProfileI::setPrimitiveShape.
enum class PrimitiveOutline : int {
    Arch = 1,          // an open half ellipse standing on its two ends
    LathePlain = 2,    // an open lathe outline with straight sides
    LatheRounded = 3,  // the same with a bulging side
    Rectangle = 4,
    Ellipse = 5,
    SideOutline = 6,  // an open U, symmetric about x = 0
    Hexagon = 7,
    Star = 8,
    Plus = 9,
};

// Replaces shape's runs by the primitive of kind, centred on the origin
// (lathe outlines run along the positive x side of the y axis), and updates
// its closure. False, leaving shape without runs, for an unknown kind.
bool buildPrimitiveOutline(CompositeCurve2& shape, int kind, double width, double height);
