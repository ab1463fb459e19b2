// The built-in pictures: grey levels, one byte a pixel, row after row, top
// row first, and one JPEG. Written by tools/builtin_content/ (see there)
// when the program is built.
#pragma once

#include <cstdint>

constexpr int kMaterialBackgroundSize = 50;
constexpr int kLightStyleBackgroundSize = 50;
constexpr int kSpareBackgroundSize = 45;
constexpr int kFixedSwatchPictureSize = 50;

// Behind material swatch thumbnails: a checkerboard that shows transparency.
extern const std::uint8_t kMaterialBackgroundPixels[];
// Behind light-style swatch thumbnails: a vertical grey ramp.
extern const std::uint8_t kLightStyleBackgroundPixels[];
// A third picture that nothing shows: a radial ramp.
extern const std::uint8_t kSpareBackgroundPixels[];
// What matte and shadow-catcher material swatches show in place of a render
// (pictures 1150 and 1151): a flat hole cut into the checkerboard, and a
// soft shadow on a floor under a ball that is only outlined.
extern const std::uint8_t kMattePicturePixels[];
extern const std::uint8_t kShadowCatcherPicturePixels[];

// The preview picture of every material written to a C4D file: a 64 x 64
// JPEG of a shaded ball, padded to its fixed size by a comment segment.
constexpr int kMaterialPreviewJpegSize = 1458;
extern const std::uint8_t kMaterialPreviewJpeg[kMaterialPreviewJpegSize];
