/*
 * Tests for cutting meshes along the planes of a regular grid. dicedCopy copies a PackedObjDB and
 * splits faces at the planes of each axis with positive spacing. The tests check piece counts,
 * shared cut vertices, kept area and tags, faces left whole, and the caps on piece counts.
 * dicePolygon is tested directly for the rule that skips crossings near the previous corner,
 * limitDicePieces for how it widens the spacing, and ObjDB sources through ObjDB::dice and
 * dicedCopyFromObjDB.
 */
#include "geometry/mesh_dicing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/mesh_fixtures.h"
#include "geometry/obj_db.h"
#include "geometry/packed_obj_db.h"

namespace {

using mesh_fixtures::FakeMaterials;

// A face in the plane z = 0 with its corners counter-clockwise, part 0.
PackedObjDB flatFace(std::initializer_list<Vector2D> corners) {
    // Each corner gets one vertex at (x, y, 0) with u and v equal to x and y. The face has tag 5,
    // which the tests read back.
    PackedObjDB mesh;
    GrowArray<int> indices;
    for (const Vector2D& c : corners)
        indices.append(
            mesh.appendVertex(float(c.x), float(c.y), 0, float(c.x), float(c.y), 0, 0, 1));
    mesh.addFace(indices.count, indices.data, 0, 0, 5);
    return mesh;
}

DiceGrid grid(double sx, double sy, double sz) {
    // Only spacing is set; an axis with spacing 0 is not cut, so grid(0.5, 0, 0) cuts along x
    // alone.
    DiceGrid g;
    g.spacing = Vector3D(sx, sy, sz);
    return g;
}

double totalArea(const PackedObjDB& mesh) {
    // Shoelace sum over px and py of every piece. It ignores z, so it measures only faces in z =
    // 0.
    double area = 0.0;
    for (int e = 0; e < mesh.elementCount(); ++e) {
        const PackedElement& el = mesh.elements()[e];
        const int* idx = mesh.elementIndices(e);
        for (int k = 0; k < el.cornerCount; ++k) {
            const PackedVertex& a = mesh.vertices()[idx[k]];
            const PackedVertex& b = mesh.vertices()[idx[(k + 1) % el.cornerCount]];
            area += 0.5 * (a.px * b.py - b.px * a.py);
        }
    }
    return area;
}

TEST(MeshDicing, UnitSquareIntoFourSharingTheMiddle) {
    PackedObjDB square = flatFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    PackedObjDB diced;
    // dicedCopy returns false here; only the cartoon case below expects true.
    EXPECT_FALSE(
        PackedObjDB::dicedCopy(diced, square, grid(0.5, 0.5, 0), nullptr, nullptr, nullptr));
    ASSERT_EQ(4, diced.elementCount());
    // The nine vertices are the 3 x 3 grid points, so cut points on the shared edges are made once
    // and reused by neighbouring pieces.
    EXPECT_EQ(9, diced.vertices().count);
    int middle = -1;
    for (int v = 0; v < diced.vertices().count; ++v)
        if (diced.vertices()[v].px == 0.5f && diced.vertices()[v].py == 0.5f) middle = v;
    ASSERT_GE(middle, 0);
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        const PackedElement& el = diced.elements()[e];
        EXPECT_EQ(4, el.cornerCount);
        EXPECT_EQ(5, el.tag);
        const int* idx = diced.elementIndices(e);
        EXPECT_TRUE(std::find(idx, idx + 4, middle) != idx + 4);
    }
    EXPECT_DOUBLE_EQ(1.0, totalArea(diced));
    // Texture coordinates are cut with the positions.
    EXPECT_EQ(0.5f, diced.vertices()[middle].u);
    EXPECT_EQ(0, diced.stagedPositionCount());
}

