/*
 * Gathers the objects a scene's selection stands for, in selection order and each at most once: a
 * selected object, then (with withReferences) the objects its collectReferencedMembers call names,
 * and the object children of each selected group. objectsInSetMode returns false in every case.
 */
#include "document/selection_walk.h"

#include <algorithm>

#include "scene/container/scene_x.h"
#include "scene/members/group.h"
#include "scene/objects/object.h"

std::vector<Object*> selectedObjectsOf(SceneX& scene, bool withReferences) {
    std::vector<Object*> out;
    auto addOnce = [&out](Object* object) {
        // Null pointers and objects without kObjectOptionNew are dropped here. Group children
        // below skip that option test and are only checked for duplicates.
        if (object == nullptr || !object->hasOption(kObjectOptionNew)) return;
        if (std::find(out.begin(), out.end(), object) == out.end()) out.push_back(object);
    };
    for (int i = 0; i < scene.selectionCount(); ++i) {
        SceneMember* member = scene.selectedAt(i);
        if (member == nullptr) continue;
        if (Object* object = asObject(member)) {
            addOnce(object);
            if (!withReferences) continue;
            GrowArray<NameHandle> referenced;
            object->collectReferencedMembers(referenced, false);
            for (const NameHandle& handle : referenced) addOnce(asObject(memberOf(handle)));
        } else if (member->memberType() == MemberType::Group) {
            auto* group = static_cast<DAGNode*>(member);
            for (int c = 0; c < group->childCount(false); ++c) {
                Object* child = asObject(group->childAt(c));
                if (child != nullptr && std::find(out.begin(), out.end(), child) == out.end())
                    out.push_back(child);
            }
        }
    }
    return out;
}

bool objectsInSetMode() {
    return false;
}
