/*
 * Checks the colour types against hand-computed values. For ColorRGBA it covers the blend modes,
 * alpha compositing, premultiplication, alpha-weighted comparison, byte conversions and grey
 * value. For the 8-bit PixelARGB and PixelRGBA it covers unpremultiply, screen and multiply. Float
 * cases compare with expectColorNear under a stated tolerance, and byte cases compare exactly
 * after widening to int. Blends and composites change the colour passed in, so each case works on
 * a copy.
 */
#include "core/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Compares all four channels within the tolerance and prints both colours on failure, so a failing
// case shows every channel at once.
void expectColorNear(const ColorRGBA& expected, const ColorRGBA& actual, float tolerance) {
    EXPECT_NEAR(expected.r, actual.r, tolerance) << "expected " << expected << ", got " << actual;
    EXPECT_NEAR(expected.g, actual.g, tolerance) << "expected " << expected << ", got " << actual;
    EXPECT_NEAR(expected.b, actual.b, tolerance) << "expected " << expected << ", got " << actual;
    EXPECT_NEAR(expected.a, actual.a, tolerance) << "expected " << expected << ", got " << actual;
}

}  // namespace

TEST(ColorRGBA, BlendOntoMatchesHandComputedValues) {
    struct Case {
        const char* name;
        BlendMode mode;
        ColorRGBA layer;
        ColorRGBA beneath;
        ColorRGBA expected;
    };
    // Each case blends layer onto beneath. Where alphas are partial, the expected colour is
    // divided by the combined alpha; for example, 0.5 and 0.5 combine to 1 - 0.5 * 0.5 = 0.75. An
    // out-of-range mode gives the same result as the half-alpha normal case.
    const Case cases[] = {
        {"normal, transparent layer",
         BlendMode::Normal,
         {1, 0, 0, 0},
         {0.2f, 0.4f, 0.6f, 0.8f},
         {0.2f, 0.4f, 0.6f, 0.8f}},
        {"normal, opaque layer",
         BlendMode::Normal,
         {1, 0.5f, 0, 1},
         {0.2f, 0.4f, 0.6f, 0.8f},
         {1, 0.5f, 0, 1}},
        {"normal, half layer",
         BlendMode::Normal,
         {1, 0, 0, 0.5f},
         {0, 0, 1, 1},
         {0.5f, 0, 0.5f, 1}},
        // 1 - (1 - b)(1 - s)
        {"screen",
         BlendMode::Screen,
         {0.5f, 0.5f, 0.5f, 1},
         {0.5f, 0.2f, 0, 1},
         {0.75f, 0.6f, 0.5f, 1}},
        // 1 - (1 - 0.5 * 0.4)(1 - 0.5 * 0.8) = 0.52, over alpha 0.75
        {"screen, half alphas",
         BlendMode::Screen,
         {0.8f, 0, 0, 0.5f},
         {0.4f, 0, 0, 0.5f},
         {(1 - 0.8f * 0.6f) / 0.75f, 0, 0, 0.75f}},
        {"multiply",
         BlendMode::Multiply,
         {0.5f, 1, 0, 1},
         {0.4f, 0.4f, 0.4f, 1},
         {0.2f, 0.4f, 0, 1}},
        // (1 - ab) as s + ab (as s b + (1 - as) b) = 0.2 + 0.5 (0.16 + 0.2), over 0.75
        {"multiply, half alphas",
         BlendMode::Multiply,
         {0.8f, 0, 0, 0.5f},
         {0.4f, 0, 0, 0.5f},
         {0.38f / 0.75f, 0, 0, 0.75f}},
        {"multiply onto transparent",
         BlendMode::Multiply,
         {0.3f, 0.6f, 0.9f, 0.4f},
         {1, 1, 1, 0},
         {0.3f, 0.6f, 0.9f, 0.4f}},
        // 2 s b below the middle, 1 - 2 (1 - s)(1 - b) above it.
        {"overlay, dark beneath",
         BlendMode::Overlay,
         {0.5f, 0.5f, 0.5f, 1},
         {0.25f, 0.5f, 0, 1},
         {0.25f, 0.5f, 0, 1}},
        {"overlay, light beneath",
         BlendMode::Overlay,
         {0.6f, 0, 1, 1},
         {0.75f, 0.75f, 0.75f, 1},
         {0.8f, 0.5f, 1, 1}},
        // o = 0.8; first 0.5 * 0.375 + 0.5 * 0.8 = 0.5875 / 0.75; then
        // 0.5 * 0.3 + 0.5 * that, / 0.75.
        {"overlay, half alphas",
         BlendMode::Overlay,
         {0.6f, 0, 0, 0.5f},
         {0.75f, 0, 0, 0.5f},
         {(0.15f + 0.5f * (0.5875f / 0.75f)) / 0.75f, 0, 0, 0.75f}},
        {"add", BlendMode::Add, {0.3f, 0.5f, 1, 1}, {0.4f, 0.2f, 1, 1}, {0.7f, 0.7f, 1, 1}},
        {"add, white onto white", BlendMode::Add, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
        // k = 0.25, (0.5 * 0.2 + 0.5 * 0.6) / 0.75
        {"add, half alphas",
         BlendMode::Add,
         {0.6f, 0, 0, 0.5f},
         {0.2f, 0, 0, 0.5f},
         {0.4f / 0.75f, 0, 0, 0.75f}},
        {"add, transparent layer",
         BlendMode::Add,
         {1, 1, 1, 0},
         {0.2f, 0.4f, 0.6f, 0.8f},
         {0.2f, 0.4f, 0.6f, 0.8f}},
        // Screen to 0.75, then multiply by 0.5.
        {"magic glue 1",
         BlendMode::MagicGlue1,
         {0.5f, 0, 0, 1},
         {0.5f, 0, 0, 1},
         {0.375f, 0, 0, 1}},
        // Screen to 0.75, overlay to 1 - 2 (0.5)(0.25) = 0.75, multiply by 0.5.
        {"magic glue 2",
         BlendMode::MagicGlue2,
         {0.5f, 0, 0, 1},
         {0.5f, 0, 0, 1},
         {0.375f, 0, 0, 1}},
        // Multiply to 0.25, then screen: 1 - 0.75 * 0.5.
        {"magic glue 3",
         BlendMode::MagicGlue3,
         {0.5f, 0, 0, 1},
         {0.5f, 0, 0, 1},
         {0.625f, 0, 0, 1}},
        {"unknown mode as normal",
         static_cast<BlendMode>(42),
         {1, 0, 0, 0.5f},
         {0, 0, 1, 1},
         {0.5f, 0, 0.5f, 1}},
    };
    // beneath is a copy because the case table is const and blendOnto writes into its argument.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorRGBA beneath = c.beneath;
        c.layer.blendOnto(c.mode, beneath);
        expectColorNear(c.expected, beneath, 1e-6f);
    }
}

