// VividLayerList: the hierarchical list of rows (VividLayer) that the Object
// List panel (kind 1, objects under their track rows), the timeline's track
// area (kind 2, track rows) and the batch render queue (kind 3, render rows)
// show. The rows sit in a VividLayerHolder that scrolls by the list's scroll
// bar; kinds 1 and 3 have a bar of buttons along the bottom.
//
// Files:
//   layer_list.cpp           the holder, construction, queries, layout,
//                            painting, mouse and wheel
//   layer_list_commands.cpp  the commands of rows, scroll bar, holder and
//                            buttons; deleting and pruning
//   layer_list_tracks.cpp    rows written back to the tracks
//   layer_list_moves.cpp     dropping rows: collecting, retargeting,
//                            checking and inserting them, Ctrl groups
//   layer_list_grouping.cpp  Group Selected and Ungroup Selected
//
// The list tells its parent, with its command id: 0 after a toggle, click
// or deletion was applied, 1 after rows moved, were grouped or pruned, 2
// after the twirl of a selected row changed.
#pragma once

#include <string>

#include "core/grow_array.h"
#include "ui/controls/layer_row.h"

class qvPictureButton;
class qvScrollbar;
class ObjectP;
class SceneX;
class TextBlock;
class VividObjectManager;
class VividTrackManager;

// What a render-queue list (kind 3) asks of the panel that owns the queue.
class LayerQueueOwner {
public:
    virtual ~LayerQueueOwner() = default;
    virtual void saveQueue() = 0;
    virtual void layoutRows() = 0;
    // Adds a project (the current one, or one chosen from disk), or with a
    // row edits that row's project.
    virtual void addProject(bool currentProject, VividLayer* row) = 0;
    virtual void deleteSelectedRows() = 0;
    // The "Project Rendering Options" dialog for a row's render item.
    virtual void editRenderOptions(VividLayer* row) = 0;
};

// The window that holds a list's rows: it paints the empty background,
// turns a press on empty space into a request to clear the selection and a
// row dropped there into -104, and hands every row command to the list.
class VividLayerHolder : public qvDragCtl {
public:
    VividLayerHolder(const qvRect& bounds, qvWindow* parent, int commandId);

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool dragEnter(qvWindow* dragged, const qvPoint& position) override;
    void dragLeave(qvWindow* dragged, const qvPoint& position) override;
    bool dragOver(qvWindow* dragged, const qvPoint& position, bool& showFeedback) override;
    bool drop(qvWindow* dragged, const qvPoint& position) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool canDrag() override { return false; }
};

class VividLayerList : public qvControl {
public:
    static constexpr int kRowHeight = VividLayer::kRowHeight;
    static constexpr int kScrollBarId = 1000000;
    static constexpr int kHolderId = 1000016;
    static constexpr int kButtonBarHeight = 22;
    static constexpr int kScrollBarWidth = 16;

    VividLayerList(const qvRect& bounds, qvWindow* parent, int commandId, int listKind,
                   bool withScrollBar);
    ~VividLayerList() override;

    void getClassName(char* buffer) override;
    void setBounds(const qvRect& rect) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void onMouseEnter(const qvPoint& point) override;
    void onMouseLeave(const qvPoint& point) override;
    bool onMouseWheel(float dx, float dy) override;
    // One tool-tip control for the list's rows, buttons and bar, made at the
    // first tip.
    HWND sharedToolTipControl() override;

    int listKind() const { return listKind_; }
    // The managers the list acts through (not owned; may be null).
    void setManagers(VividObjectManager* objects, VividTrackManager* tracks) {
        objects_ = objects;
        tracks_ = tracks;
    }
    VividObjectManager* objectManager() const { return objects_; }
    VividTrackManager* trackManager() const { return tracks_; }
    void setQueueOwner(LayerQueueOwner* owner) { queueOwner_ = owner; }

    qvScrollbar* scrollBar() const { return scrollBar_; }
    VividLayerHolder* holder() const { return holder_; }
    // A button of the bar by its command id (1000003-1000015), or null.
    qvPictureButton* button(int commandId) const;

    // --- Building rows ---
    VividLayer* createRow(int rowKind);
    VividLayer* addRow(SceneMember* member, const GrowArray<SceneMember*>& childMembers,
                       bool isTrack, bool isWarpTrack, bool takesWarpTracks, bool isObjectTrack,
                       int rowKind);
    void appendRow(VividLayer* row);
    void removeRowAt(int i);
    void clear();
    // Lets go of every row without releasing its member's name: for rows
    // of a scene that has gone, whose name table is freed.
    void abandonRows();

    // --- Queries ---
    int rowCount() const { return rows_.count; }
    VividLayer* rowAt(int i) const;
    int layerCount(bool onlyShown) const;
    VividLayer* rowAtIndex(int n) const;
    int indexOf(const VividLayer* row) const;
    VividLayer* rowAtVisibleIndex(int n) const;
    int visibleIndexOf(const VividLayer* row) const;
    VividLayer* firstSelectedVisible() const;
    void collectLayers(GrowArray<VividLayer*>& out) const;
    void collectDescendantsOf(const VividLayer* row, GrowArray<VividLayer*>& out) const;
    bool containsMember(SceneMember* member) const;
    VividLayer* findLayer(SceneMember* member) const;
    bool findChildList(VividLayer* row, GrowArray<VividLayer*>** list, int* index);
    VividLayer* parentRowOf(VividLayer* row) const;
    static int memberDepth(SceneMember* member);
    // The selected rows in order (the current object's row first), with
    // their selected descendants when asked; the warp-track rows that follow
    // a selected track row travel right after it.
    void collectSelectedRows(GrowArray<VividLayer*>& out, bool withDescendants = true) const;

