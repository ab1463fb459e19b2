/*
 * Exercises buildPrimitiveMesh one settings value at a time. Each test fills a PrimitiveSettings
 * through settingsOf, builds a fresh PackedObjDB through build, and reads back vertex and element
 * counts, positions, normals, texture coordinates and face parts. The expected counts follow from
 * the segment count by the formulas in the case comments, so any change to how a primitive is
 * tessellated shows up here. Other tests check that odd segment counts build the even mesh, that
 * flipV touches only v, and that huge segment, row or column counts are clamped to a 262144-vertex
 * budget.
 */
#include "scene/model/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Sets only the type, the segment count and the three primVal fields. Every other field keeps the
// PrimitiveSettings default until a test changes it, as the tests for flipV, meshType, columns,
// rows and faceOn do.
ObjectP::PrimitiveSettings settingsOf(int type, int segments, double v1, double v2, double v3) {
    ObjectP::PrimitiveSettings s;
    s.type = type;
    s.segments = segments;
    s.primVal1 = v1;
    s.primVal2 = v2;
    s.primVal3 = v3;
    return s;
}

// Builds into an empty PackedObjDB, so no check sees geometry left from an earlier build.
PackedObjDB build(const ObjectP::PrimitiveSettings& s) {
    PackedObjDB mesh;
    buildPrimitiveMesh(s, mesh);
    return mesh;
}

