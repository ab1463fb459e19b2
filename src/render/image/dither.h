// Dithering of float pixels: a fixed table of small noise values, 160 x 120,
// tiled over the picture, breaks up the bands that quantising smooth ramps
// to 8 bits would show.
#pragma once

#include <algorithm>

constexpr int kDitherTableWidth = 160;
constexpr int kDitherTableHeight = 120;

// The noise value at (column mod 160, row mod 120), in [-0.5, 0.5) / 255.
float ditherNoise(int row, int column);

// Dithers one pixel in place: the noise of its table cell (with mirror, the
// row counts from the bottom of the table, 119 - row) is added to the
// premultiplied colour and to the alpha, which are clamped to 0..1; the
// colour is un-premultiplied again when the alpha lies between 0 and 1.
void ditherFloatImage(float& red, float& green, float& blue, float& alpha, int row, int column,
                      bool mirror);

// The table row that ditherFloatImage uses for a row: kDitherTableWidth
// values, column c's at c mod kDitherTableWidth (c >= 0). Loops over a row
// look it up once and dither each pixel with ditherPixel.
const float* ditherNoiseRow(int row, bool mirror);

// Dithers one pixel with a noise value, as ditherFloatImage does.
inline void ditherPixel(float& red, float& green, float& blue, float& alpha, float noise) {
    const float a = alpha;
    red = std::clamp(red * a + noise, 0.0f, 1.0f);
    green = std::clamp(green * a + noise, 0.0f, 1.0f);
    blue = std::clamp(blue * a + noise, 0.0f, 1.0f);
    alpha = std::clamp(a + noise, 0.0f, 1.0f);
    if (alpha > 0.0f && alpha < 1.0f) {
        red = std::min(red / alpha, 1.0f);
        green = std::min(green / alpha, 1.0f);
        blue = std::min(blue / alpha, 1.0f);
    }
}
