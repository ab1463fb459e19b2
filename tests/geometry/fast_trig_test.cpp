#include "geometry/fast_trig.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FastTrig, ArcSineFollowsTheLibraryAndClampsPastItsTable) {
    struct Case {
        double x;
        double expected;
        double tolerance;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0},
        {0.3, std::asin(0.3), 1e-6},
        {-0.5, -std::asin(0.5), 1e-6},
        // Halfway along the last table step: the mean of its two ends.
        {0.9995, (std::asin(0.999) + std::asin(1.0)) / 2, 1e-9},
        {1.0, 1.57079635, 1e-9},  // the table's end value
        {1.5, 1.57079635, 1e-9},  // past the table: its end
        {-1.5, -1.57079635, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(c.expected, fastArcSine(c.x), c.tolerance);
    }
    EXPECT_EQ(-fastArcSine(0.5), fastArcSine(-0.5));
}

TEST(FastTrig, ArctangentGivesTheQuadrantAngles) {
    // Worked by hand from the rational approximation: on the axes and the
    // diagonals the ratio is -1, 0 or 1, so the result is a multiple of
    // 0.785398175.
    struct Case {
        double y, x;
        double expected;
    };
    const Case cases[] = {
        {0, 1, 0.0},          {1, 1, 0.785398175},    {1, 0, 1.57079635},
        {1, -1, 2.356194525}, {-1, -1, -2.356194525}, {-1, 1, -0.785398175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.y << ", " << c.x);
        EXPECT_NEAR(c.expected, fastAtan2(c.y, c.x), 1e-6);
        EXPECT_NEAR(std::atan2(c.y, c.x), fastAtan2(c.y, c.x), 1e-6);
    }
}
