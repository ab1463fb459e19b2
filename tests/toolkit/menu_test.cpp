#include "toolkit/menu.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "controls_fixture.h"
#include "dialog_hook.h"
#include "toolkit/menu_slider.h"
#include "toolkit/slider.h"

namespace {

uint32_t testNow = 100000;
uint32_t testClock() {
    return testNow;
}

// The text and state of each entry of a pop-up.
struct Entry {
    std::string text;
    UINT state;
};
std::vector<Entry> entriesOf(HMENU menu) {
    std::vector<Entry> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[300] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        entries.push_back({text, GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION)});
    }
    return entries;
}

class MenuTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        menuClock = testClock;
    }
    void TearDown() override {
        menuClock = [] { return static_cast<uint32_t>(GetTickCount()); };
        ControlsTest::TearDown();
    }
    // Blend modes with a sub-menu of glue modes, a separator and a greyed
    // item:
    //   0 Normal, 1 Screen, 2 ---, 3 Magic Glue > (4 Glue:One, 5 Glue:Two),
    //   4 Disabled (greyed), 5 Filters > (1 Blur, 2 Sharpen).
    std::unique_ptr<qvMenu> makeMenu(int x = 10, int y = 20, int width = 150) {
        auto m = std::make_unique<qvMenu>(qvRect(x, y, x + width, y + 20), top.get(), 3, false,
                                          false, nullptr);
        m->addItem("Normal", 1);
        m->addItem("Screen", 2);
        m->addSeparator();
        auto* glue = new qvMenu(qvRect(0, 0, 10, 10), top.get(), -1, false, true, nullptr);
        glue->addItem("Glue:One", 11);
        glue->addItem("Glue:Two", 12);
        m->addSubmenu("Magic Glue", glue);
        m->addItem("Disabled", 20);
        m->enableItemById(20, false);
        auto* filters = new qvMenu(qvRect(0, 0, 10, 10), top.get(), -1, false, true, nullptr);
        filters->addItem("Blur", 31);
        filters->addItem("Sharpen", 32);
        m->addSubmenu("Filters", filters);
        m->selectIndex(0);
        m->show();
        drainQueue();
        return m;
    }
    // Presses the menu and queues the keys behind the press: the pop-up's
    // own loop takes them once it is open.
    void openAndType(qvMenu& m, std::initializer_list<WORD> keys) {
        mouseTo(m.getHwnd(), 10, 8);
        sendMouse(MOUSEEVENTF_LEFTDOWN);
        sendMouse(MOUSEEVENTF_LEFTUP);
        for (WORD k : keys) {
            sendKey(k, false);
            sendKey(k, true);
        }
        drainQueue();
    }
    // Keys to the focused menu control itself (the pop-up closed).
    void keyToMenu(qvMenu& m, int code) {
        qvEvent e(&m, WM_KEYDOWN, 0, 0);
        e.keyCode = code;
        m.onKeyDown(e);
    }
};

}  // namespace

