// Pictures the OpenGL views draw with that are computed, not stored: the
// checkerboard behind transparent scenes and the glyph widths of the
// bitmap font.
#pragma once

#include <memory>

#include "core/color.h"

class ImageBuffer;

// A float image of 8 x 8-pixel squares, opaque. For a dark colour
// (luminance below 0.15) the squares are dark grey (40/255) and black;
// otherwise the colour and the colour 40/255 darker per channel (clamped at
// 0). Pixel (x, y) is on a light square when x / 8 and y / 8 have the same
// parity.
std::unique_ptr<ImageBuffer> makeCheckerImage(int width, int height, const ColorRGBA& color);

// The bitmap font is a 16 x 16 grid of 16 x 16-pixel cells, character code
// row x 16 + column. A glyph's width is the largest column of its cell whose
// red is above 64/255 (0 for an empty cell); the space is 4 wide.
void fontGlyphWidths(const ImageBuffer& font, int widths[256]);
