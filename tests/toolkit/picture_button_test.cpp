/*
 * Drives qvPictureButton and qvTriPictureButton through real mouse input and screen captures. The
 * tests check which picture each state shows, when clicks send commands, and how toggle and the
 * three states step. OpenButton exposes onState and mouseInside so a test can force values that
 * the public calls never set. makeButton builds a shown 24 x 24 button at a given x, with the
 * normal picture and optionally one picture per state. face reads a pixel inside the bevel so that
 * each state's face colour can be compared with the constants.
 */
#include "toolkit/picture_button.h"

#include "controls_fixture.h"
#include "toolkit/picture_cache.h"

namespace {

// The test pictures of the resource generator: a 24 x 24 button per state.
constexpr int kNormal = 29001, kHover = 29002, kOn = 29003, kOnHover = 29004, kPressed = 29005,
              kDisabled = 29006;
// These are the face colours expected for each state, as read by face at (4, 4).
const COLORREF kNormalFace = RGB(180, 180, 180), kHoverFace = RGB(215, 215, 215),
               kOnFace = RGB(160, 180, 230), kOnHoverFace = RGB(190, 205, 245),
               kPressedFace = RGB(136, 136, 136);

// A picture button whose on state a test can set to any number.
class OpenButton : public qvPictureButton {
public:
    OpenButton(const qvRect& r, qvWindow* parent, int id)
        : qvPictureButton(r, parent, id, false, 0, 0, 0, 0) {}
    void setOnState(int v) { onState = v; }
    int getOnState() const { return onState; }
    void setMouseInside(bool v) { mouseInside = v; }
};

class PictureButtonTest : public ControlsTest {
protected:
    std::unique_ptr<OpenButton> makeButton(int x, int id, bool allPictures) {
        // The rect runs from x to x + 24 and from y 20 to 44, matching the 24 x 24 pictures.
        auto b = std::make_unique<OpenButton>(qvRect(x, 20, x + 24, 44), top.get(), id);
        b->setPicture(kNormal);
        if (allPictures) {
            b->setHoverPicture(kHover);
            b->setOnPicture(kOn);
            b->setOnHoverPicture(kOnHover);
            b->setPressedPicture(kPressed);
            b->setDisabledPicture(kDisabled);
        }
        b->show();
        return b;
    }
    // The face colour of a button in a capture (inside the bevel, off the
    // disc).
    COLORREF face(qvPicture& shot, qvWindow& w) {
        return pixelIn(shot, topHwnd(), w.getHwnd(), 4, 4);
    }
};

}  // namespace

TEST_F(PictureButtonTest, ARowShowsEachStateAndIsKeptAsAPicture) {
    auto normal = makeButton(10, 1, true);
    auto hover = makeButton(40, 2, true);
    auto on = makeButton(70, 3, true);
    auto pressed = makeButton(100, 4, true);
    auto disabled = makeButton(130, 5, true);
    on->setOn();
    disabled->disable();
    // Hovered by the pointer.
    mouseTo(hover->getHwnd(), 12, 12);
    auto shot = paintAndCapture();
    EXPECT_EQ(kHoverFace, face(*shot, *hover));
    EXPECT_EQ(kNormalFace, face(*shot, *normal));
    // Held down by the pointer: the pressed picture. The hovered look of the
    // second button is put back by hand for the kept picture, as one pointer
    // cannot be on two buttons.
    mouseTo(pressed->getHwnd(), 12, 12);
    mouseDown();
    while (!pressed->isButtonDown()) drainQueue();
    hover->setMouseInside(true);
    hover->redraw();
    shot = paintAndCapture();
    writeBmp(*shot, "picture_buttons.bmp");
    EXPECT_EQ(kNormalFace, face(*shot, *normal));
    EXPECT_EQ(kHoverFace, face(*shot, *hover));
    EXPECT_EQ(kOnFace, face(*shot, *on));
    EXPECT_EQ(kPressedFace, face(*shot, *pressed));
    EXPECT_EQ(RGB(150, 150, 150), pixelIn(*shot, topHwnd(), disabled->getHwnd(), 11, 11));
    mouseUp();
    // Releasing on the pressed button sends one command, "4 0": the button's id and a value of 0.
    EXPECT_EQ((Commands{"4 0"}), commands());
    // An on button under the pointer shows its on-and-hover picture.
    mouseTo(on->getHwnd(), 12, 12);
    shot = paintAndCapture();
    EXPECT_EQ(kOnHoverFace, face(*shot, *on));
}

TEST_F(PictureButtonTest, WithoutPicturesAButtonDrawsACrossAndOnFallsBackToNormal) {
    OpenButton bare(qvRect(10, 20, 34, 44), top.get(), 1);
    bare.show();
    auto onlyNormal = makeButton(60, 2, false);
    onlyNormal->setOn();
    auto shot = paintAndCapture();
    HWND h = bare.getHwnd();
    EXPECT_EQ(RGB(0, 0, 0), pixelIn(*shot, topHwnd(), h, 12, 12));  // the crossing
    EXPECT_EQ(RGB(0, 0, 0), pixelIn(*shot, topHwnd(), h, 3, 20));   // the rising line
    // The two diagonals miss the top middle, so that pixel is not black.
    EXPECT_NE(RGB(0, 0, 0), pixelIn(*shot, topHwnd(), h, 12, 3));
    // With only a normal picture, an on button shows the normal face both with and without the
    // pointer over it.
    EXPECT_EQ(kNormalFace, face(*shot, *onlyNormal));
    mouseTo(onlyNormal->getHwnd(), 12, 12);
    shot = paintAndCapture();
    EXPECT_EQ(kNormalFace, face(*shot, *onlyNormal));
}

