// A small RGB canvas on which the resource generator draws the toolkit's
// pictures, and the colours they share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tab_pictures.h"

namespace picture_canvas {

struct Rgb {
    uint8_t r, g, b;
};

// The window grey the controls sit on (standard colour 1), so that the
// pictures' corners melt into it.
constexpr Rgb kWindowGrey = {140, 140, 140};
constexpr Rgb kFace = {180, 180, 180};
constexpr Rgb kLight = {255, 255, 255};
constexpr Rgb kShadow = {100, 100, 100};
constexpr Rgb kDark = {64, 64, 64};
constexpr Rgb kInk = {0, 0, 0};
constexpr Rgb kPressedFace = {136, 136, 136};
constexpr Rgb kDisabledInk = {150, 150, 150};

class Canvas {
public:
    Canvas(int id, const char* file, int w, int h, Rgb fill) : picture{id, file, w, h, {}} {
        for (int i = 0; i < w * h; ++i) {
            picture.rgb.push_back(fill.r);
            picture.rgb.push_back(fill.g);
            picture.rgb.push_back(fill.b);
        }
    }
    void put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
        size_t at = (static_cast<size_t>(y) * picture.width + x) * 3;
        picture.rgb[at] = c.r;
        picture.rgb[at + 1] = c.g;
        picture.rgb[at + 2] = c.b;
    }
    void fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) put(x, y, c);
        }
    }
    // A bevelled box: lit top and left, shaded bottom and right, dark rim.
    void box(int x0, int y0, int x1, int y1, bool sunken, Rgb face) {
        fill(x0, y0, x1, y1, face);
        for (int x = x0; x < x1; ++x) {
            put(x, y0, kDark);
            put(x, y1 - 1, kDark);
            put(x, y0 + 1, sunken ? kShadow : kLight);
            put(x, y1 - 2, sunken ? kLight : kShadow);
        }
        for (int y = y0; y < y1; ++y) {
            put(x0, y, kDark);
            put(x1 - 1, y, kDark);
            if (y > y0 && y < y1 - 1) {
                put(x0 + 1, y, sunken ? kShadow : kLight);
                put(x1 - 2, y, sunken ? kLight : kShadow);
            }
        }
    }
    // A triangle pointing up or down, centred on cx, its flat side at y.
    void arrow(int cx, int y, int rows, bool up, Rgb c) {
        for (int i = 0; i < rows; ++i) {
            int row = up ? y - i : y + i;
            for (int x = cx - (rows - 1 - i); x <= cx + (rows - 1 - i); ++x) put(x, row, c);
        }
    }
    void disc(double cx, double cy, double r, Rgb c) {
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                if (dx * dx + dy * dy <= r * r) put(x, y, c);
            }
        }
    }
    void ring(double cx, double cy, double r0, double r1, Rgb c) {
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                double d2 = dx * dx + dy * dy;
                if (d2 >= r0 * r0 && d2 <= r1 * r1) put(x, y, c);
            }
        }
    }
    void line(int x0, int y0, int x1, int y1, Rgb c) {
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            put(x0 + (steps ? (x1 - x0) * i / steps : 0), y0 + (steps ? (y1 - y0) * i / steps : 0),
                c);
        }
    }
    TabPicture picture;
};

}  // namespace picture_canvas
