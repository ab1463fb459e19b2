/*
 * Tests the frame window: how its bars and work area are laid out, how a tab dropped on an outer
 * edge splits the root frame, and how the workspace buttons and workspace menu assign, apply, save
 * and clear layouts, ending with a screenshot. WorkspaceManager acts as the frame manager: it
 * holds named workspaces and logs each request as a string, so tests can compare the exact order
 * of calls. Dialogs are answered by a chain of DialogHook callbacks that records each prompt or
 * message in shown. Each window is built through make() and torn down with its tree emptied first.
 */
#include "toolkit/frame/frame_window.h"

#include <memory>
#include <string>
#include <vector>

#include "toolkit/alert.h"
#include "toolkit/button.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/menu.h"
#include "toolkit/panel.h"
#include "toolkit/workspace_fixture.h"

namespace {

// The bottom workspace bar is 22 pixels tall and the optional top bar 32.
constexpr int kBarHeight = 22;
constexpr int kTopHeight = 32;

// The frame manager's side of the workspace commands: named workspaces
// kept here, and a log of what the window asked.
class WorkspaceManager : public RecordingFrameManager {
public:
    int workspaceCount(int type) override {
        // kSystemTree selects the system list; any other type selects the user list.
        return static_cast<int>((type == kSystemTree ? systems : users).size());
    }
    qvFrameTree* workspace(int type, int i) override {
        auto& list = type == kSystemTree ? systems : users;
        // An index outside the list gives nullptr.
        return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
    }
    // i must lie within 0..kWorkspaceButtonCount-1; this lookup does no range check.
    qvFrameTree* buttonWorkspace(int i) override { return buttons[i].get(); }
    void assignButtonWorkspace(int i, qvFrameTree* tree) override {
        // The log shows "-" when a button is cleared; reset then takes ownership of tree and
        // deletes the tree held before.
        log.push_back("assign " + std::to_string(i) + " " + (tree ? tree->name : "-"));
        buttons[i].reset(tree);
    }
    void applyLayout(qvFrameTree* tree) override {
        log.push_back(std::string("apply ") + (tree ? tree->name : "-"));
    }
    void saveCurrentLayout(const char* name, bool system) override {
        log.push_back(std::string(system ? "save system " : "save user ") + name);
    }
    void saveButtonWorkspaces() override { log.push_back("save buttons"); }
    // Writing 7 lets the test see that assigning a button stored the view settings into the new
    // tree.
    void storeViewSettings(qvFrameTree& tree) override { tree.viewType = 7; }
    void handleApplicationCommand(int source, int value) override {
        log.push_back("command " + std::to_string(source) + " " + std::to_string(value));
    }

    // A minimal workspace: a single leaf that holds panel 1.
    static std::unique_ptr<qvFrameTree> named(const char* name, int type) {
        auto t = std::make_unique<qvFrameTree>();
        std::snprintf(t->name, sizeof t->name, "%s", name);
        t->treeType = type;
        t->root = leaf(qvRect(4, 4, 104, 104), {1});
        return t;
    }

