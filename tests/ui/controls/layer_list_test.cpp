// The layer list and its rows: building the row tree, ids and scrolling,
// the toggles, selection, drops and renames driven with real input, deleting,
// the holder, the picture of a list in every selection state, and moving,
// grouping and ungrouping rows.
#include "ui/controls/layer_list.h"

// windows.h comes before commctrl.h.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <functional>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "core/matrix4x4.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/object_manager_ui.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "simulation/render_item_unit.h"
#include "test_support/member_classes.h"
#include "test_support/text_objects.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/edit_field.h"
#include "toolkit/picture_button.h"
#include "toolkit/screen_capture.h"
#include "toolkit/scroll_bar.h"
#include "ui/controls/panel_link.h"

namespace {

constexpr int kListId = 3;

// A queue owner that records what the list asks of it.
class RecordingQueue : public LayerQueueOwner {
public:
    void saveQueue() override { calls.push_back("save"); }
    void layoutRows() override { calls.push_back("layout"); }
    void addProject(bool current, VividLayer* row) override {
        calls.push_back(std::string("add ") + (current ? "current" : "disk") + (row ? " row" : ""));
    }
    void deleteSelectedRows() override { calls.push_back("delete"); }
    void editRenderOptions(VividLayer*) override { calls.push_back("options"); }
    std::vector<std::string> calls;
};

class LayerListTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        defaultUiHooks().reset();
        scenes = std::make_unique<VividSceneManager>(&prefs);
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());
        objects = std::make_unique<VividObjectManager>(scenes.get());
        defaultSceneHooks().setCurrentScene(scenes->currentScene());
        scene().clearSelection(true);
    }
    void TearDown() override {
        list.reset();
        defaultSceneHooks().setCurrentScene(nullptr);
        objects.reset();
        scenes.reset();
        defaultUiHooks().reset();
        ControlsTest::TearDown();
    }
    SceneX& scene() { return *scenes->currentScene(); }
    ObjectP* object(const char* name, DAGNode* parent = nullptr) {
        ObjectP* o = createNullPrimitive(&scene(), name, 0);
        if (parent != nullptr) o->setParent(parent->nameHandle());
        return o;
    }
    // A list of a kind with a track node "T" and an object track.
    void makeList(int kind, const qvRect& rect = qvRect(0, 0, 400, 260)) {
        list = std::make_unique<VividLayerList>(rect, top.get(), kListId, kind,
                                                kind != kLayerTrackRow);
        list->setManagers(objects.get(), nullptr);
        list->show();
    }
    // Rows for T's tree: every descendant of T in pre-order.
    VividLayer* addTrackRow(DAGNode* node, bool single = false) {
        GrowArray<SceneMember*> members{0, 10};
        collect(node, members);
        VividLayer* row = list->addRow(node, members, true, false, true, true, list->listKind());
        if (!single) list->positionRows();
        drainQueue();
        return row;
    }
    void collect(DAGNode* node, GrowArray<SceneMember*>& out) {
        for (int i = 0; i < node->childCount(false); ++i) {
            out.append(node->childAt(i));
            collect(node->childAt(i), out);
        }
    }
    HWND rowHwnd(int shownIndex) { return list->rowAtVisibleIndex(shownIndex)->getHwnd(); }
    // A point of a row's name area.
    void clickName(int shownIndex) { clickAt(rowHwnd(shownIndex), 150, 10); }
    std::vector<std::string> shownNames() {
        std::vector<std::string> out;
        for (int i = 0; VividLayer* row = list->rowAtVisibleIndex(i); ++i)
            out.push_back(row->displayText());
        return out;
    }
    std::vector<std::string> selectedNames() {
        std::vector<std::string> out;
        for (int i = 0; i < scene().selectionCount(); ++i)
            out.push_back(scene().selectedAt(i)->name());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> listCommands() {
        std::vector<std::string> out;
        for (const std::string& c : commands())
            if (c.rfind(std::to_string(kListId) + " ", 0) == 0) out.push_back(c);
        return out;
    }
    // Drags from a point of one window to a point of another with real
    // input, in steps, as a person would.
    void dragBetween(HWND from, int x0, int y0, HWND to, int x1, int y1) {
        mouseTo(from, x0, y0);
        mouseDown();
        POINT a = screenPointOf(from, x0, y0), b = screenPointOf(to, x1, y1);
        for (int i = 1; i <= 6; ++i) {
            SetCursorPos(a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6);
            sendMouse(MOUSEEVENTF_MOVE);
            drainQueue();
        }
    }

    MemberClassesRegistered registered;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> scenes;
    std::unique_ptr<VividObjectManager> objects;
    std::unique_ptr<VividLayerList> list;
};

using Names = std::vector<std::string>;

COLORREF rgb(int r, int g, int b) {
    return RGB(r, g, b);
}

}  // namespace

TEST(LayerRowText, IndentTextGrowsWithLevelAndText) {
    EXPECT_STREQ("Logo", indentText("Logo", 0));
    EXPECT_STREQ("      Logo", indentText("Logo", 2));
    // A deep level and a long name need more than a few hundred bytes: the
    // whole text comes back.
    const std::string name(300, 'n');
    const std::string text = indentText(name.c_str(), 100);
    EXPECT_EQ(600u, text.size());
    EXPECT_EQ(std::string(300, ' ') + name, text);
}

// --- Building, ids and scrolling ---

TEST_F(LayerListTest, AddRowBuildsTheHierarchyByDepth) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    ObjectP* a = object("A", t);
    ObjectP* b = object("B", a);
    object("C", b);
    object("D", a);
    object("E", t);
    VividLayer* row = addTrackRow(t);
    EXPECT_EQ((Names{"T", "A", "B", "C", "D", "E"}), shownNames());
    ASSERT_EQ(2, row->childCount());
    VividLayer* rowA = row->childAt(0);
    EXPECT_EQ(a, rowA->member());
    ASSERT_EQ(2, rowA->childCount());
    EXPECT_EQ("B", rowA->childAt(0)->displayText());
    EXPECT_EQ("C", rowA->childAt(0)->childAt(0)->displayText());
    EXPECT_EQ("D", rowA->childAt(1)->displayText());
    EXPECT_EQ("E", row->childAt(1)->displayText());
    // Rows are 20 pixels apart, the name area indented 12 pixels a level.
    for (int i = 0; i < 6; ++i) {
        qvRect bounds;
        list->rowAtVisibleIndex(i)->getBounds(bounds);
        EXPECT_EQ(20 * i, bounds.top) << i;
        EXPECT_EQ(20, bounds.getHeight()) << i;
    }
    EXPECT_EQ(40 + 12 * 1, row->nameAreaLeft());
    EXPECT_EQ(40 + 12 * 3, rowA->childAt(0)->nameAreaLeft());

    // Ids: row n of the full order has 16 n; a toggle of a row inside a
    // closed row still reaches that row.
    rowA->setOpen(false);
    list->positionRows();
    EXPECT_EQ((Names{"T", "A", "E"}), shownNames());
    // B's change of visibility, applied to the other selected rows.
    ObjectP* e = dynamic_cast<ObjectP*>(scene().findObject("E"));
    row->childAt(1)->setSelectedFlag(true);
    rowA->childAt(0)->setVisible(false);
    list->sendCommand(16 * 2 + kPartVisibility, kLayerToggleSelected, kEventOther);
    EXPECT_FALSE(e->hasNodeFlags(kNodeVis));
    // A value below -1000 is ignored, also for the list's own controls.
    e->setVisible(true);
    list->refreshRows();
    row->childAt(1)->setSelectedFlag(true);
    commands().clear();
    list->sendCommand(16 * 2 + kPartVisibility, -1001, kEventOther);
    list->sendCommand(1000012, -1001, kEventOther);
    EXPECT_TRUE(e->hasNodeFlags(kNodeVis));
    EXPECT_TRUE(defaultUiHooks().calls().empty());
    EXPECT_TRUE(listCommands().empty());
}

