#include <gtest/gtest.h>

#include <cmath>

#include "geometry/mesh_fixtures.h"
#include "geometry/packed_obj_db.h"

namespace {

using mesh_fixtures::buildSharedCube;
using mesh_fixtures::cubeCorner;
using mesh_fixtures::FakeMaterials;

Vector3D normalOf(const PackedVertex& v) {
    return {v.nx, v.ny, v.nz};
}

TEST(PackedMeshNormals, CubeSplitsAtThirtyDegreesAndSmoothsAtHundred) {
    PackedObjDB hard;
    buildSharedCube(hard);
    EXPECT_EQ(1, hard.buildNormals(30.0));
    EXPECT_EQ(24, hard.vertices.count);
    EXPECT_EQ(PackedObjDB::kHasNormals, hard.flags & PackedObjDB::kHasNormals);
    const Vector3D faceNormals[6] = {{0, 0, -1}, {0, 0, 1},  {0, -1, 0},
                                     {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "face " << f << " corner " << c);
            const PackedVertex& v = hard.vertices[hard.elementIndices(f)[c]];
            EXPECT_NEAR(faceNormals[f].x, v.nx, 1e-6);
            EXPECT_NEAR(faceNormals[f].y, v.ny, 1e-6);
            EXPECT_NEAR(faceNormals[f].z, v.nz, 1e-6);
            // The corner kept its place.
            EXPECT_EQ(cubeCorner(mesh_fixtures::kCubeFaces[f][c]).x, v.px);
        }
    }

    PackedObjDB smooth;
    buildSharedCube(smooth);
    smooth.buildNormals(100.0);
    ASSERT_EQ(8, smooth.vertices.count);
    const double k = 1.0 / std::sqrt(3.0);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Vector3D c = cubeCorner(i);
        // The diagonal from the cube's centre through the corner.
        Vector3D expected((2 * c.x - 1) * k, (2 * c.y - 1) * k, (2 * c.z - 1) * k);
        Vector3D n = normalOf(smooth.vertices[i]);
        EXPECT_NEAR(expected.x, n.x, 1e-6);
        EXPECT_NEAR(expected.y, n.y, 1e-6);
        EXPECT_NEAR(expected.z, n.z, 1e-6);
    }
}

// Two unit squares sharing the edge x = 0 (vertices 0 and 1), the second
// turned up by the given angle about that edge.
void buildHinge(PackedObjDB& mesh, double degrees) {
    double a = degrees * M_PI / 180.0;
    mesh.appendVertex(0, 0, 0, 0, 0, 0, 0, 0);
    mesh.appendVertex(0, 1, 0, 0, 0, 0, 0, 0);
    mesh.appendVertex(-1, 0, 0, 0, 0, 0, 0, 0);
    mesh.appendVertex(-1, 1, 0, 0, 0, 0, 0, 0);
    float x = float(std::cos(a)), z = float(std::sin(a));
    mesh.appendVertex(x, 0, z, 0, 0, 0, 0, 0);
    mesh.appendVertex(x, 1, z, 0, 0, 0, 0, 0);
    int left[] = {2, 0, 1, 3};
    int right[] = {0, 4, 5, 1};
    mesh.addFace(4, left, 0, 0, -1);
    mesh.addFace(4, right, 0, 0, -1);
}

TEST(PackedMeshNormals, NegativeAngleStandsForEightyNineNine) {
    struct Case {
        double fold;
        int vertices;
    } cases[] = {{90.0, 8}, {89.0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fold);
        PackedObjDB mesh;
        buildHinge(mesh, c.fold);
        mesh.buildNormals(-1.0);
        EXPECT_EQ(c.vertices, mesh.vertices.count);
    }
}

