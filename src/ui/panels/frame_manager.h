// VividFrameManager: the set-up window and its panels. The application
// owns one for the life of the program; it builds the window and every
// panel when the main loop starts and destroys them when the loop ends.
//
// Panels live in holders (qvPanel) by their slot (PanelIndex). A workspace
// slot's holder is placed by the layouts; the Animation Timeline's holder
// is detached and never placed; three slots are never created. The Panel
// menu lists the workspace slots in an order of its own, which
// commandIdAt and slotOfCommandId translate.
//
// Projects and the Prefs file end with the manager's keyword block
// ("VividFrameManager"): the screen size, the set-up window's rectangle,
// each panel's last place, the current layout and the panels' interface
// states, one record per panel kind that keeps one. Named workspaces
// (system, user and the eight buttons) come from three workspace files
// that are read again whenever the Prefs file is. While the manager lives
// it is the toolkit's frame-manager link.
//
// The file holds, in order: the keyword block and the records; the panel
// registry and the window's geometry; layouts and workspaces.
#pragma once

#include <memory>
#include <vector>

#include "core/command_enabler.h"
#include "toolkit/frame/frame_manager_link.h"
#include "toolkit/rect.h"
#include "ui/controls/panel_link.h"

class PathName;
class qvFrameTree;
class qvFrameTreeNode;
class qvPanel;
class qvPanelChild;
class qvPicture;
class qvUIState;
class qvWindow;
class VividFrameWindow;
class VividObjectManager;
class VividSceneManager;

// The number of items of the Panel menu.
constexpr int kPanelMenuItems = 13;

// The workspace files' kinds.
enum WorkspaceKind { kSystemWorkspaces = 0, kUserWorkspaces = 1, kButtonWorkspaces = 2 };

class VividFrameManager : public CommandEnabler, public FrameManagerLink {
public:
    VividFrameManager();
    VividFrameManager(const VividFrameManager&) = delete;
    VividFrameManager& operator=(const VividFrameManager&) = delete;
    ~VividFrameManager() override;

