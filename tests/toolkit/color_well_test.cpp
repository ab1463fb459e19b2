/*
 * Tests the colour well, qvColorControl, and the dropper. A click on a well opens a modal colour
 * chooser, so a hidden ChooserAnswerer window is posted the dialog's handle by the callback given
 * to DialogHook. From inside the chooser's loop it reads the dialog's red, green and blue fields,
 * optionally adds a custom colour, captures a picture and presses a button, letting the click
 * return. Dropper tests start a second thread that moves the real cursor and sends real button
 * presses while the pick runs inside the main thread's mouse release. WatchedDropper tells that
 * thread when the pick has begun, and CountingFill shows whether any press leaked to a window.
 */
#include <colordlg.h>

#include <atomic>
#include <cstdlib>

#include "controls_fixture.h"
#include "dialog_hook.h"
#include "toolkit/color_control.h"
#include "toolkit/dropper.h"
#include "toolkit/fill.h"

namespace {

// Private message whose wParam carries the chooser's window handle.
constexpr UINT kAnswerChooser = WM_APP + 7;

// A hidden window that answers the colour chooser once it runs its own
// loop: it reads the dialog, keeps a picture of it and presses a button.
class ChooserAnswerer : public qvWindow {
public:
    ChooserAnswerer()
        : qvWindow(qvRect(0, 0, 10, 10), nullptr, "answerer", false, true, false, false) {
        create();
    }
    bool onOtherMessage(qvEvent& e) override {
        // Every other message is returned with true.
        if (e.message != kAnswerChooser) return true;
        HWND dialog = reinterpret_cast<HWND>(e.wParam);
        // The dialog's loop shows it once its queue is empty; it is shown
        // here as that loop would.
        if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
        // FALSE reads the fields unsigned; each holds an 8-bit channel from 0 to 255.
        red = GetDlgItemInt(dialog, COLOR_RED, nullptr, FALSE);
        green = GetDlgItemInt(dialog, COLOR_GREEN, nullptr, FALSE);
        blue = GetDlgItemInt(dialog, COLOR_BLUE, nullptr, FALSE);
        GetWindowRect(dialog, &place);
        // Presses the chooser's add-custom button, so the dialog's current colour goes into the
        // custom colour slots.
        if (addCustom)
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(COLOR_ADD, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, COLOR_ADD)));
        // Repaints the dialog and its children at once, so the capture shows the painted swatches,
        // including a custom colour just added.
        RedrawWindow(dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        shot = captureWindow(dialog);
        // Pressing OK or Cancel ends the chooser's modal loop, which lets the test's click return.
        pressButton(dialog, answer);
        return false;
    }
    // Opens the answer for the next chooser.
    std::unique_ptr<DialogHook> expect(int button, bool add = false) {
        answer = button;
        addCustom = add;
        shot.reset();
        HWND self = getHwnd();
        return std::make_unique<DialogHook>([self](HWND dialog) {
            PostMessageA(self, kAnswerChooser, reinterpret_cast<WPARAM>(dialog), 0);
        });
    }
    UINT red = 0, green = 0, blue = 0;
    RECT place = {};
    int answer = IDOK;
    bool addCustom = false;
    std::unique_ptr<qvPicture> shot;
};

// Counts exact pixel matches; used to find a custom colour swatch in a chooser's capture.
int countColour(qvPicture& shot, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < shot.getHeight(); ++y) {
        for (int x = 0; x < shot.getWidth(); ++x) n += pixelOf(shot, x, y) == colour;
    }
    return n;
}

class ColorWellTest : public ControlsTest {
protected:
    ChooserAnswerer answerer;
};

qvColor rgb(int r, int g, int b) {
    return qvColor(r, g, b, qvColor::kModelRgb);
}

}  // namespace

