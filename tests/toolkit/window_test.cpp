#include "toolkit/window.h"

#include <memory>

#include "toolkit/alert.h"
#include "toolkit/device.h"
#include "toolkit/picture.h"
#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        resetLoopState();
        drainQueue();
    }
    void TearDown() override {
        resetLoopState();
        alertOpen = false;
        drainQueue();
    }
    EventLog log;
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb pixelOf(qvPicture& picture, int x, int y) {
    const uint8_t* p = picture.pixelAddress(x, y);
    return {p[2], p[1], p[0]};
}

// A picture whose pixel (x, y) is (x, y, 200), so that where it was drawn
// from can be read back.
std::unique_ptr<qvPicture> coordinatePicture(int w, int h) {
    auto picture = std::make_unique<qvPicture>(w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = picture->pixelAddress(x, y);
            p[0] = 200;
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x);
        }
    }
    return picture;
}

}  // namespace

TEST_F(WindowTest, MarkedWindowRepaintsItsMarkedChildrenBeforeItself) {
    RecordingWindow top(log, "top", qvRect(0, 0, 300, 200), nullptr, true);
    RecordingWindow left(log, "left", qvRect(0, 0, 100, 100), &top, false);
    RecordingWindow right(log, "right", qvRect(100, 0, 200, 100), &top, false);
    RecordingWindow inner(log, "inner", qvRect(0, 0, 50, 50), &right, false);
    drainQueue();
    top.redrawTree(true);
    log.lines.clear();

    // A marked parent forces its subtree; children paint first, in list order.
    top.markForRedraw();
    top.redrawTree(false);
    std::vector<std::string> expected = {"left draw", "inner draw", "right draw", "top draw"};
    EXPECT_EQ(expected, log.lines);
    EXPECT_FALSE(top.getNeedsRedraw());
    EXPECT_FALSE(inner.getNeedsRedraw());

    // Only the marked windows paint when the parent is not marked.
    log.lines.clear();
    inner.markForRedraw();
    left.requestRedraw();
    top.redrawTree(false);
    expected = {"left draw", "inner draw"};
    EXPECT_EQ(expected, log.lines);

    // A hidden window and its subtree are skipped, and its mark is cleared.
    log.lines.clear();
    right.hide();
    drainQueue();
    right.markForRedraw();
    inner.markForRedraw();
    log.lines.clear();
    top.redrawTree(false);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(right.getNeedsRedraw());
    EXPECT_TRUE(inner.getNeedsRedraw());
}