// Sphere at 20 segments: k = 10 and m = 40, so there are 44 x 22 cells and one more vertex row and
// column, 45 x 23. Type 99 with 2 segments gives k = 1 and m = 4, which is 9 x 5 vertices: the
// sphere formula, not an empty mesh.
TEST(PrimitiveMesh, SizesOfEveryKind) {
    struct Case {
        const char* what;
        int type;
        int segments;
        int vertices;
        int faces;
    };
    const Case cases[] = {
        // Sphere: (m + 4) x (2k + 2) cells, k = n / 2, m = 4k.
        {"sphere at Preview", kPrimitiveSphere, 20, 45 * 23, 44 * 22},
        {"sphere at Render", kPrimitiveSphere, 50, 105 * 53, 104 * 52},
        {"sphere of n 1", kPrimitiveSphere, 1, 5 * 3, 4 * 2},
        {"box", kPrimitiveCube, 20, 6 * 21 * 21, 6 * 20 * 20},
        {"slab", kPrimitiveSlab, 1, 6 * 4, 6},
        // Side (m + 5)(m + 2) and two caps of m + 6 vertices and m + 4 triangles.
        {"cylinder", kPrimitiveCylinder, 20, 45 * 42 + 2 * 46, 44 * 41 + 2 * 44},
        {"cylinder of n 1", kPrimitiveCylinder, 1, 5 * 2 + 2 * 6, 4 + 2 * 4},
        {"cone", kPrimitiveCone, 20, 45 * 42 + 46, 44 * 41 + 44},
        // Torus: (m + 4) tube by 4 (6n / 4) + 4 ring segments.
        {"torus", kPrimitiveTorus, 20, 45 * 125, 44 * 124},
        {"torus of n 1", kPrimitiveTorus, 1, 5 * 9, 4 * 8},
        {"plane", kPrimitivePlane, 10, 11 * 11, 100},
        {"pyramid3", kPrimitivePyramid3, 4, 4 * 25, 4 * 16},
        {"pyramid4", kPrimitivePyramid4, 4, 5 * 25, 5 * 16},
        {"disk", kPrimitiveDisk, 20, 0, 0},
        {"null", kPrimitiveNull, 20, 0, 0},
        {"unknown type: a sphere", 99, 2, 9 * 5, 8 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses the same three sizes, so only type and segments vary between rows.
        PackedObjDB mesh = build(settingsOf(c.type, c.segments, 10, 20, 30));
        EXPECT_EQ(c.vertices, mesh.vertices().count);
        EXPECT_EQ(c.faces, mesh.elements().count);
        // Both flags are expected even for disk and null, which build no vertices at all.
        EXPECT_EQ(PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals, mesh.flags());
    }
}

// Both meshes are compared vertex by vertex and by index pool, not just by count, so 21 segments
// must build exactly what 20 build.
TEST(PrimitiveMesh, OddSegmentsBuildTheEvenMesh) {
    for (int type : {kPrimitiveSphere, kPrimitiveCylinder, kPrimitiveCone}) {
        SCOPED_TRACE(type);
        PackedObjDB even = build(settingsOf(type, 20, 10, 20, 10));
        PackedObjDB odd = build(settingsOf(type, 21, 10, 20, 10));
        ASSERT_EQ(even.vertices().count, odd.vertices().count);
        for (int i = 0; i < even.vertices().count; ++i)
            ASSERT_TRUE(packedVertexEquals(even.vertices()[i], odd.vertices()[i])) << i;
        EXPECT_TRUE(even.indexPool().equals(odd.indexPool()));
    }
}

TEST(PrimitiveMesh, SphereRowsPolesAndSeam) {
    PackedObjDB mesh = build(settingsOf(kPrimitiveSphere, 50, 2, 3, 4));
    // Vertices per row are m + 5 = 105 for 50 segments, since k = 25 and m = 100. There are 2k + 3
    // = 53 rows, numbered 0 to 52.
    const int cols = 105;
    EXPECT_FLOAT_EQ(-3, mesh.vertices()[0].py);                     // bottom pole
    // Row 52 is the last row, and any column of it sits at the top pole.
    EXPECT_FLOAT_EQ(3, mesh.vertices()[52 * cols + 7].py);          // top pole
    const PackedVertex& equator = mesh.vertices()[26 * cols + 26];  // a quarter turn
    EXPECT_NEAR(-2, equator.px, 1e-5);
    EXPECT_NEAR(0, equator.pz, 1e-5);
    EXPECT_NEAR(
        1, std::sqrt(equator.nx * equator.nx + equator.ny * equator.ny + equator.nz * equator.nz),
        1e-6);
    // Columns 103 and 104 both lie on the seam, at angle 0 with u = 1.
    for (int column : {103, 104}) {
        // Both seam columns must coincide in x and z with column 0 of the same row. u runs to 1
        // there instead of wrapping to 0.
        const PackedVertex& v = mesh.vertices()[26 * cols + column];
        EXPECT_FLOAT_EQ(1, v.u);
        EXPECT_FLOAT_EQ(mesh.vertices()[26 * cols].px, v.px);
        EXPECT_FLOAT_EQ(mesh.vertices()[26 * cols].pz, v.pz);
    }
}

// x, z and u are compared exactly and v must satisfy a.v + b.v = 1. py and the normals are not
// compared.
TEST(PrimitiveMesh, FlipVMirrorsOnlyV) {
    for (int type : {kPrimitiveSphere, kPrimitiveCube, kPrimitiveCylinder, kPrimitiveTorus}) {
        SCOPED_TRACE(type);
        ObjectP::PrimitiveSettings s = settingsOf(type, 4, 10, 20, 30);
        PackedObjDB plain = build(s);
        s.flipV = true;
        PackedObjDB flipped = build(s);
        ASSERT_EQ(plain.vertices().count, flipped.vertices().count);
        for (int i = 0; i < plain.vertices().count; ++i) {
            const PackedVertex& a = plain.vertices()[i];
            const PackedVertex& b = flipped.vertices()[i];
            EXPECT_EQ(a.px, b.px);
            EXPECT_EQ(a.pz, b.pz);
            EXPECT_EQ(a.u, b.u);
            EXPECT_NEAR(1.0, a.v + b.v, 1e-6) << i;
        }
    }
}

// Four segments make a 5 x 5 grid of 25 vertices whatever the pattern. The face count tells the
// patterns apart: 16 quads, 32 triangles, 16 triangles, or no faces at all for meshType 3 and 9.
TEST(PrimitiveMesh, PlanePatterns) {
    struct Case {
        int meshType;
        int faces;
        int corners;
    };
    const Case cases[] = {{0, 16, 4}, {6, 16, 4}, {1, 32, 3}, {2, 32, 3},
                          {3, 0, 0},  {4, 16, 3}, {5, 32, 3}, {9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meshType);
        ObjectP::PrimitiveSettings s = settingsOf(kPrimitivePlane, 4, 8, 4, 8);
        s.meshType = c.meshType;
        PackedObjDB mesh = build(s);
        EXPECT_EQ(25, mesh.vertices().count);
        ASSERT_EQ(c.faces, mesh.elements().count);
        if (c.faces > 0) {
            EXPECT_EQ(c.corners, mesh.elements()[0].cornerCount);
        }
    }
    // Columns and rows override segments. 3 x 2 cells give 4 x 3 = 12 vertices and 6 faces,
    // running from x = -4 (half of 8) to y = 2 (half of 4).
    ObjectP::PrimitiveSettings counted = settingsOf(kPrimitivePlane, 4, 8, 4, 8);
    counted.columns = 3;
    counted.rows = 2;
    PackedObjDB mesh = build(counted);
    EXPECT_EQ(12, mesh.vertices().count);
    EXPECT_EQ(6, mesh.elements().count);
    EXPECT_FLOAT_EQ(-4, mesh.vertices()[0].px);
    EXPECT_FLOAT_EQ(2, mesh.vertices()[11].py);
}

// Two segments give each cube face a 3 x 3 vertex grid. Turning faceOn[1] off leaves five faces,
// 45 vertices, and no element with part 2, so index 1 of faceOn maps to part 2.
TEST(PrimitiveMesh, FaceSwitchesAndParts) {
    ObjectP::PrimitiveSettings s = settingsOf(kPrimitiveCube, 2, 2, 2, 2);
    std::set<int> parts;
    const PackedObjDB cube = build(s);
    for (const PackedElement& e : cube.elements()) parts.insert(e.part);
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5}), parts);
    s.faceOn[1] = false;  // the top
    PackedObjDB mesh = build(s);
    EXPECT_EQ(5 * 9, mesh.vertices().count);
    for (const PackedElement& e : mesh.elements()) EXPECT_NE(2, e.part);

    parts.clear();
    // Cylinder elements fall into parts 0, 1 and 2, and each has secondPart equal to part and tag
    // -1.
    const PackedObjDB cylinder = build(settingsOf(kPrimitiveCylinder, 2, 1, 1, 1));
    for (const PackedElement& e : cylinder.elements()) {
        parts.insert(e.part);
        EXPECT_EQ(e.part, e.secondPart);
        EXPECT_EQ(-1, e.tag);
    }
    EXPECT_EQ((std::set<int>{0, 1, 2}), parts);
}

