/*
 * Implements the index-list builders and the whole-mesh copies. Each copy reads the source
 * elements one at a time through readElement into reused index arrays and usually skips elements
 * whose indices fall outside the source stores. It then writes vertices and elements into the
 * destination, where the indices that the add calls return are the ones later elements refer to.
 * Triangulation flattens each polygon into its fitted plane and cuts non-convex ones with a 2D
 * polygon set. Unification and welding first build an index map, through a sorted unique list or a
 * tree of roots, and then rewrite every element through that map.
 */
#include "geometry/mesh_builder.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "geometry/near_pairs3.h"
#include "geometry/plane3d.h"
#include "geometry/poly_shape2.h"

void MeshElementBuilder::init(GeometryInterface* store, int kind) {
    store_ = store;
    kind_ = kind;
    // clear resets the part and the lists but not the kind, so the kind set just above survives.
    clear();
}

int MeshElementBuilder::commit() {
    // Each count goes with its data pointer even when it is zero, and the tag is always -1.
    return store_->addElement(kind_, part_, positions_.count, positions_.data, texCoords_.count,
                              texCoords_.data, normals_.count, normals_.data, -1);
}

int LoopBuilder::commit() {
    return store_->addLoop(kind_, part_, positions_.count, positions_.data, texCoords_.count,
                           texCoords_.data, normals_.count, normals_.data);
}

void IndexListBuilder::clear() {
    part_ = -1;
    // Only the counts are reset, so the arrays keep their storage for the next element.
    positions_.count = 0;
    texCoords_.count = 0;
    normals_.count = 0;
}

int UnifiedVertex::compareTo(const Comparable& other) const {
    const UnifiedVertex& o = static_cast<const UnifiedVertex&>(other);
    // The order is lexicographic: position first, then texture coordinate, then normal, so (3, -1,
    // 5) sorts before (3, 0, 0).
    if (position != o.position) return position < o.position ? -1 : 1;
    if (texCoord != o.texCoord) return texCoord < o.texCoord ? -1 : 1;
    if (normal != o.normal) return normal < o.normal ? -1 : 1;
    return 0;
}

namespace {

// Copies every position, texture coordinate and normal in index order, so
// that indices stay the same.
void copyVertices(const GeometryInterface& source, GeometryInterface& destination) {
    for (int i = 0; i < source.positionCount(); ++i) destination.addPosition(source.getPosition(i));
    for (int i = 0; i < source.texCoordCount(); ++i) destination.addTexCoord(source.getTexCoord(i));
    for (int i = 0; i < source.normalCount(); ++i) destination.addNormal(source.getNormal(i));
}

// Whether every index of the list names an entry of a store of count
// entries. The copies skip an element that does not: a store may hold what
// a file gave it.
bool indicesInRange(const GrowArray<int>& list, int count) {
    for (int i : list)
        if (i < 0 || i >= count) return false;
    return true;
}

// The list, or null when it is empty.
const int* listOrNull(const GrowArray<int>& list) {
    return list.count > 0 ? list.data : nullptr;
}

// Appends the entries of list chosen by picks; nothing when list is empty.
void pick(const GrowArray<int>& list, const GrowArray<int>& picks, GrowArray<int>& out) {
    out.count = 0;
    if (list.count == 0) return;
    // picks hold corner numbers within the element, not store indices; each one selects the same
    // corner's entry in list.
    for (int k : picks) out.append(list.data[k]);
}

}  // namespace

