// VividLayer: drawing, mouse, keys, commands and drag and drop.
// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/controls/layer_row.h"
// clang-format on

#include <cstdlib>
#include <string>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_timeline.h"
#include "document/object_manager.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "text/text_block.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/key_state.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture_button.h"
#include "ui/controls/layer_list.h"
#include "ui/controls/panel_link.h"

namespace {

// Key codes matched against event.keyCode in onKeyDown and onKeyUp. Space and Backspace use their
// ASCII values; the arrow and Delete codes are compared as given.
constexpr int kKeySpace = 32;
constexpr int kKeyBackspace = 8;
constexpr int kKeyUp = 1038;
constexpr int kKeyDown = 1040;
constexpr int kKeyDelete = 1046;
// The pointer must move this far from the press before a row drags.
constexpr int kDragDistance = 5;

// Scales 8-bit channels to the 16-bit range that qvColor takes here: 255 * 257 = 65535 and 0 stays
// 0, so 126 becomes 32382.
qvColor rgb8(int r, int g, int b) {
    return qvColor(r * 257, g * 257, b * 257, 0);
}

}  // namespace

// --- Drawing ---

bool VividLayer::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    // Rows other than render rows draw nothing while they show no scene member. The paint device
    // is still created before this check.
    if (kind_ != kLayerRenderRow && member() == nullptr) return false;
    // Everything is drawn into the offscreen buffer first, and copyTo at the end hands the window
    // the finished row in one step instead of fill by fill.
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    drawRow(buffer);
    buffer.copyTo(paint);
    return false;
}

