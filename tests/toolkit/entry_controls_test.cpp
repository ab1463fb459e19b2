#include <memory>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "core/ui_switches.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/edit_field.h"
#include "toolkit/rotation_entry.h"
#include "toolkit/scale_entry.h"
#include "toolkit/transform_entry.h"

namespace {

class EntryControlsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        setRealtimeSliders(true);
    }
    void TearDown() override {
        qvTransform::setProportionLocked(true);
        ControlsTest::TearDown();
    }
    // A press at (x, y) of a window, a move to (x + dx, y + dy) and the
    // release there.
    void drag(HWND hwnd, int x, int y, int dx, int dy) {
        mouseTo(hwnd, x, y);
        mouseDown();
        mouseTo(hwnd, x + dx / 2, y + dy / 2);
        mouseTo(hwnd, x + dx, y + dy);
        mouseUp();
    }
    static std::string text(qvEditField* field) {
        char buffer[kEditTextCapacity];
        field->getText(buffer);
        return buffer;
    }
};

TEST_F(EntryControlsTest, ADisabledTrackballPaintsNothing) {
    qvRotation ball("Turn", qvRect(10, 10, 140, 150), top.get(), 40, 0, 0, 0, 49, true);
    ball.disable();
    auto shot = paintAndCapture();
    COLORREF ground = pixelIn(*shot, topHwnd(), ball.getHwnd(), 1, 1);
    // Over the ball's area (the fields are windows of their own).
    for (int y = 0; y < 2 * ball.getRadius(); ++y) {
        for (int x = 40; x < 40 + 2 * ball.getRadius(); ++x) {
            ASSERT_EQ(ground, pixelIn(*shot, topHwnd(), ball.getHwnd(), x, y)) << x << "," << y;
        }
    }
    // Enabled, the ball is drawn.
    ball.enable();
    shot = paintAndCapture();
    EXPECT_NE(ground,
              pixelIn(*shot, topHwnd(), ball.getHwnd(), ball.getCenterX(), ball.getCenterY()));
    EXPECT_TRUE(writeBmp(*shot, "trackball.bmp"));
}

TEST_F(EntryControlsTest, TrackballZonesTurnTheirAngles) {
    qvRotation ball("", qvRect(10, 10, 140, 150), top.get(), 40, 10, 20, 30, 49, true);
    HWND h = ball.getHwnd();
    const int cx = ball.getCenterX(), cy = ball.getCenterY(), r = ball.getRadius();
    EXPECT_EQ(4, ball.zoneOf(r, 0));
    EXPECT_EQ(1, ball.zoneOf(0, 0));
    EXPECT_EQ(0, ball.zoneOf(r + r / 2, 0));

    // The rim: 30 pixels right lowers Z by 30.
    drag(h, cx + r, cy, 30, 0);
    EXPECT_DOUBLE_EQ(10, ball.getX());
    EXPECT_DOUBLE_EQ(20, ball.getY());
    EXPECT_DOUBLE_EQ(0, ball.getZ());
    EXPECT_EQ("0", text(ball.getField(2)));
    EXPECT_EQ("40 -12345", commands().front());

    // The free zone: X by the vertical move, Y by the horizontal one.
    drag(h, cx, cy, 7, 12);
    EXPECT_DOUBLE_EQ(22, ball.getX());
    EXPECT_DOUBLE_EQ(27, ball.getY());
    EXPECT_DOUBLE_EQ(0, ball.getZ());
    // With Ctrl: Z by the horizontal move.
    mouseTo(h, cx, cy);
    holdKey(VK_CONTROL);
    mouseDown();
    mouseTo(h, cx + 9, cy + 5);
    mouseUp();
    releaseKey(VK_CONTROL);
    EXPECT_DOUBLE_EQ(22, ball.getX());
    EXPECT_DOUBLE_EQ(27, ball.getY());
    EXPECT_DOUBLE_EQ(9, ball.getZ());

    // A double click: -12345, the angles it was made with, 0.
    commands().clear();
    mouseTo(h, cx + 2, cy + 2);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    drainQueue();
    EXPECT_DOUBLE_EQ(10, ball.getX());
    EXPECT_DOUBLE_EQ(20, ball.getY());
    EXPECT_DOUBLE_EQ(30, ball.getZ());
    std::string all;
    for (const std::string& c : commands()) all += c + ";";
    EXPECT_NE(std::string::npos, all.find("40 -12345;40 0;")) << all;
}

