/*
 * Tests for the mesh helpers that collect indices into elements and copy an ObjDB into a new store
 * while triangulating, splitting into fans, extracting one part, giving every face corner its own
 * vertex, or welding near positions. Local helpers build a one-face flat mesh and read each
 * element's position indices back as plain vectors, so most tests compare exact index lists. Where
 * the exact split matters less, areaOf and isConvex check the pieces geometrically. Each test
 * builds a source, runs one operation into a fresh output store and checks counts, indices, parts
 * and tags.
 */
#include "geometry/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/mesh_fixtures.h"
#include "geometry/obj_db.h"
#include "geometry/packed_obj_db.h"
#include "geometry/shape2_db.h"

namespace {

// Copies the ints into a std::vector so gtest can compare and print whole lists.
std::vector<int> listOf(const GrowArray<int>& a) {
    return std::vector<int>(a.begin(), a.end());
}

// Positions (x, y, 0) and one face on all of them in order.
ObjDB flatPolygon(std::initializer_list<Vector2D> corners, int kind = kMeshFace) {
    // Each corner gets a new position, so the face's indices are 0, 1, ..., n-1 in order. The
    // element has part 4, no texture or normal indices, and tag -1.
    ObjDB db;
    GrowArray<int> indices;
    for (const Vector2D& c : corners) indices.append(db.addPosition({c.x, c.y, 0}));
    db.addElement(kind, 4, indices.count, indices.data, 0, nullptr, 0, nullptr, -1);
    return db;
}

// Reads every element in order and keeps only its position indices. Kind, part, texture and normal
// indices go into scratch arrays and are dropped.
std::vector<std::vector<int>> elementsOf(const GeometryInterface& mesh) {
    std::vector<std::vector<int>> out;
    int kind, part;
    GrowArray<int> p, t, n;
    for (int e = 0; e < mesh.elementCount(); ++e) {
        mesh.readElement(e, kind, part, p, t, n, nullptr);
        out.push_back(listOf(p));
    }
    return out;
}

// Signed area in the xy plane of a face given by position indices.
double areaOf(const GeometryInterface& mesh, const std::vector<int>& face) {
    // Shoelace formula over x and y only, with z ignored. For the unit square
    // (0,0),(1,0),(1,1),(0,1) the terms are 0, 1, 1, 0, giving 2 / 2 = 1.
    double sum = 0.0;
    for (size_t i = 0; i < face.size(); ++i) {
        Vector3D a = mesh.getPosition(face[i]), b = mesh.getPosition(face[(i + 1) % face.size()]);
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2.0;
}

// Takes the z of the cross product of (b - a) and (c - b) for each run of three corners. A right
// turn beyond -1e-12 fails, so a face passes only if it is counter-clockwise or straight;
// collinear corners pass.
bool isConvex(const GeometryInterface& mesh, const std::vector<int>& face) {
    size_t n = face.size();
    for (size_t i = 0; i < n; ++i) {
        Vector3D a = mesh.getPosition(face[i]), b = mesh.getPosition(face[(i + 1) % n]),
                 c = mesh.getPosition(face[(i + 2) % n]);
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-12) return false;
    }
    return true;
}

TEST(MeshElementBuilder, CollectsAndCommits) {
    ObjDB db;
    for (int i = 0; i < 3; ++i) db.addPosition({double(i), 0, 0});
    MeshElementBuilder builder;
    // Binds the builder to db with the polyline kind. The clear below keeps that kind but resets
    // part to -1 and empties the index lists.
    builder.initLine(&db);
    builder.setPart(6);
    builder.addPositionIndex(2);
    builder.addPositionIndex(0);
    builder.addNormalIndex(1);
    builder.addNormalIndex(1);
    EXPECT_EQ(0, builder.commit());
    builder.clear();
    EXPECT_EQ(kMeshPolyline, builder.kind());
    EXPECT_EQ(-1, builder.part());
    EXPECT_EQ(0, builder.positions().count);

    int kind, part;
    GrowArray<int> p, t, n;
    // The committed element keeps part 6, positions {2, 0} and normals {1, 1}, and has no texture
    // indices, since none were added.
    db.readElement(0, kind, part, p, t, n, nullptr);
    EXPECT_EQ(kMeshPolyline, kind);
    EXPECT_EQ(6, part);
    EXPECT_EQ((std::vector<int>{2, 0}), listOf(p));
    EXPECT_EQ((std::vector<int>{1, 1}), listOf(n));
    EXPECT_EQ(0, t.count);
}

// A convex quad comes out as one face with the same indices and all 4 positions. Three collinear
// points give no element. A non-collinear polyline comes out as a face.
TEST(TriangulateMesh, ConvexFacesPassWhole) {
    ObjDB quad = flatPolygon({{0, 0}, {2, 0}, {3, 2}, {0, 1}});
    ObjDB out;
    triangulateMesh(quad, out);
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 1, 2, 3}}), elementsOf(out));
    EXPECT_EQ(4, out.positionCount());

    // All three corners lie on y = 0, so the polygon has zero area and no element is expected.
    ObjDB line = flatPolygon({{0, 0}, {1, 0}, {2, 0}});
    ObjDB none;
    triangulateMesh(line, none);
    EXPECT_EQ(0, none.elementCount());

    ObjDB bent = flatPolygon({{0, 0}, {1, 0}, {0, 1}}, kMeshPolyline);
    ObjDB face;
    triangulateMesh(bent, face);
    ASSERT_EQ(1, face.elementCount());
    EXPECT_EQ(kMeshFace, face.element(0).kind);
}