TEST(ColorRGBA, AlphaCompositing) {
    // Straight colours: half red over opaque blue.
    ColorRGBA beneath(0, 0, 1, 1);
    // Half red over opaque blue gives alpha 0.5 + 1 * 0.5 = 1, red 0.5 and blue 0.5.
    ColorRGBA(1, 0, 0, 0.5f).compositeOver(beneath, true, true);
    expectColorNear(ColorRGBA(0.5f, 0, 0.5f, 1), beneath, 1e-6f);

    // Premultiplied: half red (0.5, 0, 0, 0.5) over half blue (0, 0, 0.5, 0.5);
    // the result alpha 0.75 divides the colour out when asked.
    ColorRGBA premultiplied(0, 0, 0.5f, 0.5f);
    // With both flags false the result stays premultiplied: alpha is 0.5 + 0.5 * 0.5 = 0.75 and
    // blue is 0.5 * 0.5 = 0.25.
    ColorRGBA(0.5f, 0, 0, 0.5f).compositeOver(premultiplied, false, false);
    expectColorNear(ColorRGBA(0.5f, 0, 0.25f, 0.75f), premultiplied, 1e-6f);
    ColorRGBA straightened(0, 0, 0.5f, 0.5f);
    // Setting the second flag true divides the colour by the result alpha, giving 0.5 / 0.75 and
    // 0.25 / 0.75.
    ColorRGBA(0.5f, 0, 0, 0.5f).compositeOver(straightened, false, true);
    expectColorNear(ColorRGBA(0.5f / 0.75f, 0, 0.25f / 0.75f, 0.75f), straightened, 1e-6f);

    // compositeUnder is compositeOver seen from the front.
    ColorRGBA front(1, 0, 0, 0.5f);
    // Straight half red and straight half blue give the same result as the premultiplied pair
    // straightened above.
    front.compositeUnder(ColorRGBA(0, 0, 1, 0.5f));
    expectColorNear(straightened, front, 1e-6f);

    // addUnder accumulates premultiplied samples front to back; an opaque
    // front stops it.
    ColorRGBA sum(0.25f, 0, 0, 0.5f);
    // The sample enters weighted by 1 - 0.5: green becomes 0.5 * 0.5 = 0.25 and alpha becomes 0.5
    // + 0.5 * 0.5 = 0.75.
    sum.addUnder(ColorRGBA(0, 0.5f, 0, 0.5f));
    expectColorNear(ColorRGBA(0.25f, 0.25f, 0, 0.75f), sum, 1e-6f);
    ColorRGBA opaque(0.1f, 0.2f, 0.3f, 1);
    // At alpha 1 the weight 1 - 1 is zero, so nothing is added; tolerance 0 demands the exact
    // values.
    opaque.addUnder(ColorRGBA(1, 1, 1, 1));
    expectColorNear(ColorRGBA(0.1f, 0.2f, 0.3f, 1), opaque, 0.0f);
}