// Tab walks a trackball's three fields and then leaves it for the next
// control of the Tab order (and Shift+Tab back the same way), rather than
// going round its fields for ever.
TEST_F(EntryControlsTest, TabLeavesATrackballAfterItsLastField) {
    qvRotation rotation("Spin", qvRect(10, 10, 104, 115), top.get(), 31, 0, 0, 0, 45, true);
    qvScale scale("Size", qvRect(120, 10, 206, 87), top.get(), 32, 100, 100, 100, true);
    top->addToTabOrder(&rotation);
    top->addToTabOrder(&scale);
    drainQueue();
    ASSERT_TRUE(rotation.focusFirst());
    drainQueue();
    std::vector<HWND> walked;
    for (int i = 0; i < 6; ++i) {
        walked.push_back(GetFocus());
        tapKey(VK_TAB);
    }
    EXPECT_EQ((std::vector<HWND>{rotation.getField(0)->getHwnd(), rotation.getField(1)->getHwnd(),
                                 rotation.getField(2)->getHwnd(), scale.getField(0)->getHwnd(),
                                 scale.getField(1)->getHwnd(), scale.getField(2)->getHwnd()}),
              walked);
    EXPECT_EQ(rotation.getField(0)->getHwnd(), GetFocus());
    // Backwards from the trackball's first field: the scale's last field.
    holdKey(VK_SHIFT);
    tapKey(VK_TAB);
    EXPECT_EQ(scale.getField(2)->getHwnd(), GetFocus());
    tapKey(VK_TAB);
    EXPECT_EQ(scale.getField(1)->getHwnd(), GetFocus());
    releaseKey(VK_SHIFT);
}

TEST_F(EntryControlsTest, ScaleDragFactorStopsShortOfZero) {
    struct Case {
        int pixels;
        double factor;
    };
    const Case cases[] = {{0, 1},        {100, 1.5},    {400, 3},     {-100, 0.5},
                          {-199, 0.005}, {-200, 0.005}, {-300, 0.005}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_NEAR(c.factor, scaleDragFactor(c.pixels), 1e-12);
    }
}

TEST_F(EntryControlsTest, ScaleBoxEdgesScaleOneValueAndTheInsideAll) {
    qvScale box("Size", qvRect(10, 10, 120, 110), top.get(), 41, 2, 4, 8, true);
    HWND h = box.getHwnd();
    // The middle of the front top edge (X), of the front left edge (Y).
    qvPoint frontTop((box.corner(0).x + box.corner(6).x) / 2, box.corner(0).y);
    qvPoint frontLeft(box.corner(0).x, (box.corner(0).y + box.corner(5).y) / 2);
    EXPECT_EQ(2, box.zoneOf(frontTop.x, frontTop.y));
    EXPECT_EQ(3, box.zoneOf(frontLeft.x, frontLeft.y));

    // 100 pixels right on an X edge: X 1.5 times.
    drag(h, frontTop.x, frontTop.y, 100, 0);
    EXPECT_DOUBLE_EQ(3, box.getX());
    EXPECT_DOUBLE_EQ(4, box.getY());
    EXPECT_DOUBLE_EQ(8, box.getZ());
    EXPECT_EQ("3", text(box.getField(0)));

    // Far downwards on a Y edge stops at 1/200 of the press value.
    drag(h, frontLeft.x, frontLeft.y, 0, 300);
    EXPECT_NEAR(4 * 0.005, box.getY(), 1e-12);

    // Inside with Ctrl: all three become X's press value times the factor
    // (the larger move, 50 up).
    qvPoint inside(box.corner(0).x + 6, box.corner(0).y + 6);
    ASSERT_EQ(1, box.zoneOf(inside.x, inside.y));
    mouseTo(h, inside.x, inside.y);
    holdKey(VK_CONTROL);
    mouseDown();
    mouseTo(h, inside.x + 20, inside.y - 50);
    mouseUp();
    releaseKey(VK_CONTROL);
    EXPECT_DOUBLE_EQ(3.75, box.getX());
    EXPECT_DOUBLE_EQ(3.75, box.getY());
    EXPECT_DOUBLE_EQ(3.75, box.getZ());
}