    std::vector<std::unique_ptr<qvFrameTree>> systems;
    std::vector<std::unique_ptr<qvFrameTree>> users;
    std::unique_ptr<qvFrameTree> buttons[kWorkspaceButtonCount];
    std::vector<std::string> log;
};

// A panel that asks for a width of its own.
class WidePanel : public qvPanelChild {
public:
    WidePanel(qvWindow* parent, int width) : qvPanelChild(qvRect(0, 0, 10, 10), parent, "wide") {
        create();
        // The width is what the outer-edge drop test reads back as the size of the new frame, 200
        // plus 8.
        setPreferredWidth(width, false);
    }
    void updateFromDocument(int) override {}
    void updateControls(int) override {}
};

class FrameWindowTest : public testing::Test {
protected:
    void SetUp() override {
        resetLoopState();
        alertOpen = false;
        loadTabPictures();
        setFrameManagerLink(&manager);
    }
    // Capture is released and Shift and Alt are sent as released, so that no mouse capture or held
    // modifier from a failing test reaches the next one.
    void TearDown() override {
        ReleaseCapture();
        sendKey(VK_SHIFT, true);
        sendKey(VK_MENU, true);
        if (window) {
            // The tree is emptied and its retired frames deleted while the window and the panel
            // holders still exist; the holders go next, then the window.
            window->getTree().clear();
            window->getTree().deleteRetiredFrames();
        }
        holders.clear();
        window.reset();
        setFrameManagerLink(nullptr);
        unloadTabPictures();
        drainQueue();
        resetLoopState();
    }
    // The frame area is passed to the manager, and the window is brought to the foreground so
    // synthesized mouse and key input reaches it.
    void make(int width, int height, bool topBar = false) {
        window = std::make_unique<qvFrameWindow>(qvRect(100, 50, 100 + width, 50 + height), nullptr,
                                                 "Workspace", topBar, true);
        manager.area = window->getFrameArea();
        window->show();
        SetForegroundWindow(window->getHwnd());
        drainQueue();
    }
    // Each holder is owned by holders, registered under its number in manager.holders, and given a
    // WidePanel child when a preferred width is asked for.
    qvPanel* holder(int number, const char* title, int preferredWidth = 0) {
        holders.push_back(
            std::make_unique<qvPanel>(qvRect(0, 0, 10, 10), window->getFrameArea(), title, number));
        if (preferredWidth > 0)
            holders.back()->setPanel(new WidePanel(holders.back().get(), preferredWidth));
        manager.holders[number] = holders.back().get();
        return holders.back().get();
    }
    qvFrame* rootFrame() { return window->getTree().root->frame.get(); }
    // Answers each dialog in turn: a question or alert is recorded by its
    // text and answered with its first button; a name prompt is recorded as
    // "prompt: <prompt> [<proposal>]" and answered with the next answer.
    void answerDialogs(std::vector<std::string> answers) {
        pending = std::move(answers);
        hook.reset();  // the hooks share one action: the old one goes first
        hook = std::make_unique<DialogHook>([this](HWND d) { answer(d); });
    }
    void answer(HWND dialog) {
        // A dialog with edit control 1003 is treated as a name prompt, and control 1004 supplies
        // its prompt text.
        HWND edit = GetDlgItem(dialog, 1003);
        if (edit) {
            shown.push_back("prompt: " + windowText(GetDlgItem(dialog, 1004)) + " [" +
                            windowText(edit) + "]");
            // Once the answers run out, or on "!", the prompt is cancelled.
            std::string a = pending.empty() ? "!" : pending.front();
            if (!pending.empty()) pending.erase(pending.begin());
            if (a == "!") {
                pressButton(dialog, IDCANCEL);
            } else {
                SetWindowTextA(edit, a.c_str());
                pressButton(dialog, IDOK);
            }
        } else {
            // A question has a third button; an alert is a message box.
            bool question = GetDlgItem(dialog, 10) != nullptr;
            // The recorded text comes from control 11 for a question and from control 0xFFFF
            // otherwise; either way the first button is pressed.
            shown.push_back(windowText(GetDlgItem(dialog, question ? 11 : 0xFFFF)));
            pressButton(dialog, IDOK);
        }
        // Arming the hook again lets one answerDialogs call serve a whole chain of dialogs.
        DialogHook::then([this](HWND d) { answer(d); });
    }
    // Each click lands away from the one before, so that two never make a
    // double click.
    void clickButton(int i, WORD key = 0) {
        HWND h = window->getWorkspaceButton(i)->getHwnd();
        // x cycles through 20, 40, 60 and 80.
        int x = 20 + 20 * (clicks++ % 4);
        if (key == VK_MENU) {
            altClick(h, x, 7);
        } else if (key) {
            clickWith(key, h, x, 7);
        } else {
            clickAt(h, x, 7);
        }
        drainQueue();
    }
    int clicks = 0;

    WorkspaceManager manager;
    std::unique_ptr<qvFrameWindow> window;
    std::vector<std::unique_ptr<qvPanel>> holders;
    std::unique_ptr<DialogHook> hook;
    std::vector<std::string> pending;
    std::vector<std::string> shown;
};

qvRect boundsOf(qvWindow* w) {
    qvRect r;
    w->getBounds(r);
    return r;
}

}  // namespace