TEST_F(MenuTest, ChoosingInASubmenuNotifiesShowsTheItemAndMarksTheEntry) {
    auto m = makeMenu();
    EXPECT_EQ("Normal", m->shownText());
    // Down to Screen, past the separator to the sub-menu entry, into it,
    // down to its second item.
    openAndType(*m, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
    EXPECT_EQ((Commands{"3 12"}), commands());
    EXPECT_EQ(12, m->getSelectedId());
    EXPECT_EQ("Two", m->shownText());
    EXPECT_EQ(3, m->getCurrentSubmenu());
    // The next pop-up marks the entry with ">" and the item with a check.
    HMENU popup = m->buildPopupMenu(12, m->getCurrentSubmenu(), true);
    std::vector<Entry> top = entriesOf(popup);
    ASSERT_EQ(6u, top.size());
    EXPECT_EQ("  Normal", top[0].text);
    EXPECT_EQ(">Magic Glue", top[3].text);
    EXPECT_EQ("   Filters", top[5].text);
    EXPECT_TRUE(top[4].state & MF_GRAYED);
    EXPECT_FALSE(top[0].state & MF_CHECKED);
    std::vector<Entry> glue = entriesOf(GetSubMenu(popup, 3));
    EXPECT_EQ("Glue:Two", glue[1].text);  // the whole text in the pop-up
    EXPECT_TRUE(glue[1].state & MF_CHECKED);
    EXPECT_FALSE(glue[0].state & MF_CHECKED);
    DestroyMenu(popup);
}

TEST_F(MenuTest, EscapeOrAClickOutsideChangesNothing) {
    auto m = makeMenu();
    m->selectIndex(1);
    openAndType(*m, {VK_DOWN, VK_ESCAPE});
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(2, m->getSelectedId());
    // A press far from the pop-up closes it.
    mouseTo(m->getHwnd(), 10, 8);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    POINT away = screenPointOf(topHwnd(), 400, 280);
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT move = {};
    move.type = INPUT_MOUSE;
    move.mi.dx = away.x * 65535 / (w - 1);
    move.mi.dy = away.y * 65535 / (h - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof move);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    drainQueue();
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(2, m->getSelectedId());
}

TEST_F(MenuTest, ASecondGroupKeepsItsOwnCurrentItem) {
    qvMenu m(qvRect(10, 20, 160, 40), top.get(), 3, false, false, nullptr);
    for (int i = 1; i <= 6; ++i) m.addItem(("Item " + std::to_string(i)).c_str(), i);
    m.setSecondGroupStart(3);
    m.selectIndex(1);
    m.selectIndex(4);  // the second group's
    m.show();
    drainQueue();
    // Choose item 4 from the pop-up.
    openAndType(m, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ((Commands{"3 4"}), commands());
    int second = 0;
    EXPECT_EQ(2, m.getSelectedId(&second));
    EXPECT_EQ(4, second);
    EXPECT_EQ("Item 2", m.shownText());
    std::vector<Entry> entries = entriesOf(m.buildPopupMenu(2, -1, true));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(i == 1 || i == 3, (entries[static_cast<size_t>(i)].state & MF_CHECKED) != 0) << i;
    }
}

TEST_F(MenuTest, ArrowKeysPassOverSeparatorsAndDisabledItemsAndEnterSubmenus) {
    auto m = makeMenu();
    struct Step {
        int key;  // 1037 left .. 1040 down
        int id;   // the current id after it
    } steps[] = {{1040, 2},
                 {1040, 11},
                 {1040, 12},
                 {1040, 31},
                 {1040, 32},
                 {1040, 32},  // the end: nothing more
                 {1038, 31},
                 {1038, 12},  // Up from a sub-menu's first item into the last of
                              // the one before, past the disabled item
                 {1037, 11},
                 {1038, 2},
                 {1038, 1},
                 {1038, 1}};
    for (const Step& s : steps) {
        keyToMenu(*m, s.key);
        EXPECT_EQ(s.id, m->getSelectedId()) << s.key;
    }
    // Each move tells the parent; the stops at the ends do not.
    EXPECT_EQ(10u, commands().size());
    EXPECT_EQ("3 2", commands().front());

    // Two sub-menus side by side: Up from the second one's first item lands
    // on the first one's last item.
    qvMenu pair(qvRect(10, 60, 160, 80), top.get(), 4, false, false, nullptr);
    for (int s = 0; s < 2; ++s) {
        auto* sub = new qvMenu(qvRect(0, 0, 10, 10), top.get(), -1, false, true, nullptr);
        sub->addItem("First", 10 * s + 1);
        sub->addItem("Last", 10 * s + 2);
        pair.addSubmenu(s ? "B" : "A", sub);
    }
    pair.selectId(11);
    keyToMenu(pair, 1038);
    EXPECT_EQ(2, pair.getSelectedId());
    EXPECT_EQ(0, pair.getCurrentSubmenu());
    EXPECT_EQ("Last", pair.shownText());
}

TEST_F(MenuTest, TypeAheadSelectsWholeTextsAndForgetsOldPrefixes) {
    auto m = makeMenu();
    auto type = [&](const char* text) {
        for (const char* c = text; *c; ++c) keyToMenu(*m, *c);
    };
    type("SCREEN");
    EXPECT_EQ(2, m->getSelectedId());
    EXPECT_EQ((Commands{"3 2"}), commands());
    // A sub-menu item by its path text.
    testNow += 2000;
    type("filters blur");
    EXPECT_EQ(31, m->getSelectedId());
    // A prefix alone selects nothing and, more than a second later, is
    // forgotten: the next whole text is found again, without any blinking.
    testNow += 2000;
    type("scr");
    EXPECT_EQ(31, m->getSelectedId());
    testNow += 1001;
    type("normal");
    EXPECT_EQ(1, m->getSelectedId());
}

TEST_F(MenuTest, ARefilledMenuReadsNoItemPastItsList) {
    auto m = makeMenu();
    m->selectId(32);
    EXPECT_EQ(5, m->getCurrentSubmenu());
    m->clearItems();
    EXPECT_EQ(-1, m->getSelectedId());
    m->addItem("Only", 7);
    EXPECT_EQ(-1, m->getCurrentSubmenu());
    EXPECT_EQ(-1, m->getSelectedId());  // index 1 of one item
    EXPECT_EQ("", m->shownText());
    keyToMenu(*m, 1040);
    m->selectIndex(0);
    EXPECT_EQ(7, m->getSelectedId());
    // Refilled with as many items it keeps its place.
    m->selectIndex(0);
    m->clearItems();
    m->addItem("Again", 8);
    EXPECT_EQ(8, m->getSelectedId());
}

TEST_F(MenuTest, TextsLabelsAndEmptyMenus) {
    qvMenu empty(qvRect(10, 20, 160, 40), top.get(), 3, false, false, nullptr);
    empty.setLabel("Mode", true, false);
    empty.show();
    EXPECT_EQ(-1, empty.getSelectedId());
    EXPECT_EQ("", empty.shownText());
    EXPECT_EQ("Suffix", qvMenu::itemDisplayText("Prefix:Suffix"));
    EXPECT_EQ("a:b", qvMenu::itemDisplayText("x:a:b"));
    EXPECT_EQ("Plain", qvMenu::itemDisplayText("Plain"));
    auto m = makeMenu(10, 60);
    m->setLabel("Mode", true, true);
    EXPECT_EQ("Mode", m->shownText());
    m->selectIndex(1);
    EXPECT_EQ("Screen", m->shownText());  // the label only at the first item
    std::string longText(300, 'x');
    m->setItemText(0, longText.c_str());
    char buffer[qvMenu::kTextCapacity] = {};
    m->getItemText(0, buffer);
    EXPECT_EQ(255u, std::strlen(buffer));
    EXPECT_EQ(nullptr, m->itemRecord(0));
    ASSERT_NE(nullptr, m->itemRecord(1));
    EXPECT_EQ(2, m->itemRecord(1)->id);
    auto shot = paintAndCapture();
    // The empty menu: its frame, no text.
    HWND h = empty.getHwnd();
    EXPECT_EQ(RGB(64, 64, 64), pixelIn(*shot, topHwnd(), h, 0, 10));
    for (int x = 9; x < 120; ++x)
        EXPECT_EQ(RGB(180, 180, 180), pixelIn(*shot, topHwnd(), h, x, 10));
}

namespace {

// The pop-ups on the screen, and a timer step that keeps a picture of them
// once the pop-up and its sub-menu are open (a timer comes only when no
// input waits, so the queued keys reach the pop-up first).
struct PopupShot {
    HWND top = nullptr;
    bool taken = false;
    int ticks = 0;
};
PopupShot popupShot;

BOOL CALLBACK collectPopup(HWND hwnd, LPARAM list) {
    char name[16] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (std::string(name) == "#32768" && IsWindowVisible(hwnd)) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    }
    return TRUE;
}

void CALLBACK shootPopup(HWND, UINT, UINT_PTR timer, DWORD) {
    std::vector<HWND> popups;
    EnumWindows(collectPopup, reinterpret_cast<LPARAM>(&popups));
    bool ready = popups.size() >= 2;
    if (!ready && ++popupShot.ticks < 500) return;
    KillTimer(nullptr, timer);
    if (ready) {
        RECT area;
        GetWindowRect(popupShot.top, &area);
        for (HWND p : popups) {
            RECT r;
            GetWindowRect(p, &r);
            UnionRect(&area, &area, &r);
        }
        auto shot = captureScreen(area);
        writeBmp(*shot, "menu_popup.bmp");
        popupShot.taken = true;
    }
    for (int i = 0; i < 2; ++i) {
        sendKey(VK_ESCAPE, false);
        sendKey(VK_ESCAPE, true);
    }
}

}  // namespace