TEST(ColorRGBA, PremultiplyOnlyForPartialAlpha) {
    ColorRGBA c(0.8f, 0.4f, 0.2f, 0.5f);
    // At alpha 0.5 each channel halves, and unpremultiply restores it.
    c.premultiply();
    expectColorNear(ColorRGBA(0.4f, 0.2f, 0.1f, 0.5f), c, 1e-7f);
    c.unpremultiply();
    expectColorNear(ColorRGBA(0.8f, 0.4f, 0.2f, 0.5f), c, 1e-7f);

    ColorRGBA transparent(0.8f, 0.4f, 0.2f, 0);
    // Alpha 0 leaves the channels as they are, with no division by zero, and alpha 1 leaves them
    // exactly.
    transparent.unpremultiply();
    expectColorNear(ColorRGBA(0.8f, 0.4f, 0.2f, 0), transparent, 0.0f);
    ColorRGBA opaque(0.8f, 0.4f, 0.2f, 1);
    opaque.premultiply();
    expectColorNear(ColorRGBA(0.8f, 0.4f, 0.2f, 1), opaque, 0.0f);
}

TEST(ColorRGBA, DiffersComparesAlphaWeightedColour) {
    // Different colours under alpha 0 look the same.
    EXPECT_FALSE(ColorRGBA(1, 1, 1, 0).differs(ColorRGBA(0, 0, 0, 0), 0.001f));
    // Straight 0.5 weighs 0.5 at alpha 1 but only 0.25 at alpha 0.5.
    EXPECT_TRUE(ColorRGBA(0.5f, 0, 0, 1).differs(ColorRGBA(0.5f, 0, 0, 0.5f), 0.001f));
    // A gap of 0.0005 is under the 0.001 tolerance; the 0.002 gap in green below is over it.
    EXPECT_FALSE(ColorRGBA(0.5f, 0, 0, 1).differs(ColorRGBA(0.5005f, 0, 0, 1), 0.001f));
    EXPECT_TRUE(ColorRGBA(0.5f, 0, 0, 1).differs(ColorRGBA(0.5f, 0.002f, 0, 1), 0.001f));

    // lerp at 0.25 moves a quarter of the way: 0 to 1 gives 0.25, 0 to 2 gives 0.5, and 1 to 0
    // gives 0.75.
    expectColorNear(ColorRGBA(0.25f, 0.5f, 0.75f, 1),
                    ColorRGBA(0, 0, 1, 1).lerp(ColorRGBA(1, 2, 0, 1), 0.25f), 1e-7f);
}

