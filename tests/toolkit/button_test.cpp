/*
 * Checks the twenty-entry palette, the faces qvButton paints when normal, pressed, tinted or
 * disabled, which mouse sequences make a button send its notice, how captions draw bold or opaque
 * and swallow the mouse, and how a qvCapEd lays out its label, entry and spin button and steps its
 * number. Face colours are read from captured pixels at fixed spots, and text is detected by
 * counting dark pixels. The spin tests follow the notices each click sends and what the entry
 * holds afterwards.
 */
#include "toolkit/button.h"

#include "controls_fixture.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/edit_field.h"
#include "toolkit/palette_color.h"
#include "toolkit/scroll_button.h"

namespace {

using ButtonTest = ControlsTest;

// Wraps RGB so expected face colours are written the same way throughout.
COLORREF gdi(int r, int g, int b) {
    return RGB(r, g, b);
}

// The face of a button as the pixels of its lines and fill show it.
struct Face {
    // The border, the interior, and the inner bevel lines on the left and right edges.
    COLORREF outline, fill, light, dark;
};

// Samples the middle row at x 0 for the outline, x 1 for the light line and x w-2 for the dark
// line, and 3,3 for the fill; w and h must be the button's client size.
Face faceOf(qvPicture& shot, HWND top, HWND button, int w, int h) {
    return {pixelIn(shot, top, button, 0, h / 2), pixelIn(shot, top, button, 3, 3),
            pixelIn(shot, top, button, 1, h / 2), pixelIn(shot, top, button, w - 2, h / 2)};
}

// Counts pixels whose three channels sum below 200, so dark text counts and a grey or white face
// does not.
int inkIn(qvPicture& shot, HWND top, HWND window, int w, int h) {
    int ink = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            COLORREF c = pixelIn(shot, top, window, x, y);
            ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
    }
    return ink;
}

}  // namespace

TEST(PaletteColor, GivesTheTablesTwentyColours) {
    const COLORREF expected[kPaletteSize] = {0xFFFFFF,
                                             0xEEEEEE,
                                             0xB4B4B4,
                                             0xCCCCCC,
                                             0xBBBBBB,
                                             0xAAAAAA,
                                             0x999999,
                                             0x888888,
                                             0x777777,
                                             0x666666,
                                             0x555555,
                                             0x444444,
                                             0x222222,
                                             0x000000,
                                             0x333333,
                                             0x111111,
                                             RGB(0xCC, 0xCC, 0xFF),
                                             RGB(0x99, 0x99, 0xFF),
                                             RGB(0x66, 0x66, 0xCC),
                                             RGB(0x33, 0x33, 0x99)};
    for (int n = 0; n < kPaletteSize; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(expected[n], paletteColor(n));
    }
    // Index 275 lands on entry 19, so only the low eight bits of the index select the entry.
    EXPECT_EQ(RGB(0x33, 0x33, 0x99), paletteColor(19 + 256));  // a signed byte
}

TEST_F(ButtonTest, AFaceColourGivesAPressedColourOfThreeQuartersTruncated) {
    qvColor orange(0xFFFF, 0x8000, 0, qvColor::kModelRgb);
    qvButton button(qvRect(20, 20, 100, 44), top.get(), "Apply", 5, false, &orange);
    // The pressed colour is each channel times 3/4, truncated: 0xFFFF gives 0xBFFF and 0x8000
    // gives 0x6000.
    ASSERT_TRUE(button.getPressedColor());
    qvColor pressed(*button.getPressedColor());
    EXPECT_EQ(0xBFFF, pressed.getRed());
    EXPECT_EQ(0x6000, pressed.getGreen());
    EXPECT_EQ(0, pressed.getBlue());
    qvButton plain(qvRect(20, 50, 100, 74), top.get(), "OK", 6, false, nullptr);
    // Without a face colour there is neither a face nor a pressed colour.
    EXPECT_EQ(nullptr, plain.getFaceColor());
    EXPECT_EQ(nullptr, plain.getPressedColor());
}

