/*
 * Cuts mesh faces along a grid of axis-aligned slabs. dicePolygon clips a polygon to each slab on
 * x and hands each piece on to y and then z, and the final pieces go to a callback. Before a mesh
 * is diced, limitDicePieces widens the grid spacing until an estimate of the piece count, made
 * from each face's bounds, fits a budget. The three copy functions build a DicePolygon from each
 * face of a packed or plain mesh, dice it with the limited grid and add the pieces to the
 * destination. The packed copies can also write a cartoon coordinate in place of texture
 * coordinates and add wireframe or hidden-line parts whole.
 */
#include "geometry/mesh_dicing.h"

#include <algorithm>
#include <cmath>

#include "geometry/obj_db.h"
#include "geometry/packed_obj_db.h"
#include "geometry/part_material_styles.h"

namespace {

// Corners closer than this (squared) to the piece's last corner are not added.
constexpr double kSkipDistance = 0.001;

double along(const Vector3D& v, int axis) {
    // Axis 0 gives x and 1 gives y; any other value gives z.
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

Vector3D mix(const Vector3D& p, const Vector3D& q, double t) {
    // t = 0 gives p and t = 1 gives q.
    return q * t + p * (1.0 - t);
}

bool nearLast(const DicePolygon& piece, const Vector3D& p) {
    return piece.positions.count > 0 &&
           squaredDistance3D(piece.positions.data[piece.positions.count - 1], p) < kSkipDistance;
}

// The texture coordinate and normal are appended only when the source has them, which keeps the
// piece's lists parallel.
void addCorner(DicePolygon& piece, const DicePolygon& from, int corner) {
    const Vector3D& p = from.positions.data[corner];
    if (nearLast(piece, p)) return;
    piece.positions.append(p);
    if (from.hasTexCoords()) piece.texCoords.append(from.texCoords.data[corner]);
    if (from.hasNormals()) piece.normals.append(from.normals.data[corner]);
}

// Adds the point where the edge from corner a to corner b meets the plane
// at value x along the axis.
void addCrossing(DicePolygon& piece, const DicePolygon& from, int a, int b, int axis, double x) {
    double pa = along(from.positions.data[a], axis), pb = along(from.positions.data[b], axis);
    // An edge that is flat along the axis has no single crossing, so nothing is added.
    if (pa == pb) return;
    // pa = 0, pb = 4 and x = 1 give t = 0.25.
    double t = (x - pa) / (pb - pa);
    Vector3D p = mix(from.positions.data[a], from.positions.data[b], t);
    if (nearLast(piece, p)) return;
    piece.positions.append(p);
    if (from.hasTexCoords())
        piece.texCoords.append(mix(from.texCoords.data[a], from.texCoords.data[b], t));
    if (from.hasNormals()) {
        Vector3D n = mix(from.normals.data[a], from.normals.data[b], t);
        // The interpolated normal is made unit length again.
        normalize3D(n, n);
        piece.normals.append(n);
    }
}

void passOn(int axis, DicePolygon& polygon, const DiceGrid& grid, const DiceCallback& callback) {
    // Axes 0 and 1 recurse into the next axis; after z the piece goes to the callback.
    if (axis >= 2)
        callback(polygon);
    else
        dicePolygon(axis + 1, polygon, grid, callback);
}

}  // namespace

namespace {

// The slabs a range [lo, hi] spans along one axis, as dicePolygon counts
// them, with its per-axis cap.
double slabsAlong(double lo, double hi, double s, double o) {
    if (!(hi >= lo)) return 0.0;  // a face without corners
    if (!(s >= kMinDiceSpacing)) return 1.0;
    // These bounds match dicePolygon's, so the estimate counts the same slabs: o = 0, s = 1, lo =
    // 0.5 and hi = 2.5 give first 0 and last 2, so 3 slabs.
    double first = std::trunc((lo - o) / s - 1.0);
    double last = std::trunc((hi - o) / s);
    if (!std::isfinite(first) || !std::isfinite(last)) return 1.0;
    // The cap matches dicePolygon, which widens its own spacing beyond that many slabs.
    return std::min(last - first + 1.0, static_cast<double>(kMaxDiceSlabs));
}

double estimatedPieces(const DiceGrid& grid, const GrowArray<Box3D>& faceBounds) {
    double total = 0.0;
    for (const Box3D& b : faceBounds) {
        // Each x slab is cut again on y and z, so the counts multiply.
        total += slabsAlong(b.minX, b.maxX, grid.spacing.x, grid.origin.x) *
                 slabsAlong(b.minY, b.maxY, grid.spacing.y, grid.origin.y) *
                 slabsAlong(b.minZ, b.maxZ, grid.spacing.z, grid.origin.z);
    }
    return total;
}

DiceGrid widened(const DiceGrid& grid, double factor) {
    DiceGrid g = grid;
    g.spacing = factor * grid.spacing;
    return g;
}

}  // namespace

DiceGrid limitDicePieces(const DiceGrid& grid, const GrowArray<Box3D>& faceBounds) {
    // However wide the grid, a face may still span two slabs per axis.
    const double budget = std::max(kMaxDicePiecesPerMesh, 8.0 * faceBounds.count);
    if (estimatedPieces(grid, faceBounds) <= budget) return grid;
    // Double the factor until the estimate fits, then narrow it down to the
    // smallest whole factor that fits.
    double low = 1.0, high = 2.0;
    // The factor doubles until the estimate fits; past 1e300 the wide grid is returned as it is.
    while (estimatedPieces(widened(grid, high), faceBounds) > budget) {
        low = high;
        high *= 2.0;
        if (high > 1e300) return widened(grid, high);
    }
    // Between low, which gave too many pieces, and high, which fits, the search halves on whole
    // factors; if 4 is too many and 8 fits, 6 is tried next.
    while (high - low > 1.0) {
        double middle = std::floor((low + high) / 2.0);
        if (estimatedPieces(widened(grid, middle), faceBounds) > budget)
            low = middle;
        else
            high = middle;
    }
    return widened(grid, high);
}

void dicePolygon(int axis, DicePolygon& polygon, const DiceGrid& grid,
                 const DiceCallback& callback) {
    int n = polygon.cornerCount();
    // A closing corner that repeats the first is removed from positions and from whichever of the
    // other lists exist.
    if (n > 1 && squaredDistance3D(polygon.positions.data[n - 1], polygon.positions.data[0]) <
                     kSkipDistance) {
        --n;
        polygon.positions.count = n;
        if (polygon.hasTexCoords()) polygon.texCoords.count = n;
        if (polygon.hasNormals()) polygon.normals.count = n;
    }
    // Fewer than three corners give no piece, and nothing is passed on.
    if (n < 3) return;

    double s = along(grid.spacing, axis);
    double o = along(grid.origin, axis);
    // A spacing below the minimum, or not a number, leaves this axis uncut and passes the whole
    // polygon to the next one.
    if (!(s >= kMinDiceSpacing)) {
        passOn(axis, polygon, grid, callback);
        return;
    }
    double lo = along(polygon.positions.data[0], axis), hi = lo;
    for (int i = 1; i < n; ++i) {
        double v = along(polygon.positions.data[i], axis);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // trunc rounds toward zero, so one slab is subtracted to reach below lo: o = 0, s = 2, lo = 3
    // and hi = 7 give slabs 0 to 3, covering [0, 8).
    double first = std::trunc((lo - o) / s - 1.0);
    double last = std::trunc((hi - o) / s);
    if (!std::isfinite(first) || !std::isfinite(last)) {
        // A coordinate that is not a number or out of all range: no cut.
        passOn(axis, polygon, grid, callback);
        return;
    }
    if (last - first + 1.0 > kMaxDiceSlabs) {
        // The spacing grows by a whole factor so the slab count fits the cap; 2500 slabs against a
        // cap of 1000 multiply s by 3.
        s *= std::ceil((last - first + 1.0) / kMaxDiceSlabs);
        first = std::trunc((lo - o) / s - 1.0);
        last = std::trunc((hi - o) / s);
    }

    DicePolygon piece;
    piece.part = polygon.part;
    piece.tag = polygon.tag;
    // Counted in integers: far from the origin, adding 1 to a slab number
    // in doubles may change nothing.
    long slabs = static_cast<long>(std::max(0.0, last - first)) + 1;
    for (long i = 0; i < slabs; ++i) {
        // The slab covers [lower, upper).
        double lower = o + (first + static_cast<double>(i)) * s, upper = lower + s;
        piece.clearCorners();
        for (int i = 0; i < n; ++i) {
            int prev = i == 0 ? n - 1 : i - 1;
            double p = along(polygon.positions.data[prev], axis);
            double q = along(polygon.positions.data[i], axis);
            if (p < lower) {
                if (q >= lower) addCrossing(piece, polygon, prev, i, axis, lower);
                if (q >= upper) addCrossing(piece, polygon, prev, i, axis, upper);
            } else if (p < upper) {
                // Each edge from prev to i adds prev when it lies inside the slab, then its
                // crossings with lower and upper in the order the edge meets them; an edge rising
                // from below to above adds the lower crossing first.
                addCorner(piece, polygon, prev);
                if (q >= upper)
                    addCrossing(piece, polygon, prev, i, axis, upper);
                else if (q < lower)
                    addCrossing(piece, polygon, prev, i, axis, lower);
            } else {
                if (q < upper) addCrossing(piece, polygon, prev, i, axis, upper);
                if (q < lower) addCrossing(piece, polygon, prev, i, axis, lower);
            }
        }
        // Slivers of two corners or fewer are dropped.
        if (piece.cornerCount() > 2) passOn(axis, piece, grid, callback);
    }
}

void PackedObjDB::addDicedPolygon(PackedObjDB& mesh, const DicePolygon& polygon) {
    int n = polygon.cornerCount();
    // Polygons with fewer than three corners or more than kMaxCorners corners are not added.
    if (n < 3 || n > kMaxCorners) return;
    Vector3D planeNormal;
    if (!polygon.hasNormals()) {
        const Vector3D* p = polygon.positions.data;
        // Without normals, every corner gets the normal of the plane through the first three
        // corners.
        normalize3D(planeNormal, cross3D(p[1] - p[0], p[2] - p[0]));
    }
    // The element's corners occupy consecutive slots of the shared index pool, starting here.
    int first = mesh.indexPool_.count;
    for (int i = 0; i < n; ++i) {
        Vector3D normal = polygon.hasNormals() ? polygon.normals.data[i] : planeNormal;
        Vector3D uvw = polygon.hasTexCoords() ? polygon.texCoords.data[i] : Vector3D();
        // The index that addMergedVertex returns is what the corner stores.
        mesh.indexPool_.append(mesh.addMergedVertex(polygon.positions.data[i], normal, uvw));
    }
    PackedElement e;
    e.kind = kMeshFace;
    e.cornerCount = static_cast<uint16_t>(n);
    e.firstIndex = first;
    e.part = static_cast<int16_t>(polygon.part);
    // Both part fields take the polygon's part.
    e.secondPart = static_cast<int16_t>(polygon.part);
    e.tag = polygon.tag;
    e.planarMapping = 0;
    mesh.elements_.append(e);
}

namespace {

// The bounds of every face of the mesh whose corners are all valid.
GrowArray<Box3D> objFaceBounds(const ObjDB& source) {
    GrowArray<Box3D> bounds;
    int kind, part;
    GrowArray<int> positions, texCoords, normals;
    for (int e = 0; e < source.elementCount(); ++e) {
        source.readElement(e, kind, part, positions, texCoords, normals, nullptr);
        if (kind != kMeshFace) continue;
        Box3D box;
        for (int c = 0; c < positions.count; ++c) box.extend(source.getPosition(positions.data[c]));
        bounds.append(box);
    }
    return bounds;
}

// Dices the polygon into the mesh, or adds it whole when its part is drawn
// as wireframe or hidden line. The object's material stack is asked here and
// for the cartoon style below: the two places where dicing depends on the
// object that owns the mesh.
void diceOrAdd(PackedObjDB& destination, DicePolygon& polygon, const DiceGrid& grid,
               const PartMaterialStyles* object) {
    // A part is added whole only when an object is given, the part has a material stack and that
    // stack uses wireframe or hidden line.
    bool whole = object != nullptr && object->hasMaterialStack(polygon.part) &&
                 (object->partUsesMaterialStyle(polygon.part, kMaterialWireframe) ||
                  object->partUsesMaterialStyle(polygon.part, kMaterialHiddenLine));
    if (whole) {
        PackedObjDB::addDicedPolygon(destination, polygon);
        return;
    }
    dicePolygon(0, polygon, grid, [&destination](const DicePolygon& piece) {
        PackedObjDB::addDicedPolygon(destination, piece);
    });
}

bool usesCartoon(const PartMaterialStyles* object, int part, const Vector3D* direction) {
    // The cartoon coordinate needs both a direction and an object.
    return direction != nullptr && object != nullptr &&
           object->partUsesMaterialStyle(part, kMaterialCartoon);
}

Matrix4x4 matrixOrIdentity(const Matrix4x4* matrix) {
    Matrix4x4 m;
    if (matrix != nullptr)
        m = *matrix;
    else
        setIdentity(m);
    return m;
}

}  // namespace

bool PackedObjDB::dicedCopy(PackedObjDB& destination, const PackedObjDB& source,
                            const DiceGrid& grid, const PartMaterialStyles* object,
                            const Vector3D* direction, const Matrix4x4* matrix) {
    destination.clearForRebuild(source.vertices_.count, source.elements_.count);
    Matrix4x4 m = matrixOrIdentity(matrix);
    bool cartoonWritten = false;
    GrowArray<Box3D> faceBounds;
    // Bounds come from the same faces in the same order as the dicing loop below, and every face
    // is diced with the one limited grid.
    for (const PackedElement& el : source.elements_) {
        if (el.kind != kMeshFace) continue;
        Box3D box;
        const int* idx = source.indexPool_.data + el.firstIndex;
        for (int c = 0; c < el.cornerCount; ++c)
            box.extend(source.vertices_.data[idx[c]].position());
        faceBounds.append(box);
    }
    const DiceGrid limited = limitDicePieces(grid, faceBounds);
    DicePolygon polygon;
    for (const PackedElement& el : source.elements_) {
        if (el.kind != kMeshFace) continue;
        bool cartoon = usesCartoon(object, el.part, direction);
        polygon.part = el.part;
        polygon.tag = el.tag;
        polygon.clearCorners();
        const int* idx = source.indexPool_.data + el.firstIndex;
        for (int c = 0; c < el.cornerCount; ++c) {
            const PackedVertex& v = source.vertices_.data[idx[c]];
            polygon.positions.append(v.position());
            // Packed vertices always carry a normal, so pieces interpolate normals.
            polygon.normals.append(v.normal());
            if (cartoon) {
                double l = cartoonCoordinate(v.normal(), m, *direction);
                // The cartoon value fills both u and v, and any face that writes one makes the
                // copy return true.
                polygon.texCoords.append(Vector3D(l, l, 0.0));
                cartoonWritten = true;
            } else {
                polygon.texCoords.append(Vector3D(v.u, v.v, 0.0));
            }
        }
        diceOrAdd(destination, polygon, limited, object);
    }
    destination.clearMergeTable();
    return cartoonWritten;
}

bool PackedObjDB::dicedCopyFromObjDB(PackedObjDB& destination, const ObjDB& source,
                                     const DiceGrid& grid, const PartMaterialStyles* object,
                                     const Vector3D* direction, const Matrix4x4* matrix) {
    destination.clearForRebuild(source.positionCount(), source.elementCount());
    Matrix4x4 m = matrixOrIdentity(matrix);
    bool cartoonWritten = false;
    DicePolygon polygon;
    int kind, part, tag;
    GrowArray<int> positions, texCoords, normals;
    const DiceGrid limited = limitDicePieces(grid, objFaceBounds(source));
    for (int e = 0; e < source.elementCount(); ++e) {
        source.readElement(e, kind, part, positions, texCoords, normals, &tag);
        if (kind != kMeshFace) continue;
        bool cartoon = usesCartoon(object, part, direction);
        polygon.part = part;
        polygon.tag = tag;
        polygon.clearCorners();
        // The element normal is used only for the cartoon value when the face has no normal
        // indices; polygon.normals then stays empty and addDicedPolygon works out a plane normal.
        Vector3D faceNormal = normals.count == 0 ? source.elementNormal(e) : Vector3D();
        for (int c = 0; c < positions.count; ++c) {
            polygon.positions.append(source.getPosition(positions.data[c]));
            if (normals.count > 0) polygon.normals.append(source.getNormal(normals.data[c]));
            Vector3D normal = normals.count > 0 ? source.getNormal(normals.data[c]) : faceNormal;
            if (cartoon) {
                double l = cartoonCoordinate(normal, m, *direction);
                polygon.texCoords.append(Vector3D(l, l, 0.0));
                cartoonWritten = true;
            } else if (texCoords.count > 0) {
                polygon.texCoords.append(source.getTexCoord(texCoords.data[c]));
            }
        }
        diceOrAdd(destination, polygon, limited, object);
    }
    destination.clearMergeTable();
    return cartoonWritten;
}

void ObjDB::dice(const ObjDB& source, ObjDB& destination, const DiceGrid& grid) {
    // Growth steps are twice the source counts, and at least 10.
    destination.positions_.step = std::max(10, 2 * source.positions_.count);
    destination.normals_.step = std::max(10, 2 * source.normals_.count);
    destination.texCoords_.step = std::max(10, 2 * source.texCoords_.count);
    destination.elements_.step = std::max(10, 2 * source.elements_.count);
    DicePolygon polygon;
    GrowArray<int> positions, texCoords, normals, p, t, n;
    int kind, part;
    const DiceGrid limited = limitDicePieces(grid, objFaceBounds(source));
    for (int e = 0; e < source.elementCount(); ++e) {
        source.readElement(e, kind, part, positions, texCoords, normals, nullptr);
        if (kind != kMeshFace) continue;
        polygon.part = part;
        polygon.tag = -1;
        polygon.clearCorners();
        for (int c = 0; c < positions.count; ++c) {
            polygon.positions.append(source.getPosition(positions.data[c]));
            if (texCoords.count > 0)
                polygon.texCoords.append(source.getTexCoord(texCoords.data[c]));
            if (normals.count > 0) polygon.normals.append(source.getNormal(normals.data[c]));
        }
        // Each piece adds its own new positions, texture coordinates and normals, so pieces share
        // no destination entries.
        dicePolygon(0, polygon, limited, [&](const DicePolygon& piece) {
            p.count = t.count = n.count = 0;
            for (int i = 0; i < piece.cornerCount(); ++i) {
                p.append(destination.addPosition(piece.positions.data[i]));
                if (piece.hasTexCoords())
                    t.append(destination.addTexCoord(piece.texCoords.data[i]));
                if (piece.hasNormals()) n.append(destination.addNormal(piece.normals.data[i]));
            }
            destination.addElement(kMeshFace, piece.part, p.count, p.data, t.count, t.data, n.count,
                                   n.data, -1);
        });
    }
}
