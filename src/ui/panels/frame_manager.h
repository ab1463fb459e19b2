// VividFrameManager: the set-up window and its panels. The application
// owns one for the life of the program; it builds the window when the main
// loop starts and destroys it when the loop ends.
//
// Panel slots (PanelIndex) are numbered in their order of creation; the
// Panel menu lists them in another order, which commandIdAt and
// slotOfCommandId translate. The panels themselves join later; until then
// every slot is empty.
//
// Projects and the Prefs file end with the manager's keyword block
// ("VividFrameManager"): the screen size, the set-up window's rectangle,
// each panel's last place and the current layout. The stored workspaces
// (system, user and button layouts) come from three workspace files that
// are read again whenever the Prefs file is. While the manager lives it is
// the toolkit's frame-manager link, so layout blocks that end are handed to
// it by their tree type.
#pragma once

#include <memory>
#include <vector>

#include "core/command_enabler.h"
#include "toolkit/frame/frame_manager_link.h"
#include "toolkit/rect.h"
#include "ui/controls/panel_link.h"

class PathName;
class qvFrameTree;
class qvWindow;
class VividFrameWindow;

// The number of items of the Panel menu.
constexpr int kPanelMenuItems = 14;

// The workspace files' kinds.
enum WorkspaceKind { kSystemWorkspaces = 0, kUserWorkspaces = 1, kButtonWorkspaces = 2 };
constexpr int kWorkspaceButtonCount = 8;

class VividFrameManager : public CommandEnabler, public FrameManagerLink {
public:
    VividFrameManager();
    VividFrameManager(const VividFrameManager&) = delete;
    VividFrameManager& operator=(const VividFrameManager&) = delete;
    ~VividFrameManager() override;

    const char* className() const override { return "VividFrameManager"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The block's lines: screen size, window rectangle, the panels' places
    // and the current layout.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The toolkit's link: layouts that were read go to their list; no panel
    // holders exist yet.
    qvPanel* panelFrame(int, bool) override { return nullptr; }
    void takeLayout(qvFrameTree* tree) override;
    qvWindow* setupWindow() override;
    qvWindow* frameArea() override { return nullptr; }

    // The panel of a slot, or null.
    qvWindow* panel(int slot) const;
    bool isPanelShown(int slot) const;
    // Shows a hidden panel, hides a front one, raises a covered one.
    void togglePanel(int slot);

    // The slot at a Panel-menu position, or -1; the Panel-menu position of
    // a slot, or -1.
    static int commandIdAt(int position);
    static int slotOfCommandId(int slot);

    // Creates the set-up window at its saved place (centred when none was
    // recorded), inside the frame window's client area, with its panels.
    void buildPanels(bool setUpMode, bool modal);
    // Keeps the panels' states and deletes them and the window.
    void destroyPanels();
    void restorePanelStates() {}
    void showWindow();
    void hideWindow();
    // Records the window's rectangle on the screen, its frame included
    // (taken from the window for null, with the screen's size).
    void setWindowLocation(const qvRect* rect);
    const qvRect& windowLocation() const { return location_; }
    // Whether a rectangle was recorded from a file or the window.
    bool windowLocationKnown() const { return locationKnown_; }
    // Moves and sizes the set-up window to the recorded rectangle (when one
    // was recorded and the window exists), kept inside the frame window's
    // client area.
    void applyWindowLocation();
    // A panel's last place as fractions of the workspace (left, top, right,
    // bottom); all four become 0 when any is negative. Slots outside the
    // panels are ignored.
    void setPanelLocation(int slot, const double values[4]);
    const double* panelLocation(int slot) const;
    // The Window menu of the set-up window's own menu bar.
    void rebuildWindowMenu() {}
    // Workspaces. The current layout is the arrangement in use (null until
    // one is read or made); captureLayout takes tree over as the current
    // layout (with null it records the window's place and keeps the layout,
    // since the window has no frames of its own yet).
    qvFrameTree* currentLayout() const { return currentLayout_.get(); }
    qvFrameTree* captureLayout(qvFrameTree* tree);
    // A copy of tree becomes the current layout; with null the window's
    // place is recorded (the window has no live tree to copy yet).
    void setCurrentLayout(qvFrameTree* tree);
    void appendSystemTree(qvFrameTree* tree);
    void appendUserTree(qvFrameTree* tree);
    void appendButtonTree(qvFrameTree* tree);
    int systemWorkspaceCount() const { return static_cast<int>(systemWorkspaces_.size()); }
    int userWorkspaceCount() const { return static_cast<int>(userWorkspaces_.size()); }
    qvFrameTree* systemWorkspace(int n) const;
    qvFrameTree* userWorkspace(int n) const;
    // Button n (0-7), or null while it is unassigned.
    qvFrameTree* buttonWorkspace(int n) const;
    // Deletes the system, user and button trees (the buttons stay eight,
    // unassigned).
    void freeLayouts();
    // Reads workspace file kind (its list emptied first; buttons padded to
    // eight, those without a name or root unassigned). 0, the opening error
    // (a missing file leaves the list empty) or the first reading error.
    int loadWorkspaces(int kind);
    // The path of workspace file kind in the maker's data folder ("Quorvane
    // Solidarium 5 System Workspaces" and the like); false without a folder.
    static bool workspacePath(int kind, PathName& out);
    // The scene snapshot taken when the window opened, reloaded on revert.
    void restoreSceneSnapshot() {}

    VividFrameWindow* frameWindow() const { return window_; }

    // The screen's size when the window's rectangle was taken.
    int origScreenWidth = 0;
    int origScreenHeight = 0;

private:
    // Moves the window to rect, inside the frame window's client area.
    void placeWindow(const qvRect& rect);
    int beginCommand(CommandIO& io);
    int endCommand(CommandIO& io);
    // Takes tree out of the trees being read, when it is one of them.
    std::unique_ptr<qvFrameTree> ownRead(qvFrameTree* tree);

    VividFrameWindow* window_ = nullptr;  // owned
    qvRect location_{0, 0, 950, 560};
    bool locationKnown_ = false;
    double panelLocations_[kPanelCount][4] = {};
    std::unique_ptr<qvFrameTree> currentLayout_;
    std::vector<std::unique_ptr<qvFrameTree>> systemWorkspaces_;
    std::vector<std::unique_ptr<qvFrameTree>> userWorkspaces_;
    std::vector<std::unique_ptr<qvFrameTree>> buttonWorkspaces_;
    // Trees whose blocks are being read: held until their "end" hands them
    // over, freed when a block never ends.
    std::vector<std::unique_ptr<qvFrameTree>> reading_;
    FrameManagerLink* previousLink_ = nullptr;
};