TEST(ColorRGBA, DiffersWeighsEachChannelByItsOwnColoursAlpha) {
    // Per channel: the same premultiplied value from different straight
    // values and alphas is no difference; the same straight value under
    // different alphas is.
    for (int channel = 0; channel < 3; ++channel) {
        SCOPED_TRACE(channel);
        // Builds a colour with one channel set and the other two at 0.25, so the loop checks each
        // channel in turn.
        auto with = [channel](float value, float alpha) {
            float v[3] = {0.25f, 0.25f, 0.25f};
            v[channel] = value;
            return ColorRGBA(v[0], v[1], v[2], alpha);
        };
        // 0.5 at alpha 1 against 1.0 at alpha 0.5: the other channels are
        // 0.25 and 0.125 weighted, so only the tested channel is equal.
        ColorRGBA a = with(0.5f, 1.0f), b = with(1.0f, 0.5f);
        EXPECT_TRUE(a.differs(b, 0.1f));   // 0.25 against 0.125 elsewhere
        EXPECT_FALSE(a.differs(b, 0.2f));  // and the tested channel is equal
        EXPECT_TRUE(with(0.5f, 1.0f).differs(with(0.5f, 0.5f), 0.2f));
        // A difference of exactly the tolerance counts.
        EXPECT_TRUE(with(0.5f, 1.0f).differs(with(0.75f, 1.0f), 0.25f));
        // Just above the 0.25 gap, the colours count as equal.
        EXPECT_FALSE(with(0.5f, 1.0f).differs(with(0.75f, 1.0f), 0.2500001f));
    }
}

TEST(ColorRGBA, ByteConversions) {
    struct Case {
        float value;
        int byte;
    };
    // Values outside 0 to 1 clamp, NaN gives 0, and in-range values round: 0.5 * 255 = 127.5
    // becomes 128, 0.25 * 255 = 63.75 becomes 64, and 0.999 * 255 = 254.7 becomes 255.
    const Case cases[] = {{1.0f, 255}, {-0.1f, 0},  {0.999f, 255},     {0.5f, 128},
                          {0.25f, 64}, {2.0f, 255}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::uint8_t bytes[4];
        ColorRGBA(c.value, 0, 0, 1).toBytesRGBA(bytes);
        EXPECT_EQ(c.byte, bytes[0]);
    }

    const std::uint8_t white[4] = {255, 255, 255, 255};
    EXPECT_GE(ColorRGBA::fromBytesRGBA(white).r, 1.0f);
    // Every byte survives the trip through a float colour.
    for (int value = 0; value < 256; ++value) {
        // Red and alpha run in opposite directions, so one loop round-trips every value of both.
        const std::uint8_t in[4] = {static_cast<std::uint8_t>(value), 0, 0,
                                    static_cast<std::uint8_t>(255 - value)};
        std::uint8_t out[4];
        ColorRGBA::fromBytesRGBA(in).toBytesRGBA(out);
        ASSERT_EQ(value, out[0]);
        ASSERT_EQ(255 - value, out[3]);
    }
}