TEST(MeshDicing, FacesThatStayWhole) {
    struct Case {
        const char* name;
        DiceGrid grid;
        int wireframePart;
    } cases[] = {
        {"inside one cell", grid(2, 2, 2), -1},
        {"no spacing", grid(0, 0, 0), -1},
        {"spacing that rounds to nothing", grid(1e-9, 0, 0), -1},
        {"negative spacing", grid(-0.5, 0, 0), -1},
        {"wireframe part", grid(0.25, 0.25, 0), 0},
    };
    // In every case the face spans 0.1 to 0.9, and a two-vertex polyline is added as element 1. A
    // spacing of 2 puts no plane across the face. Zero, vanishing and negative spacings cut
    // nothing. A part styled as wireframe stays whole even at spacing 0.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackedObjDB mesh = flatFace({{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}});
        int line[] = {0, 1};
        mesh.addFace(2, line, 0, 0, -1);
        // addFace makes a face, so the kind is changed afterwards to turn element 1 into a
        // polyline.
        mesh.element(1)->kind = kMeshPolyline;
        FakeMaterials object(1);
        if (c.wireframePart >= 0) object.setStyle(c.wireframePart, kMaterialWireframe);
        PackedObjDB diced;
        PackedObjDB::dicedCopy(diced, mesh, c.grid, &object, nullptr, nullptr);
        ASSERT_EQ(1, diced.elementCount());  // the polyline is dropped
        EXPECT_EQ(4, diced.elements()[0].cornerCount);
        EXPECT_EQ(4, diced.vertices().count);
    }
}

TEST(MeshDicing, CrossingsNearThePreviousCornerAreSkipped) {
    // The plane x = 0.5 passes 0.01 from the corner (0.49, 0): the crossing
    // on the next edge falls within squared distance 0.001 of it.
    DicePolygon polygon;
    polygon.positions.append(Vector3D(0, 0, 0));
    polygon.positions.append(Vector3D(0.49, 0, 0));
    polygon.positions.append(Vector3D(1, 0.5, 0));
    polygon.positions.append(Vector3D(0, 1, 0));
    int pieces = 0, corners = 0;
    // The crossing on edge (0.49,0)-(1,0.5) is at t = 0.01 / 0.51, about (0.5, 0.0098). Its
    // squared distance to (0.49, 0) is about 0.0002, under 0.001. The callback keeps the corner
    // count of the piece whose first corner lies left of the cut.
    dicePolygon(0, polygon, grid(0.5, 0, 0), [&](const DicePolygon& piece) {
        ++pieces;
        if (piece.positions.data[0].x < 0.5) corners = piece.cornerCount();
    });
    EXPECT_EQ(2, pieces);
    // (0, 1), (0, 0), (0.49, 0), and the crossing on the top edge; the one at
    // (0.5, 0.0098) is dropped.
    EXPECT_EQ(4, corners);
}

TEST(MeshDicing, FineSpacingIsCapped) {
    // 20000 slabs of 0.1 across a face 2000 long: the spacing widens to 2,
    // a multiple of 0.1, so the cuts stay on grid planes.
    PackedObjDB strip = flatFace({{0, 0}, {2000, 0}, {2000, 1}, {0, 1}});
    PackedObjDB diced;
    PackedObjDB::dicedCopy(diced, strip, grid(0.1, 0, 0), nullptr, nullptr, nullptr);
    // The widened spacing of 2 over 2000 units gives 2000 / 2 = 1000 slabs.
    EXPECT_EQ(1000, diced.elementCount());
    EXPECT_NEAR(2000.0, totalArea(diced), 1e-3);
    // Every vertex, including those at x = 0 and x = 2000, must lie on a multiple of 2.
    for (const PackedVertex& v : diced.vertices()) {
        double slab = v.px / 2.0;
        EXPECT_EQ(std::round(slab), slab);
    }
}

