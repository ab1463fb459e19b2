/*
 * Tests how ImageBuffer loads and saves pictures through the FreeImage library. The helpers build
 * pictures with FreeImage itself, writing the row y from the top into scan line height − 1 − y
 * because FreeImage stores the bottom line first, save them into a temporary folder, and read
 * single pixels of saved files back as raw bytes. The tests check loadFloat's row order, alpha and
 * transparency flags, how it decodes 8-bit grey, palette and packed 16-bit bitmaps, and that it
 * rejects files that are not bitmaps or cannot be read. They also check saveFreeImage's byte
 * truncation and clamping, its row order and depth, its refusal of formats it cannot use, and that
 * a failed write keeps the earlier file.
 */
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "materials/thumbnail.h"
#include "render/image/image_buffer.h"
#include "test_support/temp_folder.h"

namespace {

// A picture made with the library itself: width x height at depth, each
// pixel set by paint (x, y from the top-left, the bytes of its scan-line
// place).
using Painter = std::function<void(int x, int y, BYTE* pixel)>;

// Calls initialisePictureLibrary before any FreeImage call. Each pixel gets depth / 8 bytes of its
// scan line, so an 8-bit picture gets one palette index and a 16-bit one gets two bytes; the
// colour masks only matter for the packed 16-bit pictures. The caller owns the bitmap and passes
// it to savePicture, which frees it.
FIBITMAP* makePicture(int width, int height, int depth, const Painter& paint, unsigned red = 0,
                      unsigned green = 0, unsigned blue = 0) {
    initialisePictureLibrary();
    FIBITMAP* picture = FreeImage_Allocate(width, height, depth, red, green, blue);
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(picture, height - 1 - y);
        for (int x = 0; x < width; ++x) paint(x, y, line + x * (depth / 8));
    }
    return picture;
}

// Frees the picture after a successful save, so each picture passed here must not be used again.
void savePicture(FIBITMAP* picture, FREE_IMAGE_FORMAT format, const std::string& path) {
    ASSERT_TRUE(FreeImage_Save(format, picture, path.c_str(), 0));
    FreeImage_Unload(picture);
}

ColorRGBA pixelAt(const ImageBuffer& image, int x, int y) {
    ColorRGBA c;
    image.getPixel(x, y, c);
    return c;
}

void expectColor(const ColorRGBA& expected, const ColorRGBA& c, float tolerance = 1e-6f) {
    EXPECT_NEAR(expected.r, c.r, tolerance);
    EXPECT_NEAR(expected.g, c.g, tolerance);
    EXPECT_NEAR(expected.b, c.b, tolerance);
    EXPECT_NEAR(expected.a, c.a, tolerance);
}

// The bytes (b, g, r[, a]) of pixel (x, y from the top) of a saved picture,
// with its depth.
struct SavedPixel {
    unsigned depth = 0;
    BYTE bytes[4] = {};
};
// The format is read from the file's contents, with the extension as a fallback. When the load
// fails the result keeps depth 0, which is why callers assert on the depth before the bytes. At
// most four bytes are copied in FreeImage's own channel order, so a 24-bit pixel leaves its fourth
// byte 0.
SavedPixel readSavedPixel(const std::string& path, int x, int yFromTop) {
    SavedPixel out;
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path.c_str());
    FIBITMAP* picture = FreeImage_Load(format, path.c_str(), 0);
    if (picture == nullptr) return out;
    out.depth = FreeImage_GetBPP(picture);
    const int height = static_cast<int>(FreeImage_GetHeight(picture));
    const BYTE* p = FreeImage_GetScanLine(picture, height - 1 - yFromTop) + x * (out.depth / 8);
    for (unsigned i = 0; i < out.depth / 8 && i < 4; ++i) out.bytes[i] = p[i];
    FreeImage_Unload(picture);
    return out;
}

}  // namespace