TEST_F(ButtonTest, PaintsItsNormalPressedAndDisabledFaces) {
    qvButton button(qvRect(20, 20, 100, 44), top.get(), "Render", 5, false, nullptr);
    qvColor orange(0xFFFF, 0x8000, 0, qvColor::kModelRgb);
    qvButton tinted(qvRect(20, 60, 100, 84), top.get(), "Tint", 6, true, &orange);
    auto shot = paintAndCapture();
    ASSERT_TRUE(shot);
    // The button's client area is 80 by 24, the size of its rect.
    Face normal = faceOf(*shot, topHwnd(), button.getHwnd(), 80, 24);
    EXPECT_EQ(gdi(0x40, 0x40, 0x40), normal.outline);
    EXPECT_EQ(paletteColor(2), normal.fill);
    EXPECT_EQ(gdi(255, 255, 255), normal.light);
    EXPECT_EQ(paletteColor(8), normal.dark);
    // The top row at y 1 is white and the bottom row at y 22 is palette 8, one in from each edge.
    EXPECT_EQ(gdi(255, 255, 255), pixelIn(*shot, topHwnd(), button.getHwnd(), 40, 1));  // top
    EXPECT_EQ(paletteColor(8), pixelIn(*shot, topHwnd(), button.getHwnd(), 40, 22));    // bottom
    // The tinted button fills its interior with its face colour.
    EXPECT_EQ(gdi(255, 127, 0), pixelIn(*shot, topHwnd(), tinted.getHwnd(), 3, 3));
    // The caption leaves black ink on the face.
    EXPECT_LT(10, inkIn(*shot, topHwnd(), button.getHwnd(), 80, 24));

    // Held down with the mouse on it: the pressed face; the caption stays.
    mouseTo(button.getHwnd(), 40, 12);
    mouseDown();
    // Moving onto another button and back keeps the press, so the pressed face returns.
    mouseTo(tinted.getHwnd(), 3, 3);
    mouseTo(button.getHwnd(), 40, 12);
    EXPECT_TRUE(button.isPressed());
    shot = paintAndCapture();
    Face pressed = faceOf(*shot, topHwnd(), button.getHwnd(), 80, 24);
    EXPECT_EQ(gdi(0x40, 0x40, 0x40), pressed.outline);
    EXPECT_EQ(paletteColor(9), pressed.fill);
    EXPECT_EQ(paletteColor(10), pressed.light);
    EXPECT_EQ(paletteColor(7), pressed.dark);
    // The release over the button sends one notice with its id, 5.
    mouseUp();
    EXPECT_EQ((Commands{"5 0"}), commands());

    // Disabled, also while the mouse is held on it: no lines, a grey outline.
    button.disable();
    mouseTo(button.getHwnd(), 50, 10);
    mouseDown();
    shot = paintAndCapture();
    Face disabled = faceOf(*shot, topHwnd(), button.getHwnd(), 80, 24);
    // Disabled, the outline turns palette 7 and both bevel lines take the fill colour.
    EXPECT_EQ(paletteColor(7), disabled.outline);
    EXPECT_EQ(paletteColor(2), disabled.fill);
    EXPECT_EQ(paletteColor(2), disabled.light);
    EXPECT_EQ(paletteColor(2), disabled.dark);
    mouseUp();
    EXPECT_EQ((Commands{"5 0"}), commands());  // a disabled button sends nothing
}

TEST_F(ButtonTest, ADoubleClickSendsAClickForItsSecondPress) {
    qvButton button(qvRect(20, 20, 100, 44), top.get(), "OK", 5, false, nullptr);
    clickAt(button.getHwnd(), 30, 10);
    clickAt(button.getHwnd(), 30, 10);  // at once, in place: a double click
    // The second press of a double click still sends a notice, so two quick clicks give two.
    EXPECT_EQ((Commands{"5 0", "5 0"}), commands());
    button.setCaption("Cancel");
    EXPECT_STREQ("Cancel", button.getTitle());
}

// A button released over the button after a press elsewhere whose capture
// went away is no click; a press and release on it still is.
TEST_F(ButtonTest, AReleaseWithoutAPressOnTheButtonSendsNothing) {
    qvButton button(qvRect(20, 20, 100, 44), top.get(), "OK", 5, false, nullptr);
    mouseTo(topHwnd(), 5, 5);
    mouseDown();
    // Dropping the capture the press on the top window took lets the button see a release without
    // having seen the press.
    ReleaseCapture();
    mouseTo(button.getHwnd(), 40, 12);
    mouseUp();
    EXPECT_EQ(Commands{}, commands());
    clickAt(button.getHwnd(), 40, 12);
    EXPECT_EQ((Commands{"5 0"}), commands());
}

