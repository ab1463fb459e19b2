/*
 * Gathers, during a load, pending parent links, pending name links and a rename map. Each node or
 * slot keeps at most one pending entry; forget drops a member's entries; take hands everything
 * over and leaves the collector empty.
 */
#include "scene/members/load_links.h"

#include <algorithm>

#include "scene/members/dag_node.h"

bool LoadLinks::isEmpty() const {
    return renames_.empty() && parents_.empty() && names_.empty();
}

// A name with no rename comes back as the same reference, so the result lives only as long as the
// argument or the map entry.
const std::string& LoadLinks::mapped(const std::string& name) const {
    auto it = renames_.find(name);
    return it == renames_.end() ? name : it->second;
}

void LoadLinks::addParentLink(DAGNode* node, const char* parentName) {
    // A later parent line of the same node replaces the earlier one.
    for (ParentLink& link : parents_) {
        if (link.node == node) {
            link.parentName = parentName;
            return;
        }
    }
    parents_.push_back({node, parentName});
}

// The same rule as parent links, keyed by slot: a second name for one slot overwrites the first
// and keeps the first owner.
void LoadLinks::addNameLink(SceneMember* owner, NameHandle* slot, const char* name) {
    for (NameLink& link : names_) {
        if (link.slot == slot) {
            link.name = name;
            return;
        }
    }
    names_.push_back({owner, slot, name});
}

void LoadLinks::forget(const SceneMember* member) {
    parents_.erase(std::remove_if(parents_.begin(), parents_.end(),
                                  [member](const ParentLink& link) {
                                      return static_cast<const SceneMember*>(link.node) == member;
                                  }),
                   parents_.end());
    names_.erase(std::remove_if(names_.begin(), names_.end(),
                                [member](const NameLink& link) { return link.owner == member; }),
                 names_.end());
}

void LoadLinks::take(std::vector<ParentLink>& parents, std::vector<NameLink>& names,
                     std::map<std::string, std::string>& renames) {
    // After each swap the members hold what the caller passed in; the clears discard that, so the
    // collector always ends empty and detached from its stream.
    parents.swap(parents_);
    names.swap(names_);
    renames.swap(renames_);
    parents_.clear();
    names_.clear();
    renames_.clear();
    stream_ = nullptr;
}
