// The front and back caps of an extruded object: the face outline filled,
// cut into convex pieces and laid at +depth/2 facing +z and -depth/2 facing
// -z, numbered by tile when meshing is on.
#include <cmath>

#include "extrusion/objectx/mesh_append.h"
#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/profiles/profile.h"

namespace {

// Starts inverted so that the first point sets every bound; a set with no points keeps minX above
// maxX, which TileGrid tests.
struct Bounds2 {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
};

Bounds2 boundsOf(const PolyShape2& set) {
    Bounds2 b;
    for (const PrecEntry& e : set.prec) {
        // Only loop entries with a vertex count, so vertices that no entry references do not widen
        // the bounds.
        if (e.vertexID < 0) continue;
        const Vector2D& p = set.vertices[e.vertexID];
        b.minX = std::fmin(b.minX, p.x);
        b.maxX = std::fmax(b.maxX, p.x);
        b.minY = std::fmin(b.minY, p.y);
        b.maxY = std::fmax(b.maxY, p.y);
    }
    return b;
}

// The tile grid of a set: first column and row, and their counts.
struct TileGrid {
    bool on = false;
    double w = 1, h = 1;
    int c0 = 0, r0 = 0, columns = 1, rows = 1;

    // The grid is off when meshing is off, a tile size is not positive, or the bounds are empty.
    // The casts truncate: with minX 250, maxX 480 and w 100, c0 is int(2.0) = 2 and columns is
    // int(5.3) - 2 + 1 = 4.
    TileGrid(bool meshing, const Vector2D& size, const Bounds2& b) {
        on = meshing && size.x > 0 && size.y > 0 && b.minX <= b.maxX;
        if (!on) return;
        w = size.x;
        h = size.y;
        c0 = static_cast<int>(b.minX / w - 0.5);
        r0 = static_cast<int>(b.minY / h - 0.5);
        columns = static_cast<int>(b.maxX / w + 0.5) - c0 + 1;
        rows = static_cast<int>(b.maxY / h + 0.5) - r0 + 1;
    }
    // Tags count from 1, row by row; with c0 2, w 100 and mx 310 the column is int(1.1) = 1. When
    // the grid is off, every face gets tag 1.
    int tagAt(double mx, double my) const {
        if (!on) return 1;
        return static_cast<int>((my - r0 * h) / h) * columns + static_cast<int>((mx - c0 * w) / w) +
               1;
    }
};

// Cleans one convex piece: a corner between two equal neighbours folds
// away, consecutive corners at one position merge, a closing repeat goes.
void cleanPiece(const PolyShape2& set, GrowArray<int>& piece) {
    auto same = [&](int a, int b) {
        const Vector2D& p = set.vertices[a];
        const Vector2D& q = set.vertices[b];
        // Exact comparison; nearby points were already joined by the weld in compute.
        return p.x == q.x && p.y == q.y;
    };
    GrowArray<int> kept;
    for (int i = 0; i < piece.count; ++i) {
        int n = piece.count;
        // A corner whose two neighbours are the same vertex index (a spike A B A) is dropped; the
        // test reads the uncleaned piece, not the kept list.
        if (n >= 3 && piece[(i + n - 1) % n] == piece[(i + 1) % n]) continue;
        if (kept.count > 0 && same(kept[kept.count - 1], piece[i])) continue;
        kept.append(piece[i]);
    }
    // A last corner equal to the first is removed, so the piece does not close on itself.
    if (kept.count > 1 && same(kept[kept.count - 1], kept[0])) --kept.count;
    piece.assign(kept);
}

// Adds the faces of set over its vertices, numbered from base; the corners
// are reversed for a back cap.
void addCapFaces(PolyShape2& set, PackedObjDB& mesh, int base, bool reversed, int part,
                 const TileGrid& grid, int tagOffset) {
    // The edge grid is rebuilt before the pieces are taken from the set.
    set.buildEdgeGrid();
    GrowArray<int> piece;
    GrowArray<int> corners;
    while (true) {
        piece.count = 0;
        // Convex pieces are taken first; when none is left, whole loops are taken, and the loop
        // ends when neither yields corners.
        int got = set.nextConvexPiece(piece, 1 << 20);
        if (got <= 0 || piece.count == 0) {
            piece.count = 0;
            if (set.takeLoop(piece, 1 << 20) <= 0 || piece.count == 0) break;
        }
        cleanPiece(set, piece);
        // Pieces left with fewer than three corners after cleaning give no face.
        if (piece.count < 3) continue;
        // The mean of the corners picks the tile whose tag the face gets.
        double mx = 0, my = 0;
        for (int index : piece) {
            mx += set.vertices[index].x / piece.count;
            my += set.vertices[index].y / piece.count;
        }
        corners.count = 0;
        for (int i = 0; i < piece.count; ++i)
            corners.append(base + piece[reversed ? piece.count - 1 - i : i]);
        appendPackedFace(mesh, corners.data, corners.count, part, grid.tagAt(mx, my) + tagOffset);
    }
}

// One vertex per point of set, at height z facing nz.
void addCapVertices(const PolyShape2& set, const Bounds2& b, double z, double nz, bool mirrorU,
                    PackedObjDB& mesh) {
    double width = b.maxX - b.minX, height = b.maxY - b.minY;
    // Every vertex of the set is appended, used or not, so face corners base + index land on the
    // right vertices.
    for (const Vector2D& p : set.vertices) {
        // u and v run from 0 to 1 across the bounds; a zero-width or zero-height set gives 0
        // there.
        double u = width > 0 ? (p.x - b.minX) / width : 0.0;
        double v = height > 0 ? (p.y - b.minY) / height : 0.0;
        if (mirrorU) u = 1.0 - u;
        appendPackedVertex(mesh, Vector3D(p.x, p.y, z), Vector3D(0, 0, nz), u, v);
    }
}

}  // namespace

