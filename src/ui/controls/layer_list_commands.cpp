// VividLayerList: the commands of rows, scroll bar, holder and buttons.
// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/controls/layer_list.h"
// clang-format on

#include "animation/track_manager/track_manager.h"
#include "animation/track_timeline.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "simulation/render_item_unit.h"
#include "toolkit/key_state.h"
#include "toolkit/picture_button.h"
#include "toolkit/scroll_bar.h"
#include "ui/controls/panel_link.h"

namespace {

// Alert text for ids 1000003 and 1000004, shown when there is no object manager or when its create
// call reports failure.
constexpr const char* kNoTrackText = "\rSelect a Track Layer and try again.";
// Source ids below this belong to rows (16 a row).
constexpr int kRowIdLimit = 1000000;

}  // namespace

// Clears through the object manager and refreshes its selection when there is one, otherwise
// straight on the scene; then drops the timeline's row selection and updates the timeline panel
// and, if present, the animation controls panel.
void VividLayerList::clearSceneSelection() {
    if (objects_ != nullptr) {
        objects_->clearSelection();
        objects_->refreshSelection(false);
    } else if (SceneX* scene = currentScene()) {
        scene->clearSelection(true);
    }
    if (tracks_ != nullptr) tracks_->selectRow(nullptr, true, false, false);
    panelLink().updateControls(kPanelAnimationTimeline, 0);
    if (panelLink().hasPanel(kPanelAnimationControls))
        panelLink().updateControls(kPanelAnimationControls, 0);
}

// Routes an event by its source id: row ids go to handleRowEvent, the list's own ids to their
// command, and any other id returns true untouched; every case in the switch returns false.
bool VividLayerList::handleEvent(qvEvent& event) {
    const int source = event.sourceId, v = event.value;
    // Values below -1000 are ignored, except the pre-click notice, which must still reach the row
    // so that undo can be recorded.
    if (v < -1000 && v != kNotifyPreClick) return true;
    if (source >= 0 && source < kRowIdLimit && rows_.count > 0) {
        VividLayer* row = rowAtIndex(source / VividLayer::commandIdsPerRow());
        // A row id whose row is missing falls through and matches no case below, so it returns
        // false for a pre-click and true otherwise.
        if (row != nullptr)
            return handleRowEvent(row, source % VividLayer::commandIdsPerRow(), event);
    }
    // A pre-click on a non-row source is consumed here, before commitRenames, so it triggers no
    // rename and no command.
    if (v == kNotifyPreClick) return false;
    commitRenames();
    switch (source) {
        case kScrollBarId:
            if (scrollBar_ == nullptr) return false;
            // When the scroll bar rejects the event, the rows are not repositioned.
            if (!scrollBar_->applyScrollEvent(event.kind, v)) return false;
            break;
        case 1000003:
            // Failure here is a null result, while createNullObject below reports failure with a
            // nonzero one.
            if (objects_ == nullptr ||
                objects_->createLatheOrVectorObject(true, nullptr, true, nullptr, true,
                                                    event.controlDown != 0, true) == nullptr) {
                showAlert(kNoTrackText);
                return false;
            }
            break;
        case 1000004:
            if (objects_ == nullptr ||
                objects_->createNullObject(currentScene(), true, event.controlDown != 0, true) !=
                    0) {
                showAlert(kNoTrackText);
                return false;
            }
            break;
        case 1000005:
            if (objects_ != nullptr)
                objects_->createPrimitive(currentScene(), true, 1, event.controlDown != 0, true,
                                          nullptr);
            break;
        case 1000006:
            if (objects_ != nullptr) objects_->create3DText(nullptr, nullptr, false, 0, 0);
            break;
        case 1000008:
            if (objects_ != nullptr)
                objects_->openIllustratorFile(1, false, false, nullptr, event.controlDown != 0);
            break;
        case 1000009:
            if (objects_ != nullptr)
                objects_->import3DModel(nullptr, nullptr, nullptr, event.controlDown != 0);
            break;
        case 1000010:
            if (queueOwner_ != nullptr) queueOwner_->addProject(false, nullptr);
            break;
        case 1000011:
            if (queueOwner_ != nullptr) queueOwner_->addProject(true, nullptr);
            break;
        case 1000012:
            // The event value is passed on: 0 makes deleteSelection ask first, while nonzero skips
            // the question and also allows deleting a scene selection that has no selected row.
            deleteSelection(v);
            return false;
        case 1000013:
            group(nullptr);
            return false;
        case 1000014:
            ungroup(true);
            return false;
        case 1000015:
            if (objects_ != nullptr) objects_->convertObject();
            break;
        case kHolderId:
            handleHolderEvent(event);
            return false;
        default:
            return true;
    }
    // Only the cases that break reach here; delete, group, ungroup and holder events return before
    // this repositioning.
    positionRows();
    setNeedsRedraw();
    return false;
}