int triangulateMesh(const GeometryInterface& source, GeometryInterface& destination) {
    copyVertices(source, destination);
    int kind, part;
    GrowArray<int> positions, texCoords, normals, pickedT, pickedN, pickedP;
    GrowArray<Vector3D> points;
    GrowArray<Vector2D> flat;
    GrowArray<int> piece, kept;
    PolyShape2 shape;
    for (int e = 0; e < source.elementCount(); ++e) {
        source.readElement(e, kind, part, positions, texCoords, normals, nullptr);
        int n = positions.count;
        // An element that names a missing position is dropped whole.
        if (!indicesInRange(positions, source.positionCount())) continue;
        points.count = 0;
        for (int c = 0; c < n; ++c) points.append(source.getPosition(positions.data[c]));
        Plane3D plane;
        fitPolygonPlane(points, plane);
        Vector3D normal(plane.a, plane.b, plane.c);
        // A zero normal from the plane fit means there is no plane to flatten into, so the element
        // is not copied.
        if (normal.x == 0.0 && normal.y == 0.0 && normal.z == 0.0) continue;

        // Both choices are perpendicular to the normal. Taking the one built from the larger of
        // |x| and |y| keeps its length at least that component, and when x and y are both zero the
        // second choice gives (0, -z, 0), which is still not zero.
        Vector3D axisU = std::fabs(normal.x) > std::fabs(normal.y)
                             ? Vector3D(normal.z, 0.0, -normal.x)
                             : Vector3D(0.0, -normal.z, normal.y);
        normalize3D(axisU, axisU);
        Vector3D axisV;
        // normal × axisU completes a right-handed frame, so a winding that turns left around the
        // normal also turns left in the flat coordinates.
        normalize3D(axisV, cross3D(normal, axisU));
        flat.count = 0;
        for (int c = 0; c < n; ++c) {
            // The flat coordinates are measured from corner 0.
            Vector3D d = points.data[c] - points.data[0];
            flat.append(Vector2D(dot3D(d, axisU), dot3D(d, axisV)));
        }

        bool convex = true;
        for (int c = 0; c < n && convex; ++c) {
            const Vector2D& p0 = flat.data[c];
            const Vector2D& p1 = flat.data[(c + 1) % n];
            const Vector2D& p2 = flat.data[(c + 2) % n];
            // Every turn must be strictly left. A straight or right turn sends the polygon to the
            // cutting path, and so do one or two corners, because their turns are zero. The square
            // (0,0),(1,0),(1,1),(0,1) has a cross product of 1 at each corner.
            if (!(cross2D(p1 - p0, p2 - p1) > 0.0)) convex = false;
        }
        if (convex) {
            destination.addElement(kMeshFace, part, n, positions.data, texCoords.count,
                                   listOrNull(texCoords), normals.count, listOrNull(normals), -1);
            continue;
        }

        shape.clear();
        shape.addLoop(flat);
        shape.buildEdgeGrid();
        int limit = 3 * shape.prec.count;
        while (shape.prec.count <= limit) {
            // Convex pieces come first. When none is left, a whole remaining loop is taken, and
            // when neither gives anything the element is finished.
            if (shape.nextConvexPiece(piece, 4096) < 1 && shape.takeLoop(piece, 4096) == 0) break;
            int m = piece.count;
            // A spike A B A collapses onto A.
            for (int k = 0; k < m; ++k)
                if (piece.data[k] == piece.data[(k + 2) % m])
                    piece.data[(k + 1) % m] = piece.data[k];
            kept.count = 0;
            for (int k = 0; k < m; ++k) {
                const Vector2D& p = flat.data[piece.data[k]];
                if (kept.count > 0) {
                    const Vector2D& q = flat.data[kept.data[kept.count - 1]];
                    // Consecutive corners at exactly the same flat point are merged, which also
                    // removes the duplicate left by a collapsed spike.
                    if (p.x == q.x && p.y == q.y) continue;
                }
                kept.append(piece.data[k]);
            }
            if (kept.count > 1) {
                const Vector2D& a = flat.data[kept.data[0]];
                const Vector2D& b = flat.data[kept.data[kept.count - 1]];
                // A last corner equal to the first is dropped, since the loop closes on its own.
                if (a.x == b.x && a.y == b.y) --kept.count;
            }
            // Fewer than three distinct corners cannot form a face.
            if (kept.count < 3) continue;
            // kept holds corner numbers, so each pick takes the same corners' position, texture
            // and normal indices, and empty lists stay empty.
            pick(positions, kept, pickedP);
            pick(texCoords, kept, pickedT);
            pick(normals, kept, pickedN);
            destination.addElement(kMeshFace, part, pickedP.count, pickedP.data, pickedT.count,
                                   listOrNull(pickedT), pickedN.count, listOrNull(pickedN), -1);
        }
    }
    return 0;
}

int quadrangulateMesh(const GeometryInterface& source, GeometryInterface& destination, int sides) {
    std::printf("quadrangulating to %d sides.\n", sides);
    copyVertices(source, destination);
    // With sides of 1 or less only the vertices are copied.
    if (sides <= 1) return 0;
    int kind, part;
    GrowArray<int> positions, texCoords, normals, picks, p, t, nn;
    for (int e = 0; e < source.elementCount(); ++e) {
        source.readElement(e, kind, part, positions, texCoords, normals, nullptr);
        int n = positions.count;
        // Texture coordinates and normals are carried over only when there is one per corner.
        bool withT = texCoords.count == n, withN = normals.count == n;
        for (long j = 0;; ++j) {
            picks.count = 0;
            picks.append(0);
            // Each piece is corner 0 plus up to sides - 1 consecutive corners, and neighbours
            // share one corner. For n = 6 and sides = 4, j = 0 picks 0,1,2,3, j = 1 picks 0,3,4,5,
            // and j = 2 picks only 0,5 and stops. With sides = 2 the first piece already has two
            // corners, so no element is added.
            long start = j * (sides - 2) + 1;
            for (long c = start; c <= start + sides - 2 && c < n; ++c) picks.append(int(c));
            if (picks.count < 3) break;
            pick(positions, picks, p);
            if (withT) pick(texCoords, picks, t);
            if (withN) pick(normals, picks, nn);
            // Unlike triangulation, the element keeps its source kind.
            destination.addElement(kind, part, p.count, p.data, withT ? t.count : 0,
                                   withT ? t.data : nullptr, withN ? nn.count : 0,
                                   withN ? nn.data : nullptr, -1);
        }
    }
    return 0;
}