// A long list makes windows only for the rows in view: a row gets them when
// it scrolls into view or its handle is asked for. The tips of every row's
// controls are tools of the list's one tip control.
TEST_F(LayerListTest, RowsOutOfViewWaitForTheirWindows) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    for (int i = 0; i < 40; ++i) object(("O" + std::to_string(i)).c_str(), t);
    addTrackRow(t);
    // The holder is 238 pixels high: rows 0 to 11 are in view.
    auto made = [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            VividLayer* row = list->rowAtVisibleIndex(i);
            EXPECT_TRUE(row->isCreated()) << i;
            EXPECT_TRUE(row->visibilityButton()->isCreated()) << i;
        }
    };
    auto waiting = [&](int first, int last) {
        for (int i = first; i <= last; ++i)
            EXPECT_FALSE(list->rowAtVisibleIndex(i)->isCreated()) << i;
    };
    made(0, 11);
    waiting(12, 40);
    list->setScroll(10 * VividLayer::kRowHeight);
    made(10, 21);
    waiting(22, 40);

    HWND tips = list->sharedToolTipControl();
    ASSERT_NE(nullptr, tips);
    const auto toolCount = [&] { return SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0); };
    const LRESULT before = toolCount();
    VividLayer* distant = list->rowAtVisibleIndex(35);
    ASSERT_NE(nullptr, distant->getHwnd());
    made(35, 35);
    // Visibility, lock, editor solo, drawing visibility, select children and
    // link each bring their tool.
    EXPECT_EQ(before + 6, toolCount());
    char text[2048] = {};
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = distant->lockButton()->getHwnd();
    tool.lpszText = text;
    SendMessageA(tips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(0, std::string(text).rfind("2D and 3D Lock", 0)) << text;
    // The controls show as they were left while the row waited: the select
    // children button only on a row with children.
    EXPECT_TRUE(IsWindowVisible(distant->visibilityButton()->getHwnd()));
    EXPECT_FALSE(IsWindowVisible(distant->selectChildrenButton()->getHwnd()));
    VividLayer* track = list->rowAtVisibleIndex(0);
    EXPECT_TRUE(IsWindowVisible(track->selectChildrenButton()->getHwnd()));
}

// A list without a scroll bar scrolls by whole rows, moving the windows it
// has: a row that comes into view makes its windows where it lands, and
// the rows still below the view keep waiting.
TEST_F(LayerListTest, RowsScrolledIntoAListWithoutABarGetTheirWindowsThere) {
    makeList(kLayerTrackRow);
    ObjectP* t = object("T");
    for (int i = 0; i < 20; ++i) {
        GrowArray<SceneMember*> none{0, 10};
        list->addRow(object(("K" + std::to_string(i)).c_str(), t), none, true, false, true, true,
                     kLayerTrackRow);
    }
    list->positionRows();
    drainQueue();
    // The rows that the list's height shows have their windows.
    int inView = 0;
    while (inView < 20 && list->rowAt(inView)->isCreated()) ++inView;
    ASSERT_GE(inView, 10);
    ASSERT_LT(inView + 5, 20);
    for (int i = inView; i < 20; ++i) EXPECT_FALSE(list->rowAt(i)->isCreated()) << i;
    list->setScrollRow(5);
    drainQueue();
    const int last = inView + 4;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(i <= last, list->rowAt(i)->isCreated()) << i;
    for (int i : {5, inView - 1, inView, last}) {
        RECT placed;
        GetWindowRect(list->rowAt(i)->getHwnd(), &placed);
        MapWindowPoints(nullptr, GetParent(list->rowAt(i)->getHwnd()),
                        reinterpret_cast<POINT*>(&placed), 2);
        EXPECT_EQ((i - 5) * VividLayer::kRowHeight, placed.top) << i;
        EXPECT_TRUE(IsWindowVisible(list->rowAt(i)->getHwnd())) << i;
    }
    qvRect waiting;
    list->rowAt(last + 1)->getBounds(waiting);
    EXPECT_EQ(inView * VividLayer::kRowHeight, waiting.top);
}

// The rows' tools leave the list's tip control with the rows, whether a row
// is deleted or the windows under it go first; a remade window joins the
// control again with its tip.
TEST_F(LayerListTest, RowsThatGoTakeTheirToolsAlong) {
    makeList(kLayerObjectRow);
    HWND tips = list->sharedToolTipControl();
    ASSERT_NE(nullptr, tips);
    const auto toolCount = [&] { return SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0); };
    const LRESULT listTools = toolCount();
    ObjectP* t = object("T");
    for (int i = 0; i < 3; ++i) object(("O" + std::to_string(i)).c_str(), t);
    addTrackRow(t);
    const LRESULT full = toolCount();
    VividLayer* row = list->rowAtVisibleIndex(1);
    // Visibility, lock, editor solo, drawing visibility, select children and
    // link.
    const int rowTools = 6;
    // The lock button's window goes while its object stays: its tool goes
    // with the handle, and the remade window has its tip again.
    qvPictureButton* lock = row->lockButton();
    DestroyWindow(lock->getHwnd());
    EXPECT_EQ(nullptr, lock->getHwnd());
    EXPECT_EQ(full - 1, toolCount());
    lock->create();
    ASSERT_NE(nullptr, lock->getHwnd());
    EXPECT_EQ(full, toolCount());
    char text[2048] = {};
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = lock->getHwnd();
    tool.lpszText = text;
    SendMessageA(tips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(0, std::string(text).rfind("2D and 3D Lock", 0)) << text;

    // A deleted row takes its tools along, and so do the rows of a cleared
    // list, which come back with the rows made again.
    list->rowAt(0)->deleteChildRow(0);
    EXPECT_EQ(full - rowTools, toolCount());
    list->clear();
    EXPECT_EQ(listTools, toolCount());
    addTrackRow(t);
    EXPECT_EQ(full, toolCount());
}

TEST_F(LayerListTest, ClustersTracksAndSingleTrackModeShapeTheRows) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    ObjectP* a = object("A", t);
    object("A1", a);
    VividLayer* cluster = list->createRow(kLayerObjectRow);
    cluster->setChildrenSuppressed(true);
    VividLayer* row = addTrackRow(t);
    // A cluster's row shows neither twirl nor children.
    row->addChildRow(cluster);
    cluster->addChildRow(list->createRow(kLayerObjectRow));
    list->positionRows();
    EXPECT_TRUE(cluster->twirlButton()->isHidden());
    EXPECT_FALSE(cluster->isOpen());
    EXPECT_EQ(0, cluster->visibleRowCount(true) - 1);
    // A warp track has no row of its own in the Object List.
    ObjectP* w = object("W");
    new AnimTrack(&scene(), "W_AnimTrack", AnimTrackType::Warp);
    VividLayer* warpRow = addTrackRow(w);
    EXPECT_TRUE(warpRow->isHidden());
    // In single-track mode the track rows are not shown; their objects are
    // the top rows.
    VividTrackManager tracks;
    tracks.setMode = true;
    list->setManagers(objects.get(), &tracks);
    list->positionRows();
    qvRect bounds;
    row->getBounds(bounds);
    EXPECT_LT(bounds.top, -1000);
    row->childAt(0)->getBounds(bounds);
    EXPECT_EQ(0, bounds.top);
    list->setManagers(objects.get(), nullptr);
}