TEST_F(PictureButtonTest, SettingTheSamePictureAgainNeitherReloadsNorRedraws) {
    auto b = makeButton(10, 1, false);
    paintAndCapture();
    ASSERT_FALSE(b->getNeedsRedraw());
    qvPicture* loaded = b->getPicture();
    b->setPicture(kNormal);
    EXPECT_FALSE(b->getNeedsRedraw());
    EXPECT_EQ(loaded, b->getPicture());
    // Setting the same id again keeps the loaded picture and asks for no redraw. That picture is
    // the one pictureCache holds for the id.
    EXPECT_EQ(pictureCache(kNormal), loaded);
    b->setPicture(kHover);
    EXPECT_TRUE(b->getNeedsRedraw());
}

TEST_F(PictureButtonTest, ClicksNotifyOnlyWhenReleasedOnTheButton) {
    auto b = makeButton(10, 7, true);
    b->setPreClickNotify(true);
    clickAt(b->getHwnd(), 12, 12);
    clickAt(b->getHwnd(), 5, 5);
    // With pre-click notify on, each of the two clicks yields a -12345 command before its 0.
    EXPECT_EQ((Commands{"7 -12345", "7 0", "7 -12345", "7 0"}), commands());
    commands().clear();
    // Pressed, dragged off and released: nothing.
    mouseTo(b->getHwnd(), 12, 12);
    mouseDown();
    mouseTo(b->getHwnd(), 100, 100);
    mouseUp();
    EXPECT_TRUE(commands().empty());
    // A three-state button still hears its release.
    qvTriPictureButton tri(qvRect(50, 20, 66, 34), top.get(), 8);
    tri.show();
    mouseTo(tri.getHwnd(), 8, 7);
    mouseDown();
    mouseTo(tri.getHwnd(), 100, 100);
    mouseUp();
    // Even though it was released off the button, the three-state button still sends its command.
    EXPECT_EQ((Commands{"8 0"}), commands());
    // A disabled button ignores presses.
    commands().clear();
    b->disable();
    clickAt(b->getHwnd(), 12, 12);
    EXPECT_TRUE(commands().empty());
}

TEST_F(PictureButtonTest, ADoubleClickClicksTwiceAndTellsTheDoubleClickBetween) {
    auto b = makeButton(10, 7, true);
    clickAt(b->getHwnd(), 12, 12);
    clickAt(b->getHwnd(), 12, 12);
    EXPECT_EQ((Commands{"7 0", "7 0"}), commands());
    commands().clear();
    b->setDoubleClickNotify(true);
    clickAt(b->getHwnd(), 5, 5);
    clickAt(b->getHwnd(), 5, 5);
    // With double-click notify on, the double click shows up as value 1 between the two 0 clicks.
    EXPECT_EQ((Commands{"7 0", "7 1", "7 0"}), commands());
}

TEST_F(PictureButtonTest, ToggleSwitchesOnlyBetweenOnAndOff) {
    auto b = makeButton(10, 1, false);
    b->toggle();
    EXPECT_TRUE(b->isOn());
    b->toggle();
    EXPECT_FALSE(b->isOn());
    b->setOnState(5);
    b->toggle();
    // An on state of 5 is neither on nor off, so toggle leaves it unchanged.
    EXPECT_EQ(5, b->getOnState());
}

TEST_F(PictureButtonTest, AThreeStateButtonShowsThePictureOfItsState) {
    qvTriPictureButton tri(qvRect(10, 20, 26, 34), top.get(), 8);
    tri.setPicture(1179);
    tri.setState1Picture(1177);
    tri.setState2Picture(1178);
    tri.show();
    HWND h = tri.getHwnd();
    const COLORREF expected[] = {RGB(180, 180, 180), RGB(200, 40, 40), RGB(180, 180, 180)};
    // nextState steps through 0, 1 and 2 and back to 0, as the check after the loop confirms.
    for (int s = 0; s < 3; ++s) {
        auto shot = paintAndCapture();
        EXPECT_EQ(expected[s], pixelIn(*shot, topHwnd(), h, 7, 6)) << "state " << s;
        tri.nextState();
    }
    EXPECT_EQ(0, tri.getState());
    tri.setState(2);
    auto shot = paintAndCapture();
    EXPECT_EQ(RGB(40, 40, 200), pixelIn(*shot, topHwnd(), h, 11, 6));  // the ring
    // Disabled without a disabled picture: the state-0 picture.
    tri.disable();
    shot = paintAndCapture();
    // Disabled with no disabled picture set, the button falls back to the face of the state-0
    // picture.
    EXPECT_EQ(RGB(180, 180, 180), pixelIn(*shot, topHwnd(), h, 11, 6));
}
