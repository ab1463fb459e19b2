/*
 * Answers material questions about an object's front material stacks and splits a draw list into
 * depth, opaque and blended index lists for the GL scene pass. Each predicate goes through
 * someFrontStack, which runs a test on each front stack and stops at the first match. The
 * transparency tests also take the object's drawing opacity, so an opacity below 1 marks every
 * front stack transparent. collectDrawMembers builds the draw list with cluster members expanded;
 * orderDrawList then measures each entry from the camera and files it with needsDepthPass and
 * isBlendedForDrawing.
 */
#include "gl/gl_draw_order.h"

#include <cmath>
#include <vector>

#include "materials/material.h"
#include "render/render_settings.h"
#include "scene/model/dag_node.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "scene/model/object_c.h"
#include "scene/model/scene.h"

namespace {

// Whether some front stack satisfies the test; false without front stacks.
template <typename Test>
bool someFrontStack(Object& object, Test test) {
    // Only the count of front stacks is taken here; each stack is then fetched through
    // materialStackOrDefault, which for an index within that count returns the stored entry
    // itself.
    GrowArray<MaterialStack>* stacks = object.materialStacks(true);
    if (stacks == nullptr) return false;
    for (int part = 0; part < stacks->count; ++part) {
        MaterialStack* stack = materialStackOrDefault(object, part, true);
        if (stack != nullptr && test(*stack)) return true;
    }
    return false;
}

// An opacity below 1 makes every stack transparent whatever its layers hold; e.g. opacity 0.5 with
// a fully opaque stack still gives true.
bool transparentStack(const MaterialStack& stack, double opacity) {
    return opacity < 1.0 || stackHasTransparency(stack);
}

}  // namespace

DetailLevel drawingLevel(const RenderSettings& settings) {
    if (settings.drawing2D) return DetailLevel::Preview2D;
    return settings.renderLevel ? DetailLevel::Render : DetailLevel::Preview;
}

double drawingOpacity(Object& object, const RenderSettings& settings) {
    // In drawing2D selection alone decides and the object's own opacity is ignored; outside it the
    // object's opacity counts only at render level.
    if (settings.drawing2D)
        return object.isSelected() ? settings.selectedAlpha2D : settings.otherAlpha2D;
    return settings.renderLevel ? object.opacity() : 1.0;
}

MaterialStack* materialStackOrDefault(Object& object, int part, bool front) {
    GrowArray<MaterialStack>* stacks = object.materialStacks(front);
    if (stacks != nullptr && part >= 0 && part < stacks->count) return &(*stacks)[part];
    return object.effectiveMaterialStack(part, front);
}

bool stackHasTransparency(const MaterialStack& stack) {
    for (const MaterialStackItem& item : stack.items) {
        // Disabled layers never count, and a layer whose material is not a MaterialX is passed
        // over, so its transparency is never read.
        if (!item.enabled) continue;
        auto* material = dynamic_cast<MaterialX*>(item.material());
        if (material != nullptr && material->getTransparencyAmount() > 0.0) return true;
    }
    return false;
}

bool needsDepthPass(Object& object, const RenderSettings& settings) {
    return someFrontStack(object, [&](const MaterialStack& s) {
        // HIDDENLINE always asks for the depth pass; MATTE only at render level, so a MATTE object
        // in preview draws without it.
        return s.usesMaterialStyle(kMaterialHiddenLine) ||
               (settings.renderLevel && s.usesMaterialStyle(kMaterialMatte));
    });
}

bool isBlendedForDrawing(Object& object, const RenderSettings& settings) {
    double opacity = drawingOpacity(object, settings);
    return someFrontStack(object, [&](const MaterialStack& s) {
        // MATTE and SHADOW_CATCHER stacks are kept out of blending even when transparent;
        // isTransparentForDrawing still counts them.
        return transparentStack(s, opacity) && !s.usesMaterialStyle(kMaterialMatte) &&
               !s.usesMaterialStyle(kMaterialShadowCatcher);
    });
}

bool isTransparentForDrawing(Object& object, const RenderSettings& settings) {
    double opacity = drawingOpacity(object, settings);
    return someFrontStack(object,
                          [&](const MaterialStack& s) { return transparentStack(s, opacity); });
}

