// VividLayerList: Group Selected makes a group null of the selected rows
// inside their parent row, and Ungroup Selected moves rows one level up;
// both keep every object's world placement and are one undo step each.
// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/controls/layer_list.h"
// clang-format on

#include <string>
#include <utility>
#include <vector>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "core/box.h"
#include "core/matrix4x4.h"
#include "core/name_table.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "text/text_block.h"
#include "text/text_members.h"

namespace {

// Animate By values of a text block that keep groups of characters.
bool animatesGroupsOfCharacters(const TextBlock& block) {
    return block.animateBy >= 1 && block.animateBy <= 4;
}

constexpr int kAnimateByCharacter = 5;

double currentFrameOf(VividTrackManager* tracks) {
    return tracks != nullptr ? tracks->getCurrentFrame() : 0.0;
}

void evaluateAt(VividTrackManager* tracks, double frame) {
    if (tracks != nullptr) tracks->setCurrentFrame(frame, true, 0, true);
}

bool isGroupNullMember(SceneMember* member) {
    auto* object = dynamic_cast<ObjectP*>(asObject(member));
    return object != nullptr && object->primitiveType() == kPrimitiveGroupNull;
}

Box3D worldBoundsOf(DAGNode* node) {
    Object* object = asObject(node);
    return object != nullptr ? object->worldBounds(DetailLevel::Preview) : node->worldBounds();
}

// Sets a node's local matrix (the column-vector product left x right).
void setLocal(DAGNode* node, const Matrix4x4& left, const Matrix4x4& right) {
    Matrix4x4 product;
    multiplyMatrices(product, right, left);
    node->transform().setMatrix(product);
}

}  // namespace

bool selectionHasLooseTextCharacter(bool wholeGroup, TextBlock** block) {
    if (block != nullptr) *block = nullptr;
    SceneX* scene = currentScene();
    if (scene == nullptr) return false;
    for (int i = 0; i < scene->selectionCount(); ++i) {
        SceneMember* member = scene->selectedAt(i);
        TextBlock* own = nullptr;
        if (!isTextCharacterObject(member, &own)) continue;
        auto* node = dynamic_cast<DAGNode*>(member);
        DAGNode* groupNode = node != nullptr ? node->parent() : nullptr;
        DAGNode* above = groupNode != nullptr ? groupNode->parent() : nullptr;
        const bool groupSelected = groupNode != nullptr && scene->isSelected(groupNode);
        const bool loose = wholeGroup
                               ? !groupSelected
                               : !(groupSelected && above != nullptr && scene->isSelected(above));
        if (loose) {
            if (block != nullptr) *block = own;
            return true;
        }
    }
    return false;
}

// --- Group Selected ---

ObjectP* VividLayerList::group(const char* name) {
    SceneX* scene = currentScene();
    if (scene == nullptr) return nullptr;
    TextBlock* block = nullptr;
    if (selectionHasLooseTextCharacter(true, &block) && block != nullptr &&
        animatesGroupsOfCharacters(*block)) {
        const std::string question = "\rThis will revert " + block->displayName(false) +
                                     " to Animate By Character.\r\rNo existing groups will be "
                                     "removed.";
        if (uiHooks().askUser(question.c_str(), "OK", "Cancel", nullptr) != 1) return nullptr;
        block->animateBy = kAnimateByCharacter;
        if (tracks_ != nullptr)
            if (Object* blockObject = scene->findObject(block->displayName(false).c_str()))
                tracks_->storeObjectPosition(blockObject, true);
    }
    recordUndoContent(*scene, true);
    ObjectP* made = groupSelectedRows(name);
    refreshRows();
    positionRows();
    notify(1, kEventOther);
    const double frame = currentFrameOf(tracks_);
    evaluateAt(tracks_, frame);
    if (tracks_ != nullptr) tracks_->storeCurrentPositions(false, true, false, nullptr, -1, false);
    if (objects_ != nullptr) objects_->refreshAfterEdit(true);
    positionRows();
    setNeedsRedraw();
    evaluateAt(tracks_, frame);
    return made;
}