TEST(PixelARGB, UnpremultiplyDividesByAlpha) {
    PixelARGB p;
    p.a = 128;
    p.r = 64;
    p.g = 128;
    p.b = 0;
    // Integer quotients truncate: 255 * 64 / 128 = 127.5 gives 127, and 128 at alpha 128 gives
    // 255.
    p.unpremultiply();
    EXPECT_EQ(127, p.r);
    EXPECT_EQ(255, p.g);
    EXPECT_EQ(0, p.b);
    EXPECT_EQ(128, p.a);

    // Every colour byte up to its alpha gives the integer quotient exactly,
    // including the saturated ones (255 c / c).
    for (int alpha = 1; alpha < 255; ++alpha) {
        for (int c = 0; c <= alpha; ++c) {
            PixelRGBA q;
            q.r = static_cast<std::uint8_t>(c);
            q.a = static_cast<std::uint8_t>(alpha);
            q.unpremultiply();
            // The expected value is 255 * c / alpha in integer arithmetic for every pair,
            // including c equal to alpha.
            ASSERT_EQ(255 * c / alpha, q.r) << "alpha " << alpha << ", colour " << c;
        }
    }
}

TEST(PixelARGB, UnpremultiplyClampsColourAboveAlpha) {
    PixelARGB p;
    p.a = 100;
    p.r = 200;
    p.g = 101;
    p.b = 255;
    // Colour above alpha saturates: 255 * 200 / 100 = 510 and 255 * 101 / 100 = 257 both become
    // 255.
    p.unpremultiply();
    EXPECT_EQ(255, p.r);
    EXPECT_EQ(255, p.g);
    EXPECT_EQ(255, p.b);

    // Alpha 0 and 255 leave the colour alone.
    for (int alpha : {0, 255}) {
        PixelRGBA q;
        q.r = 200;
        q.a = static_cast<std::uint8_t>(alpha);
        q.unpremultiply();
        EXPECT_EQ(200, q.r);
    }
}