TEST_F(LayerListTest, TheScrollRangeCountsShownRows) {
    makeList(kLayerObjectRow, qvRect(0, 0, 300, 222));  // rows 200 high
    ObjectP* t = object("T");
    for (int i = 0; i < 29; ++i) object(("O" + std::to_string(i)).c_str(), t);
    addTrackRow(t);
    ASSERT_EQ(30, list->layerCount(true));
    EXPECT_EQ(0, list->scrollBar()->minimum());
    EXPECT_EQ(20, list->scrollBar()->maximum());
    EXPECT_EQ(10, list->scrollBar()->pageSize());
    // A wheel step scrolls the rows by one.
    mouseTo(list->holder()->getHwnd(), 50, 50);
    list->onMouseWheel(0.0f, 1.0f);
    EXPECT_EQ(1, list->firstShownRow());
    qvRect bounds;
    list->rowAt(0)->getBounds(bounds);
    EXPECT_EQ(-20, bounds.top);

    // Rows that exactly fill the visible height need no scrolling.
    makeList(kLayerObjectRow, qvRect(0, 0, 300, 122));  // rows 100 high
    ObjectP* u = object("U");
    for (int i = 0; i < 4; ++i) object(("P" + std::to_string(i)).c_str(), u);
    addTrackRow(u);
    EXPECT_EQ(0, list->scrollBar()->maximum());
}

TEST_F(LayerListTest, ListKindsHaveTheirBarsAndButtons) {
    makeList(kLayerTrackRow);
    EXPECT_EQ(nullptr, list->scrollBar());
    EXPECT_EQ(nullptr, list->button(1000012));
    EXPECT_TRUE(list->onMouseWheel(0.0f, 1.0f));  // not handled
    ObjectP* t = object("T");
    for (int i = 0; i < 6; ++i) {
        GrowArray<SceneMember*> none{0, 10};
        list->addRow(object(("K" + std::to_string(i)).c_str(), t), none, true, false, true, true,
                     kLayerTrackRow);
    }
    list->setScrollRow(3);
    qvRect bounds;
    list->rowAt(3)->getBounds(bounds);
    EXPECT_EQ(0, bounds.top);
    // A track row's children are never shown.
    EXPECT_TRUE(list->rowAt(0)->childrenSuppressed());

    makeList(kLayerObjectRow);
    list->setBounds(qvRect(0, 0, 380, 250));
    drainQueue();
    qvRect convert, null, lathe;
    list->button(1000015)->getBounds(convert);
    list->button(1000004)->getBounds(null);
    list->button(1000003)->getBounds(lathe);
    EXPECT_EQ(convert.left - 24, null.left);
    EXPECT_EQ(null.left - 24, lathe.left);
    EXPECT_EQ(380 - 40, [&] {
        qvRect d;
        list->button(1000012)->getBounds(d);
        return d.left;
    }());
    makeList(kLayerRenderRow);
    EXPECT_NE(nullptr, list->button(1000010));
    EXPECT_NE(nullptr, list->button(1000011));
    EXPECT_EQ(nullptr, list->button(1000003));
}

// --- Toggles, with real clicks ---

TEST_F(LayerListTest, TogglesChangeNodeFlagsWithOneUndoStep) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    ObjectP* a = object("A", t);
    ObjectP* b = object("B", t);
    ObjectP* c = object("C", t);
    ObjectP* d = object("D", t);
    addTrackRow(t);
    struct Case {
        int x;  // the button's column
        unsigned flag;
        bool setAfterClick;
    };
    // The right-hand buttons sit at the row's right edge.
    qvRect bounds;
    list->rowAt(0)->getBounds(bounds);
    const int w = bounds.getWidth();
    const Case cases[] = {
        {10, kNodeVis, false},
        {30, kNodeLocked, true},
        {w - 30, kNodeEditorVis, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flag);
        const unsigned before = a->nodeFlags();
        const int steps = scene().undoHistory().undoCount();
        clickAt(rowHwnd(1), k.x, 10);
        EXPECT_EQ(steps + 1, scene().undoHistory().undoCount());
        EXPECT_EQ(k.setAfterClick, a->hasNodeFlags(k.flag));
        EXPECT_EQ(before ^ k.flag, a->nodeFlags());
        ASSERT_GE(undoLastStep(scene()), 0);
        auto* restored = dynamic_cast<DAGNode*>(scene().findObject("A"));
        ASSERT_NE(nullptr, restored);
        EXPECT_EQ(before, restored->nodeFlags());
        a = dynamic_cast<ObjectP*>(restored);
        list->refreshRows();
        drainQueue();
    }
    // The editor solo steps off, solo, ghost, off.
    const unsigned states[] = {kNodeEditorSolo, kNodeEditorSoloGhost, 0};
    // (Presses far apart, so that none of them makes a double click.)
    int at = 0;
    for (unsigned expected : states) {
        clickAt(rowHwnd(1), w - 18 + 15 * (at++ % 2), 10);
        auto* now = dynamic_cast<DAGNode*>(scene().findObject("A"));
        EXPECT_EQ(expected, now->nodeFlags() & (kNodeEditorSolo | kNodeEditorSoloGhost));
    }
    // A visibility button pressed and dragged down over three more rows
    // gives them its row's new state.
    mouseTo(rowHwnd(1), 10, 10);
    mouseDown();
    for (int y = 10; y <= 70; y += 10) mouseTo(rowHwnd(1), 10, y + 10);
    mouseUp();
    for (const char* name : {"A", "B", "C", "D"}) {
        auto* n = dynamic_cast<DAGNode*>(scene().findObject(name));
        EXPECT_FALSE(n->hasNodeFlags(kNodeVis)) << name;
    }
    (void)b;
    (void)c;
    (void)d;
    // Locking one of several selected rows locks them all.
    clickName(2);
    clickWith(VK_CONTROL, rowHwnd(3), 150, 10);
    ASSERT_EQ((Names{"B", "C"}), selectedNames());
    clickAt(rowHwnd(2), 30, 10);
    EXPECT_TRUE(dynamic_cast<DAGNode*>(scene().findObject("B"))->hasNodeFlags(kNodeLocked));
    EXPECT_TRUE(dynamic_cast<DAGNode*>(scene().findObject("C"))->hasNodeFlags(kNodeLocked));
    EXPECT_FALSE(dynamic_cast<DAGNode*>(scene().findObject("D"))->hasNodeFlags(kNodeLocked));
}

TEST_F(LayerListTest, TrackSoloStepsThroughSoloAndGhost) {
    makeList(kLayerTrackRow);
    ObjectP* k = object("K");
    GrowArray<SceneMember*> none{0, 10};
    list->addRow(k, none, true, false, true, true, kLayerTrackRow);
    drainQueue();
    const unsigned expected[] = {kNodeSolo, kNodeSoloGhost, 0, kNodeSolo};
    int at = 0;
    for (unsigned flags : expected) {
        clickAt(rowHwnd(0), 22 + 15 * (at++ % 2), 10);
        EXPECT_EQ(flags, k->nodeFlags() & (kNodeSolo | kNodeSoloGhost));
    }
    // The warp track's button is disabled.
    list->rowAt(0)->setWarpTrack(true);
    clickAt(rowHwnd(0), 30, 10);
    EXPECT_EQ(kNodeSolo, k->nodeFlags() & (kNodeSolo | kNodeSoloGhost));
}

// --- Selection, with real clicks and keys ---

