/*
 * Exercises qvColor, a colour holding 16-bit RGB and HSV channels side by side, each side with its
 * own valid flag, plus a model field saying which side is primary. Building from a standard number
 * or from RGB marks only RGB valid. Reading HSV from an RGB colour fills the HSV side and marks it
 * valid. Building from HSV leaves RGB invalid until an RGB getter fills it. GDI values keep only
 * each channel's high byte.
 */
#include "toolkit/color.h"

#include <cstdlib>

#include "win32_gtest.h"

// Each standard number yields an RGB-model colour with only its RGB side valid; the table holds
// 8-bit values because toCOLORREF keeps just the high byte of each 16-bit channel.
TEST(Color, StandardColoursReachGdiAsHighBytes) {
    // 8-bit red, green, blue of the thirty standard colours.
    const int expected[qvColor::kStandardCount][3] = {
        {230, 230, 230}, {140, 140, 140}, {223, 223, 223}, {100, 100, 100}, {40, 40, 40},
        {160, 160, 160}, {0, 0, 0},       {128, 128, 128}, {238, 238, 238}, {100, 100, 100},
        {255, 255, 255}, {0, 0, 0},       {141, 141, 169}, {199, 199, 199}, {214, 214, 254},
        {180, 180, 180}, {225, 225, 225}, {119, 119, 119}, {0, 0, 0},       {0, 0, 0},
        {180, 180, 180}, {136, 136, 136}, {136, 136, 136}, {128, 128, 128}, {102, 102, 102},
        {252, 0, 0},     {0, 0, 252},     {0, 252, 0},     {194, 194, 194}, {109, 109, 109},
    };
    for (int n = 0; n < qvColor::kStandardCount; ++n) {
        SCOPED_TRACE(testing::Message() << "standard colour " << n);
        qvColor c(n);
        EXPECT_EQ(RGB(expected[n][0], expected[n][1], expected[n][2]), c.toCOLORREF());
        EXPECT_EQ(qvColor::kModelRgb, c.model);
        EXPECT_EQ(1, c.rgbValid);
        EXPECT_EQ(0, c.hsvValid);
    }
    // Exact 16-bit channels where the low byte matters.
    qvColor button(1);
    // Standard 1 stores 0x8C8C, so both bytes are 0x8C (140, as in the table); standard 12's blue
    // is 0xA900, whose high byte 0xA9 is the table's 169 and whose low byte is zero.
    EXPECT_EQ(0x8C8C, button.rawRed());
    qvColor frame(12);
    EXPECT_EQ(0xA900, frame.rawBlue());
}

// Thirty entries run 0 to 29, so 30 is one past the end.
TEST(Color, StandardNumberOutOfRangeKeepsChannels) {
    qvColor c(0x1234, 0x5678, 0x9ABC, qvColor::kModelRgb);
    c.setHSV(1, 2, 3);
    // An unknown number leaves the raw channels as they were, yet the colour ends up RGB-model
    // with only its RGB side valid, even though setHSV came first.
    c.setStandard(30);
    EXPECT_EQ(qvColor::kModelRgb, c.model);
    EXPECT_EQ(1, c.rgbValid);
    EXPECT_EQ(0, c.hsvValid);
    EXPECT_EQ(0x1234, c.rawRed());
    EXPECT_EQ(0x5678, c.rawGreen());
    EXPECT_EQ(0x9ABC, c.rawBlue());
    c.selectStandard(25);
    EXPECT_EQ(RGB(252, 0, 0), c.toCOLORREF());
}

