/*
 * Checks qvDevice drawing by painting into off-screen 24-bit pictures that start white. Most
 * checks read back single pixels or the bounding box of every non-white pixel. Other tests check
 * that pens, brushes and fonts put back the GDI object they replaced. They also check that a
 * device over a DC it did not make leaves that DC usable, and that a screen device holds its DC
 * only between beginDrawing and endDrawing. The last group checks the LOGFONT behind each standard
 * qvFont kind.
 */
#include "toolkit/device.h"

#include <memory>

#include "toolkit/drawing_items.h"
#include "toolkit/picture.h"
#include "toolkit/region.h"
#include "win32_gtest.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

COLORREF pixelOf(qvPicture& picture, int x, int y) {
    const uint8_t* p = picture.pixelAddress(x, y);
    // The picture keeps each pixel's bytes as blue, green, red, so they are reversed into a
    // COLORREF.
    return RGB(p[2], p[1], p[0]);
}

// An off-screen picture with a device over it, filled white.
struct Canvas {
    qvPicture picture;
    qvDevice device;
    // Members are built in declaration order. Since picture is declared first, the device is built
    // over a picture that already exists.
    Canvas(int w, int h) : picture(w, h, 24), device(&picture) {
        // 65535 is full intensity in each 16-bit channel.
        qvBrush white(65535, 65535, 65535);
        device.fillRect(qvRect(0, 0, w, h), white);
    }
    COLORREF at(int x, int y) { return pixelOf(picture, x, y); }
    // The bounding box of non-white pixels.
    qvRect ink() {
        // Starts as an inverted box, with left and top beyond any picture and right and bottom at
        // -1. A canvas with no ink returns exactly this box, which the focus rectangle test
        // compares against.
        qvRect box(1 << 20, 1 << 20, -1, -1);
        for (int y = 0; y < picture.getHeight(); ++y) {
            for (int x = 0; x < picture.getWidth(); ++x) {
                if (at(x, y) == kWhite) continue;
                // Right and bottom are exclusive. A single dark pixel at (3, 4) gives the box (3,
                // 4, 4, 5).
                box.set(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                        std::max(box.bottom, y + 1));
            }
        }
        return box;
    }
};

}  // namespace

TEST(Device, StrokedRectangleLiesInsideItsRightAndBottomEdges) {
    Canvas canvas(40, 30);
    qvPen pen(1, nullptr);  // a null colour draws black
    pen.selectInto(&canvas.device);
    canvas.device.strokeRect(qvRect(10, 10, 20, 15));
    // The rectangle (10, 10, 20, 15) inks columns 10 to 19 and rows 10 to 14. The cases check the
    // four corners black, and check white inside, one past the right and bottom edges, and one
    // before the left edge.
    EXPECT_EQ(qvRect(10, 10, 20, 15), canvas.ink());
    struct Case {
        int x, y;
        COLORREF color;
    };
    const Case cases[] = {
        {10, 10, kBlack}, {19, 10, kBlack}, {10, 14, kBlack}, {19, 14, kBlack},
        {15, 12, kWhite}, {20, 12, kWhite}, {15, 15, kWhite}, {9, 12, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.color, canvas.at(c.x, c.y));
    }
}

TEST(Device, FillsFramesAndRegions) {
    Canvas canvas(40, 40);
    qvBrush red(qvColor(25));
    canvas.device.fillRect(qvRect(2, 2, 6, 6), red);
    EXPECT_EQ(qvRect(2, 2, 6, 6), canvas.ink());
    // The test expects qvColor(25) to paint RGB(252, 0, 0).
    EXPECT_EQ(RGB(252, 0, 0), canvas.at(5, 5));

    Canvas framed(40, 40);
    qvBrush black(0, 0, 0);
    framed.device.frameRect(qvRect(10, 10, 20, 20), black);
    EXPECT_EQ(qvRect(10, 10, 20, 20), framed.ink());
    // frameRect inks only the outline, so the centre stays white.
    EXPECT_EQ(kWhite, framed.at(15, 15));

    Canvas region(40, 40);
    const qvPoint triangle[] = {{0, 0}, {30, 0}, {0, 30}};
    qvRegion shape(triangle, 3);
    // Stops here if the region was not made, before fillRegion is handed it.
    ASSERT_NE(nullptr, shape.hrgn);
    region.device.fillRegion(shape, black);
    EXPECT_EQ(kBlack, region.at(2, 2));
    // The triangle's long edge runs where x + y = 30. (2, 2) lies inside it and (25, 25), with a
    // sum of 50, lies outside.
    EXPECT_EQ(kWhite, region.at(25, 25));
}

