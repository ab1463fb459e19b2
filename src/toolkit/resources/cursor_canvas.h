// A 32 x 32 cursor image drawn cell by cell, and the .cur file of it. The
// generator's cursors are black ink with a white rim, so that they show on
// dark and light backgrounds alike.
#pragma once

#include <cstdint>
#include <vector>

struct CursorCanvas {
    static constexpr int kSize = 32;
    static constexpr uint8_t kClear = 0;
    static constexpr uint8_t kInk = 1;
    static constexpr uint8_t kWhite = 2;

    uint8_t cells[kSize][kSize] = {};

    void paint(int x, int y, uint8_t value);
    void ink(int x, int y) { paint(x, y, kInk); }
    void line(int x0, int y0, int x1, int y1, uint8_t value = kInk);
    // Arrow heads of a double arrow along one axis.
    void horizontalArrow(int cx, int cy, int half);
    void verticalArrow(int cx, int cy, int half);
    // A circle's outline, or the part of it from angle `from` to `to`
    // (degrees, counter-clockwise from the right, y growing downwards).
    void circle(int cx, int cy, int radius);
    void arc(int cx, int cy, int radius, double from, double to);
    // Every cell of the rectangle, edges included.
    void fill(int left, int top, int right, int bottom, uint8_t value);
    // Fills the polygon's inside (cells whose centre lies inside it).
    void fillPolygon(const std::vector<int>& xy, uint8_t value);
    // Turns the inside of ink shapes white, keeping a one-cell ink edge.
    void hollow();
    // A white rim around the ink.
    void outline();
};

// A cursor resource: its id, the file the resource script names, and the
// .cur file's bytes.
struct CursorResource {
    int id;
    const char* file;
    std::vector<uint8_t> bytes;
};

// The .cur file of a canvas with its hot spot.
std::vector<uint8_t> cursorFile(const CursorCanvas& canvas, int hotX, int hotY);
