/*
 * Checks how PackedObjDB builds normals. Vertices are split where faces meet at more than the
 * shading angle, positions closer than a small distance are clustered, and element normals are
 * averaged per vertex group. Cartoon texture coordinates are also checked. Fixture builders make a
 * hinge, tubes with doubled seams, wavy extrusions with jitter and degenerate faces, and a zigzag
 * sheet. The reference namespace repeats the split and averaging with plain comparison sorts and
 * plane fits. The last test requires the same vertices, index pool and vertex groups, bit for bit,
 * from both builds at one and at four OpenMP threads.
 */
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "geometry/geometry_interface.h"
#include "geometry/mesh_fixtures.h"
#include "geometry/near_pairs3.h"
#include "geometry/packed_obj_db.h"
#include "geometry/plane3d.h"
#include "geometry/sort_utils.h"

namespace {

using mesh_fixtures::buildSharedCube;
using mesh_fixtures::cubeCorner;
using mesh_fixtures::FakeMaterials;

Vector3D normalOf(const PackedVertex& v) {
    return {v.nx, v.ny, v.nz};
}

// At 30 degrees, each of the cube's 8 shared corners meets three faces at right angles. Each
// corner splits three ways, giving 24 vertices, and every corner of a face takes that face's axis
// normal.
TEST(PackedMeshNormals, CubeSplitsAtThirtyDegreesAndSmoothsAtHundred) {
    PackedObjDB hard;
    buildSharedCube(hard);
    EXPECT_EQ(1, hard.buildNormals(30.0));
    EXPECT_EQ(24, hard.vertices().count);
    EXPECT_EQ(PackedObjDB::kHasNormals, hard.flags() & PackedObjDB::kHasNormals);
    const Vector3D faceNormals[6] = {{0, 0, -1}, {0, 0, 1},  {0, -1, 0},
                                     {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "face " << f << " corner " << c);
            const PackedVertex& v = hard.vertices()[hard.elementIndices(f)[c]];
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
    ASSERT_EQ(8, smooth.vertices().count);
    // Corner coordinates of 0 or 1 map to -1 or +1 through 2c - 1. Scaling by 1/√3 makes the
    // diagonal a unit vector, for example (-k, -k, -k) for corner (0, 0, 0).
    const double k = 1.0 / std::sqrt(3.0);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Vector3D c = cubeCorner(i);
        // The diagonal from the cube's centre through the corner.
        Vector3D expected((2 * c.x - 1) * k, (2 * c.y - 1) * k, (2 * c.z - 1) * k);
        Vector3D n = normalOf(smooth.vertices()[i]);
        EXPECT_NEAR(expected.x, n.x, 1e-6);
        EXPECT_NEAR(expected.y, n.y, 1e-6);
        EXPECT_NEAR(expected.z, n.z, 1e-6);
    }
}

// Two unit squares sharing the edge x = 0 (vertices 0 and 1), the second
// turned up by the given angle about that edge.
void buildHinge(PackedObjDB& mesh, double degrees) {
    // The left face (2, 0, 1, 3) runs counter-clockwise in z = 0, so its normal is +z. Vertices 4
    // and 5 lie at (cos a, y, sin a), so the right face's normal is turned by exactly the given
    // angle, and at 0 degrees the two faces are coplanar.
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
        EXPECT_EQ(c.vertices, mesh.vertices().count);
    }
}

TEST(PackedMeshNormals, NearbyPositionsFormOneCluster) {
    PackedObjDB mesh;
    buildHinge(mesh, 10.0);
    // Vertex 6 sits 0.00005 from vertex 0 with other texture coordinates;
    // the right face uses it instead of vertex 0.
    mesh.appendVertex(0.00005f, 0, 0, 0.5f, 0.5f, 0, 0, 0);
    mesh.setElementCorner(1, 0, 6);
    mesh.buildNormals(30.0);
    ASSERT_EQ(7, mesh.vertices().count);
    Vector3D a = normalOf(mesh.vertices()[0]), b = normalOf(mesh.vertices()[6]);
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
    // Six hinge vertices plus vertex 6 make 7. Copies of vertices 0 and 1 for the 90-degree split
    // bring the total to 9.
    EXPECT_EQ(9, mesh.vertices().count);  // the two squares split, the sliver adds none
    // The sliver's zero normal adds nothing, so vertex 6, used only by it, keeps a zero normal.
    EXPECT_NEAR(0.0, mesh.vertices()[6].nx + mesh.vertices()[6].ny + mesh.vertices()[6].nz, 1e-9);
    // Vertex 0 stays with the first face in corner order (the right one,
    // whose corner 0 it is), undisturbed by the sliver.
    EXPECT_NEAR(-1.0, mesh.vertices()[0].nx, 1e-6);
    EXPECT_NEAR(0.0, mesh.vertices()[0].nz, 1e-6);
}