bool ObjectX::FrontBackGeometryPort::compute(const Settings* settings) {
    ++computeCount_;
    mesh_.clear();
    FrontBackGeometrySettings defaults;
    // Null settings fall back to default-constructed settings.
    const auto& s =
        settings != nullptr ? static_cast<const FrontBackGeometrySettings&>(*settings) : defaults;
    // Neither cap bit (1 front, 2 back) set: success with the mesh already emptied.
    if ((s.partFlags & 3) == 0) return true;
    auto* faces = static_cast<GrowArray<PolyShape2>*>(faceInput.sourceValue());
    // An unconnected face input is a failure, while an empty face list succeeds with no caps.
    if (faces == nullptr) return false;
    if (faces->count == 0) return true;
    // The front cap comes from the first face set and the back cap from the last; a single set
    // serves both.
    PolyShape2 front = (*faces)[0];
    PolyShape2 back = (*faces)[faces->count - 1];
    front.weldVertices(0.001, 0);
    back.weldVertices(0.001, 0);
    if (s.meshingOn) {
        // With meshing on, both sets are cut along the tile grid before the caps are built.
        front.cutIntoGrid(s.tileResolution.x, s.tileResolution.y, 0, 0, false);
        back.cutIntoGrid(s.tileResolution.x, s.tileResolution.y, 0, 0, false);
    }
    buildCaps(s, front, back, mesh_);
    return true;
}

