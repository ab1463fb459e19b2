/*
 * Checks qvPanelChild, the child window a qvPanel holder shows. The tests cover its state after
 * creation, the state flag, how preferred sizes can trigger the holder's relayout, and the copies
 * it keeps of its name and title. The empty qvUIState base record is checked too. MadePanel
 * creates its window in its constructor, CountingHolder counts relayout calls while keeping the
 * base layout, and EmptyState supplies a command table holding only an end entry. The fixture
 * builds a fresh top window for each test and destroys it before draining the queue.
 */
#include <memory>

#include "core/mem_cmd_io.h"
#include "toolkit/panel.h"
#include "toolkit/ui_state.h"
#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

class MadePanel : public qvPanelChild {
public:
    MadePanel(const qvRect& rect, qvWindow* parentWindow)
        : qvPanelChild(rect, parentWindow, "panel") {
        // Creating the window in the constructor gives every test a real handle at once.
        create();
    }
    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};

class CountingHolder : public qvPanel {
public:
    CountingHolder(qvWindow* parentWindow)
        : qvPanel(qvRect(0, 0, 200, 150), parentWindow, "Holder", 3) {}
    void relayout() override {
        relayouts += 1;
        qvPanel::relayout();
    }
    int relayouts = 0;
};

class EmptyState : public qvUIState {
public:
    const KeywordTable& commandTable() const override {
        // Static, so the reference returned stays valid after the call.
        static const KeywordTable table({{"end", endBlockHandler}});
        return table;
    }
};

class PanelChildTest : public testing::Test {
protected:
    void SetUp() override {
        resetLoopState();
        top = std::make_unique<RecordingWindow>(log, "top", qvRect(0, 0, 300, 200), nullptr, true);
        drainQueue();
    }
    void TearDown() override {
        // Destroying the top window first lets its destroy messages be drained before the loop
        // state is reset.
        top.reset();
        drainQueue();
        resetLoopState();
    }
    EventLog log;
    std::unique_ptr<RecordingWindow> top;
};

}  // namespace

TEST_F(PanelChildTest, ANewPanelIsAHiddenChildWindowWithItsFlagSet) {
    MadePanel panel(qvRect(5, 6, 105, 86), top.get());
    ASSERT_NE(nullptr, panel.getHwnd());
    EXPECT_FALSE(IsWindowVisible(panel.getHwnd()));
    EXPECT_TRUE(panel.isHidden());
    EXPECT_NE(0, GetWindowLongA(panel.getHwnd(), GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(top->getHwnd(), GetParent(panel.getHwnd()));
    EXPECT_TRUE(panel.getStateFlag());
    EXPECT_EQ(0, panel.getPreferredWidth());
    EXPECT_EQ(0, panel.getPreferredHeight());
    EXPECT_STREQ("", panel.getName());
    EXPECT_STREQ("", panel.getTitleText());
}

TEST_F(PanelChildTest, TheStateFlagReadsAsItsLowByte) {
    MadePanel panel(qvRect(5, 6, 105, 86), top.get());
    struct Case {
        int flag;
        bool reads;
    };
    // Only the low byte counts. 0x180 reads true through its low byte 0x80, while 0x100 and -256
    // (0xFFFFFF00) read false because their low byte is zero.
    for (Case c : {Case{0, false}, Case{2, true}, Case{0x100, false}, Case{0x180, true},
                   Case{-256, false}}) {
        SCOPED_TRACE(c.flag);
        panel.setStateFlag(c.flag);
        EXPECT_EQ(c.reads, panel.getStateFlag());
    }
}

TEST_F(PanelChildTest, APreferredSizeWithRelayoutLaysTheHolderOut) {
    CountingHolder holder(top.get());
    // The holder owns its panel.
    auto* panel = new MadePanel(qvRect(0, 0, 50, 40), &holder);
    holder.setPanel(panel);
    // Passing false stores the size without a relayout, as the count of 0 below shows.
    panel->setPreferredWidth(316, false);
    panel->setPreferredHeight(415, false);
    EXPECT_EQ(0, holder.relayouts);
    EXPECT_EQ(316, panel->getPreferredWidth());
    EXPECT_EQ(415, panel->getPreferredHeight());
    panel->setPreferredWidth(358, true);
    EXPECT_EQ(1, holder.relayouts);
    panel->setPreferredHeight(270, true);
    EXPECT_EQ(2, holder.relayouts);
    EXPECT_EQ(358, panel->getPreferredWidth());
    EXPECT_EQ(270, panel->getPreferredHeight());
    // The shown holder laid its panel out beside the two scroll bars that
    // a panel larger than the holder needs.
    qvRect bounds;
    panel->getBounds(bounds);
    // The 200 x 150 holder minus a 15-pixel bar on each side leaves 185 x 135 for the panel.
    EXPECT_EQ(qvRect(0, 0, 185, 135), bounds);
}

TEST_F(PanelChildTest, APanelOutsideAHolderJustKeepsItsSize) {
    MadePanel panel(qvRect(0, 0, 50, 40), top.get());
    // With no holder, passing true has nothing to relayout, and the value is simply stored.
    panel.setPreferredWidth(120, true);
    panel.setPreferredHeight(90, true);
    EXPECT_EQ(120, panel.getPreferredWidth());
    EXPECT_EQ(90, panel.getPreferredHeight());
}

TEST_F(PanelChildTest, KeepsCopiesOfItsNameAndTitle) {
    MadePanel panel(qvRect(0, 0, 50, 40), top.get());
    char name[] = "Object List";
    panel.setName(name);
    panel.setTitleText("Objects");
    // Changing the caller's buffer after setName leaves the stored name as it was, so setName
    // keeps its own copy.
    name[0] = 'X';
    EXPECT_STREQ("Object List", panel.getName());
    EXPECT_STREQ("Objects", panel.getTitleText());
    // The base hooks of the saved interface state leave the record alone.
    EmptyState state;
    panel.resetUIState(&state);
    panel.storeUIState(&state);
    panel.applyUIState(&state);
}

TEST(UIState, TheBaseRecordWritesNothingAndNamesItself) {
    EmptyState state;
    EXPECT_STREQ("qvUIState", state.className());
    MemoryBlock block(64);
    MemCmdIO io(&state);
    io.setOutput(&block, 0);
    // The base record returns 0 from writeCommands and leaves the output offset at 0.
    EXPECT_EQ(0, state.writeCommands(io));
    EXPECT_EQ(0, io.outputOffset());
    EXPECT_EQ(nullptr, zeroValue());
}