// 0x1234, 0xABCD and 0xFFFF reach the chooser and the screen as 0x12, 0xAB and 0xFF; OK then
// stores each byte shifted up, 0x1200, 0xAB00 and 0xFF00, so the low bytes are lost.
TEST_F(ColorWellTest, ConfirmingTheChooserUnchangedStoresTheHighBytesAndNotifies) {
    qvColorControl well(qvRect(20, 20, 60, 44), top.get(), "", 9, rgb(0x1234, 0xABCD, 0xFFFF));
    auto shotBefore = paintAndCapture();
    EXPECT_EQ(RGB(0x12, 0xAB, 0xFF), pixelIn(*shotBefore, topHwnd(), well.getHwnd(), 20, 12));
    // Column 0 of the well is its black frame; column 20 is the colour.
    EXPECT_EQ(RGB(0, 0, 0), pixelIn(*shotBefore, topHwnd(), well.getHwnd(), 0, 12));

    auto hook = answerer.expect(IDOK);
    clickAt(well.getHwnd(), 20, 12);
    ASSERT_TRUE(answerer.shot) << "no chooser opened";
    EXPECT_EQ(0x12u, answerer.red);
    EXPECT_EQ(0xABu, answerer.green);
    EXPECT_EQ(0xFFu, answerer.blue);
    // Centred on the screen.
    int w = answerer.place.right - answerer.place.left;
    int h = answerer.place.bottom - answerer.place.top;
    // Integer halving as the expected centring, for both axes.
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - w) / 2, answerer.place.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - h) / 2, answerer.place.top);
    // Keeps a bitmap of the chooser for inspection.
    ASSERT_TRUE(writeBmp(*answerer.shot, "color_chooser.bmp"));

    qvColor& c = well.getColor();
    EXPECT_EQ(0x1200, c.getRed());
    EXPECT_EQ(0xAB00, c.getGreen());
    EXPECT_EQ(0xFF00, c.getBlue());
    ASSERT_FALSE(commands().empty());
    EXPECT_EQ("9 0", commands().front());
    // Nothing still holds the mouse capture once the chooser has closed.
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(ColorWellTest, ACancelledChooserChangesNothing) {
    qvColorControl well(qvRect(20, 20, 60, 44), top.get(), "", 9, rgb(0x4000, 0x5000, 0x6000));
    auto hook = answerer.expect(IDCANCEL);
    clickAt(well.getHwnd(), 20, 12);
    ASSERT_TRUE(answerer.shot);
    EXPECT_EQ(0x4000, well.getColor().getRed());
    EXPECT_EQ(0x5000, well.getColor().getGreen());
    EXPECT_EQ(0x6000, well.getColor().getBlue());
}

TEST_F(ColorWellTest, CustomColoursDefinedInOneWellsChooserShowInTheNextWells) {
    qvColorControl first(qvRect(20, 20, 60, 44), top.get(), "", 9, rgb(0x1200, 0xAB00, 0xFF00));
    qvColorControl second(qvRect(80, 20, 120, 44), top.get(), "", 10, rgb(0x8000, 0x8000, 0x8000));
    // colorChooserCustomColors is shared by every well, so it is zeroed before and after the test
    // to keep other tests from seeing its slots.
    for (COLORREF& c : colorChooserCustomColors) c = 0;
    {
        auto hook = answerer.expect(IDOK, true);
        clickAt(first.getHwnd(), 20, 12);
        ASSERT_TRUE(answerer.shot);
    }
    // The added colour lands in the first slot, as the chooser's 8-bit value.
    EXPECT_EQ(RGB(0x12, 0xAB, 0xFF), colorChooserCustomColors[0]);
    {
        auto hook = answerer.expect(IDCANCEL);
        clickAt(second.getHwnd(), 20, 12);
        ASSERT_TRUE(answerer.shot);
    }
    // More than 20 pixels of that colour in the second well's chooser show the first well's custom
    // colour drawn as a swatch.
    EXPECT_LT(20, countColour(*answerer.shot, RGB(0x12, 0xAB, 0xFF)));
    for (COLORREF& c : colorChooserCustomColors) c = 0;
}

