// Gradient effects: a Gradient laid over a picture inside a target area, with
// the placement, size, rotation, growing repeat bands, asymmetry, boost and
// transfer mode of a GradientUnit, drawn with corner sampling and adaptive
// oversampling and composited into an output picture.
#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/matrix4x4.h"
#include "materials/shaders/gradient_mapping.h"

class GradientUnit;
class VividGradientManager;

// The most repeat bands a mapping gets: far more than any picture can show
// (bands would be narrower than a thousandth of a pixel), and a bound on the
// tables that tiny sizes would otherwise grow without end.
constexpr int kMaxGradientBands = 1 << 20;

// The rotation that takes (x, y, z) to (x cos a + y sin a, y cos a - x sin a,
// z); exact at the quarter turns (within 0.001 degrees).
void rotationAboutZDegrees(Matrix4x4& out, double degrees);

// Fills mapping from the unit's placement settings for a picture of width x
// height, with the bands when the unit asks for them.
void fillGradientMapping(const GradientUnit& unit, int width, int height, GradientMapping& mapping);

// The fine grid of a pixel whose corner samples differ: points a side
// (m + 2 for m = (oversampling + 2) / 3) and the colour spread that asks for
// it, (64 - 3.2 oversampling) / 255.
struct GradientOversampling {
    int gridSteps = 0;  // m
    double threshold = 0.0;
};
GradientOversampling gradientOversampling(int oversampling);

// Draws the manager's effect over input (width x height colours a row, each
// row followed by inputRowExtra more) into output (outputRowExtra extra a
// row). 0 when done, the target pass's result when it stopped, or the
// manager's cancel value when the render was cancelled.
int renderGradientEffect(VividGradientManager& manager, const ColorRGBA* input, int inputRowExtra,
                         ColorRGBA* output, int outputRowExtra, int width, int height,
                         double ditherScale, double pixelAspect, bool quick, bool dither);