// The split runs before vertex 6 exists, so there are more vertices than group entries.
// averageNormals then returns false and leaves every normal as it was: vertex 6 keeps nx 0.25 and
// vertex 0 its zero nz.
TEST(PackedMeshNormals, AverageNeedsOneGroupPerVertex) {
    PackedObjDB mesh;
    buildHinge(mesh, 0.0);
    mesh.splitByShadingAngle(30.0);
    mesh.appendVertex(5, 5, 5, 0, 0, 0.25f, 0, 0);
    EXPECT_FALSE(mesh.averageNormals());
    EXPECT_EQ(0.25f, mesh.vertices()[6].nx);
    EXPECT_EQ(0.0f, mesh.vertices()[0].nz);
}

TEST(PackedMeshNormals, CartoonCoordinatesFollowTheLight) {
    PackedObjDB mesh;
    buildSharedCube(mesh);
    mesh.buildNormals(30.0);
    FakeMaterials object(6);
    object.setStyle(1, kMaterialCartoon);  // the +z face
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
            const PackedVertex& v = mesh.vertices()[mesh.elementIndices(1)[k]];
            EXPECT_FLOAT_EQ(c.expected, v.u);
            EXPECT_FLOAT_EQ(c.expected, v.v);
        }
        // Face 0 has no cartoon style, so its texture coordinates stay 0.
        EXPECT_EQ(0.0f, mesh.vertices()[mesh.elementIndices(0)[0]].u);
    }

    // The matrix turns the normal by its transpose: a quarter turn about y
    // takes +z into the light along +x.
    Matrix4x4 turn;
    turn.setEulerRotation(0, 90, 0);
    // The light direction is taken from entries 2, 6 and 10 of turn. The +z normal, turned by the
    // transpose, lines up with that direction and reaches the upper clamp.
    Vector3D turned(turn[2], turn[6], turn[10]);
    mesh.applyCartoonCoordinates(object, turned, turn);
    EXPECT_FLOAT_EQ(0.99f, mesh.vertices()[mesh.elementIndices(1)[0]].u);

    FakeMaterials plain(6);
    plain.setStyle(1, 0);
    PackedObjDB untouched;
    buildSharedCube(untouched);
    // With no cartoon face the call still reports true, and no texture coordinate changes.
    EXPECT_TRUE(untouched.applyCartoonCoordinates(plain, {0, 0, 1}, identity));
    EXPECT_EQ(0.0f, untouched.vertices()[4].u);
}

