// VividLayerList: dropping the selected rows onto another row. The rows to
// move are collected, the target is moved off selected rows, the move is
// checked (a refusal shows its alert and changes nothing), and the rows are
// taken out of the tree and put back at the drop, with Ctrl into a new null
// first.
// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/controls/layer_list.h"
// clang-format on

#include <string>

#include "core/name_table.h"
#include "core/ui_hooks.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "text/text_block.h"
#include "text/text_members.h"

namespace {

// The text block a row belongs to: its own block for a text character,
// else the block of the group node it is or lies below. *isGroupNode tells
// whether the row's member is the block's group node itself.
TextBlock* blockOfRow(const VividLayer* row, bool* isGroupNode) {
    TextBlock* block = row->textBlock(isGroupNode);
    if (block != nullptr) return block;
    TextBlock* own = nullptr;
    if (isTextCharacterObject(row->member(), &own)) return own;
    return nullptr;
}

bool isTopLevelRowMember(const VividLayer* row) {
    auto* node = dynamic_cast<DAGNode*>(row->member());
    return node != nullptr && isTopLevel(node);
}

}  // namespace

const char* VividLayerList::moveRefusalText(int code) {
    switch (code) {
        case kMoveOntoSelected:
            return "\rYou cannot move the selected layers to this location\rsince the destination "
                   "layer is selected.";
        case kMoveLocked:
            return "\rYou cannot move locked layers.";
        case kMovePartOfTextBlock:
            return "\rYou cannot move portions of a text block.\rYou must move the entire text "
                   "block.";
        case kMoveIntoTextGroup:
            return "\rYou cannot move the selected layers into a text group.";
        case kMoveIntoItself:
            return "\rChanging the hierarchy in this way would create\ran infinite loop, so it is "
                   "not allowed.";
        case kMoveWarpTrackHere:
            return "\rYou cannot move Warp Tracks here.\r\rWarp Tracks can be moved below Object "
                   "Tracks and below other Warp Tracks.";
        case kMoveBetweenWarpTracks:
            return "\rYou cannot move this type of track between Warp Tracks.";
        case kMoveTrackOutOfTracks:
            return "\rYou can only move Tracks above or below other Tracks.";
        default:
            return nullptr;
    }
}

std::string VividLayerList::uniqueMemberName(const char* prefix) const {
    const std::string base = prefix != nullptr ? prefix : "";
    SceneX* scene = currentScene();
    for (int n = 1;; ++n) {
        std::string name = base + std::to_string(n);
        if (scene == nullptr || !scene->nameTable().contains(name.c_str())) return name;
    }
}

void VividLayerList::adjustDropTarget(VividLayer*& target, bool& above, bool& into) const {
    if (target == nullptr) return;
    if (listKind_ == kLayerTrackRow) {
        // Below an object track means below its warp tracks too.
        if (!target->isObjectTrack() || above) return;
        const int at = visibleIndexOf(target);
        for (int i = at + 1; at >= 0; ++i) {
            VividLayer* next = rowAtVisibleIndex(i);
            if (next == nullptr || next->isObjectTrack()) break;
            target = next;
        }
        above = into = false;
        return;
    }
    GrowArray<VividLayer*>* siblings = nullptr;
    int index = -1;
    const_cast<VividLayerList*>(this)->findChildList(target, &siblings, &index);
    VividLayer* parentRow = parentRowOf(target);
    if (above) {
        // The nearest sibling above that stays; past the first, the parent
        // (the rows stay inside it) or the end of the top level.
        VividLayer* previous = nullptr;
        for (int i = index - 1; siblings != nullptr && i >= 0 && previous == nullptr; --i)
            if (!(*siblings)[i]->isSelected()) previous = (*siblings)[i];
        above = false;
        into = previous == nullptr && parentRow != nullptr;
        target = previous != nullptr ? previous : parentRow;
        return;
    }
    VividLayer* last = nullptr;
    if (parentRow != nullptr) {
        last = parentRow->lastUnselectedChild();
    } else {
        for (int i = rows_.count - 1; i >= 0 && last == nullptr; --i)
            if (!rows_[i]->isSelected()) last = rows_[i];
    }
    above = false;
    into = last == nullptr && parentRow != nullptr;
    target = last != nullptr ? last : parentRow;
}