TEST(TriangulateMesh, LShapeIntoConvexPiecesOfSourceCorners) {
    // The corner at index 3, (1, 1), is the only reflex corner of this L of area 2 x 2 - 1 = 3.
    ObjDB lshape = flatPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    ObjDB out;
    triangulateMesh(lshape, out);
    std::vector<std::vector<int>> pieces = elementsOf(out);
    ASSERT_GE(pieces.size(), 2u);
    double area = 0.0;
    for (const std::vector<int>& piece : pieces) {
        SCOPED_TRACE(testing::PrintToString(piece));
        EXPECT_GE(piece.size(), 3u);
        for (int v : piece) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 6);
        }
        EXPECT_TRUE(isConvex(out, piece));
        area += areaOf(out, piece);
    }
    // Each expected piece has area 1.5. For (0,0),(2,0),(2,1),(1,1) the terms are 0 + 2 + 1 + 0 =
    // 3, and 3 / 2 = 1.5; the other piece is the same.
    EXPECT_DOUBLE_EQ(3.0, area);
    // The same on every run and every machine.
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 3, 4, 5}}), pieces);
}

TEST(TriangulateMesh, LargeNonConvexFaces) {
    // A star of 1200 corners, more than any fixed piece buffer would take,
    // in the plane x = 1 with texture coordinates to carry along.
    ObjDB star;
    // Corners alternate between radius 10 and 9, and each gets a texture coordinate (i, 0, 0) with
    // the same index as its position.
    const int n = 1200;
    GrowArray<int> corners;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n, r = i % 2 == 0 ? 10.0 : 9.0;
        corners.append(star.addPosition({1.0, r * std::cos(a), r * std::sin(a)}));
        star.addTexCoord({double(i), 0, 0});
    }
    star.addElement(kMeshFace, 0, n, corners.data, n, corners.data, 0, nullptr, -1);
    PackedObjDB out;
    triangulateMesh(star, out);
    ASSERT_GT(out.elementCount(), 1);
    double area = 0.0;
    for (int e = 0; e < out.elementCount(); ++e) {
        const int* idx = out.elementIndices(e);
        int m = out.elements()[e].cornerCount;
        for (int k = 0; k < m; ++k) {
            const PackedVertex& p = out.vertices()[idx[k]];
            const PackedVertex& q = out.vertices()[idx[(k + 1) % m]];
            area += 0.5 * (p.py * q.pz - q.py * p.pz);
            // A copied source u is a whole number up to 1199, which a float holds exactly, so
            // rounding leaves it unchanged.
            EXPECT_EQ(float(std::round(p.u)), p.u);  // a source texture coordinate
        }
    }
    // The expected area is the source polygon's shoelace sum in the y-z plane. The tolerance is
    // relative because the packed output stores floats.
    double expected = 0.0;
    for (int i = 0; i < n; ++i) {
        Vector3D p = star.getPosition(i), q = star.getPosition((i + 1) % n);
        expected += 0.5 * (p.y * q.z - q.y * p.z);
    }
    EXPECT_NEAR(expected, area, 1e-6 * expected);
}