TEST_F(EntryControlsTest, TransformLockKeepsTheScaleInProportion) {
    qvTransform panel(qvRect(5, 5, 400, 110), top.get(), 50, true, false);
    ASSERT_TRUE(qvTransform::proportionLocked());
    Transform values;
    values.setScale(Vector3D(1, 2, 1));
    values.setTranslate(Vector3D(3, 4, 5));
    panel.entry(5)->getEntry()->setText("7");
    panel.setValues(values);
    // The pivot entries keep what they showed.
    EXPECT_EQ("7", text(panel.entry(5)->getEntry()));
    EXPECT_EQ("4", text(panel.entry(14)->getEntry()));
    EXPECT_EQ("200", text(panel.entry(31)->getEntry()));

    HWND x = panel.entry(30)->getEntry()->getHwnd();
    clickAt(x, 5, 5);
    tapKey(VK_END);
    for (int i = 0; i < 4; ++i) tapKey(VK_BACK);
    typeText("150");
    tapKey(VK_RETURN);
    EXPECT_EQ("300", text(panel.entry(31)->getEntry()));
    EXPECT_EQ("150", text(panel.entry(32)->getEntry()));
    EXPECT_DOUBLE_EQ(1.5, panel.transform.scale().x);
    EXPECT_DOUBLE_EQ(3, panel.transform.scale().y);
    EXPECT_DOUBLE_EQ(1.5, panel.transform.scale().z);

    // The lock is the program's: a click turns it off for every control,
    // also for one made later.
    qvWindow* lock = nullptr;
    for (qvWindow* child : panel.getChildren()) {
        if (child->getCommandId() == 25) lock = child;
    }
    ASSERT_NE(nullptr, lock);
    commands().clear();
    clickAt(lock->getHwnd(), 5, 7);
    EXPECT_FALSE(qvTransform::proportionLocked());
    EXPECT_EQ(Commands({"50 -12345", "50 0"}), commands());
    qvTransform later(qvRect(5, 150, 400, 255), top.get(), 51, false, false);
    clickAt(later.entry(30)->getEntry()->getHwnd(), 5, 5);
    tapKey(VK_END);
    for (int i = 0; i < 4; ++i) tapKey(VK_BACK);
    typeText("300");
    tapKey(VK_RETURN);
    EXPECT_EQ("100", text(later.entry(31)->getEntry()));
    EXPECT_DOUBLE_EQ(3, later.transform.scale().x);
    EXPECT_DOUBLE_EQ(1, later.transform.scale().y);
}

TEST_F(EntryControlsTest, TransformResetsAndTheFlatLayout) {
    qvTransform panel(qvRect(5, 5, 330, 90), top.get(), 50, false, true);
    // No Z entries; the one rotation entry, unlabelled, in the first row.
    EXPECT_EQ(nullptr, panel.entry(15));
    EXPECT_EQ(nullptr, panel.entry(32));
    EXPECT_EQ(nullptr, panel.entry(21));
    ASSERT_NE(nullptr, panel.entry(23));
    EXPECT_STREQ("", panel.entry(23)->getLabel()->getTitle());
    qvRect r;
    panel.entry(23)->getEntry()->getBounds(r);
    EXPECT_EQ(20, r.top);
    qvRect scaleX;
    panel.entry(30)->getEntry()->getBounds(scaleX);
    EXPECT_EQ(20, scaleX.top);

    struct Case {
        int reset;
        int entry;
        const char* shown;
        double Vector3D::*component;
        const Vector3D& (Transform::*part)() const;
        double value;
    };
    const Case cases[] = {{16, 13, "0", &Vector3D::x, &Transform::translate, 0},
                          {24, 23, "0", &Vector3D::z, &Transform::rotate, 0},
                          {33, 30, "100", &Vector3D::x, &Transform::scale, 1}};
    Transform values;
    values.setTranslate(Vector3D(3, 4, 0));
    values.setRotate(Vector3D(0, 0, 45));
    values.setScale(Vector3D(2, 2, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reset);
        panel.setValues(values);
        EXPECT_NE(c.shown, text(panel.entry(c.entry)->getEntry()));
        qvWindow* button = nullptr;
        for (qvWindow* child : panel.getChildren()) {
            if (child->getCommandId() == c.reset) button = child;
        }
        ASSERT_NE(nullptr, button);
        commands().clear();
        clickAt(button->getHwnd(), 10, 8);
        EXPECT_EQ(c.shown, text(panel.entry(c.entry)->getEntry()));
        ASSERT_FALSE(commands().empty());
        EXPECT_EQ("50 -12345", commands().front());
        EXPECT_EQ("50 0", commands().back());
        EXPECT_DOUBLE_EQ(c.value, (panel.transform.*c.part)().*c.component);
    }
}

}  // namespace
