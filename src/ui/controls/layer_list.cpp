// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/controls/layer_list.h"
// clang-format on

#include <cstring>
#include <string>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture_button.h"
#include "toolkit/scroll_bar.h"
#include "ui/controls/panel_link.h"

// --- VividLayerHolder ---

VividLayerHolder::VividLayerHolder(const qvRect& rect, qvWindow* parentWindow, int commandId)
    : qvDragCtl(rect, parentWindow, "VividLayerHolder", commandId, kLayerDragKind) {
    // The window is made before its background is set. The background is the colour built from 1
    // with each channel scaled to 90% and truncated, so a channel of 255 becomes 229.
    create();
    qvColor grey(1);
    const int v = static_cast<int>(grey.getRed() * 0.9);
    setBackgroundColor(qvColor(v, static_cast<int>(grey.getGreen() * 0.9),
                               static_cast<int>(grey.getBlue() * 0.9), 0),
                       false);
}

// The buffer must hold at least 17 chars: the 16 letters of the name plus the terminator.
void VividLayerHolder::getClassName(char* buffer) {
    std::strcpy(buffer, "VividLayerHolder");
}

// A clear-selection value is replayed as a press, which notifies the list. Any other event goes to
// the parent as a command carrying the event's source id and value. The event is reported
// unhandled either way.
bool VividLayerHolder::handleEvent(qvEvent& event) {
    if (event.value == kLayerClearSelection) {
        qvEvent press(event);
        onMouseDown(press);
        return false;
    }
    if (parent != nullptr) parent->sendCommand(event.sourceId, event.value, kEventOther);
    return false;
}

// Only VividLayer windows are accepted. An accepted drag runs dragOver at once so the holder
// repaints on entry; the feedback flag it sets is not kept.
bool VividLayerHolder::dragEnter(qvWindow* dragged, const qvPoint& position) {
    if (dynamic_cast<VividLayer*>(dragged) == nullptr) return false;
    bool show = true;
    dragOver(dragged, position, show);
    return true;
}

// The position and feedback flag are ignored. Any row dragged over the holder only marks it for
// repainting.
bool VividLayerHolder::dragOver(qvWindow* dragged, const qvPoint&, bool&) {
    if (dynamic_cast<VividLayer*>(dragged) == nullptr) return false;
    setNeedsRedraw();
    return true;
}

void VividLayerHolder::dragLeave(qvWindow*, const qvPoint&) {
    setNeedsRedraw();
}

// The dragged window is not checked here, only in dragEnter and dragOver. The list decides what a
// drop on empty space means when it receives kLayerDropOnHolder.
bool VividLayerHolder::drop(qvWindow*, const qvPoint&) {
    notify(kLayerDropOnHolder, kEventOther);
    setNeedsRedraw();
    return true;
}

// The background is painted off screen and copied in one step, so the visible window is never
// shown half painted.
bool VividLayerHolder::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    buffer.copyTo(paint);
    return false;
}

// The press is reported handled. The list receives kLayerClearSelection through notify.
bool VividLayerHolder::onMouseDown(qvEvent&) {
    notify(kLayerClearSelection, kEventOther);
    return true;
}

bool VividLayerHolder::onMouseUp(qvEvent&) {
    return false;
}

bool VividLayerHolder::onMouseMove(qvEvent&) {
    // The pointer over the empty holder has left every row: a name being
    // typed in a row's field is applied (the field covers the row's name
    // area, so the row itself does not see the pointer go).
    if (auto* list = dynamic_cast<VividLayerList*>(parent)) list->commitRenames();
    return false;
}

// --- Construction ---

