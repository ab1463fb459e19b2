// What one load of member blocks into a scene leaves to be linked at its end.
//
// While a scene block is read, a member whose name is taken is renamed
// ("Cube" becomes "Cube_DUPLICATE_FOUND.1"), and later lines of the same
// block that name "Cube" mean the renamed member, not the one the scene had
// before. A node may also name as its parent a node that the block holds
// further on. So the load keeps its renames, and the links that name members
// are completed when the load ends: parents are linked then, and name handles
// bound during the load are moved to the renamed member.
//
// A load is tied to the stream it reads from; the pointers it keeps into
// members are dropped when those members are deleted.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/name_table.h"

class CommandIO;
class DAGNode;
class SceneMember;

class LoadLinks {
public:
    struct ParentLink {
        DAGNode* node;
        std::string parentName;  // as read
    };
    struct NameLink {
        SceneMember* owner;
        NameHandle* slot;  // a handle inside owner
        std::string name;  // as read
    };

    const CommandIO* stream() const { return stream_; }
    void setStream(const CommandIO* stream) { stream_ = stream; }
    bool isEmpty() const;

    void addRename(const std::string& from, const std::string& to) { renames_[from] = to; }
    // The name a reference read in this load means: the renamed member's
    // name when the load renamed it, else the name itself.
    const std::string& mapped(const std::string& name) const;

    void addParentLink(DAGNode* node, const char* parentName);
    void addNameLink(SceneMember* owner, NameHandle* slot, const char* name);
    // Drops every pending link of member (as node or owner).
    void forget(const SceneMember* member);

    // Hands out the pending links and forgets the load.
    void take(std::vector<ParentLink>& parents, std::vector<NameLink>& names,
              std::map<std::string, std::string>& renames);

private:
    const CommandIO* stream_ = nullptr;
    std::map<std::string, std::string> renames_;
    // Rebuilds the two indexes below after links were dropped.
    void reindex();

    std::vector<ParentLink> parents_;
    std::vector<NameLink> names_;
    // Where each node's and each slot's link is, so that adding a link does
    // not search the whole list (a load adds one per node).
    std::unordered_map<const DAGNode*, size_t> parentAt_;
    std::unordered_map<const NameHandle*, size_t> nameAt_;
};