    const char* className() const override { return "VividFrameManager"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The panels' states go into their records first; then the screen
    // size, the window rectangle, one place per holder, the current layout
    // and the records in slot order.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The managers the panels and the window work on (not owned).
    void setDocument(VividSceneManager* scenes, VividObjectManager* objects) {
        scenes_ = scenes;
        objects_ = objects;
    }

    // --- The panel registry ---

    // Creates the set-up window at the recorded rectangle (scaled from the
    // screen it was recorded on) and every panel of the table, hidden, each
    // in its holder.
    void buildPanels(bool setUpMode, bool modal);
    // Keeps the panels' states and deletes the holders, their panels and the
    // window.
    void destroyPanels();
    // The panel of a slot, or null (always null before buildPanels and for
    // the slots never created).
    qvPanelChild* panel(int slot) const;
    // The workspace holder of a slot while it is enabled; with
    // includeDetached the workspace or else the detached holder.
    qvPanel* panelFrame(int slot, bool includeDetached) override;
    // Whether the slot's workspace holder is in the window's layout.
    bool isPanelShown(int slot) const;
    // Puts a holder that is not in the layout back at its stored place, or
    // brings it to the front of its frame.
    void showPanel(int slot);
    // As showPanel, but a holder in front of its frame leaves the layout.
    void togglePanel(int slot);
    // The slot at a Panel-menu position, or -1; the Panel-menu position of
    // a slot, or -1.
    static int commandIdAt(int position);
    static int slotOfCommandId(int slot);
    // The panels' interface states: into the records, back into the panels
    // (then the selection is refreshed), and the panels reloaded from the
    // document (with resetStates, their records back to defaults).
    void savePanelStates();
    void restorePanelStates();
    void resetPanels(bool resetStates);
    // While held, the panels are not reloaded from the document nor brought
    // up to date (resetPanels and the object manager's panel updates do
    // nothing): the batch render queue opens project after project and,
    // once done, reopens the previous one, which reloads every panel.
    void holdPanelUpdates(bool held) { panelUpdatesHeld_ = held; }
    // Whether the panel of a slot waits: all but the batch render queue's
    // own panel, which goes on showing its rows.
    bool holdsUpdatesOf(int slot) const {
        return panelUpdatesHeld_ && slot != kPanelBatchRendering;
    }
    // The interface-state record of a slot, or null.
    qvUIState* uiState(int slot) const;

    // Records the window's rectangle (left, top, right, bottom): with rect
    // as given, else the window's client area in the MDI client's
    // coordinates (nothing without a window).
    void setWindowLocation(const qvRect* rect);
    qvRect windowLocation() const;
    // Moves the window to the recorded place with the recorded client size;
    // 0 without a window.
    int applyWindowLocation();
    void showWindow();
    void hideWindow();
    // Every window of the set-up window drops its cached drawing data.
    void releaseAllViewCaches();
    // A panel's last place as fractions of the layout area (left, top, right,
    // bottom); all four become 0 when any is negative. Slots outside the
    // table are ignored.
    void setPanelLocation(int slot, const double values[4]);
    const double* panelLocation(int slot) const;
    VividFrameWindow* frameWindow() const { return window_; }
    // The picture of a frame: 0-11 the frame tabs' (bitmaps 22000-22011),
    // 12-14 the workspace bars' (22020-22022).
    qvPicture* framePicture(int n) const;
    static constexpr int kFramePictureCount = 15;

    // The Window menu of a set-up window's own menu bar, and the scene kept
    // for cancelling a set-up mode: this program has neither.
    void rebuildWindowMenu() {}
    void restoreSceneSnapshot() {}

    // --- Layouts and workspaces ---

    // The arrangement in use (null until one is read or made) and the one
    // kept while a frame is maximised.
    qvFrameTree* currentLayout() const { return currentLayout_.get(); }
    qvFrameTree* savedLayout() const { return savedLayout_.get(); }
    // A current layout of one frame in rect with every panel as a tab, the
    // Output panel in front.
    void createCurrentLayout(const qvRect& rect, qvWindow* parent);
    // Makes the default layout when there is none, applies the current one
    // and rebuilds the workspace menu.
    void ensureCurrentLayout();
    // A copy of tree becomes the current layout; without one the window's
    // arrangement is copied (and its place recorded).
    void setCurrentLayout(qvFrameTree* tree);
    // Takes tree over as the current layout; without one records the window
    // and copies its arrangement. Answers the new current layout.
    qvFrameTree* captureLayout(qvFrameTree* tree);
    // Arranges the window as the tree says, which also becomes the current
    // layout; the tree is deleted afterwards when asked.
    void applyLayout(qvFrameTree* tree, bool deleteAfterwards);
    void applyLayout(qvFrameTree* tree) override { applyLayout(tree, false); }
    void applySystemWorkspaceAt(int n);
    void applyUserWorkspaceAt(int n);
    // Asks before deleting user workspace n; false when it was kept. The
    // file is not written.
    bool deleteUserWorkspaceAt(int n);
    bool findSystemWorkspaceNamed(const char* name, int* index = nullptr) const;
    bool findUserWorkspaceNamed(const char* name, int* index = nullptr) const;
    // Stores the window's arrangement as a named system or user workspace
    // (replacing one of that name in the same list) and writes that list's
    // file; the file's result.
    int saveWorkspace(const char* name, bool system);
    void appendSystemTree(qvFrameTree* tree);
    void appendUserTree(qvFrameTree* tree);
    void appendButtonTree(qvFrameTree* tree);
    int systemWorkspaceCount() const { return static_cast<int>(systemWorkspaces_.size()); }
    int userWorkspaceCount() const { return static_cast<int>(userWorkspaces_.size()); }
    qvFrameTree* systemWorkspace(int n) const;
    qvFrameTree* userWorkspace(int n) const;
    // Writes workspace file kind through a pending file that replaces the
    // old one only when every write succeeded: 0, or the error after an
    // alert (the old file and the lists stay).
    int saveWorkspaces(int kind);
    // Reads workspace file kind (its list emptied first; buttons padded to
    // eight, those without a name or root unassigned). 0, the opening error
    // (a missing file leaves the list empty) or the first reading error.
    int loadWorkspaces(int kind);
    // Deletes the system, user and button trees (the buttons stay eight,
    // unassigned).
    void freeLayouts();
    // The maximise toggle: the frame of node alone fills the window; the
    // second call brings the kept arrangement back.
    void toggleSavedLayout(qvFrameTreeNode* node);
    // The path of workspace file kind in the maker's data folder ("Quorvane
    // Solidarium 5 System Workspaces" and the like); false without a folder.
    static bool workspacePath(int kind, PathName& out);

    // --- The toolkit's link ---
    void takeLayout(qvFrameTree* tree) override;
    qvWindow* setupWindow() override;
    qvWindow* frameArea() override;
    int workspaceCount(int type) override;
    qvFrameTree* workspace(int type, int n) override;
    // Button n (0-7), or null while it is unassigned.
    qvFrameTree* buttonWorkspace(int n) override;
    void assignButtonWorkspace(int n, qvFrameTree* tree) override;
    bool deleteUserWorkspace(int n) override { return deleteUserWorkspaceAt(n); }
    void saveCurrentLayout(const char* name, bool system) override { saveWorkspace(name, system); }
    void saveUserWorkspaces() override { saveWorkspaces(kUserWorkspaces); }
    void saveButtonWorkspaces() override { saveWorkspaces(kButtonWorkspaces); }
    void storeViewSettings(qvFrameTree& tree) override;
    qvWindow* managerWindow() override { return setupWindow(); }

    // The screen's size when the window's rectangle was taken.
    int origScreenWidth = 0;
    int origScreenHeight = 0;

private:
    int beginCommand(CommandIO& io);
    int endCommand(CommandIO& io);
    // Takes tree out of the trees being read, when it is one of them.
    std::unique_ptr<qvFrameTree> ownRead(qvFrameTree* tree);
    // A copy of the window's live arrangement, or null without a window.
    std::unique_ptr<qvFrameTree> copyWindowTree();
    // Records the window's outer rectangle and the holders' places.
    void recordWindow();
    // Deletes every holder with its panel.
    void deleteHolders();

    VividFrameWindow* window_ = nullptr;  // owned
    bool setUpMode_ = false;
    bool panelUpdatesHeld_ = false;
    std::unique_ptr<qvPicture> framePictures_[kFramePictureCount];
    std::vector<std::unique_ptr<qvUIState>> uiStates_;  // by slot; null without a record
    std::vector<qvPanel*> panelHolders_;                // owned
    std::vector<qvPanel*> detachedHolders_;             // owned
    int windowLeft_ = 25;
    int windowTop_ = 25;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    double panelLocations_[kPanelCount][4] = {};
    std::unique_ptr<qvFrameTree> currentLayout_;
    std::unique_ptr<qvFrameTree> savedLayout_;
    std::vector<std::unique_ptr<qvFrameTree>> systemWorkspaces_;
    std::vector<std::unique_ptr<qvFrameTree>> userWorkspaces_;
    std::vector<std::unique_ptr<qvFrameTree>> buttonWorkspaces_;
    // Trees whose blocks are being read: held until their "end" hands them
    // over, freed when a block never ends.
    std::vector<std::unique_ptr<qvFrameTree>> reading_;
    FrameManagerLink* previousLink_ = nullptr;
    VividSceneManager* scenes_ = nullptr;
    VividObjectManager* objects_ = nullptr;
};
