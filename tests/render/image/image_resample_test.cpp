#include "render/image/image_resample.h"

#include <gtest/gtest.h>

#include "render/image/image_buffer.h"

namespace {

// Fills a float image with red values that number its pixels row by row.
void number(ImageBuffer& image) {
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ColorRGBA(float(y * width + x) / 16, 0, 0, 1));
}

}  // namespace

TEST(ImageResample, ShrinksByBlockMeansEnlargesByRepetitionAndCopiesAtTheSameSize) {
    struct Case {
        int sw, sh, tw, th;
        int tx, ty;
        float red;
    };
    const Case cases[] = {
        {4, 4, 2, 2, 1, 1, (10 + 11 + 14 + 15) / 64.0f},  // mean of a 2 x 2 block
        {4, 4, 2, 2, 0, 0, (0 + 1 + 4 + 5) / 64.0f},
        {2, 2, 4, 4, 3, 2, 3 / 16.0f},  // pixel (1, 1) repeated
        {2, 2, 4, 4, 1, 1, 0.0f},
        {3, 3, 3, 3, 2, 1, 5 / 16.0f},                           // copied
        {3, 1, 2, 1, 0, 0, (2 / 3.0f * 0 + 1 / 3.0f * 1) / 16},  // two thirds and a third
    };
    for (const Case& k : cases) {
        ImageBuffer source(k.sw, k.sh, PixelType::Float);
        number(source);
        ImageBuffer target(k.tw, k.th, PixelType::Float);
        EXPECT_EQ(resampleImageInto(source, target), 0);
        ColorRGBA c;
        target.getPixel(k.tx, k.ty, c);
        EXPECT_NEAR(c.r, k.red, 1e-6) << k.sw << "->" << k.tw;
        EXPECT_NEAR(c.a, 1.0f, 1e-6);
        EXPECT_FALSE(target.hasTransparency());
    }
}