namespace {

// Adds the entries of list not yet in map to the destination through add.
template <typename Add>
void mapEntries(const GrowArray<int>& list, GrowArray<int>& map, Add add) {
    // An entry of -1 means the source entry has not been added yet; add returns its destination
    // index, which is then reused for every later element that names it.
    for (int i : list)
        if (map.data[i] < 0) map.data[i] = add(i);
}

void remap(const GrowArray<int>& list, const GrowArray<int>& map, GrowArray<int>& out) {
    out.count = 0;
    for (int i : list) out.append(map.data[i]);
}

}  // namespace

int copyMeshPart(const GeometryInterface& source, GeometryInterface& destination, int part) {
    GrowArray<int> positionMap, texCoordMap, normalMap;
    // -1 marks every source entry as not yet copied.
    for (int i = 0; i < source.positionCount(); ++i) positionMap.append(-1);
    for (int i = 0; i < source.texCoordCount(); ++i) texCoordMap.append(-1);
    for (int i = 0; i < source.normalCount(); ++i) normalMap.append(-1);
    int kind, elementPart, tag;
    GrowArray<int> positions, texCoords, normals, p, t, n;
    auto usable = [&](int e) {
        // usable fills the shared arrays and tag, so the code after each call reads the element it
        // just accepted.
        source.readElement(e, kind, elementPart, positions, texCoords, normals, &tag);
        return elementPart == part && indicesInRange(positions, positionMap.count) &&
               indicesInRange(texCoords, texCoordMap.count) &&
               indicesInRange(normals, normalMap.count);
    };
    // The first pass adds only the entries that the part uses, in order of first use. The second
    // pass then writes the elements through the finished maps.
    for (int e = 0; e < source.elementCount(); ++e) {
        if (!usable(e)) continue;
        mapEntries(positions, positionMap,
                   [&](int i) { return destination.addPosition(source.getPosition(i)); });
        mapEntries(texCoords, texCoordMap,
                   [&](int i) { return destination.addTexCoord(source.getTexCoord(i)); });
        mapEntries(normals, normalMap,
                   [&](int i) { return destination.addNormal(source.getNormal(i)); });
    }
    for (int e = 0; e < source.elementCount(); ++e) {
        if (!usable(e)) continue;
        remap(positions, positionMap, p);
        remap(texCoords, texCoordMap, t);
        remap(normals, normalMap, n);
        // Every copied element is placed in part 0 and keeps its tag.
        destination.addElement(kind, 0, p.count, p.data, t.count, listOrNull(t), n.count,
                               listOrNull(n), tag);
    }
    return 0;
}

