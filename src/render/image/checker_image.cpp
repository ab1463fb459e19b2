/*
 * Produces computed images: a checkerboard shaded from one colour, and the width of each character
 * found by scanning its cell of a bitmap font image.
 */
#include "render/image/checker_image.h"

#include <algorithm>

#include "render/image/image_buffer.h"

std::unique_ptr<ImageBuffer> makeCheckerImage(int width, int height, const ColorRGBA& color) {
    constexpr float step = 40.0f / 255.0f;
    ColorRGBA light, dark;
    // A colour too dark for a darker shade to show gets a fixed grey-and-black board instead.
    if (0.299f * color.r + 0.587f * color.g + 0.114f * color.b < 0.15f) {
        light = ColorRGBA(step, step, step, 1);
        dark = ColorRGBA(0, 0, 0, 1);
    } else {
        light = ColorRGBA(color.r, color.g, color.b, 1);
        dark = ColorRGBA(std::max(0.0f, color.r - step), std::max(0.0f, color.g - step),
                         std::max(0.0f, color.b - step), 1);
    }
    auto image = std::make_unique<ImageBuffer>(width, height, PixelType::Float);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(x, y, (x / 8) % 2 == (y / 8) % 2 ? light : dark);
    return image;
}

void fontGlyphWidths(const ImageBuffer& font, int widths[256]) {
    constexpr int cell = 16;
    for (int code = 0; code < 256; ++code) {
        int left = (code % 16) * cell, top = (code / 16) * cell;
        int width = 0;
        for (int x = 0; x < cell; ++x)
            for (int y = 0; y < cell; ++y) {
                ColorRGBA c;
                // The break leaves only the inner row loop, so later columns are still scanned and
                // width ends as the rightmost column holding a bright red pixel; a pixel that
                // fails to read counts as dark.
                if (font.getPixel(left + x, top + y, c) == 0 && c.r > 64.0f / 255.0f) {
                    width = x;
                    break;
                }
            }
        widths[code] = width;
    }
    // The space's width is set afterwards and overrides whatever its cell's scan gave.
    widths[' '] = 4;
}
