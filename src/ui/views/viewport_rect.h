// The pixel area of a view, in window rows: bottom is the larger row.
#pragma once

#include <cstdint>

struct ViewportRect {
    int32_t left = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t top = 0;

    ViewportRect() = default;
    ViewportRect(int32_t left, int32_t right, int32_t bottom, int32_t top)
        : left(left), right(right), bottom(bottom), top(top) {}

    // right - left; top - bottom, negative for a view of more than one row.
    double width() const { return static_cast<double>(right) - left; }
    double height() const { return static_cast<double>(top) - bottom; }
    // A view one pixel wide or high has no extent to divide by: it edits
    // and picks nothing.
    bool hasArea() const { return right != left && top != bottom; }
};
