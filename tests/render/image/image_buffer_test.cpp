/*
 * Tests ImageBuffer's pixel storage and whole-image operations: clamped coordinate access, byte
 * conversion, the tile-backed store chosen past a memory limit, premultiplying, compositing,
 * flattening onto a colour, cropping, flipping and converted copies. Each test builds small images
 * with setPixel or fill and reads them back with getPixel, so every check rests on those two calls
 * agreeing. Byte images are compared with a tolerance of about one level (0.01 or 0.004), because
 * a channel read back from 8 bits is only as exact as 1/255.
 */
#include "render/image/image_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>

#include "test_support/temp_folder.h"

namespace {

// Compares the four channels one by one so that a failure names the channel; the default tolerance
// suits float pixels, and callers widen it for byte pixels.
void expectColor(const ColorRGBA& expected, const ColorRGBA& c, float tolerance = 1e-6f) {
    EXPECT_NEAR(expected.r, c.r, tolerance);
    EXPECT_NEAR(expected.g, c.g, tolerance);
    EXPECT_NEAR(expected.b, c.b, tolerance);
    EXPECT_NEAR(expected.a, c.a, tolerance);
}

}  // namespace

// Out-of-range coordinates are clamped to the nearest edge pixel and the call returns -1 instead
// of 0: reading x = -5 gives column 0's pixel, and writing (12, 12) lands on (9, 9).
TEST(ImageBuffer, CoordinatesClampToTheEdge) {
    for (PixelType type : {PixelType::Float, PixelType::Byte}) {
        SCOPED_TRACE(static_cast<int>(type));
        ImageBuffer image(10, 10, type);
        ASSERT_EQ(0, image.setPixel(0, 3, ColorRGBA(1, 0, 0, 1)));
        ColorRGBA c;
        EXPECT_EQ(-1, image.getPixel(-5, 3, c));
        expectColor(ColorRGBA(1, 0, 0, 1), c, 0.01f);
        EXPECT_EQ(-1, image.setPixel(12, 12, ColorRGBA(0, 1, 0, 1)));
        EXPECT_EQ(0, image.getPixel(9, 9, c));
        expectColor(ColorRGBA(0, 1, 0, 1), c, 0.01f);
    }
}

// On writing, 0.5 scales to 127.5 and rounds to 128, 1.0 gives 255 and -0.2 is clamped to 0.
TEST(ImageBuffer, BytePixelsConvert) {
    ImageBuffer image(2, 1, PixelType::Byte);
    image.setPixel(0, 0, ColorRGBA(0.5f, 1.0f, -0.2f, 1.0f));
    const auto* bytes = static_cast<const std::uint8_t*>(image.pixelData());
    EXPECT_EQ(128, bytes[0]);
    EXPECT_EQ(255, bytes[1]);
    EXPECT_EQ(0, bytes[2]);
    ColorRGBA c;
    image.getPixel(0, 0, c);
    // A stored 255 reads back as a little more than 1.0, yet writing that value again still clamps
    // it to 255 (byte 5 is pixel 1's green).
    EXPECT_GT(c.g, 1.0f);
    image.setPixel(1, 0, c);
    EXPECT_EQ(255, bytes[5]);
}

// With the limit passed and a folder given, pixels live in tiles backed by a file, so pixelData
// has no single block to return.
TEST(ImageBuffer, MemoryLimitChoosesTileBackedStore) {
    TempFolder folder;
    // 1000 x 1000 floats is 16 MB, past the limit.
    ImageBuffer image;
    image.allocate(1000, 1000, PixelType::Float, nullptr, 2024000, folder.path().c_str());
    ASSERT_NE(nullptr, image.pixels()->tiles());
    EXPECT_EQ(25, image.pixels()->tiles()->maxResident());
    EXPECT_EQ(nullptr, image.pixelData());
    std::string path = image.pixels()->tiles()->path();
    EXPECT_TRUE(std::filesystem::exists(path));

    ImageBuffer bytes;
    bytes.allocate(1000, 1000, PixelType::Byte, nullptr, 2024000, folder.path().c_str());
    // A byte pixel takes a quarter of a float pixel's memory, so four times as many tiles (100
    // against 25) stay resident under the same limit.
    EXPECT_EQ(100, bytes.pixels()->tiles()->maxResident());

    // Pixels survive eviction: write across many tiles, read them back.
    for (int i = 0; i < 1000; i += 7) image.setPixel(i, 999 - i, ColorRGBA(i / 1000.0f, 0, 0, 1));
    for (int i = 0; i < 1000; i += 7) {
        ColorRGBA c;
        image.getPixel(i, 999 - i, c);
        ASSERT_EQ(i / 1000.0f, c.r) << i;
    }
    // Resetting the image deletes its backing file.
    image.reset();
    EXPECT_FALSE(std::filesystem::exists(path));

    ImageBuffer small;
    // Without a folder the same over-limit allocation throws bad_alloc, and PixelType::None throws
    // even for a 10 x 10 image.
    EXPECT_THROW(small.allocate(1000, 1000, PixelType::Float, nullptr, 1000000), std::bad_alloc);
    EXPECT_THROW(small.allocate(10, 10, PixelType::None, nullptr, 0), std::bad_alloc);
}

