// The texture application and the displacement of objects.
#include <algorithm>
#include <vector>

#include "geometry/packed_obj_db.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "scene/model/sampled_image.h"
#include "scene/model/surface_sample.h"

namespace {

Object* parentObject(const Object* object) {
    DAGNode* up = object->parent();
    if (up == nullptr || up->isRoot() || up->storedType() != MemberType::Object) return nullptr;
    return static_cast<Object*>(up);
}

// Whether values of the element's corners are all equal.
bool allEqual(const std::vector<float>& values) {
    for (float x : values)
        if (x != values[0]) return false;
    return true;
}

float extent(const std::vector<float>& values) {
    float low = values[0], high = values[0];
    for (float x : values) {
        low = std::min(low, x);
        high = std::max(high, x);
    }
    return high - low;
}

// The number of distinct (u, v) pairs among an element's corners.
int distinctCorners(const std::vector<float>& u, const std::vector<float>& v) {
    int count = 0;
    for (size_t c = 0; c < u.size(); ++c) {
        bool repeated = false;
        for (size_t d = 0; d < c && !repeated; ++d) repeated = u[d] == u[c] && v[d] == v[c];
        if (!repeated) ++count;
    }
    return count;
}

// Adds 1 to the small values of an element that spans the wrap (values
// below 0.15 and at or above 0.85), when that makes the element narrower
// without collapsing it: a face that covers the whole range on its own (a
// cube's face under cubic mapping, a cylinder's side along its height) is
// no wrap.
void unwrap(std::vector<float>& values) {
    bool low = false, high = false;
    for (float x : values) {
        if (x < 0.15f) low = true;
        if (x >= 0.85f) high = true;
    }
    if (!low || !high) return;
    std::vector<float> shifted = values;
    for (float& x : shifted)
        if (x < 0.5f) x += 1.0f;
    if (!allEqual(shifted) && extent(shifted) < extent(values)) values = shifted;
}

// A corner at u = 0 (within rounding) of an element whose other corners lie
// in the upper half is on the seam at the end of the turn: it takes u + 1
// (the last side of a cylinder ends at 1, not back at 0), unless that
// collapses the element or widens it.
void closeTurn(std::vector<float>& values) {
    constexpr float kOnSeam = 1e-4f;
    bool seam = false;
    for (float x : values) {
        if (x >= 0.0f && x <= kOnSeam)
            seam = true;
        else if (x < 0.5f || x > 1.0f)
            return;
    }
    if (!seam) return;
    std::vector<float> closed = values;
    for (float& x : closed)
        if (x >= 0.0f && x <= kOnSeam) x += 1.0f;
    if (!allEqual(closed) && extent(closed) < extent(values)) values = closed;
}

// The seam fix of one element: a corner with u exactly 0 (a pole, or the
// seam) takes the u of a neighbour, then an element that spans the wrap in
// u (or v) gets 1 added to its small values. Neither step may collapse an
// element whose corners had distinct values, nor make two corners of
// distinct coordinates one: a corner at u = 0 on the edge of a face that
// spans the texture (a cube's face under cubic mapping, the first side of
// a cylinder) keeps its place.
void mendSeam(PackedObjDB& geometry, int element) {
    const PackedElement& e = geometry.elements()[element];
    const int* index = geometry.elementIndices(element);
    const int n = e.cornerCount;
    if (n < 2) return;
    const PackedVertex* v = geometry.vertices().data;
    std::vector<float> u(static_cast<size_t>(n)), w(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        u[static_cast<size_t>(c)] = v[index[c]].u;
        w[static_cast<size_t>(c)] = v[index[c]].v;
    }
    auto matches = [&](int a, int b) {
        return w[static_cast<size_t>(a)] == w[static_cast<size_t>(b)] ||
               u[static_cast<size_t>(a)] == u[static_cast<size_t>(b)];
    };
    std::vector<float> poled = u;
    for (int c = 0; c < n; ++c) {
        if (poled[static_cast<size_t>(c)] != 0) continue;
        int from;
        if (c < n - 1) {
            from = c + 1;
            if (matches(from, c)) from = c == 0 ? n - 1 : c - 1;
        } else {
            from = c - 1;
            if (matches(from, c)) {
                from = 0;
                if (poled[0] == 0) from = 1;
            }
        }
        poled[static_cast<size_t>(c)] = poled[static_cast<size_t>(from)];
    }
    if ((allEqual(u) || !allEqual(poled)) && distinctCorners(poled, w) >= distinctCorners(u, w))
        u = poled;
    closeTurn(u);
    unwrap(u);
    unwrap(w);
    for (int c = 0; c < n; ++c)
        geometry.setVertexTexCoord(index[c], u[static_cast<size_t>(c)], w[static_cast<size_t>(c)]);
}

}  // namespace

void Object::applyDisplacement(PackedObjDB& geometry) const {
    if (displacementImage_ == nullptr || displacementAmount_ == 0) return;
    const int n = geometry.positionCount();
    if (n == 0 || geometry.texCoordCount() != n) return;
    const SampledImage& image = *displacementImage_;
    const double width = image.width();
    const double height = image.height();
    for (int i = 0; i < n; ++i) {
        Vector3D uv = geometry.getTexCoord(i);
        double x = uv.x * width, y = uv.y * height;
        float rgba[4] = {0, 0, 0, 0};
        image.sampleRect(x, y, x, y, rgba);
        double value = 0;
        switch (displacementChannel_) {
            case 0:
                value = (static_cast<double>(rgba[0]) + rgba[1] + rgba[2]) * 0.3333333333;
                break;
            case 1:
            case 2:
            case 3:
            case 4:
                value = rgba[displacementChannel_ - 1];
                break;
            default:
                break;
        }
        Vector3D p = geometry.getPosition(i);
        p.z += displacementOffset_ + value * displacementAmount_;
        geometry.setVertexPosition(i, p);
    }
}