int unifyMeshVertices(const GeometryInterface& source, GeometryInterface& destination) {
    struct Face {
        // Each face records where its corners start in keys and how many there are.
        int firstKey;
        int count;
        int part;
    };
    GrowArray<UnifiedVertex> keys;
    GrowArray<Face> faces;
    int kind, part;
    GrowArray<int> positions, texCoords, normals;
    for (int e = 0; e < source.elementCount(); ++e) {
        source.readElement(e, kind, part, positions, texCoords, normals, nullptr);
        int n = positions.count;
        // Only faces with at least three corners are unified.
        if (kind != kMeshFace || n <= 2) continue;
        if (!indicesInRange(positions, source.positionCount()) ||
            !indicesInRange(texCoords, source.texCoordCount()) ||
            !indicesInRange(normals, source.normalCount()))
            continue;
        faces.append(Face{keys.count, n, part});
        for (int c = 0; c < n; ++c) {
            keys.append(UnifiedVertex(positions.data[c],
                                      texCoords.count == n ? texCoords.data[c] : -1,
                                      normals.count == n ? normals.data[c] : -1));
        }
    }
    // The keys stay where they are from here on, so pointers to them hold.
    GrowArray<Comparable*> items(keys.count, 10);
    for (UnifiedVertex& key : keys) items.append(&key);
    SortedUniqueList unique;
    unique.build(items);
    for (const Comparable* item : unique.items()) {
        const UnifiedVertex& key = static_cast<const UnifiedVertex&>(*item);
        // One position, texture coordinate and normal are added per unique corner, in item order,
        // so the three stores grow in step and one index names all three.
        destination.addPosition(source.getPosition(key.position));
        // A missing texture coordinate or normal becomes a zero vector, which keeps the stores in
        // step.
        destination.addTexCoord(key.texCoord >= 0 ? source.getTexCoord(key.texCoord) : Vector3D());
        destination.addNormal(key.normal >= 0 ? source.getNormal(key.normal) : Vector3D());
    }
    GrowArray<int> list;
    for (const Face& face : faces) {
        list.count = 0;
        // The code reads unique.map() at each key's position and uses the value as the destination
        // index of that corner.
        for (int k = 0; k < face.count; ++k) list.append(unique.map().data[face.firstKey + k]);
        // One list serves as position, texture and normal indices together.
        destination.addElement(kMeshFace, face.part, list.count, list.data, list.count, list.data,
                               list.count, list.data, -1);
    }
    return 0;
}

int weldMeshVertices(const GeometryInterface& source, GeometryInterface& destination,
                     double tolerance) {
    int np = source.positionCount();
    // rep points each position toward its group's root, and root follows these links until it
    // reaches an index that points to itself.
    GrowArray<int> rep(np, 10);
    GrowArray<Vector3D> places(np, 10);
    for (int i = 0; i < np; ++i) {
        rep.append(i);
        places.append(source.getPosition(i));
    }
    auto root = [&rep](int i) {
        while (rep.data[i] != i) i = rep.data[i];
        return i;
    };
    // Candidates by cells on all three axes, so that a mesh lying in any
    // plane costs the same.
    std::vector<std::pair<int, int>> pairs;
    GrowArray<int> sameAs;
    nearCandidatePairs(places, tolerance, pairs, sameAs);
    // Copies of one position join the first of them.
    for (int i = 0; i < np; ++i) {
        if (sameAs.data[i] != i && tolerance >= 0.0) pairs.emplace_back(sameAs.data[i], i);
    }
    for (const auto& pair : pairs) {
        int a = pair.first, b = pair.second;
        // Each candidate pair must still lie within tolerance by true squared distance.
        if (squaredDistance3D(source.getPosition(a), source.getPosition(b)) > tolerance * tolerance)
            continue;
        int ra = root(a), rb = root(b);
        // The larger root is linked under the smaller, so every root is the smallest index in its
        // group.
        if (ra < rb)
            rep.data[rb] = ra;
        else if (rb < ra)
            rep.data[ra] = rb;
    }
    GrowArray<int> newIndex(np, 10);
    for (int i = 0; i < np; ++i) newIndex.append(-1);
    // Since root(i) is never greater than i, the root already has its destination index unless i
    // is the root itself. For 0, 1, 2 with 2 welded to 0, the new indices are 0, 1, 0.
    for (int i = 0; i < np; ++i) {
        int r = root(i);
        if (newIndex.data[r] < 0) newIndex.data[r] = destination.addPosition(source.getPosition(r));
        newIndex.data[i] = newIndex.data[r];
    }
    // Texture coordinates and normals are copied unchanged and keep their indices.
    for (int i = 0; i < source.texCoordCount(); ++i) destination.addTexCoord(source.getTexCoord(i));
    for (int i = 0; i < source.normalCount(); ++i) destination.addNormal(source.getNormal(i));

    int kind, part;
    GrowArray<int> positions, texCoords, normals, picks, p, t, n;
    for (int e = 0; e < source.elementCount(); ++e) {
        source.readElement(e, kind, part, positions, texCoords, normals, nullptr);
        int count = positions.count;
        if (count == 0 || !indicesInRange(positions, np)) continue;
        int last = newIndex.data[positions.data[count - 1]];
        picks.count = 0;
        for (int c = 0; c < count; ++c)
            if (c == count - 1 || newIndex.data[positions.data[c]] != last) picks.append(c);
        p.count = 0;
        for (int c : picks) p.append(newIndex.data[positions.data[c]]);
        // Texture coordinates and normals follow the kept corners.
        pick(texCoords, picks, t);
        pick(normals, picks, n);
        destination.addElement(kMeshFace, part, p.count, p.data, t.count, listOrNull(t), n.count,
                               listOrNull(n), -1);
    }
    return 0;
}