// The split and averaging as first written (a sort by comparison of every
// corner record, each element normal fitted through a plane): the faster
// build must give the very same vertices, indices and groups.
namespace reference {

// The arrays the build changes, copied out of the mesh.
struct Mesh {
    // Takes the source's vertex, index and element arrays through assign. vertexGroups starts
    // empty and is filled by buildNormals.
    explicit Mesh(const PackedObjDB& source) {
        vertices.assign(source.vertices());
        indexPool.assign(source.indexPool());
        elements.assign(source.elements());
    }
    GrowArray<PackedVertex> vertices;
    GrowArray<int> indexPool;
    GrowArray<PackedElement> elements;
    GrowArray<int> vertexGroups;
};

// Fits a plane through the element's corner positions and returns its (a, b, c) coefficients
// unnormalized. The split normalizes them, while the averaging sums them as they are.
Vector3D elementNormal(const Mesh& mesh, int element) {
    const PackedElement& e = mesh.elements.data[element];
    GrowArray<Vector3D> points(e.cornerCount, 10);
    const int* indices = mesh.indexPool.data + e.firstIndex;
    for (int i = 0; i < e.cornerCount; ++i)
        points.append(mesh.vertices.data[indices[i]].position());
    Plane3D plane;
    fitPolygonPlane(points, plane);
    return {plane.a, plane.b, plane.c};
}

void buildNormals(Mesh& mesh, double angle) {
    const float kClusterDistance = 0.0001f;
    // remap of -1 marks a vertex not yet put in a cluster. order is sorted by compareVertexX, and
    // rank is each vertex's place in that order.
    int nv = mesh.vertices.count;
    GrowArray<int> remap, order, rank;
    GrowArray<Vector3D> positions;
    for (int i = 0; i < nv; ++i) {
        remap.append(-1);
        order.append(i);
        rank.append(0);
        positions.append(mesh.vertices.data[i].position());
    }
    const PackedVertex* v = mesh.vertices.data;
    sortIndicesBy(order.data, nv, [v](int a, int b) { return compareVertexX(v[a], v[b]); });
    // rank inverts order. For example, order {2, 0, 1} gives rank[2] = 0, rank[0] = 1 and rank[1]
    // = 2.
    for (int k = 0; k < nv; ++k) rank.data[order.data[k]] = k;
    std::vector<std::pair<int, int>> pairs;
    GrowArray<int> sameAs;
    // pairs holds candidate pairs of distinct positions within the distance, while sameAs maps
    // each position to the first one exactly equal to it. Entering each pair under both vertices
    // makes the lists symmetric.
    nearCandidatePairs(positions, kClusterDistance, pairs, sameAs);
    std::vector<std::vector<int>> near(static_cast<size_t>(nv));
    for (const auto& pair : pairs) {
        near[pair.first].push_back(pair.second);
        near[pair.second].push_back(pair.first);
    }
    // Vertices are walked in sorted order. A vertex that equals an earlier one takes that vertex's
    // cluster. Otherwise the first unclaimed vertex leads a cluster and claims each later
    // unclaimed neighbour strictly closer than 0.0001, measured in floats. Neighbours earlier in
    // the order are skipped, so every member lies near its leader and clusters never chain.
    for (int k = 0; k < nv; ++k) {
        int c = order.data[k];
        if (sameAs.data[c] != c) {
            if (remap.data[c] == -1) remap.data[c] = remap.data[sameAs.data[c]];
            continue;
        }
        if (remap.data[c] != -1) continue;
        remap.data[c] = c;
        for (int o : near[c]) {
            if (rank.data[o] < k || remap.data[o] != -1) continue;
            float dx = v[o].px - v[c].px, dy = v[o].py - v[c].py, dz = v[o].pz - v[c].pz;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < kClusterDistance) remap.data[o] = c;
        }
    }
    mesh.vertexGroups.count = 0;
    // Every vertex starts as its own group. Merging later points a vertex at the group of the
    // corner it matched.
    for (int i = 0; i < nv; ++i) mesh.vertexGroups.append(i);
    double threshold = shadingThreshold(angle);
    GrowArray<Vector3D> faces;
    for (int e = 0; e < mesh.elements.count; ++e) {
        Vector3D n = elementNormal(mesh, e);
        normalize3D(n, n);
        faces.append(n);
    }
    // Each corner record is keyed by its vertex's cluster leader and its corner index.
    // cornerElement keeps the owning element so that the record's face normal and pool slot can be
    // found after sorting.
    GrowArray<CornerKey> keys;
    GrowArray<int> cornerElement;
    for (int e = 0; e < mesh.elements.count; ++e) {
        const PackedElement& el = mesh.elements.data[e];
        for (int c = 0; c < el.cornerCount; ++c) {
            keys.append(CornerKey{remap.data[mesh.indexPool.data[el.firstIndex + c]], c});
            cornerElement.append(e);
        }
    }
    int nc = keys.count;
    GrowArray<int> sorted;
    for (int i = 0; i < nc; ++i) sorted.append(i);
    const CornerKey* k = keys.data;
    sortIndicesBy(sorted.data, nc, [k](int a, int b) { return compareIntPairKey(k[a], k[b]); });
    // Returns a reference to the record's entry in the index pool, so assigning to it repoints
    // that corner of its element.
    auto poolSlot = [&](int record) -> int& {
        const PackedElement& el = mesh.elements.data[cornerElement.data[record]];
        return mesh.indexPool.data[el.firstIndex + keys.data[record].corner];
    };
    auto isZero = [](const Vector3D& n) { return n.x == 0.0 && n.y == 0.0 && n.z == 0.0; };
    // Each run of records on one cluster is compared pairwise, and faces with a zero normal are
    // skipped. Within the threshold, the later corner's vertex joins the earlier one's group.
    // Otherwise, if both corners still use the same vertex, the later corner gets a new copy of
    // the vertex, which is its own group and is compared in place of the original from then on.
    for (int start = 0; start < nc;) {
        int key = keys.data[sorted.data[start]].key;
        int end = start + 1;
        while (end < nc && keys.data[sorted.data[end]].key == key) ++end;
        for (int i = start; i < end; ++i) {
            int c = sorted.data[i];
            const Vector3D& n1 = faces.data[cornerElement.data[c]];
            if (isZero(n1)) continue;
            for (int j = i + 1; j < end; ++j) {
                int c2 = sorted.data[j];
                const Vector3D& n2 = faces.data[cornerElement.data[c2]];
                if (isZero(n2)) continue;
                int vc = poolSlot(c), vc2 = poolSlot(c2);
                if (dot3D(n1, n2) >= threshold) {
                    mesh.vertexGroups.data[vc2] = mesh.vertexGroups.data[vc];
                } else if (vc2 == vc) {
                    int copy = mesh.vertices.append(mesh.vertices.data[vc]);
                    poolSlot(c2) = copy;
                    mesh.vertexGroups.append(copy);
                }
            }
        }
        start = end;
    }
    for (int i = 0; i < mesh.vertices.count; ++i) {
        PackedVertex& p = mesh.vertices.data[i];
        p.nx = p.ny = p.nz = 0.0f;
    }
    // Each element's fitted normal is added into the vertex its corners' groups point to. A whole
    // group therefore sums into one vertex, and that vertex's normal was zeroed just before.
    for (int e = 0; e < mesh.elements.count; ++e) {
        Vector3F n = toVector3F(elementNormal(mesh, e));
        const PackedElement& el = mesh.elements.data[e];
        for (int c = 0; c < el.cornerCount; ++c) {
            PackedVertex& g =
                mesh.vertices.data[mesh.vertexGroups.data[mesh.indexPool.data[el.firstIndex + c]]];
            g.nx += n.x;
            g.ny += n.y;
            g.nz += n.z;
        }
    }
    // Every vertex then takes the normalized sum held by its group's vertex, so the members of a
    // group end with equal normals.
    for (int i = 0; i < mesh.vertices.count; ++i) {
        const PackedVertex& g = mesh.vertices.data[mesh.vertexGroups.data[i]];
        Vector3F n(g.nx, g.ny, g.nz);
        normalize3F(n, n);
        mesh.vertices.data[i].nx = n.x;
        mesh.vertices.data[i].ny = n.y;
        mesh.vertices.data[i].nz = n.z;
    }
}

}  // namespace reference

