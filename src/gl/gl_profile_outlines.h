// Small drawing helpers of the 2D profile drawing and the editing
// overlays: the outline of a flattened profile coloured by shape kind and
// selection, four markers, and the anchors of the 2D transform overlay's
// sliders and labels. Immediate-mode GL in the current matrices.
#pragma once

#include "core/vector.h"

class InputProfile2;
class RenderSettings;
class Shape2DB;

// The on-canvas unit of the overlays, in pixels.
constexpr double kOverlayUnit = 3.0;

// Draws every loop of flattened as lines at z = 0 (the last point is not
// joined back to the first), coloured by the shape each loop came from
// (its 1-based shape number in inputProfile).
void drawProfileOutlines(const InputProfile2* inputProfile, const Shape2DB* flattened,
                         const RenderSettings& settings, double fade, bool byShape,
                         bool primaryColours, bool childColour);

void drawBracketMarker(const Vector2D& point, double size, double z, double angle);
void drawHalfCircleMarker(const Vector2D& point, double radius, double z, double angle);
void drawDiscMarker(const Vector2D& point, double radius, double z);
void drawCircleMarker(const Vector2D& point, double radius, double z);

// The top-right corner of the 2D transform box: the largest x and y of its
// four corners through its matrix.
Vector2D transformBoxTopRight(const RenderSettings& settings);
// Where slider n (from 1) of the 2D transform overlay shows value v (0..1).
Vector3D overlaySliderAnchor(int n, const RenderSettings& settings, double v, bool compact);
// The box's top-right corner moved dx pixels right and dy pixels down.
Vector3D overlayCornerAnchor(double dx, double dy, const RenderSettings& settings);
