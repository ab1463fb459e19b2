/*
 * Tests qvControl's click and hover notices, qvDragCtl's step notices and drag-and-drop, and the
 * picture cache. Mouse messages are sent straight to a control's window with SendMessageA, so each
 * handler finishes before the call returns and the parent's notices can be read from the EventLog
 * at once. Each notice appears as "source value". SetUp and TearDown reset the loop state, and
 * TearDown also releases capture and clears currentDragData, so a drag left open by one test
 * cannot reach the next.
 */
#include "toolkit/control.h"

#include <memory>

#include "toolkit/drag_control.h"
#include "toolkit/picture.h"
#include "toolkit/picture_cache.h"
#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

class ControlTest : public testing::Test {
protected:
    void SetUp() override {
        resetLoopState();
        top = std::make_unique<RecordingWindow>(log, "top", qvRect(0, 0, 300, 200), nullptr, true);
        drainQueue();
    }
    void TearDown() override {
        // Capture and the global drag pointer are cleared before the windows are destroyed.
        ReleaseCapture();
        currentDragData = nullptr;
        top.reset();
        drainQueue();
        resetLoopState();
    }
    // The commands the top window received, as "source value".
    std::vector<std::string> commands() {
        std::vector<std::string> out;
        for (const qvEvent& e : log.events) {
            if (e.kind == kEventCommand) {
                out.push_back(std::to_string(e.sourceId) + " " + std::to_string(e.value));
            }
        }
        return out;
    }
    EventLog log;
    std::unique_ptr<RecordingWindow> top;
};