TEST_F(FrameWindowTest, TheBarsFrameTheWorkAreaAndTheButtonsFollowAResize) {
    make(1100, 400);
    EXPECT_EQ(kBarHeight, window->getBottomBarHeight());
    EXPECT_EQ(0, window->getTopBarHeight());
    qvRect area = boundsOf(window->getFrameArea());
    EXPECT_EQ(0, area.top);  // no top bar: the work area starts at the top
    EXPECT_EQ(400 - kBarHeight, area.bottom);
    EXPECT_EQ(1100, area.right);
    // One frame fills the work area, inset by the margin.
    EXPECT_EQ(qvRect(4, 4, 1096, 400 - kBarHeight - 4), boundsOf(rootFrame()));
    for (int i = 0; i < kWorkspaceButtonCount; ++i) {
        SCOPED_TRACE(i);
        qvRect b = boundsOf(window->getWorkspaceButton(i));
        // Button i spans x 170+110i to 270+110i and sits 17 to 2 pixels above the 400-pixel
        // bottom.
        EXPECT_EQ(qvRect(170 + 110 * i, 383, 270 + 110 * i, 398), b);
    }
    // After the resize the buttons must follow the new client bottom h.
    SetWindowPos(window->getHwnd(), nullptr, 0, 0, 1200, 520, SWP_NOMOVE | SWP_NOZORDER);
    drainQueue();
    RECT client;
    GetClientRect(window->getHwnd(), &client);
    int h = client.bottom;
    EXPECT_EQ(qvRect(170 + 110 * 7, h - 17, 270 + 110 * 7, h - 2),
              boundsOf(window->getWorkspaceButton(7)));
    EXPECT_EQ(h - kBarHeight, boundsOf(window->getFrameArea()).bottom);
    EXPECT_EQ(client.right - 4, boundsOf(rootFrame()).right);

    // With the top bar the work area starts below it.
    window->getTree().clear();
    // The tree is emptied before the window is replaced, the same order that TearDown uses.
    window.reset();
    make(1100, 400, true);
    EXPECT_EQ(kTopHeight, window->getTopBarHeight());
    EXPECT_EQ(kTopHeight, boundsOf(window->getFrameArea()).top);
    // A new top bar holds no controls yet.
    EXPECT_EQ(nullptr, window->firstTopBarControl());
}

TEST_F(FrameWindowTest, TabsDroppedOnAnOuterEdgeSplitTheRootWhenThereIsRoom) {
    // A work area 90 pixels wide cannot split sideways.
    make(400, 300);
    window->placeFrameArea(qvRect(0, 0, 90, 278));
    rootFrame()->addPanel(holder(1, "Output"), true);
    rootFrame()->addPanel(holder(2, "Lights"), true);
    // With no answers queued, the alert is still recorded and closed with its first button.
    answerDialogs({});
    // A drag at x 1 lights the left outer edge, but 90 pixels are too narrow, so the drop refuses
    // with an alert and leaves a single frame with both tabs.
    window->trackTabDrag(rootFrame(), 0, qvPoint(1, 100));
    EXPECT_EQ(kHighlightLeft, window->getOuterEdgeHighlight());
    window->dropTab(rootFrame(), 0, qvPoint(1, 100));
    EXPECT_EQ((std::vector<std::string>{"\rThere is not enough room to split this frame here."}),
              shown);
    EXPECT_EQ(0, window->getOuterEdgeHighlight());
    EXPECT_TRUE(window->getTree().root->isLeaf());
    EXPECT_EQ(2, rootFrame()->tabCount());
    hook.reset();
    window->getTree().clear();
    window->getTree().deleteRetiredFrames();
    holders.clear();
    window.reset();

    // A root 1000 pixels wide: a panel that wants 200 takes 208 of it.
    make(1008, 400);
    // The root frame is the 1008-pixel window inset by 4 on each side.
    ASSERT_EQ(1000, boundsOf(rootFrame()).getWidth());
    rootFrame()->addPanel(holder(1, "Output"), true);
    rootFrame()->addPanel(holder(2, "Wide", 200), true);
    struct Case {
        qvPoint at;
        int code;
    } edges[] = {{qvPoint(1008 - 4, 100), kHighlightRight},
                 {qvPoint(500, 2), kHighlightTop},
                 {qvPoint(500, 400 - kBarHeight - 4), kHighlightBottom},
                 {qvPoint(500, 100), 0}};
    for (const Case& c : edges) {
        window->trackTabDrag(rootFrame(), 1, c.at);
        EXPECT_EQ(c.code, window->getOuterEdgeHighlight());
    }
    window->trackTabDrag(rootFrame(), 1, qvPoint(3, 100));
    // A drop on the left edge makes the root a vertical split whose first child holds the dropped
    // tab, 200 wanted plus 8, within 4 pixels.
    window->dropTab(rootFrame(), 1, qvPoint(3, 100));
    qvFrameTreeNode& root = *window->getTree().root;
    ASSERT_FALSE(root.isLeaf());
    EXPECT_EQ(kVerticalRail, root.direction);
    ASSERT_TRUE(root.first && root.first->frame);
    EXPECT_EQ(holders[1].get(), root.first->frame->panelAt(0));
    EXPECT_NEAR(208, root.first->getFrameRect().getWidth(), 4);
    EXPECT_EQ(0, window->getOuterEdgeHighlight());
}

