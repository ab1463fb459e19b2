/*
 * Covers PackedObjDB operations other than normals. These are sorting elements farthest first by
 * centroid distance, splitting polygons into triangle fans, planar texture mapping with flipping
 * of inward faces, cutting by a plane with optional caps, conversion from ObjDB, world-space
 * triangle lists and the degeneracy check. The helpers add unit triangles at a given height and
 * measure a face's area as half the length of a fan's summed cross products.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/mesh_fixtures.h"
#include "geometry/obj_db.h"
#include "geometry/packed_obj_db.h"

namespace {

using mesh_fixtures::buildSharedCube;

std::vector<int> cornersOf(const PackedObjDB& mesh, int e) {
    const int* idx = mesh.elementIndices(e);
    return std::vector<int>(idx, idx + mesh.elements()[e].cornerCount);
}

// A unit triangle in the plane z = zLevel, tagged with tag.
void addTriangleAt(PackedObjDB& mesh, float zLevel, int tag) {
    // The last appendVertex argument is nz, so these corners carry the normal +z.
    int a = mesh.appendVertex(0, 0, zLevel, 0, 0, 0, 0, 1);
    int b = mesh.appendVertex(1, 0, zLevel, 0, 0, 0, 0, 1);
    int c = mesh.appendVertex(0, 1, zLevel, 0, 0, 0, 0, 1);
    int corners[] = {a, b, c};
    mesh.addFace(3, corners, 0, 0, tag);
}

TEST(PackedMeshOps, SortsElementsFarthestFirst) {
    PackedObjDB mesh;
    addTriangleAt(mesh, 2.0f, 1);
    mesh.addFace(0, nullptr, 0, 0, 0);  // no corners: distance 0
    addTriangleAt(mesh, 5.0f, 2);
    addTriangleAt(mesh, 2.0f, 3);  // ties with tag 1 and stays after it
    Matrix4x4 identity;
    setIdentity(identity);
    // The centroids lie at (1/3, 1/3, z); the point sits below them.
    mesh.sortElementsByDistance({1.0 / 3, 1.0 / 3, 0}, identity);
    std::vector<int> tags;
    for (const PackedElement& e : mesh.elements()) tags.push_back(e.tag);
    EXPECT_EQ((std::vector<int>{2, 1, 3, 0}), tags);

    // The point is taken into the mesh's frame: with the mesh moved down by
    // 10 the point lies at z = 10 in it, above both levels.
    Matrix4x4 down;
    setTranslation(down, 0, 0, -10);
    // The point lands at z = 10 in the mesh's frame. Tags 1 and 3 are then 8 away and tag 2 is 5
    // away, so tags 1 and 3 move ahead of tag 2 and keep their tie order.
    mesh.sortElementsByDistance({1.0 / 3, 1.0 / 3, 0}, down);
    tags.clear();
    for (const PackedElement& e : mesh.elements()) tags.push_back(e.tag);
    EXPECT_EQ((std::vector<int>{1, 3, 2, 0}), tags);

    // A singular matrix has no inverse: the order stays.
    Matrix4x4 flat;
    setScale(flat, 1, 1, 0);
    mesh.sortElementsByDistance({0, 0, 100}, flat);
    tags.clear();
    for (const PackedElement& e : mesh.elements()) tags.push_back(e.tag);
    EXPECT_EQ((std::vector<int>{1, 3, 2, 0}), tags);
}

TEST(PackedMeshOps, SplitsIntoTriangleFans) {
    PackedObjDB mesh;
    for (int i = 0; i < 5; ++i) {
        double a = 2 * M_PI * i / 5;
        mesh.appendVertex(float(std::cos(a)), float(std::sin(a)), 0, 0, 0, 0, 0, 1);
    }
    int pentagon[] = {0, 1, 2, 3, 4};
    mesh.addFace(5, pentagon, 3, 4, 7);
    // A polygon of n corners becomes n − 2 fans that all share corner 0.
    mesh.splitIntoTriangleFans();
    ASSERT_EQ(3, mesh.elementCount());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), cornersOf(mesh, 0));
    EXPECT_EQ((std::vector<int>{0, 2, 3}), cornersOf(mesh, 1));
    EXPECT_EQ((std::vector<int>{0, 3, 4}), cornersOf(mesh, 2));
    // Each fan reports part 3, secondPart 3 and tag 7.
    EXPECT_EQ(3, mesh.elements()[2].part);
    EXPECT_EQ(3, mesh.elements()[2].secondPart);
    EXPECT_EQ(7, mesh.elements()[2].tag);
}

TEST(PackedMeshOps, PlanarMappingOfAFlatFace) {
    PackedObjDB mesh;
    // A 2 x 4 rectangle at z = 0 and a point above it, so the mesh's centre
    // lies above the face and the face looks away from it (down).
    int corners[4];
    // The corners run clockwise seen from above, so the face's winding normal already points down,
    // away from the raised vertex.
    const float xy[4][2] = {{1, 1}, {1, 5}, {3, 5}, {3, 1}};
    for (int i = 0; i < 4; ++i)
        corners[i] = mesh.appendVertex(xy[i][0], xy[i][1], 0, 0, 0, 0, 0, 0);
    mesh.addFace(4, corners, 0, 0, -1);
    mesh.element(0)->planarMapping = 1;
    mesh.appendVertex(2, 3, 10, 0, 0, 0, 0, 0);
    mesh.applyPlanarMapping();
    for (int i = 0; i < 4; ++i) {
        const PackedVertex& v = mesh.vertices()[i];
        SCOPED_TRACE(v);
        // u and v span the face's own extent: x from 1 to 3 over 2, and y from 1 to 5 over 4. For
        // example, corner (3, 5) maps to (1, 1).
        EXPECT_FLOAT_EQ((v.px - 1) / 2, v.u);
        EXPECT_FLOAT_EQ((v.py - 1) / 4, v.v);
        EXPECT_FLOAT_EQ(-1.0f, v.nz);
    }
    // The face ran clockwise seen from above, so it already faced down: its
    // corners stay in place.
    EXPECT_EQ(1.0f, mesh.vertices()[1].px);
    EXPECT_EQ(5.0f, mesh.vertices()[1].py);
}

TEST(PackedMeshOps, PlanarMappingTurnsAnInwardFace) {
    PackedObjDB mesh;
    int corners[4];
    const float xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // counter-clockwise: faces +z
    for (int i = 0; i < 4; ++i)
        corners[i] = mesh.appendVertex(xy[i][0], xy[i][1], 0, 0, 0, 0, 0, 0);
    mesh.addFace(4, corners, 0, 0, -1);
    mesh.element(0)->planarMapping = 1;
    mesh.appendVertex(0.5f, 0.5f, 4, 0, 0, 0, 0, 0);  // centre above: +z faces inwards
    // The face's normal +z points towards the centre above it, so the mapping reverses the corner
    // order and the normal becomes -z.
    mesh.applyPlanarMapping();
    EXPECT_FLOAT_EQ(-1.0f, mesh.vertices()[0].nz);
    // Corners k and 3 - k swapped their records.
    EXPECT_EQ(0.0f, mesh.vertices()[0].px);
    EXPECT_EQ(1.0f, mesh.vertices()[0].py);
    EXPECT_EQ(1.0f, mesh.vertices()[1].px);
    EXPECT_EQ(1.0f, mesh.vertices()[1].py);
}

// Sums the cross products of a fan from corner 0. Half the length of that sum is the area of a
// planar polygon; for example, a unit square gives 1.
double faceArea(const PackedObjDB& mesh, int e) {
    const PackedElement& el = mesh.elements()[e];
    const int* idx = mesh.elementIndices(e);
    Vector3D sum;
    Vector3D p0 = mesh.vertices()[idx[0]].position();
    for (int k = 1; k + 1 < el.cornerCount; ++k)
        sum = sum + cross3D(mesh.vertices()[idx[k]].position() - p0,
                            mesh.vertices()[idx[k + 1]].position() - p0);
    return 0.5 * std::sqrt(dot3D(sum, sum));
}

TEST(PackedMeshOps, CutsACubeAndCapsBothHalves) {
    PackedObjDB cube;
    buildSharedCube(cube);
    Plane3D plane;
    // The plane z − 0.25 = 0 puts the upper part of the cube in front and the lower part behind.
    plane.fromNormal({0, 0, 1}, -0.25);  // z = 0.25
    PackedObjDB front, back;
    EXPECT_TRUE(cube.cutByPlane(true, 9, plane, front, back));
    struct Half {
        const PackedObjDB* mesh;
        double height;
        float capNormalZ;
        float minZ, maxZ;
    } halves[] = {{&front, 0.75, -1.0f, 0.25f, 1.0f}, {&back, 0.25, 1.0f, 0.0f, 0.25f}};
    for (const Half& h : halves) {
        SCOPED_TRACE(h.height);
        ASSERT_EQ(6, h.mesh->elementCount());
        double area = 0.0;
        for (int e = 0; e < 6; ++e) area += faceArea(*h.mesh, e);
        // The front half has bottom and top faces of area 1 each plus four sides of 1 × 0.75, so
        // its area is 2 + 3 = 5. The back half's sides are 0.25 high.
        EXPECT_NEAR(2.0 + 4.0 * h.height, area, 1e-6);
        const PackedElement& cap = h.mesh->elements()[5];
        EXPECT_EQ(9, cap.part);
        EXPECT_EQ(9, cap.secondPart);
        EXPECT_EQ(4, cap.cornerCount);
        // Each cap is element 5, with four corners and part 9. Its normal points out of its half:
        // down for the front, up for the back.
        EXPECT_EQ(h.capNormalZ, h.mesh->vertices()[h.mesh->elementIndices(5)[0]].nz);
        for (const PackedVertex& v : h.mesh->vertices()) {
            EXPECT_GE(v.pz, h.minZ - 1e-6f);
            EXPECT_LE(v.pz, h.maxZ + 1e-6f);
        }
    }

    PackedObjDB uncappedFront, uncappedBack;
    cube.cutByPlane(false, 9, plane, uncappedFront, uncappedBack);
    // Without caps, each half keeps only the five cut and whole faces.
    EXPECT_EQ(5, uncappedFront.elementCount());
    EXPECT_EQ(5, uncappedBack.elementCount());

    Plane3D above;
    above.fromNormal({0, 0, 1}, -3);
    // A plane above the cube cuts nothing: the call returns false and every face goes behind it.
    EXPECT_FALSE(cube.cutByPlane(true, 9, above, front, back));
    EXPECT_EQ(0, front.elementCount());
    EXPECT_EQ(6, back.elementCount());
}

TEST(PackedMeshOps, FromObjDBMergesCorners) {
    ObjDB source;
    for (int i = 0; i < 4; ++i) source.addPosition({double(i & 1), double(i >> 1), 0});
    // Positions (i & 1, i >> 1) give 0 = (0,0), 1 = (1,0), 2 = (0,1) and 3 = (1,1). Face 0, 1, 3
    // runs counter-clockwise, so its normal is +z.
    int a[] = {0, 1, 3}, b[] = {0, 3, 2};
    source.addElement(kMeshFace, 2, 3, a, 0, nullptr, 0, nullptr, 5);
    source.addElement(kMeshPolyline, 2, 3, b, 0, nullptr, 0, nullptr, 6);
    PackedObjDB mesh;
    mesh.fromObjDB(source);
    EXPECT_EQ(4, mesh.vertices().count);  // the shared corners merge
    ASSERT_EQ(2, mesh.elementCount());
    EXPECT_EQ(kMeshPolyline, mesh.elements()[1].kind);
    EXPECT_EQ(6, mesh.elements()[1].tag);
    // The part of 2 given to addElement comes back as secondPart.
    EXPECT_EQ(2, mesh.elements()[1].secondPart);
    EXPECT_EQ(1.0f, mesh.vertices()[0].nz);  // the plane normal
    EXPECT_EQ(0, mesh.stagedPositionCount());
}

TEST(PackedMeshOps, WorldTrianglesOfFans) {
    PackedObjDB mesh;
    for (int i = 0; i < 4; ++i) mesh.appendVertex(float(i & 1), float(i >> 1), 0, 0, 0, 0, 0, 1);
    // The quad splits into fans (0, 1, 3) and (0, 3, 2). The two-corner line yields no triangle.
    int quad[] = {0, 1, 3, 2};
    int line[] = {0, 1};
    mesh.addFace(4, quad, 0, 0, -1);
    mesh.addFace(2, line, 0, 0, -1);
    Matrix4x4 move, identity;
    setTranslation(move, 10, 0, 0);
    setIdentity(identity);
    mesh.buildWorldTriangles(move, identity);
    ASSERT_EQ(2, mesh.triangles().count);
    EXPECT_EQ(3, mesh.triangles()[1].vertex[1]);
    EXPECT_EQ(0, mesh.triangles()[1].element);
    ASSERT_EQ(4, mesh.secondaryVertices().count);
    // Vertex 3 at x = 1 is moved by the first matrix to x = 11. Its normal stays (0, 0, 1) under
    // the identity.
    EXPECT_EQ(11.0f, mesh.secondaryVertices()[3].px);
    EXPECT_EQ(1.0f, mesh.secondaryVertices()[3].nz);
}

TEST(PackedMeshOps, DegenerateElements) {
    PackedObjDB mesh;
    mesh.appendVertex(0, 0, 0, 0, 0, 0, 0, 1);
    mesh.appendVertex(1, 0, 0, 0, 0, 0, 0, 1);
    mesh.appendVertex(2, 0, 0, 0, 0, 0, 0, 1);
    mesh.appendVertex(0, 1, 0, 0, 0, 0, 0, 1);
    int line[] = {0, 1, 2}, triangle[] = {0, 1, 3};
    mesh.addFace(3, line, 0, 0, -1);
    mesh.addFace(3, triangle, 0, 0, -1);
    // Positions 0, 1 and 2 lie on the x axis, so element 0 counts as degenerate even at a
    // tolerance of 1e-12. Element 1 is a right triangle with area 0.5, so it does not.
    EXPECT_TRUE(mesh.isDegenerate(0, 1e-12));
    EXPECT_FALSE(mesh.isDegenerate(1, 1e-12));
}

}  // namespace