namespace {

// One bar button: its command id, its picture (the pressed picture is picture + 1), its tool tip,
// and optional longer help text (null for none).
struct ButtonSpec {
    int commandId;
    int picture;
    const char* tip;
    const char* help;
};

// The object buttons, right to left.
const ButtonSpec kObjectButtons[] = {
    {1000012, 1654, "Delete the selected Layers", nullptr},
    {1000014, 20485, "Ungroup Selected",
     "Ungroups the selected layers by one level.\r\rYou can also ungroup by dragging\rlayers in "
     "between higher-level layers."},
    {1000013, 20483, "Group Selected",
     "Creates a group from the selected layers.\r\rYou can also create groups by "
     "dragging\rlayers onto other layers."},
    {1000015, 20622, "Convert a Lathe Object to a\rVector Object or vice versa", nullptr},
    {1000003, 20481, "Create a Lathe Object",
     "Creates an arc in the Object Drawing panel.\rReshape the arc, do not delete it.\r\rIt is "
     "often easier to begin drawing with the\rpen tool, then use the Object > Convert "
     "To\rLathe Object command."},
    {1000004, 20620, "Create a 3D Null",
     "Nulls are not visible.  They are used to\rgroup objects together so all the "
     "objects\rlinked to them can be rotated or moved \rmore easily.\r\rMake objects children of "
     "a Null by\rdragging their layer onto the Null's layer."},
    {1000005, 20610, "Create a 3D Primitive (Sphere, Cube, etc.)", nullptr},
    {1000006, 20612, "Create a 3D Text Block", nullptr},
    {1000008, 20614, "Open an Adobe Illustrator (.ai) file",
     "Make sure 'Use Compression' is OFF\rwhen you save your Illustrator file.\r\rAlso make sure "
     "there are no placed\rimages, clipping masks or patterned fills.\r\rConvert text to "
     "Outlines before saving\rthe Illustrator file."},
    {1000009, 20616, "Import a 3D Object",
     "Only .qvo files, created by another\rQuorvane software, can be edited\ronce imported.  "
     "All other imported\robjects can be textured, repositioned\rand animated, but their "
     "geometry\rcannot be changed."},
};

// The queue buttons, right to left.
const ButtonSpec kQueueButtons[] = {
    {1000012, 1654, "Delete the selected render items", nullptr},
    {1000010, 20812, "Add a project from disk to the list", nullptr},
    {1000011, 20814, "Add the current project to the Render Queue.",
     "You must save the project before it can be added."},
};

}  // namespace

// The list kind picks the button table. Only object lists (kLayerObjectRow) and render lists
// (kLayerRenderRow) get a button bar.
VividLayerList::VividLayerList(const qvRect& rect, qvWindow* parentWindow, int id, int listKind,
                               bool withScrollBar)
    : qvControl(rect, parentWindow, "VividLayerList", id), listKind_(listKind) {
    // The list's window must exist before its children (scroll bar, holder, buttons) are made
    // inside it.
    create();
    qvColor grey(1);
    // Only the red channel is scaled to 90% here; green and blue keep the colour's values.
    setBackgroundColor(
        qvColor(static_cast<int>(grey.getRed() * 0.9), grey.getGreen(), grey.getBlue(), 0), false);
    const int w = rect.getWidth(), h = rect.getHeight();
    if (withScrollBar) {
        // The bar runs down the right edge, kScrollBarWidth wide and the full height: for w = 200
        // it spans x 184 to 200.
        scrollBar_ = new qvScrollbar(qvRect(w - kScrollBarWidth, 0, w, h), this, kScrollBarId, true,
                                     0, 0, 0);
        scrollBar_->show();
    }
    // The holder is made kScrollBarWidth narrower and kButtonBarHeight shorter even when there is
    // no scroll bar or button bar. setBounds later widens it when there is no scroll bar.
    holder_ = new VividLayerHolder(qvRect(0, 0, w - kScrollBarWidth, h - kButtonBarHeight), this,
                                   kHolderId);
    holder_->show();
    const ButtonSpec* specs = nullptr;
    int count = 0;
    if (listKind_ == kLayerObjectRow) {
        specs = kObjectButtons;
        count = static_cast<int>(sizeof kObjectButtons / sizeof kObjectButtons[0]);
    } else if (listKind_ == kLayerRenderRow) {
        specs = kQueueButtons;
        count = static_cast<int>(sizeof kQueueButtons / sizeof kQueueButtons[0]);
    }
    // Any other list kind gets no buttons, and onDraw and setBounds then leave out the bar strip.
    hasButtonBar_ = count > 0;
    for (int i = 0; i < count; ++i) {
        const ButtonSpec& s = specs[i];
        // Buttons go right to left, 24 px apart, starting 40 px from the right edge. For w = 200
        // the first spec (delete) spans 160 to 184 and the next 136 to 160.
        const int x = w - 40 - 24 * i, y = h - kButtonBarHeight;
        auto* b = new qvPictureButton(qvRect(x, y, x + 24, y + kButtonBarHeight), this, s.commandId,
                                      false, 0, 0, 24, kButtonBarHeight);
        b->setPicture(s.picture);
        b->setPressedPicture(s.picture + 1);
        if (s.help != nullptr) b->setToolTipHelp(s.help);
        b->setToolTip(s.tip);
        b->show();
        // Each button is kept in its own field so the destructor, button(), placeButtons and
        // onDraw can reach it. Command 1000012 appears in both tables, so deleteButton_ is set in
        // both kinds.
        switch (s.commandId) {
            case 1000003:
                latheButton_ = b;
                break;
            case 1000004:
                nullButton_ = b;
                break;
            case 1000005:
                primitiveButton_ = b;
                break;
            case 1000006:
                textButton_ = b;
                break;
            case 1000008:
                illustratorButton_ = b;
                break;
            case 1000009:
                importButton_ = b;
                break;
            case 1000010:
                addProjectButton_ = b;
                break;
            case 1000011:
                addCurrentProjectButton_ = b;
                break;
            case 1000012:
                deleteButton_ = b;
                break;
            case 1000013:
                groupButton_ = b;
                break;
            case 1000014:
                ungroupButton_ = b;
                break;
            case 1000015:
                convertButton_ = b;
                break;
            default:
                break;
        }
    }
}

