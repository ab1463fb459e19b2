// qvFrameWindow: the owner of a workspace (the set-up window is one), an
// MDI child of the application. Its frame area, a qvFrameHolderWindow,
// holds every frame and every hidden holder; its live layout tree places
// the frames. The frames call it while a tab or a rail is dragged.
//
// Along its bottom edge runs the workspace bar: "Workspace:", the
// workspace menu and eight buttons that recall, store and clear named
// arrangements of the panels; an optional top bar holds the application's
// menus and tool buttons. The workspace lists belong to the frame manager,
// reached through FrameManagerLink.
#pragma once

#include <memory>

#include "toolkit/frame/frame.h"
#include "toolkit/frame/frame_tree.h"
#include "toolkit/tabbed_window.h"

class qvButton;
class qvCaption;
class qvControl;
class qvMenu;
class qvPicture;

constexpr int kWorkspaceButtonCount = 8;
constexpr int kFirstWorkspaceButtonId = 500;
constexpr int kWorkspaceMenuId = 12345;
constexpr int kBottomBarPictureId = 22020;
constexpr int kTopBarPictureId = 22022;
// Workspace menu items.
constexpr int kSelectWorkspaceItem = 1;
constexpr int kSaveSystemWorkspaceItem = 2;
constexpr int kSaveUserWorkspaceItem = 3;
constexpr int kFirstDeleteItem = 100;
constexpr int kFirstAssignItem = 201;
constexpr int kFirstSystemItem = 300;
constexpr int kFirstUserItem = 400;
// A tab dropped on an outer edge splits only when each half keeps this much.
constexpr int kMinSplitWidth = 50;
constexpr int kMinSplitHeight = 25;
constexpr int kEdgeSlack = 3;

class qvFrameWindow : public qvTabbedWindow {
public:
    // Without a tree the workspace starts as one frame filling the work
    // area; with one, as a copy of it. Throws when a bar picture is missing.
    qvFrameWindow(const qvRect& bounds, qvWindow* parent, const char* title, bool showTopBar,
                  bool popup, qvFrameTree* tree = nullptr);
    ~qvFrameWindow() override;

    bool onSize(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool handleEvent(qvEvent& event) override;

    // The tree's frames and panels.
    qvFrameTreeNode* panelOfFrame(int commandId);
    bool findPanel(qvPanel* holder, bool& isSelected);
    void removePanel(qvPanel* holder);
    // Replaces the layout by a copy of tree stretched into the work area.
    void applyTree(qvFrameTree& tree);
    // Puts a holder's panel back where its location fractions place it.
    void placePanel(qvPanel* holder);
    void buildWorkspaceMenu();
    // The first control of the second top-bar list, or null.
    qvControl* firstTopBarControl();

    GrowArray<qvControl*>& getTopBarControls() { return topBarControls; }
    GrowArray<qvControl*>& getTopBarControls2() { return topBarControls2; }
    qvButton* getWorkspaceButton(int i) { return workspaceButtons[i]; }
    qvMenu* getWorkspaceMenu() { return workspaceMenu; }
    qvCaption* getWorkspaceCaption() { return workspaceCaption; }
    int getTopBarHeight() const { return topBarHeight; }
    int getBottomBarHeight() const { return bottomBarHeight; }
    bool wasCancelled() const { return cancelled; }

    qvFrameHolderWindow* getFrameArea() { return frameArea; }
    qvFrameTree& getTree() { return tree; }
    int getOuterEdgeHighlight() const { return outerEdgeHighlight; }

    // Makes the frame area cover rect (client coordinates of this window).
    void placeFrameArea(const qvRect& rect);
    void relayout();
    bool isNearOuterEdge(const qvPoint& point);
    void collapseEmptyFrames();
    bool collectRail(int x, int y, GrowArray<qvFrameTreeNode*>& list);
    bool collectSplitsAt(int x, int y, GrowArray<qvFrameTreeNode*>& list);
    void applySplits();
    void layoutRect(qvRect& out);
    void trackTabDrag(qvFrame* frame, int position, const qvPoint& point);
    void refresh();
    void dropTab(qvFrame* frame, int position, const qvPoint& point);
    // Stretches the tree into the frame area's new size.
    void resizeWorkspace();
    bool onDraw(qvEvent& event) override;

private:
    void onWorkspaceButton(int index, qvEvent& event);
    void assignButton(int index);
    void onWorkspaceMenu(qvEvent& event);
    void saveWorkspace(int item, qvEvent& event);
    qvRect workAreaTarget();

    bool cancelled = false;
    bool showTopBar = false;
    int topBarHeight = 0;
    int bottomBarHeight = 0;
    qvFrameHolderWindow* frameArea = nullptr;  // a child window: owned
    qvFrameTree tree;
    int outerEdgeHighlight = 0;
    GrowArray<qvControl*> topBarControls;
    GrowArray<qvControl*> topBarControls2;
    qvCaption* workspaceCaption = nullptr;
    qvMenu* workspaceMenu = nullptr;
    qvMenu* assignMenu = nullptr;  // sub-menus of the workspace menu: its own
    qvMenu* deleteMenu = nullptr;
    qvButton* workspaceButtons[kWorkspaceButtonCount] = {};
    qvPicture* bottomPicture = nullptr;
    qvPicture* topPicture = nullptr;
};

// The workspace name prompt: "Set workspace name:" with a proposed name;
// an empty answer is refused with "\rPlease enter some text." and asked
// again. False when cancelled.
bool promptForWorkspaceName(qvWindow* owner, const char* proposal, char* name);
