/*
 * Exercises dividers, fills, a twirly pane's fills and the background chooser on the ControlsTest
 * fixture. The fixture supplies the top window, paints and captures it for pixel checks, and
 * records each notice a control sends as a string whose first number is the control's id. Geometry
 * is checked through window bounds, colours through captured pixels, and notices through
 * commands(). The background chooser is built from a colour well, an opacity slider holding a
 * picture chooser, an image box and an optional lock button, and the tests drive each part by
 * clicks, drags and the chooser's setters.
 */
#include "toolkit/background_chooser.h"

#include "controls_fixture.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_control.h"
#include "toolkit/divider.h"
#include "toolkit/fill.h"
#include "toolkit/picture_button.h"
#include "toolkit/picture_chooser.h"
#include "toolkit/picture_slider.h"
#include "toolkit/twirly_pane.h"

namespace {

using DividerTest = ControlsTest;
using BackgroundChooserTest = ControlsTest;

// Builds an RGB colour with all three 16-bit channels equal, on the 0 to 65535 scale these tests
// use.
qvColor grey(int v) {
    return qvColor(v, v, v, qvColor::kModelRgb);
}

// Returns the bounds by value so an expectation can compare them in one expression.
qvRect boundsOf(qvWindow* window) {
    qvRect r;
    window->getBounds(r);
    return r;
}

}  // namespace

TEST_F(DividerTest, DerivesTheSecondShadeLighterOrDarkerWithinRange) {
    // Lighter second shades are the channel times 3/2 capped at 65535, darker ones the channel
    // times 2/3 truncated: 40000 gives 60000 or 26666, 50000 would give 75000 and is capped, 65535
    // dark gives 43690, and 0 stays 0.
    const struct {
        int channel;
        bool dark;
        int second;
    } cases[] = {{40000, false, 60000},
                 {40000, true, 26666},
                 {50000, false, 65535},
                 {0, false, 0},
                 {65535, true, 43690}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + (c.dark ? " dark" : ""));
        qvDivider divider(qvRect(10, 10, 50, 12), top.get(), grey(c.channel), c.dark);
        qvColor second(*divider.getSecondShade());
        EXPECT_EQ(c.second, second.getRed());
        EXPECT_EQ(c.second, second.getGreen());
        EXPECT_EQ(c.second, second.getBlue());
        // The first shade is the given colour unchanged.
        EXPECT_EQ(c.channel, qvColor(*divider.getFirstShade()).getRed());
    }
}

TEST_F(DividerTest, PaintsTheFirstShadeAboveOrLeftAndAFillRepaintsInItsNewColour) {
    qvColor first(20000 * 1, 30000, 40000, qvColor::kModelRgb);  // second: 30000, 45000, 60000
    qvDivider vertical(qvRect(20, 20, 22, 60), top.get(), first, false);
    qvDivider square(qvRect(40, 20, 50, 30), top.get(), first, false);
    // The helpers take an origin and a length and make a 2-pixel-thick divider, so 60,20 with 40
    // gives 60,20,100,22 and 110,20 with 30 gives 110,20,112,50.
    qvDivider* across = makeHorizontalDivider(top.get(), 60, 20, 40);
    qvDivider* down = makeVerticalDivider(top.get(), 110, 20, 30);
    qvFill fill(qvRect(140, 20, 180, 60), top.get(), grey(0xFFFF), false);
    qvFill frame(qvRect(190, 20, 230, 60), top.get(), qvColor(65535, 0, 0, qvColor::kModelRgb),
                 true);
    EXPECT_EQ(qvRect(60, 20, 100, 22), boundsOf(across));
    EXPECT_EQ(qvRect(110, 20, 112, 50), boundsOf(down));
    qvRect r;
    // makeFill takes an origin, a width and a height: 240,20 with 30 by 10 gives 240,20,270,30.
    makeFill(top.get(), 240, 20, 30, 10)->getBounds(r);
    EXPECT_EQ(qvRect(240, 20, 270, 30), r);
    char name[32];
    fill.getClassName(name);
    EXPECT_STREQ("qvFill", name);
    vertical.getClassName(name);
    EXPECT_STREQ("qvDivider", name);

    auto shot = paintAndCapture();
    // The expected GDI colours take the high byte of each 16-bit channel, so 20000 becomes 78.
    COLORREF one = RGB(20000 >> 8, 30000 >> 8, 40000 >> 8);
    COLORREF two = RGB(30000 >> 8, 45000 >> 8, 60000 >> 8);
    // The 2-pixel-wide vertical divider paints column 0 in the first shade and column 1 in the
    // second down its whole 40-pixel height.
    for (int y : {0, 20, 39}) {
        EXPECT_EQ(one, pixelIn(*shot, topHwnd(), vertical.getHwnd(), 0, y));
        EXPECT_EQ(two, pixelIn(*shot, topHwnd(), vertical.getHwnd(), 1, y));
    }
    // A square divider is horizontal: the upper half first.
    EXPECT_EQ(one, pixelIn(*shot, topHwnd(), square.getHwnd(), 9, 4));
    // Row 5 is the first row of the lower half of the 10-pixel-tall square.
    EXPECT_EQ(two, pixelIn(*shot, topHwnd(), square.getHwnd(), 0, 5));
    EXPECT_EQ(RGB(255, 255, 255), pixelIn(*shot, topHwnd(), fill.getHwnd(), 20, 20));
    // With the true flag only an outline is drawn: the edge is red and the middle shows the
    // window's grey behind it.
    EXPECT_EQ(RGB(255, 0, 0), pixelIn(*shot, topHwnd(), frame.getHwnd(), 0, 20));
    EXPECT_EQ(RGB(140, 140, 140), pixelIn(*shot, topHwnd(), frame.getHwnd(), 20, 20));

    // Calling setColor alone is enough for the next capture to show the new colour.
    fill.setColor(qvColor(0, 0, 65535, qvColor::kModelRgb));
    shot = paintAndCapture();
    EXPECT_EQ(RGB(0, 0, 255), pixelIn(*shot, topHwnd(), fill.getHwnd(), 20, 20));

    // Neither reacts to the mouse.
    clickAt(fill.getHwnd(), 10, 10);
    clickAt(vertical.getHwnd(), 1, 10);
    EXPECT_TRUE(commands().empty());
}

