// What the workspace asks of the frame manager, which lies above the
// toolkit: the manager fills this in when it starts (tests fill it with
// holders and records of their own).
#pragma once

class qvFrameTree;
class qvPanel;
class qvPicture;
class qvWindow;

class FrameManagerLink {
public:
    virtual ~FrameManagerLink() = default;
    // The holder of a panel number, or null: without includeDetached the
    // holder a layout may place, and only while it is enabled; with it, that
    // holder or else the one of a panel that no layout places.
    virtual qvPanel* panelFrame(int panelNumber, bool includeDetached) = 0;
    // A layout block that was read, by its tree type: 0 becomes the current
    // layout, 1, 2 and 3 join the system, user and button workspace lists.
    // The manager owns the tree from then on.
    virtual void takeLayout(qvFrameTree* tree) = 0;
    // The set-up window (takes the keyboard focus when a tab is selected),
    // or null.
    virtual qvWindow* setupWindow() = 0;
    // The frame area of the set-up window, where hidden holders wait, or
    // null.
    virtual qvWindow* frameArea() = 0;

    // The named workspaces, by type (kSystemTree, kUserTree): how many there
    // are and each one, or null.
    virtual int workspaceCount(int) { return 0; }
    virtual qvFrameTree* workspace(int, int) { return nullptr; }
    // The workspace assigned to button 0-7, or null; assigning takes the
    // tree (null clears the button).
    virtual qvFrameTree* buttonWorkspace(int) { return nullptr; }
    virtual void assignButtonWorkspace(int, qvFrameTree* tree);
    // Arranges the panels as the layout says.
    virtual void applyLayout(qvFrameTree*) {}
    // Deletes user workspace i after asking; false when it was kept.
    virtual bool deleteUserWorkspace(int) { return false; }
    // Saves the current layout under a name, as a system or a user
    // workspace (an existing one of that name is replaced).
    virtual void saveCurrentLayout(const char*, bool) {}
    virtual void saveUserWorkspaces() {}
    virtual void saveButtonWorkspaces() {}
    // Copies the 3D Preview panel's view type, splits and cameras into a
    // layout.
    virtual void storeViewSettings(qvFrameTree&) {}
    // Whether the scene has steps to undo or redo, and dropping the copy of
    // the scene kept for reverting.
    virtual bool sceneHasUndoSteps() { return false; }
    virtual void freeSceneSnapshot() {}
    // The application's command handlers: source 1000 File, 2000 Edit, 3000
    // Object, 4000 Panel, 5000 Window, 6000 the tool buttons.
    virtual void handleApplicationCommand(int, int) {}
    // The owner of the workspace name prompt, or null.
    virtual qvWindow* managerWindow() { return nullptr; }
};

// The installed link, or null.
FrameManagerLink* frameManagerLink();
void setFrameManagerLink(FrameManagerLink* link);

// The twelve tab pictures every frame draws with, bitmaps 22000-22011 in
// order; null until loadTabPictures (the frame manager calls it).
enum TabPictureRole {
    kThumbLeft,
    kThumbFill,
    kThumbGrip,
    kThumbRight,
    kSelectedTabLeft,
    kSelectedTabMiddle,
    kSelectedTabRight,
    kOtherTabLeft,
    kOtherTabMiddle,
    kOtherTabRight,
    kTabCloseBox,
    kTabSmallBox,
    kTabPictureCount
};
constexpr int kFirstTabPictureId = 22000;
extern qvPicture* tabPictures[kTabPictureCount];
void loadTabPictures();
void unloadTabPictures();
