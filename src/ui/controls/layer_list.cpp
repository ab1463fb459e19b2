// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/controls/layer_list.h"
// clang-format on

#include <cstring>
#include <functional>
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
#include "toolkit/color.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/menu.h"

// --- VividLayer ---

VividLayer::VividLayer(int kind) : kind_(kind) {}

void VividLayer::setMember(SceneMember* member) {
    if (member == nullptr) {
        member_.reset();
        return;
    }
    member_ = member->nameHandle();
    takeStateFromMember();
}

SceneMember* VividLayer::member() const {
    return static_cast<SceneMember*>(member_.member());
}

void VividLayer::addChildRow(VividLayer* row) {
    if (row == nullptr) return;
    row->parent_ = this;
    children_.emplace_back(row);
}

VividLayer* VividLayer::childAt(int i) const {
    return i >= 0 && i < childCount() ? children_[i].get() : nullptr;
}

void VividLayer::deleteChildRow(int i) {
    if (i >= 0 && i < childCount()) children_.erase(children_.begin() + i);
}

void VividLayer::takeStateFromMember() {
    auto* node = dynamic_cast<DAGNode*>(member());
    if (node == nullptr) return;
    visible_ = node->hasNodeFlags(kNodeVis);
    locked_ = node->hasNodeFlags(kNodeLocked);
    drawingVisible_ = node->hasNodeFlags(kNodeEditorVis);
    editorSolo_ = node->hasNodeFlags(kNodeEditorSolo);
    editorGhost_ = node->hasNodeFlags(kNodeEditorSoloGhost);
}

void VividLayer::addToParentMenu(qvMenu* menu, int level, int& nextId) const {
    SceneMember* shown = member();
    if (menu == nullptr || shown == nullptr) return;
    const std::string indent(static_cast<size_t>(level) * 3, ' ');
    if (children_.empty()) {
        menu->addItem((indent + shown->name()).c_str(), nextId++);
        return;
    }
    auto* node = dynamic_cast<DAGNode*>(shown);
    if (node != nullptr && isTopLevel(node)) {
        auto* sub = new qvMenu(qvRect(0, 0, 1, 1), menu->getParent(), 0, false, true, nullptr);
        for (const auto& child : children_) child->addToParentMenu(sub, 0, nextId);
        menu->addSubmenu(shown->name(), sub);
        return;
    }
    if (!isNullPrimitiveObject(shown) || !isTextCharacter(shown))
        menu->addItem((indent + shown->name()).c_str(), nextId++);
    for (const auto& child : children_) child->addToParentMenu(menu, level + 1, nextId);
}

// --- VividLayerList ---

namespace {

void collectTree(const VividLayer* row, GrowArray<VividLayer*>& out) {
    out.append(const_cast<VividLayer*>(row));
    for (int i = 0; i < row->childCount(); ++i) collectTree(row->childAt(i), out);
}

// Child rows for node's children, depth first.
void addHierarchyRows(VividLayerList& list, VividLayer* row, DAGNode* node) {
    for (int i = 0; i < node->childCount(false); ++i) {
        DAGNode* child = node->childAt(i);
        if (child == nullptr) continue;
        VividLayer* childRow = list.createRow(1);
        childRow->setMember(child);
        row->addChildRow(childRow);
        addHierarchyRows(list, childRow, child);
    }
}

bool listed(const GrowArray<SceneMember*>& members, const SceneMember* member) {
    for (SceneMember* m : members)
        if (m == member) return true;
    return false;
}

}  // namespace

VividLayerList::VividLayerList(const qvRect& rect, qvWindow* parentWindow, int id, int listKind,
                               int)
    : qvControl(rect, parentWindow, "VividLayerList", id), listKind_(listKind) {
    create();
}

VividLayerList::~VividLayerList() = default;

void VividLayerList::getClassName(char* buffer) {
    std::strcpy(buffer, "VividLayerList");
}

void VividLayerList::clear() {
    rows_.clear();
    setNeedsRedraw();
}

void VividLayerList::abandonRows() {
    for (auto& row : rows_) (void)row.release();
    rows_.clear();
    setNeedsRedraw();
}

VividLayer* VividLayerList::addRow(SceneMember* member, const GrowArray<SceneMember*>& objects, int,
                                   bool, bool, bool, int kind) {
    auto* row = createRow(kind);
    row->setMember(member);
    rows_.emplace_back(row);
    for (SceneMember* object : objects) {
        if (object == nullptr || object == member) continue;
        // An object listed with its parent shows under its parent's row.
        auto* node = dynamic_cast<DAGNode*>(object);
        if (node != nullptr && listed(objects, node->parent())) continue;
        VividLayer* childRow = createRow(1);
        childRow->setMember(object);
        row->addChildRow(childRow);
        if (node != nullptr) addHierarchyRows(*this, childRow, node);
    }
    return row;
}

