// VividLayer: one row of a VividLayerList. A row shows a scene member (an
// object, a track's node) or a queued render item, with its toggle buttons,
// a name area renamed in place, and its child rows, which it owns. Rows are
// drag controls of drag kind 8 placed in the list's holder, so a row's
// parent window is the holder and its grandparent the list.
//
// Files:
//   layer_row.cpp        construction, member and text, toggles, selection,
//                        tree walks, layout and ids, the member menu
//   layer_row_input.cpp  drawing, mouse, keys, commands, drag and drop
//
// Each row takes a block of 16 command ids; a control's id is the row's id
// plus its offset (the LayerPart values), so a command's offset is its id
// modulo 16.
#pragma once

#include <string>

#include "core/grow_array.h"
#include "core/grow_string.h"
#include "core/name_table.h"
#include "toolkit/drag_control.h"

class DAGNode;
class qvEditField;
class qvMenu;
class qvPictureButton;
class qvTriPictureButton;
class RenderItemUnit;
class SceneMember;
class TextBlock;
class VividLayerList;

// The kind of a row and of its list.
enum LayerRowKind : int { kLayerObjectRow = 1, kLayerTrackRow = 2, kLayerRenderRow = 3 };

// Offsets of a row's controls in its block of command ids.
enum LayerPart : int {
    kPartRow = 0,
    kPartName = 1,
    kPartTwirl = 2,
    kPartVisibility = 3,
    kPartLock = 4,
    kPartTrackSolo = 5,
    kPartDrawingVisibility = 6,
    kPartEditorSolo = 7,
    kPartSelectChildren = 8,
    kPartLink = 9,
    kPartStatus = 11,
    kPartOutput = 12,
    kPartTextBatch = 13,
};

// The notification values rows send to their list.
enum LayerNotice : int {
    kLayerClick = 0,
    kLayerDropAbove = 14,
    kLayerDropInto = 15,
    kLayerClearSelection = -100,
    kLayerToggleSelected = -102,
    kLayerMemberDeleted = -103,
    kLayerDropOnHolder = -104,
    kLayerRenderDoubleClick = -105,
    kLayerRenderDelete = -106,
    kLayerArrowUp = -107,
    kLayerArrowDown = -108,
};

// The drag kind of rows and of the holder.
constexpr int kLayerDragKind = 8;

// A text of three spaces per level followed by text; it stays valid until
// the next call.
const char* indentText(const char* text, int levels);

class VividLayer : public qvDragCtl {
public:
    static constexpr int kRowWidth = 100;
    static constexpr int kRowHeight = 20;
    static constexpr int kIndent = 12;
    static constexpr int kColumnWidth = 20;

    VividLayer(const qvRect& bounds, qvWindow* parent, const char* name, int baseCommandId,
               int kind);
    ~VividLayer() override;
    // The list's factory: a row named "VividLayer"; with text, also a new
    // primitive object of that name in the current scene as its member.
    static VividLayer* createLayerRow(const qvRect& bounds, qvWindow* parent, int baseCommandId,
                                      const char* text, int kind);
    static void rowMetrics(int& width, int& height, int& indent);
    static int commandIdsPerRow() { return 16; }