void VividLayer::drawRow(qvDevice& device) {
    qvRect client;
    getClientRect(client);
    const int h = client.getHeight();
    const int left = nameAreaLeft();
    // The name area ends where the right-hand button columns begin. For example, a 300-pixel row
    // with two right columns of width 20 would end the area at 260.
    const int right = client.getWidth() - kColumnWidth * rightColumnCount();
    {
        qvBrush strip(rgb8(126, 126, 126));
        // The grey strip runs from the end of the left button columns to the name area's left
        // edge. The rectangles here are given as left, top, right, bottom.
        device.fillRect(qvRect(kColumnWidth * columns(), 0, left, h), strip);
    }

    // The row's selection state, as the scene and the timeline have it.
    bool sel = false, ancestorSel = false, hint = false;
    SceneMember* shown = member();
    auto* n = dynamic_cast<DAGNode*>(shown);
    if (kind_ == kLayerRenderRow) {
        // Render rows use only their own selected_ flag and skip the scene and timeline checks.
        sel = selected_;
    } else {
        sel = isSelected();
        // For object rows, ancestorSel is set when any ancestor below the scene root is selected
        // in the scene. The root itself is not checked.
        if (kind_ == kLayerObjectRow && n != nullptr && n->scene() != nullptr)
            for (DAGNode* up = n->parent(); up != nullptr && !up->isRoot(); up = up->parent())
                if (n->scene()->isSelected(up)) ancestorSel = true;
        VividLayerList* owner = list();
        VividTrackManager* tracks = owner != nullptr ? owner->trackManager() : nullptr;
        // When the member has a timeline row with a track, the track's selection replaces the
        // row's own, and object tracks refine it below.
        TimelineRowControl* row = tracks != nullptr && shown != nullptr
                                      ? tracks->findRowOfObject(shown, nullptr)
                                      : nullptr;
        AnimTrack* track = row != nullptr ? row->track() : nullptr;
        if (track != nullptr) {
            sel = track->isSelected();
            SceneMember* trackNode = track->trackNode();
            if (track->trackType() == AnimTrackType::Object && trackNode != nullptr) {
                // For object tracks, a node selected in the scene wins. Otherwise, a top-level
                // node whose timeline row has a selection, or a selected track row, is shown only
                // as a hint. Failing both, the row's own selection applies, plus a hint for a
                // top-level object row whose track is selected.
                if (trackNode->scene() != nullptr && trackNode->scene()->isSelected(trackNode)) {
                    sel = true;
                } else if ((n != nullptr && isTopLevel(n) && row->hasSelection()) ||
                           (kind_ == kLayerTrackRow && sel)) {
                    sel = false;
                    hint = true;
                } else {
                    sel = isSelected();
                    if (kind_ == kLayerObjectRow && n != nullptr && isTopLevel(n) &&
                        track->isSelected())
                        hint = true;
                }
            }
        }
    }

    qvColor back = rgb8(238, 238, 238);
    // pendingInto means a drag is hovering with a drop into this row. It takes precedence over
    // every selection colour.
    const bool pendingInto = dropTarget_ && dropInto_;
    VividLayerList* owner = list();
    VividObjectManager* objects = owner != nullptr ? owner->objectManager() : nullptr;
    if (pendingInto) {
        back = rgb8(127, 76, 76);
    } else if (sel || ancestorSel) {
        // Among selected rows, locked or hidden rows turn grey first. Next comes an ancestor-only
        // selection. The current object, or any selected render row, takes the third colour and
        // other selected rows the last. Unselected rows with a hint or partial selection get the
        // pale colour; all others keep the light grey.
        if ((lock_ != nullptr && lock_->isOn()) || (visibility_ != nullptr && !visibility_->isOn()))
            back = rgb8(157, 157, 157);
        else if (!sel)
            back = rgb8(120, 106, 214);
        else if (kind_ == kLayerRenderRow ||
                 (objects != nullptr && shown != nullptr &&
                  static_cast<SceneMember*>(objects->currentObject()) == shown))
            back = rgb8(153, 32, 31);
        else
            back = rgb8(85, 149, 110);
    } else if (hint || partiallySelected_) {
        back = rgb8(192, 167, 167);
    }
    {
        qvBrush brush(back);
        device.fillRect(qvRect(left, 0, right, h), brush);
    }
    {
        qvColor grey(9);
        qvPen pen(1, &grey);
        pen.selectInto(&device);
        // Top and right edges are drawn with the first pen. right - 1 and h - 1 keep the lines
        // inside the filled rectangle.
        device.moveTo(left, 0);
        device.lineTo(right - 1, 0);
        device.lineTo(right - 1, h);
        pen.deselect();
        qvPen black(1, nullptr);
        black.selectInto(&device);
        // Left and bottom edges are drawn with the pen named black.
        device.moveTo(left, 0);
        device.lineTo(left, h - 1);
        device.lineTo(right, h - 1);
        black.deselect();
    }
    if (dropTarget_ && !dropInto_) {
        qvBrush bar(qvColor(65535, 59636, 0, 0));
        // The between-rows drop bar is 3 pixels tall, at the top for a drop above and otherwise at
        // the bottom. With h = 20 it covers y 17 to 20.
        const int top = dropAbove_ ? 0 : h - 3;
        device.fillRect(qvRect(left, top, right, top + 3), bar);
    }
    qvFont font(0);
    font.selectInto(&device);
    // White text goes on the drop-into and selection backgrounds. Hint, partial and plain rows use
    // black text.
    const bool white = pendingInto || sel || ancestorSel;
    SetTextColor(device.getHdc(), white ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // The name stands 4 pixels below the row's top, as the system's text drawing puts word-broken
    // text at the top of its box, whatever the vertical-centre flag says: centred in the box,
    // which reaches 3 pixels past the row, its descenders would be cut off.
    device.drawTextTransparent(displayText().c_str(), qvRect(left + 5, 4, right + 5, 4 + h - 1), 0,
                               true, 0);
    font.deselect();
}

// --- Mouse ---

void VividLayer::clearPressFlags() {
    // Clears all per-press and drop flags together. It is called on press, on release and on a
    // self-drop, so no drag or drop state from one gesture carries into the next.
    pressHandled_ = dragStarted_ = dropTarget_ = dropAbove_ = dropInto_ = false;
}

bool VividLayer::onMouseDown(qvEvent& event) {
    // The base drag control sees the press before the flags are reset.
    qvDragCtl::onMouseDown(event);
    clearPressFlags();
    // A press on the button columns only notifies a selection clear. It does not record a press
    // point or mark the press as handled.
    if (inButtonArea(event.position.x)) {
        notify(kLayerClearSelection, kEventOther);
        return false;
    }
    // Stored for the drag-distance test in onMouseMove.
    pressPoint_ = event.position;
    VividLayerList* owner = list();
    VividTrackManager* tracks = owner != nullptr ? owner->trackManager() : nullptr;
    SceneMember* shown = member();
    bool already = false;
    // A track row counts as already selected only when its track is selected and the track's node
    // is also selected in its scene.
    if (kind_ == kLayerTrackRow) {
        TimelineRowControl* row = tracks != nullptr && shown != nullptr
                                      ? tracks->findRowOfObject(shown, nullptr)
                                      : nullptr;
        AnimTrack* track = row != nullptr ? row->track() : nullptr;
        SceneMember* trackNode = track != nullptr ? track->trackNode() : nullptr;
        already = track != nullptr && track->isSelected() && trackNode != nullptr &&
                  trackNode->scene() != nullptr && trackNode->scene()->isSelected(trackNode);
    } else {
        already = isSelected();
    }
    // A press on an already selected row changes nothing, and pressHandled_ stays false. If the
    // pointer is released without dragging, onMouseUp sends the click. If it drags, the whole
    // selection is dragged without first collapsing to this row.
    if (already) return false;
    if (kind_ != kLayerTrackRow) {
        sendCommand(getCommandId(), kLayerClick, kEventOther);
    } else if (tracks != nullptr && shown != nullptr) {
        TimelineRowControl* row = tracks->findRowOfObject(shown, nullptr);
        if (row != nullptr) {
            // Track rows select their timeline row directly, with Shift extending. The scene
            // selection is then mirrored: Shift adds the node, otherwise it replaces the
            // selection.
            tracks->selectRow(row, true, event.shiftDown != 0, true);
            tracks->selectTrackRows(-1, false);
            AnimTrack* track = row->track();
            SceneMember* trackNode = track != nullptr ? track->trackNode() : nullptr;
            if (trackNode != nullptr && trackNode->scene() != nullptr) {
                if (event.shiftDown)
                    trackNode->scene()->addToSelection(trackNode, 1, true, true);
                else
                    trackNode->scene()->select(trackNode, 1);
            }
            // Alt also selects the objects of every selected timeline row. owner is non-null on
            // this path because tracks came from it.
            if (event.altDown) tracks->selectObjectsOfSelectedRows(nullptr);
            if (VividObjectManager* objects = owner->objectManager())
                objects->refreshSelection(false);
        }
    }
    notify(kLayerClick, kEventOther);
    // Stops onMouseUp from sending the click a second time.
    pressHandled_ = true;
    return false;
}

bool VividLayer::onMouseMove(qvEvent& event) {
    // Moves without a pressed button take the plain control path and run no drag logic.
    if (!isButtonDown()) return qvControl::onMouseMove(event);
    VividLayerList* owner = list();
    VividTrackManager* tracks = owner != nullptr ? owner->trackManager() : nullptr;
    // Rows standing for tracks do not drag while the track manager's setMode is on.
    if (representsTrack_ && tracks != nullptr && tracks->setMode) return false;
    qvDragCtl::onMouseMove(event);
    // A move of 5 pixels or more on either axis starts the drag. From a press at (100, 40), a move
    // to (103, 45) starts it through y; a move to (104, 44) does not.
    if (std::abs(event.position.x - pressPoint_.x) >= kDragDistance ||
        std::abs(event.position.y - pressPoint_.y) >= kDragDistance)
        pressHandled_ = dragStarted_ = true;
    return false;
}

bool VividLayer::onMouseUp(qvEvent& event) {
    if (inButtonArea(event.position.x)) {
        // A release over the buttons runs the base release with suppressClickNotify raised for
        // just that call, then skips the row's own release handling.
        suppressClickNotify = true;
        qvDragCtl::onMouseUp(event);
        suppressClickNotify = false;
        return false;
    }
    // A press that was neither handled nor dragged sends its click on release, unless the row is
    // locked.
    if (!pressHandled_ && !isLocked()) sendCommand(getCommandId(), kLayerClick, kEventOther);
    VividLayerList* owner = list();
    // After every release on a non-render row, the timeline captures the selected objects.
    if (kind_ != kLayerRenderRow && owner != nullptr && owner->trackManager() != nullptr)
        owner->trackManager()->captureSelectedObjects();
    // The release that ends a double click leaves the focus in the name
    // field that the double click opened.
    if (!isRenaming()) takeFocus(this);
    setNeedsRedraw();
    // The flags are cleared before the base release runs.
    clearPressFlags();
    qvDragCtl::onMouseUp(event);
    return false;
}

bool VividLayer::onDoubleClick(qvEvent& event) {
    // A double click on the button columns is treated as a plain release.
    if (inButtonArea(event.position.x)) return onMouseUp(event);
    VividLayerList* owner = list();
    VividTrackManager* tracks = owner != nullptr ? owner->trackManager() : nullptr;
    // The release is run first, so the double click also ends the press as a single click would.
    onMouseUp(event);
    // Track rows do not open a rename while the track manager's setMode is on.
    if (kind_ == kLayerTrackRow && tracks != nullptr && tracks->setMode) return false;
    if (kind_ == kLayerRenderRow) {
        notify(kLayerRenderDoubleClick, kEventOther);
        return false;
    }
    // Renames pending in other rows are committed before this row's name field opens with the
    // displayed text and takes the focus.
    if (owner != nullptr) owner->commitRenames();
    makeNameField();
    nameField_->setText(displayText().c_str());
    nameField_->show();
    takeFocus(nameField_);
    nameField_->focusTextEntry();
    nameField_->setNeedsRedraw();
    return false;
}

void VividLayer::onMouseEnter(const qvPoint& point) {
    qvControl::onMouseEnter(point);
}

void VividLayer::onMouseLeave(const qvPoint& point) {
    // Leaving the row commits any rename in progress.
    commitRename();
    qvControl::onMouseLeave(point);
}

// --- Keys ---

bool VividLayer::onKeyDown(qvEvent& event) {
    switch (event.keyCode) {
        // Space sends the row's twirl command and is consumed here and in onKeyUp, so neither call
        // reaches the main window for it.
        case kKeySpace:
            sendCommand(getCommandId() + kPartTwirl, 0, kEventOther);
            return false;
        // The arrow keys notify the list and are then passed on to the main window as well.
        case kKeyUp:
            notify(kLayerArrowUp, kEventOther);
            break;
        case kKeyDown:
            notify(kLayerArrowDown, kEventOther);
            break;
        case kKeyBackspace:
        case kKeyDelete:
            // Backspace and Delete are consumed only on render rows. On other rows they fall
            // through to the main window.
            if (kind_ == kLayerRenderRow) {
                notify(kLayerRenderDelete, kEventOther);
                return false;
            }
            break;
        default:
            break;
    }
    qvWindow* frame = panelLink().mainWindow();
    // With no main window, the key is reported as true.
    return frame != nullptr ? frame->onKeyDown(event) : true;
}

bool VividLayer::onKeyUp(qvEvent& event) {
    if (event.keyCode == kKeySpace) return false;
    qvWindow* frame = panelLink().mainWindow();
    return frame != nullptr ? frame->onKeyUp(event) : true;
}

// --- Commands ---

void VividLayer::tellParentSelected(int id) {
    // Only a selected row forwards a toggle to its parent window, as kLayerToggleSelected under
    // the part's command id.
    if (selected_ && parent != nullptr) parent->sendCommand(id, kLayerToggleSelected, kEventOther);
}

void VividLayer::handleRowClick(qvEvent& event) {
    VividLayerList* owner = list();
    const int id = getCommandId();
    // tree is reused for every row's collection. The shift-range loop resets its count before each
    // row.
    GrowArray<VividLayer*> tree{0, 10};
    if (event.shiftDown) {
        VividLayer* anchor = owner != nullptr ? owner->firstSelectedVisible() : nullptr;
        if (anchor != nullptr) {
            // Shift with an anchor (the first selected visible row) clears the selection, then
            // selects every visible row from the anchor to this row inclusive, with their
            // descendants. An anchor at index 7 and a click at 3 cover rows 3 to 7.
            const int a = owner->visibleIndexOf(anchor), b = owner->visibleIndexOf(this);
            owner->deselectAll();
            for (int i = std::min(a, b); i <= std::max(a, b); ++i) {
                if (VividLayer* row = owner->rowAtVisibleIndex(i)) {
                    tree.count = 0;
                    row->collectSelfAndDescendants(tree);
                    for (VividLayer* r : tree) r->setSelected(true, true);
                }
            }
        } else {
            // With no anchor, Shift selects this row and its descendants without clearing the
            // others.
            setSelectedFlag(true);
            collectSelfAndDescendants(tree);
            for (VividLayer* r : tree) r->setSelected(isSelected(), true);
        }
    } else if (event.controlDown) {
        // Ctrl flips this row's flag, and its descendants follow the new value.
        setSelectedFlag(!isSelected());
        const bool now = isSelected();
        collectSelfAndDescendants(tree);
        for (VividLayer* r : tree) r->setSelected(now, true);
    } else if (event.altDown) {
        // Alt clears the selection and climbs to the top-level row through the list. It selects
        // that row's descendants (collectDescendants, not the row itself) and makes this row's
        // member the scene's primary selection.
        if (parent != nullptr) parent->sendCommand(id, kLayerClearSelection, kEventOther);
        VividLayer* top = this;
        while (owner != nullptr) {
            VividLayer* up = owner->parentRowOf(top);
            if (up == nullptr) break;
            top = up;
        }
        top->collectDescendants(tree);
        for (VividLayer* r : tree) r->setSelected(true, true);
        SceneMember* shown = member();
        if (shown != nullptr && shown->scene() != nullptr)
            shown->scene()->makePrimarySelection(shown);
    } else {
        // A plain click clears the selection through the parent, then selects this row and its
        // descendants.
        if (parent != nullptr) parent->sendCommand(id, kLayerClearSelection, kEventOther);
        setSelectedFlag(true);
        collectSelfAndDescendants(tree);
        for (VividLayer* r : tree) r->setSelected(true, true);
    }
}

bool VividLayer::handleToggle(int part, qvEvent& event) {
    VividLayerList* owner = list();
    // Only events with value 0 toggle; any other value returns false.
    if (event.value != 0) return false;
    if (owner != nullptr) owner->commitRenames();
    // A part's command id is the row's base id plus the part offset. handleEvent recovers the part
    // with source % commandIdsPerRow().
    const int id = getCommandId() + part;
    switch (part) {
        case kPartTwirl:
            twirl_->toggle();
            // Each toggle first flips its button, then applies the state read back from the
            // button.
            setOpen(isOpen());
            // The twirl is forwarded to the parent whether or not the row is selected, unlike the
            // other parts.
            if (parent != nullptr) parent->sendCommand(id, kLayerToggleSelected, kEventOther);
            return true;
        case kPartVisibility: {
            visibility_->toggle();
            setVisible(isVisible());
            // Track rows do not forward visibility changes.
            if (kind_ != kLayerTrackRow) tellParentSelected(id);
            SceneMember* shown = member();
            // Hiding a member that is selected in its scene makes the object manager refresh the
            // selection.
            if (!isVisible() && shown != nullptr && shown->scene() != nullptr &&
                shown->scene()->isSelected(shown) && owner != nullptr &&
                owner->objectManager() != nullptr)
                owner->objectManager()->refreshSelection(false);
            return true;
        }
        case kPartLock:
            lock_->toggle();
            setLocked(isLocked());
            tellParentSelected(id);
            return true;
        case kPartTrackSolo:
            // The solo buttons step through their states with nextState. Solo and ghost are then
            // read back together.
            trackSolo_->nextState();
            setTrackSoloGhost(isTrackSolo(), isTrackGhost());
            tellParentSelected(id);
            return true;
        case kPartDrawingVisibility:
            drawingVisibility_->toggle();
            setDrawingVisible(isDrawingVisible());
            tellParentSelected(id);
            return true;
        case kPartEditorSolo:
            editorSolo_->nextState();
            setEditorSoloGhost(isEditorSolo(), isEditorGhost());
            tellParentSelected(id);
            return true;
        default:
            return false;
    }
}

bool VividLayer::handleEvent(qvEvent& event) {
    // Events with source id 0 and a value below -1000 are swallowed with true, except
    // kNotifyPreClick.
    if (event.sourceId == 0 && event.value < -1000 && event.value != kNotifyPreClick) return true;
    const int source = event.sourceId;
    // passOn forwards the event's source and value unchanged to the parent window and returns
    // false.
    auto passOn = [&]() {
        if (parent != nullptr) parent->sendCommand(source, event.value, kEventOther);
        return false;
    };
    if (event.value == kNotifyPreClick) return passOn();
    // part is the offset within this row's block of ids. If commandIdsPerRow() were 20, source 143
    // would give part 3. Parts beyond kPartTextBatch are dropped.
    const int part = source % commandIdsPerRow();
    if (part > kPartTextBatch) return false;
    VividLayerList* owner = list();
    switch (part) {
        case kPartRow:
            // A row click applies the selection here and is then passed on so the parent can react
            // too.
            if (event.value == kLayerClick) handleRowClick(event);
            return passOn();
        case kPartName:
            if (owner != nullptr) owner->commitRenames();
            return false;
        case kPartTwirl:
        case kPartVisibility:
        case kPartLock:
        case kPartDrawingVisibility:
        case kPartEditorSolo:
            // Nonzero values are forwarded without toggling.
            if (event.value != 0) return passOn();
            handleToggle(part, event);
            // The twirl is not passed on here because handleToggle has already sent it to the
            // parent.
            if (part == kPartTwirl) return false;
            return passOn();
        case kPartTrackSolo:
            if (event.value != 0) return passOn();
            // On warp tracks, the track solo part does not toggle; it only commits pending
            // renames.
            if (warpTrack_) {
                if (owner != nullptr) owner->commitRenames();
                return false;
            }
            handleToggle(part, event);
            return passOn();
        case kPartSelectChildren:
            selectChildMembers();
            return passOn();
        case kPartLink: {
            SceneMember* shown = member();
            DAGNode* n = node();
            Object* object = asObject(shown);
            SceneX* scene = dynamic_cast<SceneX*>(shown != nullptr ? shown->scene() : nullptr);
            bool linked = false;
            TextBlock* block = shown != nullptr ? textBlockOfObject(shown) : nullptr;
            const bool fragments = object != nullptr && object->hasOption(kObjectHasFragments);
            // A text block without fragments flips its link state, and an object with fragments
            // flips kNodeLinkChildren on its node. When linking turns on, the scene expands its
            // selection, the object manager refreshes and select-children is disabled. When it
            // turns off, select-children is enabled again.
            if (block != nullptr && !fragments) {
                block->setLinkState(block->linkState() == TextBlock::kNotLinked
                                        ? TextBlock::kLinked
                                        : TextBlock::kNotLinked);
                linked = block->linkState() == TextBlock::kLinked;
            } else if (fragments && n != nullptr) {
                n->setNodeFlags(kNodeLinkChildren, !n->hasNodeFlags(kNodeLinkChildren));
                linked = n->hasNodeFlags(kNodeLinkChildren);
            }
            if (block != nullptr || fragments) {
                if (linked) {
                    link_->setOn();
                    if (scene != nullptr) scene->expandSelection();
                    if (owner != nullptr && owner->objectManager() != nullptr)
                        owner->objectManager()->refreshSelection(false);
                    selectChildren_->disable();
                } else {
                    link_->setOff();
                    selectChildren_->enable();
                }
            }
            // The object controls panel is updated after every link click, including one that
            // changed nothing.
            panelLink().updateControls(kPanelObjectControls, 0);
            return false;
        }
        default:
            return passOn();
    }
}

// --- Drag and drop ---

namespace {

bool lockedRow(VividLayer* row) {
    // Rows whose member is not a DAG node are never counted as locked here.
    auto* n = dynamic_cast<DAGNode*>(row->member());
    return n != nullptr && n->isLocked(true);
}

}  // namespace

bool VividLayer::dragEnter(qvWindow* dragged, const qvPoint& position) {
    auto* other = dynamic_cast<VividLayer*>(dragged);
    // Both rows must be draggable and neither may be locked.
    if (other == nullptr || !other->draggable_ || !draggable_) return false;
    if (lockedRow(other) || lockedRow(this)) return false;
    bool show = true;
    // Runs dragOver immediately so the drop marks appear as soon as the drag enters.
    dragOver(dragged, position, show);
    return true;
}

bool VividLayer::dragOver(qvWindow* dragged, const qvPoint& position, bool&) {
    auto* other = dynamic_cast<VividLayer*>(dragged);
    auto refuse = [this]() {
        // refuse clears all drop marks and redraws, so no marker stays on a row that refuses.
        dropTarget_ = dropAbove_ = dropInto_ = false;
        setNeedsRedraw();
        return false;
    };
    if (other == nullptr || !other->draggable_ || !draggable_) return false;
    // The button columns refuse drops.
    if (inButtonArea(position.x)) return refuse();
    qvRect client;
    getClientRect(client);
    const int h = client.getHeight(), y = position.y;
    if (other->representsTrack_) {
        // A track may be dropped only on a track row, and a warp track row accepts only warp
        // tracks. The upper half means above: with h = 20, y 10 is above and y 11 is below. A
        // dragged object track may not go above a row without objectTrack_.
        if (!representsTrack_ || (warpTrack_ && !other->warpTrack_)) return refuse();
        dropTarget_ = true;
        dropAbove_ = y <= h / 2;
        dropInto_ = false;
        if (other->objectTrack_ && !objectTrack_ && dropAbove_) return refuse();
    } else if (representsTrack_) {
        // A non-track row can only be dropped into a track row. This is refused when the dragged
        // row has objectTrack_ and this row does not.
        dropTarget_ = true;
        dropAbove_ = false;
        dropInto_ = true;
        if (other->objectTrack_ && !objectTrack_) return refuse();
    } else {
        dropTarget_ = true;
        // On plain rows, y up to 5 means above, y of h - 5 or more means below, and the middle
        // means into. With h = 20: 0-5 above, 6-14 into, 15-19 below.
        dropAbove_ = y <= 5;
        dropInto_ = !dropAbove_ && y < h - 5;
    }
    // Render rows take no drop into; a middle drop on them becomes a drop below.
    if (kind_ == kLayerRenderRow) dropInto_ = false;
    setNeedsRedraw();
    return true;
}

void VividLayer::dragLeave(qvWindow*, const qvPoint&) {
    dropTarget_ = false;
    setNeedsRedraw();
}

bool VividLayer::drop(qvWindow* dragged, const qvPoint& position) {
    // Dropping a row on itself only ends the press.
    if (dragged == this) {
        clearPressFlags();
        setNeedsRedraw();
        return true;
    }
    // On object rows, a drop on the button columns goes to the animation timeline panel as a
    // command, when that panel exists.
    if (kind_ == kLayerObjectRow && inButtonArea(position.x)) {
        if (panelLink().hasPanel(kPanelAnimationTimeline))
            panelLink().sendCommand(kPanelAnimationTimeline, 10029, 10036);
        return true;
    }
    // A drop into a selected row is cancelled.
    if (dropTarget_ && dropInto_ && isSelected()) dropTarget_ = false;
    if (auto* other = dynamic_cast<VividLayer*>(dragged)) other->setNeedsRedraw();
    setNeedsRedraw();
    // The parent is told the drop kind under this row's command id. dropInto_ is still read after
    // dropTarget_ is cleared.
    if (dropTarget_) {
        dropTarget_ = false;
        if (parent != nullptr)
            parent->sendCommand(getCommandId(), dropInto_ ? kLayerDropInto : kLayerDropAbove,
                                kEventOther);
    }
    VividLayerList* owner = list();
    // After every non-render drop, including a cancelled one, the object manager refreshes.
    if (kind_ != kLayerRenderRow && owner != nullptr && owner->objectManager() != nullptr)
        owner->objectManager()->refreshAfterEdit(true, true);
    return true;
}