VividLayerList::~VividLayerList() {
    // Rows are deleted before the holder that parents their windows. rows_.count is then zeroed so
    // no freed pointer stays listed.
    for (VividLayer* row : rows_) delete row;
    rows_.count = 0;
    delete scrollBar_;
    delete holder_;
    // Fields never set are null, and deleting a null pointer does nothing.
    for (qvPictureButton* b :
         {latheButton_, nullButton_, primitiveButton_, textButton_, illustratorButton_,
          importButton_, convertButton_, groupButton_, ungroupButton_, addProjectButton_,
          addCurrentProjectButton_, deleteButton_})
        delete b;
    // The tip control belongs to the top window: it goes with the list.
    if (toolTips_ != nullptr) DestroyWindow(toolTips_);
}

HWND VividLayerList::sharedToolTipControl() {
    // The control goes with its owner, the top window: a list whose top
    // window was remade makes a new one.
    if (toolTips_ != nullptr && !IsWindow(toolTips_)) toolTips_ = nullptr;
    // The tip control is made lazily, only once the list has its own window handle; before that
    // null is returned.
    if (toolTips_ == nullptr && getHwnd() != nullptr) toolTips_ = makeToolTipControl(getHwnd());
    return toolTips_;
}

void VividLayerList::getClassName(char* buffer) {
    std::strcpy(buffer, "VividLayerList");
}

qvPictureButton* VividLayerList::button(int commandId) const {
    // A linear scan of the twelve button fields, skipping nulls; the first button with the command
    // id wins.
    for (qvPictureButton* b :
         {latheButton_, nullButton_, primitiveButton_, textButton_, illustratorButton_,
          importButton_, convertButton_, groupButton_, ungroupButton_, addProjectButton_,
          addCurrentProjectButton_, deleteButton_})
        if (b != nullptr && b->getCommandId() == commandId) return b;
    return nullptr;
}

// --- Building rows ---

VividLayer* VividLayerList::newRow(int rowKind) {
    // A new row is placed below the current top-level rows only, ignoring their children: with 3
    // top-level rows y = 3 * kRowHeight. It is made inside the holder but not added to rows_;
    // positionRows sets its real place later.
    const int y = VividLayer::kRowHeight * rows_.count;
    return VividLayer::createLayerRow(
        qvRect(0, y, VividLayer::kRowWidth, y + VividLayer::kRowHeight), holder_, 0, nullptr,
        rowKind);
}

VividLayer* VividLayerList::createRow(int rowKind) {
    // The renumbering covers only rows already in rows_. The new row gets its ids once it is
    // appended and the rows are numbered again.
    VividLayer* row = newRow(rowKind);
    int next = 0;
    for (VividLayer* r : rows_) r->assignCommandIds(next);
    return row;
}

