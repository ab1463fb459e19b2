/*
 * Keeps a process-wide table from class name to MemberClass, seeded with "Group" and "ObjectP",
 * plus an atomic counter for temporary names. Registration and lookup both take the table's mutex,
 * and a lookup copies the entry out rather than handing back a pointer into the map.
 */
#include "scene/member_factory.h"

#include <atomic>
#include <map>
#include <mutex>

#include "scene/group.h"
#include "scene/object_p.h"
#include "scene/scene_x.h"

namespace {

SceneMember* createGroup(SceneX& scene, const char* name) {
    return new Group(&scene, name);
}

SceneMember* createObjectP(SceneX& scene, const char* name) {
    return new ObjectP(&scene, name);
}

struct Registry {
    std::mutex mutex;
    std::map<std::string, MemberClass> classes;

    Registry() {
        add({"Group", "|VIVID_GROUP", false, createGroup});
        add({"ObjectP", "object", false, createObjectP});
    }
    void add(const MemberClass& c) { classes[c.className] = c; }
};

// A function-local static, built on the first call, so the two built-in classes are present before
// any registration or lookup.
Registry& registry() {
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

// fetch_add returns the value before the increment, so the first call gives 1, the next 2.
int nextCreationNumber() {
    return creationCounter.fetch_add(1) + 1;
}