TEST_F(LayerListTest, ClicksSelectRowsWithTheirSubRows) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    ObjectP* a = object("A", t);
    object("A1", a);
    object("B", t);
    ObjectP* c = object("C", t);
    object("C1", c);
    addTrackRow(t);
    ASSERT_EQ((Names{"T", "A", "A1", "B", "C", "C1"}), shownNames());
    // A plain click: the row and its sub-rows.
    clickName(1);
    EXPECT_EQ((Names{"A", "A1"}), selectedNames());
    // Shift: every shown row from the first selected one to the click.
    clickWith(VK_SHIFT, rowHwnd(4), 150, 10);
    EXPECT_EQ((Names{"A", "A1", "B", "C", "C1"}), selectedNames());
    // Ctrl toggles the row, its sub-rows follow.
    clickWith(VK_CONTROL, rowHwnd(4), 150, 10);
    EXPECT_EQ((Names{"A", "A1", "B"}), selectedNames());
    // A press in the button area only clears the selection.
    clickAt(rowHwnd(3), 45, 10);
    EXPECT_TRUE(selectedNames().empty());
    // Shift with nothing selected: the row and its sub-rows only.
    clickWith(VK_SHIFT, rowHwnd(4), 150, 10);
    EXPECT_EQ((Names{"C", "C1"}), selectedNames());
    // Alt: everything below the top-level row, the clicked member primary.
    altClick(rowHwnd(3), 150, 10);
    EXPECT_EQ((Names{"A", "A1", "B", "C", "C1"}), selectedNames());
    EXPECT_STREQ("B", scene().primarySelection()->name());
    // A click on an already selected row selects it again at the release.
    clickName(1);
    clickAt(rowHwnd(1), 250, 10);
    EXPECT_EQ((Names{"A", "A1"}), selectedNames());
    // Up and Down move to the shown row above or below.
    tapKey(VK_DOWN);
    EXPECT_EQ((Names{"A1"}), selectedNames());
    tapKey(VK_DOWN);
    EXPECT_EQ((Names{"B"}), selectedNames());
    tapKey(VK_UP);
    EXPECT_EQ((Names{"A1"}), selectedNames());
    // A press below the last row clears the selection through the holder.
    commands().clear();
    clickAt(list->holder()->getHwnd(), 150, 200);
    EXPECT_TRUE(selectedNames().empty());
}

// --- Drops, with real drags ---

TEST_F(LayerListTest, RowsDropAboveBelowOrIntoByPosition) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    object("A", t);
    object("B", t);
    object("C", t);
    addTrackRow(t);
    ASSERT_EQ((Names{"T", "A", "B", "C"}), shownNames());
    struct Case {
        int y;  // the pixel row of the target the drag ends on
        bool above, into;
        bool bar;  // a yellow drop bar
    };
    const Case cases[] = {
        {2, true, false, true}, {10, false, true, false}, {17, false, false, true}};
    int x = 100;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.y);
        VividLayer* target = list->rowAtVisibleIndex(3);
        x += 40;  // no press where the last one was: no double click
        dragBetween(rowHwnd(1), x, 10, rowHwnd(3), 150, k.y);
        EXPECT_TRUE(target->dropTarget());
        EXPECT_EQ(k.above, target->dropAbove());
        EXPECT_EQ(k.into, target->dropInto());
        auto shot = paintAndCapture();
        ASSERT_NE(nullptr, shot);
        const COLORREF top = pixelIn(*shot, topHwnd(), target->getHwnd(), 200, 1);
        const COLORREF bottom = pixelIn(*shot, topHwnd(), target->getHwnd(), 200, 18);
        const COLORREF middle = pixelIn(*shot, topHwnd(), target->getHwnd(), 200, 10);
        EXPECT_EQ(k.bar && k.above, top == rgb(255, 232, 0));
        EXPECT_EQ(k.bar && !k.above, bottom == rgb(255, 232, 0));
        if (k.into) EXPECT_EQ(rgb(127, 76, 76), middle);
        // Escape the drop: back over the dragged row itself, then release.
        mouseTo(rowHwnd(1), x, 10);
        mouseUp();
        EXPECT_EQ((Names{"T", "A", "B", "C"}), shownNames());
    }
    // A real drop below C moves A there.
    scene().clearSelection(true);
    list->refreshRows();
    dragBetween(rowHwnd(1), 120, 10, rowHwnd(3), 150, 17);
    mouseUp();
    EXPECT_EQ((Names{"T", "B", "C", "A"}), shownNames());
    // Into B: A becomes B's child, in the scene too.
    dragBetween(rowHwnd(3), 200, 10, rowHwnd(1), 150, 10);
    mouseUp();
    EXPECT_EQ((Names{"T", "B", "A", "C"}), shownNames());
    EXPECT_STREQ("B", dynamic_cast<DAGNode*>(scene().findObject("A"))->parent()->name());
    // Rows dropped on the empty holder arrive as -104 under its id: the
    // list asks the timeline for a new object track for them.
    struct TimelineLink : PanelLink {
        bool hasPanel(int slot) override { return slot == kPanelAnimationTimeline; }
        void sendCommand(int slot, int source, int value) override {
            sent.push_back(std::to_string(slot) + " " + std::to_string(source) + " " +
                           std::to_string(value));
        }
        Names sent;
    } link;
    installPanelLink(&link);
    VividLayerHolder* holder = list->holder();
    EXPECT_TRUE(holder->dragEnter(list->rowAt(0), qvPoint(5, 200)));
    holder->drop(list->rowAt(0), qvPoint(5, 200));
    installPanelLink(nullptr);
    EXPECT_EQ((Names{"2 10029 10036"}), link.sent);
}

TEST_F(LayerListTest, TrackRowsRefuseDropsByTheirKinds) {
    makeList(kLayerObjectRow);
    ObjectP* objectTrack = object("Obj");
    ObjectP* warpTrack = object("Warp");
    ObjectP* cameraTrack = object("Cam");
    ObjectP* inner = object("Inner", objectTrack);
    VividLayer* objRow = addTrackRow(objectTrack);
    GrowArray<SceneMember*> none{0, 10};
    VividLayer* warpRow = list->addRow(warpTrack, none, true, true, true, false, 1);
    VividLayer* camRow = list->addRow(cameraTrack, none, true, false, false, false, 1);
    VividLayer* innerRow = list->findLayer(inner);
    bool show = true;
    struct Case {
        VividLayer* dragged;
        VividLayer* target;
        int y;
        bool accepted;
    };
    const Case cases[] = {
        {objRow, innerRow, 10, false},  // a track row over an object row
        {camRow, warpRow, 15, false},   // a normal track row over a warp-track row
        {objRow, camRow, 3, false},     // an object track over a camera track's upper half
        {objRow, camRow, 15, true},     // ... its lower half
        {innerRow, camRow, 10, false},  // an object row into a camera track row
        {innerRow, objRow, 10, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dragged->displayText() + " over " + k.target->displayText());
        EXPECT_EQ(k.accepted, k.target->dragOver(k.dragged, qvPoint(150, k.y), show));
        EXPECT_EQ(k.accepted, k.target->dropTarget());
        k.target->dragLeave(k.dragged, qvPoint(150, k.y));
    }
    // A row dropped on itself changes nothing.
    EXPECT_TRUE(innerRow->drop(innerRow, qvPoint(150, 10)));
    EXPECT_STREQ("Obj", inner->parent()->name());
}

// --- Renaming, with real input ---

TEST_F(LayerListTest, DoubleClickRenamesInPlace) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    ObjectP* a = object("A", t);
    object("Taken", t);
    (new AnimTrack(&scene(), "T_AnimTrack", AnimTrackType::Object))->setTrackNodeByName("T");
    addTrackRow(t);
    VividLayer* row = list->findLayer(a);
    mouseTo(row->getHwnd(), 150, 10);
    mouseDown();
    mouseUp();
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    drainQueue();
    ASSERT_TRUE(row->isRenaming());
    char text[256] = {};
    row->nameField()->getText(text, sizeof text);
    EXPECT_STREQ("A", text);
    struct Case {
        const char* typed;
        std::string expected;
    };
    const std::string longName(70, 'x');
    const Case cases[] = {
        {"Logo", "Logo"},
        {"Taken", "Taken.1"},
        {longName.c_str(), longName.substr(0, 63)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        if (!row->isRenaming()) {
            mouseTo(row->getHwnd(), 150, 10);
            sendMouse(MOUSEEVENTF_LEFTDOWN);
            sendMouse(MOUSEEVENTF_LEFTUP);
            sendMouse(MOUSEEVENTF_LEFTDOWN);
            sendMouse(MOUSEEVENTF_LEFTUP);
            drainQueue();
        }
        ASSERT_TRUE(row->isRenaming());
        row->nameField()->setText("");
        typeText(k.typed);
        // Leaving the row commits the name.
        mouseTo(list->holder()->getHwnd(), 150, 220);
        EXPECT_FALSE(row->isRenaming());
        EXPECT_EQ(k.expected, a->name());
    }
    // The member's own name changes nothing and tells nobody.
    commands().clear();
    row->rename(a->name());
    EXPECT_TRUE(listCommands().empty());
    // A track row renames its track with its node.
    list->rowAt(0)->rename("Word");
    EXPECT_STREQ("Word", t->name());
    EXPECT_NE(nullptr, scene().findTrack("Word_AnimTrack"));
}