TEST_F(FrameWindowTest, WorkspaceButtonsAssignApplyAndClear) {
    make(1100, 400);
    manager.systems.push_back(WorkspaceManager::named("Modeling", kSystemTree));
    window->buildWorkspaceMenu();
    for (int i = 0; i < kWorkspaceButtonCount; ++i)
        EXPECT_STREQ("- unassigned -", window->getWorkspaceButton(i)->getTitle());

    // Alt on an unassigned button: nothing to clear, nothing asked.
    answerDialogs({"Never"});
    clickButton(2, VK_MENU);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(manager.log.empty());

    // A Shift-click assigns: the prompt proposes "Workspace".
    clickButton(2, VK_SHIFT);
    EXPECT_EQ((std::vector<std::string>{"prompt: Set workspace name: [Workspace]"}), shown);
    EXPECT_STREQ("Never", window->getWorkspaceButton(2)->getTitle());
    ASSERT_TRUE(manager.buttons[2]);
    EXPECT_EQ(kButtonTree, manager.buttons[2]->treeType);
    EXPECT_EQ(7, manager.buttons[2]->viewType);
    ASSERT_TRUE(manager.buttons[2]->root);
    // The stored root covers the work area, 1100 by 400-22, inset by 4.
    EXPECT_EQ(qvRect(4, 4, 1096, 374), manager.buttons[2]->root->rect);
    EXPECT_EQ((std::vector<std::string>{"assign 2 Never", "apply Never", "save buttons"}),
              manager.log);

    // "Button 3" of the menu does what the Shift-click did, proposing the
    // current name.
    shown.clear();
    manager.log.clear();
    answerDialogs({"Again"});
    // Menu item kFirstAssignItem+2 stands for button 2, here renamed from "Never" to "Again".
    window->getWorkspaceMenu()->notify(kFirstAssignItem + 2, kEventOther);
    drainQueue();
    EXPECT_EQ((std::vector<std::string>{"prompt: Set workspace name: [Never]"}), shown);
    EXPECT_EQ((std::vector<std::string>{"assign 2 Again", "apply Again", "save buttons"}),
              manager.log);
    EXPECT_STREQ("Again", window->getWorkspaceButton(2)->getTitle());

    // A plain click applies; Alt asks to clear, and Yes clears.
    manager.log.clear();
    shown.clear();
    clickButton(2);
    EXPECT_EQ((std::vector<std::string>{"apply Again"}), manager.log);
    EXPECT_TRUE(shown.empty());
    manager.log.clear();
    // Alt on an assigned button asks first; the first button confirms, which clears the button and
    // saves the buttons.
    clickButton(2, VK_MENU);
    EXPECT_EQ((std::vector<std::string>{
                  "\rWould you like to clear this button?\r\rCurrently named: Again"}),
              shown);
    EXPECT_EQ((std::vector<std::string>{"assign 2 -", "save buttons"}), manager.log);
    EXPECT_STREQ("- unassigned -", window->getWorkspaceButton(2)->getTitle());
}