TEST_F(ColorWellTest, ADisabledWellOpensNothingAndGivesTheCaptureBack) {
    qvColorControl well(qvRect(20, 20, 60, 44), top.get(), "", 9, rgb(0x1000, 0x2000, 0x3000));
    // A disabled well still takes the capture on press and gives it back on release, but opens no
    // chooser and sends nothing.
    well.disable();
    auto hook = answerer.expect(IDOK);
    mouseTo(well.getHwnd(), 20, 12);
    mouseDown();
    EXPECT_EQ(well.getHwnd(), GetCapture());
    mouseUp();
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_FALSE(answerer.shot);
    EXPECT_TRUE(commands().empty());
    auto shot = paintAndCapture();
    // Disabled, the swatch draws in grey 140 and the frame in grey 0x80 instead of black.
    EXPECT_EQ(RGB(140, 140, 140), pixelIn(*shot, topHwnd(), well.getHwnd(), 20, 12));
    EXPECT_EQ(RGB(0x80, 0x80, 0x80), pixelIn(*shot, topHwnd(), well.getHwnd(), 0, 12));
}

// setColorRGB stores the colour converted to the RGB model without asking for a redraw; setColor
// asks for one; neither notifies the parent.
TEST_F(ColorWellTest, SetColorRedrawsAndSetColorRgbOnlyStores) {
    qvColorControl well(qvRect(20, 20, 60, 44), top.get(), "", 9, rgb(0, 0, 0));
    paintAndCapture();
    qvColor hsv(0, 65535, 65535, qvColor::kModelHsv);  // pure red as HSV
    well.setColorRGB(hsv);
    EXPECT_FALSE(well.getNeedsRedraw());
    EXPECT_EQ(qvColor::kModelRgb, well.getColor().model);
    EXPECT_EQ(65535, well.getColor().getRed());
    EXPECT_EQ(0, well.getColor().getGreen());
    well.setColor(rgb(1, 2, 3));
    EXPECT_TRUE(well.getNeedsRedraw());
    EXPECT_EQ(2, well.getColor().getGreen());
    EXPECT_TRUE(commands().empty());
}

namespace {

// A dropper that tells the test when its pick has begun.
class WatchedDropper : public qvDropper {
public:
    WatchedDropper(const qvRect& rect, qvWindow* parentWindow, int id, qvColorControl* well)
        : qvDropper(rect, parentWindow, id, well) {}
    // Flags the pick only after the base setOn has run; the flag is atomic because the picking
    // thread polls it.
    void setOn() override {
        qvDropper::setOn();
        picking = true;
    }
    std::atomic<bool> picking{false};
};

// A fill that counts the presses and releases that reach it.
class CountingFill : public qvFill {
public:
    CountingFill(const qvRect& rect, qvWindow* parentWindow, const qvColor& color)
        : qvFill(rect, parentWindow, color, false) {}
    // Both press and release count, so any click reaching the fill shows.
    bool onMouseDown(qvEvent&) override {
        ++presses;
        return false;
    }
    bool onMouseUp(qvEvent&) override {
        ++presses;
        return false;
    }
    bool onOtherMessage(qvEvent& e) override {
        // Right button messages arrive here rather than through the mouse handlers.
        if (e.message == WM_RBUTTONDOWN || e.message == WM_RBUTTONUP) ++presses;
        return true;
    }
    int presses = 0;
};

// The second hand of a pick: waits for the pick to begin, presses a button
// over a point of the screen, waits until the well shows the colour there
// (or, without a well, for the pick to end) and lets go.
struct Picker {
    WatchedDropper* dropper;
    qvColorControl* well;
    POINT at;
    bool right;
    // The colour the well should show, compared with the high bytes of its channels.
    COLORREF expected;
    std::atomic<bool> done{false};

    static DWORD WINAPI run(void* self) {
        auto* p = static_cast<Picker*>(self);
        while (!p->dropper->picking) Sleep(1);
        SetCursorPos(p->at.x, p->at.y);
        DWORD down = p->right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
        DWORD up = p->right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
        if (p->well) {
            sendMouse(down);
            for (;;) {
                qvColor& c = p->well->getColor();
                // The main thread writes these channels during the pick, so each is read
                // atomically; shifting by 8 gives the 8-bit value to compare.
                COLORREF now = RGB(__atomic_load_n(&c.red, __ATOMIC_SEQ_CST) >> 8,
                                   __atomic_load_n(&c.green, __ATOMIC_SEQ_CST) >> 8,
                                   __atomic_load_n(&c.blue, __ATOMIC_SEQ_CST) >> 8);
                if (now == p->expected) break;
                Sleep(1);
            }
            sendMouse(up);
        } else {
            // Nothing shows that the pick saw a press: press and let go
            // until it has ended.
            while (!p->done) {
                sendMouse(down);
                Sleep(1);
                sendMouse(up);
                Sleep(1);
            }
        }
        return 0;
    }
};

}  // namespace