TEST_F(MenuTest, TheOpenPopupIsKeptAsAPicture) {
    auto m = makeMenu();
    m->selectId(11);
    popupShot = PopupShot{topHwnd(), false, 0};
    SetTimer(nullptr, 0, 20, shootPopup);
    // Open, then into the sub-menu of the current item.
    openAndType(*m, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT});
    EXPECT_TRUE(popupShot.taken);
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuTest, AMenuSliderIsAMenuBetweenItsStripsAndTellsWhichPartChanged) {
    qvMenuSlider bare(qvRect(10, 20, 170, 44), top.get(), 6, 0, 100, 40, false, false);
    qvRect r;
    bare.getMenu()->getBounds(r);
    EXPECT_EQ(qvRect(3, 0, 157, 17), r);
    EXPECT_EQ(nullptr, bare.getTopSlider());
    EXPECT_EQ(0, bare.getSliderValue(true));
    bare.setSliderValue(70, true);
    EXPECT_EQ(0, bare.getSliderValue(true));

    qvMenuSlider both(qvRect(10, 60, 170, 91), top.get(), 7, 0, 100, 40, true, true);
    both.getMenu()->addItem("Normal", 1);
    both.getMenu()->addItem("Screen", 2);
    both.getMenu()->selectIndex(0);
    both.show();
    drainQueue();
    both.getTopSlider()->getBounds(r);
    EXPECT_EQ(qvRect(0, 0, 160, 7), r);
    both.getMenu()->getBounds(r);
    EXPECT_EQ(qvRect(3, 7, 157, 24), r);
    both.getBottomSlider()->getBounds(r);
    EXPECT_EQ(qvRect(0, 24, 160, 31), r);
    EXPECT_EQ(40, both.getSliderValue(false));
    openAndType(*both.getMenu(), {VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ((Commands{"7 5001"}), commands());
    EXPECT_EQ(2, both.getMenu()->getSelectedId());
    // A drag on the top strip: the pre-click, then its id per step.
    commands().clear();
    HWND strip = both.getTopSlider()->getHwnd();
    mouseTo(strip, 60, 3);
    mouseDown();
    mouseTo(strip, 90, 3);
    mouseUp();
    ASSERT_GE(commands().size(), 2u);
    EXPECT_EQ("7 -12345", commands()[0]);
    EXPECT_EQ("7 5000", commands()[1]);
    auto shot = paintAndCapture();
    writeBmp(*shot, "menu_slider.bmp");
}