VividLayer* VividLayerList::rowAt(int i) const {
    return i >= 0 && i < rowCount() ? rows_[i].get() : nullptr;
}

VividLayer* VividLayerList::findLayer(SceneMember* member) const {
    if (member == nullptr) return nullptr;
    GrowArray<VividLayer*> all{0, 10};
    collectLayers(all);
    for (VividLayer* row : all)
        if (row->member() == member) return row;
    return nullptr;
}

void VividLayerList::collectLayers(GrowArray<VividLayer*>& out) const {
    for (const auto& row : rows_) collectTree(row.get(), out);
}

bool VividLayerList::containsMember(SceneMember* member) const {
    for (const auto& row : rows_)
        if (member != nullptr && row->member() == member) return true;
    return false;
}

void VividLayerList::refreshRowStates() {
    GrowArray<VividLayer*> all{0, 10};
    collectLayers(all);
    for (VividLayer* row : all) row->takeStateFromMember();
    setNeedsRedraw();
}

void VividLayerList::positionRows() {
    setNeedsRedraw();
}

void VividLayerList::setScroll(int pixels) {
    scroll_ = pixels < 0 ? 0 : pixels;
    setNeedsRedraw();
}

void VividLayerList::layout() {
    scroll_ = 0;
    setNeedsRedraw();
}

bool VividLayerList::syncTrackOrder(SceneX* scene, VividTrackManager* tracks) {
    if (scene == nullptr) return false;
    bool moved = false;
    int position = 0;
    for (const auto& row : rows_) {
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

void VividLayerList::selectRow(VividLayer* row, bool extend) {
    GrowArray<VividLayer*> all{0, 10};
    collectLayers(all);
    if (!extend)
        for (VividLayer* r : all) r->setSelected(false);
    if (row != nullptr) row->setSelected(!extend || !row->isSelected());
    setNeedsRedraw();
    notify(0, 0);
}

void VividLayerList::collectSelectedRows(GrowArray<VividLayer*>& out) const {
    GrowArray<VividLayer*> all{0, 10};
    collectLayers(all);
    for (VividLayer* row : all)
        if (row->isSelected()) out.append(row);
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

VividLayer* VividLayerList::rowAtY(int y) const {
    GrowArray<VividLayer*> all{0, 10};
    collectLayers(all);
    int line = 0;
    for (VividLayer* row : all) {
        if (row->isHidden()) continue;
        if (y >= line * kRowHeight - scroll_ && y < (line + 1) * kRowHeight - scroll_) return row;
        ++line;
    }
    return nullptr;
}

bool VividLayerList::onMouseDown(qvEvent& event) {
    VividLayer* row = rowAtY(event.position.y);
    if (row != nullptr) selectRow(row, event.shiftDown != 0);
    return true;
}

bool VividLayerList::onDraw(qvEvent&) {
    ++paintCount_;
    qvPaintDevice device(this);
    qvRect client;
    getClientRect(client);
    const int white = 65535, grey = static_cast<int>(0.85 * 65535);
    qvBrush background(qvColor(white, white, white, 0));
    device.fillRect(client, background);
    int line = 0;
    std::function<void(const VividLayer*, int)> drawRow = [&](const VividLayer* row, int depth) {
        if (!row->isHidden()) {
            const int top = line * kRowHeight - scroll_;
            qvRect bar(0, top, client.getWidth(), top + kRowHeight);
            if (row->isSelected()) {
                qvBrush selectedBrush(qvColor(grey, grey, white, 0));
                device.fillRect(bar, selectedBrush);
            }
            SceneMember* shown = row->member();
            std::string text = shown != nullptr ? shown->name() : "";
            if (!row->isVisible()) text += "  (hidden)";
            if (row->isLocked()) text += "  (locked)";
            device.drawTextTransparent(
                text.c_str(), qvRect(6 + 14 * depth, top + 2, client.getWidth(), top + kRowHeight),
                0, false, 0);
            ++line;
        }
        for (int i = 0; i < row->childCount(); ++i) drawRow(row->childAt(i), depth + 1);
    };
    for (const auto& row : rows_) drawRow(row.get(), 0);
    return true;
}