TEST_F(DividerTest, ATwirlyPaneAddsFillsToItsContentsAndOwnsThem) {
    // The contents sit at 5,15 inside the 200 by 100 pane; addFill takes x, y, width and height in
    // the contents' coordinates.
    qvTwirlyPane pane(qvRect(20, 20, 220, 120), top.get(), 80, "Colour", true, false, 15);
    qvTwirlyPaneContents* contents = pane.getContents();
    EXPECT_EQ(qvRect(5, 15, 195, 99), boundsOf(contents));
    qvFill* fill = pane.addFill(10, 20, 60, 30);
    EXPECT_EQ(contents, fill->getParent());
    EXPECT_EQ(qvRect(10, 20, 70, 50), boundsOf(fill));
    // Each added fill is also recorded as a row of the pane.
    ASSERT_EQ(1, pane.getRows().count);
    EXPECT_EQ(fill, pane.getRows()[0]);
    // The fill takes the contents' background, a mid grey of 32767.
    ASSERT_TRUE(fill->getBackgroundColor());
    EXPECT_EQ(32767, fill->getBackgroundColor()->getRed());
    EXPECT_EQ(32767, contents->getBackgroundColor()->getGreen());
}

TEST_F(BackgroundChooserTest, PlacesItsPartsAndAnswersItsQueries) {
    // The chooser is 90 by 27: the well takes the first 30 pixels, the slider the next 40, and the
    // last column holds the lock button above the image box; the picture chooser sits inside the
    // slider at 5,5.
    qvBackgroundChooser chooser(qvRect(20, 20, 110, 47), top.get(), 40, true);
    EXPECT_EQ(qvRect(0, 5, 30, 27), boundsOf(chooser.getWell()));
    EXPECT_EQ(qvRect(30, 0, 70, 27), boundsOf(chooser.getSlider()));
    EXPECT_EQ(qvRect(70, 15, 82, 27), boundsOf(chooser.getImageBox()));
    EXPECT_EQ(qvRect(70, 0, 81, 15), boundsOf(chooser.getLockButton()));
    EXPECT_EQ(qvRect(5, 5, 35, 27), boundsOf(chooser.getSlider()->getChooser()));
    EXPECT_EQ(5, chooser.getLockButton()->getButtonState());
    EXPECT_TRUE(chooser.isChecked());
    EXPECT_TRUE(chooser.getOwnerFlag());
    EXPECT_FALSE(chooser.isButtonOn());
    EXPECT_EQ(65535, chooser.getWell()->getColor().getRed());  // white

    // Float channels scale to 65535 and truncate, so 0.5 gives 32767; the fourth argument is the
    // opacity.
    chooser.setColor(1, 0.5f, 0, 1);
    qvColor& c = chooser.getWell()->getColor();
    EXPECT_EQ(65535, c.getRed());
    EXPECT_EQ(32767, c.getGreen());
    EXPECT_EQ(0, c.getBlue());
    EXPECT_DOUBLE_EQ(1.0, chooser.getOpacity());
    chooser.setOpacity(0.25);
    EXPECT_DOUBLE_EQ(0.25, chooser.getOpacity());
    float all[4];
    // Reading back divides by 65535, so green returns 32767/65535 rather than 0.5.
    chooser.getColorAndOpacity(all);
    EXPECT_FLOAT_EQ(1.0f, all[0]);
    EXPECT_FLOAT_EQ(32767 / 65535.0f, all[1]);
    EXPECT_FLOAT_EQ(0.0f, all[2]);
    EXPECT_FLOAT_EQ(0.25f, all[3]);
    EXPECT_EQ(nullptr, chooser.getImagePath());
    chooser.setImage("/tmp/backdrop.png", nullptr);
    EXPECT_STREQ("/tmp/backdrop.png", chooser.getImagePath());
    // An empty path clears the image, so the path reads back as null.
    chooser.setImage("", nullptr);
    EXPECT_EQ(nullptr, chooser.getImagePath());
    chooser.setChecked(false);
    EXPECT_FALSE(chooser.isChecked());
    chooser.updateButton(true);
    EXPECT_TRUE(chooser.isButtonOn());
    chooser.updateButton(false);
    EXPECT_FALSE(chooser.isButtonOn());
    chooser.setOwnerFlag(false);
    EXPECT_FALSE(chooser.getOwnerFlag());
    EXPECT_TRUE(commands().empty());  // settings never notify
}

