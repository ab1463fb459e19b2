// Whole-mesh operations on packed meshes: the back-to-front element sort,
// planar texture mapping, cutting by a plane, triangle fans, conversion from
// an ObjDB and world-space triangle lists.
#include <algorithm>
#include <cmath>

#include "core/check.h"
#include "geometry/obj_db.h"
#include "geometry/packed_obj_db.h"
#include "geometry/sort_utils.h"

// Each element's key is the distance from `point` to the average of its corner positions. Both are
// measured in the mesh's own frame, because `point` is carried through the inverse of `matrix`. An
// element with no corners keeps key 0. The element indices are sorted by `compareFloatDescending`
// on those keys, and the element records are then permuted. The index pool and vertices stay as
// they are, since each record holds its own `firstIndex`.
void PackedObjDB::sortElementsByDistance(const Vector3D& point, const Matrix4x4& matrix) {
    Matrix4x4 inverse;
    // Without an inverse there is no frame to measure in: keep the order.
    if (invertMatrix(inverse, matrix) != 0) return;
    Vector3D local;
    transformPoint(local, inverse, point);
    int n = elements_.count;
    GrowArray<float> keys(n, 10);
    GrowArray<int> order(n, 10);
    for (int e = 0; e < n; ++e) {
        const PackedElement& el = elements_.data[e];
        float key = 0.0f;
        if (el.cornerCount > 0) {
            Vector3D sum;
            for (int c = 0; c < el.cornerCount; ++c)
                sum = sum + vertices_.data[indexPool_.data[el.firstIndex + c]].position();
            // The centroid is the plain mean of the corners. For example, corners (0,0,0), (2,0,0)
            // and (1,3,0) give (1,1,0).
            Vector3D centroid = (1.0 / el.cornerCount) * sum;
            key = static_cast<float>(std::sqrt(squaredDistance3D(centroid, local)));
        }
        keys.append(key);
        order.append(e);
    }
    const float* k = keys.data;
    sortIndicesBy(order.data, n, [k](int a, int b) { return compareFloatDescending(k[a], k[b]); });
    // The permutation reads from a snapshot, because writing into `elements_` in place would
    // overwrite records that later slots still need to read.
    GrowArray<PackedElement> copy(elements_);
    for (int i = 0; i < n; ++i) elements_.data[i] = copy.data[order.data[i]];
}

// The bounding box of the whole mesh gives a centre. Each element that has `planarMapping` set and
// at least three corners gets a fitted plane, whose normal is turned to point away from that
// centre. Its corners then get texture coordinates from projecting onto two axes of the element's
// own box. Those axes are chosen by which box extent is thinnest. Each corner's normal is
// overwritten with the face normal. Vertices are shared through the index pool, so this writes
// every element that uses them.
void PackedObjDB::applyPlanarMapping() {
    Box3D all;
    for (const PackedVertex& v : vertices_) all.extend(v.position());
    Vector3D centre((all.minX + all.maxX) / 2, (all.minY + all.maxY) / 2,
                    (all.minZ + all.maxZ) / 2);
    for (const PackedElement& el : elements_) {
        if (el.planarMapping == 0 || el.cornerCount <= 2) continue;
        const int* idx = indexPool_.data + el.firstIndex;
        int n = el.cornerCount;
        Box3D box;
        GrowArray<Vector3D> points(n, 10);
        for (int c = 0; c < n; ++c) {
            Vector3D p = vertices_.data[idx[c]].position();
            box.extend(p);
            points.append(p);
        }
        Plane3D plane;
        fitPolygonPlane(points, plane);
        Vector3D normal(plane.a, plane.b, plane.c);
        Vector3D d;
        // `d` runs from the mesh centre to the first corner. A negative dot product means the
        // fitted normal points back towards the centre.
        normalize3D(d, points.data[0] - centre);
        if (dot3D(normal, d) < 0.0) {
            // The face looks inwards: turn its normal and mirror its corners.
            normal = -normal;
            // The loop swaps `n / 2` pairs of corner records, so for odd `n` the middle corner
            // stays put. The plane was fitted before the swap.
            for (int c = 0; c < n / 2; ++c)
                std::swap(vertices_.data[idx[c]], vertices_.data[idx[n - 1 - c]]);
        }
        // A flat side gives extent 1 instead of 0, so the divisions below stay finite. The raw
        // spans `rx`, `ry` and `rz` still decide the projection.
        auto extent = [](double lo, double hi) { return hi - lo != 0.0 ? hi - lo : 1.0; };
        double ex = extent(box.minX, box.maxX), ey = extent(box.minY, box.maxY),
               ez = extent(box.minZ, box.maxZ);
        double rx = box.maxX - box.minX, ry = box.maxY - box.minY, rz = box.maxZ - box.minZ;
        for (int c = 0; c < n; ++c) {
            PackedVertex& v = vertices_.data[idx[c]];
            double u, w;
            // Extents 2, 3, 0 take this branch, projecting onto XY as u = (px - minX) / 2 and w =
            // (py - minY) / 3. The second branch projects onto ZY when x is thinnest, and the last
            // onto XZ with w flipped.
            if (rx >= rz && rz <= ry) {
                u = (v.px - box.minX) / ex;
                w = (v.py - box.minY) / ey;
            } else if (ry >= rx && rz >= rx) {
                u = (v.pz - box.minZ) / ez;
                w = (v.py - box.minY) / ey;
            } else {
                u = (v.px - box.minX) / ex;
                w = 1.0 - (v.pz - box.minZ) / ez;
            }
            v.u = static_cast<float>(u);
            v.v = static_cast<float>(w);
            v.nx = static_cast<float>(normal.x);
            v.ny = static_cast<float>(normal.y);
            v.nz = static_cast<float>(normal.z);
        }
    }
}

