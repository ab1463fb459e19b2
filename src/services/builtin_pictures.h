// The grey levels of the built-in pictures, one byte a pixel, row after
// row, top row first. Written by tools/builtin_content/ (see there) when the
// program is built.
#pragma once

#include <cstdint>

constexpr int kMaterialBackgroundSize = 50;
constexpr int kLightStyleBackgroundSize = 50;
constexpr int kSpareBackgroundSize = 45;

// Behind material swatch thumbnails: a checkerboard that shows transparency.
extern const std::uint8_t kMaterialBackgroundPixels[];
// Behind light-style swatch thumbnails: a vertical grey ramp.
extern const std::uint8_t kLightStyleBackgroundPixels[];
// A third picture that nothing shows: a radial ramp.
extern const std::uint8_t kSpareBackgroundPixels[];