// --- Deleting, and the buttons ---

TEST_F(LayerListTest, DeletingAsksBeepsOrGoesAhead) {
    makeList(kLayerRenderRow);
    RecordingQueue queue;
    list->setQueueOwner(&queue);
    for (int i = 0; i < 2; ++i) {
        VividLayer* row = list->createRow(kLayerRenderRow);
        auto* item = new RenderItemUnit(false);
        item->renderStatus = i == 0 ? kNotRendered : 7;
        item->variableIndex = i == 0 ? 2 : -1;
        row->setRenderItem(item);
        list->appendRow(row);
    }
    list->positionRows();
    drainQueue();
    // Over a render row a drop into becomes a drop below.
    bool show = true;
    EXPECT_TRUE(list->rowAt(1)->dragOver(list->rowAt(0), qvPoint(150, 10), show));
    EXPECT_FALSE(list->rowAt(1)->dropInto());
    EXPECT_FALSE(list->rowAt(1)->dropAbove());
    list->rowAt(1)->dragLeave(list->rowAt(0), qvPoint(150, 10));
    // Nothing selected: a beep only.
    list->sendCommand(1000012, 0, kEventOther);
    ASSERT_EQ(1u, defaultUiHooks().calls().size());
    EXPECT_EQ(UiHookKind::Beep, defaultUiHooks().calls()[0].kind);
    // Any status outside 1-5 shows Queued; -1 adds no number.
    EXPECT_FALSE(list->rowAt(1)->statusButton(0)->isHidden());
    EXPECT_EQ(std::string::npos, list->rowAt(1)->displayText().find('('));
    EXPECT_NE(std::string::npos, list->rowAt(0)->displayText().find("    (2)"));
    // Delete on a selected row asks first; "No" keeps the rows.
    clickName(0);
    EXPECT_TRUE(list->rowAt(0)->isSelected());
    defaultUiHooks().reset();
    defaultUiHooks().queueButtonAnswer(2);
    tapKey(VK_DELETE);
    ASSERT_EQ(1u, defaultUiHooks().calls().size());
    EXPECT_EQ(UiHookKind::AskUser, defaultUiHooks().calls()[0].kind);
    EXPECT_NE(
        std::string::npos,
        defaultUiHooks().calls()[0].text.find(
            "\rWould you like to delete the selected render items?\r\rThis cannot be undone."));
    EXPECT_TRUE(queue.calls.empty());
    // The internal delete with value 1 does not ask.
    defaultUiHooks().reset();
    list->sendCommand(1000012, 1, kEventOther);
    EXPECT_TRUE(defaultUiHooks().calls().empty());
    EXPECT_EQ((Names{"delete"}), queue.calls);
    // A click on the status button flips it and saves the queue.
    queue.calls.clear();
    clickAt(list->rowAt(0)->statusButton(kNotRendered)->getHwnd(), 5, 10);
    EXPECT_EQ(kNotQueued, list->rowAt(0)->renderItem()->renderStatus);
    EXPECT_EQ((Names{"save", "layout"}), queue.calls);
}

TEST_F(LayerListTest, EmptiedGroupsGoAndButtonsWithoutTracksComplain) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    ObjectP* group = createNullPrimitive(&scene(), "Group", 1);
    group->setParent(t->nameHandle());
    ObjectP* inside = object("Inside", group);
    ObjectP* plainNull = object("Plain", t);
    addTrackRow(t);
    // The group's only child goes: the group row and object go without a
    // question, the plain null stays.
    VividLayer* insideRow = list->findLayer(inside);
    ASSERT_NE(nullptr, insideRow);
    scene().clearSelection(true);
    scene().addToSelection(inside, 0, false, false);
    scene().deleteSelection(false);
    ASSERT_EQ(nullptr, scene().findObject("Inside"));
    defaultUiHooks().reset();
    list->sendCommand(list->indexOf(insideRow) * 16, kLayerMemberDeleted, kEventOther);
    EXPECT_EQ(nullptr, scene().findObject("Group"));
    EXPECT_EQ(plainNull, scene().findObject("Plain"));
    for (const UiHookCall& call : defaultUiHooks().calls())
        EXPECT_NE(UiHookKind::AskUser, call.kind);
    EXPECT_EQ((Names{"T", "Plain"}), shownNames());
    // Without a track for it, the null button says so.
    defaultUiHooks().reset();
    scene().clearSelection(true);
    list->setManagers(nullptr, nullptr);
    clickAt(list->button(1000004)->getHwnd(), 12, 11);
    ASSERT_EQ(1u, defaultUiHooks().calls().size());
    EXPECT_EQ("\rSelect a Track Layer and try again.", defaultUiHooks().calls()[0].text);
}

// --- The picture ---

TEST_F(LayerListTest, NameAreasShowEachSelectionState) {
    makeList(kLayerObjectRow, qvRect(0, 0, 400, 230));
    ObjectP* t = object("Track 1");
    ObjectP* parent = object("Parent", t);
    object("Child of Parent", parent);
    object("Current", t);
    object("Locked", t);
    ObjectP* partial = object("Partly Selected", t);
    object("Selected Child", partial);
    object("Plain", t);
    addTrackRow(t);
    for (const char* name : {"Current", "Parent", "Locked", "Selected Child"})
        scene().addToSelection(scene().findObject(name), 0, false, false);
    dynamic_cast<DAGNode*>(scene().findObject("Locked"))->setLocked(true);
    objects->refreshSelection(false);
    ASSERT_STREQ("Current", objects->currentObject()->name());
    for (int i = 0; VividLayer* row = list->rowAtVisibleIndex(i); ++i) row->refreshSelection(false);
    list->findLayer(scene().findObject("Locked"))->lockButton()->setOn();
    list->findLayer(t)->refreshSelection(true);
    auto shot = paintAndCapture();
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "layer_list.bmp"));
    struct Case {
        const char* name;
        COLORREF colour;
        int level;
    };
    const Case cases[] = {
        {"Track 1", rgb(192, 167, 167), 1},         {"Parent", rgb(85, 149, 110), 2},
        {"Child of Parent", rgb(120, 106, 214), 3}, {"Current", rgb(153, 32, 31), 2},
        {"Locked", rgb(157, 157, 157), 2},          {"Partly Selected", rgb(192, 167, 167), 2},
        {"Selected Child", rgb(85, 149, 110), 3},   {"Plain", rgb(238, 238, 238), 2},
    };
    for (int i = 0; i < 8; ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        VividLayer* row = list->rowAtVisibleIndex(i);
        ASSERT_EQ(k.name, row->displayText());
        const int left = 40 + 12 * k.level;
        EXPECT_EQ(left, row->nameAreaLeft());
        // Right of the frame, below the text's top: the fill.
        EXPECT_EQ(k.colour, pixelIn(*shot, topHwnd(), row->getHwnd(), left + 2, 2));
        EXPECT_EQ(rgb(126, 126, 126), pixelIn(*shot, topHwnd(), row->getHwnd(), left - 2, 10));
        qvRect bounds;
        row->getBounds(bounds);
        EXPECT_EQ(20 * i, bounds.top);
    }
}

// --- Moving, grouping and ungrouping rows ---