TEST(ImageFiles, A24BitPictureLoadsWithItsBottomRowFirst) {
    TempFolder folder;
    const std::string path = folder / "corner.png";
    // Top-left red, bottom-right green, the rest blue-grey (0x40, 0x80, 0xC0).
    savePicture(makePicture(4, 3, 24,
                            [](int x, int y, BYTE* p) {
                                // Clearing the other channels below makes the two corners pure red
                                // and pure green.
                                p[FI_RGBA_RED] = x == 0 && y == 0 ? 255 : 0x40;
                                p[FI_RGBA_GREEN] = x == 3 && y == 2 ? 255 : 0x80;
                                p[FI_RGBA_BLUE] =
                                    (x == 0 && y == 0) || (x == 3 && y == 2) ? 0 : 0xC0;
                                if (x == 0 && y == 0) p[FI_RGBA_GREEN] = 0;
                                if (x == 3 && y == 2) p[FI_RGBA_RED] = 0;
                            }),
                FIF_PNG, path);
    ImageBuffer image;
    ASSERT_EQ(0, image.loadFloat(path.c_str()));
    EXPECT_EQ(4, image.width());
    EXPECT_EQ(3, image.height());
    EXPECT_EQ(PixelType::Float, image.pixelType());
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_FALSE(image.hasTransparency());
    // ImageBuffer's row 0 is the picture's bottom row: the top-left red pixel is found at (0, 2)
    // and the bottom-right green one at (3, 0).
    expectColor(ColorRGBA(1, 0, 0, 1), pixelAt(image, 0, 2));
    expectColor(ColorRGBA(0, 1, 0, 1), pixelAt(image, 3, 0));
    // The other pixels load as their bytes divided by 255.
    expectColor(ColorRGBA(0x40 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f, 1), pixelAt(image, 1, 1));
}

TEST(ImageFiles, A32BitPictureLoadsItsAlphaAndTellsTransparency) {
    TempFolder folder;
    // Even a single alpha of 254 counts as transparency, while an alpha of 255 everywhere does
    // not, although the 32-bit file still reports an alpha channel.
    for (int lowAlpha : {255, 254, 0}) {
        SCOPED_TRACE(lowAlpha);
        // TIFF keeps the alpha of an opaque picture (PNG leaves it out).
        const std::string path = folder / ("alpha" + std::to_string(lowAlpha) + ".tif");
        savePicture(makePicture(3, 2, 32,
                                [&](int x, int y, BYTE* p) {
                                    p[FI_RGBA_RED] = 10;
                                    p[FI_RGBA_GREEN] = 20;
                                    p[FI_RGBA_BLUE] = 30;
                                    p[FI_RGBA_ALPHA] = x == 2 && y == 1 ? lowAlpha : 255;
                                }),
                    FIF_TIFF, path);
        ImageBuffer image;
        ASSERT_EQ(0, image.loadFloat(path.c_str()));
        EXPECT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(lowAlpha < 255, image.hasTransparency());
        expectColor(ColorRGBA(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, lowAlpha / 255.0f),
                    pixelAt(image, 2, 0));
        EXPECT_FLOAT_EQ(1.0f, pixelAt(image, 0, 0).a);
    }
}