TEST_F(ButtonTest, CaptionsDrawTheirFaceInBoldForKindTwoAndConsumeTheMouse) {
    qvCaption regular(qvRect(10, 10, 200, 40), top.get(), "Bevel Depth", 0, kCaptionLeft, nullptr,
                      false, 0, 0, "DejaVu Sans", 20);
    qvCaption bold(qvRect(10, 50, 200, 80), top.get(), "Bevel Depth", 2, kCaptionLeft, nullptr,
                   false, 0, 0, "DejaVu Sans", 20);
    // Kind 2 makes the face bold and reports font kind 3.
    EXPECT_FALSE(regular.isFaceBold());
    EXPECT_TRUE(bold.isFaceBold());
    EXPECT_EQ(3, bold.getFontKind());
    auto shot = paintAndCapture();
    int thin = inkIn(*shot, topHwnd(), regular.getHwnd(), 190, 30);
    int thick = inkIn(*shot, topHwnd(), bold.getHwnd(), 190, 30);
    EXPECT_LT(50, thin);
    // Bold text must leave more than a quarter more dark pixels than regular text.
    EXPECT_LT(thin * 5 / 4, thick) << thin << " " << thick;

    // Presses, moves and releases are consumed: no capture, no notice.
    mouseTo(regular.getHwnd(), 20, 10);
    mouseDown();
    // A press on a caption takes no capture.
    EXPECT_EQ(nullptr, GetCapture());
    mouseTo(regular.getHwnd(), 60, 12);
    mouseUp();
    EXPECT_TRUE(commands().empty());
    char name[32];
    regular.getClassName(name);
    EXPECT_STREQ("qvCaption", name);
}

TEST_F(ButtonTest, AnOpaqueCaptionFillsItsColourAndAHiddenOneDrawsNothing) {
    qvColor red(65535, 0, 0, qvColor::kModelRgb);
    // An empty text with no colour leaves the caption transparent; only a real text colour makes
    // it opaque, and it then fills with that colour.
    qvCaption label(qvRect(10, 10, 110, 30), top.get(), "", 0, kCaptionCentred, nullptr, false, 0,
                    0, nullptr, 0);
    EXPECT_FALSE(label.isOpaque());
    label.setTextColor(nullptr);
    EXPECT_FALSE(label.isOpaque());
    label.setTextColor(&red);
    EXPECT_TRUE(label.isOpaque());
    auto shot = paintAndCapture();
    EXPECT_EQ(RGB(255, 0, 0), pixelIn(*shot, topHwnd(), label.getHwnd(), 50, 10));
    label.hide();
    shot = paintAndCapture();
    // The hidden label's place is found from its origin in the capture, and the window's grey
    // shows there.
    POINT at = originInCapture(topHwnd(), label.getHwnd());
    EXPECT_EQ(RGB(140, 140, 140), pixelOf(*shot, at.x + 50, at.y + 10));
    label.setAlignment(1);
    EXPECT_EQ(2, label.getFontKind());
}

TEST_F(ButtonTest, ACapEdPlacesItsLabelAndSpinsItsNumber) {
    // The label goes above the entry; the entry is 40 wide beside a 14-wide spin button, whose
    // command id here is 10030, and the cap ed adds one stop to the tab order.
    qvCapEd size(top.get(), 30, "Size", true, 100, 100, 60, 5, 1, 10, 40);
    qvRect r;
    size.getLabel()->getBounds(r);
    EXPECT_EQ(qvRect(100, 86, 160, 98), r);  // 14 over the field
    size.getEntry()->getBounds(r);
    EXPECT_EQ(qvRect(100, 100, 140, 117), r);
    size.getSpinButton()->getBounds(r);
    EXPECT_EQ(qvRect(140, 100, 154, 117), r);
    EXPECT_EQ(10030, size.getSpinButton()->getCommandId());
    EXPECT_EQ(30, size.getEntry()->getId());
    EXPECT_TRUE(size.getEntry()->getUserFlag());
    EXPECT_EQ(1, top->getTabOrder().count);

    // layout takes the entry's new origin and moves the label and the spin button with it.
    size.layout(120, 140);
    size.getLabel()->getBounds(r);
    EXPECT_EQ(qvRect(120, 122, 180, 134), r);  // 18 over the field
    size.getEntry()->getBounds(r);
    EXPECT_EQ(qvRect(120, 140, 160, 157), r);
    size.getSpinButton()->getBounds(r);
    EXPECT_EQ(qvRect(160, 140, 174, 157), r);

    HWND spin = size.getSpinButton()->getHwnd();
    clickAt(spin, 7, 3);  // the upper half: + the small step
    EXPECT_EQ(6, size.getEntry()->getInt());
    // One spin click sends the spin button's notice with -12345, then the entry's id with 1 and
    // with 0.
    EXPECT_EQ((Commands{"10030 -12345", "30 1", "30 0"}), commands());
    clickAt(spin, 7, 13);  // the lower half: - the small step
    EXPECT_EQ(5, size.getEntry()->getInt());
    holdKey(VK_SHIFT);
    clickAt(spin, 7, 3);  // with Shift: the large step
    releaseKey(VK_SHIFT);
    // Shift steps by the large step of 10, so 5 becomes 15; three clicks so far give nine notices.
    EXPECT_EQ(15, size.getEntry()->getInt());
    EXPECT_EQ(9u, commands().size());

    // A number in parentheses is taken; a text that is no number is left.
    size.getEntry()->setText("(2.5)");
    clickAt(spin, 7, 13);
    // (2.5) is read as 2.5 and stepped down by 1.
    EXPECT_DOUBLE_EQ(1.5, size.getEntry()->getDouble());
    size.getEntry()->setText("abc");
    commands().clear();
    clickAt(spin, 7, 3);
    // Text that is no number makes the click send nothing at all.
    EXPECT_TRUE(commands().empty());
}