namespace {

class LayerMoveTest : public LayerListTest {
protected:
    ObjectP* cube(const char* name, DAGNode* parent, const Vector3D& at, double size) {
        ObjectP* o = createCubePrimitive(&scene(), name, size, size, size);
        if (parent != nullptr) o->setParent(parent->nameHandle());
        o->transform().setTranslate(at);
        return o;
    }
    DAGNode* node(const std::string& name) {
        return dynamic_cast<DAGNode*>(scene().findObject(name.c_str()));
    }
    VividLayer* row(const std::string& name) {
        return list->findLayer(scene().findObject(name.c_str()));
    }
    // The list's owner as the Object List is: whenever the object manager
    // asks for the track rows, every row is built again, here the one of
    // track.
    struct RebuildingOwner : ObjectManagerUi {
        void refreshTrackLayers() override {
            rebuild();
            ++rebuilds;
        }
        std::function<void()> rebuild;
        int rebuilds = 0;
    };
    // Installs owner as the object manager's windows, rebuilding track's row.
    void rebuildRowsOnRequest(RebuildingOwner& owner, ObjectP* track) {
        owner.rebuild = [this, track]() {
            list->clear();
            addTrackRow(track);
        };
        objects->setUi(&owner);
    }
    // A track row for a node without children.
    VividLayer* addBareTrackRow(DAGNode* n, bool warp, bool takesWarp, bool objectTrack) {
        GrowArray<SceneMember*> none{0, 10};
        VividLayer* r = list->addRow(n, none, true, warp, takesWarp, objectTrack, list->listKind());
        drainQueue();
        return r;
    }
    // The text block "Hi" with its group node "Hi" under parent and a
    // character object for each letter; the characters' names.
    std::vector<std::string> addText(DAGNode* parent, TextBlock** block = nullptr) {
        font = loadDejaVuSans();
        TextAttr style;
        style.Size = 72;
        std::vector<ObjectX*> made;
        TextBlock* text = buildText(scene(), *font, "Hi", style, "defaultObjXStyle", &made, "Hi");
        ObjectP* groupNode = createNullPrimitive(&scene(), "Hi", 1);
        groupNode->setParent(parent->nameHandle());
        std::vector<std::string> names;
        for (ObjectX* c : made) {
            c->setParent(groupNode->nameHandle());
            names.push_back(c->name());
        }
        if (block != nullptr) *block = text;
        return names;
    }
    void select(std::initializer_list<std::string> names) {
        scene().clearSelection(true);
        for (const std::string& name : names)
            scene().addToSelection(scene().findObject(name.c_str()), 1, false, false);
        list->refreshRows();
    }
    std::vector<UiHookCall> callsOf(UiHookKind kind) {
        std::vector<UiHookCall> out;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == kind) out.push_back(call);
        return out;
    }
    void expectSameWorld(const Matrix4x4& expected, const std::string& name) {
        SCOPED_TRACE(name);
        const Matrix4x4 now = node(name)->worldMatrix();
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], now[i], 1e-9) << i;
    }
    Vector3D centreOfWorldBounds(std::initializer_list<const char*> names) {
        Box3D box;
        for (const char* name : names)
            box.unite(scene().findObject(name)->worldBounds(DetailLevel::Preview));
        return Vector3D((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2,
                        (box.minZ + box.maxZ) / 2);
    }
    std::unique_ptr<quorvane::Font> font;
};

}  // namespace

TEST_F(LayerMoveTest, CheckMoveAnswersWithItsRefusalCode) {
    makeList(kLayerObjectRow);
    ObjectP* t1 = object("T1");
    object("A", t1);
    object("B", t1);
    ObjectP* g = object("G", t1);
    object("G2", object("G1", g));
    const std::vector<std::string> chars = addText(t1);
    ASSERT_EQ(2u, chars.size());
    const std::string h = chars[0];
    addTrackRow(t1);
    addBareTrackRow(object("W1"), true, true, false);
    addBareTrackRow(object("W2"), true, true, false);
    addBareTrackRow(object("Cam"), false, false, false);
    addBareTrackRow(object("T2"), false, true, true);
    row("B")->setLocked(true);
    struct Case {
        std::vector<std::string> moved;
        std::string target;
        bool above, into, targetSelected;
        int code;
    };
    const Case cases[] = {
        {{"A"}, "B", false, false, false, 0},
        {{"A"}, "G", false, false, true, 1},
        {{"B"}, "A", false, false, false, 2},
        // Part of a text block, without its group node, and with it.
        {{h}, "A", false, false, false, 4},
        {{h, "Hi"}, "A", false, false, false, 0},
        {{h}, "Hi", true, false, false, 4},
        // Into a text group only through its group node.
        {{"A"}, h, false, false, false, 5},
        {{"A"}, "Hi", false, true, false, 0},
        {{"G"}, "G2", false, true, false, 8},
        {{"W2"}, "Cam", false, false, false, 9},
        {{"W2"}, "T1", false, false, false, 0},
        {{"T2"}, "W1", false, false, false, 10},
        {{"T2"}, "Cam", false, false, false, 0},
        {{"T2"}, "T1", false, true, false, 11},
        {{"T2"}, "A", false, false, false, 11},
        {{"T2"}, "Cam", true, false, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.moved[0] + (k.above ? " above " : k.into ? " into " : " below ") + k.target);
        GrowArray<VividLayer*> moving{0, 10};
        for (const std::string& name : k.moved) moving.append(row(name));
        VividLayer* target = row(k.target);
        ASSERT_NE(nullptr, target);
        target->setSelectedFlag(k.targetSelected);
        EXPECT_EQ(k.code, list->checkMove(moving, target, k.above, k.into));
        target->setSelectedFlag(false);
    }
}

TEST_F(LayerMoveTest, RefusedDragsShowTheirMessageAndChangeNothing) {
    makeList(kLayerObjectRow);
    ObjectP* t1 = object("T1");
    object("A", t1);
    ObjectP* g = object("G", t1);
    object("G2", object("G1", g));
    addTrackRow(t1);
    addBareTrackRow(object("T2"), false, true, true);
    const Names before{"T1", "A", "G", "G1", "G2", "T2"};
    ASSERT_EQ(before, shownNames());
    // G alone (its sub-rows let go with Ctrl) dragged into its own G2.
    clickName(2);
    clickWith(VK_CONTROL, rowHwnd(3), 160, 10);
    ASSERT_EQ((Names{"G"}), selectedNames());
    defaultUiHooks().reset();
    dragBetween(rowHwnd(2), 220, 10, rowHwnd(4), 150, 10);
    mouseUp();
    ASSERT_EQ(1u, callsOf(UiHookKind::Alert).size());
    EXPECT_EQ(
        "\rChanging the hierarchy in this way would create\ran infinite loop, so it is not "
        "allowed.",
        callsOf(UiHookKind::Alert)[0].text);
    EXPECT_EQ(before, shownNames());
    EXPECT_STREQ("T1", g->parent()->name());
    // A dragged below G takes the selected track row T2 along: refused.
    clickName(1);
    clickWith(VK_CONTROL, rowHwnd(5), 170, 10);
    ASSERT_EQ((Names{"A", "T2"}), selectedNames());
    defaultUiHooks().reset();
    dragBetween(rowHwnd(1), 240, 10, rowHwnd(2), 150, 17);
    mouseUp();
    ASSERT_EQ(1u, callsOf(UiHookKind::Alert).size());
    EXPECT_EQ("\rYou can only move Tracks above or below other Tracks.",
              callsOf(UiHookKind::Alert)[0].text);
    EXPECT_EQ(before, shownNames());
    EXPECT_STREQ("T1", node("A")->parent()->name());
    EXPECT_TRUE(isTopLevel(node("T2")));
}