namespace {

// Corners whose signed distance to the cutting plane is below this in magnitude count as lying on
// it.
constexpr double kOnPlane = 0.0001;
// Segment ends and loop corners closer than this are treated as one point. `chainSegments`
// compares squared distances, so it squares this value.
constexpr double kCapJoin = 0.001;

// Every attribute is interpolated linearly from `p` (t = 0) to `q` (t = 1). For t = 0.25 and px
// going 0 to 4, the result is px = 1. The normal is renormalised because a blend of two unit
// normals is generally shorter than unit length.
PackedVertex blendVertex(const PackedVertex& p, const PackedVertex& q, float t) {
    PackedVertex r;
    auto mix = [t](float a, float b) { return a + t * (b - a); };
    r.u = mix(p.u, q.u);
    r.v = mix(p.v, q.v);
    Vector3F n(mix(p.nx, q.nx), mix(p.ny, q.ny), mix(p.nz, q.nz));
    normalize3F(n, n);
    r.nx = n.x;
    r.ny = n.y;
    r.nz = n.z;
    r.px = mix(p.px, q.px);
    r.py = mix(p.py, q.py);
    r.pz = mix(p.pz, q.pz);
    return r;
}

// Appends v unless it repeats the piece's last corner.
void appendCorner(GrowArray<PackedVertex>& piece, const PackedVertex& v) {
    if (piece.count > 0 && packedVertexEquals(piece.data[piece.count - 1], v)) return;
    piece.append(v);
}

// The closing corner is dropped when it repeats the first one. Each corner goes through
// `addMergedVertex`, so a corner equal to one already in `mesh` reuses that vertex. The new face
// copies part, secondPart, tag and `planarMapping` from the source element, and its kind is set to
// `kMeshFace`.
void addPiece(PackedObjDB& mesh, GrowArray<PackedVertex>& piece, const PackedElement& source) {
    if (piece.count > 1 && packedVertexEquals(piece.data[piece.count - 1], piece.data[0]))
        --piece.count;
    // One or two corners (a face touching the plane) make no face.
    if (piece.count < 3) return;
    GrowArray<int> indices(piece.count, 10);
    for (const PackedVertex& v : piece)
        indices.append(mesh.addMergedVertex(v.position(), v.normal(), Vector3D(v.u, v.v, 0)));
    int e = mesh.addFace(indices.count, indices.data, source.part, source.secondPart, source.tag);
    PackedElement* added = mesh.element(e);
    added->kind = kMeshFace;
    added->planarMapping = source.planarMapping;
}

double squaredDistanceF(const PackedVertex& a, const PackedVertex& b) {
    return squaredDistance3D(a.position(), b.position());
}

// Chains the cut segments into loops by joining ends within kCapJoin.
void chainSegments(const GrowArray<PackedVertex>& ends, GrowArray<GrowArray<PackedVertex>>& loops) {
    // `ends` holds segments as pairs (2s, 2s+1), and a trailing odd entry is ignored. Each loop
    // starts at an unused segment and repeatedly takes the first unused segment with either end
    // near the current tail. When the match is on its second end, the walk goes on to its first
    // end. A loop stops when nothing matches, so it may be an open chain.
    int n = ends.count / 2;
    GrowArray<uint8_t> used(n, 10);
    for (int i = 0; i < n; ++i) used.append(0);
    const double join = kCapJoin * kCapJoin;
    for (int s = 0; s < n; ++s) {
        if (used.data[s]) continue;
        used.data[s] = 1;
        GrowArray<PackedVertex> loop;
        loop.append(ends.data[2 * s]);
        PackedVertex tail = ends.data[2 * s + 1];
        for (;;) {
            loop.append(tail);
            int next = -1;
            bool reversed = false;
            for (int j = 0; j < n && next < 0; ++j) {
                if (used.data[j]) continue;
                if (squaredDistanceF(ends.data[2 * j], tail) <= join) {
                    next = j;
                } else if (squaredDistanceF(ends.data[2 * j + 1], tail) <= join) {
                    next = j;
                    reversed = true;
                }
            }
            if (next < 0) break;
            used.data[next] = 1;
            // The next tail is the far end of the matched segment.
            tail = ends.data[2 * next + (reversed ? 0 : 1)];
        }
        // Drop repeated and nearly repeated corners, the closing one included.
        GrowArray<PackedVertex> clean;
        for (const PackedVertex& v : loop)
            if (clean.count == 0 || squaredDistanceF(clean.data[clean.count - 1], v) > join)
                clean.append(v);
        // Trailing corners that come back near the start are removed, so the loop is not closed
        // twice.
        while (clean.count > 1 &&
               squaredDistanceF(clean.data[clean.count - 1], clean.data[0]) <= join)
            --clean.count;
        loops.append(clean);
    }
}

}  // namespace