TEST(MeshDicing, EachMeshStaysWithinThePieceBudget) {
    // A 100 x 100 face at spacing 1e-6 would make a million pieces under the
    // per-axis cap alone; the whole grid widens by one whole factor instead.
    PackedObjDB square = flatFace({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    PackedObjDB diced;
    PackedObjDB::dicedCopy(diced, square, grid(1e-6, 1e-6, 0), nullptr, nullptr, nullptr);
    // The count must be at most the budget but more than a quarter of it, so the widening does not
    // overshoot far.
    EXPECT_LE(diced.elementCount(), kMaxDicePiecesPerMesh);
    EXPECT_GT(diced.elementCount(), kMaxDicePiecesPerMesh / 4);
    EXPECT_NEAR(10000.0, totalArea(diced), 1e-2);
    // Every cut still lies on a plane of the asked-for grid.
    DiceGrid used = limitDicePieces(grid(1e-6, 1e-6, 0), {});
    EXPECT_EQ(1e-6, used.spacing.x);
    GrowArray<Box3D> bounds;
    Box3D box;
    box.extend(Vector3D(0, 0, 0));
    box.extend(Vector3D(100, 100, 0));
    bounds.append(box);
    used = limitDicePieces(grid(1e-6, 1e-6, 0), bounds);
    // With the 100 x 100 bounds, x and y widen by the same whole factor, and z stays 0, so that
    // axis is still not cut.
    double factor = used.spacing.x / 1e-6;
    EXPECT_NEAR(std::round(factor), factor, 1e-6 * factor);
    EXPECT_EQ(used.spacing.x, used.spacing.y);
    EXPECT_EQ(0.0, used.spacing.z);
}

TEST(MeshDicing, LargeFaces) {
    // A 2000-sided polygon diced into quarters keeps its area.
    PackedObjDB circle;
    GrowArray<int> indices;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        indices.append(circle.appendVertex(float(100 * std::cos(a)), float(100 * std::sin(a)), 0, 0,
                                           0, 0, 0, 1));
    }
    circle.addFace(n, indices.data, 0, 0, -1);
    double area = totalArea(circle);
    PackedObjDB diced;
    // The planes x = 0 and y = 0 pass through the centre, cutting the 2000-gon of radius 100 into
    // four quarters.
    PackedObjDB::dicedCopy(diced, circle, grid(100, 100, 0), nullptr, nullptr, nullptr);
    EXPECT_EQ(4, diced.elementCount());
    EXPECT_NEAR(area, totalArea(diced), 1e-6 * area);
}

TEST(MeshDicing, CartoonCoordinatesOnTheWay) {
    PackedObjDB square = flatFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    FakeMaterials object(1);
    // Part 0 uses the cartoon style. With a light direction, every vertex's u and v are expected
    // to be 0.01 in place of the copied coordinates.
    object.setStyle(0, kMaterialCartoon);
    Vector3D light(0, 0, -1);
    PackedObjDB diced;
    EXPECT_TRUE(PackedObjDB::dicedCopy(diced, square, grid(0.5, 0, 0), &object, &light, nullptr));
    ASSERT_EQ(2, diced.elementCount());
    for (const PackedVertex& v : diced.vertices()) {
        EXPECT_FLOAT_EQ(0.01f, v.u);
        EXPECT_FLOAT_EQ(0.01f, v.v);
    }
    // Without a direction the texture coordinates are kept.
    EXPECT_FALSE(PackedObjDB::dicedCopy(diced, square, grid(0.5, 0, 0), &object, nullptr, nullptr));
}

TEST(MeshDicing, ObjDBSources) {
    ObjDB source;
    // The positions are 0:(0,0), 1:(1,0), 2:(0,1) and 3:(1,1), so the quad {0,1,3,2} runs
    // counter-clockwise.
    for (int i = 0; i < 4; ++i) source.addPosition({double(i & 1), double(i >> 1), 0});
    int quad[] = {0, 1, 3, 2};
    source.addElement(kMeshFace, 3, 4, quad, 0, nullptr, 0, nullptr, 8);

    ObjDB diced;
    // ObjDB::dice gives each half its own four positions, including the two crossings, adds no
    // normals, keeps part 3 and sets the tag to -1.
    ObjDB::dice(source, diced, grid(0.5, 0, 0));
    ASSERT_EQ(2, diced.elementCount());
    EXPECT_EQ(8, diced.positionCount());  // no merging
    EXPECT_EQ(0, diced.normalCount());
    int kind, part, tag;
    GrowArray<int> p, t, n;
    diced.readElement(1, kind, part, p, t, n, &tag);
    EXPECT_EQ(3, part);
    EXPECT_EQ(-1, tag);

    PackedObjDB packed;
    // The packed copy shares the two crossing vertices (4 corners + 2 = 6) and keeps tag 8. The
    // source has no normals, yet nz is expected to be 1, taken from the face's plane.
    PackedObjDB::dicedCopyFromObjDB(packed, source, grid(0.5, 0, 0), nullptr, nullptr, nullptr);
    ASSERT_EQ(2, packed.elementCount());
    EXPECT_EQ(6, packed.vertices().count);
    EXPECT_EQ(8, packed.elements()[0].tag);
    EXPECT_EQ(1.0f, packed.vertices()[0].nz);  // the plane normal
}

}  // namespace