bool usesLineMaterials(Object& object) {
    return someFrontStack(object, [](const MaterialStack& s) {
        return s.usesMaterialStyle(kMaterialWireframe) || s.usesMaterialStyle(kMaterialHiddenLine);
    });
}

void collectDrawMembers(SceneMember* member, GrowArray<Object*>* a, GrowArray<Object*>* b,
                        GrowArray<Object*>* c) {
    auto* object = dynamic_cast<Object*>(member);
    if (object == nullptr) return;
    // Null lists are skipped, so a caller can fill one, two or three lists in a single walk.
    auto add = [&](Object* o) {
        for (GrowArray<Object*>* list : {a, b, c})
            if (list != nullptr) list->append(o);
    };
    if (object->kind() == ObjectKind::Cluster) {
        if (auto* cluster = dynamic_cast<ObjectC*>(object)) {
            for (const NameHandle& handle : cluster->memberHandles()) {
                // Handles whose member no longer resolves to an Object are skipped; the cluster's
                // members go in before the cluster itself.
                auto* part = dynamic_cast<Object*>(static_cast<SceneMember*>(handle.member()));
                if (part != nullptr) add(part);
            }
        }
    }
    add(object);
}

void orderDrawList(const GrowArray<Object*>& drawList, GrowArray<int>& depthList,
                   GrowArray<int>& opaqueList, GrowArray<int>& blendedList, Scene* scene,
                   const RenderSettings& settings,
                   const std::unordered_map<const Object*, Box3D>* knownBounds) {
    depthList.count = 0;
    opaqueList.count = 0;
    blendedList.count = 0;
    Vector3D eye(0, 0, 0);
    // Without a scene or a matching camera the eye stays at the origin and distances are measured
    // from there.
    auto* camera = scene != nullptr ? scene->findCamera(settings.cameraName.cString()) : nullptr;
    if (camera != nullptr) eye = camera->transform().translate();
    DetailLevel level = drawingLevel(settings);

    struct Candidate {
        int index;
        double distance;
    };
    std::vector<Candidate> depth, opaque, blended;
    // In drawing2D candidates are appended; otherwise each goes before the
    // first farther one, so equal distances keep their draw order.
    auto add = [&](std::vector<Candidate>& list, const Candidate& c) {
        if (settings.drawing2D) {
            list.push_back(c);
            return;
        }
        auto at = list.begin();
        while (at != list.end() && at->distance <= c.distance) ++at;
        list.insert(at, c);
    };
    for (int i = 0; i < drawList.count; ++i) {
        Object& object = *drawList[i];
        double distance = 0.0;
        if (!settings.drawing2D) {
            const Box3D* known = nullptr;
            if (knownBounds != nullptr) {
                auto found = knownBounds->find(&object);
                if (found != knownBounds->end()) known = &found->second;
            }
            // Bounds from knownBounds win; otherwise local or world bounds are taken at the
            // drawing level, the same choice isOutsideView makes.
            Box3D box = known != nullptr            ? *known
                        : settings.localCoordinates ? object.bounds(level)
                                                    : object.worldBounds(level);
            Vector3D d = box.center() - eye;
            double sum = d.x * d.x + d.y * d.y + d.z * d.z;
            // A NaN sum fails the test and yields distance 0, as does a centre exactly at the eye.
            distance = sum > 0.0 ? std::sqrt(sum) : 0.0;
        }
        Candidate c{i, distance};
        if (needsDepthPass(object, settings)) add(depth, c);
        // Every object goes into the opaque list; the depth and blended lists are additions, so a
        // blended object appears in two lists.
        add(opaque, c);
        if (isBlendedForDrawing(object, settings)) add(blended, c);
    }
    for (const Candidate& c : depth) depthList.append(c.index);
    for (const Candidate& c : opaque) opaqueList.append(c.index);
    // Reversed so the farthest blended object comes first; with the example above the blended
    // order is 2, 0, 1.
    for (auto it = blended.rbegin(); it != blended.rend(); ++it) blendedList.append(it->index);
}