int VividLayerList::checkMove(const GrowArray<VividLayer*>& moving, VividLayer* target, bool above,
                              bool into) const {
    if (moving.count == 0 || target == nullptr) return kMoveAllowed;
    if (target->isSelected()) return kMoveOntoSelected;
    if (listKind_ == kLayerRenderRow) return kMoveAllowed;

    // Track rows go only between track rows.
    for (VividLayer* row : moving) {
        if (!isTopLevelRowMember(row)) continue;
        if (into || !isTopLevelRowMember(target)) return kMoveTrackOutOfTracks;
        break;
    }

    // A text block moves whole, and only its own rows go inside it.
    bool targetIsGroupNode = false;
    TextBlock* targetBlock = blockOfRow(target, &targetIsGroupNode);
    for (VividLayer* row : moving) {
        TextBlock* block = blockOfRow(row, nullptr);
        if (block == nullptr) continue;
        if (targetIsGroupNode && block == targetBlock && above) return kMovePartOfTextBlock;
        if (block != targetBlock) {
            Scene* scene = row->member() != nullptr ? row->member()->scene() : nullptr;
            Object* blockObject =
                scene != nullptr ? scene->findObject(block->displayName(false).c_str()) : nullptr;
            bool whole = false;
            for (VividLayer* other : moving)
                if (blockObject != nullptr && other->member() == blockObject) whole = true;
            if (!whole) return kMovePartOfTextBlock;
        }
    }
    if (targetIsGroupNode && !above) return kMoveAllowed;
    if (targetBlock != nullptr && !targetIsGroupNode) {
        for (VividLayer* row : moving) {
            TextBlock* block = blockOfRow(row, nullptr);
            if (block == nullptr) return kMoveIntoTextGroup;
            if (block != targetBlock) return kMovePartOfTextBlock;
        }
    }

    // The top-level row just before the insertion point.
    int before = -1;
    for (int i = 0; i < rows_.count; ++i)
        if (rows_[i] == target) before = above ? i - 1 : i;

    for (VividLayer* row : moving)
        if (row->isLocked()) return kMoveLocked;
    for (VividLayer* row : moving)
        if (row->containsRow(target)) return kMoveIntoItself;

    for (VividLayer* row : moving) {
        if (row->isWarpTrack()) continue;
        if (before >= 0 && before + 1 < rows_.count && rows_[before]->isWarpTrack() &&
            rows_[before + 1]->isWarpTrack())
            return kMoveBetweenWarpTracks;
        return kMoveAllowed;
    }
    // Only warp tracks move: they follow an object or warp track.
    if (before >= 0 && !rows_[before]->objectOrWarpTrack()) return kMoveWarpTrackHere;
    return kMoveAllowed;
}

void VividLayerList::detachRows(const GrowArray<VividLayer*>& moving) {
    for (VividLayer* row : moving) {
        bool found = false;
        for (int i = 0; i < rows_.count && !found; ++i)
            if (rows_[i] == row) {
                rows_.remove(i);
                found = true;
            }
        for (int i = 0; i < rows_.count && !found; ++i) found = rows_[i]->removeRow(row);
    }
}

void VividLayerList::insertRows(const GrowArray<VividLayer*>& moving, VividLayer* target,
                                bool above, bool into) {
    if (target != nullptr && into) {
        for (VividLayer* row : moving) target->addChild(row);
        return;
    }
    if (target == nullptr) {
        for (VividLayer* row : moving) rows_.append(row);
        return;
    }
    GrowArray<VividLayer*>* list = nullptr;
    int index = -1;
    if (!findChildList(target, &list, &index)) {
        // A target found nowhere: the front of the top level.
        for (int i = 0; i < moving.count; ++i) rows_.insertAfter(moving[i], i - 1);
        return;
    }
    int after = above ? index - 1 : index;
    VividLayer* parentRow = list == &rows_ ? nullptr : parentRowOf(target);
    for (VividLayer* row : moving) {
        // Inside a row the moved rows take that row's member as their scene
        // parent, keeping their world placement; at the top level they keep
        // theirs until the rows are written back to the tracks.
        if (parentRow != nullptr && target->member() != nullptr)
            parentRow->addChild(row, after);
        else
            list->insertAfter(row, after);
        ++after;
    }
}

void VividLayerList::moveLayers(VividLayer* target, bool above, bool into, bool control) {
    if (target == nullptr) return;
    if (target->kind() == kLayerTrackRow) control = false;
    GrowArray<VividLayer*> moving{0, 10};
    collectSelectedRows(moving, false);
    if (moving.count == 0 || (control && target->representsTrack())) {
        uiHooks().beep();
        return;
    }
    if (listKind_ == kLayerTrackRow || target->isSelected()) adjustDropTarget(target, above, into);
    if (target != nullptr) {
        const int code = checkMove(moving, target, above, into);
        if (code != kMoveAllowed) {
            showAlert(moveRefusalText(code));
            return;
        }
    }
    const std::string groupName = control ? uniqueMemberName("Group.") : std::string();
    detachRows(moving);
    if (control && listKind_ != kLayerRenderRow) {
        VividLayer* groupRow =
            VividLayer::createLayerRow(qvRect(0, 0, VividLayer::kRowWidth, VividLayer::kRowHeight),
                                       holder_, 0, groupName.c_str(), listKind_);
        for (VividLayer* row : moving) groupRow->addChild(row);
        groupRow->setSelectedFlag(true);
        moving.count = 0;
        moving.append(groupRow);
        if (Object* null = asObject(groupRow->member())) null->centerOrigin(nullptr);
    }
    insertRows(moving, target, above, into);
    int next = 0;
    for (VividLayer* row : rows_) row->assignCommandIds(next);
    refreshRows();
    positionRows();
}