// Each element's boundary is walked edge by edge. Corners on the front or on the plane go to the
// front piece, and corners on the back or on the plane go to the back piece. Each strictly
// crossing edge adds its interpolated point to both pieces. Crossing points, and on-plane corners
// that the boundary passes through, are recorded as cuts. With `cap`, the cuts of all elements are
// chained into loops and closed with faces on both halves. The return value is true only if some
// edge strictly crossed the plane.
bool PackedObjDB::cutByPlane(bool cap, int capPart, const Plane3D& plane, PackedObjDB& front,
                             PackedObjDB& back) const {
    // Both outputs are cleared and refilled while this mesh is still being read, so neither may
    // alias it or each other.
    CHECK(&front != this && &back != this && &front != &back);
    front.clear();
    back.clear();
    front.flags_ = back.flags_ = flags_;
    bool crossed = false;
    bool pairsComplete = true;
    GrowArray<PackedVertex> frontPiece, backPiece, cuts, segmentEnds;
    GrowArray<uint8_t> cutIsExit;
    for (const PackedElement& el : elements_) {
        int n = el.cornerCount;
        const int* idx = indexPool_.data + el.firstIndex;
        frontPiece.count = backPiece.count = cuts.count = cutIsExit.count = 0;
        // The side of a corner: 1 front, -1 back, 0 on the plane.
        auto sideOf = [&plane](const PackedVertex& v, double* d) {
            *d = plane.signedDistance(v.positionF());
            return std::fabs(*d) < kOnPlane ? 0 : (*d > 0 ? 1 : -1);
        };
        // The side before the first corner, for telling whether a run of
        // corners on the plane is passed through or only touched.
        int lastOff = 0;
        // This stays 0 when every corner lies on the plane, which turns off cuts at on-plane
        // corners for that element.
        for (int c = n - 1; c >= 0 && lastOff == 0; --c) {
            double d;
            lastOff = sideOf(vertices_.data[idx[c]], &d);
        }
        for (int c = 0; c < n; ++c) {
            const PackedVertex& p = vertices_.data[idx[c]];
            const PackedVertex& q = vertices_.data[idx[(c + 1) % n]];
            double dp, dq;
            int sp = sideOf(p, &dp), sq = sideOf(q, &dq);
            if (sp >= 0) appendCorner(frontPiece, p);
            if (sp <= 0) appendCorner(backPiece, p);
            // With `lastOff` = 1 and `sq` = -1, the boundary passes through the plane at `p`, and
            // it is recorded as an exit. When `sq` equals `lastOff`, the face only touches the
            // plane there.
            if (sp == 0 && sq != 0 && lastOff != 0 && sq != lastOff) {
                cuts.append(p);
                cutIsExit.append(sq < 0);
            }
            if (sp != 0 && sq != 0 && sp != sq) {
                // The signed distance is taken as linear along the edge. For dp = 0.3 and dq =
                // -0.1, t = 0.3 / 0.4 = 0.75.
                float t = static_cast<float>(dp / (dp - dq));
                PackedVertex x = blendVertex(p, q, t);
                appendCorner(frontPiece, x);
                appendCorner(backPiece, x);
                cuts.append(x);
                cutIsExit.append(sq < 0);
                crossed = true;
            }
            // Only off-plane corners update the side, so a run of on-plane corners keeps the side
            // seen before it.
            if (sp != 0) lastOff = sp;
        }
        addPiece(front, frontPiece, el);
        addPiece(back, backPiece, el);
        // One element with an odd number of cuts suppresses capping for the whole mesh, since its
        // cuts cannot be paired.
        if (cuts.count % 2 != 0) pairsComplete = false;
        // Segments run from where the boundary leaves the front side to
        // where it comes back, so that all of them turn the same way.
        int firstExit = 0;
        while (firstExit < cuts.count && !cutIsExit.data[firstExit]) ++firstExit;
        // With no exit at all, the order is kept. Otherwise cuts [entry A, exit B] are rotated to
        // [B, A], so each pair runs exit to entry.
        if (firstExit == cuts.count) firstExit = 0;
        for (int i = 0; i < cuts.count; ++i)
            segmentEnds.append(cuts.data[(firstExit + i) % cuts.count]);
    }

    if (cap && pairsComplete && segmentEnds.count > 0) {
        GrowArray<GrowArray<PackedVertex>> loops;
        chainSegments(segmentEnds, loops);
        for (const GrowArray<PackedVertex>& loop : loops) {
            // Loops with fewer than three corners cannot form a face.
            if (loop.count <= 2) continue;
            for (int side = 0; side < 2; ++side) {
                PackedObjDB& mesh = side == 0 ? front : back;
                GrowArray<int> indices(loop.count, 10);
                for (int i = 0; i < loop.count; ++i) {
                    // Reversed for the front mesh, so each cap faces out of
                    // its own half.
                    const PackedVertex& v = loop.data[side == 0 ? loop.count - 1 - i : i];
                    indices.append(
                        mesh.addMergedVertex(v.position(), v.normal(), Vector3D(v.u, v.v, 0)));
                }
                // Caps take `capPart` for both parts and tag -1. Their `planarMapping` of 1 lets
                // `applyPlanarMapping` below give them uv coordinates and an outward normal,
                // replacing the blended normals of the cut points.
                int e = mesh.addFace(indices.count, indices.data, capPart, capPart, -1);
                mesh.elements_.data[e].planarMapping = 1;
            }
        }
    }
    front.clearMergeTable();
    back.clearMergeTable();
    front.applyPlanarMapping();
    back.applyPlanarMapping();
    return crossed;
}

