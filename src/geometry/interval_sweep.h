// Reports every pair of overlapping closed 1D ranges once, sweeping them in
// order of their minimum.
#pragma once

#include "core/grow_array.h"
#include "core/vector.h"

class IntervalSweep {
public:
    // Each range is (min, max).
    explicit IntervalSweep(const GrowArray<Vector2D>& ranges);

    // 1 and the next overlapping pair (the range that starts first in a), or
    // 0 when every pair has been reported.
    int nextPair(int& a, int& b);
    // Starts the sweep again from the first range.
    void restart();

private:
    GrowArray<Vector2D> ranges_;
    GrowArray<int> order_;
    GrowArray<int> active_;
    int cursor_ = 0;
    int scan_ = 0;
};
