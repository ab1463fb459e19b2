#include "toolkit/scroll_bar.h"

#include "controls_fixture.h"

namespace {

// A parent that answers its bars the way the lists do: line and page steps
// by scrollBy and scrollByPages, thumb moves by setValue; it records each
// notice as "kind value".
class BarParent : public CommandWindow {
public:
    BarParent() : CommandWindow(qvRect(0, 0, 300, 260), "Bars") {}
    bool handleEvent(qvEvent& e) override {
        if (e.message == WM_NULL && e.kind >= kEventScrollLineDown && e.kind <= kEventScrollThumb &&
            bar) {
            notices.push_back(std::to_string(e.kind) + " " + std::to_string(e.value));
            switch (e.kind) {
                case kEventScrollLineDown:
                    bar->scrollBy(1);
                    break;
                case kEventScrollLineUp:
                    bar->scrollBy(-1);
                    break;
                case kEventScrollPageDown:
                    bar->scrollByPages(1);
                    break;
                case kEventScrollPageUp:
                    bar->scrollByPages(-1);
                    break;
                default:
                    bar->setValue(e.value);
                    break;
            }
            return false;
        }
        return CommandWindow::handleEvent(e);
    }
    qvScrollbar* bar = nullptr;
    std::vector<std::string> notices;
};

uint32_t fakeTicks = 0;
uint32_t fakeClock() {
    return fakeTicks;
}

class ScrollBarTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        parent = std::make_unique<BarParent>();
        parent->show();
        SetForegroundWindow(parent->getHwnd());
        drainQueue();
        savedClock = scrollbarClock;
        scrollbarClock = fakeClock;
    }
    void TearDown() override {
        scrollbarClock = savedClock;
        sendMouse(MOUSEEVENTF_LEFTUP);
        drainQueue();
        parent.reset();
        ControlsTest::TearDown();
    }
    qvScrollbar* makeBar(const qvRect& r, bool vertical, int min, int max, int value) {
        bar = std::make_unique<qvScrollbar>(r, parent.get(), 77, vertical, min, max, value);
        parent->bar = bar.get();
        bar->show();
        return bar.get();
    }
    std::unique_ptr<qvPicture> capture() {
        drainQueue();
        bar->markForRedraw();
        redrawAllMarked();
        drainQueue();
        return captureWindow(parent->getHwnd());
    }
    COLORREF at(qvPicture& shot, int x, int y) {
        return pixelIn(shot, parent->getHwnd(), bar->getHwnd(), x, y);
    }
    std::vector<std::string>& notices() { return parent->notices; }

    uint32_t (*savedClock)() = nullptr;
    std::unique_ptr<BarParent> parent;
    std::unique_ptr<qvScrollbar> bar;
};

}  // namespace

TEST_F(ScrollBarTest, HoldsItsValueInsideTheRange) {
    qvScrollbar* b = makeBar(qvRect(10, 10, 26, 210), true, 0, 10, 50);
    EXPECT_EQ(10, b->value());  // clamped at construction
    EXPECT_EQ(1, b->pageSize());
    EXPECT_EQ(77, b->getCommandId());
    struct Case {
        int min, max, value, expected;
    } cases[] = {{0, 10, -5, 0}, {0, 10, 11, 10}, {0, 10, 7, 7}, {5, 2, 3, 5}, {5, 2, 9, 5}};
    for (const Case& c : cases) {
        b->setRangeAndValue(c.min, c.max, c.value);
        EXPECT_EQ(c.expected, b->value()) << c.min << ".." << c.max << " " << c.value;
    }
    b->setRangeAndValue(0, 100, 50);
    b->setPageSize(10);
    b->scrollByPages(-2);
    EXPECT_EQ(30, b->value());
    b->scrollBy(200);
    EXPECT_EQ(100, b->value());
    b->setMaximum(40);
    EXPECT_EQ(40, b->value());
    b->setMinimum(60);
    EXPECT_EQ(60, b->value());
}

TEST_F(ScrollBarTest, ThumbMetricsFollowTheLengthAndTheRange) {
    qvScrollbar* b = makeBar(qvRect(10, 10, 26, 210), true, 0, 3, 0);  // L = 200
    qvScrollbar::Metrics m = b->thumbMetrics();
    EXPECT_EQ(42, m.thumb);  // (200 - 32) / 4
    b->setValue(3);
    EXPECT_EQ(126, b->thumbMetrics().offset);
    // More than (200 - 32) / 16 = 10.5 values: the thumb stays 16 long.
    b->setRangeAndValue(0, 10, 10);
    m = b->thumbMetrics();
    EXPECT_EQ(16, m.thumb);
    EXPECT_DOUBLE_EQ(15.2, m.ppu);  // (200 - 48) / 10
    EXPECT_EQ(152, m.offset);
    // A bar between 32 and 48 long with a big range: no pixels per unit.
    b->setBounds(qvRect(10, 10, 26, 50));
    b->setRangeAndValue(0, 1000, 500);
    EXPECT_EQ(0, b->thumbMetrics().ppu);
    EXPECT_FALSE(b->isTooShort());
}

