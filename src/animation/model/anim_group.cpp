/*
 * Keeps an animation group's members as name handles, together with the scene Group node that
 * stands for them, and reads and writes that state as a keyword block. The constructor finds or
 * makes the Group; every membership edit goes through findElement, which resolves each handle and
 * compares the resulting pointer. The parenting helpers move DAG nodes under the scene root.
 * copyFrom and remapNames rebind the handles after groups or members are copied, within one scene
 * or across scenes. writeCommands and the keyword handlers write and read the block, using object
 * indexes instead of names when the stream creates missing entries.
 */
#include "animation/model/anim_group.h"

#include <cstdlib>
#include <cstring>

#include "animation/model/keyword_members.h"
#include "scene/files/scene_files.h"
#include "scene/model/dag_node.h"
#include "scene/model/group.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"
#include "scene/model/scene_x.h"

namespace {

// Tests pointer identity only; removeMembers calls it once for each element, so the cost grows
// with both list lengths.
bool listHolds(const GrowArray<SceneMember*>& members, const SceneMember* member) {
    for (SceneMember* m : members)
        if (m == member) return true;
    return false;
}

}  // namespace

AnimGroup::AnimGroup(Scene* scene, const char* nodeName, bool hard) : scene_(scene) {
    // A null nodeName is treated as the empty name. An existing Group with that name is reused, so
    // two groups built with the same name share one node.
    const char* name = nodeName != nullptr ? nodeName : "";
    Group* group = scene_->findGroup(name);
    if (group == nullptr) group = new Group(scene_, name);
    groupNode_ = group->nameHandle();
    groupType_ = hard ? 1 : 0;
}

SceneMember* AnimGroup::groupNode() const {
    return memberOf(groupNode_);
}

void AnimGroup::setGroupNode(SceneMember* member) {
    // Null only resets the handle. Otherwise the handle is rebuilt from the member's current name
    // in this scene's table rather than taken from the member's own handle.
    if (member == nullptr)
        groupNode_.reset();
    else
        groupNode_ = NameHandle(&scene_->nameTable(), member->name());
}

void AnimGroup::ensureGroupNode() {
    // Does nothing while the handle still resolves. Otherwise a Group is made under the remembered
    // name, for example after the node was removed but the handle kept its name.
    if (groupNode() != nullptr) return;
    std::string name = groupNode_.name();
    Group* group = new Group(scene_, name.c_str());
    groupNode_ = group->nameHandle();
}

void AnimGroup::centerGroupNode(bool reset) {
    auto* node = asDAGNode(groupNode());
    if (node == nullptr) return;
    GrowArray<SceneMember*> members;
    for (const NameHandle& element : elements_)
        if (SceneMember* member = memberOf(element)) members.append(member);
    // Elements whose handles no longer resolve are skipped, so the bounds cover only members that
    // are present.
    Vector3D centre = boundsOfMembers(members);
    Transform& transform = node->transform();
    // With reset, the fresh trs/xyz transform only gets its origin set to the centre. Without
    // reset, translate becomes centre minus origin: origin (1,0,0) and centre (4,2,0) give
    // translate (3,2,0).
    if (reset) {
        transform = Transform("trs", "xyz");
        transform.setOrigin(centre);
    } else {
        transform.setTranslate(centre - transform.origin());
    }
}

int AnimGroup::findElement(const SceneMember* member) const {
    // A null query returns -1 at once, so unbound handles, which resolve to null, never match it.
    if (member == nullptr) return -1;
    for (size_t i = 0; i < elements_.size(); ++i)
        if (memberOf(elements_[i]) == member) return static_cast<int>(i);
    return -1;
}

int AnimGroup::addElement(SceneMember* member) {
    // Null and duplicate members both give -1 and leave the list unchanged.
    if (member == nullptr || findElement(member) >= 0) return -1;
    elements_.emplace_back(member->nameHandle());
    return 0;
}

void AnimGroup::appendElements(const GrowArray<SceneMember*>& members) {
    // Unlike addElement, there is no duplicate check here: a member already listed gets a second
    // entry. Only null entries are dropped.
    for (SceneMember* member : members)
        if (member != nullptr) elements_.emplace_back(member->nameHandle());
}

