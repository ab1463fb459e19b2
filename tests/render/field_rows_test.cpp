// FieldRows: one field's rows kept aside and written back, on images of odd
// and even heights (the last row of an odd height belongs to the even field).
#include "render/field_rows.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/image/image_buffer.h"

namespace {

const ColorRGBA kTransparentBlack(0, 0, 0, 0);

// Pixel (x, y) of the original picture: every channel tells the row.
ColorRGBA original(int x, int y) {
    return ColorRGBA(0.1f * y, 0.01f * x, 1.0f + y, 0.5f);
}

TEST(FieldRows, TheKeptFieldComesBackAndTheOtherRowsStay) {
    struct Case {
        int height;
        bool oddRows;
    } cases[] = {{5, false}, {5, true}, {4, false}, {4, true}, {1, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.oddRows ? " odd" : " even"));
        ImageBuffer image(3, c.height, PixelType::Float);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < 3; ++x) image.setPixel(x, y, original(x, y));
        FieldRows kept(image, c.oddRows);
        // The later field: every row painted over.
        const ColorRGBA later(0.9f, 0.8f, 0.7f, 1.0f);
        image.fill(later);
        kept.restore(image);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < 3; ++x) {
                SCOPED_TRACE(testing::Message() << x << ", " << y);
                const ColorRGBA expected = (y % 2 == 1) == c.oddRows ? original(x, y) : later;
                ColorRGBA p;
                image.getPixel(x, y, p);
                EXPECT_EQ(expected.r, p.r);
                EXPECT_EQ(expected.g, p.g);
                EXPECT_EQ(expected.b, p.b);
                EXPECT_EQ(expected.a, p.a);
            }
    }
}

// Kept with a clear, an opaque picture becomes transparent black (and says
// so) while its field still comes back; byte pixels, of which nothing is
// kept, are cleared all the same.
TEST(FieldRows, KeepingWithAClearLeavesATransparentImage) {
    for (const bool oddRows : {false, true}) {
        SCOPED_TRACE(oddRows ? "odd" : "even");
        ImageBuffer image(3, 5, PixelType::Float);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x) image.setPixel(x, y, ColorRGBA(0.1f * y, 0.01f * x, 1, 1));
        ASSERT_FALSE(image.hasTransparency());
        FieldRows kept(image, oddRows, true);
        EXPECT_TRUE(image.hasTransparency());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x) {
                ColorRGBA p(9, 9, 9, 9);
                image.getPixel(x, y, p);
                EXPECT_EQ(0, std::memcmp(&kTransparentBlack, &p, sizeof p)) << x << ", " << y;
            }
        kept.restore(image);
        for (int y = 0; y < 5; ++y) {
            ColorRGBA p;
            image.getPixel(2, y, p);
            EXPECT_EQ((y % 2 == 1) == oddRows ? 0.1f * y : 0.0f, p.r) << y;
        }
    }
    ImageBuffer bytes(2, 3, PixelType::Byte);
    bytes.fill(ColorRGBA(1, 1, 1, 1));
    FieldRows none(bytes, false, true);
    ColorRGBA p;
    bytes.getPixel(1, 2, p);
    EXPECT_EQ(0.0f, p.r);
    EXPECT_EQ(0.0f, p.a);
}

TEST(FieldRows, AnImageOfAnotherSizeOrKindIsLeftAlone) {
    ImageBuffer image(2, 3, PixelType::Float);
    image.fill(ColorRGBA(0.25f, 0.25f, 0.25f, 1));
    FieldRows kept(image, false);
    ImageBuffer wider(3, 3, PixelType::Float);
    kept.restore(wider);
    ColorRGBA p;
    wider.getPixel(0, 0, p);
    EXPECT_EQ(0.0f, p.r);
    // Byte pixels keep nothing, so nothing comes back either.
    ImageBuffer bytes(2, 3, PixelType::Byte);
    FieldRows none(bytes, false);
    none.restore(image);
    image.getPixel(0, 0, p);
    EXPECT_EQ(0.25f, p.r);
}

}  // namespace