class DropperTest : public ControlsTest {
protected:
    // Clicks the dropper and lets a second thread pick over the fill.
    void pick(WatchedDropper& dropper, qvColorControl* well, CountingFill& fill, bool right) {
        // Paints first, so the fill's colour is on screen when the pick reads it.
        paintAndCapture();
        // (15, 10) lies inside the 60 by 40 fill; RGB(10, 200, 30) is the high bytes of the fill's
        // channels.
        Picker picker{&dropper, well, screenPointOf(fill.getHwnd(), 15, 10), right,
                      RGB(10, 200, 30)};
        mouseTo(dropper.getHwnd(), 10, 10);
        mouseDown();
        // The thread starts before the release because the release blocks for the whole pick;
        // starting it afterwards would leave nobody to press.
        HANDLE thread = CreateThread(nullptr, 0, &Picker::run, &picker, 0, nullptr);
        ASSERT_TRUE(thread);
        mouseUp();  // the release runs the whole pick
        // Set only after the pick has returned; it stops the press-and-release loop used when
        // there is no well.
        picker.done = true;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        drainQueue();
        EXPECT_FALSE(dropper.isOn());
    }
};

TEST_F(DropperTest, APickGivesTheWellTheScreensColourAndTheClicksReachNoWindow) {
    qvColorControl well(qvRect(20, 20, 60, 44), top.get(), "", 9, rgb(0, 0, 0));
    WatchedDropper dropper(qvRect(70, 20, 90, 40), top.get(), 4, &well);
    // 10 * 257 is 0x0A0A, so both bytes hold 10; the pick stores 0x0A00 for red, as the checks
    // below show.
    CountingFill fill(qvRect(200, 100, 260, 140), top.get(), rgb(10 * 257, 200 * 257, 30 * 257));
    char text[32] = {};
    GetWindowTextA(dropper.getHwnd(), text, sizeof text);
    EXPECT_STREQ("Dropper", text);

    pick(dropper, &well, fill, false);
    EXPECT_EQ(0x0A00, well.getColor().getRed());
    EXPECT_EQ(0xC800, well.getColor().getGreen());
    EXPECT_EQ(0x1E00, well.getColor().getBlue());
    EXPECT_EQ((Commands{"4 0", "4 0"}), commands());  // the click, then the pick
    EXPECT_EQ(0, fill.presses);

    // The right button picks as well.
    well.setColor(rgb(0, 0, 0));
    commands().clear();
    // Reset, so the next picking thread waits for the second setOn instead of seeing the first.
    dropper.picking = false;
    pick(dropper, &well, fill, true);
    EXPECT_EQ(0xC800, well.getColor().getGreen());
    EXPECT_EQ((Commands{"4 0", "4 0"}), commands());
    EXPECT_EQ(0, fill.presses);
}

TEST_F(DropperTest, WithoutAWellThePickStillNotifiesAndADisabledDropperDoesNothing) {
    WatchedDropper dropper(qvRect(70, 20, 90, 40), top.get(), 4, nullptr);
    CountingFill fill(qvRect(200, 100, 260, 140), top.get(), rgb(10 * 257, 200 * 257, 30 * 257));
    pick(dropper, nullptr, fill, true);
    EXPECT_EQ((Commands{"4 0", "4 0"}), commands());

    commands().clear();
    dropper.picking = false;
    // Disabled, a click reaches neither setOn nor the parent.
    dropper.disable();
    clickAt(dropper.getHwnd(), 10, 10);
    EXPECT_FALSE(dropper.picking);
    EXPECT_TRUE(commands().empty());
}
