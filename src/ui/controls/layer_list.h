// VividLayerList: the rows of the Object List panel. Each top-level row
// shows the node of one animation track; below it, as child rows, the
// objects that the track holds with their hierarchy. A row (VividLayer)
// names its member through the scene's name table, so it follows renames,
// and carries the member's toggles (visibility, lock, drawing visibility,
// editor solo and ghost), which the view sets read and put back.
//
// The list tells its parent, with its command id: 1 after rows were moved,
// 2 when the track rows must be rebuilt, 0 after the row selection changed.
//
// What is built here: the row tree, finding and collecting rows, the
// toggles, the order of the tracks after the rows, grouping and ungrouping
// of the selected rows' objects, and a plain drawing of the rows' names.
#pragma once

#include <memory>
#include <vector>

#include "core/grow_array.h"
#include "core/name_table.h"
#include "toolkit/control.h"

class qvMenu;
class SceneMember;
class SceneX;
class VividTrackManager;

class VividLayer {
public:
    explicit VividLayer(int kind);

    int kind() const { return kind_; }
    void setMember(SceneMember* member);
    // The member the row shows, following renames; null when no member
    // bears the name.
    SceneMember* member() const;
    const NameHandle& memberHandle() const { return member_; }

    // Takes ownership of row.
    void addChildRow(VividLayer* row);
    int childCount() const { return static_cast<int>(children_.size()); }
    VividLayer* childAt(int i) const;
    void deleteChildRow(int i);
    VividLayer* parentRow() const { return parent_; }

    // The toggles, as the member's node flags had them when the row last
    // took them (takeStateFromMember).
    bool isVisible() const { return visible_; }
    bool isLocked() const { return locked_; }
    bool isDrawingVisible() const { return drawingVisible_; }
    bool isEditorSolo() const { return editorSolo_; }
    bool isEditorGhost() const { return editorGhost_; }
    void takeStateFromMember();

    // Whether layers may be dropped onto the row.
    bool acceptsDrops() const { return acceptsDrops_; }
    void setAcceptsDrops(bool on) { acceptsDrops_ = on; }
    // True hides the row's expand twirl.
    void setTwirlVisible(bool hidden) { twirlHidden_ = hidden; }
    bool twirlHidden() const { return twirlHidden_; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool on) { hidden_ = on; }
    bool isSelected() const { return selected_; }
    void setSelected(bool on) { selected_ = on; }

    // Adds the row's entries to a parent menu: a row without child rows
    // its member's name, indented by level, with the next id; a top-level
    // member's row with child rows a sub-menu of its name holding the child
    // rows; a nested row with child rows itself (unless its member is a
    // text-block null) and its child rows one level deeper.
    void addToParentMenu(qvMenu* menu, int level, int& nextId) const;

private:
    int kind_ = 1;
    NameHandle member_;
    std::vector<std::unique_ptr<VividLayer>> children_;
    VividLayer* parent_ = nullptr;
    bool visible_ = true;
    bool locked_ = false;
    bool drawingVisible_ = true;
    bool editorSolo_ = false;
    bool editorGhost_ = false;
    bool acceptsDrops_ = true;
    bool twirlHidden_ = false;
    bool hidden_ = false;
    bool selected_ = false;
};

class VividLayerList : public qvControl {
public:
    static constexpr int kRowHeight = 18;

    VividLayerList(const qvRect& rect, qvWindow* parent, int commandId, int listKind, int flag);
    ~VividLayerList() override;

    void getClassName(char* buffer) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;

    // Deletes every row.
    void clear();
    // Lets go of every row without deleting it: for rows that name members
    // of a scene that has gone, whose name table is freed.
    void abandonRows();
    // A top-level row for member with child rows for the listed objects
    // and their hierarchy; the new row.
    VividLayer* addRow(SceneMember* member, const GrowArray<SceneMember*>& objects, int unused,
                       bool warp, bool objectOrWarp, bool object, int kind);
    VividLayer* createRow(int kind) { return new VividLayer(kind); }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    VividLayer* rowAt(int i) const;
    // The row of member anywhere in the tree, or null.
    VividLayer* findLayer(SceneMember* member) const;
    // Appends every row and child row in list order.
    void collectLayers(GrowArray<VividLayer*>& out) const;
    // Whether a top-level row shows member.
    bool containsMember(SceneMember* member) const;
    // Every row takes its toggles from its member again.
    void refreshRowStates();
    void positionRows();
    void layout();
    // The rows shown from this many pixels down.
    void setScroll(int pixels);
    int scroll() const { return scroll_; }
    // The painted frames so far.
    int paintCount() const { return paintCount_; }

    // Top-level rows in order: each row's track in scene (the track whose
    // node bears the row's member's name) is deselected and moved to the
    // row's position in the scene's tracks; then the timeline's rows follow.
    // True when some track moved.
    bool syncTrackOrder(SceneX* scene, VividTrackManager* tracks);

    // Selection of rows (a click selects, Shift extends).
    void selectRow(VividLayer* row, bool extend);
    void collectSelectedRows(GrowArray<VividLayer*>& out) const;
    // Puts the selected rows' objects under a new group null named
    // name + " Group" ("Group" without a name), recording one undo step of
    // the scene first; then asks for the track rows to be rebuilt. False
    // without a selected object.
    bool groupSelectedRows(const char* name);
    // Moves the selected rows' objects one level up, out of their parent;
    // refused for text objects. With undo, one undo step is recorded first.
    bool ungroup(bool undo);

    // The notifications to the parent.
    void notifyRowsMoved() { notify(1, 0); }
    void requestTrackRebuild() { notify(2, 0); }

private:
    VividLayer* rowAtY(int y) const;

    std::vector<std::unique_ptr<VividLayer>> rows_;
    int listKind_ = 1;
    int scroll_ = 0;
    int paintCount_ = 0;
};
