// A test panel holding every basic control in its states, kept as a picture
// (artefacts/controls_panel.bmp) for people to look at.
#include "controls_fixture.h"
#include "toolkit/background_chooser.h"
#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_control.h"
#include "toolkit/color_opacity_picker.h"
#include "toolkit/direction.h"
#include "toolkit/direction_knob.h"
#include "toolkit/divider.h"
#include "toolkit/dropper.h"
#include "toolkit/fill.h"
#include "toolkit/palette_color.h"

namespace {

// Widens an 8-bit channel to the 16-bit range that qvColor takes. Multiplying by 257 copies the
// byte into both halves, so 255 becomes 65535 and 160 becomes 41120. That is why the orange below
// reads back from the picture as RGB(255, 160, 40).
qvColor rgb8(int r, int g, int b) {
    return qvColor(r * 257, g * 257, b * 257, qvColor::kModelRgb);
}

}  // namespace

// Builds its own 820 x 470 top window instead of using ControlsTest, so that every control fits.
// It resets the shared loop state at both ends, as the fixture's SetUp and TearDown do.
TEST(ControlsPanel, EveryControlInItsStates) {
    resetLoopState();
    CommandWindow top(qvRect(0, 0, 820, 470), "Controls");
    top.show();
    SetForegroundWindow(top.getHwnd());
    drainQueue();

    qvColor orange = rgb8(255, 160, 40);
    qvButton normal(qvRect(10, 10, 90, 34), &top, "Normal", 1, false, nullptr);
    qvButton pressed(qvRect(100, 10, 180, 34), &top, "Pressed", 2, false, nullptr);
    qvButton disabled(qvRect(190, 10, 270, 34), &top, "Disabled", 3, false, nullptr);
    // Disabled before the first paint, so the picture shows the disabled look from the start.
    disabled.disable();
    qvButton tinted(qvRect(280, 10, 360, 34), &top, "Tinted", 4, false, &orange);
    qvButton large(qvRect(370, 10, 470, 34), &top, "Large", 5, true, nullptr);

    qvCaption plain(qvRect(10, 45, 110, 60), &top, "Caption", 0, kCaptionLeft, nullptr, false, 0, 0,
                    nullptr, 0);
    qvCaption bold(qvRect(120, 42, 260, 62), &top, "Bold Face", 2, kCaptionLeft, nullptr, false, 0,
                   0, "DejaVu Sans", 16);
    qvColor paleBlue = rgb8(200, 215, 255);
    qvCaption opaque(qvRect(270, 45, 370, 60), &top, "Opaque", 0, kCaptionCentred, &paleBlue, true,
                     0, 0, nullptr, 0);
    qvCapEd size(&top, 20, "Size", true, 420, 58, 50, 12.5, 1, 10, 40);
    qvCapEd depth(&top, 21, "Depth", false, 580, 58, 40, 3, 1, 10, 40);

    qvCheckbox checked(qvRect(10, 80, 110, 96), &top, "Checked", 30, true, false, nullptr, false,
                       0);
    checked.check();
    qvCheckbox unchecked(qvRect(120, 80, 220, 96), &top, "Unchecked", 31, true, false, nullptr,
                         false, 0);
    qvCheckbox offBox(qvRect(230, 80, 330, 96), &top, "Disabled", 32, true, false, nullptr, false,
                      0);
    // Checked before it is disabled, so the panel shows a disabled box that is also checked.
    offBox.check();
    offBox.disable();
    // The radio controls differ from the boxes above only in their sixth argument.
    qvCheckbox radioOn(qvRect(10, 104, 110, 120), &top, "Radio on", 33, true, true, nullptr, false,
                       0);
    radioOn.check();
    qvCheckbox radioOff(qvRect(120, 104, 220, 120), &top, "Radio off", 34, true, true, nullptr,
                        false, 0);
    qvCheckbox radioDisabled(qvRect(230, 104, 330, 120), &top, "Disabled", 35, true, true, nullptr,
                             false, 0);
    radioDisabled.disable();
    // Differs from the boxes above in its fifth argument.
    qvCheckbox right(qvRect(340, 80, 440, 96), &top, "Box right", 36, false, false, nullptr, false,
                     0);
    right.check();

    qvColorControl well(qvRect(10, 140, 50, 164), &top, "", 40, orange);
    qvDropper dropper(qvRect(60, 142, 80, 162), &top, 41, &well);
    // The dividers come back as pointers from the make functions. The (void) casts below only keep
    // the unused names quiet.
    qvDivider* down = makeVerticalDivider(&top, 95, 132, 40);
    qvDivider* across = makeHorizontalDivider(&top, 105, 150, 90);
    qvDivider darkAcross(qvRect(105, 160, 195, 162), &top, rgb8(140, 140, 140), true);
    qvFill fill(qvRect(205, 132, 255, 172), &top, rgb8(60, 90, 160), false);
    qvFill frame(qvRect(265, 132, 315, 172), &top, rgb8(220, 30, 30), true);
    qvBackgroundChooser background(qvRect(330, 140, 420, 167), &top, 42, true);
    // This chooser takes its colour as floats from 0 to 1, not as 16-bit channels.
    background.setColor(0.2f, 0.4f, 0.8f, 1);
    background.updateButton(true);

    qvColorOpacityPicker colorPicker(qvRect(10, 190, 310, 430), &top, 50, 51);
    colorPicker.setColor(rgb8(230, 90, 40), true, true);
    qvColorOpacityPicker opacityPicker(qvRect(320, 190, 620, 430), &top, 52, 53);
    opacityPicker.setOpacity(0.6);

    qvDirectionKnob knob("Spot", qvRect(640, 190, 775, 230), &top, 60, 45, 135, true, true, true);
    qvDirectionKnob single("Sun", qvRect(640, 240, 775, 280), &top, 61, 300, 0, false, false,
                           false);
    qvDirection ball("Ball", qvRect(660, 300, 760, 400), &top, 62, 30, 60, true);
    (void)down;
    (void)across;

    // The second button is held down while the picture is taken.
    mouseTo(pressed.getHwnd(), 40, 12);
    // mouseDown waits until the left button shows as held. Only then is the button painted in its
    // pressed state.
    mouseDown();
    drainQueue();
    // Takes the same steps as the fixture's paintAndCapture. Setting currentLoopWindow lets
    // idlePass paint every marked window before the capture.
    currentLoopWindow = &top;
    top.markForRedraw();
    idlePass();
    drainQueue();
    std::unique_ptr<qvPicture> shot = captureWindow(top.getHwnd());
    // The button is let go before any assertion. A failing ASSERT returns from the test, and it
    // must not leave the button held down.
    mouseUp();
    ASSERT_TRUE(shot);
    // The picture is written before the pixel checks, so it is kept even when a colour check
    // fails.
    ASSERT_TRUE(writeBmp(*shot, "controls_panel.bmp"));

    // originInCapture gives a child window's client origin within the top window's picture. The
    // pixel three in from that corner lies on the button's face.
    POINT at = originInCapture(top.getHwnd(), pressed.getHwnd());
    EXPECT_EQ(paletteColor(9), pixelOf(*shot, at.x + 3, at.y + 3));
    at = originInCapture(top.getHwnd(), tinted.getHwnd());
    EXPECT_EQ(RGB(255, 160, 40), pixelOf(*shot, at.x + 3, at.y + 3));
    at = originInCapture(top.getHwnd(), well.getHwnd());
    // (20, 12) is the centre of the 40 x 24 colour well.
    EXPECT_EQ(RGB(255, 160, 40), pixelOf(*shot, at.x + 20, at.y + 12));
    resetLoopState();
}