// For each known colour, reading HSV from RGB must give the listed values, and building from those
// HSV values must give back RGB within 4 of 65535.
TEST(Color, ConversionsOfKnownColours) {
    struct Case {
        const char* name;
        int r, g, b;
        int h, s, v;
    };
    // Hue as a fraction of a turn: 65535 / 6 = 10922.5 per sector.
    const Case cases[] = {
        {"red", 0xFFFF, 0, 0, 0, 65535, 65535},
        {"yellow", 0xFFFF, 0xFFFF, 0, 10923, 65535, 65535},
        {"green", 0, 0xFFFF, 0, 21845, 65535, 65535},
        {"cyan", 0, 0xFFFF, 0xFFFF, 32768, 65535, 65535},
        {"blue", 0, 0, 0xFFFF, 43690, 65535, 65535},
        {"magenta", 0xFFFF, 0, 0xFFFF, 54613, 65535, 65535},
        {"grey", 0x8000, 0x8000, 0x8000, 0, 0, 0x8000},
        {"black", 0, 0, 0, 0, 0, 0},
        {"half red", 0x8000, 0, 0, 0, 65535, 0x8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvColor rgb(c.r, c.g, c.b, qvColor::kModelRgb);
        EXPECT_NEAR(c.h, rgb.getHue(), 1);
        EXPECT_EQ(c.s, rgb.getSaturation());
        EXPECT_EQ(c.v, rgb.getValue());
        EXPECT_EQ(1, rgb.rgbValid);  // both representations now valid
        EXPECT_EQ(1, rgb.hsvValid);

        // An HSV-built colour has no valid RGB until a getter converts it.
        qvColor hsv(c.h, c.s, c.v, qvColor::kModelHsv);
        EXPECT_EQ(0, hsv.rgbValid);
        EXPECT_NEAR(c.r, hsv.getRed(), 4);
        EXPECT_NEAR(c.g, hsv.getGreen(), 4);
        EXPECT_NEAR(c.b, hsv.getBlue(), 4);
    }
    // Zero saturation gives a grey whose three channels all equal the value, whatever the hue.
    qvColor grey(0, 0, 0x8000, qvColor::kModelHsv);
    EXPECT_EQ(0x8000, grey.getRed());
    EXPECT_EQ(0x8000, grey.getGreen());
    EXPECT_EQ(0x8000, grey.getBlue());
    // A full turn of hue is red again.
    qvColor fullTurn(65535, 65535, 65535, qvColor::kModelHsv);
    EXPECT_EQ(0xFFFF, fullTurn.getRed());
    EXPECT_EQ(0, fullTurn.getGreen());
    EXPECT_EQ(0, fullTurn.getBlue());
}

// 500 pseudo-random RGB colours go to HSV and back, each channel staying within 8 of 65535.
TEST(Color, HsvRoundTripsStayClose) {
    // A deterministic walk over the colour cube.
    unsigned seed = 12345;
    auto next = [&seed]() {
        // A linear congruential step; bits 8 to 23 of the state become one 16-bit channel.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) & 0xFFFF);
    };
    for (int i = 0; i < 500; ++i) {
        int r = next(), g = next(), b = next();
        SCOPED_TRACE(testing::Message() << r << " " << g << " " << b);
        qvColor c(r, g, b, qvColor::kModelRgb);
        qvColor back(c.getHue(), c.getSaturation(), c.getValue(), qvColor::kModelHsv);
        EXPECT_NEAR(r, back.getRed(), 8);
        EXPECT_NEAR(g, back.getGreen(), 8);
        EXPECT_NEAR(b, back.getBlue(), 8);
    }
}

// equals compares the channels of this colour's own model against the other colour's stored
// fields, without converting or checking the other's model.
TEST(Color, EqualsComparesOwnModelAgainstStoredChannels) {
    qvColor red(0xFFFF, 0, 0, qvColor::kModelRgb);
    qvColor same(0xFFFF, 0, 0, qvColor::kModelRgb);
    EXPECT_TRUE(red.equals(same));
    EXPECT_FALSE(red.notEquals(same));

    // The other colour is HSV: its stored (stale) RGB channels are compared.
    qvColor hsv(0, 65535, 65535, qvColor::kModelHsv);
    EXPECT_FALSE(red.equals(hsv));
    hsv.getRed();  // fills its RGB channels
    EXPECT_TRUE(red.equals(hsv));

    // In HSV model the HSV channels are compared, and must be valid here.
    qvColor a(100, 200, 300, qvColor::kModelHsv);
    qvColor b(7, 7, 7, qvColor::kModelRgb);
    // b is RGB-model, but a is HSV-model, so only b's hue, saturation and value fields matter
    // here.
    b.hue = 100, b.saturation = 200, b.value = 300;
    EXPECT_TRUE(a.equals(b));
    a.hsvValid = 0;
    EXPECT_FALSE(a.equals(b));
    // A model that is neither RGB nor HSV never compares equal, not even to itself.
    a.model = 5;
    EXPECT_FALSE(a.equals(a));

    qvColor copy(3);
    // copy takes the model, both valid flags and every channel, stale or not.
    copy.copy(hsv);
    EXPECT_EQ(hsv.model, copy.model);
    EXPECT_EQ(hsv.rgbValid, copy.rgbValid);
    EXPECT_EQ(hsv.hue, copy.hue);
    EXPECT_EQ(hsv.red, copy.red);
}

TEST(Color, RgbReadAsRgbNeverConverts) {
    qvColor c(0x1000, 0x2000, 0x3000, qvColor::kModelRgb);
    c.hue = 777;  // a conversion would overwrite it
    EXPECT_EQ(0x1000, c.getRed());
    EXPECT_EQ(0x3000, c.getBlue());
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), c.toCOLORREF());
    // Reading RGB from an RGB-model colour never touches the HSV side, so the planted hue survives
    // and HSV stays invalid.
    EXPECT_EQ(777, c.rawHue());
    EXPECT_EQ(0, c.hsvValid);
}