int VividLayerList::memberDepth(SceneMember* member) {
    // Counts the ancestors between the member and the root, capped at kMaxHierarchyDepth. A member
    // that is not a DAGNode, or has no parent, gets 0. A member whose parent is a group directly
    // under the root gets 1.
    auto* node = dynamic_cast<DAGNode*>(member);
    int depth = 0;
    for (DAGNode* up = node != nullptr ? node->parent() : nullptr;
         up != nullptr && !up->isRoot() && depth < kMaxHierarchyDepth; up = up->parent())
        ++depth;
    return depth;
}

VividLayer* VividLayerList::addRow(SceneMember* member, const GrowArray<SceneMember*>& childMembers,
                                   bool isTrack, bool isWarpTrack, bool takesWarpTracks,
                                   bool isObjectTrack, int rowKind) {
    // The rows are numbered once, when all are made.
    VividLayer* row = newRow(rowKind);
    // Track rows never show children of their own.
    if (rowKind == kLayerTrackRow) row->setChildrenSuppressed(true);
    row->setMember(member);
    row->setObjectTrack(isObjectTrack);
    // The row's selection mirrors the scene's. The second argument is false on every set in this
    // method.
    if (member != nullptr && member->scene() != nullptr)
        row->setSelected(member->scene()->isSelected(member), false);
    row->setRepresentsTrack(isTrack);
    row->setWarpTrack(isWarpTrack);
    row->setObjectOrWarpTrack(takesWarpTracks);
    rows_.append(row);

    // The children list may begin with the member itself; that entry is skipped so the member does
    // not become its own child.
    int first = 0;
    if (childMembers.count > 0 && childMembers[0] == member) first = 1;
    // The rows that may take children, deepest last, with their levels.
    GrowArray<VividLayer*> stack{0, 10};
    GrowArray<int> levels{0, 10};
    stack.append(row);
    levels.append(row->isWarpTrack() ? 1 : 0);
    int previousLevel = 1;
    VividLayer* previous = row;
    // Trace with levels 1, 2, 1. The first child (1 = previousLevel) goes under row. The second (2
    // > 1) pushes the first child and goes under it. The third (1 < 2) pops entries of level 1 or
    // more and goes under row again.
    for (int i = first; i < childMembers.count; ++i) {
        SceneMember* child = childMembers[i];
        if (child == nullptr) continue;
        VividLayer* childRow = newRow(rowKind);
        childRow->setMember(child);
        if (child->scene() != nullptr)
            childRow->setSelected(child->scene()->isSelected(child), false);
        Object* object = asObject(child);
        // Cluster objects get closed rows whose children are suppressed.
        if (object != nullptr && object->kind() == ObjectKind::Cluster) {
            childRow->setChildrenSuppressed(true);
            childRow->setOpen(false);
        }
        childRow->setDepth(memberDepth(child));
        // Under a warp-track row every child sits one level deeper, matching the top row's level
        // of 1.
        const int level = childRow->depth() + (row->isWarpTrack() ? 1 : 0);
        if (level > previousLevel && previous != row) {
            stack.append(previous);
            levels.append(previousLevel);
        } else if (level < previousLevel) {
            // The top row is never popped (count > 1), so a child shallower than expected still
            // lands under it.
            while (stack.count > 1 && levels[levels.count - 1] >= level) {
                stack.remove(stack.count - 1);
                levels.remove(levels.count - 1);
            }
        }
        stack[stack.count - 1]->addChild(childRow);
        previous = childRow;
        previousLevel = level;
    }
    int next = 0;
    for (VividLayer* r : rows_) r->assignCommandIds(next);
    // Rows are refreshed from the scene before they are laid out, so layout sees current states.
    refreshRows();
    positionRows();
    return row;
}

void VividLayerList::appendRow(VividLayer* row) {
    // A null row is ignored. No renumbering or layout is done; callers call positionRows.
    if (row != nullptr) rows_.append(row);
}

void VividLayerList::removeRowAt(int i) {
    // An index out of range is ignored. The row is removed from rows_ before it is deleted.
    if (i < 0 || i >= rows_.count) return;
    VividLayer* row = rows_[i];
    rows_.remove(i);
    delete row;
}