// Grey, palette and packed 16-bit pictures all load their colours.
TEST(ImageFiles, GreyPaletteAndPacked16BitPicturesLoadTheirColours) {
    TempFolder folder;
    // Pixel (1, 0) from the top of a 2 x 2 picture; the others are black.
    struct Case {
        const char* name;
        std::function<FIBITMAP*()> make;
        ColorRGBA expected;
        float tolerance;
    };
    // The palette is a ramp in which entry i is grey level i, so index 0x66 should load as 0x66 /
    // 255 in each channel.
    auto greyPicture = [] {
        FIBITMAP* p =
            makePicture(2, 2, 8, [](int x, int y, BYTE* b) { *b = x == 1 && y == 0 ? 0x66 : 0; });
        RGBQUAD* palette = FreeImage_GetPalette(p);
        for (int i = 0; i < 256; ++i)
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
        return p;
    };
    auto palettePicture = [] {
        // Palette number 1 is orange; a grey reading would give 1/255.
        FIBITMAP* p =
            makePicture(2, 2, 8, [](int x, int y, BYTE* b) { *b = x == 1 && y == 0 ? 1 : 0; });
        RGBQUAD* palette = FreeImage_GetPalette(p);
        // Entry 0 is black, which gives the other three pixels their expected colour.
        palette[0] = RGBQUAD{0, 0, 0, 0};
        palette[1].rgbRed = 255;
        palette[1].rgbGreen = 128;
        palette[1].rgbBlue = 0;
        return p;
    };
    // 16-bit pixels hold packed 5-6-5 or 5-5-5 red, green and blue.
    auto packed = [](bool sixGreen) {
        return [sixGreen] {
            return sixGreen
                       ? makePicture(
                             2, 2, 16,
                             [](int x, int y, BYTE* b) {
                                 // In 5-6-5 packing, red 31 of 31 gives 1, and green 32 of 63
                                 // gives about 0.508, inside the 0.01 tolerance around 0.5.
                                 WORD v = x == 1 && y == 0 ? WORD((31 << 11) | (32 << 5) | 0) : 0;
                                 b[0] = v & 0xFF;
                                 b[1] = v >> 8;
                             },
                             FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK)
                       : makePicture(
                             2, 2, 16,
                             [](int x, int y, BYTE* b) {
                                 // In 5-5-5 packing, green 16 of 31 gives about 0.516, so this
                                 // case needs a 0.03 tolerance.
                                 WORD v = x == 1 && y == 0 ? WORD((31 << 10) | (16 << 5) | 0) : 0;
                                 b[0] = v & 0xFF;
                                 b[1] = v >> 8;
                             },
                             FI16_555_RED_MASK, FI16_555_GREEN_MASK, FI16_555_BLUE_MASK);
        };
    };
    const Case cases[] = {
        {"grey", greyPicture, ColorRGBA(0x66 / 255.0f, 0x66 / 255.0f, 0x66 / 255.0f, 1), 1e-6f},
        {"palette", palettePicture, ColorRGBA(1, 128 / 255.0f, 0, 1), 1e-6f},
        {"rgb565", packed(true), ColorRGBA(1, 0.5f, 0, 1), 0.01f},
        {"rgb555", packed(false), ColorRGBA(1, 0.5f, 0, 1), 0.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (std::string(c.name) + ".bmp");
        savePicture(c.make(), FIF_BMP, path);
        ImageBuffer image;
        ASSERT_EQ(0, image.loadFloat(path.c_str()));
        EXPECT_EQ(2, image.width());
        // Pixel (1, 0) from the top of a 2-row picture is (1, 1) in the buffer.
        expectColor(c.expected, pixelAt(image, 1, 1), c.tolerance);
        expectColor(ColorRGBA(0, 0, 0, 1), pixelAt(image, 0, 0), c.tolerance);
        EXPECT_FALSE(image.hasTransparency());
    }
}

TEST(ImageFiles, PicturesThatAreNotStandardBitmapsLoadNothing) {
    TempFolder folder;
    const std::string grey16 = folder / "grey16.png";
    // A 16-bit single-channel image is not a standard bitmap type, so it stands for a readable
    // picture that loadFloat still refuses.
    FIBITMAP* picture = FreeImage_AllocateT(FIT_UINT16, 2, 2, 16);
    ASSERT_NE(nullptr, picture);
    savePicture(picture, FIF_PNG, grey16);
    const std::string text = folder / "notes.png";
    writeTestFile(text, "not a picture at all");
    for (const std::string& path : {grey16, text, folder / "missing.png"}) {
        SCOPED_TRACE(path);
        ImageBuffer image(2, 2, PixelType::Float);
        // A failed load returns -1 and also drops the 2 x 2 pixels the image held before, leaving
        // no pixels and PixelType::None.
        EXPECT_EQ(-1, image.loadFloat(path.c_str()));
        EXPECT_EQ(nullptr, image.pixels());
        EXPECT_EQ(PixelType::None, image.pixelType());
        // The loading constructor reports a failed load through its state: no pixels and an empty
        // name.
        ImageBuffer loaded(path.c_str(), false);
        EXPECT_EQ(nullptr, loaded.pixels());
        EXPECT_STREQ("", loaded.name());
    }
    const std::string good = folder / "good.png";
    savePicture(makePicture(1, 1, 24, [](int, int, BYTE* p) { p[0] = p[1] = p[2] = 9; }), FIF_PNG,
                good);
    ImageBuffer loaded(good.c_str(), false);
    EXPECT_EQ(1, loaded.width());
    // A successful load records its path as the image's name.
    EXPECT_EQ(good, loaded.name());
}

TEST(ImageFiles, SavingTruncatesAndHoldsChannelsWithinAByte) {
    TempFolder folder;
    struct Case {
        float value;
        int byte;
    };
    // The channels are truncated rather than rounded: 0.5 × 255 = 127.5 saves as 127, and 0.999 ×
    // 255 ≈ 254.7 as 254; values outside 0..1 are clamped to 0 or 255.
    const Case cases[] = {{0.5f, 127}, {1.0f, 255}, {0.999f, 254}, {0.0f, 0},
                          {1.2f, 255}, {-0.2f, 0},  {-0.1f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ImageBuffer image(2, 2, PixelType::Float);
        image.fill(ColorRGBA(c.value, c.value, c.value, c.value));
        const std::string path = folder / "value.tga";
        ASSERT_EQ(0, image.saveFreeImage(path.c_str(), true));
        SavedPixel pixel = readSavedPixel(path, 1, 1);
        ASSERT_EQ(32u, pixel.depth);
        // All four channels were filled with the same value, so every byte, alpha included, must
        // match.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.byte, pixel.bytes[i]) << i;
    }
}

TEST(ImageFiles, SavingWritesRowZeroAsTheTopRowAtTheAskedDepth) {
    TempFolder folder;
    ImageBuffer image(3, 4, PixelType::Float);
    image.fill(ColorRGBA(0, 0, 0, 0.5f));
    for (int x = 0; x < 3; ++x) image.setPixel(x, 0, ColorRGBA(1, 1, 1, 1));
    struct Case {
        const char* name;
        bool alpha;
        unsigned depth;
    };
    for (const Case& c : {Case{"top.png", true, 32}, Case{"top.bmp", false, 24}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        // Asking for alpha gives a 32-bit PNG, and without it a 24-bit BMP.
        ASSERT_EQ(0, image.saveFreeImage(path.c_str(), c.alpha));
        SavedPixel top = readSavedPixel(path, 2, 0);
        SavedPixel below = readSavedPixel(path, 2, 1);
        ASSERT_EQ(c.depth, top.depth);
        // Bytes 0 and 2 are blue and red in the saved pixel order, both 255 for the white top row.
        EXPECT_EQ(255, top.bytes[0]);
        EXPECT_EQ(255, top.bytes[2]);
        EXPECT_EQ(0, below.bytes[2]);
        // An alpha of 0.5 truncates to 127.
        if (c.alpha) EXPECT_EQ(127, below.bytes[FI_RGBA_ALPHA]);
    }
    // An opaque picture keeps its alpha too (in a format that does not
    // leave an opaque alpha out, as PNG does).
    image.fill(ColorRGBA(0, 0, 0, 1));
    ASSERT_EQ(0, image.saveFreeImage((folder / "opaque.tif").c_str(), true));
    SavedPixel opaque = readSavedPixel(folder / "opaque.tif", 0, 0);
    EXPECT_EQ(32u, opaque.depth);
    EXPECT_EQ(255, opaque.bytes[FI_RGBA_ALPHA]);
}

TEST(ImageFiles, SavingFailsWithoutAFormatThatTakesTheDepth) {
    TempFolder folder;
    ImageBuffer image(2, 2, PixelType::Float);
    // No known extension, and JPEG, which holds no alpha.
    for (const char* name : {"picture", "picture.unknownext", "picture.jpg"}) {
        SCOPED_TRACE(name);
        // No file may be created by a refused save, which the empty-folder check confirms.
        EXPECT_EQ(-1, image.saveFreeImage((folder / name).c_str(), true));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    ImageBuffer empty;
    // An image without pixels refuses to save.
    EXPECT_EQ(-1, empty.saveFreeImage((folder / "empty.png").c_str(), false));
    // A write that fails (here a folder stands where the picture is first
    // written) keeps the file that was there, and the folder.
    const std::string kept = folder / "kept.png";
    writeTestFile(kept, "earlier");
    std::filesystem::create_directory(kept + ".saving");
    EXPECT_EQ(-1, image.saveFreeImage(kept.c_str(), false));
    // The earlier contents survive the failed save unchanged.
    EXPECT_EQ("earlier", readTestFile(kept));
    EXPECT_TRUE(std::filesystem::is_directory(kept + ".saving"));
}

TEST(ImageFiles, AByteImageSavesItsOwnBytes) {
    TempFolder folder;
    const std::uint8_t bytes[2 * 4] = {200, 100, 7, 255, 1, 2, 3, 128};
    // The pixels are taken from memory as R, G, B, A per pixel, while the saved pixel is read
    // through FreeImage's channel indices because its byte order differs.
    ImageBuffer image(2, 1, PixelType::Byte, bytes);
    const std::string path = folder / "bytes.png";
    ASSERT_EQ(0, image.saveFreeImage(path.c_str(), true));
    for (int x = 0; x < 2; ++x) {
        SCOPED_TRACE(x);
        SavedPixel pixel = readSavedPixel(path, x, 0);
        EXPECT_EQ(bytes[x * 4 + 0], pixel.bytes[FI_RGBA_RED]);
        EXPECT_EQ(bytes[x * 4 + 1], pixel.bytes[FI_RGBA_GREEN]);
        EXPECT_EQ(bytes[x * 4 + 2], pixel.bytes[FI_RGBA_BLUE]);
        EXPECT_EQ(bytes[x * 4 + 3], pixel.bytes[FI_RGBA_ALPHA]);
    }
}
