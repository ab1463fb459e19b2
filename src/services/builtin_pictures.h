// The built-in pictures: grey levels, one byte a pixel, row after row, top
// row first, and one JPEG. Written by tools/builtin_content/ (see there)
// when the program is built.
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

// The preview picture of every material written to a C4D file: a 64 x 64
// JPEG of a shaded ball, padded to its fixed size by a comment segment.
constexpr int kMaterialPreviewJpegSize = 1458;
extern const std::uint8_t kMaterialPreviewJpeg[kMaterialPreviewJpegSize];