TEST_F(ScrollBarTest, ARangeOfOneValuePaintsTrackAndIgnoresPresses) {
    for (int max : {5, 4}) {  // one value, and a minimum one above the maximum
        makeBar(qvRect(10, 10, 26, 210), true, 5, max, 5);
        auto shot = capture();
        for (int y : {0, 8, 100, 199}) EXPECT_EQ(RGB(102, 102, 102), at(*shot, 8, y));
        clickAt(bar->getHwnd(), 8, 4);
        clickAt(bar->getHwnd(), 8, 100);
        EXPECT_TRUE(notices().empty());
        EXPECT_EQ(5, bar->value());
    }
}

TEST_F(ScrollBarTest, PressesStepByPartAndTheParentAnswers) {
    qvScrollbar* b = makeBar(qvRect(10, 10, 26, 210), true, 0, 100, 50);
    b->setPageSize(10);
    HWND h = b->getHwnd();
    clickAt(h, 8, 16);   // exactly 16 from the start: still the back arrow
    clickAt(h, 8, 190);  // the forward arrow (L - 16 = 184 and on)
    // The thumb: ppu = 1.52, offset trunc(50 * 1.52) = 76, so it runs
    // from 92 to 108.
    clickAt(h, 8, 40);   // track before the thumb: page back
    clickAt(h, 8, 150);  // track after it: page forward
    EXPECT_EQ((Commands{"15 50", "14 49", "17 50", "16 40"}), notices());
    EXPECT_EQ(50, b->value());
    EXPECT_TRUE(commands().empty());  // no click notices besides the steps
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsEvery250MsUntilTheRelease) {
    qvScrollbar* b = makeBar(qvRect(10, 10, 26, 110), true, 0, 100, 10);
    HWND h = b->getHwnd();
    fakeTicks = 1000;
    mouseTo(h, 8, 95);
    mouseDown();
    // The press may still be on its way to the queue.
    while (b->getPressedPart() == qvScrollbar::kPartNone) drainQueue();
    EXPECT_EQ(11, b->value());
    EXPECT_EQ(qvScrollbar::kPartLineForward, b->getPressedPart());
    fakeTicks = 1250;  // not more than 250 ms yet
    b->onIdle();
    EXPECT_EQ(11, b->value());
    fakeTicks = 1251;
    b->onIdle();  // the bar steps, the parent's answer steps again
    EXPECT_EQ(13, b->value());
    fakeTicks = 1400;
    b->onIdle();
    EXPECT_EQ(13, b->value());
    fakeTicks = 1502;
    b->onIdle();
    EXPECT_EQ(15, b->value());
    mouseUp();
    fakeTicks = 3000;
    b->onIdle();
    EXPECT_EQ(15, b->value());
    EXPECT_EQ((Commands{"14 10", "14 12", "14 14"}), notices());
}

TEST_F(ScrollBarTest, DraggingTheThumbSetsTheValue) {
    qvScrollbar* b = makeBar(qvRect(10, 10, 26, 210), true, 0, 100, 0);
    HWND h = b->getHwnd();
    mouseTo(h, 8, 20);  // the thumb: 16 to 32
    mouseDown();
    EXPECT_EQ(qvScrollbar::kPartThumb, b->getPressedPart());
    mouseTo(h, 8, 20 + 76);  // 76 pixels = 50 values at 1.52 pixels each
    EXPECT_EQ(50, b->value());
    mouseTo(h, 8, 500);
    EXPECT_EQ(100, b->value());
    mouseUp();
    ASSERT_FALSE(notices().empty());
    EXPECT_EQ("18 100", notices().back());
}

TEST_F(ScrollBarTest, PaintsArrowsTrackAndThumb) {
    makeBar(qvRect(10, 10, 26, 210), true, 0, 100, 0);
    auto shot = capture();
    EXPECT_EQ(RGB(180, 180, 180), at(*shot, 3, 3));    // back arrow box
    EXPECT_EQ(RGB(0, 0, 0), at(*shot, 8, 8));          // its triangle
    EXPECT_EQ(RGB(225, 225, 225), at(*shot, 0, 5));    // light edge
    EXPECT_EQ(RGB(119, 119, 119), at(*shot, 15, 5));   // dark edge
    EXPECT_EQ(RGB(180, 180, 180), at(*shot, 2, 20));   // thumb 16..32
    EXPECT_EQ(RGB(102, 102, 102), at(*shot, 8, 100));  // track
    EXPECT_EQ(RGB(180, 180, 180), at(*shot, 3, 196));  // forward arrow box
    // Under 32 pixels: two arrow halves and no track.
    qvScrollbar shortBar(qvRect(40, 10, 70, 26), parent.get(), 78, false, 0, 100, 0);
    shortBar.show();
    qvScrollbar wide(qvRect(40, 60, 240, 76), parent.get(), 79, false, 0, 20, 8);
    wide.show();
    shortBar.markForRedraw();
    wide.markForRedraw();
    shot = capture();
    writeBmp(*shot, "scroll_bars.bmp");
    HWND p = parent->getHwnd();
    HWND h = shortBar.getHwnd();
    for (int x = 1; x < 29; ++x) EXPECT_NE(RGB(102, 102, 102), pixelIn(*shot, p, h, x, 8)) << x;
    EXPECT_EQ(RGB(0, 0, 0), pixelIn(*shot, p, h, 7, 8));   // left-pointing arrow
    EXPECT_EQ(RGB(0, 0, 0), pixelIn(*shot, p, h, 23, 8));  // right-pointing arrow
}