// A noodle's caps need shape placements, which objects never have. A
// lathe gets a disc at each end of every open silhouette shape: the face
// scaled to the end's radius at the end's height, stood on the build axis.
int ObjectX::FrontBackGeometryPort::buildCaps(const FrontBackGeometrySettings& s,
                                              PolyShape2& frontSet, PolyShape2& backSet,
                                              PackedObjDB& mesh) {
    // A sweep with equal start and end angles builds nothing.
    if (s.buildAngleStart == s.buildAngleEnd) return 0;
    if ((s.partFlags & 3) == 0) return 0;
    if (object_->isNoodle()) return 0;
    const bool lathe = object_->usesLongExtrusion();
    // Only a lathe with backWanted builds a cap pair at each open end of its silhouette.
    const bool latheEnds = lathe && s.backWanted;

    struct Pair {
        PolyShape2 front, back;
        double frontZ, backZ;
    };
    GrowArray<Pair> pairs;
    if (latheEnds) {
        ObjectXStyle* style = object_->style();
        Profile* silhouette = style != nullptr ? style->perimeterProfile() : nullptr;
        InputProfile2* outline = silhouette != nullptr ? silhouette->inputProfile() : nullptr;
        GrowArray<CurvePoint*> lower, upper;
        // No silhouette, or a failed end search, leaves the mesh empty and still returns 0.
        if (outline == nullptr || outline->collectOpenEnds(lower, upper) < 0) return 0;
        // One pair per lower and upper end, up to the shorter list; each face is scaled to that
        // end's x and placed at its y.
        for (int i = 0; i < lower.count && i < upper.count; ++i) {
            Pair pair{frontSet, backSet, lower[i]->y, upper[i]->y};
            pair.front.normalizeToBox(lower[i]->x, false);
            pair.back.normalizeToBox(upper[i]->x, false);
            pairs.append(pair);
        }
    } else {
        // An ordinary extrusion gets one pair, at +depth/2 and -depth/2.
        pairs.append(Pair{frontSet, backSet, s.depth / 2, -s.depth / 2});
    }
    const Matrix4x4 axis = latheAxisMatrix(s.buildAxis);
    // A lathe on build axis 3 keeps its cap vertices as built; other lathes turn them by the axis
    // matrix.
    const bool turn = lathe && s.buildAxis != 3;
    for (Pair& pair : pairs) {
        pair.front.removeCollinear(0.001);
        pair.back.removeCollinear(0.001);
        // A sweep short of a full turn clips both faces to the angle range.
        if (std::fabs(s.buildAngleEnd - s.buildAngleStart) < 360.0) {
            pair.front.sectorClip(s.buildAngleStart, s.buildAngleEnd);
            pair.back.sectorClip(s.buildAngleStart, s.buildAngleEnd);
        }
        Bounds2 fb = boundsOf(pair.front), bb = boundsOf(pair.back);
        TileGrid frontGrid(s.meshingOn, s.tileResolution, fb);
        TileGrid backGrid(s.meshingOn, s.tileResolution, bb);
        // frontBase and backBase record where each cap's vertices start, for the face indices.
        int frontBase = mesh.vertices().count;
        // The front u is mirrored for a lathe, the back u for an ordinary extrusion.
        addCapVertices(pair.front, fb, pair.frontZ, 1.0, lathe, mesh);
        int backBase = mesh.vertices().count;
        if (s.backWanted) addCapVertices(pair.back, bb, pair.backZ, -1.0, !lathe, mesh);
        if (turn) {
            // Runs from frontBase to the end of the mesh, turning this pair's front and back
            // vertices together.
            for (int i = frontBase; i < mesh.vertices().count; ++i) {
                PackedVertex v = mesh.vertices()[i];
                Vector3D p, n;
                transformPoint(p, axis, v.position());
                Vector3D normal = v.normal();
                // Normals take only the 3x3 part of the matrix (elements 0 to 10), so no
                // translation reaches them.
                n = Vector3D(axis[0] * normal.x + axis[4] * normal.y + axis[8] * normal.z,
                             axis[1] * normal.x + axis[5] * normal.y + axis[9] * normal.z,
                             axis[2] * normal.x + axis[6] * normal.y + axis[10] * normal.z);
                v.px = static_cast<float>(p.x);
                v.py = static_cast<float>(p.y);
                v.pz = static_cast<float>(p.z);
                v.nx = static_cast<float>(n.x);
                v.ny = static_cast<float>(n.y);
                v.nz = static_cast<float>(n.z);
                mesh.setVertex(i, v);
            }
        }
        // For lathe ends the bits swap: front faces need bit 2 and back faces bit 1.
        int frontBit = latheEnds ? 2 : 1, backBit = latheEnds ? 1 : 2;
        if (s.partFlags & frontBit)
            addCapFaces(pair.front, mesh, frontBase, false, s.frontMaterialIndex, frontGrid, 0);
        if (s.backWanted && (s.partFlags & backBit))
            addCapFaces(pair.back, mesh, backBase, true, s.backMaterialIndex, backGrid,
                        backGrid.rows * backGrid.columns);
    }
    // Set even when no face was added.
    mesh.setFlags(PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals);
    return 0;
}
