/*
 * Tests for the twirly pane, a collapsible group of control rows, built on the controls fixture's
 * top window and command log. A pane keeps an open rectangle and a closed one and switches between
 * them by open, close or a click on its triangle. Plain panes report the triangle and their rows
 * to their parent; boxed panes report neither. The make functions give each kind of row a fixed
 * size, and a screenshot of a stack of panes checks the etched outline.
 */
#include "toolkit/twirly_pane.h"

#include <functional>
#include <memory>
#include <string>

#include "controls_fixture.h"
#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/control_factory.h"
#include "toolkit/direction_knob.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "toolkit/slider.h"
#include "toolkit/transform_entry.h"

namespace {

using TwirlyPaneTest = ControlsTest;

// Turns getBounds' out-parameter into a return value so bounds can be compared inline.
qvRect boundsOf(qvWindow* window) {
    qvRect r;
    window->getBounds(r);
    return r;
}

// Compares side by side, so a failure names the edge that is off rather than just saying the
// rectangles differ.
void expectRect(const qvRect& expected, const qvRect& actual) {
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
}

// Pane 77 is 200 x 100 at (10, 10); closed it keeps its top and is 15 tall (10 to 25), and its
// contents sit at (5, 15, 195, 99) relative to the pane.
TEST_F(TwirlyPaneTest, PlainAndBoxedPanesOpenAndCloseToTheirRectangles) {
    qvTwirlyPane plain(qvRect(10, 10, 210, 110), top.get(), 77, "Plain", true, false, 0);
    expectRect(qvRect(5, 15, 195, 99), boundsOf(plain.getContents()));
    EXPECT_TRUE(plain.isOpen());
    plain.close(false);
    EXPECT_FALSE(plain.isOpen());
    expectRect(qvRect(10, 10, 210, 25), boundsOf(&plain));
    // Closed and opened again by the program, it takes its height back.
    plain.open(false);
    expectRect(qvRect(10, 10, 210, 110), boundsOf(&plain));

    // The boxed pane's last argument, 45, sets its closed height: closed it spans 130 to 175, its
    // contents shrink to 1..44, and reopening restores the 120-tall rectangle with contents inset
    // by 1 on each side.
    qvTwirlyPane boxed(qvRect(10, 130, 210, 250), top.get(), 78, "", true, true, 45);
    expectRect(qvRect(1, 1, 199, 119), boundsOf(boxed.getContents()));
    boxed.close(false);
    expectRect(qvRect(10, 130, 210, 175), boundsOf(&boxed));
    expectRect(qvRect(1, 1, 199, 44), boundsOf(boxed.getContents()));
    boxed.open(false);
    expectRect(qvRect(10, 130, 210, 250), boundsOf(&boxed));
    expectRect(qvRect(1, 1, 199, 119), boundsOf(boxed.getContents()));
    // The boxed triangle sits in the contents.
    EXPECT_EQ(boxed.getContents(), boxed.getTriangle()->getParent());
    // Opening and closing from code, with false passed, records no command.
    EXPECT_TRUE(commands().empty());
}

TEST_F(TwirlyPaneTest, TheTriangleTogglesThePaneAndTellsTheParent) {
    qvTwirlyPane pane(qvRect(10, 10, 210, 110), top.get(), 77, "Pane", true, false, 0);
    pane.show();
    // A real click on the triangle closes the pane to its 15-pixel strip and sends the pane's id
    // 77 with value 0 to the parent; a second click reopens it to 100 and sends the same command
    // again.
    clickAt(pane.getTriangle()->getHwnd(), 5, 5);
    EXPECT_FALSE(pane.isOpen());
    EXPECT_EQ(15, boundsOf(&pane).getHeight());
    EXPECT_EQ(Commands({"77 0"}), commands());
    clickAt(pane.getTriangle()->getHwnd(), 5, 5);
    EXPECT_TRUE(pane.isOpen());
    EXPECT_EQ(100, boundsOf(&pane).getHeight());
    EXPECT_EQ(Commands({"77 0", "77 0"}), commands());
}

TEST_F(TwirlyPaneTest, RowsOfPlainPanesNotifyThePanesParentAndBoxedOnesDoNot) {
    qvTwirlyPane plain(qvRect(10, 10, 210, 110), top.get(), 77, "Plain", true, false, 0);
    qvTwirlyPane boxed(qvRect(10, 130, 210, 230), top.get(), 78, "", true, true, 30);
    plain.show();
    boxed.show();
    // A row button gets width 62, the same as makeButton in the size table.
    qvButton* first = plain.addButton(20, 10, 7, "Go", false);
    qvButton* second = boxed.addButton(20, 10, 8, "Go", false);
    EXPECT_EQ(62, boundsOf(first).getWidth());
    clickAt(first->getHwnd(), 10, 8);
    clickAt(second->getHwnd(), 10, 8);
    // Only button 7 of the plain pane is logged; the click on button 8 in the boxed pane reaches
    // no command.
    EXPECT_EQ(Commands({"7 0"}), commands());
}

TEST_F(TwirlyPaneTest, MovingAClosedPaneKeepsItsOpenRectangleUnlessMovedToY) {
    // Built closed, so setBounds moves only the closed rectangle, and the open one stays at (10,
    // 10, 210, 110).
    qvTwirlyPane pane(qvRect(10, 10, 210, 110), top.get(), 77, "Pane", false, false, 0);
    pane.setBounds(qvRect(10, 40, 210, 55));
    expectRect(qvRect(10, 10, 210, 110), pane.getOpenRect());
    expectRect(qvRect(10, 40, 210, 55), pane.getClosedRect());
    // moveToY shifts both rectangles: the open one keeps its height of 100 (60 to 160) and the
    // closed one its 15 (60 to 75).
    pane.moveToY(60);
    expectRect(qvRect(10, 60, 210, 160), pane.getOpenRect());
    expectRect(qvRect(10, 60, 210, 75), boundsOf(&pane));
    pane.open(false);
    expectRect(qvRect(10, 60, 210, 160), boundsOf(&pane));
    // An open height that is set is kept by later moves.
    pane.setOpenHeight(50);
    // With an open height of 50 set, a 100-tall setBounds still gives an open rectangle 50 tall.
    pane.setBounds(qvRect(0, 0, 200, 100));
    expectRect(qvRect(0, 0, 200, 50), pane.getOpenRect());
}

TEST_F(TwirlyPaneTest, FindRowByCommandIdOrByTheWindowIdOfARowWithout) {
    qvTwirlyPane pane(qvRect(10, 10, 210, 110), top.get(), 77, "Pane", true, false, 0);
    // The caption has only a window id, 42, and the checkbox has command id 42 too; the test
    // expects findRow(42) to give the caption, the row added first.
    qvCaption* caption = pane.addCaption(5, 5, "Depth");
    caption->setId(42);
    qvCheckbox* box = pane.addCheckbox(5, 25, 42, "Same id", false);
    qvButton* button = pane.addButton(5, 45, 9, "Go", true);
    EXPECT_EQ(caption, pane.findRow(42));
    EXPECT_EQ(button, pane.findRow(9));
    EXPECT_EQ(nullptr, pane.findRow(10));
    // Calling getRows once before counting shows a repeat call still gives 3 rows.
    pane.getRows();
    EXPECT_EQ(3, pane.getRows().count);
    (void)box;
}

TEST_F(TwirlyPaneTest, MakeFunctionsGiveTheStandardSizes) {
    struct Case {
        const char* name;
        std::function<qvWindow*(qvWindow*)> make;
        int width, height;
    };
    // A width given to a make function is not always kept: a checkbox asked for 60 is 80 wide, and
    // dividers are 2 pixels thick across their length.
    const Case cases[] = {
        {"checkbox", [](qvWindow* p) { return makeCheckbox(p, 0, 0, 60, 1, "On", true); }, 80, 16},
        {"tall checkbox",
         [](qvWindow* p) { return makeCheckboxTall(p, 0, 0, 60, 1, "Two\rlines", false); }, 80, 32},
        {"caption", [](qvWindow* p) { return makeCaption(p, 0, 0, 70, "Text"); }, 70, 15},
        {"edit field", [](qvWindow* p) { return makeEditField(p, 0, 0, 33, 1, "12", true); }, 33,
         16},
        {"menu", [](qvWindow* p) { return makeMenu(p, 0, 0, 90, 1); }, 90, 16},
        {"slider", [](qvWindow* p) { return makeSlider(p, 0, 0, 142, 1, "Amount", 0, 100, 50, 0); },
         142, 28},
        {"knob", [](qvWindow* p) { return makeDirectionKnob(p, 0, 0, 1, "Angle", 90, 0, false); },
         135, 40},
        {"button", [](qvWindow* p) { return makeButton(p, 0, 0, 62, 1, "Go"); }, 62, 16},
        {"picture button", [](qvWindow* p) { return makePictureButton(p, 0, 0, 15, 14, 1); }, 15,
         14},
        {"compact transform",
         [](qvWindow* p) { return makeTransform(p, 0, 0, 250, false, true, true); }, 250, 85},
        {"transform", [](qvWindow* p) { return makeTransform(p, 0, 0, 330, true, false, false); },
         330, 105},
        {"vertical divider", [](qvWindow* p) { return makeVerticalDivider(p, 0, 0, 30); }, 2, 30},
        {"horizontal divider", [](qvWindow* p) { return makeHorizontalDivider(p, 0, 0, 30); }, 30,
         2},
        {"fill", [](qvWindow* p) { return makeFill(p, 0, 0, 30, 20); }, 30, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unique_ptr owns each made control, so every case's window is destroyed before the
        // next is made.
        std::unique_ptr<qvWindow> made(c.make(top.get()));
        ASSERT_NE(nullptr, made);
        qvRect r = boundsOf(made.get());
        EXPECT_EQ(c.width, r.getWidth());
        EXPECT_EQ(c.height, r.getHeight());
    }
    std::unique_ptr<qvCheckbox> on(makeCheckbox(top.get(), 0, 0, 60, 1, "On", true));
    EXPECT_TRUE(on->isChecked());
    // The cap-ed's entry takes the range -10 to 10 and the width 48 from the arguments.
    std::unique_ptr<qvCapEd> entry(makeCapEd(top.get(), 0, 0, 12, 48, 3, "X", 5, -10, 10));
    EXPECT_DOUBLE_EQ(-10, entry->getEntry()->getMinimum());
    EXPECT_DOUBLE_EQ(10, entry->getEntry()->getMaximum());
    EXPECT_EQ(48, boundsOf(entry->getEntry()).getWidth());
}

TEST_F(TwirlyPaneTest, AStackOfPanesLooksAsAUserExpects) {
    // Four panes of every kind, open and closed, plain and boxed, are drawn together; the bitmap
    // written is kept for a person to look at.
    top->setClientSize(420, 520);
    qvTwirlyPane first(qvRect(5, 5, 415, 185), top.get(), 1, "Rows of every kind", true, false, 0);
    first.addCheckbox(5, 5, 10, "Shadows", true);
    first.addCaption(120, 5, "Depth");
    first.addEditField(160, 3, 11, "12", 0);
    first.addCapEd(5, 28, 12, 12, "X", 4, -100, 100);
    first.addCapEd2(90, 28, 12, 13, "Y", 5, -100, 100);
    first.addMenu(200, 28, 14, 90);
    first.addSlider(5, 52, 15, "Opacity", 0, 100, 40, 0);
    first.addButton(160, 56, 16, "Apply", false);
    first.addDirectionKnob(230, 52, 17, "Light", 45, 0, false);
    first.addHorizontalDivider(5, 98, 395);
    first.addVerticalDivider(390, 5, 90);
    first.addFill(5, 104, 60, 20);
    first.addPictureButton(80, 104, 15, 15, 18)->setPicture(20645);
    first.addCheckboxTall(120, 104, 19, "Two\rlines", false);
    first.show();
    qvTwirlyPane second(qvRect(5, 190, 415, 290), top.get(), 2, "Closed pane", false, false, 0);
    second.show();
    qvTwirlyPane third(qvRect(5, 210, 415, 330), top.get(), 3, "", true, true, 20);
    third.addTransform(15, 2, 390, false, false, true);
    third.show();
    qvTwirlyPane fourth(qvRect(5, 335, 415, 400), top.get(), 4, "", false, true, 20);
    fourth.addCaption(20, 3, "A closed boxed pane");
    fourth.show();
    auto shot = paintAndCapture();
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "twirly_panes.bmp"));
    // The plain open pane's etched outline: dark on the left, light at the
    // bottom.
    EXPECT_EQ(RGB(0x66, 0x66, 0x66), pixelIn(*shot, topHwnd(), first.getHwnd(), 4, 60));
    EXPECT_EQ(RGB(0x99, 0x99, 0x99), pixelIn(*shot, topHwnd(), first.getHwnd(), 100, 179));
}

}  // namespace
