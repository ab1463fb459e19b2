// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anim_controls_fixture.h"
#include "ui/animation/anim_pane.h"
#include "ui/animation/checkbox_control.h"
#include "ui/animation/direction_control.h"
#include "ui/animation/direction_knob_control.h"
#include "ui/animation/menu_control.h"
#include "ui/animation/rotation_control.h"
#include "ui/animation/scale_control.h"
#include "win32_gtest.h"

namespace {

// A control made in a parent, and the client point a press lands on.
struct Pressable {
    // Owned here, so each loop iteration destroys its control when the Pressable goes out of
    // scope, after the release.
    std::unique_ptr<qvControl> control;
    // Client coordinates in the control's own window, passed to mouseTo together with the
    // control's window handle.
    qvPoint press;
};

// One row of the table that the hook tests loop over; name labels the SCOPED_TRACE so a failure
// shows which control it came from.
struct ControlCase {
    const char* name;
    // Called once per loop iteration, so every test gets a fresh control in the parent it passes.
    std::function<Pressable(qvWindow*)> make;
    // The notice the control's own base sends at the press.
    const char* pressNotice;
};

// Built on the first call and shared by both loop tests; the lambdas capture nothing, so the table
// carries no state from one test to the next.
const std::vector<ControlCase>& controlCases() {
    static const std::vector<ControlCase> cases = {
        {"rotation",
         [](qvWindow* parent) {
             // The id given here (31, and 32 to 34 below) is the leading number of the case's
             // pressNotice.
             auto* c = new VividRotationControl("Spin", qvRect(10, 10, 104, 115), parent, 31, 0, 0,
                                                0, 45, true);
             return Pressable{std::unique_ptr<qvControl>(c),
                              qvPoint(c->getCenterX(), c->getCenterY())};
         },
         "31 -12345"},
        {"scale",
         [](qvWindow* parent) {
             auto* c = new VividScaleControl("Size", qvRect(10, 10, 96, 87), parent, 32, 100, 100,
                                             100, true);
             // The middle of the box's front face: its inside.
             const qvPoint& a = c->corner(0);
             const qvPoint& b = c->corner(4);
             return Pressable{std::unique_ptr<qvControl>(c),
                              qvPoint((a.x + b.x) / 2, (a.y + b.y) / 2)};
         },
         "32 -12345"},
        {"direction knob",
         [](qvWindow* parent) {
             auto* c = new VividDirectionKnobControl("Arch Direction", qvRect(10, 10, 138, 50),
                                                     parent, 33, 0, 360, false, true);
             // A point half a radius straight above the centre, so it lies inside the knob
             // whatever radius the control computes from its rectangle.
             return Pressable{std::unique_ptr<qvControl>(c),
                              qvPoint(c->centreX(), c->centreY() - c->radius() / 2)};
         },
         "33 -12345"},
        {"direction",
         [](qvWindow* parent) {
             auto* c =
                 new VividDirectionControl("", qvRect(10, 10, 55, 55), parent, 34, 0, 0, true);
             // A fixed point well inside the 45 by 45 client area that the rectangle gives.
             return Pressable{std::unique_ptr<qvControl>(c), qvPoint(22, 22)};
         },
         "34 -12345"},
        {"check box",
         [](qvWindow* parent) {
             auto* c = new VividCheckboxControl(qvRect(10, 10, 130, 27), parent, "Use Ripple", 35,
                                                true, false, nullptr);
             const qvRect& box = c->getBoxRect();
             return Pressable{std::unique_ptr<qvControl>(c),
                              qvPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2)};
         },
         nullptr},
    };
    return cases;
}

using AnimControlHooksTest = AnimControlsTest;

TEST_F(AnimControlHooksTest, PressStartsAControlDragAtTheSegmentStartAndTheReleaseEndsIt) {
    RecordingTimeline& panel = useTimeline();
    for (const ControlCase& c : controlCases()) {
        SCOPED_TRACE(c.name);
        // The panel outlives the cases, so its record and the command list are emptied before each
        // one.
        panel.calls.clear();
        commands().clear();
        // Playback is turned on before the press so the test can see the drag stop it and the
        // release start it again.
        panel.setPlaying(true);
        Pressable p = c.make(top.get());
        p.control->show();
        drainQueue();
        ASSERT_TRUE(panel.isPlaying());

        mouseTo(p.control->getHwnd(), p.press.x, p.press.y);
        mouseDown();
        // The drag must begin before the panel moves to the segment start; the vector comparison
        // checks this order as well.
        EXPECT_EQ((std::vector<std::string>{"begin", "segment start"}), panel.calls);
        EXPECT_TRUE(VividAnimTimelinePanel::isControlDragging());
        // Playback holds still while the control is dragged.
        EXPECT_FALSE(panel.isPlaying());
        if (c.pressNotice != nullptr) {
            ASSERT_FALSE(commands().empty());
            EXPECT_EQ(c.pressNotice, commands().front());
        }
        mouseUp();
        EXPECT_EQ((std::vector<std::string>{"begin", "segment start", "end"}), panel.calls);
        EXPECT_FALSE(VividAnimTimelinePanel::isControlDragging());
        EXPECT_TRUE(panel.isPlaying());
        // Playback is turned off again so the next case starts from the same state.
        panel.setPlaying(false);
    }
}

