#include "core/color16.h"

#include <gtest/gtest.h>

TEST(Color16, ConvertsBetweenModels) {
    struct Case {
        int r, g, b;
        int h, s, v;
    };
    // Hues are sixths of the circle; values by hand.
    const Case cases[] = {
        {65535, 0, 0, 0, 65535, 65535},         {0, 65535, 0, 21845, 65535, 65535},
        {0, 0, 65535, 43690, 65535, 65535},     {32768, 32768, 32768, 0, 0, 32768},
        {65535, 65535, 0, 10923, 65535, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        Color16 rgb(c.r, c.g, c.b, Color16::kRgb);
        EXPECT_NEAR(c.h, rgb.hue(), 1);  // sixths of 65535 fall between steps
        EXPECT_EQ(c.s, rgb.saturation());
        EXPECT_EQ(c.v, rgb.value());
        Color16 hsv(c.h, c.s, c.v, Color16::kHsv);
        // A hue step is six channel steps wide: conversions back are near.
        EXPECT_NEAR(c.r, hsv.red(), 6);
        EXPECT_NEAR(c.g, hsv.green(), 6);
        EXPECT_NEAR(c.b, hsv.blue(), 6);
    }
    // Hue 65535 is a full turn: red like hue 0.
    Color16 turn(65535, 65535, 65535, Color16::kHsv);
    EXPECT_EQ(65535, turn.red());
    EXPECT_EQ(0, turn.green());
}

TEST(Color16, EqualityComparesTheOwnModel) {
    Color16 rgb(100, 200, 300, Color16::kRgb);
    Color16 same(100, 200, 300, Color16::kRgb);
    Color16 hsv(rgb.hue(), rgb.saturation(), rgb.value(), Color16::kHsv);
    EXPECT_TRUE(rgb.equals(same));
    EXPECT_FALSE(rgb.equals(hsv));
    EXPECT_FALSE(rgb.equals(Color16(100, 200, 301, Color16::kRgb)));
}
