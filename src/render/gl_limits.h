// Values of the OpenGL views that need no context: letterbox insets,
// multisample counts and extension-list matching.
#pragma once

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