TEST(QuadrangulateMesh, FansOfAtMostSidesCorners) {
    ObjDB mesh;
    // The six positions lie on the unit circle at angles of 0 to 5 radians, counter-clockwise.
    for (int i = 0; i < 6; ++i) mesh.addPosition({std::cos(i), std::sin(i), 0});
    int pentagon[] = {0, 1, 2, 3, 4}, hexagon[] = {0, 1, 2, 3, 4, 5}, segment[] = {0, 1};
    mesh.addElement(kMeshFace, 1, 5, pentagon, 0, nullptr, 5, pentagon, -1);
    mesh.addElement(kMeshFace, 2, 6, hexagon, 0, nullptr, 0, nullptr, -1);
    mesh.addElement(kMeshPolyline, 3, 2, segment, 0, nullptr, 0, nullptr, -1);

    // quadrangulateMesh prints its side count to stdout. Capturing the output lets the message be
    // checked and keeps the test output quiet.
    testing::internal::CaptureStdout();
    ObjDB quads;
    EXPECT_EQ(0, quadrangulateMesh(mesh, quads, 4));
    EXPECT_EQ("quadrangulating to 4 sides.\n", testing::internal::GetCapturedStdout());
    // Fans start at corner 0, and each piece starts at the previous piece's last corner. The
    // pentagon gives {0,1,2,3},{0,3,4}, the hexagon gives {0,1,2,3},{0,3,4,5}, and the two-point
    // polyline gives nothing.
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 3, 4}, {0, 1, 2, 3}, {0, 3, 4, 5}}),
              elementsOf(quads));
    // Element 1 comes from the pentagon, which had normal indices; element 2 comes from the
    // hexagon, which had none.
    EXPECT_NE(nullptr, quads.element(1).normals);
    EXPECT_EQ(nullptr, quads.element(2).normals);

    testing::internal::CaptureStdout();
    ObjDB triangles;
    quadrangulateMesh(mesh, triangles, 3);
    testing::internal::GetCapturedStdout();
    // With 3 sides, the pentagon gives 3 triangles and the hexagon 4.
    EXPECT_EQ(3 + 4, triangles.elementCount());

    testing::internal::CaptureStdout();
    ObjDB nothing;
    quadrangulateMesh(mesh, nothing, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, nothing.elementCount());
    // No element survives a side count of 1, yet all 6 positions are still copied.
    EXPECT_EQ(6, nothing.positionCount());
}

TEST(CopyMeshPart, TakesOnlyWhatThePartUses) {
    ObjDB mesh;
    for (int i = 0; i < 6; ++i) mesh.addPosition({double(i), 0, 0});
    int a[] = {0, 1, 2}, b[] = {3, 4, 5};
    mesh.addElement(kMeshFace, 1, 3, a, 0, nullptr, 0, nullptr, 11);
    mesh.addElement(kMeshFace, 2, 3, b, 0, nullptr, 0, nullptr, 12);
    ObjDB out;
    // Part 2's element uses positions 3, 4 and 5. Only these are copied and renumbered, so new
    // position 1 is old 4 (x = 4.0). The part becomes 0 and tag 12 is kept.
    copyMeshPart(mesh, out, 2);
    ASSERT_EQ(1, out.elementCount());
    EXPECT_EQ(3, out.positionCount());
    EXPECT_EQ(4.0, out.getPosition(1).x);
    EXPECT_EQ(0, out.element(0).part);
    EXPECT_EQ(12, out.element(0).tag);

    ObjDB empty;
    // A part that no element uses gives an empty output.
    copyMeshPart(mesh, empty, 7);
    EXPECT_EQ(0, empty.elementCount() + empty.positionCount());
}