TEST_F(LayerMoveTest, QueueRowsMoveAnywhereButOntoSelectedRows) {
    makeList(kLayerRenderRow);
    struct Case {
        const char* selected;  // row numbers
        int target;
        bool above;
        const char* order;  // afterwards
    };
    const Case cases[] = {
        {"12", 0, true, "1203"},
        {"12", 3, false, "0312"},
        // Onto a selected row: above goes below the nearest unselected row
        // above it, or to the end when there is none; below goes below the
        // last unselected row.
        {"02", 2, true, "1023"},
        {"02", 0, true, "1302"},
        {"12", 1, false, "0312"},
        {"13", 3, false, "0213"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.selected) + " onto " + std::to_string(k.target));
        list->clear();
        std::vector<VividLayer*> made;
        for (int i = 0; i < 4; ++i) {
            VividLayer* r = list->createRow(kLayerRenderRow);
            r->setRenderItem(new RenderItemUnit(false));
            r->setSelectedFlag(std::string(k.selected).find(char('0' + i)) != std::string::npos);
            list->appendRow(r);
            made.push_back(r);
        }
        defaultUiHooks().reset();
        list->moveLayers(made[k.target], k.above, false, false);
        std::string order;
        for (int i = 0; i < list->rowCount(); ++i)
            for (int n = 0; n < 4; ++n)
                if (list->rowAt(i) == made[n]) order += char('0' + n);
        EXPECT_EQ(k.order, order);
        EXPECT_TRUE(defaultUiHooks().calls().empty());
    }
}

TEST_F(LayerMoveTest, ControlDropGroupsTheRowsInANewNullWhereTheyLand) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    t->transform().setTranslate(Vector3D(100, 0, 0));
    cube("A", t, Vector3D(10, 0, 0), 2);
    cube("B", t, Vector3D(30, 20, 4), 6);
    ObjectP* c = cube("C", t, Vector3D(-5, 5, 5), 1);
    c->transform().setRotate(Vector3D(0, 0, 90));
    addTrackRow(t);
    ASSERT_EQ((Names{"T", "A", "B", "C"}), shownNames());
    const Matrix4x4 worldA = node("A")->worldMatrix(), worldB = node("B")->worldMatrix();
    const Vector3D centre = centreOfWorldBounds({"A", "B"});
    clickName(1);
    clickWith(VK_CONTROL, rowHwnd(2), 160, 10);
    ASSERT_EQ((Names{"A", "B"}), selectedNames());
    dragBetween(rowHwnd(1), 220, 10, rowHwnd(3), 150, 10);
    holdKey(VK_CONTROL);
    mouseUp();
    releaseKey(VK_CONTROL);
    EXPECT_EQ((Names{"T", "C", "Group.1", "A", "B"}), shownNames());
    auto* group = dynamic_cast<ObjectP*>(scene().findObject("Group.1"));
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(kPrimitiveNull, group->primitiveType());
    EXPECT_STREQ("C", group->parent()->name());
    EXPECT_STREQ("Group.1", node("A")->parent()->name());
    EXPECT_STREQ("Group.1", node("B")->parent()->name());
    expectSameWorld(worldA, "A");
    expectSameWorld(worldB, "B");
    Vector3D origin;
    transformPoint(origin, group->worldMatrix(), group->transform().origin());
    EXPECT_NEAR(centre.x, origin.x, 1e-9);
    EXPECT_NEAR(centre.y, origin.y, 1e-9);
    EXPECT_NEAR(centre.z, origin.z, 1e-9);
    auto shot = paintAndCapture();
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "layer_list_control_drop.bmp"));
}

TEST_F(LayerMoveTest, GroupSelectedMakesAGroupInsideTheTrackAroundItsMembers) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    t->transform().setTranslate(Vector3D(100, -20, 0));
    t->transform().setScale(Vector3D(2, 2, 2));
    cube("A", t, Vector3D(10, 0, 0), 2);
    cube("B", t, Vector3D(30, 20, 4), 6);
    object("D", t);
    addTrackRow(t);
    const Matrix4x4 worldA = node("A")->worldMatrix(), worldB = node("B")->worldMatrix();
    const Vector3D centre = centreOfWorldBounds({"A", "B"});
    select({"A", "B"});
    const int steps = scene().undoHistory().undoCount();
    clickAt(list->button(1000013)->getHwnd(), 12, 11);
    EXPECT_EQ(steps + 1, scene().undoHistory().undoCount());
    EXPECT_EQ((Names{"T", "Group.1", "A", "B", "D"}), shownNames());
    auto* group = dynamic_cast<ObjectP*>(scene().findObject("Group.1"));
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(kPrimitiveGroupNull, group->primitiveType());
    EXPECT_STREQ("T", group->parent()->name());
    EXPECT_STREQ("Group.1", node("A")->parent()->name());
    EXPECT_STREQ("Group.1", node("B")->parent()->name());
    EXPECT_EQ(scene().indexOfObject("A") - 1, scene().indexOfObject("Group.1"));
    expectSameWorld(worldA, "A");
    expectSameWorld(worldB, "B");
    const Matrix4x4 groupWorld = group->worldMatrix();
    EXPECT_NEAR(centre.x, groupWorld[12], 1e-9);
    EXPECT_NEAR(centre.y, groupWorld[13], 1e-9);
    EXPECT_NEAR(centre.z, groupWorld[14], 1e-9);
    EXPECT_EQ((Names{"A", "B", "Group.1"}), selectedNames());
    // One undo step takes it all back.
    ASSERT_GE(undoLastStep(scene()), 0);
    EXPECT_EQ(nullptr, scene().findObject("Group.1"));
    EXPECT_STREQ("T", node("A")->parent()->name());
    expectSameWorld(worldA, "A");
}

TEST_F(LayerMoveTest, GroupingALooseTextCharacterAsksToAnimateByCharacter) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    TextBlock* block = nullptr;
    const std::vector<std::string> chars = addText(t, &block);
    ASSERT_NE(nullptr, block);
    block->animateBy = 4;  // by word
    addTrackRow(t);
    select({chars[0]});
    const int steps = scene().undoHistory().undoCount();
    const std::string question =
        "\rThis will revert Hi to Animate By Character.\r\rNo existing groups will be removed.";
    // "Cancel" changes nothing.
    defaultUiHooks().reset();
    defaultUiHooks().queueButtonAnswer(2);
    EXPECT_EQ(nullptr, list->group(nullptr));
    ASSERT_EQ(1u, callsOf(UiHookKind::AskUser).size());
    EXPECT_NE(std::string::npos, callsOf(UiHookKind::AskUser)[0].text.find(question));
    EXPECT_EQ(4, block->animateBy);
    EXPECT_EQ(steps, scene().undoHistory().undoCount());
    EXPECT_EQ(nullptr, scene().findObject("Group.1"));
    // "OK": the block animates by character and the character is grouped
    // inside its group node.
    defaultUiHooks().reset();
    defaultUiHooks().queueButtonAnswer(1);
    ObjectP* group = list->group(nullptr);
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(5, block->animateBy);
    EXPECT_STREQ("Hi", group->parent()->name());
    EXPECT_STREQ(group->name(), node(chars[0])->parent()->name());
}