TEST(ImageBuffer, PremultiplyAndUnpremultiply) {
    ImageBuffer image(2, 1, PixelType::Float);
    image.setPixel(0, 0, ColorRGBA(0.3f, 0.2f, 0.1f, 1.0f));
    image.setPixel(1, 0, ColorRGBA(1.0f, 0.5f, 0.0f, 0.5f));
    // Premultiplying leaves the opaque pixel as it is and halves the colour of the
    // half-transparent one: (1, 0.5, 0) becomes (0.5, 0.25, 0).
    image.premultiply();
    ColorRGBA c;
    image.getPixel(0, 0, c);
    expectColor(ColorRGBA(0.3f, 0.2f, 0.1f, 1.0f), c);
    image.getPixel(1, 0, c);
    expectColor(ColorRGBA(0.5f, 0.25f, 0.0f, 0.5f), c);
    image.setPixel(1, 0, ColorRGBA(0.6f, 0.0f, 0.0f, 0.5f));
    // 0.6 / 0.5 would be 1.2, but the expected red is 1.0, so the unpremultiplied colour is held
    // at 1.
    image.unpremultiply();
    image.getPixel(1, 0, c);
    expectColor(ColorRGBA(1.0f, 0.0f, 0.0f, 0.5f), c);
    EXPECT_TRUE(image.hasTransparency());
}

TEST(ImageBuffer, CompositeOverNeedsTheSameSize) {
    ImageBuffer front(10, 10, PixelType::Float), other(10, 11, PixelType::Float);
    front.fill(ColorRGBA(0.5f, 0, 0, 0.5f));
    // A size mismatch returns -1 and leaves the front image unchanged.
    EXPECT_EQ(-1, front.compositeOver(&other, false, false));
    ColorRGBA c;
    front.getPixel(3, 3, c);
    expectColor(ColorRGBA(0.5f, 0, 0, 0.5f), c);

    ImageBuffer back(10, 10, PixelType::Float);
    back.fill(ColorRGBA(0, 0, 1, 1));
    back.setPixel(0, 9, ColorRGBA(0, 1, 0, 1));
    // The result is front + back × (1 − front alpha): at (0, 0) red 0.5 + 0 × 0.5 and green 0 + 1
    // × 0.5 over the green pixel that the flip moves from row 9 to row 0.
    ASSERT_EQ(0, front.compositeOver(&back, false, true));
    front.getPixel(0, 0, c);  // over the flipped background's row 9
    expectColor(ColorRGBA(0.5f, 0.5f, 0, 1), c);
    front.getPixel(5, 5, c);
    expectColor(ColorRGBA(0.5f, 0, 0.5f, 1), c);
}

// The screen bytes of a picture over a colour are flattenOnColor's pixels,
// for floats read straight from memory and for bytes through their pixels
// (a byte picture's flattened copy is rounded once more: one level apart).
TEST(ImageBuffer, FlattenedScreenBytesAreTheFlattenedPixels) {
    const ColorRGBA pixels[] = {
        {1, 0.5f, 0, 1}, {0.2f, 0.4f, 0.8f, 0.5f}, {0, 0, 0, 0}, {1.5f, -0.2f, 0.3f, 0.25f}};
    const Vector3D under(0.25, 0.5, 1.0);
    for (PixelType type : {PixelType::Float, PixelType::Byte})
        for (bool straight : {true, false}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(type) << " " << straight);
            ImageBuffer image(2, 2, type);
            for (int i = 0; i < 4; ++i) ASSERT_EQ(0, image.setPixel(i % 2, i / 2, pixels[i]));
            // Four pixels of four bytes each, in B, G, R, A order.
            std::uint8_t bytes[16];
            image.flattenOnColorBGRA(under, straight, bytes);
            const std::unique_ptr<ImageBuffer> flat = image.flattenOnColor(under, straight);
            for (int i = 0; i < 4; ++i) {
                ColorRGBA c;
                flat->getPixel(i % 2, i / 2, c);
                // Rounds a clamped channel to the nearest byte; the test allows one level of
                // difference for the byte image's extra rounding.
                const auto byte = [](float v) {
                    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
                };
                EXPECT_NEAR(byte(c.b), bytes[4 * i], 1) << i;
                EXPECT_NEAR(byte(c.g), bytes[4 * i + 1], 1) << i;
                EXPECT_NEAR(byte(c.r), bytes[4 * i + 2], 1) << i;
                // Flattening onto an opaque colour always yields an opaque byte.
                EXPECT_EQ(255, bytes[4 * i + 3]) << i;
            }
        }
}

TEST(ImageBuffer, CropFlipAndConvertedCopy) {
    ImageBuffer image(20, 10, PixelType::Float);
    for (int y = 0; y < 10; ++y) image.setPixel(0, y, ColorRGBA(y / 10.0f, 0, 0, 1));
    // These arguments return a copy of the whole 20 x 10 image.
    auto full = image.crop(-3, 0, 0, 0, false);
    ASSERT_EQ(20, full->width());
    ASSERT_EQ(10, full->height());
    ColorRGBA c;
    full->getPixel(0, 7, c);
    EXPECT_FLOAT_EQ(0.7f, c.r);
    // In the flipped 4-row crop, row 0 holds source row 3 (red 0.3).
    auto flipped = image.crop(0, 0, 5, 4, true);
    flipped->getPixel(0, 0, c);
    EXPECT_FLOAT_EQ(0.3f, c.r);
    image.flipVertical();
    image.getPixel(0, 0, c);
    EXPECT_FLOAT_EQ(0.9f, c.r);

    image.setHasAlphaChannel(true);
    // The converted copy does not carry over the alpha-channel flag set on its source.
    ImageBuffer copy(image, PixelType::Byte);
    EXPECT_EQ(PixelType::Byte, copy.pixelType());
    EXPECT_FALSE(copy.hasAlphaChannel());
    copy.getPixel(0, 0, c);
    EXPECT_NEAR(0.9f, c.r, 0.004f);
}