TEST(PixelRGBA, ScreenAndMultiplyOntoPixel) {
    // Each builder takes its arguments in the pixel's own channel order, RGBA or ARGB, and sets
    // the fields by name.
    auto pixelRGBA = [](int r, int g, int b, int a) {
        PixelRGBA p;
        p.r = static_cast<std::uint8_t>(r);
        p.g = static_cast<std::uint8_t>(g);
        p.b = static_cast<std::uint8_t>(b);
        p.a = static_cast<std::uint8_t>(a);
        return p;
    };
    auto pixelARGB = [](int a, int r, int g, int b) {
        PixelARGB p;
        p.a = static_cast<std::uint8_t>(a);
        p.r = static_cast<std::uint8_t>(r);
        p.g = static_cast<std::uint8_t>(g);
        p.b = static_cast<std::uint8_t>(b);
        return p;
    };
    struct Case {
        const char* name;
        bool screen;
        PixelRGBA layer;
        PixelARGB beneath;
        PixelARGB expected;
    };
    const Case cases[] = {
        // 255 - 127 * 127 / 255 = 191.75; 255 - 255 * 155 / 255 = 100.
        {"screen, opaque", true, pixelRGBA(128, 0, 255, 255), pixelARGB(255, 128, 100, 7),
         pixelARGB(255, 191, 100, 255)},
        // Transparent layer: beneath premultiplied, 200 * 128 / 255 = 100.4
        // truncated to 100, then unpremultiplied: 255 * 100 / 128 = 199.2.
        {"screen, transparent layer", true, pixelRGBA(255, 255, 255, 0),
         pixelARGB(128, 200, 0, 128), pixelARGB(128, 199, 0, 127)},
        // 128 * 128 / 255 = 64.25.
        {"multiply, opaque", false, pixelRGBA(255, 128, 0, 255), pixelARGB(255, 128, 128, 128),
         pixelARGB(255, 128, 64, 0)},
        {"multiply onto transparent", false, pixelRGBA(10, 20, 30, 40), pixelARGB(0, 1, 2, 3),
         pixelARGB(40, 10, 20, 30)},
        // as = ab = 128/255: alpha (127 * 128 / 255 + 128) = 191.75 -> 192; red
        // of a white layer onto black: (127/255)(128/255) 255 = 63.75 -> 64
        // premultiplied, then 255 * 64 / 192 = 85.
        {"multiply, half alphas", false, pixelRGBA(255, 0, 0, 128), pixelARGB(128, 0, 0, 0),
         pixelARGB(192, 85, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelARGB beneath = c.beneath;
        if (c.screen) {
            // screenOnto and multiplyOnto write the 8-bit result into beneath, which is a copy of
            // the case.
            c.layer.screenOnto(beneath);
        } else {
            c.layer.multiplyOnto(beneath);
        }
        // int{} makes a failure print numbers rather than characters.
        EXPECT_EQ(int{c.expected.a}, int{beneath.a});
        EXPECT_EQ(int{c.expected.r}, int{beneath.r});
        EXPECT_EQ(int{c.expected.g}, int{beneath.g});
        EXPECT_EQ(int{c.expected.b}, int{beneath.b});
    }
}

TEST(ColorRGBA, ByteFormsInEveryOrder) {
    const std::uint8_t rgb[3] = {255, 128, 0};
    ColorRGBA fromRgb = ColorRGBA::fromBytesRGB(rgb);
    // 0.00392157 is about 1/255, so byte n maps to n / 255, and RGB input gets alpha 1.
    EXPECT_FLOAT_EQ(255 * 0.00392157f, fromRgb.r);
    EXPECT_FLOAT_EQ(128 * 0.00392157f, fromRgb.g);
    EXPECT_FLOAT_EQ(0.0f, fromRgb.b);
    EXPECT_FLOAT_EQ(1.0f, fromRgb.a);
    const std::uint8_t argb[4] = {64, 1, 2, 3};
    ColorRGBA fromArgb = ColorRGBA::fromBytesARGB(argb);
    EXPECT_FLOAT_EQ(64 * 0.00392157f, fromArgb.a);
    EXPECT_FLOAT_EQ(1 * 0.00392157f, fromArgb.r);
    EXPECT_FLOAT_EQ(3 * 0.00392157f, fromArgb.b);
    std::uint8_t out[4];
    // toBytesARGB writes alpha first: 0.25 * 255 = 63.75 gives 64, 0.5 gives 128, and -0.1 clamps
    // to 0.
    ColorRGBA(1.0f, 0.5f, -0.1f, 0.25f).toBytesARGB(out);
    EXPECT_EQ(64, out[0]);
    EXPECT_EQ(255, out[1]);
    EXPECT_EQ(128, out[2]);
    EXPECT_EQ(0, out[3]);
    std::uint8_t three[3];
    // The out-of-range 2.0 clamps to 255, and 0.999 rounds to 255.
    colorVectorToBytes(Vector3F(0.999f, 0.5f, 2.0f), three);
    EXPECT_EQ(255, three[0]);
    EXPECT_EQ(128, three[1]);
    EXPECT_EQ(255, three[2]);
    PixelARGB pixel;
    pixel.a = 1;
    pixel.r = 2;
    pixel.g = 3;
    pixel.b = 4;
    PixelARGB copied;
    // copyPixel copies every channel; the first and last are spot-checked.
    copyPixel(pixel, copied);
    EXPECT_EQ(4, copied.b);
    EXPECT_EQ(1, copied.a);
}

TEST(ColorRGBA, GreyValueWeighsTheChannels) {
    // Alpha plays no part: white at alpha 0 gives 1. The weights read off these cases are 0.37333
    // for red, 0.32 for green (0.16 at half) and 0.30667 for blue, which sum to 1.
    EXPECT_NEAR(1.0f, ColorRGBA(1, 1, 1, 0).greyValue(), 1e-6);
    EXPECT_NEAR(0.37333333f, ColorRGBA(1, 0, 0, 1).greyValue(), 1e-7);
    EXPECT_NEAR(0.16f, ColorRGBA(0, 0.5f, 0, 1).greyValue(), 1e-7);
    EXPECT_NEAR(0.30666667f, ColorRGBA(0, 0, 1, 1).greyValue(), 1e-7);
}