TEST_F(BackgroundChooserTest, TellsItsParentOfEveryChangeWithOneClick) {
    qvBackgroundChooser chooser(qvRect(20, 20, 110, 47), top.get(), 40, true);
    // Each click on the image box or the lock button flips its state and sends exactly one notice
    // with the chooser's id, 40.
    clickAt(chooser.getImageBox()->getHwnd(), 6, 6);
    EXPECT_FALSE(chooser.isChecked());
    EXPECT_EQ((Commands{"40 0"}), commands());
    clickAt(chooser.getLockButton()->getHwnd(), 5, 7);
    EXPECT_TRUE(chooser.isButtonOn());
    EXPECT_EQ((Commands{"40 0", "40 0"}), commands());
    clickAt(chooser.getLockButton()->getHwnd(), 5, 12);
    EXPECT_FALSE(chooser.isButtonOn());
    EXPECT_EQ(3u, commands().size());

    // Dragging the opacity thumb from the right end to the left.
    HWND slider = chooser.getSlider()->getHwnd();
    // The drag starts at x 34, the slider's right end, and ends at 5, which sets opacity 0; it
    // sends several notices, all of the same form.
    mouseTo(slider, 34, 2);
    mouseDown();
    mouseTo(slider, 5, 2);
    mouseUp();
    EXPECT_DOUBLE_EQ(0.0, chooser.getOpacity());
    EXPECT_LT(3u, commands().size());
    for (const std::string& c : commands()) EXPECT_EQ("40 0", c);
}

TEST_F(BackgroundChooserTest, AForcedLockBeepsStaysOnAndTellsNothing) {
    qvBackgroundChooser chooser(qvRect(20, 20, 110, 47), top.get(), 40, true);
    // With this path, turning the image on forces the lock on and locks the picture chooser;
    // clicks on the lock and updateButton then change nothing and send nothing.
    chooser.setImage("|Builtin Backdrop", nullptr);
    chooser.setImageOn(true);
    EXPECT_TRUE(chooser.isButtonOn());
    EXPECT_TRUE(chooser.getSlider()->getChooser()->isLocked());
    clickAt(chooser.getLockButton()->getHwnd(), 5, 7);
    EXPECT_TRUE(chooser.isButtonOn());
    EXPECT_TRUE(commands().empty());
    chooser.updateButton(false);
    EXPECT_TRUE(chooser.isButtonOn());  // still forced
    // The locked picture chooser keeps its image on a Shift+click.
    holdKey(VK_SHIFT);
    clickAt(chooser.getSlider()->getChooser()->getHwnd(), 10, 10);
    releaseKey(VK_SHIFT);
    EXPECT_STREQ("|Builtin Backdrop", chooser.getImagePath());
    // Turning the image off leaves the picture chooser locked but lets updateButton clear the lock
    // button again.
    chooser.setImageOn(false);
    EXPECT_TRUE(chooser.getSlider()->getChooser()->isLocked());
    chooser.updateButton(false);
    EXPECT_FALSE(chooser.isButtonOn());
}

TEST_F(BackgroundChooserTest, WithoutALockTheButtonIsNeverOn) {
    // With the last constructor argument false there is no lock button, and nothing turns the
    // button state on.
    qvBackgroundChooser chooser(qvRect(20, 20, 110, 47), top.get(), 40, false);
    EXPECT_EQ(nullptr, chooser.getLockButton());
    EXPECT_FALSE(chooser.isButtonOn());
    chooser.updateButton(true);
    EXPECT_FALSE(chooser.isButtonOn());
    chooser.setImageOn(true);
    EXPECT_FALSE(chooser.isButtonOn());
    // setToolTip builds the well's and the image box's tips from the one name.
    chooser.setToolTip("Background");
    EXPECT_STREQ("Click to set Background Color", chooser.getWell()->getToolTip());
    EXPECT_STREQ("Turn the Background Image On or Off", chooser.getImageBox()->getToolTip());
}