// part is the row-relative command index (source id modulo commandIdsPerRow), and v is the event
// value that says what happened to the row.
bool VividLayerList::handleRowEvent(VividLayer* row, int part, qvEvent& event) {
    const int v = event.value;
    // On the pre-click notice, undo is recorded for the member of every row that has one.
    if (v == kNotifyPreClick) {
        GrowArray<SceneMember*> members{0, 10};
        GrowArray<VividLayer*> all{0, 10};
        collectLayers(all);
        for (VividLayer* r : all)
            if (r->member() != nullptr) members.append(r->member());
        recordUndoForMembers(members, 0);
        return false;
    }
    commitRenames();
    // Arrow keys move to the visible row above or below; without shift the selection is cleared
    // first, and with shift the target is added to it. At the first or last visible row no target
    // exists, and nothing more happens after the deselect.
    if (v == kLayerArrowUp || v == kLayerArrowDown) {
        if (!event.shiftDown) deselectAll();
        const int at = visibleIndexOf(row);
        VividLayer* target =
            at < 0 ? nullptr : rowAtVisibleIndex(at + (v == kLayerArrowUp ? -1 : 1));
        if (target == nullptr) return false;
        // Object lists select the target's member through the object manager (or the row itself
        // without one), track lists select the matching timeline row, and other lists send the row
        // its own click command.
        if (listKind_ == kLayerObjectRow) {
            if (target->member() != nullptr) {
                if (objects_ != nullptr) {
                    objects_->selectByName(target->member()->name(), event.shiftDown != 0);
                    objects_->refreshSelection(false);
                } else {
                    target->setSelected(true, true);
                }
            }
            takeFocus(target);
        } else if (listKind_ == kLayerTrackRow) {
            if (tracks_ != nullptr && target->member() != nullptr)
                if (TimelineRowControl* timelineRow =
                        tracks_->findRowOfObject(target->member(), nullptr))
                    tracks_->selectRow(timelineRow, true, event.shiftDown != 0, true);
            takeFocus(target);
        } else {
            target->sendCommand(target->getCommandId(), kLayerClick, kEventOther);
            takeFocus(target);
        }
        refreshRows();
        setNeedsRedraw();
        return false;
    }
    if (listKind_ == kLayerRenderRow) {
        if (v == kLayerRenderDelete) {
            // Goes through the list's own delete id with value 0, the same id and value that in
            // handleEvent lead to deleteSelection with its question.
            sendCommand(1000012, 0, kEventOther);
            return false;
        }
        if (part == kPartStatus) {
            if (RenderItemUnit* item = row->renderItem())
                item->renderStatus =
                    item->renderStatus != kNotRendered ? kNotRendered : item->completedRenderStatus;
            if (queueOwner_ != nullptr) {
                queueOwner_->saveQueue();
                queueOwner_->layoutRows();
            }
            return false;
        }
        // Selects this row alone and hands it to addProject, which handleEvent otherwise calls
        // with no row.
        if (part == kPartOutput || v == kLayerRenderDoubleClick) {
            deselectAll();
            row->setSelected(true, false);
            setNeedsRedraw();
            redrawTree(true);
            if (queueOwner_ != nullptr) queueOwner_->addProject(false, row);
            setNeedsRedraw();
            return false;
        }
        if (part == kPartTextBatch) {
            if (queueOwner_ != nullptr) {
                queueOwner_->editRenderOptions(row);
                queueOwner_->saveQueue();
            }
            setNeedsRedraw();
            return false;
        }
    } else if (part == kPartTextBatch) {
        return false;
    }
    // After a member is deleted, rows without members are pruned, empty tracks are removed, and
    // render lists save their queue.
    if (v == kLayerMemberDeleted) {
        pruneRows();
        if (tracks_ != nullptr) tracks_->removeEmptyTracks(false);
        refreshRows();
        positionRows();
        notify(1, kEventOther);
        if (listKind_ == kLayerRenderRow && queueOwner_ != nullptr) queueOwner_->saveQueue();
        return false;
    }
    if (v == kLayerClearSelection) {
        if (listKind_ == kLayerRenderRow)
            deselectAll();
        else
            clearSceneSelection();
        return false;
    }
    if (part == kPartName) {
        notify(0, kEventOther);
        return false;
    }
    // A drop is one undo step, except in render lists; object lists store track positions before
    // notify, then relink segments and remove empty tracks after it.
    if (v == kLayerDropAbove || v == kLayerDropInto) {
        SceneX* scene = currentScene();
        if (listKind_ != kLayerRenderRow && scene != nullptr) recordUndoContent(*scene, true);
        moveLayers(row, row->dropAbove(), v == kLayerDropInto, event.controlDown != 0);
        if (listKind_ == kLayerObjectRow && tracks_ != nullptr)
            tracks_->storeCurrentPositions(false, true, false, nullptr, -1, false);
        notify(1, kEventOther);
        if (listKind_ == kLayerObjectRow && tracks_ != nullptr) {
            tracks_->relinkAllSegments();
            tracks_->removeEmptyTracks(false);
        }
        if (listKind_ == kLayerRenderRow && queueOwner_ != nullptr) queueOwner_->saveQueue();
        return false;
    }
    bool handled = true;
    // Values from -99 to -1, and positive ones, count the rows a toggle was dragged over. From
    // visible index 5, v = 3 visits 6, 7 and 8 (the loop stops at 5 + 3 + 1 = 9), and v = -2
    // visits 4 and 3.
    if (v != 0 && v >= -99) {
        // A toggle dragged over v rows: each row passed takes the pressed
        // row's state.
        const int k = visibleIndexOf(row);
        if (k >= 0) {
            const int step = v > 0 ? 1 : -1;
            for (int i = k + step; i != k + v + step; i += step)
                if (VividLayer* other = rowAtVisibleIndex(i)) other->copyToggleFrom(part, row);
        }
    } else if (v == kLayerToggleSelected) {
        if (part == kPartTwirl) {
            refreshRows();
            positionRows();
            notify(2, kEventOther);
            // A twirl click rebuilds and repositions the rows, notifies with 2, and returns true
            // where the other paths return false.
            return true;
        }
        // Visibility, lock, drawing visibility and editor solo clicks are copied to every other
        // selected row, so one click changes the whole selection.
        if (part == kPartVisibility || part == kPartLock || part == kPartDrawingVisibility ||
            part == kPartEditorSolo) {
            GrowArray<VividLayer*> all{0, 10};
            collectLayers(all);
            for (VividLayer* other : all)
                if (other != row && other->isSelected()) other->copyToggleFrom(part, row);
        }
    }
    refreshRows();
    notify(0, kEventOther);
    positionRows();
    setNeedsRedraw();
    return !handled;
}

