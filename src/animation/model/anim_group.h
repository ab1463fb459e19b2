// A named group of animated elements that a track segment moves as one.
//
// The elements hang under one scene Group node (the group node) and the
// segment moves that node instead of the single elements. Every reference
// is a name handle into the scene's name table, so renames are followed and
// missing members resolve to nothing. Groups are owned by their segment.
#pragma once

#include <vector>

#include "core/command_enabler.h"
#include "core/grow_array.h"

class Scene;
class SceneMember;

class AnimGroup : public CommandEnabler {
public:
    // The group of the scene's Group named nodeName, made (empty) when the
    // scene has none.
    AnimGroup(Scene* scene, const char* nodeName, bool hard);
    // For reading: no group node yet, soft.
    explicit AnimGroup(Scene* scene) : scene_(scene) {}
    ~AnimGroup() override = default;
    AnimGroup(const AnimGroup&) = delete;
    AnimGroup& operator=(const AnimGroup&) = delete;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "AnimGroup"; }
    static const KeywordTable& keywords();

    Scene* scene() const { return scene_; }
    const NameHandle& groupNodeHandle() const { return groupNode_; }
    const char* groupNodeName() const { return groupNode_.name(); }
    SceneMember* groupNode() const;
    void setGroupNode(SceneMember* member);
    // Makes an empty Group under the group-node name when none is bound.
    void ensureGroupNode();
    // Moves the group node to the centre of its elements' world bounds; with
    // reset its transform is first replaced by a fresh one.
    void centerGroupNode(bool reset);

    int groupType() const { return groupType_; }
    void setGroupType(int type) { groupType_ = type; }
    bool isHard() const { return groupType_ != 0; }
    bool autoGroup() const { return autoGroup_; }
    void setAutoGroup(bool on) { autoGroup_ = on; }

    int elementCount() const { return static_cast<int>(elements_.size()); }
    const NameHandle& elementHandle(int i) const { return elements_[static_cast<size_t>(i)]; }
    // -1 (nothing changes) when an element is bound to member, else 0.
    int addElement(SceneMember* member);
    void appendElements(const GrowArray<SceneMember*>& members);
    int setElements(const GrowArray<SceneMember*>& members);
    // Inserts member after (or before) the first element bound to anchor;
    // false when no element is bound to it.
    bool insertElementNear(SceneMember* member, SceneMember* anchor, bool after);
    // 0, or -1 when no element is bound to member.
    int removeElement(SceneMember* member);
    void removeMembers(const GrowArray<SceneMember*>& members);
    // Puts each member under the scene root and drops its element.
    void ungroupMembers(const GrowArray<SceneMember*>& members);
    void releaseElementsToRoot();
    bool indexOfElement(const SceneMember* member, int* index) const;
    // The member of each element in order, null for unbound ones.
    void elementMembers(GrowArray<SceneMember*>& out) const;
    // Preset groups name their elements by object index: the objects of
    // scene at those indexes.
    void resolvePresetElements(Scene* scene, GrowArray<SceneMember*>& out) const;

    // Copies another group, possibly of another scene, making its group
    // node here when this scene lacks it; autoGroup keeps its value.
    AnimGroup& copyFrom(const AnimGroup& other);
    // After members were copied under new names: the group node of source
    // group i becomes newGroupNames[i], old member k becomes new member k.
    void remapNames(const GrowArray<AnimGroup*>& sourceGroups,
                    const GrowArray<SceneMember*>& newMembers,
                    const GrowArray<SceneMember*>& oldMembers,
                    const std::vector<const char*>& newGroupNames);

private:
    int groupNameCommand(CommandIO& io);
    int groupTypeCommand(CommandIO& io);
    int autoGroupCommand(CommandIO& io);
    int groupObjectCommand(CommandIO& io);

    int findElement(const SceneMember* member) const;

    Scene* scene_;
    NameHandle groupNode_;
    std::vector<NameHandle> elements_;
    int groupType_ = 0;
    bool autoGroup_ = false;
};