// Negative coordinates keep only their low 16 bits, as the coordinates of real mouse messages do;
// -10 becomes 0xFFF6.
LPARAM at(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

void press(qvWindow& w, int x, int y) {
    SendMessageA(w.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
}
// held sets MK_LBUTTON, so the control sees a drag rather than a hover move.
void moveTo(qvWindow& w, int x, int y, bool held = true) {
    SendMessageA(w.getHwnd(), WM_MOUSEMOVE, held ? MK_LBUTTON : 0, at(x, y));
}
void release(qvWindow& w, int x, int y) {
    SendMessageA(w.getHwnd(), WM_LBUTTONUP, 0, at(x, y));
}

class MadeControl : public qvControl {
public:
    MadeControl(const qvRect& rect, qvWindow* parentWindow, int id)
        : qvControl(rect, parentWindow, "control", id) {
        create();
    }
};

class MadeDragControl : public qvDragCtl {
public:
    MadeDragControl(const qvRect& rect, qvWindow* parentWindow, int id)
        : qvDragCtl(rect, parentWindow, "drag", id, 1) {
        create();
    }
    // Its address is the value currentDragData must hold from the press until the drag ends.
    void* getDragData() override { return &payload; }
    int payload = 7;
};

// A window that records the drag calls it gets and accepts or refuses.
class DropTarget : public RecordingWindow {
public:
    DropTarget(EventLog& eventLog, const qvRect& rect, qvWindow* parentWindow, bool acceptDrops)
        : RecordingWindow(eventLog, "target", rect, parentWindow, false), accepts(acceptDrops) {}
    // Records the entry point and returns accepts; a refusing target gets no over or drop calls.
    bool dragEnter(qvWindow*, const qvPoint& p) override {
        calls.push_back("enter " + std::to_string(p.x) + "," + std::to_string(p.y));
        return accepts;
    }
    void dragLeave(qvWindow*, const qvPoint&) override { calls.push_back("leave"); }
    bool dragOver(qvWindow*, const qvPoint&, bool& show) override {
        calls.push_back("over");
        show = false;
        return true;
    }
    bool drop(qvWindow*, const qvPoint& p) override {
        calls.push_back("drop " + std::to_string(p.x) + "," + std::to_string(p.y));
        // Keeps the drag data seen at the drop, since currentDragData is cleared after the
        // release.
        dataAtDrop = currentDragData;
        return true;
    }
    bool accepts;
    std::vector<std::string> calls;
    void* dataAtDrop = nullptr;
};

}  // namespace

// A click sends value 0 only when press and release both fall inside an enabled control.
TEST_F(ControlTest, ClickNotifiesTheParentOnlyWhenReleasedInsideAndEnabled) {
    MadeControl control(qvRect(10, 10, 60, 30), top.get(), 44);
    press(control, 5, 5);
    EXPECT_TRUE(control.isPressed());
    release(control, 5, 5);
    EXPECT_FALSE(control.isButtonDown());
    std::vector<std::string> expected = {"44 0"};
    EXPECT_EQ(expected, commands());

    // Released outside: no click.
    press(control, 5, 5);
    moveTo(control, 100, 5);
    EXPECT_FALSE(control.isMouseInside());
    release(control, 100, 5);
    EXPECT_EQ(expected, commands());

    // Disabled: press and hover are still tracked, nothing is sent.
    control.disable();
    control.setHoverText("tip");
    press(control, 5, 5);
    EXPECT_TRUE(control.isPressed());
    release(control, 5, 5);
    moveTo(control, 5, 5, false);
    EXPECT_TRUE(control.isHovering());
    moveTo(control, 200, 5, false);
    EXPECT_FALSE(control.isHovering());
    EXPECT_EQ(expected, commands());
}

// Hover sends 12345 once on entering and once on leaving, holding the capture while inside so
// moves outside still arrive.
TEST_F(ControlTest, HoverSendsOneNoticeEachWayAndReleasesTheCapture) {
    MadeControl control(qvRect(10, 10, 60, 30), top.get(), 45);
    control.setHoverText("Render the frame");
    EXPECT_TRUE(control.isHoverTracking());
    moveTo(control, 5, 5, false);
    EXPECT_TRUE(control.isHovering());
    EXPECT_TRUE(control.isMouseInside());
    EXPECT_EQ(control.getHwnd(), GetCapture());
    moveTo(control, 6, 6, false);
    moveTo(control, 80, 6, false);
    moveTo(control, 90, 6, false);
    EXPECT_FALSE(control.isHovering());
    EXPECT_NE(control.getHwnd(), GetCapture());
    // (5, 5) enters and (80, 6) leaves; (6, 6) and (90, 6) send nothing more.
    std::vector<std::string> expected = {"45 12345", "45 12345"};
    EXPECT_EQ(expected, commands());

    // A press marks a hover-tracking control inside; moving out sends 12345
    // once and releases the capture.
    log.events.clear();
    press(control, 5, 5);
    EXPECT_TRUE(control.isMouseInside());
    moveTo(control, 5, 5);
    moveTo(control, 80, 5);
    moveTo(control, 85, 5);
    expected = {"45 12345", "45 12345"};  // in on the first move, out once
    EXPECT_EQ(expected, commands());
    EXPECT_NE(control.getHwnd(), GetCapture());
    release(control, 85, 5);

    // Null switches hover tracking off and leaves an empty text.
    control.setHoverText(nullptr);
    EXPECT_FALSE(control.isHoverTracking());
    EXPECT_STREQ("", control.getHoverText());
}

// While held, moves beyond the 20-pixel-high control send a step only when the step changes, and
// step 0 is never sent. Below, 50 and 55 both give 2 (2.5 and 2.75 heights, truncated); above, -10
// gives -1 and -20 gives -2.
TEST_F(ControlTest, HeldButtonNotifiesStepsInControlHeights) {
    MadeDragControl control(qvRect(10, 100, 60, 120), top.get(), 46);  // 20 high
    control.wantsIdleMouseMoves = true;
    press(control, 5, 5);
    struct Case {
        int y;
        const char* sent;  // nullptr: nothing new
    };
    const Case cases[] = {
        {50, "46 2"},    // 2.5 heights below
        {55, nullptr},   // still 2
        {-10, "46 -1"},  // half a height above
        {-20, "46 -2"},  // exactly one height above
        {10, nullptr},   // back on the control: step 0 is not sent
    };
    // Counts the notices seen so far, so each move's new notice can be told apart.
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        moveTo(control, 5, c.y);
        std::vector<std::string> sent = commands();
        if (c.sent) {
            ASSERT_EQ(seen + 1, sent.size());
            EXPECT_EQ(c.sent, sent.back());
        } else {
            EXPECT_EQ(seen, sent.size());
        }
        seen = sent.size();
    }
    release(control, 10, 10);
}

