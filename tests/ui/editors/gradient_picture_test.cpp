// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include "win32_gtest.h"
#include <windows.h>
#include "ui/editors/gradient_picture.h"
// clang-format on

#include "document/gradient_picture.h"

#include <memory>

#include "materials/shaders/gradient.h"
#include "toolkit/picture.h"

// The picture holds the engine's pixels as they are: blue, green, red and
// alpha bytes, rows from the top.
TEST(RenderGradientPicture, WrapsTheEnginePixelsIntoA32BitPicture) {
    // The colour stops run from full red to full blue, and the opacity stops fall from white to
    // black. Stop channels use a 0 to 65535 scale.
    Gradient gradient;
    gradient.addColorStop(ColorStop(0.0, 65535, 0, 0));
    gradient.addColorStop(ColorStop(1.0, 0, 0, 65535));
    gradient.addOpacityStop(ColorStop(0.0, 65535, 65535, 65535));
    gradient.addOpacityStop(ColorStop(1.0, 0, 0, 0));
    struct Case {
        int width, height, kind;
        double angle, scale;
        int samples;
    } cases[] = {{505, 33, 0, 0, 1, 1}, {50, 50, 2, 0, 0.5, 4}, {7, 3, 5, 30, 0.9, 2}};
    // The cases vary size, kind, angle, scale and sample count. renderGradientPixels serves as the
    // reference, so each case checks that the picture carries those bytes unchanged, not any
    // particular colour.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<qvPicture> picture(renderGradientPicture(
            gradient, c.width, c.height, c.kind, c.angle, c.scale, c.samples));
        ASSERT_NE(nullptr, picture);
        ASSERT_EQ(c.width, picture->getWidth());
        ASSERT_EQ(c.height, picture->getHeight());
        GradientPixels expected = renderGradientPixels(gradient, c.width, c.height,
                                                       {c.kind, c.angle, c.scale}, c.samples);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // Each pixel is four bytes. A null address for an in-range pixel ends the case at
                // once, before its bytes would be read.
                const std::uint8_t* got = picture->pixelAddress(x, y);
                ASSERT_NE(nullptr, got);
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(expected.pixelAddress(x, y)[i], got[i]) << x << "," << y;
            }
    }
}
