// Pairs of overlapping 2D boxes, found through a grid of cells so that both
// axes reject: boxes strung along a line, a column or a diagonal cost the
// same as boxes spread over the plane.
#pragma once

#include <utility>
#include <vector>

#include "core/box.h"
#include "core/grow_array.h"

// Every pair (i, j), i < j, of boxes that overlap or touch, sorted by i, then
// j. An empty box (a minimum above its maximum, or not a number) overlaps
// nothing.
void overlappingBoxPairs(const GrowArray<Box2D>& boxes, std::vector<std::pair<int, int>>& pairs);
