#include "geometry/box_pairs2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

Box2D box(double x0, double x1, double y0, double y1) {
    Box2D b;
    b.minX = x0;
    b.maxX = x1;
    b.minY = y0;
    b.maxY = y1;
    return b;
}

TEST(OverlappingBoxPairs, AreExactlyThePairsThatOverlapOrTouch) {
    // Small boxes strung along a diagonal and a column, one box over all of
    // them, points, boxes that only touch, an empty box and one that is not
    // a number: the pairs are those an all-pairs test finds, in order.
    std::mt19937 engine(5);
    GrowArray<Box2D> boxes;
    for (int k = 0; k < 600; ++k) {
        double x = 0.5 * k + 0.001 * (engine() % 100), y = k % 2 ? x : 0.25 * (engine() % 40);
        double w = 0.03 * (engine() % 80), h = 0.03 * (engine() % 80);
        boxes.append(box(x, x + w, y, y + h));
    }
    boxes.append(box(-10, 400, -10, 400));
    boxes.append(box(3, 3, 3, 3));
    boxes.append(box(1, 2, 1, 2));
    boxes.append(box(2, 3, 2, 3));
    boxes.append(Box2D());
    boxes.append(box(NAN, 1, 0, 1));
    std::vector<std::pair<int, int>> pairs;
    overlappingBoxPairs(boxes, pairs);
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < boxes.count; ++i) {
        for (int j = i + 1; j < boxes.count; ++j) {
            const Box2D &a = boxes[i], &b = boxes[j];
            if (a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY)
                expected.emplace_back(i, j);
        }
    }
    EXPECT_GT(expected.size(), 700u);
    EXPECT_EQ(expected, pairs);
}

}  // namespace