TEST(UnifyMeshVertices, CubeWithFaceNormals) {
    ObjDB cube;
    for (int i = 0; i < 8; ++i) cube.addPosition(mesh_fixtures::cubeCorner(i));
    const Vector3D normals[6] = {{0, 0, -1}, {0, 0, 1},  {0, -1, 0},
                                 {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        int n = cube.addNormal(normals[f]);
        int list[] = {n, n, n, n};
        cube.addElement(kMeshFace, f, 4, mesh_fixtures::kCubeFaces[f], 0, nullptr, 4, list, -1);
    }
    ObjDB out;
    // Every face corner becomes its own vertex: 6 faces x 4 corners = 24. Texture coordinates are
    // also made 24 times, though the source has none, and a corner's position and normal share one
    // index.
    unifyMeshVertices(cube, out);
    EXPECT_EQ(24, out.positionCount());
    EXPECT_EQ(24, out.normalCount());
    EXPECT_EQ(24, out.texCoordCount());
    ASSERT_EQ(6, out.elementCount());
    for (int e = 0; e < 6; ++e) {
        SCOPED_TRACE(e);
        const ObjDBElement& el = out.element(e);
        EXPECT_EQ(4, el.cornerCount);
        EXPECT_EQ(e, el.part);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(el.positions[c], el.normals[c]);
            Vector3D n = out.getNormal(el.normals[c]);
            EXPECT_EQ(normals[e].z, n.z);
            Vector3D p = out.getPosition(el.positions[c]);
            Vector3D expected = mesh_fixtures::cubeCorner(mesh_fixtures::kCubeFaces[e][c]);
            EXPECT_EQ(expected.x, p.x);
            EXPECT_EQ(expected.y, p.y);
            EXPECT_EQ(expected.z, p.z);
        }
    }
}

TEST(WeldMeshVertices, MergesNearPositions) {
    ObjDB mesh;
    mesh.addPosition({0, 0, 0});
    mesh.addPosition({1, 0, 0});
    mesh.addPosition({0, 1, 0});
    mesh.addPosition({1.0005, 0, 0});  // near position 1
    mesh.addPosition({1, 1, 0});
    int a[] = {0, 1, 2}, b[] = {3, 4, 2};
    mesh.addElement(kMeshFace, 0, 3, a, 0, nullptr, 0, nullptr, 3);
    mesh.addElement(kMeshFace, 1, 3, b, 0, nullptr, 0, nullptr, 4);
    ObjDB out;
    // Position 3 lies 0.0005 from position 1, within 0.001, so it merges into 1. The old position
    // 4 is renumbered 3, leaving 4 positions.
    weldMeshVertices(mesh, out, 0.001);
    EXPECT_EQ(4, out.positionCount());
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 1, 2}, {1, 3, 2}}), elementsOf(out));
    EXPECT_EQ(-1, out.element(1).tag);
}

}  // namespace

// Same commit-and-clear flow as the mesh builder, but the builder writes a loop of kind 1 into a
// Shape2DB.
TEST(LoopBuilder, CommitsALoopToAShapeStore) {
    Shape2DB shapes;
    for (int i = 0; i < 3; ++i) shapes.addPosition(Vector2D(i, i * i));
    LoopBuilder builder(&shapes, 1);
    builder.setPart(2);
    for (int i = 0; i < 3; ++i) builder.addPositionIndex(i);
    EXPECT_EQ(0, builder.commit());
    int kind = -1, part = -1;
    GrowArray<int> positions, texCoords, normals;
    shapes.readLoop(0, kind, part, positions, texCoords, normals);
    EXPECT_EQ(1, kind);
    EXPECT_EQ(2, part);
    ASSERT_EQ(3, positions.count);
    EXPECT_EQ(2, positions[2]);
    EXPECT_EQ(0, texCoords.count);
    builder.clear();
    EXPECT_EQ(-1, builder.part());
    EXPECT_EQ(0, builder.positions().count);
}
