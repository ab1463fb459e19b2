/*
 * Keeps what one load defers: a list of parent links, a list of name links and the renames. Each
 * list has a hash index from node or slot to its list position, so a repeated add overwrites in
 * place. The index is rebuilt whenever forget removes entries. take hands all of it out at once
 * and resets the load, stream included.
 */
#include "scene/model/load_links.h"

#include <algorithm>

#include "scene/model/dag_node.h"

bool LoadLinks::isEmpty() const {
    return renames_.empty() && parents_.empty() && names_.empty();
}

// Returns a reference either to the caller's own argument or to the stored target name, so it is
// valid only as long as the one it came from.
const std::string& LoadLinks::mapped(const std::string& name) const {
    auto it = renames_.find(name);
    return it == renames_.end() ? name : it->second;
}

void LoadLinks::addParentLink(DAGNode* node, const char* parentName) {
    // A later parent line of the same node replaces the earlier one.
    auto [at, added] = parentAt_.emplace(node, parents_.size());
    if (!added) {
        parents_[at->second].parentName = parentName;
        return;
    }
    parents_.push_back({node, parentName});
}

void LoadLinks::addNameLink(SceneMember* owner, NameHandle* slot, const char* name) {
    auto [at, added] = nameAt_.emplace(slot, names_.size());
    if (!added) {
        names_[at->second].name = name;
        return;
    }
    names_.push_back({owner, slot, name});
}

void LoadLinks::forget(const SceneMember* member) {
    size_t before = parents_.size() + names_.size();
    // Erasing shifts the later links down, so the positions held in parentAt_ and nameAt_ are
    // stale until reindex runs.
    parents_.erase(std::remove_if(parents_.begin(), parents_.end(),
                                  [member](const ParentLink& link) {
                                      return static_cast<const SceneMember*>(link.node) == member;
                                  }),
                   parents_.end());
    names_.erase(std::remove_if(names_.begin(), names_.end(),
                                [member](const NameLink& link) { return link.owner == member; }),
                 names_.end());
    // The size comparison skips the rebuild when the member had no pending links.
    if (parents_.size() + names_.size() != before) reindex();
}

void LoadLinks::reindex() {
    parentAt_.clear();
    nameAt_.clear();
    for (size_t i = 0; i < parents_.size(); ++i) parentAt_[parents_[i].node] = i;
    for (size_t i = 0; i < names_.size(); ++i) nameAt_[names_[i].slot] = i;
}

void LoadLinks::take(std::vector<ParentLink>& parents, std::vector<NameLink>& names,
                     std::map<std::string, std::string>& renames) {
    // Swapping and then clearing throws away whatever the caller's vectors held before, and leaves
    // this load empty and ready for another stream.
    parents.swap(parents_);
    names.swap(names_);
    renames.swap(renames_);
    parents_.clear();
    names_.clear();
    renames_.clear();
    parentAt_.clear();
    nameAt_.clear();
    stream_ = nullptr;
}
