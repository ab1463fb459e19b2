/*
 * Holds a fixed table of tiny noise values, built on first use, and hands out single entries or
 * whole rows of it, with row and column taken modulo the table size; ditherPixel applies them.
 */
#include "render/image/dither.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using DitherTable = std::array<float, kDitherTableWidth * kDitherTableHeight>;

// Built once, on first use from any thread, and only read afterwards.
const DitherTable& ditherTable() {
    static const DitherTable table = [] {
        DitherTable t{};
        std::uint32_t state = 0x2545F491u;
        for (float& value : t) {
            state = state * 1664525u + 1013904223u;  // a fixed sequence: renders repeat exactly
            // The top 24 bits of the state, scaled to [0, 1), centred on 0 and divided by 255: at
            // most half an 8-bit step either way.
            value = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) / 255.0f;
        }
        return t;
    }();
    return table;
}

int wrap(int value, int size) {
    // The sign of C++ % follows value, so a negative remainder is moved up: -1 with size 160 gives
    // 159.
    int m = value % size;
    return m < 0 ? m + size : m;
}

}  // namespace

float ditherNoise(int row, int column) {
    return ditherTable()[wrap(row, kDitherTableHeight) * kDitherTableWidth +
                         wrap(column, kDitherTableWidth)];
}

void ditherFloatImage(float& red, float& green, float& blue, float& alpha, int row, int column,
                      bool mirror) {
    ditherPixel(red, green, blue, alpha,
                ditherNoiseRow(row, mirror)[wrap(column, kDitherTableWidth)]);
}

const float* ditherNoiseRow(int row, bool mirror) {
    int r = wrap(row, kDitherTableHeight);
    // Mirroring reads the table rows in reverse, so row 0 uses table row 119.
    if (mirror) r = kDitherTableHeight - 1 - r;
    return ditherTable().data() + r * kDitherTableWidth;
}