// Each element with more than three corners keeps its first three corners in place. It gains
// triangles (first, k+1, k+2) appended at the end, with fresh index-pool entries. For corners
// i0..i4, it becomes i0 i1 i2, plus i0 i2 i3 and i0 i3 i4. Only the first `n` elements are
// visited, so the appended triangles are not split again.
void PackedObjDB::splitIntoTriangleFans() {
    int n = elements_.count;
    for (int e = 0; e < n; ++e) {
        int count = elements_.data[e].cornerCount;
        if (count <= 3) continue;
        int first = elements_.data[e].firstIndex;
        elements_.data[e].cornerCount = 3;
        for (int k = 1; k + 2 <= count - 1; ++k) {
            // The reference is taken afresh on each pass because `elements_.append` below may move
            // the records.
            const PackedElement& source = elements_.data[e];
            PackedElement t;
            t.kind = source.kind;
            t.cornerCount = 3;
            t.part = source.part;
            // New triangles take `part` as their second part and have `planarMapping` 0, whatever
            // the source had.
            t.secondPart = source.part;
            t.tag = source.tag;
            t.planarMapping = 0;
            int a = indexPool_.data[first], b = indexPool_.data[first + k + 1],
                c = indexPool_.data[first + k + 2];
            t.firstIndex = indexPool_.append(a);
            indexPool_.append(b);
            indexPool_.append(c);
            elements_.append(t);
        }
    }
}

