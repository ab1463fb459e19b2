/*
 * Implements the object's output ports and the settings that decide when each one recomputes. Each
 * `differs` compares a port's held settings with new ones, and each `compute` reads a
 * `PackedObjDB` from the port's input and fails, with the output unchanged, when that input yields
 * null. `ObjectDynPort` copies the source mesh into its own mesh and deforms it there.
 * `DisplayGeometryPort` either hands the input on as it is or builds a `DisplayGeometry` through
 * dicing, outlines, the edge table, cartoon coordinates and sorting, in that order. The other
 * three ports derive floats from the input: the bounds box, world vertices and normals, and
 * texture gradients.
 */
#include "scene/model/object_ports.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/mesh_dicing.h"
#include "scene/model/object_warps.h"
#include "scene/model/spring_lattice.h"

namespace {

// Exact component equality with no tolerance, so any rounding difference counts as a change.
bool sameVector(const Vector3D& a, const Vector3D& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The double vector is converted to float before adding, so the running sum is held at float
// precision.
void addTo(Vector3F& sum, const Vector3D& v) {
    sum = sum + toVector3F(v);
}

}  // namespace

// --- Settings ---

bool Object::WorldCoordinateSettings::differs(const Settings& other) const {
    // The cast assumes `other` has the same settings type; only settings of one port are compared.
    const auto& o = static_cast<const WorldCoordinateSettings&>(other);
    if (hardShadingAngle != o.hardShadingAngle) return true;
    return matrix != o.matrix;
}

std::unique_ptr<Settings> Object::WorldCoordinateSettings::clone() const {
    return std::make_unique<WorldCoordinateSettings>(*this);
}

bool Object::ObjectDynSettings::differs(const Settings& other) const {
    const auto& o = static_cast<const ObjectDynSettings&>(other);
    // A displacement image on either side always reports a change, so a displaced object
    // recomputes at every request.
    if (displacementImage != nullptr || o.displacementImage != nullptr) return true;
    if (springLattice != o.springLattice) return true;
    // With the same lattice on both sides, this catches edits to it since `other` stored its
    // stamp.
    if (springLattice != nullptr && springLattice->changeValue() != o.latticeStamp) return true;
    if (warps.count != o.warps.count) return true;
    // With no warps, the warp frame has no effect, so it is not compared.
    if (warps.count == 0) return false;
    if (warpFrameMatrix != o.warpFrameMatrix) return true;
    for (int i = 0; i < warps.count; ++i)
        if (!warps[i].equals(o.warps[i])) return true;
    return false;
}

std::unique_ptr<Settings> Object::ObjectDynSettings::clone() const {
    return std::make_unique<ObjectDynSettings>(*this);
}

bool Object::ObjectDynSettings::copyFrom(const Settings& other) {
    // Self-assignment is skipped; the copy always succeeds.
    if (&other != this) *this = static_cast<const ObjectDynSettings&>(other);
    return true;
}

bool Object::DisplayGeometrySettings::differs(const Settings& other) const {
    const auto& o = static_cast<const DisplayGeometrySettings&>(other);
    // The recompute bit reports a change whatever `other` holds; compute clears it from the held
    // copy, so it acts once.
    if (flags & kDisplayRecompute) return true;
    if (flags != o.flags) return true;
    if ((flags & kDisplayCartoon) &&
        (!sameVector(eyeDirection, o.eyeDirection) || viewMatrix != o.viewMatrix))
        return true;
    if ((flags & kDisplayDice) && !sameVector(diceSpacing, o.diceSpacing)) return true;
    if ((flags & kDisplaySort) &&
        (viewMatrix != o.viewMatrix || !sameVector(sortPoint, o.sortPoint)))
        return true;
    return false;
}

std::unique_ptr<Settings> Object::DisplayGeometrySettings::clone() const {
    return std::make_unique<DisplayGeometrySettings>(*this);
}

// --- DisplayGeometry ---

const GrowArray<OutlineEdge>* DisplayGeometry::outlineEdges(int tag) const {
    // Out-of-range tags give null, while a tag below the count that had no elements gives an empty
    // list.
    if (tag < 0 || tag >= outlines_.count) return nullptr;
    return &outlines_[tag];
}

void DisplayGeometry::buildOutlines(const PackedObjDB& mesh) {
    // Outlines from an earlier call are dropped, so each call rebuilds every list.
    outlines_.count = 0;
    std::vector<std::pair<int, int>> tagged;  // (tag, element)
    for (int e = 0; e < mesh.elements().count; ++e) {
        int tag = mesh.elements()[e].tag;
        // Tags are the program's own numbers, never negative but for -1
        // ("no tag").
        if (tag >= 0) tagged.emplace_back(tag, e);
    }
    // The stable sort groups elements by tag and keeps their mesh order within each tag.
    std::stable_sort(tagged.begin(), tagged.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < tagged.size();) {
        int tag = tagged[i].first;
        // The outer array grows to `tag + 1`, and any skipped tags get empty lists. For example,
        // tags 0 and 3 give four lists, with lists 1 and 2 empty.
        if (tag + 1 > outlines_.count) {
            outlines_.setCapacity(tag + 1);
            for (int t = outlines_.count; t <= tag; ++t) outlines_[t].count = 0;
            outlines_.count = tag + 1;
        }
        GrowArray<OutlineEdge>& edges = outlines_[tag];
        for (; i < tagged.size() && tagged[i].first == tag; ++i) {
            const PackedElement& element = mesh.elements()[tagged[i].second];
            const int* corners = mesh.elementIndices(tagged[i].second);
            int n = element.cornerCount;
            for (int c = 0; c < n; ++c) {
                // The edge runs from the previous corner to this one; for c = 0 it wraps round
                // from corner n - 1.
                OutlineEdge edge{corners[(c + n - 1) % n], corners[c]};
                int reverse = -1;
                // Each edge is searched linearly among the tag's edges so far, so the cost grows
                // with the square of the edge count.
                for (int k = 0; k < edges.count; ++k) {
                    if (edges[k].from == edge.to && edges[k].to == edge.from) {
                        reverse = k;
                        break;
                    }
                }
                // An edge already present in the same direction is appended again; only an
                // opposite pair cancels.
                if (reverse < 0) {
                    edges.append(edge);
                } else {
                    // The reversed twin is removed by shifting later edges down, which keeps their
                    // order. Interior edges shared by two faces wound the same way cancel, leaving
                    // the region's boundary.
                    for (int k = reverse + 1; k < edges.count; ++k) edges[k - 1] = edges[k];
                    --edges.count;
                }
            }
        }
    }
}

// --- BoundsPort ---

Object::BoundsPort::BoundsPort(const char* name, Object* owner) : OutputPort(name, owner) {}
Object::BoundsPort::~BoundsPort() = default;

bool Object::BoundsPort::compute(const Settings*) {
    PackedObjDB* geometry = static_cast<PackedObjDB*>(input.sourceValue());
    if (geometry == nullptr) return false;
    // The box is reset before the positions are added, so nothing from an earlier compute remains.
    box_ = Box3D();
    int n = geometry->positionCount();
    for (int i = n - 1; i >= 0; --i) box_.extend(geometry->getPosition(i));
    // An input with no positions yields the single point at the origin.
    if (n == 0) box_.extend(Vector3D());
    return true;
}

// --- WorldVertexPort ---

Object::WorldVertexPort::WorldVertexPort(const char* name, Object* owner)
    : OutputPort(name, owner) {}
Object::WorldVertexPort::~WorldVertexPort() = default;

bool Object::WorldVertexPort::compute(const Settings* settings) {
    PackedObjDB* geometry = static_cast<PackedObjDB*>(input.sourceValue());
    if (geometry == nullptr) return false;
    Matrix4x4 matrix;
    // Without settings, positions are copied unchanged apart from the conversion to float.
    setIdentity(matrix);
    if (settings != nullptr) matrix = static_cast<const WorldCoordinateSettings*>(settings)->matrix;
    int n = geometry->positionCount();
    vertices_.count = 0;
    // Capacity is reserved once for all n positions before appending.
    vertices_.setCapacity(n);
    for (int i = 0; i < n; ++i) {
        Vector3D p;
        transformPoint(p, matrix, geometry->getPosition(i));
        vertices_.append(toVector3F(p));
    }
    return true;
}

// --- WorldNormalPort ---

Object::WorldNormalPort::WorldNormalPort(const char* name, Object* owner)
    : OutputPort(name, owner) {}
Object::WorldNormalPort::~WorldNormalPort() = default;

bool Object::WorldNormalPort::compute(const Settings* settings) {
    PackedObjDB* geometry = static_cast<PackedObjDB*>(input.sourceValue());
    if (geometry == nullptr) return false;
    Matrix4x4 inverse;
    setIdentity(inverse);
    // Without settings the inverse stays identity, so normals pass through unchanged.
    if (settings != nullptr)
        invertMatrix(inverse, static_cast<const WorldCoordinateSettings*>(settings)->matrix);
    int n = geometry->normalCount();
    normals_.count = 0;
    normals_.setCapacity(n);
    for (int i = 0; i < n; ++i) {
        // The normal matrix is the transpose of the inverse: each output
        // component is the normal dotted with a row of the inverse's axes.
        Vector3D v = geometry->getNormal(i);
        // Only the upper three-by-three entries are read, so any translation in the matrix has no
        // effect on normals.
        Vector3D out(inverse[0] * v.x + inverse[1] * v.y + inverse[2] * v.z,
                     inverse[4] * v.x + inverse[5] * v.y + inverse[6] * v.z,
                     inverse[8] * v.x + inverse[9] * v.y + inverse[10] * v.z);
        normals_.append(toVector3F(out));
    }
    return true;
}

// --- GradientsPort ---

Object::GradientsPort::GradientsPort(const char* name, Object* owner) : OutputPort(name, owner) {}
Object::GradientsPort::~GradientsPort() = default;

// Both arrays are freed, not just emptied, and the port is marked dirty so the next request
// recomputes.
void Object::GradientsPort::releaseOutput() {
    uGradients_.freeStorage();
    vGradients_.freeStorage();
    markDirty();
}

bool textureGradients(const Vector3D p[3], const Vector3D t[3], Vector3D* gradientU,
                      Vector3D* gradientV) {
    Vector3D e1 = p[1] - p[0];
    Vector3D e2 = p[2] - p[0];
    Vector3D n = cross3D(e1, e2);
    double squared = dot3D(n, n);
    // `!(squared > 0)` also rejects NaN. The length of `n` is twice the triangle's area, so tiny
    // triangles are dropped as well.
    if (!(squared > 0) || std::sqrt(squared) < 0.00001) return false;
    // Rows e1, e2, n; the inverse's columns are (e2 x n, n x e1, e1 x e2) / det.
    Vector3D c0 = cross3D(e2, n);
    Vector3D c1 = cross3D(n, e1);
    // `e1 . (e2 x n)` equals `|n|^2`, so det is positive whenever the area test passes. Example: p
    // = (0,0,0), (1,0,0), (0,1,0) gives n = (0,0,1), c0 = (1,0,0), c1 = (0,1,0) and det = 1.
    double det = dot3D(e1, c0);
    if (det == 0 || !std::isfinite(det)) return false;
    // Texture u and v are read from the x and y of the coordinates. Continuing the example, t1 -
    // t0 = (2,0) and t2 - t0 = (0,3) give gu = (2,0,0) and gv = (0,3,0), and gu . e1 = 2 as
    // required.
    double du1 = t[1].x - t[0].x, du2 = t[2].x - t[0].x;
    double dv1 = t[1].y - t[0].y, dv2 = t[2].y - t[0].y;
    *gradientU = (1.0 / det) * (du1 * c0 + du2 * c1);
    *gradientV = (1.0 / det) * (dv1 * c0 + dv2 * c1);
    return true;
}

bool Object::GradientsPort::compute(const Settings*) {
    PackedObjDB* geometry = static_cast<PackedObjDB*>(input.sourceValue());
    if (geometry == nullptr) return false;
    int n = geometry->texCoordCount();
    uGradients_.count = vGradients_.count = 0;
    uGradients_.setCapacity(n);
    vGradients_.setCapacity(n);
    // There is one zero accumulator per texture coordinate, and sums start fresh at every compute.
    for (int i = 0; i < n; ++i) {
        uGradients_.append(Vector3F());
        vGradients_.append(Vector3F());
    }
    if (n > 0) {
        GrowArray<Vector3D> corners(0, 10);
        for (int e = 0; e < geometry->elements().count; ++e) {
            const PackedElement& element = geometry->elements()[e];
            const int* index = geometry->elementIndices(e);
            int count = element.cornerCount;
            // Points and lines have no plane and are skipped.
            if (count < 3) continue;
            corners.count = 0;
            for (int c = 0; c < count; ++c) corners.append(geometry->getPosition(index[c]));
            // The element is skipped only if, at every corner, the two adjacent edges have a
            // squared cross product at or below 0.00001.
            bool allCollinear = true;
            for (int c = 0; c < count && allCollinear; ++c) {
                Vector3D a = corners[(c + 1) % count] - corners[c];
                Vector3D b = corners[(c + count - 1) % count] - corners[c];
                Vector3D cross = cross3D(a, b);
                if (dot3D(cross, cross) > 0.00001) allCollinear = false;
            }
            if (allCollinear) continue;
            // The element is split into a fan from corner 0; a quad 0,1,2,3 gives triangles
            // (0,1,2) and (0,2,3).
            for (int k = 0; k + 2 < count; ++k) {
                const int tri[3] = {index[0], index[k + 1], index[k + 2]};
                Vector3D p[3], t[3];
                for (int j = 0; j < 3; ++j) {
                    p[j] = geometry->getPosition(tri[j]);
                    // Positions and texture coordinates are looked up with the same element index.
                    t[j] = geometry->getTexCoord(tri[j]);
                }
                Vector3D gu, gv;
                if (!textureGradients(p, t, &gu, &gv)) continue;
                for (int j = 0; j < 3; ++j) {
                    // Only indices within the texture-coordinate count receive the triangle's
                    // gradients.
                    if (tri[j] < 0 || tri[j] >= n) continue;
                    addTo(uGradients_[tri[j]], gu);
                    addTo(vGradients_[tri[j]], gv);
                }
            }
        }
        // Each sum is normalised, so larger triangles weigh more in the direction but the length
        // is discarded.
        for (int i = 0; i < n; ++i) {
            Vector3D u = toVector3D(uGradients_[i]), v = toVector3D(vGradients_[i]);
            normalize3D(u, u);
            normalize3D(v, v);
            uGradients_[i] = toVector3F(u);
            vGradients_[i] = toVector3F(v);
        }
    }
    return true;
}

// --- DisplayGeometryPort ---

Object::DisplayGeometryPort::DisplayGeometryPort(const char* name, Object* owner)
    : OutputPort(name, owner), object_(owner) {}
Object::DisplayGeometryPort::~DisplayGeometryPort() = default;

// With `result_` null, `output()` gives null until the next successful compute.
void Object::DisplayGeometryPort::releaseOutput() {
    own_.clearOutlines();
    own_.edgeTable().reset();
    own_.clear();
    result_ = nullptr;
    markDirty();
}

bool Object::DisplayGeometryPort::compute(const Settings* settings) {
    PackedObjDB* geometry = static_cast<PackedObjDB*>(input.sourceValue());
    if (geometry == nullptr) return false;
    // The port's own geometry is emptied at every compute, including when the input is handed on
    // unchanged.
    own_.clearOutlines();
    own_.edgeTable().reset();
    own_.clear();
    int flags = 0;
    const DisplayGeometrySettings* s = nullptr;
    if (settings != nullptr) {
        // The recompute request is served by this compute; the held copy
        // forgets it.
        auto* held = const_cast<DisplayGeometrySettings*>(
            static_cast<const DisplayGeometrySettings*>(settings));
        held->flags &= ~kDisplayRecompute;
        // The flags are read after clearing the recompute bit, so a request with only that bit
        // takes the pass-through path.
        flags = held->flags;
        s = held;
    }
    // With no steps, the output points at the input mesh itself and the port's own geometry stays
    // empty.
    if (flags == 0) {
        result_ = geometry;
        return true;
    }
    // Nonzero flags imply settings were given, so `s` is not null from here on.
    if (flags & kDisplayDice) {
        DiceGrid grid;
        grid.spacing = s->diceSpacing;
        PackedObjDB::dicedCopy(own_, *geometry, grid, object_, nullptr, nullptr);
    } else {
        own_.assignElements(*geometry);
    }
    // Outlines are built from the port's own geometry, so after dicing they follow the diced
    // faces.
    if (flags & kDisplayOutlines) own_.buildOutlines(own_);
    // The edge table is built from the input, not the diced copy, using positions indexed like the
    // input's packed vertices.
    if (flags & kDisplayEdgeTable)
        own_.edgeTable().buildOutline(*geometry, s->edgeTablePositions.data,
                                      s->edgeTablePositions.count);
    if (flags & kDisplayCartoon)
        own_.applyCartoonCoordinates(*object_, s->eyeDirection, s->viewMatrix);
    // Sorting comes after cartoon coordinates, so it reorders the finished elements.
    if (flags & kDisplaySort) own_.sortElementsByDistance(s->sortPoint, s->viewMatrix);
    result_ = &own_;
    return true;
}

// --- ObjectDynPort ---

Object::ObjectDynPort::ObjectDynPort(const char* name, Object* owner)
    : OutputPort(name, owner), object_(owner) {}
Object::ObjectDynPort::~ObjectDynPort() = default;

bool Object::ObjectDynPort::compute(const Settings* settings) {
    // Unlike a missing geometry, no settings only means nothing to apply.
    PackedObjDB* geometry = static_cast<PackedObjDB*>(input.sourceValue());
    if (geometry == nullptr) return false;
    // Default settings: no refill, no lattice, no warps.
    static const ObjectDynSettings kNone;
    const ObjectDynSettings& s =
        settings != nullptr ? *static_cast<const ObjectDynSettings*>(settings) : kNone;

    // An empty source with an earlier result is refilled from that result, which writes into the
    // input's own mesh. The lattice is then refitted to the refilled mesh.
    if (s.keepWhenEmpty && geometry->vertices().count == 0 && own_.vertices().count > 0) {
        geometry->copyFrom(own_);
        if (s.springLattice != nullptr) s.springLattice->fitToGeometry(*geometry);
    } else {
        // Otherwise the port's mesh restarts from the source at each compute, so deformations do
        // not build up across computes.
        own_.copyFrom(*geometry);
    }

    bool changed = false;
    // The undeformed mesh that the warps of the list read.
    const PackedObjDB* source = geometry;
    PackedObjDB displaced;
    // Displacement changes the port's mesh, and a snapshot of it becomes the mesh the warps read.
    if (object_->displacementImage() != nullptr && object_->displacementAmount() != 0) {
        object_->applyDisplacement(own_);
        displaced.copyFrom(own_);
        source = &displaced;
        changed = true;
    }

    WarpFunction warp = warpFunction();
    // A null warp function skips every warp, even when the list is not empty.
    if (s.warps.count > 0 && warp != nullptr) {
        const Matrix4x4 world = object_->worldMatrix();
        const Transform& placement = object_->transform();
        const Matrix4x4 local = placement.matrix();
        // Warps pivot about the transform's origin plus its translation.
        const Vector3D pivot = placement.origin() + placement.translate();
        // One destination and one set of per-vertex matrices for the whole
        // list, so that every warp builds on the ones before it.
        GrowArray<Matrix4x4> vertexMatrices(0, 10);
        for (const WarpInstance& instance : s.warps)
            warp(instance, own_, *source, vertexMatrices, s.warpFrameMatrix, world, local, pivot);
        changed = true;
    }

    // The lattice deforms after displacement and warps. Without a lattice and with nothing
    // changed, the compute returns early and the normals copied from the source are kept.
    if (s.springLattice != nullptr)
        s.springLattice->deformGeometry(own_);
    else if (!changed)
        return true;
    // Normals are rebuilt with the default hard-shading angle, not an angle from these settings.
    own_.buildNormals(defaultHardShadingAngle());
    return true;
}