void VividLayerList::clear() {
    // Names still being typed are applied before their rows are deleted.
    commitRenames();
    qvWindow* focused = focusedWindow();
    // Focus on a row or on a row's child window is handed to the main window, so focus does not
    // stay on a window about to be deleted.
    if (dynamic_cast<VividLayer*>(focused) != nullptr ||
        (focused != nullptr && dynamic_cast<VividLayer*>(focused->getParent()) != nullptr)) {
        if (qvWindow* main = panelLink().mainWindow()) takeFocus(main);
    }
    for (VividLayer* row : rows_) delete row;
    rows_.count = 0;
    setNeedsRedraw();
}

void VividLayerList::abandonRows() {
    // Every row lets go of its member first, so clear() deletes rows that no longer refer to the
    // scene.
    for (VividLayer* row : rows_) row->abandonMember();
    clear();
}

// --- Queries ---

VividLayer* VividLayerList::rowAt(int i) const {
    return i >= 0 && i < rows_.count ? rows_[i] : nullptr;
}

// With onlyShown each top-level row counts its visible rows. Otherwise each row's whole subtree is
// collected into a temporary array and counted.
int VividLayerList::layerCount(bool onlyShown) const {
    int n = 0;
    for (VividLayer* row : rows_) {
        if (onlyShown) {
            n += row->visibleRowCount(true);
        } else {
            GrowArray<VividLayer*> all{0, 10};
            row->collectSelfAndDescendants(all);
            n += all.count;
        }
    }
    return n;
}

// The counter is passed to each top-level row's search and is advanced by one more after each row
// that does not hold index n.
VividLayer* VividLayerList::rowAtIndex(int n) const {
    int counter = 0;
    for (VividLayer* row : rows_) {
        if (VividLayer* found = row->rowAtIndex(n, counter)) return found;
        ++counter;
    }
    return nullptr;
}

int VividLayerList::indexOf(const VividLayer* row) const {
    // The index is the position in collectLayers order over every row, nested ones included; -1
    // when the row is absent.
    GrowArray<VividLayer*> all{0, 10};
    collectLayers(all);
    for (int i = 0; i < all.count; ++i)
        if (all[i] == row) return i;
    return -1;
}

// Each top-level row's search starts at the sum of the visible counts before it. With 3 and 2
// visible rows, index 4 is searched in the second row starting at 3.
VividLayer* VividLayerList::rowAtVisibleIndex(int n) const {
    int start = 0;
    for (VividLayer* row : rows_) {
        int counter = start;
        if (VividLayer* found = row->rowAtVisibleIndex(n, counter)) return found;
        start += row->visibleRowCount(true);
    }
    return nullptr;
}

// The same offsets as rowAtVisibleIndex; -1 when no row shows the target.
int VividLayerList::visibleIndexOf(const VividLayer* target) const {
    int start = 0;
    for (VividLayer* row : rows_) {
        int counter = start;
        const int found = row->visibleIndexOf(target, counter);
        if (found >= 0) return found;
        start += row->visibleRowCount(true);
    }
    return -1;
}

VividLayer* VividLayerList::firstSelectedVisible() const {
    for (VividLayer* row : rows_)
        if (VividLayer* found = row->firstSelectedVisible()) return found;
    return nullptr;
}

// Rows are appended to out without clearing it first, so callers pass an empty array.
void VividLayerList::collectLayers(GrowArray<VividLayer*>& out) const {
    for (VividLayer* row : rows_) row->collectSelfAndDescendants(out);
}

void VividLayerList::collectDescendantsOf(const VividLayer* row,
                                          GrowArray<VividLayer*>& out) const {
    // Unlike collectLayers, out is emptied first. The search stops at the first top-level row that
    // reports finding the row.
    out.count = 0;
    for (VividLayer* r : rows_)
        if (r->collectDescendantsOf(row, out)) return;
}

bool VividLayerList::containsMember(SceneMember* member) const {
    // Only top-level rows are checked; findLayer searches nested rows too.
    if (member == nullptr) return false;
    for (VividLayer* row : rows_)
        if (row->member() == member) return true;
    return false;
}