TEST(Device, CircleRadiusIsHalfTheWidthTruncated) {
    Canvas canvas(20, 20);
    qvPen pen(1, nullptr);
    pen.selectInto(&canvas.device);
    // 9 pixels wide: centre (4, 4), radius 4.
    canvas.device.strokeCircle(qvRect(0, 0, 9, 9), 0);
    // A width of 9 gives a radius of 9 / 2 = 4, with the centre at 4. The circle then spans x = 0
    // to 8, and the exclusive right edge is 9.
    qvRect ink = canvas.ink();
    EXPECT_EQ(0, ink.left);
    EXPECT_EQ(9, ink.right);  // radius 5 would reach x = 10
    EXPECT_EQ(0, ink.top);
    // The bottom is allowed one pixel of slack.
    EXPECT_NEAR(9, ink.bottom, 1);
    EXPECT_EQ(kBlack, canvas.at(8, 4));
    EXPECT_EQ(kBlack, canvas.at(4, 0));
    EXPECT_EQ(kWhite, canvas.at(4, 4));
}

TEST(Device, SelectionFrameIgnoresTheBrushesItIsGiven) {
    Canvas a(30, 30), b(30, 30);
    a.device.drawSelectionFrame(qvRect(5, 5, 25, 25));
    qvBrush green(0, 65535, 0), blue(0, 0, 65535);
    b.device.drawHatchedFrame(qvRect(5, 5, 25, 25), green, blue);
    EXPECT_EQ(qvRect(5, 5, 25, 25), a.ink());
    bool sawRed = false;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // ASSERT stops at the first pixel that differs instead of reporting every pixel.
            // Matching drawSelectionFrame everywhere, while at least one pixel is pure red, shows
            // that neither green nor blue was used.
            ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
            sawRed |= a.at(x, y) == RGB(255, 0, 0);
        }
    }
    EXPECT_TRUE(sawRed);
}

TEST(Device, TextFlagsAlign) {
    Canvas left(120, 40), centred(120, 40);
    // Each device gets its own font, made and selected separately.
    qvFont font("DejaVu Sans", 14, true, false);
    font.selectInto(&left.device);
    left.device.drawText("Mj", qvRect(0, 0, 120, 40), 0);
    qvFont font2("DejaVu Sans", 14, true, false);
    font2.selectInto(&centred.device);
    centred.device.drawText("Mj", qvRect(0, 0, 120, 40),
                            kTextCentreHorizontally | kTextCentreVertically);
    qvRect l = left.ink(), c = centred.ink();
    ASSERT_LT(0, l.getWidth());
    EXPECT_LT(l.left, 4);
    EXPECT_LT(l.top, 8);
    EXPECT_NEAR(60, c.getCenterX(), 4);
    EXPECT_NEAR(20, c.getCenterY(), 5);
    // Equal ink widths show that the centring flags only move the text; they do not change its
    // size.
    EXPECT_EQ(l.getWidth(), c.getWidth());

    EXPECT_LT(0, left.device.textWidth("Mj"));
    // Adding the "j" must make the text wider.
    EXPECT_LT(left.device.textWidth("M"), left.device.textWidth("Mj"));
    EXPECT_LT(0, left.device.textHeight("Mj"));
}

TEST(Device, DestroyedItemsPutBackWhatTheyReplaced) {
    qvPicture picture(10, 10, 24);
    qvDevice device(&picture);
    HGDIOBJ originalBrush = GetCurrentObject(device.getHdc(), OBJ_BRUSH);
    HGDIOBJ originalPen = GetCurrentObject(device.getHdc(), OBJ_PEN);
    {
        qvBrush brush(qvColor(6));
        // selectInto returns the brush it replaced. Once the brush goes out of scope, the device
        // must show the original brush again.
        EXPECT_EQ(originalBrush, brush.selectInto(&device));
        EXPECT_EQ(brush.getHandle(), GetCurrentObject(device.getHdc(), OBJ_BRUSH));
        qvPen pen(3, nullptr);
        pen.selectInto(&device);
        // deselect puts the original pen back at once, before the pen is destroyed.
        pen.deselect();
        EXPECT_EQ(originalPen, GetCurrentObject(device.getHdc(), OBJ_PEN));
        EXPECT_FALSE(pen.isSelected());
    }
    EXPECT_EQ(originalBrush, GetCurrentObject(device.getHdc(), OBJ_BRUSH));
}

TEST(Device, ForeignDcIsNeverReleased) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // The screen DC is needed only to make the compatible memory DC, so it is released straight
    // away.
    ReleaseDC(nullptr, screen);
    {
        qvDevice device(memory);
        EXPECT_EQ(memory, device.getHdc());
        device.moveTo(0, 0);
    }
    // Still usable after the device is gone.
    EXPECT_NE(0, SaveDC(memory));
    DeleteDC(memory);
}