TEST_F(WindowTest, FocusMovesWithLoseBeforeGain) {
    RecordingWindow top(log, "top", qvRect(0, 0, 300, 200), nullptr, true);
    RecordingWindow a(log, "A", qvRect(0, 0, 100, 100), &top, false);
    RecordingWindow b(log, "B", qvRect(100, 0, 200, 100), &top, false);
    drainQueue();
    takeFocus(&a);
    ASSERT_EQ(&a, focusedWindow());
    log.lines.clear();

    takeFocus(&b);
    // A loses the focus (from takeFocus, then from WM_KILLFOCUS) before B gains it.
    std::vector<std::string> expected = {"A lose", "A lose", "B gain"};
    EXPECT_EQ(expected, log.lines);
    EXPECT_EQ(&b, focusedWindow());
    EXPECT_EQ(&top, focusedTopWindow());

    // Taking the focus again: no loss, but a gain.
    log.lines.clear();
    takeFocus(&b);
    expected = {"B gain"};
    EXPECT_EQ(expected, log.lines);

    // A press takes the focus.
    log.lines.clear();
    SendMessageA(a.getHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(&a, focusedWindow());
    takeFocus(nullptr);
    EXPECT_EQ(&a, focusedWindow());
}

TEST_F(WindowTest, BoundsAndPlacement) {
    RecordingWindow top(log, "top", qvRect(0, 0, 400, 300), nullptr, true);
    RecordingWindow child(log, "child", qvRect(0, 0, 100, 50), &top, false);
    child.moveTo(10, 20);
    qvRect bounds;
    child.getBounds(bounds);
    EXPECT_EQ(qvRect(10, 20, 110, 70), bounds);
    RECT placed;
    GetWindowRect(child.getHwnd(), &placed);
    MapWindowPoints(nullptr, top.getHwnd(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(10, placed.left);
    EXPECT_EQ(20, placed.top);

    child.setBounds(qvRect(5, 6, 55, 36));
    qvRect client;
    child.getClientRect(client);
    EXPECT_EQ(qvRect(0, 0, 50, 30), client);

    // A parentless window only stores its bounds.
    RECT before, after;
    GetWindowRect(top.getHwnd(), &before);
    top.setBounds(qvRect(100, 100, 200, 200));
    GetWindowRect(top.getHwnd(), &after);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);
    top.getBounds(bounds);
    EXPECT_EQ(qvRect(100, 100, 200, 200), bounds);
}

namespace {

// The position changes sent to one window, counted by a hook on this thread.
HWND watchedWindow = nullptr;
int positionChanges = 0;

LRESULT CALLBACK countPositionChanges(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code >= 0 && sent->hwnd == watchedWindow && sent->message == WM_WINDOWPOSCHANGING)
        ++positionChanges;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// Panels lay out their controls again at every refresh: a child already in
// place is left alone, while one that is elsewhere, even when moved behind
// the toolkit's back, still goes where it is asked.
TEST_F(WindowTest, ChildAlreadyInPlaceIsNotMovedAgain) {
    RecordingWindow top(log, "top", qvRect(0, 0, 400, 300), nullptr, true);
    RecordingWindow child(log, "child", qvRect(0, 0, 100, 50), &top, false);
    child.setBounds(qvRect(10, 20, 110, 70));
    watchedWindow = child.getHwnd();
    positionChanges = 0;
    HHOOK hook =
        SetWindowsHookExA(WH_CALLWNDPROC, countPositionChanges, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    auto placed = [&] {
        RECT r;
        GetWindowRect(child.getHwnd(), &r);
        MapWindowPoints(nullptr, top.getHwnd(), reinterpret_cast<POINT*>(&r), 2);
        return qvRect(r.left, r.top, r.right, r.bottom);
    };

    child.setBounds(qvRect(10, 20, 110, 70));
    EXPECT_EQ(0, positionChanges);

    child.setBounds(qvRect(10, 20, 130, 70));
    EXPECT_EQ(1, positionChanges);
    EXPECT_EQ(qvRect(10, 20, 130, 70), placed());

    SetWindowPos(child.getHwnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    positionChanges = 0;
    child.setBounds(qvRect(10, 20, 130, 70));
    EXPECT_EQ(1, positionChanges);
    EXPECT_EQ(qvRect(10, 20, 130, 70), placed());
    qvRect bounds;
    child.getBounds(bounds);
    EXPECT_EQ(qvRect(10, 20, 130, 70), bounds);

    UnhookWindowsHookEx(hook);
    watchedWindow = nullptr;
}

TEST_F(WindowTest, ParentlessPopupIsCentredHighOnTheScreen) {
    RecordingWindow popup(log, "popup", qvRect(0, 0, 400, 300), nullptr, true);
    RECT r;
    GetWindowRect(popup.getHwnd(), &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    RECT client;
    GetClientRect(popup.getHwnd(), &client);
    EXPECT_EQ(400, client.right);  // the bounds give the client area
    EXPECT_EQ(300, client.bottom);
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - w) / 2, r.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - h) / 3, r.top);
}

TEST_F(WindowTest, TreeQueries) {
    RecordingWindow top(log, "top", qvRect(0, 0, 300, 200), nullptr, true);
    RecordingWindow panel(log, "panel", qvRect(50, 40, 250, 190), &top, false);
    RecordingWindow control(log, "control", qvRect(10, 10, 60, 30), &panel, false);
    EXPECT_EQ(&top, control.getTopWindow());
    EXPECT_EQ(&top, top.getTopWindow());
    EXPECT_EQ(&top, topWindowOf(&control));
    EXPECT_TRUE(panel.hasChildren());

    // Points are in the top window's client coordinates.
    EXPECT_EQ(&control, top.findChildAt(70, 60));
    EXPECT_EQ(&panel, top.findChildAt(200, 150));
    EXPECT_EQ(nullptr, top.findChildAt(10, 10));
    EXPECT_EQ(&control, deepestChildAt(&top, 70, 60));
    EXPECT_EQ(&top, deepestChildAt(&top, 10, 10));
    EXPECT_EQ(nullptr, deepestChildAt(nullptr, 0, 0));

    qvRect inTop;
    control.getRectInTopWindow(inTop);
    EXPECT_EQ(qvRect(60, 50, 110, 70), inTop);

    // Offsets compare window rectangles; a parentless target takes 20 more off y.
    qvPoint offset;
    control.getOffsetTo(offset, &panel);
    EXPECT_EQ(qvPoint(10, 10), offset);
    RECT controlRect, topRect;
    GetWindowRect(control.getHwnd(), &controlRect);
    GetWindowRect(top.getHwnd(), &topRect);
    control.getOffsetTo(offset, &top);
    EXPECT_EQ(qvPoint(controlRect.left - topRect.left, controlRect.top - topRect.top - 20), offset);

    control.setParent(&top);
    EXPECT_FALSE(panel.hasChildren());
    EXPECT_EQ(top.getHwnd(), GetParent(control.getHwnd()));
}

TEST_F(WindowTest, BackgroundColourCopiesReachEveryDescendant) {
    RecordingWindow top(log, "top", qvRect(0, 0, 300, 200), nullptr, true);
    RecordingWindow panel(log, "panel", qvRect(0, 0, 200, 150), &top, false);
    RecordingWindow control(log, "control", qvRect(0, 0, 40, 20), &panel, false);
    qvColor red(25);
    panel.setBackgroundColor(red, true);
    panel.setBackgroundColor(qvColor(27), false);  // the child keeps its own copy

    qvPicture canvas(40, 20, 24);
    qvDevice device(&canvas);
    EXPECT_FALSE(control.paintBackground(device));
    EXPECT_EQ((Rgb{252, 0, 0}), pixelOf(canvas, 3, 3));
}

TEST_F(WindowTest, AncestorPictureShowsThroughAtItsOrigin) {
    RecordingWindow top(log, "top", qvRect(0, 0, 300, 200), nullptr, true);
    RecordingWindow panel(log, "panel", qvRect(10, 10, 210, 160), &top, false);
    RecordingWindow control(log, "control", qvRect(20, 30, 80, 60), &panel, false);
    panel.setBackgroundPicture(coordinatePicture(100, 100).release());

    qvPicture canvas(60, 30, 24);
    qvDevice device(&canvas);
    EXPECT_TRUE(control.paintBackground(device));
    EXPECT_EQ((Rgb{20, 30, 200}), pixelOf(canvas, 0, 0));
    EXPECT_EQ((Rgb{25, 37, 200}), pixelOf(canvas, 5, 7));

    // On a top window with a picture, a control fills with its own colour.
    top.setBackgroundPicture(coordinatePicture(100, 100).release());
    RecordingWindow direct(log, "direct", qvRect(0, 0, 60, 30), &top, false);
    EXPECT_FALSE(direct.paintBackground(device));
    EXPECT_EQ((Rgb{140, 140, 140}), pixelOf(canvas, 5, 7));
}

TEST_F(WindowTest, MissingBackgroundResourceGivesAnEmptyPicture) {
    RecordingWindow top(log, "top", qvRect(0, 0, 100, 100), nullptr, true);
    RecordingWindow control(log, "control", qvRect(0, 0, 40, 20), &top, false);
    qvPicture missing(4242);
    EXPECT_EQ(0, missing.getWidth());
    EXPECT_EQ(0, missing.getHeight());
    control.setBackgroundPictureId(4242);
    qvPicture canvas(40, 20, 24);
    qvDevice device(&canvas);
    EXPECT_FALSE(control.paintBackground(device));  // the colour fill, then nothing drawn
    EXPECT_EQ((Rgb{140, 140, 140}), pixelOf(canvas, 3, 3));
    control.setBackgroundPictureId(0);
}

TEST_F(WindowTest, SecondCreateKeepsTheFirstHandle) {
    RecordingWindow window(log, "w", qvRect(0, 0, 100, 100), nullptr, true);
    HWND first = window.getHwnd();
    alertOpen = true;  // the "Double create!" alert is then not shown
    window.create();
    EXPECT_EQ(first, window.getHwnd());
    EXPECT_EQ(&window, windowOfHandle(first));
}

TEST_F(WindowTest, DestructionForgetsTheHandle) {
    HWND hwnd;
    {
        RecordingWindow top(log, "top", qvRect(0, 0, 100, 100), nullptr, true);
        auto child =
            std::make_unique<RecordingWindow>(log, "child", qvRect(0, 0, 10, 10), &top, false);
        EXPECT_TRUE(top.hasChildren());
        child.reset();
        EXPECT_FALSE(top.hasChildren());
        hwnd = top.getHwnd();
        EXPECT_EQ(&top, windowOfHandle(hwnd));
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, ChildrenOutlivingTheirParentForgetItAndItsHandles) {
    auto top = std::make_unique<RecordingWindow>(log, "top", qvRect(0, 0, 100, 100), nullptr, true);
    auto panel =
        std::make_unique<RecordingWindow>(log, "panel", qvRect(0, 0, 50, 50), top.get(), false);
    auto control =
        std::make_unique<RecordingWindow>(log, "control", qvRect(0, 0, 10, 10), panel.get(), false);
    HWND panelHwnd = panel->getHwnd();
    HWND controlHwnd = control->getHwnd();
    top.reset();
    // The handles went with the parent's; the objects know it.
    EXPECT_EQ(nullptr, panel->getParent());
    EXPECT_FALSE(IsWindow(panelHwnd));
    EXPECT_FALSE(IsWindow(controlHwnd));
    EXPECT_EQ(nullptr, panel->getHwnd());
    EXPECT_EQ(nullptr, control->getHwnd());
    // The middle object still holds its own child.
    EXPECT_EQ(panel.get(), control->getParent());
    panel.reset();
    EXPECT_EQ(nullptr, control->getParent());
    control.reset();  // touches no freed parent
}

TEST_F(WindowTest, TitlesAndTextWidth) {
    RecordingWindow window(log, "w", qvRect(0, 0, 100, 100), nullptr, true);
    window.redrawTree(true);
    std::string longTitle(400, 'x');
    window.setTitle(longTitle.c_str());
    EXPECT_EQ(259u, std::string(window.getTitle()).size());
    EXPECT_TRUE(window.getNeedsRedraw());
    EXPECT_GT(window.textWidth("Width", false), window.textWidth("Width", true));
    EXPECT_LT(0, window.textWidth("Width", true));
}

TEST_F(WindowTest, AWaitingWindowMakesItsHandleAndItsChildrensWhenFirstAskedFor) {
    RecordingWindow top(log, "top", qvRect(0, 0, 300, 200), nullptr, true);
    RecordingWindow row(log, "row", qvRect(0, 0, 100, 20), &top, false, false, true);
    // Children made while their parent waits wait with it.
    RecordingWindow shown(log, "shown", qvRect(0, 0, 20, 20), &row, false);
    RecordingWindow hidden(log, "hidden", qvRect(20, 0, 40, 20), &row, false);
    EXPECT_TRUE(row.isCreatePending());
    EXPECT_TRUE(shown.isCreatePending());
    EXPECT_FALSE(row.isCreated());
    EXPECT_FALSE(shown.isCreated());

    // Bounds and the shown state are kept; nothing of it paints.
    row.setBounds(qvRect(10, 40, 110, 60));
    shown.setBounds(qvRect(2, 0, 22, 20));
    hidden.hide();
    EXPECT_TRUE(hidden.isHidden());
    EXPECT_FALSE(shown.isHidden());
    drainQueue();
    log.lines.clear();
    top.redrawTree(true);
    EXPECT_EQ(std::vector<std::string>{"top draw"}, log.lines);

    // The first ask for a child's handle makes the parent's first, then its
    // children's, each where and as it was left.
    HWND child = shown.getHwnd();
    ASSERT_NE(nullptr, child);
    EXPECT_TRUE(row.isCreated());
    EXPECT_TRUE(hidden.isCreated());
    EXPECT_FALSE(row.isCreatePending());
    EXPECT_EQ(row.getHwnd(), GetParent(child));
    EXPECT_EQ(row.getHwnd(), GetParent(hidden.getHwnd()));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_FALSE(IsWindowVisible(hidden.getHwnd()));
    RECT placed;
    GetWindowRect(child, &placed);
    MapWindowPoints(nullptr, top.getHwnd(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(12, placed.left);
    EXPECT_EQ(40, placed.top);
    EXPECT_EQ(20, placed.right - placed.left);

    // Made, the windows paint like any other.
    log.lines.clear();
    top.redrawTree(true);
    EXPECT_EQ((std::vector<std::string>{"shown draw", "row draw", "top draw"}), log.lines);
}