VividLayer* VividLayerList::findLayer(SceneMember* member) const {
    if (member == nullptr) return nullptr;
    GrowArray<VividLayer*> all{0, 10};
    collectLayers(all);
    for (VividLayer* row : all)
        if (row->member() == member) return row;
    return nullptr;
}

// For a top-level row the list handed back is rows_ itself, so callers can edit the top level in
// place. Either out-pointer may be null.
bool VividLayerList::findChildList(VividLayer* row, GrowArray<VividLayer*>** list, int* index) {
    for (int i = 0; i < rows_.count; ++i)
        if (rows_[i] == row) {
            if (list != nullptr) *list = &rows_;
            if (index != nullptr) *index = i;
            return true;
        }
    for (VividLayer* r : rows_)
        if (r->findChildList(row, list, index)) return true;
    return false;
}

// Null for a top-level row or a row not in the list.
VividLayer* VividLayerList::parentRowOf(VividLayer* row) const {
    for (VividLayer* r : rows_)
        if (VividLayer* found = r->parentRowOf(row, nullptr)) return found;
    return nullptr;
}

void VividLayerList::collectSelectedRows(GrowArray<VividLayer*>& out, bool withDescendants) const {
    for (VividLayer* row : rows_) row->collectSelectedRows(out, withDescendants);
    // Warp tracks travel with their object track: the warp-track rows right
    // after a selected track row follow it in the list, once each.
    for (int i = 0; i < rows_.count; ++i) {
        VividLayer* row = rows_[i];
        if (!row->isSelected() || row->isWarpTrack()) continue;
        int at = -1;
        for (int k = 0; k < out.count && at < 0; ++k)
            if (out[k] == row) at = k;
        if (at < 0) continue;
        for (int j = i + 1; j < rows_.count && rows_[j]->isWarpTrack(); ++j) {
            for (int k = out.count - 1; k >= 0; --k)
                if (out[k] == rows_[j]) {
                    out.remove(k);
                    if (k < at) --at;
                }
            out.insertAfter(rows_[j], at);
            ++at;
        }
    }
}

// --- Refresh and layout ---

void VividLayerList::refreshRows() {
    // Every row rereads its state from the scene. The repaint is only requested here.
    for (VividLayer* row : rows_) row->refreshFromScene();
    setNeedsRedraw();
}

int VividLayerList::firstShownRow() const {
    // With a scroll bar its value rules and scrollRow_ is ignored.
    return scrollBar_ != nullptr ? scrollBar_->value() : scrollRow_;
}

void VividLayerList::positionRows() {
    qvRect client;
    getClientRect(client);
    // The width is reduced by 15 when a scroll bar is present.
    const int width = client.getWidth() - (scrollBar_ != nullptr ? 15 : 0);
    // Rows start above the top by the rows scrolled past: two rows scrolled gives y = -2 *
    // kRowHeight, so the third row is at the top.
    int y = -firstShownRow() * VividLayer::kRowHeight;
    SceneX* scene = currentScene();
    const bool singleTrack = tracks_ != nullptr && tracks_->setMode;
    for (VividLayer* row : rows_) {
        SceneMember* shown = row->member();
        // A non-track row whose member has a Warp track named after it (name + "_AnimTrack") is
        // parked far off screen and its tree hidden, instead of being laid out.
        if (row->kind() != kLayerTrackRow && shown != nullptr && scene != nullptr) {
            auto* track = dynamic_cast<AnimTrack*>(
                scene->findTrack((std::string(shown->name()) + "_AnimTrack").c_str()));
            if (track != nullptr && track->trackType() == AnimTrackType::Warp) {
                row->setBounds(qvRect(-100000, -100000, -99990, -99990));
                row->hideTree();
                continue;
            }
        }
        // Off-screen, a row lays out only its sub-rows.
        row->layoutRows(0, y, 0, width, singleTrack);
    }
    int next = 0;
    // Ids are renumbered after layout, then the scroll range is brought up to date.
    for (VividLayer* row : rows_) row->assignCommandIds(next);
    layout();
    setNeedsRedraw();
}

