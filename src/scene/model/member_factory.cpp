/*
 * Keeps one process-wide registry of member classes keyed by class name and of cluster classes
 * keyed by kind, built on first use with "Group" and "ObjectP" already in it. Each registration
 * and lookup takes the registry mutex and copies the entry out, so callers work on a copy after
 * the lock is released. The cluster factory functions find a kind or class name and call the
 * stored operation, giving null or false when nothing is registered or that operation is null. A
 * separate atomic counter numbers temporary names.
 */
#include "scene/model/member_factory.h"

#include <atomic>
#include <map>
#include <mutex>

#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"

namespace {

SceneMember* createGroup(SceneX& scene, const char* name) {
    return new Group(&scene, name);
}

// A group copied from another scene's group takes its flags and placement.
SceneMember* copyNamedGroup(SceneX& scene, const char* name, const SceneMember& source) {
    // The cast relies on the scene services handing only a Group source to the operation
    // registered for "Group".
    return new Group(&scene, name, static_cast<const Group&>(source));
}

SceneMember* createObjectP(SceneX& scene, const char* name) {
    return new ObjectP(&scene, name);
}

// Overwriting a primitive: all of it in mode 0, its imported meshes (with
// assignments reusing materials of the same name) in mode 4.
void assignObjectP(SceneMember& target, const SceneMember& source, int mode) {
    auto& object = static_cast<ObjectP&>(target);
    const auto& other = static_cast<const ObjectP&>(source);
    // Any mode other than 0 takes the imported-mesh path, not only mode 4.
    if (mode == 0)
        object.copyAllFrom(other);
    else
        object.copyImportedFrom(other);
}

struct Registry {
    std::mutex mutex;
    std::map<std::string, MemberClass> classes;
    std::map<int, ClusterClass> clusters;

    // Adds without the lock: this runs inside the function-local static's initialisation, which
    // the language completes before registry() returns to any thread.
    Registry() {
        MemberClass group{"Group", "|VIVID_GROUP", false, createGroup};
        group.copyNamed = copyNamedGroup;
        add(group);
        MemberClass primitive{"ObjectP", "object", false, createObjectP};
        // Group gets only a named copier, while ObjectP gets all three operations, with its own
        // assigner instead of assignMember.
        primitive.copyNamed = copyNamedMember<ObjectP>;
        primitive.copy = copyMember<ObjectP>;
        primitive.assign = assignObjectP;
        add(primitive);
    }
    // Assigning by key replaces an earlier entry, so a later registration can override a built-in
    // class.
    void add(const MemberClass& c) { classes[c.className] = c; }
};

Registry& registry() {
    // Built on the first call, so a registration made from another file's static initialiser still
    // finds it ready.
    static Registry instance;
    return instance;
}

std::atomic<int> creationCounter{0};

}  // namespace

void registerMemberClass(const MemberClass& memberClass) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.add(memberClass);
}

bool findMemberClass(const char* className, MemberClass* out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.classes.find(className);
    if (it == r.classes.end()) return false;
    *out = it->second;
    return true;
}

int nextCreationNumber() {
    // fetch_add returns the old value, so the first call gives 1, the second 2.
    return creationCounter.fetch_add(1) + 1;
}

void registerClusterClass(const ClusterClass& clusterClass) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.clusters[clusterClass.kind] = clusterClass;
}

bool findClusterKind(int kind, ClusterClass* out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.clusters.find(kind);
    if (it == r.clusters.end()) return false;
    *out = it->second;
    return true;
}

bool findClusterClassName(const char* className, ClusterClass* out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A linear scan; if two kinds share a class name, the lowest kind wins, since the map iterates
    // in ascending key order.
    for (const auto& entry : r.clusters) {
        if (entry.second.className == className) {
            *out = entry.second;
            return true;
        }
    }
    return false;
}

SceneMember* createCluster(int kind, SceneX& scene, const char* name, const SceneMember& source) {
    ClusterClass c;
    return findClusterKind(kind, &c) && c.copyNamed != nullptr ? c.copyNamed(scene, name, source)
                                                               : nullptr;
}

SceneMember* copyClusterInto(int kind, SceneX& scene, const SceneMember& source, int mode) {
    ClusterClass c;
    return findClusterKind(kind, &c) && c.copy != nullptr ? c.copy(scene, source, mode) : nullptr;
}

SceneMember* createClusterForReading(int kind, SceneX& scene, const char* name) {
    ClusterClass c;
    return findClusterKind(kind, &c) && c.create != nullptr ? c.create(scene, name) : nullptr;
}

SceneMember* createClusterByClassName(const char* className, SceneX& scene, const char* name) {
    ClusterClass c;
    return findClusterClassName(className, &c) && c.create != nullptr ? c.create(scene, name)
                                                                      : nullptr;
}

bool copyClusterSettings(int kind, SceneMember& cluster, const SceneMember& other) {
    ClusterClass c;
    if (!findClusterKind(kind, &c) || c.assign == nullptr) return false;
    // Mode 0 requests the full overwrite.
    c.assign(cluster, other, 0);
    return true;
}