// A press and release at least 5 pixels apart along either axis over an accepting window drops; 4
// by 4 stays a click, and a refusing target turns even a 5-pixel move into a click.
TEST_F(ControlTest, DragOverAnAcceptingWindowDropsFiveOrMorePixelsAway) {
    struct Case {
        const char* name;
        int pressX, pressY;
        int releaseX, releaseY;
        bool accepts;
        bool dropped;
    };
    // The control covers (0, 0)-(20, 20) of the top window; one target lies
    // right of it, one below it.
    const Case cases[] = {
        {"4 and 4 pixels: a click", 17, 5, 21, 9, true, false},
        {"5 pixels in x: a drop", 17, 5, 22, 5, true, true},
        {"5 pixels in y: a drop", 10, 16, 10, 21, true, true},
        {"refusing target: a click", 17, 5, 22, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.events.clear();
        MadeDragControl source(qvRect(0, 0, 20, 20), top.get(), 47);
        DropTarget target(log, qvRect(20, 0, 120, 100), top.get(), c.accepts);
        DropTarget lower(log, qvRect(0, 20, 20, 100), top.get(), c.accepts);
        press(source, c.pressX, c.pressY);
        // The press already publishes the source's payload.
        EXPECT_EQ(&source.payload, currentDragData);
        moveTo(source, c.releaseX, c.releaseY);
        release(source, c.releaseX, c.releaseY);
        std::vector<std::string> calls = target.calls;
        calls.insert(calls.end(), lower.calls.begin(), lower.calls.end());
        if (c.dropped) {
            ASSERT_EQ(3u, calls.size());
            // rfind at 0 checks that the first call starts with "enter"; the entry point varies.
            EXPECT_EQ(0u, calls[0].rfind("enter", 0));
            EXPECT_EQ("over", calls[1]);
            EXPECT_EQ("drop " + std::to_string(c.releaseX) + "," + std::to_string(c.releaseY),
                      calls[2]);
            // Only the window under the release receives all three calls.
            void* seen = target.calls.size() == 3 ? target.dataAtDrop : lower.dataAtDrop;
            EXPECT_EQ(&source.payload, seen);
            EXPECT_TRUE(commands().empty());
        } else {
            std::vector<std::string> expected = {"47 0"};
            EXPECT_EQ(expected, commands());
        }
        // In every case the drag data is cleared and the drag has ended once the release returns.
        EXPECT_EQ(nullptr, currentDragData);
        EXPECT_FALSE(source.isDragging());
    }
}

// A double click sends 1 and its release sends nothing; the following single click sends 0 again.
TEST_F(ControlTest, DragControlClicksAgainAfterADoubleClick) {
    MadeDragControl control(qvRect(10, 10, 60, 30), top.get(), 48);
    press(control, 5, 5);
    release(control, 5, 5);
    SendMessageA(control.getHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(5, 5));
    release(control, 5, 5);  // the double click's own release sends nothing
    press(control, 5, 5);
    release(control, 5, 5);
    std::vector<std::string> expected = {"48 0", "48 1", "48 0"};
    EXPECT_EQ(expected, commands());
}

// The cache grows its entry array to id + 1, with null for ids not yet loaded, and hands out the
// same picture on later calls.
TEST(PictureCache, LoadsOnFirstUseAndRefusesIdsNoResourceHas) {
    clearPictureCache();
    qvPicture* five = pictureCache(5);
    ASSERT_NE(nullptr, five);
    const GrowArray<qvPicture*>& entries = pictureCacheEntries();
    ASSERT_EQ(6, entries.count);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(nullptr, entries[i]);
    EXPECT_EQ(five, entries[5]);
    EXPECT_EQ(five, pictureCache(5));

    qvPicture* close = pictureCache(22010);
    ASSERT_NE(nullptr, close);
    EXPECT_EQ(6, close->getWidth());
    // Loading id 22010 grows the array to 22011 entries.
    EXPECT_EQ(22011, pictureCacheEntries().count);

    // Ids with no resource give null and leave the array as it was; clearing empties it.
    for (int id : {-1, -22010, 0, 65536, 1 << 30}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(nullptr, pictureCache(id));
    }
    EXPECT_EQ(22011, pictureCacheEntries().count);
    clearPictureCache();
    EXPECT_EQ(0, pictureCacheEntries().count);
}