void VividLayerList::layout() {
    // Without a scroll bar there is no range to keep.
    if (scrollBar_ == nullptr) return;
    qvRect client;
    getClientRect(client);
    const int visible = client.getHeight() - kButtonBarHeight;
    if (rows_.count == 0) {
        scrollBar_->setRange(0, 0);
        return;
    }
    qvRect first;
    rows_[0]->getBounds(first);
    int h = first.getHeight();
    // The first row's height is used, falling back to kRowHeight when it is zero, negative or
    // larger.
    if (h <= 0 || h > VividLayer::kRowHeight) h = VividLayer::kRowHeight;
    const int total = layerCount(true) * h;
    if (total > visible) {
        // With h = 20, 10 shown rows (total 200) and visible 150: range (50 + 18) / 20 = 3 and
        // page size (150 + 18) / 20 = 8.
        scrollBar_->setRange(0, (total - visible + h - 2) / h);
        scrollBar_->setPageSize((visible + h - 2) / h);
    } else {
        scrollBar_->setRange(0, 0);
    }
}

void VividLayerList::setScrollRow(int n) {
    // scrollRow_ is stored even when a scroll bar exists; positionRows then uses the bar's value
    // instead.
    const int from = scrollRow_;
    scrollRow_ = n;
    // Without a scroll bar a new scroll row moves the laid-out rows by whole
    // rows: their windows and pixels scroll together and only the strip
    // that comes into view is painted.
    if (scrollBar_ == nullptr && n != from && holder_ != nullptr) {
        // Going from row 0 to row 2 gives dy = -2 * kRowHeight, so the rows move up.
        const int dy = (from - n) * VividLayer::kRowHeight;
        GrowArray<qvWindow*> shown{0, 10};
        GrowArray<VividLayer*> waiting{0, 10};
        for (qvWindow* child : holder_->getChildren()) {
            auto* row = dynamic_cast<VividLayer*>(child);
            if (row == nullptr) continue;
            if (row->isCreatePending()) {
                // A row that waits for its windows moves in its bounds only.
                if (row->isHidden()) continue;
                qvRect b;
                row->getBounds(b);
                b.moveTo(b.left, b.top + dy);
                row->storeBounds(b);
                waiting.append(row);
            } else if ((GetWindowLongA(row->getHwnd(), GWL_STYLE) & WS_VISIBLE) != 0) {
                shown.append(child);
            }
        }
        qvRect client;
        holder_->getClientRect(client);
        scrollPixelsAndChildren(holder_, client, dy, shown);
        // Rows that the scroll brings into view get their windows there.
        for (VividLayer* row : waiting) {
            qvRect b;
            row->getBounds(b);
            // A waiting row gets its windows only once its moved bounds overlap the holder's
            // client height.
            if (b.bottom > 0 && b.top < client.getHeight()) row->makeWaitingHandles();
        }
        return;
    }
    positionRows();
}

void VividLayerList::setScroll(int pixels) {
    // Zero or negative pixels give row 0. Others are truncated: 45 px with a 20 px row gives row
    // 2.
    const int n = pixels > 0 ? pixels / VividLayer::kRowHeight : 0;
    if (scrollBar_ != nullptr)
        scrollBar_->setValue(n);
    else
        scrollRow_ = n;
    positionRows();
}

void VividLayerList::commitRenames() {
    // Nested rows are included, so a name typed in any row is applied.
    GrowArray<VividLayer*> all{0, 10};
    collectLayers(all);
    for (VividLayer* row : all) row->commitRename();
}

void VividLayerList::deselectAll() {
    // Each top-level row deselects its own tree.
    for (VividLayer* row : rows_) row->deselectTree();
}

void VividLayerList::placeButtons() {
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    // Ten slots hold the longer of the two lists.
    qvPictureButton* order[10] = {};
    int count = 0;
    if (listKind_ == kLayerObjectRow) {
        qvPictureButton* list[] = {
            deleteButton_, ungroupButton_,   groupButton_, convertButton_,     nullButton_,
            latheButton_,  primitiveButton_, textButton_,  illustratorButton_, importButton_};
        for (qvPictureButton* b : list) order[count++] = b;
    } else if (listKind_ == kLayerRenderRow) {
        qvPictureButton* list[] = {deleteButton_, addProjectButton_, addCurrentProjectButton_};
        for (qvPictureButton* b : list) order[count++] = b;
    }
    // The layout matches the constructor's (24 px steps from w - 40), but buttons that are null
    // take no slot, so the later ones close up.
    int x = w - 40;
    for (int i = 0; i < count; ++i) {
        if (order[i] == nullptr) continue;
        order[i]->setBounds(qvRect(x, h - kButtonBarHeight, x + 24, h));
        x -= 24;
    }
}

