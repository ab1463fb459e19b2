// Mesh utilities over GeometryInterface: a builder that collects one
// element's index lists and adds it to a store, and whole-mesh copies from
// one store into another (triangulation, splitting into pieces of at most n
// sides, extraction of one part, unification of corners, welding). Every
// copy reads its source through the interface only, so source and
// destination may be any stores.
#pragma once

#include "core/grow_array.h"
#include "geometry/geo2_interface.h"
#include "geometry/geometry_interface.h"
#include "geometry/sort_utils.h"

// The index lists of one element or loop being collected: a kind, a part
// (-1 when unset) and its position, texture-coordinate and normal indices.
class IndexListBuilder {
public:
    void setKind(int kind) { kind_ = kind; }
    void setPart(int part) { part_ = part; }
    void addPositionIndex(int index) { positions_.append(index); }
    void addTexCoordIndex(int index) { texCoords_.append(index); }
    void addNormalIndex(int index) { normals_.append(index); }
    // Part -1 and no indices; the kind stays.
    void clear();

    int kind() const { return kind_; }
    int part() const { return part_; }
    const GrowArray<int>& positions() const { return positions_; }
    const GrowArray<int>& texCoords() const { return texCoords_; }
    const GrowArray<int>& normals() const { return normals_; }

protected:
    int kind_ = kMeshFace;
    int part_ = -1;
    GrowArray<int> positions_;
    GrowArray<int> texCoords_;
    GrowArray<int> normals_;
};

// Collects one element's index lists and adds it to a mesh store.
class MeshElementBuilder : public IndexListBuilder {
public:
    // Binds the builder to a store and an element kind; part -1, no indices.
    void init(GeometryInterface* store, int kind);
    void initFace(GeometryInterface* store) { init(store, kMeshFace); }
    void initLine(GeometryInterface* store) { init(store, kMeshPolyline); }
    void initPoints(GeometryInterface* store) { init(store, kMeshPoints); }

    // Adds the element to the store (tag -1) and returns its index.
    int commit();

private:
    GeometryInterface* store_ = nullptr;
};

// The same for a loop of a 2D shape store (kinds 0 to 3 as the store
// defines them).
class LoopBuilder : public IndexListBuilder {
public:
    LoopBuilder(Geo2Interface* store, int kind) : store_(store) { kind_ = kind; }

    // Adds the loop to the store and returns its index.
    int commit();

private:
    Geo2Interface* store_;
};

// One distinct corner: position, texture-coordinate and normal index (-1 =
// none), ordered in that order.
class UnifiedVertex : public Comparable {
public:
    UnifiedVertex() = default;
    UnifiedVertex(int position, int texCoord, int normal)
        : position(position), texCoord(texCoord), normal(normal) {}
    int compareTo(const Comparable& other) const override;

    int position = -1;
    int texCoord = -1;
    int normal = -1;
};

// Copies the vertices, then every element with three or more corners that
// are not all collinear: convex ones whole, the others cut into convex
// pieces through a polygon set. Every element added is a face. 0.
int triangulateMesh(const GeometryInterface& source, GeometryInterface& destination);
// Copies the vertices, then every element cut into a fan of pieces of at
// most sides corners sharing corner 0. 0.
int quadrangulateMesh(const GeometryInterface& source, GeometryInterface& destination, int sides);
// Copies the elements of one part (as part 0) with the entries they use. 0.
int copyMeshPart(const GeometryInterface& source, GeometryInterface& destination, int part);
// Gives every distinct corner (position, texture coordinate, normal) of the
// faces one position, texture coordinate and normal of the same index. 0.
int unifyMeshVertices(const GeometryInterface& source, GeometryInterface& destination);
// Merges positions within tolerance of each other. 0.
int weldMeshVertices(const GeometryInterface& source, GeometryInterface& destination,
                     double tolerance);