TEST(Device, ScreenDeviceHoldsItsDcOnlyWhileDrawing) {
    qvDevice device(nullptr, false);
    // A device made with a null window and false holds no DC until beginDrawing.
    EXPECT_EQ(nullptr, device.getHdc());
    device.beginDrawing();
    EXPECT_NE(nullptr, device.getHdc());
    device.endDrawing();
    EXPECT_EQ(nullptr, device.getHdc());
}

TEST(Font, StandardKindsAreMade) {
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        qvFont font(kind);
        ASSERT_NE(nullptr, font.getHandle());
        LOGFONTA info;
        ASSERT_NE(0, GetObjectA(font.getHandle(), sizeof info, &info));
        // Kinds 0 and 1 are 8 high and kinds 2 and 3 are 16 high, and odd kinds are bold. For
        // example, kind 3 is 16 high and bold.
        EXPECT_EQ(kind < 2 ? 8 : 16, info.lfHeight);
        EXPECT_EQ(kind % 2 ? FW_BOLD : FW_NORMAL, info.lfWeight);
        EXPECT_STREQ(kind < 2 ? "MS Sans Serif" : "Helvetica", info.lfFaceName);
        EXPECT_EQ(ANTIALIASED_QUALITY, info.lfQuality);
    }
    qvFont sized(20, "Arial");
    LOGFONTA info;
    GetObjectA(sized.getHandle(), sizeof info, &info);
    EXPECT_EQ(20, info.lfHeight);
    EXPECT_EQ(FW_NORMAL, info.lfWeight);
}

TEST(Device, FocusRectangleAndInversionUndoThemselves) {
    Canvas canvas(30, 30);
    canvas.device.drawFocusRect(qvRect(5, 5, 25, 25));
    // After one focus rectangle the canvas has some ink. The second call, on the same rectangle,
    // must take that ink away again.
    EXPECT_NE(qvRect(1 << 20, 1 << 20, -1, -1), canvas.ink());
    canvas.device.drawFocusRect(qvRect(5, 5, 25, 25));
    canvas.device.invertRect(qvRect(0, 0, 10, 10));
    // A single inversion turns the white at (3, 3) black. The second inversion turns it back.
    EXPECT_EQ(kBlack, canvas.at(3, 3));
    canvas.device.invertRect(qvRect(0, 0, 10, 10));
    EXPECT_EQ(qvRect(1 << 20, 1 << 20, -1, -1), canvas.ink());  // all white again
}

TEST(Device, TransparentTextKeepsTheBackground) {
    Canvas canvas(100, 30);
    qvBrush grey(qvColor(5));
    canvas.device.fillRect(qvRect(0, 0, 100, 30), grey);
    canvas.device.setBackgroundColor(qvColor(25));
    qvFont font(2);
    font.selectInto(&canvas.device);
    canvas.device.drawTextTransparent("Hi", qvRect(0, 0, 100, 30), 0, true, 0);
    // red is not reset between the two loops. The second check still works because the first count
    // had to be 0.
    int red = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) red += canvas.at(x, y) == RGB(252, 0, 0);
    }
    EXPECT_EQ(0, red);
    // drawText paints the background colour behind the text.
    canvas.device.drawText("Hi", qvRect(0, 0, 100, 30), 0);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) red += canvas.at(x, y) == RGB(252, 0, 0);
    }
    EXPECT_LT(0, red);
}

TEST(Device, DrawsIntoAResourcePicture) {
    // The tab close box: a 6 x 6 white square in a black outline.
    qvPicture picture(22010);
    // The picture's size comes from the resource, and the checks below confirm it stays 6 x 6
    // after a device has drawn on it.
    ASSERT_EQ(6, picture.getWidth());
    ASSERT_EQ(6, picture.getHeight());
    {
        qvDevice device(&picture);
        qvBrush red(qvColor(25));
        // The fill covers only (3, 1) and (4, 1). Column 5 is the outline and stays black, and (2,
        // 1) stays white.
        device.fillRect(qvRect(3, 1, 5, 2), red);
    }
    EXPECT_EQ(6, picture.getWidth());
    EXPECT_EQ(6, picture.getHeight());
    struct Case {
        int x, y;
        COLORREF color;
    };
    const Case cases[] = {
        {0, 0, RGB(0, 0, 0)},       {5, 5, RGB(0, 0, 0)},   {5, 1, RGB(0, 0, 0)},
        {1, 4, RGB(255, 255, 255)}, {3, 1, RGB(252, 0, 0)}, {4, 1, RGB(252, 0, 0)},
        {2, 1, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.color, pixelOf(picture, c.x, c.y));
    }
}