ObjectP* VividLayerList::groupSelectedRows(const char* name) {
    SceneX* scene = currentScene();
    if (scene == nullptr || scene->selectionCount() == 0) {
        uiHooks().beep();
        return nullptr;
    }
    GrowArray<VividLayer*> rows{0, 10};
    collectSelectedRows(rows, false);
    for (int i = rows.count - 1; i >= 0; --i)
        if (rows[i]->representsTrack()) rows.remove(i);
    if (rows.count == 0) {
        uiHooks().beep();
        return nullptr;
    }
    GrowArray<DAGNode*> members{0, 10};
    for (int i = rows.count - 1; i >= 0; --i) {
        rows[i]->setSelectedFlag(false);
        if (dynamic_cast<DAGNode*>(rows[i]->member()) == nullptr) rows.remove(i);
    }
    for (VividLayer* row : rows) members.append(dynamic_cast<DAGNode*>(row->member()));
    VividLayer* parentRow = rows.count > 0 ? parentRowOf(rows[0]) : nullptr;
    if (parentRow == nullptr) {
        // The first row stands at the top level: there is nothing to group
        // it inside.
        uiHooks().beep();
        return nullptr;
    }
    const double frame = currentFrameOf(tracks_);
    evaluateAt(tracks_, frame);
    deselectAll();
    scene->select(members[0], 1);

    ObjectP* made = nullptr;
    if (objects_ != nullptr) {
        objects_->createPrimitive(scene, true, kPrimitiveGroupNull, false, false, &made);
    } else {
        std::string groupName = "Group.1";
        if (scene->nameTable().contains(groupName.c_str())) scene->makeUniqueName(groupName);
        made = createNullPrimitive(scene, groupName.c_str(), 0);
        made->setPrimitiveType(kPrimitiveGroupNull);
    }
    if (made == nullptr) return nullptr;
    // Making the object may have had the list's owner rebuild the rows: the
    // rows are found again by their members.
    for (int i = members.count - 1; i >= 0; --i) {
        rows[i] = findLayer(members[i]);
        if (rows[i] == nullptr) {
            rows.remove(i);
            members.remove(i);
        }
    }
    parentRow = rows.count > 0 ? parentRowOf(rows[0]) : nullptr;
    if (parentRow == nullptr) return made;
    DAGNode* root = scene->root();
    made->linkUnder(root);
    made->transform().setMatrix(identityMatrix());
    VividLayer* groupRow = findLayer(made);
    if (groupRow == nullptr) {
        groupRow = createRow(listKind_);
        groupRow->setMember(made);
    }

    // The members move into the parent's space under the root, the group
    // takes their common centre, and the members join it there: each ends
    // where it stood.
    auto* parentNode = dynamic_cast<DAGNode*>(parentRow->member());
    const Matrix4x4 w = parentNode != nullptr ? parentNode->worldMatrix() : identityMatrix();
    Matrix4x4 wInverse;
    invertMatrix(wInverse, w);
    GrowArray<DAGNode*> underRoot{0, 10};
    for (DAGNode* node : members) {
        if (parentNode == nullptr || node->parent() != parentNode) continue;
        const Matrix4x4 former = node->worldMatrix();
        node->linkUnder(root);
        setLocal(node, wInverse, former);
        underRoot.append(node);
    }
    Box3D box;
    for (DAGNode* node : members) box.unite(worldBoundsOf(node));
    const Vector3D centre((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2,
                          (box.minZ + box.maxZ) / 2);
    const Matrix4x4 toCentre = translationMatrix(centre);
    Matrix4x4 fromCentre;
    invertMatrix(fromCentre, toCentre);
    for (DAGNode* node : underRoot) {
        setLocal(node, fromCentre, node->transform().matrix());
        node->linkUnder(made);
    }
    setLocal(made, w, toCentre);
    if (parentNode != nullptr) made->setParent(parentNode->nameHandle());

    // In the scene's member order the group comes just before the first
    // member.
    if (scene->indexOfObject(made->name()) >= 0 && scene->indexOfObject(members[0]->name()) >= 0) {
        std::unique_ptr<Object> taken = scene->takeObject(made->name());
        const int first = scene->indexOfObject(members[0]->name());
        scene->insertObject(std::move(taken), first - 1);
    }

    // Rows: the group's row takes the place of the first member's row in
    // the parent row, and the members' rows become its children.
    int place = 0;
    for (VividLayer* child : parentRow->children()) {
        if (child == rows[0]) break;
        bool kept = child == groupRow;
        for (VividLayer* row : rows) kept = kept || child == row;
        if (!kept) ++place;
    }
    GrowArray<VividLayer*> detached{0, 10};
    detached.append(groupRow);
    for (VividLayer* row : rows) detached.append(row);
    detachRows(detached);
    groupRow->setOpen(true);
    parentRow->addChild(groupRow, place - 1);
    for (VividLayer* row : rows) {
        groupRow->addChild(row);
        row->setSelectedFlag(true);
    }
    groupRow->setSelectedFlag(true);

    if (name != nullptr) {
        std::string groupName = std::string(name) + " Group";
        if (scene->nameTable().contains(groupName.c_str())) scene->makeUniqueName(groupName);
        made->rename(groupName.c_str());
        groupRow->setOpen(false);
    }
    scene->clearSelection(true);
    scene->addToSelection(made, 1, false, false);
    for (DAGNode* node : members) scene->addToSelection(node, 1, false, false);

    if (tracks_ != nullptr) {
        GrowArray<NameHandle> referenced{0, 10};
        made->collectReferencedMembers(referenced, false);
        GrowArray<SceneMember*> parted{0, 10};
        for (const NameHandle& handle : referenced)
            if (SceneMember* member = memberOf(handle))
                if (member != made) parted.append(member);
        tracks_->setObjectElementPosition(made, made->transform().translate(), &parted);
        evaluateAt(tracks_, frame);
    }
    int next = 0;
    for (VividLayer* row : rows_) row->assignCommandIds(next);
    return made;
}

// --- Ungroup Selected ---

bool VividLayerList::ungroup(bool recordUndo) {
    if (selectionHasLooseTextCharacter(false, nullptr)) {
        showAlert("\rYou cannot ungroup text objects.");
        return false;
    }
    SceneX* scene = currentScene();
    if (recordUndo && scene != nullptr) recordUndoContent(*scene, true);
    ungroupSelectedRows();
    refreshRows();
    positionRows();
    notify(1, kEventOther);
    if (objects_ != nullptr) {
        objects_->refreshAfterEdit(true);
        objects_->refreshSelection(false);
    }
    positionRows();
    setNeedsRedraw();
    return true;
}

void VividLayerList::ungroupSelectedRows() {
    SceneX* scene = currentScene();
    if (scene == nullptr) return;
    const double frame = currentFrameOf(tracks_);
    evaluateAt(tracks_, frame);

    GrowArray<VividLayer*> rows{0, 10};
    collectSelectedRows(rows, true);
    for (int i = rows.count - 1; i >= 0; --i)
        if (i < rows.count) rows[i]->removeDescendantsFrom(rows);
    // The members below the ungrouped rows, selected again at the end.
    std::vector<std::string> below;
    for (VividLayer* row : rows) {
        GrowArray<VividLayer*> descendants{0, 10};
        row->collectDescendants(descendants);
        for (VividLayer* d : descendants)
            if (d->member() != nullptr) below.push_back(d->member()->name());
    }

    // Members that come to stand directly in a track, by the track's node.
    std::vector<std::pair<SceneMember*, SceneMember*>> intoTracks;
    // Each row's member goes under newParent (the root for the top level),
    // keeping its world placement.
    auto reparent = [scene, &intoTracks](VividLayer* row, VividLayer* newParent) {
        auto* node = dynamic_cast<DAGNode*>(row->member());
        if (node == nullptr) return;
        auto* target = newParent != nullptr ? dynamic_cast<DAGNode*>(newParent->member()) : nullptr;
        if (target == nullptr) target = scene->root();
        if (target != nullptr && node->parent() != target) node->setParent(target->nameHandle());
        if (newParent != nullptr && newParent->representsTrack())
            intoTracks.emplace_back(newParent->member(), node);
    };
    // Inserts row into the child list that holds anchor, just after it.
    auto placeAfter = [this, &reparent](VividLayer* row, VividLayer* anchor, int offset) {
        GrowArray<VividLayer*>* list = nullptr;
        int index = -1;
        if (!findChildList(anchor, &list, &index)) return;
        VividLayer* holderRow = list == &rows_ ? nullptr : parentRowOf(anchor);
        reparent(row, holderRow);
        list->insertAfter(row, index + offset);
        if (holderRow != nullptr) holderRow->updateTwirl();
    };

    // The emptied groups are remembered by member, not by their place in
    // the row order: the rows moved after them shift those places.
    GrowArray<SceneMember*> emptied{0, 10};
    bool skippedTrack = false;
    for (int i = rows.count - 1; i >= 0; --i) {
        VividLayer* row = rows[i];
        if (row->representsTrack()) {
            skippedTrack = true;
            continue;
        }
        VividLayer* emptiedRow = nullptr;
        if (row->childCount() == 0) {
            VividLayer* parent = parentRowOf(row);
            if (parent == nullptr || parent->representsTrack()) continue;
            parent->removeRow(row);
            placeAfter(row, parent, 0);
            parent->updateTwirl();
            emptiedRow = parent;
        } else {
            GrowArray<VividLayer*> children{0, 10};
            for (VividLayer* child : row->children()) children.append(child);
            for (int k = 0; k < children.count; ++k) {
                row->removeRow(children[k]);
                placeAfter(children[k], row, k);
            }
            row->updateTwirl();
            emptiedRow = row;
        }
        if (emptiedRow->childCount() == 0 && isGroupNullMember(emptiedRow->member()))
            emptied.append(emptiedRow->member());
    }

    if (tracks_ != nullptr) {
        // A track takes the members that now stand directly in it before
        // the emptied groups go: a track that still held only a group
        // would count as empty and be removed with its node, taking those
        // members with it.
        for (const auto& [trackNode, member] : intoTracks) {
            for (int i = 0; i < tracks_->trackCount(); ++i) {
                AnimTrack* track = tracks_->getTrack(i);
                if (track == nullptr || track->trackNode() != trackNode) continue;
                GrowArray<SceneMember*> one;
                one.append(member);
                tracks_->addObjectsToTrack(i, one, nullptr, false, false);
                break;
            }
        }
        tracks_->storeCurrentPositions(false, true, false, nullptr, -1, false);
    }
    if (emptied.count > 0) {
        refreshRows();
        notify(1, kEventOther);
        scene->clearSelection(true);
        for (SceneMember* member : emptied) scene->addToSelection(member, 1, false, false);
        // The emptied groups go without a question, inside this undo step.
        deleteSelectedMembers(false);
        pruneRows();
        for (const std::string& name : below)
            if (Object* object = scene->findObject(name.c_str()))
                scene->addToSelection(object, 1, false, false);
    }
    if (skippedTrack) uiHooks().beep();
    if (tracks_ != nullptr && tracks_->setMode) tracks_->storePosesAtCurrentFrame();
    evaluateAt(tracks_, frame);
    int next = 0;
    for (VividLayer* row : rows_) row->assignCommandIds(next);
}
