// The image of a 32-bit icon as the ICO and RT_ICON resources store it: the
// bitmap header (its height counts the colour rows and the mask rows), the
// colour rows bottom-up in BGRA, then an all-zero AND mask, so the alpha
// channel alone decides what is seen.
#pragma once

#include <cstdint>
#include <vector>

#include "little_endian.h"

inline std::vector<uint8_t> iconImage(const std::vector<uint8_t>& bgraRows, uint32_t size) {
    std::vector<uint8_t> image;
    put32(image, 40);
    put32(image, size);
    put32(image, size * 2);  // colour rows and mask rows
    put16(image, 1);
    put16(image, 32);
    put32(image, 0);
    put32(image, static_cast<uint32_t>(bgraRows.size() + size * 4));
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    image.insert(image.end(), bgraRows.begin(), bgraRows.end());
    image.insert(image.end(), size * 4, 0);
    return image;
}