    // --- Refresh and layout ---
    void refreshRows();
    void refreshRowStates() { refreshRows(); }
    void positionRows();
    void layout();
    // Without a scroll bar a new row scrolls the rows already laid out;
    // otherwise (or with the same row) the rows are laid out again.
    void setScrollRow(int n);
    int scrollRow() const { return scrollRow_; }
    // The first shown row, by the scroll bar or the scroll row.
    int firstShownRow() const;
    // The rows shown from this many pixels down (whole rows).
    void setScroll(int pixels);
    void commitRenames();
    void deselectAll();
    bool pruneRows();
    // The top-level rows' order written back to the scene's tracks; true
    // when a track moved.
    bool writeRowsToTracks();
    bool syncTrackOrder(SceneX* scene, VividTrackManager* tracks);
    // The number of paints so far.
    int paintCount() const { return paintCount_; }

    // --- Moving and grouping ---
    // Why a drop is refused: the code checkMove returns.
    enum MoveRefusal : int {
        kMoveAllowed = 0,
        kMoveOntoSelected = 1,
        kMoveLocked = 2,
        kMovePartOfTextBlock = 4,
        kMoveIntoTextGroup = 5,
        kMoveIntoItself = 8,
        kMoveWarpTrackHere = 9,
        kMoveBetweenWarpTracks = 10,
        kMoveTrackOutOfTracks = 11,
    };
    // The alert text of a refusal code, or null for 0 and unknown codes.
    static const char* moveRefusalText(int code);

    // The drop of the selected rows above, below or into target; with
    // control held (Ctrl) they go into a new null first.
    void moveLayers(VividLayer* target, bool above, bool into, bool control);
    int checkMove(const GrowArray<VividLayer*>& moving, VividLayer* target, bool above,
                  bool into) const;
    // A drop onto a selected row (or any drop in a track list) goes next to
    // the nearest row that stays; target becomes null for the end of the
    // top level.
    void adjustDropTarget(VividLayer*& target, bool& above, bool& into) const;
    // Takes the rows out of the tree without deleting them.
    void detachRows(const GrowArray<VividLayer*>& moving);
    void insertRows(const GrowArray<VividLayer*>& moving, VividLayer* target, bool above,
                    bool into);
    // The first of prefix + "1", prefix + "2", ... that no member of the
    // current scene is named.
    std::string uniqueMemberName(const char* prefix) const;

    // Group Selected: the new group object, or null. With a name (a text's)
    // the group is named after it.
    ObjectP* group(const char* name);
    ObjectP* groupSelectedRows(const char* name);
    // Ungroup Selected; false when a loose text character refused it.
    bool ungroup(bool recordUndo);
    void ungroupSelectedRows();
    void notifyRowsMoved() { notify(1, kEventOther); }
    void requestTrackRebuild() { notify(2, kEventOther); }

private:
    bool handleRowEvent(VividLayer* row, int part, qvEvent& event);
    void handleHolderEvent(qvEvent& event);
    void deleteSelection(int value);
    // Deletes the scene's selection with its tracks, recording an undo step
    // when asked, and brings the panels up to date.
    void deleteSelectedMembers(bool recordUndo);
    void clearSceneSelection();
    void placeButtons();
    // A row of the kind, without renumbering the rows.
    VividLayer* newRow(int rowKind);

    GrowArray<VividLayer*> rows_{0, 10};
    qvScrollbar* scrollBar_ = nullptr;
    VividLayerHolder* holder_ = nullptr;
    qvPictureButton* latheButton_ = nullptr;
    qvPictureButton* nullButton_ = nullptr;
    qvPictureButton* primitiveButton_ = nullptr;
    qvPictureButton* textButton_ = nullptr;
    qvPictureButton* illustratorButton_ = nullptr;
    qvPictureButton* importButton_ = nullptr;
    qvPictureButton* convertButton_ = nullptr;
    qvPictureButton* groupButton_ = nullptr;
    qvPictureButton* ungroupButton_ = nullptr;
    qvPictureButton* addProjectButton_ = nullptr;
    qvPictureButton* addCurrentProjectButton_ = nullptr;
    qvPictureButton* deleteButton_ = nullptr;
    int listKind_ = kLayerObjectRow;
    int scrollRow_ = 0;
    bool hasButtonBar_ = false;
    int paintCount_ = 0;

    VividObjectManager* objects_ = nullptr;
    VividTrackManager* tracks_ = nullptr;
    LayerQueueOwner* queueOwner_ = nullptr;
    HWND toolTips_ = nullptr;
};

// Whether the current scene's selection holds a text character that is not
// selected with its group node: with wholeGroup, any character whose group
// node is not selected; otherwise one whose group node and the node above
// it are not both selected. The first such character's block goes to block
// when asked.
bool selectionHasLooseTextCharacter(bool wholeGroup, TextBlock** block);
