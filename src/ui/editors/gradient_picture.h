// The gradient bar's strip and the preset thumbnails as toolkit pictures:
// the engine computes the pixels (document/gradient_picture.h), this wraps
// them into a 32-bit picture.
#pragma once

class Gradient;
class qvPicture;

// A new 32-bit picture of width x height (owned by the caller) showing the
// gradient laid out by kind (0 linear, 1 angular, 2 mirrored angular, 3
// circle, 4 square, 5 triangle), rotated by angle degrees and scaled, with
// samples x samples samples a pixel, over the grey checkerboard. Throws when
// the picture cannot be made.
qvPicture* renderGradientPicture(const Gradient& gradient, int width, int height, int kind,
                                 double angle, double scale, int samples);
