/*
 * Table-driven checks of pure GL helper functions. The tests cover letterbox insets, multisample
 * count clamping, whole-word matching in extension lists, spot light exponent and cutoff clamping,
 * and contrast colours derived from a background. Each function is checked on its own.
 */
#include "render/gl_limits.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GlLimits, LetterboxInsets) {
    struct Case {
        int width, height, outputWidth, outputHeight;
        double pixelAspect;
        int insetX, insetY;
    };
    const Case cases[] = {
        {640, 480, 100, 100, 1.0, 80, 0},      // wider view: side bars
        {480, 640, 100, 100, 1.0, 0, 80},      // taller view: top and bottom bars
        {640, 480, 640, 480, 1.0, 0, 0},       // same aspect
        {641, 480, 640, 480, 1.0, 0, 0},       // one pixel wider: an inset of half a pixel
        {720, 480, 720, 540, 4.0 / 3, 0, 37},  // pixel aspect widens the output
        {101, 100, 100, 100, 1.0, 0, 0},
    };
    for (const Case& k : cases) {
        // The insets start at -1, so a call that leaves either one unwritten fails the test.
        int x = -1, y = -1;
        letterboxInsets(k.width, k.height, k.outputWidth, k.outputHeight, k.pixelAspect, x, y);
        EXPECT_EQ(x, k.insetX) << k.width << "x" << k.height;
        EXPECT_EQ(y, k.insetY) << k.width << "x" << k.height;
    }
}

TEST(GlLimits, MultisampleCountStaysWithinWhatTheContextSupports) {
    // A request of 4 with 8 supported gives 3, a request of 17 with 4 supported is capped at 4,
    // and a request of zero or less, or support of zero, gives 0.
    EXPECT_EQ(multisampleCount(4, 8), 3);
    EXPECT_EQ(multisampleCount(0, 8), 0);
    EXPECT_EQ(multisampleCount(-3, 8), 0);
    EXPECT_EQ(multisampleCount(17, 4), 4);
    EXPECT_EQ(multisampleCount(4, 0), 0);
}

TEST(GlLimits, ExtensionListsMatchWholeNamesOnly) {
    const char* list = "GL_ARB_multitexture GL_EXT_framebuffer_object_ext GL_EXT_framebuffer_blit";
    // This name is only a prefix of a longer token in the list, so it does not match.
    EXPECT_FALSE(extensionListHas(list, "GL_EXT_framebuffer_object"));
    EXPECT_TRUE(extensionListHas(list, "GL_EXT_framebuffer_blit"));
    EXPECT_TRUE(extensionListHas(list, "GL_ARB_multitexture"));
    // A fragment of a name does not match.
    EXPECT_FALSE(extensionListHas(list, "GL_ARB"));
    // The name embedded inside a longer token "XWGL_..." does not match.
    EXPECT_FALSE(extensionListHas("XWGL_ARB_pbuffer WGL_ARB_pixel_format", "WGL_ARB_pbuffer"));
    // Spaces around the only entry are allowed.
    EXPECT_TRUE(extensionListHas("  WGL_ARB_pbuffer  ", "WGL_ARB_pbuffer"));
    // A null list and an empty list both give false.
    EXPECT_FALSE(extensionListHas(nullptr, "WGL_ARB_pbuffer"));
    EXPECT_FALSE(extensionListHas("", "WGL_ARB_pbuffer"));
}

TEST(GlLimits, SpotTermsStayWithinWhatOpenGLAccepts) {
    EXPECT_EQ(glSpotExponent(0, 0), 0.0f);  // ln(cos 0) = 0: clamped from -inf
    // A cutoff of 0 becomes 1 and one of 120 becomes 90.
    EXPECT_EQ(glSpotCutoff(0), 1.0f);
    EXPECT_EQ(glSpotCutoff(120), 90.0f);
    // ln 0.9 / ln cos 30 degrees = -0.1053605 / -0.1438410
    EXPECT_NEAR(glSpotExponent(20, 40), 0.732479f, 1e-5);
    // ln 0.9 / ln cos 60 degrees = -0.1053605 / -0.6931472
    EXPECT_NEAR(glSpotExponent(50, 70), 0.152003f, 1e-5);
    // ln 0.9 / ln cos 1 degree = -0.1053605 / -0.0001523 = 691.7: clamped
    EXPECT_EQ(glSpotExponent(1, 1), 128.0f);
    // A very narrow cone also gives the cap of 128.
    EXPECT_EQ(glSpotExponent(0.01, 0.01), 128.0f);
    // Cones whose cosine is at or below 0 (or NaN) give 0, never a NaN.
    EXPECT_EQ(glSpotExponent(90, 92), 0.0f);  // cos 91 degrees < 0
    EXPECT_EQ(glSpotExponent(100, 120), 0.0f);
    EXPECT_EQ(glSpotExponent(std::nan(""), 10), 0.0f);
}

TEST(GlLimits, ContrastColoursFollowTheBackgroundsLuminance) {
    ColorRGBA dark = contrastShiftColor(ColorRGBA(0, 0, 0, 0.5f));
    // A black background gives channels of 0.05 and keeps its alpha of 0.5.
    EXPECT_FLOAT_EQ(dark.r, 0.05f);
    EXPECT_FLOAT_EQ(dark.b, 0.05f);
    EXPECT_FLOAT_EQ(dark.a, 0.5f);
    ColorRGBA light = contrastShiftColor(ColorRGBA(1, 1, 1, 1));
    // A white background gives channels of 0.97.
    EXPECT_FLOAT_EQ(light.g, 0.97f);
    // contrastGrey gives 1.0 for a dark grey and 0.15 for a light one.
    EXPECT_FLOAT_EQ(contrastGrey(ColorRGBA(0.2f, 0.2f, 0.2f, 1)).r, 1.0f);
    EXPECT_FLOAT_EQ(contrastGrey(ColorRGBA(0.8f, 0.8f, 0.8f, 1)).r, 0.15f);
}