int AnimGroup::setElements(const GrowArray<SceneMember*>& members) {
    elements_.clear();
    appendElements(members);
    // The returned count can be smaller than members.count because null entries are dropped.
    return elementCount();
}

bool AnimGroup::insertElementNear(SceneMember* member, SceneMember* anchor, bool after) {
    int at = findElement(anchor);
    // The anchor is looked up before the member is checked. With elements A,B,C, anchor B and
    // after set, the list becomes A,B,member,C.
    if (at < 0 || member == nullptr) return false;
    elements_.insert(elements_.begin() + at + (after ? 1 : 0), member->nameHandle());
    return true;
}

int AnimGroup::removeElement(SceneMember* member) {
    int at = findElement(member);
    if (at < 0) return -1;
    // Only the first matching entry goes; a duplicate added through appendElements stays.
    elements_.erase(elements_.begin() + at);
    return 0;
}

void AnimGroup::removeMembers(const GrowArray<SceneMember*>& members) {
    // Walks backwards so that each erase shifts only indexes already visited. Elements that no
    // longer resolve are kept.
    for (int i = elementCount() - 1; i >= 0; --i) {
        SceneMember* member = memberOf(elements_[static_cast<size_t>(i)]);
        if (member != nullptr && listHolds(members, member)) elements_.erase(elements_.begin() + i);
    }
}

void AnimGroup::ungroupMembers(const GrowArray<SceneMember*>& members) {
    DAGNode* root = scene_->root();
    for (SceneMember* member : members) {
        // Members that are not DAG nodes, or any member when the scene has no root, only lose
        // their element entry.
        if (auto* node = asDAGNode(member); node != nullptr && root != nullptr)
            node->setParentByName(root->name());
        removeElement(member);
    }
}

void AnimGroup::releaseElementsToRoot() {
    DAGNode* root = scene_->root();
    if (root == nullptr) return;
    // Unlike ungroupMembers, this reparents resolvable DAG-node elements but leaves the element
    // list as it is.
    for (const NameHandle& element : elements_)
        if (auto* node = asDAGNode(memberOf(element))) node->setParentByName(root->name());
}

bool AnimGroup::indexOfElement(const SceneMember* member, int* index) const {
    int at = findElement(member);
    // index, when given, receives -1 if the member is absent.
    if (index != nullptr) *index = at;
    return at >= 0;
}

void AnimGroup::elementMembers(GrowArray<SceneMember*>& out) const {
    out.count = 0;
    // The output stays parallel to elements_, with a null slot for each unbound handle.
    for (const NameHandle& element : elements_) out.append(memberOf(element));
}

void AnimGroup::resolvePresetElements(Scene* scene, GrowArray<SceneMember*>& out) const {
    out.count = 0;
    for (const NameHandle& element : elements_) {
        // atoi turns a non-numeric name into 0, which selects object 0. Out-of-range indexes and
        // null objects are skipped, so the output can be shorter than elements_ and no longer
        // aligned with it.
        int index = std::atoi(element.name());
        if (index >= 0 && index < scene->objectCount() && scene->objectAt(index) != nullptr)
            out.append(scene->objectAt(index));
    }
}

AnimGroup& AnimGroup::copyFrom(const AnimGroup& other) {
    NameTable& table = scene_->nameTable();
    if (SceneMember* otherNode = other.groupNode()) {
        // The name is looked up in this scene's table. When a valued entry exists, the same scene
        // shares other's handle, and another scene binds a handle to that name here.
        NameEntry* here = table.find(other.groupNodeName());
        if (here != nullptr && here->value != nullptr) {
            if (other.scene_ == scene_)
                groupNode_.assign(other.groupNode_);
            else
                groupNode_ = NameHandle(&table, other.groupNodeName());
        } else {
            // When this scene has no such entry, a Group is made under the source name, copied
            // from the source node when that node is a DAG node.
            const auto* sourceNode = asDAGNode(otherNode);
            Group* copy = sourceNode != nullptr ? new Group(scene_, otherNode->name(), *sourceNode)
                                                : new Group(scene_, otherNode->name());
            groupNode_ = copy->nameHandle();
        }
    } else {
        // When other's node does not resolve, only its name is carried over and may bind later.
        groupNode_ = NameHandle(&table, other.groupNodeName());
    }
    elements_.clear();
    // Elements are rebound by name in this scene's table, so across scenes they resolve to members
    // that have the same names here.
    for (const NameHandle& element : other.elements_)
        elements_.emplace_back(&table, element.name());
    groupType_ = other.groupType_;
    return *this;
}