TEST(PackedMeshNormals, NearbyPositionsFormOneCluster) {
    PackedObjDB mesh;
    buildHinge(mesh, 10.0);
    // Vertex 6 sits 0.00005 from vertex 0 with other texture coordinates;
    // the right face uses it instead of vertex 0.
    mesh.appendVertex(0.00005f, 0, 0, 0.5f, 0.5f, 0, 0, 0);
    mesh.indexPool[4] = 6;
    mesh.buildNormals(30.0);
    ASSERT_EQ(7, mesh.vertices.count);
    Vector3D a = normalOf(mesh.vertices[0]), b = normalOf(mesh.vertices[6]);
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
    // The shared normal lies between the two faces' normals.
    EXPECT_NEAR(std::sin(5.0 * M_PI / 180.0), -a.x, 1e-4);
}

TEST(PackedMeshNormals, DegenerateFacesNeitherSplitNorContribute) {
    PackedObjDB mesh;
    buildHinge(mesh, 90.0);
    // A sliver on the shared edge: collinear corners, zero normal.
    mesh.appendVertex(0, 0.5f, 0, 0, 0, 0, 0, 0);
    int sliver[] = {0, 6, 1};
    mesh.addFace(3, sliver, 0, 0, -1);
    mesh.buildNormals(30.0);
    EXPECT_EQ(9, mesh.vertices.count);  // the two squares split, the sliver adds none
    EXPECT_NEAR(0.0, mesh.vertices[6].nx + mesh.vertices[6].ny + mesh.vertices[6].nz, 1e-9);
    // Vertex 0 stays with the first face in corner order (the right one,
    // whose corner 0 it is), undisturbed by the sliver.
    EXPECT_NEAR(-1.0, mesh.vertices[0].nx, 1e-6);
    EXPECT_NEAR(0.0, mesh.vertices[0].nz, 1e-6);
}

TEST(PackedMeshNormals, AverageNeedsOneGroupPerVertex) {
    PackedObjDB mesh;
    buildHinge(mesh, 0.0);
    mesh.splitByShadingAngle(30.0);
    mesh.appendVertex(5, 5, 5, 0, 0, 0.25f, 0, 0);
    EXPECT_FALSE(mesh.averageNormals());
    EXPECT_EQ(0.25f, mesh.vertices[6].nx);
    EXPECT_EQ(0.0f, mesh.vertices[0].nz);
}

TEST(PackedMeshNormals, CartoonCoordinatesFollowTheLight) {
    PackedObjDB mesh;
    buildSharedCube(mesh);
    mesh.buildNormals(30.0);
    FakeMaterials object(6);
    object.setStyle(1, kMaterialStyleCartoon);  // the +z face
    Matrix4x4 identity;
    setIdentity(identity);
    struct Case {
        Vector3D direction;
        float expected;
    } cases[] = {{{0, 0, 1}, 0.99f}, {{0, 0, -1}, 0.01f}, {{0.6, 0, 0.8}, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction);
        EXPECT_TRUE(mesh.applyCartoonCoordinates(object, c.direction, identity));
        for (int k = 0; k < 4; ++k) {
            const PackedVertex& v = mesh.vertices[mesh.elementIndices(1)[k]];
            EXPECT_FLOAT_EQ(c.expected, v.u);
            EXPECT_FLOAT_EQ(c.expected, v.v);
        }
        EXPECT_EQ(0.0f, mesh.vertices[mesh.elementIndices(0)[0]].u);
    }

    // The matrix turns the normal by its transpose: a quarter turn about y
    // takes +z into the light along +x.
    Matrix4x4 turn;
    turn.setEulerRotation(0, 90, 0);
    Vector3D turned(turn[2], turn[6], turn[10]);
    mesh.applyCartoonCoordinates(object, turned, turn);
    EXPECT_FLOAT_EQ(0.99f, mesh.vertices[mesh.elementIndices(1)[0]].u);

    FakeMaterials plain(6);
    plain.setStyle(1, 0);
    PackedObjDB untouched;
    buildSharedCube(untouched);
    EXPECT_TRUE(untouched.applyCartoonCoordinates(plain, {0, 0, 1}, identity));
    EXPECT_EQ(0.0f, untouched.vertices[4].u);
}

}  // namespace