TEST_F(LayerMoveTest, UngroupMovesRowsUpOneLevelAndDeletesEmptiedGroups) {
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    ObjectP* g = object("G", t);
    g->setPrimitiveType(kPrimitiveGroupNull);
    g->transform().setTranslate(Vector3D(5, 6, 7));
    cube("X", g, Vector3D(1, 2, 3), 2);
    ObjectP* n = object("N", t);
    n->transform().setTranslate(Vector3D(-4, 0, 2));
    object("Y", n)->transform().setTranslate(Vector3D(0, 9, 0));
    object("L", t);
    ObjectP* gg = object("GG", t);
    gg->setPrimitiveType(kPrimitiveGroupNull);
    object("Z1", gg);
    object("Z2", gg);
    const std::vector<std::string> chars = addText(t);
    addTrackRow(t);
    ASSERT_EQ((Names{"T", "G", "X", "N", "Y", "L", "GG", "Z1", "Z2", "Hi", chars[0], chars[1]}),
              shownNames());
    const Matrix4x4 worldX = node("X")->worldMatrix(), worldY = node("Y")->worldMatrix();
    select({"X", "Y", "L"});
    defaultUiHooks().reset();
    const int steps = scene().undoHistory().undoCount();
    clickAt(list->button(1000014)->getHwnd(), 12, 11);
    EXPECT_EQ(steps + 1, scene().undoHistory().undoCount());
    // X's emptied group goes without a question; the emptied plain null
    // stays; L, directly in its track, stays where it is.
    EXPECT_EQ((Names{"T", "X", "N", "Y", "L", "GG", "Z1", "Z2", "Hi", chars[0], chars[1]}),
              shownNames());
    EXPECT_EQ(nullptr, scene().findObject("G"));
    EXPECT_TRUE(callsOf(UiHookKind::AskUser).empty());
    EXPECT_STREQ("T", node("X")->parent()->name());
    EXPECT_STREQ("T", node("Y")->parent()->name());
    EXPECT_STREQ("T", node("L")->parent()->name());
    expectSameWorld(worldX, "X");
    expectSameWorld(worldY, "Y");
    // A group row ungrouped: its children stand in its place, selected.
    select({"GG"});
    EXPECT_TRUE(list->ungroup(true));
    EXPECT_EQ(nullptr, scene().findObject("GG"));
    EXPECT_EQ((Names{"T", "X", "N", "Y", "L", "Z1", "Z2", "Hi", chars[0], chars[1]}), shownNames());
    EXPECT_EQ((Names{"Z1", "Z2"}), selectedNames());
    // A selected track row beeps and stays.
    select({"T"});
    defaultUiHooks().reset();
    EXPECT_TRUE(list->ungroup(true));
    EXPECT_EQ(1u, callsOf(UiHookKind::Beep).size());
    EXPECT_TRUE(isTopLevel(node("T")));
    // A text character cannot leave its block.
    select({chars[1]});
    defaultUiHooks().reset();
    const int before = scene().undoHistory().undoCount();
    EXPECT_FALSE(list->ungroup(true));
    ASSERT_EQ(1u, callsOf(UiHookKind::Alert).size());
    EXPECT_EQ("\rYou cannot ungroup text objects.", callsOf(UiHookKind::Alert)[0].text);
    EXPECT_EQ(before, scene().undoHistory().undoCount());
    EXPECT_STREQ("Hi", node(chars[1])->parent()->name());
}

TEST_F(LayerMoveTest, UngroupDeletesOnlyTheGroupsItEmptied) {
    // L2 moving out of P2 shifts the rows after it: the emptied group G,
    // not the object that came to stand where G stood, is deleted.
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    ObjectP* p2 = object("P2", t);
    object("L2", p2);
    ObjectP* g = object("G", p2);
    g->setPrimitiveType(kPrimitiveGroupNull);
    object("X", g);
    addTrackRow(t);
    ASSERT_EQ((Names{"T", "P2", "L2", "G", "X"}), shownNames());
    select({"L2", "X"});
    EXPECT_TRUE(list->ungroup(true));
    EXPECT_EQ(nullptr, scene().findObject("G"));
    ASSERT_NE(nullptr, node("X"));
    ASSERT_NE(nullptr, node("L2"));
    EXPECT_EQ((Names{"T", "P2", "X", "L2"}), shownNames());
    EXPECT_STREQ("P2", node("X")->parent()->name());
    EXPECT_STREQ("T", node("L2")->parent()->name());
}

TEST_F(LayerMoveTest, DropsRetargetOffSelectedRowsAndBelowWarpTracks) {
    struct Case {
        const char* selected;  // rows of the object list
        const char* target;
        bool above, into;
        const char* expectedTarget;  // null: the end of the top level
        bool expectedAbove, expectedInto;
    };
    auto check = [this](const Case& k) {
        SCOPED_TRACE(std::string(k.target) + (k.above ? " above" : " below") + " with " +
                     k.selected);
        for (const char* name : {"T", "A", "B", "C"})
            if (VividLayer* r = row(name))
                r->setSelectedFlag(std::string(k.selected).find(name) != std::string::npos);
        VividLayer* target = row(k.target);
        bool above = k.above, into = k.into;
        list->adjustDropTarget(target, above, into);
        EXPECT_EQ(k.expectedTarget != nullptr ? row(k.expectedTarget) : nullptr, target);
        EXPECT_EQ(k.expectedAbove, above);
        EXPECT_EQ(k.expectedInto, into);
    };
    // In a track list a drop below an object track goes below its warp
    // tracks.
    makeList(kLayerTrackRow);
    addBareTrackRow(object("T1"), false, true, true);
    addBareTrackRow(object("W1"), true, true, false);
    addBareTrackRow(object("W2"), true, true, false);
    addBareTrackRow(object("T2"), false, true, true);
    const Case trackCases[] = {
        {"", "T1", false, false, "W2", false, false},
        {"", "T1", true, false, "T1", true, false},
        {"", "W1", false, false, "W1", false, false},
    };
    for (const Case& k : trackCases) check(k);
    // In an object list a drop onto a selected row goes next to the
    // nearest row that stays, or into the parent when none does.
    list = nullptr;
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    object("A", t);
    object("B", t);
    object("C", t);
    addTrackRow(t);
    const Case objectCases[] = {
        {"BC", "C", true, false, "A", false, false},
        {"AB", "B", true, false, "T", false, true},
        {"AC", "A", false, true, "B", false, false},
        {"ABC", "B", false, false, "T", false, true},
        {"T", "T", false, false, nullptr, false, false},
    };
    for (const Case& k : objectCases) check(k);
    // Ctrl-dropping onto a track row only beeps.
    scene().clearSelection(true);
    list->refreshRows();
    row("A")->setSelectedFlag(true);
    defaultUiHooks().reset();
    list->moveLayers(row("T"), false, true, true);
    EXPECT_EQ(1u, callsOf(UiHookKind::Beep).size());
    EXPECT_EQ((Names{"T", "A", "B", "C"}), shownNames());
}

TEST_F(LayerMoveTest, GroupSelectedSurvivesItsOwnerRebuildingTheRows) {
    // The Object List rebuilds every row when an object is made: the
    // grouping goes on with the new rows.
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    object("A", t);
    object("B", t);
    addTrackRow(t);
    RebuildingOwner windows;
    rebuildRowsOnRequest(windows, t);
    select({"A", "B"});
    ObjectP* group = list->group(nullptr);
    objects->setUi(nullptr);
    ASSERT_NE(nullptr, group);
    EXPECT_GT(windows.rebuilds, 0);
    EXPECT_STREQ("T", group->parent()->name());
    EXPECT_STREQ(group->name(), node("A")->parent()->name());
    EXPECT_STREQ(group->name(), node("B")->parent()->name());
    EXPECT_EQ((Names{"T", group->name(), "A", "B"}), shownNames());
}

TEST_F(LayerMoveTest, UngroupSurvivesItsOwnerRebuildingTheRows) {
    // The Object List rebuilds every row when objects are deleted: the
    // emptied group goes, its members stay.
    makeList(kLayerObjectRow);
    ObjectP* t = object("T");
    ObjectP* g = object("G", t);
    g->setPrimitiveType(kPrimitiveGroupNull);
    object("A", g);
    object("B", g);
    addTrackRow(t);
    RebuildingOwner windows;
    rebuildRowsOnRequest(windows, t);
    select({"A", "B"});
    EXPECT_TRUE(list->ungroup(true));
    objects->setUi(nullptr);
    EXPECT_EQ(nullptr, scene().findObject("G"));
    for (const char* name : {"A", "B"}) {
        ASSERT_NE(nullptr, scene().findObject(name)) << name;
        EXPECT_STREQ("T", node(name)->parent()->name());
    }
}