void AnimGroup::remapNames(const GrowArray<AnimGroup*>& sourceGroups,
                           const GrowArray<SceneMember*>& newMembers,
                           const GrowArray<SceneMember*>& oldMembers,
                           const std::vector<const char*>& newGroupNames) {
    // For each source group whose node handle equals this group's, the node takes newGroupNames[i]
    // when that entry exists and is non-null. The loop does not stop, so a later match overrides
    // an earlier one.
    for (int i = 0; i < sourceGroups.count; ++i) {
        SceneMember* node = sourceGroups[i] != nullptr ? sourceGroups[i]->groupNode() : nullptr;
        if (node != nullptr && node->nameHandle().equals(groupNode_) &&
            static_cast<size_t>(i) < newGroupNames.size() && newGroupNames[static_cast<size_t>(i)])
            groupNode_ = NameHandle(&scene_->nameTable(), newGroupNames[static_cast<size_t>(i)]);
    }
    // Old and new lists are read in parallel up to the shorter count. The break makes one
    // replacement per element, so a new member that is also some old member is not remapped a
    // second time.
    for (NameHandle& element : elements_)
        for (int k = 0; k < oldMembers.count && k < newMembers.count; ++k)
            if (oldMembers[k] != nullptr && newMembers[k] != nullptr &&
                element.equals(oldMembers[k]->nameHandle())) {
                element = newMembers[k]->nameHandle();
                break;
            }
}

int AnimGroup::writeCommands(CommandIO& io) {
    io.writeFormatted("groupName \"%s\"\n", escapeQuotes(groupNodeName()).c_str());
    io.writeFormatted("groupType \"%s\"\n", groupType_ != 0 ? "hard" : "soft");
    io.writeFormatted("autoGroup %d\n", autoGroup_ ? 1 : 0);
    auto* sceneX = dynamic_cast<SceneX*>(scene_);
    for (const NameHandle& element : elements_) {
        // When missing entries are created, each element is written as its object index in a
        // SceneX scene, the numeric form that resolvePresetElements parses. In a scene that is not
        // a SceneX the index is -1.
        if (io.createMissing()) {
            int index = sceneX != nullptr ? sceneX->indexOfObject(element.name()) : -1;
            io.writeFormatted("groupObject \"%d\"\n", index);
        } else {
            io.writeFormatted("groupObject \"%s\"\n", escapeQuotes(element.name()).c_str());
        }
    }
    // Reports an error if any of the writes above failed.
    return io.writeFailed() ? kStreamError : kStreamOk;
}

const KeywordTable& AnimGroup::keywords() {
    // The table is built once, on the first call; "end" closes the block.
    static const KeywordTable table({
        {"groupName", keywordHandler<AnimGroup, &AnimGroup::groupNameCommand>},
        {"groupType", keywordHandler<AnimGroup, &AnimGroup::groupTypeCommand>},
        {"autoGroup", keywordHandler<AnimGroup, &AnimGroup::autoGroupCommand>},
        {"groupObject", keywordHandler<AnimGroup, &AnimGroup::groupObjectCommand>},
        {"end", endBlockHandler},
    });
    return table;
}

int AnimGroup::groupNameCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    Group* group = scene_->findGroup(name);
    if (group == nullptr) {
        // When the stream does not create missing entries, an unknown name is accepted but leaves
        // the node unbound.
        if (!io.createMissing()) return kStreamOk;
        group = new Group(scene_, name);
    }
    setGroupNode(group);
    return kStreamOk;
}

int AnimGroup::groupTypeCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Any word other than "hard" reads as soft (0), matching the two words writeCommands writes.
    groupType_ = std::strcmp(word, "hard") == 0 ? 1 : 0;
    return kStreamOk;
}

int AnimGroup::autoGroupCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    autoGroup_ = value != 0;
    return kStreamOk;
}

int AnimGroup::groupObjectCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // Names that resolve to nothing are skipped without error, and addElement drops duplicates.
    if (SceneMember* object = objectForKeyword(*scene_, io, name)) addElement(object);
    return kStreamOk;
}