// A closed tube of `sides` sides and `rings` rings with fan caps, its seam
// vertices doubled (as texture seams make them), radius wobbling per ring.
void buildTube(PackedObjDB& mesh, int sides, int rings) {
    // Taking s modulo sides puts s = sides on the position of s = 0. Each ring therefore ends in a
    // doubled seam vertex with u = 1 against u = 0, and the radius changes from ring to ring.
    auto at = [&](int s, int r) {
        double a = 2.0 * M_PI * (s % sides) / sides;
        double radius = 10.0 + 0.7 * std::sin(1.3 * r);
        return Vector3D(radius * std::cos(a), 3.0 * r, radius * std::sin(a));
    };
    auto add = [&](const Vector3D& p, float u) {
        return mesh.appendVertex(float(p.x), float(p.y), float(p.z), u, 0, 0, 0, 0);
    };
    std::vector<int> ids;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= sides; ++s) ids.push_back(add(at(s, r), float(s) / sides));
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            // Rows hold sides + 1 vertices. The quad at (s, r) joins s and s + 1 on ring r with
            // the same two on ring r + 1.
            int q[4] = {ids[r * (sides + 1) + s], ids[r * (sides + 1) + s + 1],
                        ids[(r + 1) * (sides + 1) + s + 1], ids[(r + 1) * (sides + 1) + s]};
            mesh.addFace(4, q, 1, 1, -1);
        }
    for (int cap = 0; cap < 2; ++cap) {
        int r = cap == 0 ? 0 : rings;
        int centre = add(Vector3D(0, 3.0 * r, 0), 0.5f);
        for (int s = 0; s < sides; ++s) {
            // Every cap triangle gets new rim vertices exactly on the side rim's positions. The
            // two caps wind in opposite directions so each faces away from the tube.
            int a = add(at(s, r), 0.25f), b = add(at(s + 1, r), 0.75f);
            int t[3] = {centre, cap == 0 ? a : b, cap == 0 ? b : a};
            mesh.addFace(3, t, cap * 2, cap * 2, -1);
        }
    }
}

