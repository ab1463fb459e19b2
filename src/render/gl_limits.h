// Values of the OpenGL views that need no context: letterbox insets,
// multisample counts, extension-list matching, spot-light terms and the
// contrast colours of the drawing.
#pragma once

#include "core/color.h"

// The insets that letterbox a view of width x height pixels to the output
// aspect outputWidth x pixelAspect / outputHeight: both 0 when the aspects
// differ by less than 0.001; a wider view gets side insets, a taller one top
// and bottom insets (each truncated toward zero).
void letterboxInsets(int width, int height, int outputWidth, int outputHeight, double pixelAspect,
                     int& insetX, int& insetY);

// The multisample count of an off-screen target for an antialias setting:
// antiAlias - 1, kept within 0..maxSamples (what the context supports).
int multisampleCount(int antiAlias, int maxSamples);

// Whether a space-separated extension list holds name as a whole token; a
// longer token that begins with name does not count. False for a null list.
bool extensionListHas(const char* list, const char* name);

// The spot exponent of a GL spot light with cone angles a1 and a2 in
// degrees: ln(0.9) / ln(cos((a1 + a2) / 2)), within 0..128. A cosine at or
// below 0 (a cone of 180 degrees or more) or a NaN gives 0.
float glSpotExponent(double a1, double a2);
// The GL spot cutoff: min(a2, 89) + 1.
float glSpotCutoff(double a2);

// A colour shifted away from its luminance: +0.05 on red, green and blue
// below luminance 0.5, else -0.03; alpha kept, nothing clamped.
ColorRGBA contrastShiftColor(const ColorRGBA& color);
// White below luminance 0.5, else dark grey (0.15).
ColorRGBA contrastGrey(const ColorRGBA& color);
