#include "controls_fixture.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/panel.h"
#include "toolkit/scroll_bar.h"

namespace {

// A panel of horizontal bands, 20 pixels each, red and blue in turn, with
// a green column every 100 pixels across: where a band or a column shows
// tells how far the panel is scrolled.
class BandPanel : public qvPanelChild {
public:
    BandPanel(qvWindow* parentWindow, int preferredW, int preferredH)
        : qvPanelChild(qvRect(0, 0, 10, 10), parentWindow, "bands") {
        create();
        setPreferredWidth(preferredW, false);
        setPreferredHeight(preferredH, false);
    }
    void updateFromDocument(int) override {}
    void updateControls(int) override {}
    bool onDraw(qvEvent&) override {
        qvPaintDevice device(this);
        qvRect client;
        getClientRect(client);
        for (int y = 0; y < client.bottom; y += 20) {
            qvBrush brush = (y / 20) % 2 ? qvBrush(0, 0, 65535) : qvBrush(65535, 0, 0);
            device.fillRect(qvRect(0, y, client.right, y + 20), brush);
        }
        qvBrush green(0, 65535, 0);
        for (int x = 100; x < client.right; x += 100) {
            device.fillRect(qvRect(x, 0, x + 4, client.bottom), green);
        }
        return false;
    }
    int sizes = 0;
    bool onSize(qvEvent& e) override {
        sizes += 1;
        return qvPanelChild::onSize(e);
    }
};

class PanelHolderTest : public ControlsTest {
protected:
    // A holder of 300 x 200 at (10, 10) of the top window with a panel of
    // the given preferred size.
    void makeHolder(int preferredW, int preferredH) {
        holder = std::make_unique<qvPanel>(qvRect(10, 10, 310, 210), top.get(), "Holder", 4);
        band = new BandPanel(holder.get(), preferredW, preferredH);
        holder->setPanel(band);
        holder->showWithPanel();
        holder->layoutPanel(qvRect(10, 10, 310, 210), true);
        drainQueue();
    }
    qvRect boundsOf(qvWindow* w) {
        qvRect r;
        w->getBounds(r);
        return r;
    }
    std::unique_ptr<qvPanel> holder;
    BandPanel* band = nullptr;  // owned by the holder
};

}  // namespace

TEST_F(PanelHolderTest, BarsAppearWhereThePanelDoesNotFit) {
    struct Case {
        int pw, ph;
        bool across, down;
    } cases[] = {{300, 400, true, true},    // the vertical bar forces the other
                 {0, 0, false, false},      // no wish, no bars
                 {300, 200, false, false},  // fits exactly
                 {400, 190, true, true},    // 200 - 15 < 190
                 {400, 180, true, false},  {280, 400, false, true}};
    for (const Case& c : cases) {
        makeHolder(c.pw, c.ph);
        for (int which : {0, 1}) {
            qvScrollbar* bar = holder->getScrollbar(which);
            bool shown = bar && !bar->isHidden();
            EXPECT_EQ(which ? c.down : c.across, shown)
                << c.pw << " x " << c.ph << " bar " << which;
        }
        holder.reset();
    }
}

TEST_F(PanelHolderTest, BothBarsSitAlongTheEdgesAndScrollThePanel) {
    makeHolder(300, 400);
    qvScrollbar* across = holder->getScrollbar(0);
    qvScrollbar* down = holder->getScrollbar(1);
    ASSERT_TRUE(across && down);
    EXPECT_EQ(qvRect(0, 185, 285, 200), boundsOf(across));
    EXPECT_EQ(qvRect(285, 0, 300, 185), boundsOf(down));
    EXPECT_EQ(qvPanel::kHorizontalBarId, across->getCommandId());
    EXPECT_EQ(qvPanel::kVerticalBarId, down->getCommandId());
    EXPECT_EQ(1, across->maximum());  // (300 - 285 + 19) / 20
    EXPECT_EQ(11, down->maximum());   // (400 - 185 + 19) / 20
    EXPECT_EQ(qvRect(0, 0, 285, 185), boundsOf(band));
    down->setValue(3);
    holder->relayout();
    EXPECT_EQ(qvRect(0, -60, 285, 185), boundsOf(band));
    // Growing the holder puts the bars away and the panel back.
    holder->layoutPanel(qvRect(10, 10, 330, 430), true);
    EXPECT_TRUE(across->isHidden());
    EXPECT_TRUE(down->isHidden());
    EXPECT_EQ(0, down->value());
    EXPECT_EQ(qvRect(0, 0, 320, 420), boundsOf(band));
    // A holder that is not the selected tab makes no bars and leaves its
    // panel alone.
    qvPanel other(qvRect(0, 0, 50, 50), top.get(), "Other", 5);
    other.setPanel(new BandPanel(&other, 300, 400));
    other.layoutPanel(qvRect(0, 0, 60, 60), false);
    EXPECT_EQ(nullptr, other.getScrollbar(0));
    EXPECT_EQ(nullptr, other.getScrollbar(1));
}

TEST_F(PanelHolderTest, ArrowsThumbAndWheelScrollByTwentyPixels) {
    makeHolder(300, 400);
    qvScrollbar* down = holder->getScrollbar(1);
    HWND bar = down->getHwnd();
    clickAt(bar, 7, 180);  // the forward arrow
    EXPECT_EQ(1, down->value());
    EXPECT_EQ(-20, boundsOf(band).top);
    clickAt(bar, 7, 5);  // the back arrow
    EXPECT_EQ(0, down->value());
    // One wheel notch down over the panel: one step of 20 pixels.
    mouseTo(band->getHwnd(), 100, 50);
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    SendInput(1, &wheel, sizeof wheel);
    while (down->value() == 0) drainQueue();
    EXPECT_EQ(1, down->value());
    EXPECT_EQ(qvRect(0, -20, 285, 185), boundsOf(band));
    // The thumb dragged to the end.
    qvScrollbar::Metrics m = down->thumbMetrics();
    mouseTo(bar, 7, 16 + m.offset + 2);
    mouseDown();
    mouseTo(bar, 7, 400);
    mouseUp();
    EXPECT_EQ(11, down->value());
    EXPECT_EQ(-220, boundsOf(band).top);
}

TEST_F(PanelHolderTest, TheCornerBetweenTwoBarsIsGrey) {
    makeHolder(300, 400);
    holder->getScrollbar(1)->setValue(3);
    holder->getScrollbar(0)->setValue(1);
    holder->relayout();
    auto shot = paintAndCapture();
    writeBmp(*shot, "panel_holder.bmp");
    HWND h = holder->getHwnd();
    EXPECT_EQ(RGB(197, 197, 197), pixelIn(*shot, topHwnd(), h, 292, 192));
    // Scrolled by 60 down and 20 across: the band at the top is the
    // fourth (blue), and the green column of x = 100 shows at 80.
    EXPECT_EQ(RGB(0, 0, 255), pixelIn(*shot, topHwnd(), h, 10, 5));
    EXPECT_EQ(RGB(0, 255, 0), pixelIn(*shot, topHwnd(), h, 81, 30));
    EXPECT_EQ(RGB(102, 102, 102), pixelIn(*shot, topHwnd(), h, 292, 150));  // the track
}