// Extruded wavy rings: a cap fan at either end and side quads whose
// corners are distinct vertices, some moved by less than the cluster
// distance, with collapsed and collinear faces among them.
void buildWavyExtrusion(PackedObjDB& mesh, int points) {
    for (int loop = 0; loop < 2; ++loop) {
        const double radius = loop == 0 ? 10.0 : 5.0;
        std::vector<Vector3D> ring;
        for (int i = 0; i < points; ++i) {
            // The inner loop runs in the opposite direction, so its side quads face the other way.
            double a = 2.0 * M_PI * i / points * (loop == 0 ? 1 : -1);
            double r = radius + 0.6 * std::sin(7 * a);
            ring.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
        }
        for (int i = 0; i < points; ++i) {
            const Vector3D& a = ring[i];
            const Vector3D& b = ring[(i + 1) % points];
            // Every fifth quad has its second and fourth corners moved by 0.00003, under the
            // cluster distance of 0.0001, so they still cluster with their neighbours' corners.
            const float jitter = i % 5 == 0 ? 0.00003f : 0.0f;
            int q[4] = {mesh.appendVertex(float(a.x), float(a.y), 0, 0, 0, 0, 0, 0),
                        mesh.appendVertex(float(b.x) + jitter, float(b.y), 0, 0, 0, 0, 0, 0),
                        mesh.appendVertex(float(b.x), float(b.y), 4, 0, 0, 0, 0, 0),
                        mesh.appendVertex(float(a.x), float(a.y) - jitter, 4, 0, 0, 0, 0, 0)};
            mesh.addFace(4, q, 2, 2, -1);
        }
        for (int side = 0; side < 2; ++side) {
            int centre = mesh.appendVertex(0, 0, side * 4.0f, 0, 0, 0, 0, 0);
            for (int i = 0; i < points; ++i) {
                const Vector3D& a = ring[i];
                const Vector3D& b = ring[(i + 1) % points];
                int t[3] = {centre,
                            mesh.appendVertex(float(a.x), float(a.y), side * 4.0f, 0, 0, 0, 0, 0),
                            mesh.appendVertex(float(b.x), float(b.y), side * 4.0f, 0, 0, 0, 0, 0)};
                // Swapping two corners reverses the bottom fan so it winds opposite to the top
                // fan.
                if (side == 0) std::swap(t[1], t[2]);
                mesh.addFace(3, t, side, side, -1);
            }
        }
    }
    // A collapsed quad and a collinear triangle on the shared positions.
    int collapsed[4] = {0, 0, 0, 0};
    mesh.addFace(4, collapsed, 0, 0, -1);
    // Vertices 0 and 1 are the first quad's first two corners. The new vertex at 2·v1 − v0 lies on
    // their line, so the triangle is collinear.
    int line[3] = {
        0, 1,
        mesh.appendVertex(2 * mesh.vertices()[1].px - mesh.vertices()[0].px,
                          2 * mesh.vertices()[1].py - mesh.vertices()[0].py, 0, 0, 0, 0, 0, 0)};
    mesh.addFace(3, line, 0, 0, -1);
}