TEST_F(AnimControlHooksTest, CheckBoxStillTogglesOnEachClick) {
    useTimeline();
    VividCheckboxControl box(qvRect(10, 10, 130, 27), top.get(), "Keyframe-Based", 36, true, false,
                             nullptr);
    box.show();
    drainQueue();
    const qvRect& r = box.getBoxRect();
    clickAt(box.getHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(box.isChecked());
    clickAt(box.getHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_FALSE(box.isChecked());
    // Both clicks notify the value 0, so the checked state has to be read from the control, not
    // from the notice.
    EXPECT_EQ((Commands{"36 0", "36 0"}), commands());
}

// A menu choice is no drag: only "segment start" is recorded, and the command the top window heard
// last at that moment shows the choice was notified first.
TEST_F(AnimControlHooksTest, MenuMovesToTheSegmentStartAfterTheChosenItemWasNotified) {
    RecordingTimeline& panel = useTimeline();
    VividMenuControl menu(qvRect(10, 20, 150, 37), top.get(), 40, false, false, nullptr);
    menu.addItem("Visible", 10263);
    menu.addItem("Invisible", 10264);
    menu.addItem("Fade On", 10265);
    menu.selectId(10263);
    menu.show();
    drainQueue();
    // The press opens the pop-up; the keys queued behind it choose the
    // second item in the pop-up's own loop.
    mouseTo(menu.getHwnd(), 10, 8);
    // Raw button events rather than mouseDown and mouseUp, so the keys queued after them reach the
    // pop-up's own loop.
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    for (WORD k : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        sendKey(k, false);
        sendKey(k, true);
    }
    drainQueue();
    EXPECT_EQ(10264, menu.getSelectedId());
    EXPECT_EQ((std::vector<std::string>{"segment start"}), panel.calls);
    EXPECT_EQ("40 10264", panel.lastHeardAtSegmentStart);
    EXPECT_FALSE(VividAnimTimelinePanel::isControlDragging());
}

// Without useTimeline the finder returns null, because TearDown resets recordingTimeline(), and
// the controls must still notify on their own.
TEST_F(AnimControlHooksTest, WithoutATimelinePanelTheControlsWorkAlone) {
    for (const ControlCase& c : controlCases()) {
        SCOPED_TRACE(c.name);
        commands().clear();
        Pressable p = c.make(top.get());
        p.control->show();
        drainQueue();
        mouseTo(p.control->getHwnd(), p.press.x, p.press.y);
        mouseDown();
        EXPECT_FALSE(VividAnimTimelinePanel::isControlDragging());
        mouseUp();
        EXPECT_FALSE(commands().empty());
        // The extra check keeps front() from being read on an empty list after the non-fatal
        // expectation above has failed.
        if (c.pressNotice != nullptr && !commands().empty()) {
            EXPECT_EQ(c.pressNotice, commands().front());
        }
    }
}

// Nested panes hand a control's notification on to the window above them;
// a Tab between the controls of a pane's own Tab order stops there.
TEST_F(AnimControlHooksTest, PanesPassOnWhatTheirTabHandlingDoesNotConsume) {
    VividAnimPane outer(qvRect(0, 0, 400, 200), top.get());
    // The controls live in the inner pane, but their Tab order is kept by the outer pane.
    VividAnimPane inner(qvRect(20, 20, 380, 180), &outer);
    VividCheckboxControl first(qvRect(10, 10, 130, 27), &inner, "First", 51, true, false, nullptr);
    VividCheckboxControl second(qvRect(10, 40, 130, 57), &inner, "Second", 52, true, false,
                                nullptr);
    outer.addToTabOrder(&first);
    outer.addToTabOrder(&second);
    char name[64] = {};
    inner.getClassName(name);
    EXPECT_STREQ("VividAnimPane", name);
    // A pane stays hidden until show() is called on it.
    EXPECT_FALSE(IsWindowVisible(outer.getHwnd()));
    outer.show();
    inner.show();
    drainQueue();

    // Three pixels inside the box's top-left corner, which is still on the box.
    clickAt(first.getHwnd(), first.getBoxRect().left + 3, first.getBoxRect().top + 3);
    EXPECT_EQ((Commands{"51 0"}), commands());

    commands().clear();
    // A Tab from a control of the outer pane's order: the outer pane
    // consumes it, nothing reaches the top window.
    EXPECT_TRUE(inner.sendCommand(51, kTabNotifyValue, kEventOther));
    EXPECT_TRUE(commands().empty());
    // One from a control in no order goes on up.
    EXPECT_FALSE(inner.sendCommand(77, kTabNotifyValue, kEventOther));
    EXPECT_EQ((Commands{"77 2"}), commands());
}

}  // namespace