TEST_F(FrameWindowTest, SavingAUserWorkspaceRefusesSystemNamesAndEmptyNames) {
    make(1100, 400);
    manager.systems.push_back(WorkspaceManager::named("Modeling", kSystemTree));
    manager.users.push_back(WorkspaceManager::named("Mine", kUserTree));
    window->buildWorkspaceMenu();
    // The menu lists the groups after separators.
    qvMenu* menu = window->getWorkspaceMenu();
    // The save-user item sits at index 2, and the system items come before the user items.
    EXPECT_EQ(1, menu->indexOfId(kSaveUserWorkspaceItem) - 1);
    EXPECT_LT(0, menu->indexOfId(kFirstSystemItem));
    EXPECT_LT(menu->indexOfId(kFirstSystemItem), menu->indexOfId(kFirstUserItem));

    // "Modeling" is refused as a system name and "" as empty, each reopening the prompt with the
    // refused text; "Mine" exists, so overwriting is asked and confirmed before the save.
    answerDialogs({"Modeling", "", "Mine"});
    menu->notify(kSaveUserWorkspaceItem, kEventOther);
    drainQueue();
    EXPECT_EQ((std::vector<std::string>{
                  "prompt: Set workspace name: [Workspace 2]",
                  "\rThat is the name of a System Workspace and cannot be used.",
                  "prompt: Set workspace name: [Modeling]",
                  "\rPlease enter some text.",
                  "prompt: Set workspace name: []",
                  "\rWould you like to overwrite 'Mine'?",
              }),
              shown);
    EXPECT_EQ((std::vector<std::string>{"save user Mine"}), manager.log);

    // Cancel saves nothing; choosing a workspace applies it.
    manager.log.clear();
    // A cancelled prompt leaves the log empty.
    answerDialogs({"!"});
    menu->notify(kSaveUserWorkspaceItem, kEventOther);
    drainQueue();
    EXPECT_TRUE(manager.log.empty());
    menu->notify(kFirstSystemItem, kEventOther);
    menu->notify(kFirstUserItem, kEventOther);
    EXPECT_EQ((std::vector<std::string>{"apply Modeling", "apply Mine"}), manager.log);
    // The application's commands go to its handlers.
    manager.log.clear();
    // A command from source 3000 is passed on to handleApplicationCommand with its value.
    window->sendCommand(3000, 17, kEventOther);
    EXPECT_EQ((std::vector<std::string>{"command 3000 17"}), manager.log);
}

TEST_F(FrameWindowTest, ScreenshotOfSplitFramesAndTheWorkspaceBar) {
    make(1080, 500);  // wide enough for all eight workspace buttons
    manager.buttons[0] = WorkspaceManager::named("Modeling", kButtonTree);
    window->buildWorkspaceMenu();
    rootFrame()->addPanel(holder(1, "Output"), true);
    rootFrame()->addPanel(holder(2, "3D Preview"), true);
    rootFrame()->addPanel(holder(3, "Lights"), true);
    // Dropping tab 2 on the left edge splits the root; tab 1 of the right frame then goes to the
    // bottom edge.
    window->trackTabDrag(rootFrame(), 2, qvPoint(2, 100));
    window->dropTab(rootFrame(), 2, qvPoint(2, 100));
    qvFrame* right = window->getTree().root->second->frame.get();
    window->trackTabDrag(right, 1, qvPoint(450, 500 - kBarHeight - 2));
    window->dropTab(right, 1, qvPoint(450, 500 - kBarHeight - 2));
    // Setting the loop window makes idlePass repaint this window before the capture.
    currentLoopWindow = window.get();
    window->markForRedraw();
    idlePass();
    drainQueue();
    std::unique_ptr<qvPicture> shot = captureWindow(window->getHwnd());
    ASSERT_TRUE(shot);
    ASSERT_TRUE(writeBmp(*shot, "workspace_window.bmp"));
    POINT bar = originInCapture(window->getHwnd(), window->getHwnd());
    // The bar's face between the buttons, and the frames' grey above it.
    EXPECT_EQ(RGB(168, 168, 172), pixelOf(*shot, bar.x + 275, bar.y + 500 - 10));
    EXPECT_EQ(kStripGrey, pixelOf(*shot, bar.x + 450, bar.y + 10));
}