// With primVal1 of 0 and 2 segments there are 8 steps around, so 9 vertices per row. Each vertex
// in the first six rows carries the same unnormalised normal, ny = 0.01 with x and z set by the
// column angle (i % 9) / 8 of a turn.
TEST(PrimitiveMesh, AConeWithoutRadiusHasTheApexNormalEverywhere) {
    PackedObjDB mesh = build(settingsOf(kPrimitiveCone, 2, 0, 10, 0));
    const int around = 8;
    for (int i = 0; i < (around + 1) * 6; ++i) {
        const PackedVertex& v = mesh.vertices()[i];
        double theta = (i % (around + 1)) / static_cast<double>(around) * 6.2831854;
        EXPECT_NEAR(0.01, v.ny, 1e-7);
        EXPECT_NEAR(-0.01 * std::sin(theta), v.nx, 1e-7);
        EXPECT_NEAR(-0.01 * std::cos(theta), v.nz, 1e-7);
    }
}

TEST(PrimitiveMesh, SegmentsBeyondTheLimitAreClamped) {
    // Asks for 1 << 30 segments, far beyond any budget, to show the count is cut down rather than
    // built.
    PackedObjDB huge = build(settingsOf(kPrimitiveSphere, 1 << 30, 10, 10, 10));
    // The largest sphere within 262144 vertices: k = 179 (k = 180 makes
    // 725 x 363 = 263175), m = 716.
    EXPECT_EQ((716 + 5) * (2 * 179 + 3), huge.vertices().count);
    EXPECT_EQ((716 + 4) * (2 * 179 + 2), huge.elements().count);
}

// 100000 segments must stay within 262144 vertices for every listed type and still exceed 10000.
// Oversized plane columns and rows are held to the same limit.
TEST(PrimitiveMesh, EveryTypeStaysWithinTheVertexBudget) {
    const int types[] = {kPrimitiveSphere,   kPrimitivePlane,    kPrimitiveCube,
                         kPrimitiveCylinder, kPrimitiveCone,     kPrimitiveTorus,
                         kPrimitivePyramid3, kPrimitivePyramid4, kPrimitiveSlab};
    for (int type : types) {
        SCOPED_TRACE(type);
        PackedObjDB mesh = build(settingsOf(type, 100000, 10, 10, 10));
        EXPECT_LE(mesh.vertices().count, 262144);
        // Still fine: more than a hundred segments' worth.
        EXPECT_GT(mesh.vertices().count, 100 * 100);
    }
    ObjectP::PrimitiveSettings plane = settingsOf(kPrimitivePlane, 8, 10, 10, 10);
    plane.columns = 100000;
    plane.rows = 100000;
    EXPECT_LE(build(plane).vertices().count, 262144);
}

}  // namespace
