#include "toolkit/text_list.h"

#include "controls_fixture.h"
#include "toolkit/scroll_bar.h"

namespace {

std::vector<std::string> numberedLines(int n, const char* word) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back(std::string(word) + " " + std::to_string(i));
    return lines;
}

void wheelNotches(int notches) {
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(-notches * WHEEL_DELTA);
    SendInput(1, &wheel, sizeof wheel);
    drainQueue();
}

class TextListTest : public ControlsTest {};

}  // namespace

TEST_F(TextListTest, RangesFollowTheLinesTheirWidthAndTheListSize) {
    // 200 x 152: (152 - 2) / 15 = 10 visible lines; the horizontal bar is
    // 183 wide.
    struct Case {
        int lines;
        const char* word;
        int verticalMax;
        bool acrossIsZero;
    } cases[] = {{3, "short", 0, true},  // 3 - 10 + 5 < 0
                 {8, "short", 3, true},  // fewer than fit still scroll 3
                 {40, "short", 35, true},
                 {2, "a line much too wide for the list to show in one piece at all", 0, false}};
    for (const Case& c : cases) {
        qvTextList list(qvRect(10, 10, 210, 162), top.get(), 5, numberedLines(c.lines, c.word));
        EXPECT_EQ(10, list.getVisibleLines());
        EXPECT_EQ(c.verticalMax, list.getVerticalBar()->maximum()) << c.lines;
        EXPECT_EQ(10, list.getVerticalBar()->pageSize());
        int across = list.getHorizontalBar()->maximum();
        if (c.acrossIsZero) {
            EXPECT_EQ(0, across);
        } else {
            EXPECT_EQ(static_cast<int>(list.getWidest() - 183 * 0.9), across);
        }
        EXPECT_EQ(178, list.getHorizontalBar()->pageSize());
        qvRect r;
        list.getVerticalBar()->getBounds(r);
        EXPECT_EQ(qvRect(184, 1, 200, 135), r);
        list.getHorizontalBar()->getBounds(r);
        EXPECT_EQ(qvRect(1, 135, 184, 151), r);
    }
}

TEST_F(TextListTest, WheelNotchesAndBarPressesScrollByLines) {
    qvTextList list(qvRect(10, 10, 210, 162), top.get(), 5, numberedLines(30, "line"));
    list.show();
    drainQueue();
    qvScrollbar* down = list.getVerticalBar();
    mouseTo(list.getHwnd(), 60, 60);
    wheelNotches(1);
    EXPECT_EQ(1, down->value());
    wheelNotches(2);
    EXPECT_EQ(3, down->value());
    // The down arrow of the bar: one line more.
    clickAt(down->getHwnd(), 8, 130);
    EXPECT_EQ(4, down->value());
    // Below the last line: the rows show nothing, the value stops at the top
    // of its range.
    wheelNotches(-10);
    EXPECT_EQ(0, down->value());
    wheelNotches(40);
    EXPECT_EQ(25, down->value());
    EXPECT_TRUE(commands().empty());
}

TEST_F(TextListTest, ShowsTheRowsFromTheBarsValueWithAGreyCorner) {
    auto lines = numberedLines(30, "Line");
    lines[3] = "A longer fourth line that runs well past the right edge of the list";
    qvTextList list(qvRect(10, 10, 260, 180), top.get(), 5, lines);
    list.show();
    list.getVerticalBar()->setValue(2);
    list.markForRedraw();
    auto shot = paintAndCapture();
    writeBmp(*shot, "text_list.bmp");
    HWND h = list.getHwnd();
    qvRect c;
    list.getClientRect(c);
    EXPECT_EQ(RGB(128, 128, 128), pixelIn(*shot, topHwnd(), h, c.right - 8, c.bottom - 9));
    EXPECT_EQ(RGB(128, 128, 128), pixelIn(*shot, topHwnd(), h, 0, 40));  // the frame
    // The list's own grey behind the rows, dark text on the first rows and
    // none on the rows past the last line.
    EXPECT_EQ(RGB(220, 220, 220), pixelIn(*shot, topHwnd(), h, 200, 7));
    auto darkIn = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = 3; x < 120; ++x) {
                if (GetRValue(pixelIn(*shot, topHwnd(), h, x, y)) < 100) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(darkIn(0, 15));
    // Scrolled to the end of the range (30 - 11 + 5 = 24): lines 24 to 29,
    // then empty rows.
    list.getVerticalBar()->setValue(40);
    EXPECT_EQ(24, list.getVerticalBar()->value());
    list.markForRedraw();
    shot = paintAndCapture();
    EXPECT_TRUE(darkIn(75, 90));    // line 29
    EXPECT_FALSE(darkIn(90, 130));  // past it, above the bar
}
