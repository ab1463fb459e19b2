#include "geometry/edge_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "geometry/mesh_fixtures.h"
#include "geometry/packed_obj_db.h"

namespace {

GrowArray<Vector3D> positionsOf(const PackedObjDB& mesh) {
    GrowArray<Vector3D> out;
    for (const PackedVertex& v : mesh.vertices()) out.append(v.position());
    return out;
}

std::multiset<std::pair<int, int>> edgesOf(const EdgeTable& table) {
    GrowArray<int> pairs;
    table.collectEdges(pairs);
    std::multiset<std::pair<int, int>> out;
    for (int i = 0; i + 1 < pairs.count; i += 2) out.insert({pairs[i], pairs[i + 1]});
    return out;
}

TEST(EdgeTable, SingleTriangleFacingUpOrDown) {
    for (bool up : {true, false}) {
        SCOPED_TRACE(up);
        PackedObjDB mesh;
        mesh.appendVertex(0, 0, 0, 0, 0, 0, 0, 1);
        mesh.appendVertex(1, 0, 0, 0, 0, 0, 0, 1);
        mesh.appendVertex(0, 1, 0, 0, 0, 0, 0, 1);
        int ccw[] = {0, 1, 2}, cw[] = {0, 2, 1};
        mesh.addFace(3, up ? ccw : cw, 0, 0, -1);
        GrowArray<Vector3D> positions = positionsOf(mesh);
        EdgeTable table;
        EXPECT_EQ(0, table.buildOutline(mesh, positions.data, positions.count));
        if (up) {
            std::multiset<std::pair<int, int>> expected = {{0, 1}, {1, 2}, {2, 0}};
            EXPECT_EQ(expected, edgesOf(table));
        } else {
            EXPECT_EQ(0, table.edgeCount());
        }
    }
}

TEST(EdgeTable, CubeSeenAlongZ) {
    PackedObjDB cube;
    mesh_fixtures::buildSharedCube(cube);
    GrowArray<Vector3D> positions = positionsOf(cube);
    EdgeTable table;
    table.buildOutline(cube, positions.data, positions.count);
    // Only the top face faces +z; its fan diagonal cancels.
    std::multiset<std::pair<int, int>> expected = {{4, 5}, {5, 7}, {7, 6}, {6, 4}};
    EXPECT_EQ(expected, edgesOf(table));

    // Tilted so that the top and the -y side both face the viewer: the edge
    // between them cancels and the outline is a hexagon.
    Matrix4x4 tilt;
    tilt.setEulerRotation(-30, 0, 0);
    for (int i = 0; i < positions.count; ++i) transformPoint(positions[i], tilt, positions[i]);
    table.buildOutline(cube, positions.data, positions.count);
    EXPECT_EQ(6, table.edgeCount());
    for (const auto& edge : edgesOf(table)) EXPECT_FALSE(edge == std::make_pair(4, 5));

    // A corner past the supplied positions skips its triangles.
    table.buildOutline(cube, positions.data, 7);
    EXPECT_EQ(4, table.edgeCount());
}

TEST(EdgeTable, SeamsWeldWithinTheirDistance) {
    struct Case {
        float gap;
        int edges;
    } cases[] = {{1e-5f, 6}, {1e-3f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // Two unit squares side by side; the right one has its own copies
        // of the shared corners, c.gap away.
        PackedObjDB mesh;
        const float left[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const float right[4][2] = {{1 + c.gap, 0}, {2, 0}, {2, 1}, {1 + c.gap, 1}};
        int a[4], b[4];
        for (int i = 0; i < 4; ++i)
            a[i] = mesh.appendVertex(left[i][0], left[i][1], 0, 0, 0, 0, 0, 1);
        for (int i = 0; i < 4; ++i)
            b[i] = mesh.appendVertex(right[i][0], right[i][1], 0, 0.5f, 0, 0, 0, 1);
        mesh.addFace(4, a, 0, 0, -1);
        mesh.addFace(4, b, 0, 0, -1);
        GrowArray<Vector3D> positions = positionsOf(mesh);
        EdgeTable table;
        table.buildOutline(mesh, positions.data, positions.count);
        EXPECT_EQ(c.edges, table.edgeCount());
        // Lookups weld too and say the held direction: the left square's
        // bottom edge both ways; the shared side only when the copies are
        // apart (then it is on the outline), through either square's
        // numbers.
        EXPECT_EQ(1, table.edgeDirection(a[0], a[1]));
        EXPECT_EQ(-1, table.edgeDirection(a[1], a[0]));
        EXPECT_EQ(c.edges == 8 ? 1 : 0, table.edgeDirection(a[1], a[2]));
        EXPECT_EQ(c.edges == 8 ? -1 : 0, table.edgeDirection(b[0], b[3]));
        EXPECT_EQ(0, table.edgeDirection(a[0], a[2]));
    }
    EXPECT_EQ(0, EdgeTable().edgeDirection(0, 1));
}

TEST(EdgeTable, TogglesAndBuckets) {
    EdgeTable table;
    EXPECT_EQ(0, table.bucketCount());
    table.toggleEdge(3, 4);
    EXPECT_EQ(EdgeTable::kDefaultBuckets, table.bucketCount());
    table.toggleEdge(3, 4);  // the same direction does not cancel
    EXPECT_EQ(2, table.edgeCount());
    table.toggleEdge(4, 3);
    EXPECT_EQ(1, table.edgeCount());
    // Edges far apart in number, and many of them, recycle their nodes.
    for (int i = 0; i < 3000; ++i) table.toggleEdge(i, 2000000000);
    for (int i = 0; i < 3000; ++i) table.toggleEdge(2000000000, i);
    EXPECT_EQ(1, table.edgeCount());
    table.reset();
    EXPECT_EQ(0, table.edgeCount());
    EXPECT_EQ(EdgeTable::kDefaultBuckets, table.bucketCount());

    EdgeTable small(7);
    small.toggleEdge(1, 2);
    EXPECT_EQ(7, small.bucketCount());
}

}  // namespace
