// VividLayerList: rows written back to the tracks, moving rows, grouping.
// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/controls/layer_list.h"
// clang-format on

#include <memory>
#include <string>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_timeline.h"
#include "core/ui_hooks.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/model/text_characters.h"
#include "scene/undo/undo_recording.h"

bool VividLayerList::writeRowsToTracks() {
    return syncTrackOrder(currentScene(), tracks_);
}

bool VividLayerList::syncTrackOrder(SceneX* scene, VividTrackManager* tracks) {
    if (scene == nullptr) return false;
    bool moved = false;
    int position = 0;
    for (VividLayer* row : rows_) {
        SceneMember* shown = row->member();
        if (shown == nullptr) continue;
        int at = -1;
        for (int i = 0; i < scene->trackCount(); ++i) {
            auto* track = dynamic_cast<AnimTrack*>(scene->trackAt(i));
            if (track != nullptr && track->trackNode() == shown) {
                at = i;
                break;
            }
        }
        if (at < 0) continue;
        if (TimelineRowControl* control = tracks != nullptr ? tracks->getTrackControl(at) : nullptr)
            control->setTrackSelected(false);
        if (at != position) {
            std::unique_ptr<SceneMember> track = scene->takeTrack(scene->trackAt(at)->name());
            scene->insertTrack(std::move(track), position - 1);
            moved = true;
        }
        ++position;
    }
    if (moved && tracks != nullptr && tracks->getTimelineControl() != nullptr)
        tracks->rebuildTimelineRows();
    return moved;
}

void VividLayerList::moveLayers(VividLayer* target, bool above, bool into, bool) {
    if (target == nullptr) return;
    GrowArray<VividLayer*> moving{0, 10};
    collectSelectedRows(moving);
    // Rows inside moved rows travel with them; the target never moves into
    // itself.
    for (int i = moving.count - 1; i >= 0; --i) {
        bool inside = moving[i]->containsRow(target);
        for (int j = 0; j < moving.count && !inside; ++j)
            if (j != i && moving[j] != moving[i] && moving[j]->containsRow(moving[i]))
                inside = true;
        if (inside) moving.remove(i);
    }
    for (VividLayer* row : moving) {
        GrowArray<VividLayer*>* from = nullptr;
        int index = -1;
        if (findChildList(row, &from, &index)) from->remove(index);
    }
    if (into) {
        for (VividLayer* row : moving) target->addChild(row);
        target->setOpen(true);
    } else {
        GrowArray<VividLayer*>* list = nullptr;
        int index = -1;
        if (!findChildList(target, &list, &index)) return;
        VividLayer* parentRow = parentRowOf(target);
        int at = above ? index - 1 : index;
        for (VividLayer* row : moving) {
            if (parentRow != nullptr)
                parentRow->addChild(row, at);
            else
                list->insertAfter(row, at);
            ++at;
        }
    }
    int next = 0;
    for (VividLayer* row : rows_) row->assignCommandIds(next);
    refreshRows();
    positionRows();
}

bool VividLayerList::groupSelectedRows(const char* name) {
    GrowArray<VividLayer*> selected{0, 10};
    collectSelectedRows(selected);
    GrowArray<DAGNode*> nodes{0, 10};
    for (VividLayer* row : selected)
        if (auto* node = dynamic_cast<DAGNode*>(asObject(row->member()))) nodes.append(node);
    SceneX* scene = currentScene();
    if (nodes.count == 0 || scene == nullptr) return false;
    recordUndoContent(*scene, true);
    std::string groupName = name != nullptr ? std::string(name) + " Group" : "Group";
    ObjectP* group = createNullPrimitive(scene, groupName.c_str(), kPrimitiveGroupNull);
    if (group == nullptr) return false;
    if (DAGNode* parent = nodes[0]->parent()) group->setParent(parent->nameHandle());
    for (DAGNode* node : nodes) node->setParent(group->nameHandle());
    group->setOpenHierarchy(true);
    requestTrackRebuild();
    return true;
}

bool VividLayerList::ungroup(bool undo) {
    GrowArray<VividLayer*> selected{0, 10};
    collectSelectedRows(selected);
    SceneX* scene = currentScene();
    if (scene == nullptr || selected.count == 0) return false;
    for (VividLayer* row : selected)
        if (isTextCharacter(row->member())) {
            showAlert("\rYou cannot ungroup text objects.");
            return false;
        }
    if (undo) recordUndoContent(*scene, true);
    bool changed = false;
    for (VividLayer* row : selected) {
        auto* node = dynamic_cast<DAGNode*>(asObject(row->member()));
        DAGNode* parent = node != nullptr ? node->parent() : nullptr;
        DAGNode* grandParent = parent != nullptr ? parent->parent() : nullptr;
        if (grandParent == nullptr) continue;
        changed = node->setParent(grandParent->nameHandle()) == 0 || changed;
    }
    if (changed) requestTrackRebuild();
    return changed;
}
