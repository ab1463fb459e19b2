/*
 * Tests the Tab and Shift+Tab walk of qvTabbedWindow over six Entry controls in its tab order. The
 * fixture hides entry 1, disables entry 2 and makes entry 5 refuse the focus. Every entry writes
 * each focusFirst or focusLast offer it gets into one shared list, so the tests check the order of
 * the walk as well as where the focus lands. tabFrom presses a real Tab key and reports which
 * entry holds the focus afterwards. The other tests cover how addToTabOrder rejects repeats and
 * what sendCommand answers.
 */
#include <memory>
#include <string>
#include <vector>

#include "real_input.h"
#include "toolkit/control.h"
#include "toolkit/tabbed_window.h"
#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

// An entry as the Tab walk sees one: Tab pressed in it tells the parent,
// and it declines the focus while it holds it (or always, when told to).
class Entry : public qvControl {
public:
    // Entries are stacked 24 pixels apart by index so they never overlap; index 2, for example,
    // spans y 58 to 78.
    Entry(qvWindow* parentWindow, const std::string& entryName, int commandId, int index)
        : qvControl(qvRect(10, 10 + 24 * index, 150, 30 + 24 * index), parentWindow,
                    entryName.c_str(), commandId),
          name(entryName) {
        create();
    }
    bool onKeyDown(qvEvent& e) override {
        // Only a keyCode equal to VK_TAB + 1000 counts as Tab here; every other key returns true
        // untouched.
        if (e.keyCode != static_cast<int>(VK_TAB + 1000)) return true;
        // Reports the Tab to the parent, which runs the walk.
        notify(kTabNotifyValue, kEventOther);
        return false;
    }
    void focusTextEntry() override { takeFocus(this); }
    bool focusFirst() override { return offer("first"); }
    bool focusLast() override { return offer("last"); }
    bool hasFocus() { return GetFocus() == getHwnd(); }
    void setWindowId(int value) { id = value; }

    std::string name;
    bool accepts = true;
    std::vector<std::string>* offers = nullptr;

private:
    // The offer is recorded before the entry decides, so declined offers appear in the list too.
    // An entry that already holds the focus declines, which is how the walk passes over its
    // source, for example "last first" when Tab is pressed in the last entry.
    bool offer(const char* way) {
        if (offers) offers->push_back(name + " " + way);
        if (!accepts || hasFocus()) return false;
        focusTextEntry();
        return true;
    }
};

class TabDialog : public qvTabbedWindow {
public:
    TabDialog()
        : qvTabbedWindow(qvRect(0, 0, 200, 180), nullptr, "Tab order", true, true, false, false) {
        create();
    }
};

class TabOrderTest : public testing::Test {
protected:
    void SetUp() override {
        resetLoopState();
        dialog = std::make_unique<TabDialog>();
        const char* names[] = {"first", "hidden", "disabled", "fourth", "last", "refusing"};
        for (int i = 0; i < 6; ++i) {
            entries.push_back(std::make_unique<Entry>(dialog.get(), names[i], 11 + i, i));
            entries.back()->offers = &offers;
            // addToTabOrder answers 0 for a new listing; repeats and null answer -1.
            ASSERT_EQ(0, dialog->addToTabOrder(entries.back().get()));
        }
        entries[1]->hide();
        entries[2]->disable();
        entries[5]->accepts = false;
        // Real key input goes to the foreground window, so setup fails here rather than letting
        // each tabFrom time out.
        SetForegroundWindow(dialog->getHwnd());
        ASSERT_TRUE(runUntil([&] { return GetForegroundWindow() == dialog->getHwnd(); }))
            << "the test dialog cannot become the foreground window";
    }
    void TearDown() override {
        // The entries are created inside the dialog, so they are destroyed before it; the queue is
        // then drained so no message reaches a destroyed window.
        entries.clear();
        dialog.reset();
        drainQueue();
        resetLoopState();
    }
    // Focuses an entry, presses Tab (with Shift when asked) as the user
    // does, and answers the entry that has the focus once the key is
    // handled.
    std::string tabFrom(int index, bool withShift) {
        entries[index]->focusTextEntry();
        EXPECT_TRUE(runUntil([&] { return entries[index]->hasFocus(); }));
        // Cleared after focusing, so that only the Tab walk's offers remain.
        offers.clear();
        typeKey(VK_TAB, withShift);
        // The walk ends by the time the key's release arrives.
        runUntil([&] { return !(GetAsyncKeyState(VK_TAB) & 0x8000) && keyUpSeen(); });
        for (auto& entry : entries) {
            if (entry->hasFocus()) return entry->name;
        }
        // Returned when no entry holds the focus.
        return "none";
    }
    bool keyUpSeen() {
        // PM_NOREMOVE only looks, leaving any waiting key message for the loop to handle.
        MSG msg;
        return !PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
    }

