// The editing marks of the bevel profile view's material sections: arrows
// at the section boundaries and 13 x 13 material icons. The perimeter side
// is drawn mirrored (x at -x - 33), the hole side as it is.
#pragma once

#include <cstdint>

#include "core/vector.h"

// Flags of the marker routines: bit 0 the perimeter side, bit 1 the hole
// side (drawn unmirrored), bit 2 drawn by the profile view.
constexpr int kMarkerPerimeter = 1;
constexpr int kMarkerHole = 2;
constexpr int kMarkerProfileView = 4;

// x as the side draws it: mirrored about x = -16.5 unless flags has the
// hole bit.
double markerX(double x, int flags);

// The corners of an arrow with its tip at p pointing back along d (a
// direction of any length), at scale s: the notch at p + 10 s d, the barbs
// at p + 14 s d +- 4.5 s n with n = (-d.y, d.x), and the chevron's
// point at p + 18 s d. Unmirrored.
struct ProfileArrowPoints {
    Vector2D tip, notch, barbLeft, barbRight, reach;
};
ProfileArrowPoints profileArrowPoints(const Vector2D& p, const Vector2D& d, double s);

// kind 1 filled, 0 outline only, 2 pale filled.
void drawProfileArrow(const Vector2D& p, const Vector2D& d, double s, int kind, int flags);
void drawProfileArrowChevron(const Vector2D& p, const Vector2D& d, double s, int flags);

// The icon of a material index: 13 x 13 RGB bytes, rows bottom-up; one
// picture for each of 0..5 and one for every other index.
const std::uint8_t* materialIconPixels(int materialIndex);
constexpr int kMaterialIconSize = 13;
// The icon at point (mirrored as flags say), z = 1 when raised, else 0.
void drawMaterialIconAt(const Vector2D& point, int materialIndex, bool raised, int flags);
