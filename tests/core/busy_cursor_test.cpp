/*
 * Checks BusyCursor, which shows a cycle of cursor frames through the default UI hooks, and the
 * free functions that set a cursor by resource or restore the arrow. Every test resets the
 * recorded hook calls before and after it runs, then reads back, in order, the cursor ids that
 * were set.
 */
#include "core/busy_cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ui_hooks.h"

namespace {

class BusyCursorTest : public ::testing::Test {
protected:
    void SetUp() override { defaultUiHooks().reset(); }
    void TearDown() override { defaultUiHooks().reset(); }

    // The cursor ids set so far.
    static std::vector<int> shownCursors() {
        std::vector<int> ids;
        for (const UiHookCall& call : defaultUiHooks().calls()) {
            // Only cursor calls are expected in these tests, so any other kind of hook call fails
            // here.
            EXPECT_EQ(UiHookKind::Cursor, call.kind);
            ids.push_back(call.cursorId);
        }
        return ids;
    }
};

}  // namespace

TEST_F(BusyCursorTest, StepsForwardThroughTheFramesAndWraps) {
    BusyCursor cursor(false);
    EXPECT_TRUE(shownCursors().empty());
    // The first step shows frame 209 and the eighth shows 216; step 0 moves forward like a
    // positive step, and the ninth wraps to 209.
    for (int i = 0; i < 9; ++i) cursor.step(0);
    EXPECT_EQ((std::vector<int>{209, 210, 211, 212, 213, 214, 215, 216, 209}), shownCursors());
}

TEST_F(BusyCursorTest, StepsBackward) {
    BusyCursor cursor(false);
    for (int i = 0; i < 4; ++i) cursor.step(-1);
    // The first step still shows 209, and each later backward step goes one frame down, wrapping
    // from 209 to 216.
    EXPECT_EQ((std::vector<int>{209, 216, 215, 214}), shownCursors());
}

TEST_F(BusyCursorTest, ShownAtConstruction) {
    BusyCursor cursor(true);
    EXPECT_TRUE(cursor.isStarted());
    cursor.step(1);
    cursor.step(1);
    // Construction with true already shows 209, and the first step shows it again before moving
    // on.
    EXPECT_EQ((std::vector<int>{209, 209, 210}), shownCursors());
}

TEST_F(BusyCursorTest, AlternateSet) {
    BusyCursor cursor(false, true, 77);
    EXPECT_EQ(77, cursor.spare());
    for (int i = 0; i < 8; ++i) cursor.step(1);
    cursor.step(-1);
    cursor.step(-1);
    // The alternate set has seven frames, 600 to 606, wrapping back to 600 on the eighth step.
    EXPECT_EQ((std::vector<int>{600, 601, 602, 603, 604, 605, 606, 600, 601, 600}), shownCursors());
}

TEST_F(BusyCursorTest, ArrowAndResourceCursors) {
    setCursorResource(364);
    // A resource of -1 shows kArrowCursor, the same id that restoreArrowCursor sets.
    setCursorResource(-1);
    restoreArrowCursor();
    EXPECT_EQ((std::vector<int>{364, kArrowCursor, kArrowCursor}), shownCursors());
}