    std::unique_ptr<TabDialog> dialog;
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<std::string> offers;
};

}  // namespace

TEST_F(TabOrderTest, TabFromTheLastEntryWrapsToTheFirst) {
    EXPECT_EQ("first", tabFrom(4, false));
    // The source declined first, the refusing entry next, then the first
    // took the focus.
    std::vector<std::string> expected = {"last first", "refusing first", "first first"};
    EXPECT_EQ(expected, offers);
}

TEST_F(TabOrderTest, ShiftTabFromTheFirstEntryGoesToTheLastThatAcceptsTheFocus) {
    // Backwards from entry 0 the walk wraps to entry 5, which refuses, then to entry 4.
    EXPECT_EQ("last", tabFrom(0, true));
    std::vector<std::string> expected = {"first last", "refusing last", "last last"};
    EXPECT_EQ(expected, offers);
}

TEST_F(TabOrderTest, HiddenAndDisabledEntriesArePassedOverBothWays) {
    // Entries 1 and 2 get no offer at all: the walk goes from entry 0 straight to entry 3.
    EXPECT_EQ("fourth", tabFrom(0, false));
    std::vector<std::string> forwards = {"first first", "fourth first"};
    EXPECT_EQ(forwards, offers);

    EXPECT_EQ("first", tabFrom(3, true));
    std::vector<std::string> backwards = {"fourth last", "first last"};
    EXPECT_EQ(backwards, offers);
}

TEST_F(TabOrderTest, AWalkThatFindsNoTakerEndsBackAtTheSource) {
    for (int i : {0, 3, 4}) entries[static_cast<size_t>(i)]->accepts = false;
    // Every entry that is offered the focus declines. The walk stops when it comes round to the
    // source again without offering it a second time, so the focus stays on "last".
    EXPECT_EQ("last", tabFrom(4, false));
    std::vector<std::string> expected = {"last first", "refusing first", "first first",
                                         "fourth first"};
    EXPECT_EQ(expected, offers);
}

TEST_F(TabOrderTest, AControlIsListedOnceByItsCommandIdAndId) {
    EXPECT_EQ(-1, dialog->addToTabOrder(entries[0].get()));
    EXPECT_EQ(-1, dialog->addToTabOrder(nullptr));
    // Another control with the same command id and id counts as listed.
    Entry twin(dialog.get(), "twin", 11, 6);
    EXPECT_EQ(-1, dialog->addToTabOrder(&twin));
    // One of the two differing is enough to be listed.
    twin.setWindowId(99);
    EXPECT_EQ(0, dialog->addToTabOrder(&twin));
    Entry other(dialog.get(), "other", 40, 7);
    EXPECT_EQ(0, dialog->addToTabOrder(&other));
    // Eight listings: the six entries, the twin once its id differs, and the other control.
    ASSERT_EQ(8, dialog->getTabOrder().count);
    EXPECT_EQ(entries[5].get(), dialog->getTabOrder()[5]);
    EXPECT_EQ(&twin, dialog->getTabOrder()[6]);
    EXPECT_EQ(&other, dialog->getTabOrder()[7]);
}

TEST_F(TabOrderTest, AnswersTrueOnlyForATabFromAListedControl) {
    struct Case {
        const char* what;
        int sourceId;
        int value;
        bool answer;
    };
    const Case cases[] = {
        {"a click of a listed entry", 14, 0, false},
        {"a Tab from an unlisted control", 77, kTabNotifyValue, false},
        {"a Tab from the hidden entry", 12, kTabNotifyValue, false},
        {"a Tab from a listed entry", 14, kTabNotifyValue, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.answer, dialog->sendCommand(c.sourceId, c.value, kEventOther));
    }
}

TEST_F(TabOrderTest, AnEntryIsFoundByItsWindowIdToo) {
    // Entries notify with their window id: the walk finds them by it.
    entries[3]->setWindowId(1003);
    entries[3]->focusTextEntry();
    ASSERT_TRUE(runUntil([&] { return entries[3]->hasFocus(); }));
    EXPECT_TRUE(dialog->sendCommand(1003, kTabNotifyValue, kEventOther));
    // The focus has already moved when sendCommand returns, with no message loop run in between.
    EXPECT_TRUE(entries[4]->hasFocus());
}