    void getClassName(char* buffer) override;
    void setBounds(const qvRect& rect) override;
    bool handleEvent(qvEvent& event) override;
    bool dragEnter(qvWindow* dragged, const qvPoint& position) override;
    void dragLeave(qvWindow* dragged, const qvPoint& position) override;
    bool dragOver(qvWindow* dragged, const qvPoint& position, bool& showFeedback) override;
    bool drop(qvWindow* dragged, const qvPoint& position) override;
    bool onDraw(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void onMouseEnter(const qvPoint& point) override;
    void onMouseLeave(const qvPoint& point) override;
    bool onKeyDown(qvEvent& event) override;
    bool onKeyUp(qvEvent& event) override;

    int kind() const { return kind_; }
    int depth() const { return depth_; }

    // --- Member, item and text ---
    SceneMember* member() const;
    const NameHandle& memberHandle() const { return memberHandle_; }
    void setMember(SceneMember* member);
    // Empties the member handle without releasing its use: for rows of a
    // scene that has gone, whose name table is freed.
    void abandonMember();
    RenderItemUnit* renderItem() const { return renderItem_; }
    void setRenderItem(RenderItemUnit* item);
    const char* label() const { return label_.cString(); }
    std::string displayText() const;
    void rename(const char* newName);
    void commitRename();
    bool isRenaming() const;
    // The name field, made at the first rename (null before).
    qvEditField* nameField() const { return nameField_; }
    qvEditField* makeNameField();
    // The text block the row stands in, or null.
    TextBlock* textBlock(bool* isBlockObject) const;

    // --- Toggles ---
    bool isOpen() const;
    void setOpen(bool open);
    void setChildrenSuppressed(bool on);
    bool childrenSuppressed() const { return childrenSuppressed_; }
    bool isVisible() const;
    void setVisible(bool on);
    bool isLocked() const;
    void setLocked(bool on);
    bool isTrackSolo() const;
    bool isTrackGhost() const;
    void setTrackSoloGhost(bool solo, bool ghost);
    bool isDrawingVisible() const;
    void setDrawingVisible(bool on);
    bool isEditorSolo() const;
    bool isEditorGhost() const;
    void setEditorSoloGhost(bool solo, bool ghost);
    void setWarpTrack(bool on);
    bool isWarpTrack() const { return warpTrack_; }
    void copyToggleFrom(int offset, VividLayer* other);
    void selectChildMembers();

    // Row flags the list sets.
    bool representsTrack() const { return representsTrack_; }
    void setRepresentsTrack(bool on) { representsTrack_ = on; }
    bool objectOrWarpTrack() const { return objectOrWarpTrack_; }
    void setObjectOrWarpTrack(bool on) { objectOrWarpTrack_ = on; }
    bool isObjectTrack() const { return objectTrack_; }
    void setObjectTrack(bool on) { objectTrack_ = on; }
    bool isDraggable() const { return draggable_; }
    void setDraggable(bool on) { draggable_ = on; }
    // Whether rows may be dropped here (the draggable flag).
    bool acceptsDrops() const { return draggable_; }

    // --- Selection ---
    void setSelectedFlag(bool on);
    void setSelected(bool on, bool alsoScene);
    bool isSelected() const;
    bool isPartiallySelected() const { return partiallySelected_; }
    bool isSelectedInScene(bool recursive, bool* anyBelow) const;
    void refreshSelection(bool recursive);
    void deselectTree();
    VividLayer* lastUnselectedChild() const;

    // --- The row tree (pre-order walks) ---
    int childCount() const { return children_.count; }
    VividLayer* childAt(int i) const;
    const GrowArray<VividLayer*>& children() const { return children_; }
    // Re-parents the child's member under this row's member; with an index
    // (not -2) inserts after min(afterIndex, count - 1), -1 first.
    void addChild(VividLayer* child, int afterIndex = -2);
    // Appends a child row without touching the scene.
    void addChildRow(VividLayer* child);
    void prependChild(VividLayer* child);
    void deleteChildRow(int i);
    bool removeRow(VividLayer* row);
    bool pruneEmptyRows(GrowArray<SceneMember*>& emptiedGroups);
    VividLayer* parentRowOf(VividLayer* row, int* index);
    bool findChildList(VividLayer* row, GrowArray<VividLayer*>** list, int* index);
    bool containsRow(const VividLayer* row) const;
    bool containsName(const char* name) const;
    VividLayer* rowAtIndex(int n, int& counter);
    VividLayer* rowAtVisibleIndex(int n, int& counter);
    int visibleIndexOf(const VividLayer* row, int& counter) const;
    int visibleRowCount(bool recursive) const;
    VividLayer* firstSelectedVisible();
    bool isAnySelected() const;
    int collectSelfAndDescendants(GrowArray<VividLayer*>& list);
    void collectDescendants(GrowArray<VividLayer*>& list);
    bool collectDescendantsOf(const VividLayer* row, GrowArray<VividLayer*>& list);
    void collectSelectedRows(GrowArray<VividLayer*>& list, bool intoSelected);
    void removeDescendantsFrom(GrowArray<VividLayer*>& list);
    void hideTree();
    void assignCommandIds(int& next);
    void refreshFromScene();
    void buildMemberMenu(qvMenu* menu, int depth, int& nextId) const;

    // --- Layout ---
    void setDepth(int depth);
    void updateTwirl();
    void layoutRows(int x, int& y, int depth, int width, bool offscreen);
    int rightColumnCount() const;
    // Where the name area starts: left of it lies the button area.
    int nameAreaLeft() const;
    bool inButtonArea(int x) const { return x < nameAreaLeft(); }

    // The drop feedback (read by the list when rows are dropped here).
    bool dropTarget() const { return dropTarget_; }
    bool dropAbove() const { return dropAbove_; }
    bool dropInto() const { return dropInto_; }

    // The controls, null where the kind has none.
    qvPictureButton* twirlButton() const { return twirl_; }
    qvPictureButton* visibilityButton() const { return visibility_; }
    qvPictureButton* lockButton() const { return lock_; }
    qvTriPictureButton* trackSoloButton() const { return trackSolo_; }
    qvPictureButton* drawingVisibilityButton() const { return drawingVisibility_; }
    qvTriPictureButton* editorSoloButton() const { return editorSolo_; }
    qvPictureButton* selectChildrenButton() const { return selectChildren_; }
    qvPictureButton* linkButton() const { return link_; }
    qvPictureButton* statusButton(int status) const;
    qvPictureButton* textBatchButton() const { return textBatch_; }
    qvPictureButton* outputButton() const { return output_; }

private:
    VividLayerList* list() const;
    DAGNode* node() const;
    int columns() const;
    int level() const;
    void setNodeFlag(unsigned flag, bool on);
    void clearPressFlags();
    void tellParentSelected(int id);
    void handleRowClick(qvEvent& event);
    bool handleToggle(int part, qvEvent& event);
    void drawRow(class qvDevice& device);
    void placeNameField();
    // Whether a row placed at y in its holder is in the holder's view.
    bool inView(int y) const;

    int kind_ = kLayerObjectRow;
    int depth_ = 0;
    bool childrenSuppressed_ = false;
    bool selected_ = false;
    bool partiallySelected_ = false;
    bool representsTrack_ = false;
    bool warpTrack_ = false;
    bool objectOrWarpTrack_ = true;
    bool objectTrack_ = true;
    bool draggable_ = true;
    GrowArray<VividLayer*> children_{0, 10};
    bool pressHandled_ = false;
    bool dragStarted_ = false;
    bool dropTarget_ = false;
    bool dropAbove_ = false;
    bool dropInto_ = false;
    GrowString label_;
    qvPoint pressPoint_;
    NameHandle memberHandle_;
    RenderItemUnit* renderItem_ = nullptr;

    qvEditField* nameField_ = nullptr;
    qvPictureButton* twirl_ = nullptr;
    qvPictureButton* visibility_ = nullptr;
    qvPictureButton* lock_ = nullptr;
    qvTriPictureButton* trackSolo_ = nullptr;
    qvPictureButton* drawingVisibility_ = nullptr;
    qvTriPictureButton* editorSolo_ = nullptr;
    qvPictureButton* selectChildren_ = nullptr;
    qvPictureButton* link_ = nullptr;
    qvPictureButton* status_[6] = {};
    qvPictureButton* textBatch_ = nullptr;
    qvPictureButton* output_ = nullptr;
};
