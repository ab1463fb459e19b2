/*
 * Checks the conversion of float ImageBuffers into DIBs and into qvPictures. createDIB writes four
 * bytes per pixel in blue, green, red, alpha order, truncating each value times 255 and clamping
 * to 0..255, and its header height is -2 whether flipped or not. copyToPicture grows the picture
 * by the given borders, marks the image's edge black when asked, and otherwise composites the
 * image over a background.
 */
#include "gl/image_dib.h"

#include <memory>

#include "render/image/image_buffer.h"
#include "toolkit/picture.h"
#include "win32_gtest.h"

TEST(ImageDIB, BytesAreBlueGreenRedAlphaTruncatedAndClamped) {
    ImageBuffer image(2, 2, PixelType::Float);
    image.setPixel(0, 0, ColorRGBA(0.5f, 0.25f, 1.0f, 1.0f));
    image.setPixel(1, 0, ColorRGBA(1.7f, -0.3f, 0.0f, 2.0f));
    image.setPixel(0, 1, ColorRGBA(0.0f, 0.0f, 0.0f, 0.5f));
    for (bool flip : {false, true}) {
        ImageDIB dib;
        ASSERT_TRUE(createDIB(image, flip, dib));
        EXPECT_EQ(dib.header.biHeight, -2);
        const auto* bytes = static_cast<const uint8_t*>(dib.bits);
        // Rows are two pixels of four bytes, so with flip the image's top row lands at byte 8, the
        // second DIB row.
        const uint8_t* top = bytes + (flip ? 8 : 0);
        // Blue 1.0 gives 255, green 0.25 * 255 = 63.75 truncates to 63, and red 0.5 * 255 = 127.5
        // truncates to 127.
        EXPECT_EQ(top[0], 255);  // blue
        EXPECT_EQ(top[1], 63);   // green
        EXPECT_EQ(top[2], 127);  // red
        EXPECT_EQ(top[3], 255);
        EXPECT_EQ(top[4], 0);    // clamped below
        EXPECT_EQ(top[6], 255);  // clamped above
        EXPECT_EQ(top[7], 255);
        // Releasing a made DIB returns nonzero and clears its handle; an empty one returns 0.
        EXPECT_NE(releaseDib(dib), 0);
        EXPECT_EQ(dib.handle, nullptr);
    }
    ImageDIB none;
    EXPECT_EQ(releaseDib(none), 0);
}

TEST(ImageDIB, PictureCopyHasBordersBlackEdgesAndCompositesOverTheBackground) {
    ImageBuffer image(10, 10, PixelType::Float);
    ImageBuffer background(10, 10, PixelType::Float);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            image.setPixel(x, y, ColorRGBA(0.5f, 0, 0, 0.5f));
            background.setPixel(x, y, ColorRGBA(0, 1, 0, 1));
        }
    std::unique_ptr<qvPicture> edged(copyToPicture(image, nullptr, nullptr, true, 2, 3));
    // Borders of 2 and 3 on each side give 10 + 2 * 2 = 14 by 10 + 2 * 3 = 16.
    EXPECT_EQ(edged->getWidth(), 14);
    EXPECT_EQ(edged->getHeight(), 16);
    // (2, 3) is the image's first pixel, drawn black as part of the edge.
    const uint8_t* corner = edged->pixelAddress(2, 3);
    EXPECT_EQ(corner[0] | corner[1] | corner[2], 0);
    EXPECT_EQ(edged->pixelAddress(5, 5)[2], 127);

    // Premultiplied over: red 0.5 + 0 * 0.5 = 0.5 and green 0 + 1 * 0.5 = 0.5, both 127 as bytes.
    std::unique_ptr<qvPicture> over(copyToPicture(image, &background, nullptr, false, 0, 0));
    const uint8_t* p = over->pixelAddress(4, 4);
    EXPECT_EQ(p[2], 127);  // red 0.5
    EXPECT_EQ(p[1], 127);  // green 0.5 of the background shows through
    EXPECT_EQ(p[0], 0);
}