void Object::applyMaterialMapping(PackedObjDB& geometry) {
    if (geometry.elements().count == 0) return;
    GrowArray<MaterialStack>* assigned = materialAssignments(true);
    const int parts = assigned != nullptr ? assigned->count : 0;
    const int vertexCount = geometry.vertices().count;

    struct PartMapping {
        bool hasStack = false;
        MaterialStack* stack = nullptr;  // the effective stack, or null
        bool fromAncestor = false;
        Matrix4x4 matrix;  // object coordinates into the ancestor's
    };
    std::vector<PartMapping> mapping(static_cast<size_t>(parts));

    geometry.clearTexCoordSets();
    Box3D box;
    bool boxDone = false;
    for (int part = 0; part < parts; ++part) {
        MaterialStack* stack = materialStack(part, true);
        Object* owner = this;
        if (stack != nullptr && inheritMaterial_) {
            const Object* current = this;
            for (int steps = 0; steps < kMaxHierarchyDepth; ++steps) {
                Object* up = parentObject(current);
                if (up == nullptr || stack->hasOwnMaterial()) break;
                MaterialStack* inherited = up->materialStack(part, true);
                if (inherited == nullptr) break;
                stack = inherited;
                owner = up;
                if (!up->copyFlag()) break;
                current = up;
            }
        }
        PartMapping& m = mapping[static_cast<size_t>(part)];
        setIdentity(m.matrix);
        if (owner != this) {
            Matrix4x4 inverseOwner;
            invertMatrix(inverseOwner, owner->worldMatrix());
            multiplyMatrices(m.matrix, worldMatrix(), inverseOwner);
            m.fromAncestor = true;
        }
        // The texture coordinates each part starts from.
        GrowArray<TexCoord3F> set(vertexCount, 10);
        for (const PackedVertex& v : geometry.vertices()) set.append(TexCoord3F{v.u, v.v, 0});
        geometry.appendTexCoordSet(std::move(set));
        if (stack == nullptr) continue;
        stack->setOwner(owner->nameHandle());
        MaterialStackItem* first = stack->getItem(0);
        if (first != nullptr && !first->applySpread) {
            if (!boxDone) {
                for (const PackedVertex& v : geometry.vertices()) box.extend(v.position());
                boxDone = true;
            }
            int w, h;
            mappingExtent(first->mappingStyle, box, &w, &h);
            first->applyWidth = w;
            first->applyHeight = h;
        }
        setEffectiveMaterialStack(part, *stack, true);
        m.hasStack = true;
    }
    // The effective array may have grown while the parts were set: the
    // pointers are taken once it is complete.
    for (int part = 0; part < parts; ++part) {
        PartMapping& m = mapping[static_cast<size_t>(part)];
        if (m.hasStack) m.stack = effectiveMaterialStack(part, true);
    }

    std::vector<char> mapped(static_cast<size_t>(vertexCount), 0);
    bool seamPass = false;
    SurfaceSample sample;
    for (int e = 0; e < geometry.elements().count; ++e) {
        int part = geometry.elements()[e].part;
        if (part < 0 || part >= parts) continue;
        const PartMapping& m = mapping[static_cast<size_t>(part)];
        const MaterialStackItem* first = m.stack != nullptr ? m.stack->getItem(0) : nullptr;
        if (first == nullptr) continue;
        int flags = m.stack->collectMappingFlags();
        // Nothing maps a part whose enabled layers have no material.
        if (flags == 0) continue;
        // Mappings that wrap around the object leave seams to mend.
        if (flags & (kMapSpherical | kMapCylindrical | kMapCubic)) seamPass = true;
        const int* index = geometry.elementIndices(e);
        for (int c = 0; c < geometry.elements()[e].cornerCount; ++c) {
            int vi = index[c];
            if (vi < 0 || vi >= vertexCount || mapped[static_cast<size_t>(vi)]) continue;
            mapped[static_cast<size_t>(vi)] = 1;
            const PackedVertex& vertex = geometry.vertices()[vi];
            first->loadMappingValues(sample);
            // The layer reads what its style needs: the texture coordinate
            // (UV) or the point, carried into the ancestor's frame for an
            // inherited stack, and the normal (Cubic).
            double* f = sample.screenFootprint;
            f[0] = f[3] = vertex.u;
            f[1] = f[4] = vertex.v;
            f[2] = f[5] = 0;
            Vector3D p = vertex.position();
            if (m.fromAncestor) transformPoint(p, m.matrix, vertex.position());
            sample.objectPosition = p;
            sample.objectNormal = vertex.normal();
            first->mapPoint(sample, false);
            geometry.setVertexTexCoord(vi, static_cast<float>(sample.textureFootprint[0]),
                                       static_cast<float>(sample.textureFootprint[1]));
        }
    }
    if (seamPass)
        for (int e = 0; e < geometry.elements().count; ++e) mendSeam(geometry, e);
}