void VividLayerList::setBounds(const qvRect& rect) {
    // The base bounds are set first, so getClientRect returns the new size for the children.
    qvControl::setBounds(rect);
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    if (scrollBar_ != nullptr) {
        scrollBar_->setBounds(
            qvRect(w - kScrollBarWidth, 0, w, h - kButtonBarHeight > 0 ? h - kButtonBarHeight : 0));
        holder_->setBounds(qvRect(0, 0, w - kScrollBarWidth, h - kButtonBarHeight));
    } else {
        // Without a scroll bar the holder takes the full width, and the full height when there is
        // no button bar.
        holder_->setBounds(qvRect(0, 0, w, hasButtonBar_ ? h - kButtonBarHeight : h));
    }
    // Buttons, then the scroll range, then the rows: positionRows reads the scroll value after
    // layout has bounded it.
    placeButtons();
    layout();
    positionRows();
    setNeedsRedraw();
}

// --- Painting, mouse and wheel ---

bool VividLayerList::onDraw(qvEvent&) {
    // Counted on every paint, read through paintCount().
    ++paintCount_;
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    if (hasButtonBar_) {
        qvBrush bar(0xBFFF, 0xBFFF, 0xBFFF);
        // The bar strip stops kScrollBarWidth short of the right edge. The border below is drawn
        // around the whole client area, plus a line above the strip.
        buffer.fillRect(qvRect(0, h - kButtonBarHeight, w - kScrollBarWidth, h), bar);
        qvColor grey(9);
        qvPen pen(1, &grey);
        pen.selectInto(&buffer);
        buffer.moveTo(0, 0);
        buffer.lineTo(w, 0);
        buffer.lineTo(w, h);
        buffer.lineTo(0, h);
        buffer.lineTo(0, 0);
        buffer.moveTo(0, h - kButtonBarHeight);
        buffer.lineTo(w - kScrollBarWidth, h - kButtonBarHeight);
        pen.deselect();
    }
    // Children paint themselves, so each is marked for repainting after the list.
    holder_->setNeedsRedraw();
    if (scrollBar_ != nullptr) scrollBar_->setNeedsRedraw();
    if (hasButtonBar_) {
        for (qvPictureButton* b :
             {latheButton_, nullButton_, primitiveButton_, textButton_, illustratorButton_,
              importButton_, convertButton_, groupButton_, ungroupButton_, addProjectButton_,
              addCurrentProjectButton_, deleteButton_})
            if (b != nullptr) b->setNeedsRedraw();
    }
    buffer.copyTo(paint);
    return false;
}

bool VividLayerList::onMouseDown(qvEvent&) {
    // Presses, releases and moves on the list itself are left unhandled; the holder and rows take
    // them.
    return false;
}

bool VividLayerList::onMouseUp(qvEvent&) {
    return false;
}

bool VividLayerList::onMouseMove(qvEvent&) {
    return false;
}

void VividLayerList::onMouseEnter(const qvPoint& point) {
    // Entering or leaving the list applies any name being typed before the base class handles the
    // pointer.
    commitRenames();
    qvControl::onMouseEnter(point);
}

void VividLayerList::onMouseLeave(const qvPoint& point) {
    // Leaving applies names as entering does, then passes the pointer to the base class.
    commitRenames();
    qvControl::onMouseLeave(point);
}

bool VividLayerList::onMouseWheel(float, float dy) {
    // Without a scroll bar the wheel is reported handled and nothing scrolls.
    if (scrollBar_ == nullptr) return true;
    // dy is truncated, so a delta of 0.5 scrolls no rows.
    const int steps = static_cast<int>(dy);
    scrollBar_->scrollBy(steps);
    positionRows();
    setNeedsRedraw();
    return false;
}
