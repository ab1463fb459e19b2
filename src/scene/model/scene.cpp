#include "scene/model/scene.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "scene/model/dag_node.h"
#include "scene/model/object.h"

namespace {

constexpr char kDuplicateMarker[] = "_DUPLICATE_FOUND";

// prefix (a stem and its '.', or empty) followed by digits, kept to 255
// characters by cutting stem characters that lie before its last keepTail
// characters.
std::string fitName(const std::string& prefix, const std::string& digits, size_t keepTail) {
    const size_t limit = SceneMember::kMaxNameLength;
    if (prefix.size() + digits.size() <= limit) return prefix + digits;
    std::string stem = prefix.substr(0, prefix.size() - 1);  // without the '.'
    size_t over = prefix.size() + digits.size() - limit;
    size_t cutEnd = stem.size() > keepTail ? stem.size() - keepTail : 0;
    size_t cutStart = cutEnd > over ? cutEnd - over : 0;
    stem.erase(cutStart, cutEnd - cutStart);
    if (stem.size() + 1 + digits.size() > limit) stem.resize(limit - 1 - digits.size());
    return stem + "." + digits;
}

void uniqueName(std::string& name, size_t keepTail,
                const std::function<bool(const std::string&)>& taken) {
    // The numeric part follows the last character that is not a digit; a
    // name whose only non-digit is its first character, or that has none,
    // takes its number after the whole name.
    long k = static_cast<long>(name.size()) - 1;
    while (k >= 0 && std::isdigit(static_cast<unsigned char>(name[static_cast<size_t>(k)]))) --k;
    size_t numberStart = k > 0 ? static_cast<size_t>(k) + 1 : name.size();
    std::string prefix =
        numberStart == 0 || name[numberStart - 1] == '.' ? name.substr(0, numberStart) : name + ".";
    for (unsigned long n = 1;; ++n) {
        std::string candidate = fitName(prefix, std::to_string(n), keepTail);
        if (!taken(candidate)) {
            name = candidate;
            return;
        }
    }
}

bool holds(Scene* scene, const std::string& name) {
    return scene != nullptr && scene->nameTable().contains(name.c_str(), false, true);
}

}  // namespace

Scene::~Scene() = default;

void Scene::makeUniqueName(std::string& name) {
    uniqueName(name, 0, [this](const std::string& n) { return holds(this, n); });
}

void Scene::makeUniqueNameWith(Scene* other, std::string& name) {
    uniqueName(name, 0,
               [this, other](const std::string& n) { return holds(this, n) || holds(other, n); });
}

void Scene::makeDuplicateName(std::string& name) {
    if (name.size() > static_cast<size_t>(SceneMember::kMaxNameLength))
        name.resize(SceneMember::kMaxNameLength);
    name += kDuplicateMarker;
    uniqueName(name, sizeof kDuplicateMarker - 1,
               [this](const std::string& n) { return holds(this, n); });
}

SceneMember* Scene::primarySelection() const {
    return selectionCount() > 0 ? selectedAt(0) : nullptr;
}

void Scene::memberDeleted(SceneMember* member) {
    load_.forget(member);
}

LoadLinks& Scene::loadFor(CommandIO& io) {
    if (load_.stream() != &io) {
        if (!load_.isEmpty()) finishLoad();
        load_.setStream(&io);
    }
    return load_;
}

void Scene::noteLoadRename(CommandIO& io, const char* from, const char* to) {
    loadFor(io).addRename(from, to);
}

std::string Scene::loadedName(CommandIO& io, const char* name) {
    return loadFor(io).mapped(name);
}

void Scene::deferParentLink(CommandIO& io, DAGNode* node, const char* parentName) {
    loadFor(io).addParentLink(node, parentName);
}

void Scene::bindLoadedName(CommandIO& io, SceneMember* owner, NameHandle& slot, const char* name) {
    LoadLinks& load = loadFor(io);
    slot = NameHandle(&nameTable(), load.mapped(name).c_str());
    load.addNameLink(owner, &slot, name);
}

int Scene::finishLoad() {
    std::vector<LoadLinks::ParentLink> parents;
    std::vector<LoadLinks::NameLink> names;
    std::map<std::string, std::string> renames;
    load_.take(parents, names, renames);
    auto mapped = [&renames](const std::string& name) -> const std::string& {
        auto it = renames.find(name);
        return it == renames.end() ? name : it->second;
    };

    int refused = 0;
    // Nodes leave their old parents' child lists in one pass per parent.
    std::vector<DAGNode*> left;
    for (const LoadLinks::ParentLink& link : parents) {
        NameEntry* entry = nameTable().find(mapped(link.parentName).c_str());
        DAGNode* target =
            asDAGNode(entry != nullptr ? static_cast<SceneMember*>(entry->value) : nullptr);
        // A parent that is not in the scene leaves the node under the Root.
        if (target == nullptr || target == link.node->parent()) continue;
        DAGNode* oldParent = nullptr;
        int linked = link.node->linkUnderDeferred(target, &oldParent);
        if (oldParent != nullptr) left.push_back(oldParent);
        if (linked != 0) {
            ++refused;
            setCommandMessage(
                "Warning: <<%s>> cannot be placed under <<%s>>, which lies below it; it stays "
                "where it is.",
                link.node->name(), target->name());
        }
    }
    std::sort(left.begin(), left.end());
    left.erase(std::unique(left.begin(), left.end()), left.end());
    for (DAGNode* node : left) node->dropChildrenMovedAway();
    for (const LoadLinks::NameLink& link : names) {
        auto it = renames.find(link.name);
        if (it != renames.end()) *link.slot = NameHandle(&nameTable(), it->second.c_str());
    }
    // A member's ports were connected when its reference was read, and a
    // member it names may have been read only later (an object's face
    // profile comes after the objects): now that every member is in,
    // the owners connect their ports again.
    std::vector<SceneMember*> owners;
    for (const LoadLinks::NameLink& link : names) {
        if (std::find(owners.begin(), owners.end(), link.owner) == owners.end())
            owners.push_back(link.owner);
    }
    for (SceneMember* owner : owners) owner->linkPorts();
    return refused;
}

void removeNameSuffix(std::string& text) {
    size_t dot = text.rfind('.');
    if (dot != std::string::npos && dot != 0) text.resize(dot);
}