TEST_F(ButtonTest, DisablingACapEdGreysTheEntryAndTheSpinButtonButNotTheLabel) {
    qvCapEd beside(top.get(), 31, "Depth", false, 100, 40, 50, 2, 1, 10, 40);
    qvRect r;
    beside.getLabel()->getBounds(r);
    // Beside the field, the label ends at the entry's x of 100 and sits 2 below its y of 40.
    EXPECT_EQ(qvRect(50, 42, 100, 54), r);
    auto shot = paintAndCapture();
    HWND spin = beside.getSpinButton()->getHwnd();
    EXPECT_EQ(RGB(0, 0, 0), pixelIn(*shot, topHwnd(), spin, 7, 4));  // the up arrow
    beside.disable();
    // disable greys the entry and the spin button only, and the cap ed itself does not report
    // disabled.
    EXPECT_FALSE(IsWindowEnabled(beside.getEntry()->getHwnd()));
    EXPECT_TRUE(beside.getSpinButton()->isDisabled());
    EXPECT_FALSE(beside.getLabel()->isDisabled());
    EXPECT_FALSE(beside.isDisabled());
    shot = paintAndCapture();
    EXPECT_EQ(RGB(150, 150, 150), pixelIn(*shot, topHwnd(), spin, 7, 4));
    // A click on the disabled spin button neither steps the value nor notifies.
    clickAt(spin, 7, 3);
    EXPECT_EQ(2, beside.getEntry()->getInt());
    EXPECT_TRUE(commands().empty());
    beside.enable();
    EXPECT_TRUE(IsWindowEnabled(beside.getEntry()->getHwnd()));
    EXPECT_FALSE(beside.getSpinButton()->isDisabled());
}

TEST_F(ButtonTest, ASpinButtonShowsTheHeldHalfUntilTheRelease) {
    qvCapEd beside(top.get(), 31, "Depth", false, 100, 40, 50, 2, 1, 10, 40);
    qvScrollButton* spin = beside.getSpinButton();
    ASSERT_NE(nullptr, spin->upPicture());
    ASSERT_NE(nullptr, spin->downPicture());
    HWND h = spin->getHwnd();
    auto normal = paintAndCapture();
    // Counts pixels in rows y0 up to y1 of the 14-wide spin button that differ from the first
    // capture.
    auto changedPixels = [&](qvPicture& shot, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < 14; ++x) {
                n += pixelIn(shot, topHwnd(), h, x, y) != pixelIn(*normal, topHwnd(), h, x, y);
            }
        }
        return n;
    };
    // pressUp and pressDown show the held picture in rows 0 to 7 or rows 9 to 16.
    spin->pressUp();
    EXPECT_TRUE(spin->isUpPressed());
    auto up = paintAndCapture();
    EXPECT_GT(changedPixels(*up, 0, 8), 0);
    spin->pressDown();
    auto down = paintAndCapture();
    EXPECT_GT(changedPixels(*down, 9, 17), 0);
    // A press and its release bring the normal picture back.
    clickAt(h, 7, 3);
    auto after = paintAndCapture();
    EXPECT_EQ(0, changedPixels(*after, 0, 17));
    // Setting the same id again keeps the loaded picture.
    qvPicture* loaded = spin->upPicture();
    spin->setUpPicture(kSpinUpperHeldPicture);
    EXPECT_EQ(loaded, spin->upPicture());
}