// A zigzag sheet of shared vertices whose ridges are hard edges at 40
// degrees, so its ridge vertices get copies. Every fifth vertex has a twin at
// its very place that carries a flap of its own, and every seventh is nudged
// by less than the cluster distance.
void buildZigzag(PackedObjDB& mesh, int columns, int rows) {
    auto add = [&](float x, float y, float z) { return mesh.appendVertex(x, y, z, 0, 0, 0, 0, 0); };
    std::vector<int> ids;
    for (int i = 0; i <= columns; ++i)
        for (int j = 0; j <= rows; ++j) {
            // Columns alternate between z = 0 and z = 1, so neighbouring quads meet at ridges.
            // Vertices where (31i + j) mod 7 is 0 move by 0.00004 in x, under the cluster
            // distance.
            const float nudge = (i * 31 + j) % 7 == 0 ? 0.00004f : 0.0f;
            ids.push_back(add(0.5f * float(i) + nudge, 0.5f * float(j), float(i % 2)));
        }
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            const int at = i * (rows + 1) + j;
            int q[4] = {ids[size_t(at)], ids[size_t(at + rows + 1)], ids[size_t(at + rows + 2)],
                        ids[size_t(at + 1)]};
            mesh.addFace(4, q, 1, 1, -1);
        }
    for (size_t k = 0; k < ids.size(); k += 5) {
        // The vertex is copied out before the flap's vertices are appended, so the values read
        // stay fixed while the array grows.
        const PackedVertex p = mesh.vertices()[ids[k]];
        int flap[3] = {add(p.px, p.py, p.pz), add(p.px, p.py + 0.2f, p.pz + 0.3f),
                       add(p.px + 0.2f, p.py, p.pz + 0.3f)};
        mesh.addFace(3, flap, 2, 2, -1);
    }
}

TEST(PackedMeshNormals, SameMeshAsTheReferenceSplit) {
    struct Case {
        const char* name;
        void (*build)(PackedObjDB&);
        double angle;
    };
    const Case cases[] = {
        {"tube, 40 degrees", [](PackedObjDB& m) { buildTube(m, 50, 12); }, 40.0},
        {"tube, -1", [](PackedObjDB& m) { buildTube(m, 7, 3); }, -1.0},
        {"wavy extrusion, 40 degrees", [](PackedObjDB& m) { buildWavyExtrusion(m, 300); }, 40.0},
        {"wavy extrusion, 5 degrees", [](PackedObjDB& m) { buildWavyExtrusion(m, 90); }, 5.0},
        {"shared cube, 30 degrees", [](PackedObjDB& m) { buildSharedCube(m); }, 30.0},
        {"shared cube, 100 degrees", [](PackedObjDB& m) { buildSharedCube(m); }, 100.0},
        // Big enough to be cut into blocks that run on several threads.
        {"long tube, 40 degrees", [](PackedObjDB& m) { buildTube(m, 300, 40); }, 40.0},
        {"wide wavy extrusion, 5 degrees", [](PackedObjDB& m) { buildWavyExtrusion(m, 2000); },
         5.0},
        {"zigzag sheet, 40 degrees", [](PackedObjDB& m) { buildZigzag(m, 120, 100); }, 40.0},
    };
    // Compares floats by their bits, so the two builds must match exactly, down to the sign of
    // zero.
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    for (const Case& c : cases)
        for (int threads : {1, 4}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << threads << " threads");
            // The thread count is set before the build and restored afterwards, so later tests
            // keep the count they started with.
            const int previousThreads = omp_get_max_threads();
            omp_set_num_threads(threads);
            PackedObjDB actual;
            c.build(actual);
            // The reference copies the freshly built mesh before actual.buildNormals changes it,
            // so both builds start from the same input.
            reference::Mesh expected(actual);
            reference::buildNormals(expected, c.angle);
            actual.buildNormals(c.angle);
            omp_set_num_threads(previousThreads);
            ASSERT_EQ(expected.vertices.count, actual.vertices().count);
            ASSERT_EQ(expected.indexPool.count, actual.indexPool().count);
            ASSERT_EQ(expected.vertexGroups.count, actual.vertexGroups().count);
            EXPECT_GT(actual.vertices().count, 0);
            for (int i = 0; i < actual.vertices().count; ++i) {
                const PackedVertex &e = expected.vertices[i], &a = actual.vertices()[i];
                const float ef[8] = {e.u, e.v, e.nx, e.ny, e.nz, e.px, e.py, e.pz};
                const float af[8] = {a.u, a.v, a.nx, a.ny, a.nz, a.px, a.py, a.pz};
                for (int k = 0; k < 8; ++k) ASSERT_EQ(bits(ef[k]), bits(af[k])) << i << " " << k;
                ASSERT_EQ(expected.vertexGroups[i], actual.vertexGroups()[i]) << i;
            }
            for (int i = 0; i < actual.indexPool().count; ++i)
                ASSERT_EQ(expected.indexPool[i], actual.indexPool()[i]) << i;
        }
}

}  // namespace