// Handles the holder's clear-selection and drop-on-holder events; either way the rows refresh, the
// object selection and drawing panel update, and focus returns to the list.
void VividLayerList::handleHolderEvent(qvEvent& event) {
    const int v = event.value;
    if (v == kLayerClearSelection) {
        if (listKind_ == kLayerRenderRow) {
            deselectAll();
        } else {
            clearSceneSelection();
            panelLink().updateControls(kPanelObjectList, 0);
        }
    } else if (v == kLayerDropOnHolder) {
        // While the track manager is in set mode, a drop only takes focus; otherwise an object
        // list forwards a command to the timeline panel when that panel exists.
        if (tracks_ != nullptr && tracks_->setMode) {
            takeFocus(this);
        } else if (listKind_ == kLayerObjectRow && panelLink().hasPanel(kPanelAnimationTimeline)) {
            panelLink().sendCommand(kPanelAnimationTimeline, 10029, 10036);
        }
    }
    refreshRows();
    setNeedsRedraw();
    if (objects_ != nullptr) objects_->refreshSelection(false);
    if (panelLink().hasPanel(kPanelObjectDrawing))
        panelLink().updateControls(kPanelObjectDrawing, 0);
    takeFocus(this);
}

void VividLayerList::deleteSelection(int value) {
    // The list's own delete (value 1) also takes members selected without
    // a row: the group objects that pruning emptied and whose rows it took
    // away.
    SceneX* current = currentScene();
    // A nonzero value with a non-empty scene selection goes ahead even when no row is selected.
    const bool sceneSelection = value != 0 && current != nullptr && current->selectionCount() > 0;
    if (!sceneSelection && (rows_.count == 0 || firstSelectedVisible() == nullptr)) {
        uiHooks().beep();
        return;
    }
    if (listKind_ == kLayerRenderRow) {
        // Render items are asked about only when value is 0 and are then deleted by the queue
        // owner.
        if (value == 0 &&
            uiHooks().askUser("\rWould you like to delete the selected render items?\r\rThis "
                              "cannot be undone.",
                              "Yes", "No", nullptr) != 1)
            return;
        if (queueOwner_ != nullptr) queueOwner_->deleteSelectedRows();
        setNeedsRedraw();
        return;
    }
    if (value == 0 && uiHooks().askUser("\rWould you like to delete the current selection?", "Yes",
                                        "No", nullptr) != 1)
        return;
    // Records undo here, unlike the call from ungrouping, which runs inside its own undo step.
    deleteSelectedMembers(true);
}