// The mesh is rebuilt from `source` through the merge path. Each corner becomes a vertex of
// position, normal and uv, and identical corners share one vertex. A corner without its own normal
// takes the element's normal, and one without texture coordinates gets a default `Vector3D`.
// Elements over `kMaxCorners` corners are skipped.
void PackedObjDB::fromObjDB(const ObjDB& source) {
    clear();
    int kind, part, tag;
    GrowArray<int> positions, texCoords, normals;
    for (int e = 0; e < source.elementCount(); ++e) {
        source.readElement(e, kind, part, positions, texCoords, normals, &tag);
        if (positions.count > kMaxCorners) continue;  // more than an element can hold
        Vector3D planeNormal = source.elementNormal(e);
        GrowArray<int> indices(positions.count, 10);
        for (int c = 0; c < positions.count; ++c) {
            Vector3D normal = normals.count > 0 ? source.getNormal(normals.data[c]) : planeNormal;
            Vector3D uvw = texCoords.count > 0 ? source.getTexCoord(texCoords.data[c]) : Vector3D();
            indices.append(addMergedVertex(source.getPosition(positions.data[c]), normal, uvw));
        }
        int added = addFace(indices.count, indices.data, part, part, tag);
        // `addFace` always writes `kMeshFace`, so the source kind is restored here.
        elements_.data[added].kind = static_cast<int16_t>(kind);
    }
    clearMergeTable();
}

// `secondaryVertices_` starts as a copy of `vertices_`. Each element with three or more corners is
// fanned into corners-2 triangle records. Every vertex used by a triangle has its secondary
// position and normal transformed once. `vertexMarks_` stops a vertex shared by several triangles
// from being transformed again. Vertices no triangle uses keep their untransformed copy.
void PackedObjDB::buildWorldTriangles(const Matrix4x4& pointMatrix, const Matrix4x4& normalMatrix) {
    triangles_.step = std::max(10, 2 * elements_.count);
    triangles_.count = 0;
    secondaryVertices_.assign(vertices_);
    vertexMarks_.count = 0;
    for (int i = 0; i < vertices_.count; ++i) vertexMarks_.append(0);
    for (int e = 0; e < elements_.count; ++e) {
        const PackedElement& el = elements_.data[e];
        if (el.cornerCount <= 2) continue;
        const int* idx = indexPool_.data + el.firstIndex;
        for (int k = 0; k + 2 < el.cornerCount; ++k) {
            TriangleRecord t;
            t.vertex[0] = idx[0];
            t.vertex[1] = idx[k + 1];
            t.vertex[2] = idx[k + 2];
            t.element = e;
            for (int v : t.vertex) {
                if (vertexMarks_.data[v]) continue;
                Vector3D p, n;
                transformPoint(p, pointMatrix, vertices_.data[v].position());
                transformPoint(n, normalMatrix, vertices_.data[v].normal());
                setSecondaryPosition(v, p);
                setSecondaryNormal(v, n);
                vertexMarks_.data[v] = 1;
            }
            triangles_.append(t);
        }
    }
}

// At each corner, the cross product of its two edges is tested, and its squared length (four times
// the squared area of the corner's triangle) is compared with `tolerance`. One corner above it
// makes the element non-degenerate. For (0,0,0), (1,0,0), (0,1,0), the first corner gives 1, which
// exceeds a tolerance of 0.5. An element with no corners counts as degenerate.
bool PackedObjDB::isDegenerate(int element, double tolerance) const {
    const PackedElement& el = elements_.data[element];
    int n = el.cornerCount;
    const int* idx = indexPool_.data + el.firstIndex;
    for (int i = 0; i < n; ++i) {
        Vector3D p = vertices_.data[idx[i]].position();
        Vector3D next = vertices_.data[idx[(i + 1) % n]].position();
        Vector3D prev = vertices_.data[idx[(i + n - 1) % n]].position();
        Vector3D c = cross3D(next - p, prev - p);
        if (dot3D(c, c) > tolerance) return false;
    }
    return true;
}