// recordUndo is passed to the object manager; without one, the scene deletes directly and
// recordUndo is not used.
void VividLayerList::deleteSelectedMembers(bool recordUndo) {
    if (objects_ != nullptr) {
        objects_->deleteSelectedObjects(true, true, recordUndo);
    } else if (SceneX* scene = currentScene()) {
        scene->deleteSelection(false);
    }
    // Each of these panels that exists is updated after the deletion; missing ones are skipped.
    for (int slot : {kPanel3DPreview, kPanelObjectDrawing, kPanelObjectList})
        if (panelLink().hasPanel(slot)) panelLink().updateControls(slot, 0);
    notify(0, kEventOther);
    positionRows();
    setNeedsRedraw();
}

// Returns whether any row was changed or removed; emptied collects the members whose rows pruning
// removed, and these are then deleted from the scene.
bool VividLayerList::pruneRows() {
    GrowArray<SceneMember*> emptied{0, 10};
    bool changed = false;
    // The scan runs from the last top-level row and stops at the first one whose pruneEmptyRows
    // reports a change, so one call prunes at most one row tree this way.
    for (int i = rows_.count - 1; i >= 0 && !changed; --i)
        changed = rows_[i]->pruneEmptyRows(emptied);
    for (int i = rows_.count - 1; i >= 0; --i) {
        VividLayer* row = rows_[i];
        // Top-level rows with no member and no children are removed and freed, except render rows,
        // which are kept even when empty.
        if (row->member() == nullptr && row->childCount() == 0 && row->kind() != kLayerRenderRow) {
            rows_.remove(i);
            delete row;
            changed = true;
        }
    }
    if (emptied.count > 0) {
        refreshRows();
        notify(1, kEventOther);
        SceneX* scene = currentScene();
        if (scene != nullptr) {
            scene->clearSelection(true);
            for (SceneMember* m : emptied) scene->addToSelection(m, 1, false, false);
        }
        // Sends the delete id with value 1 for the emptied members just selected, which deletes
        // them without a question even though no row is selected for them.
        sendCommand(1000012, 1, kEventOther);
    }
    return changed;
}
