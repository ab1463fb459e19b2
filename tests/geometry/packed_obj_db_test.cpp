#include "geometry/packed_obj_db.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/mesh_builder.h"

namespace {

std::vector<int> listOf(const GrowArray<int>& a) {
    return std::vector<int>(a.begin(), a.end());
}

TEST(PackedObjDB, StagedFaceWithoutAttributes) {
    PackedObjDB mesh;
    EXPECT_EQ(0, mesh.addPosition({0, 0, 0}));
    EXPECT_EQ(1, mesh.addPosition({1, 0, 0}));
    EXPECT_EQ(2, mesh.addPosition({0, 1, 0}));
    int corners[] = {0, 1, 2};
    EXPECT_EQ(0, mesh.addElement(kMeshFace, 3, 3, corners, 0, nullptr, 0, nullptr, 9));
    ASSERT_EQ(3, mesh.positionCount());
    EXPECT_EQ(0, mesh.flags());
    EXPECT_EQ(0, mesh.texCoordCount());
    EXPECT_EQ(0, mesh.normalCount());
    for (int i = 0; i < 3; ++i) {
        const PackedVertex& v = mesh.vertices()[i];
        EXPECT_EQ(0.0f, v.u);
        EXPECT_EQ(0.0f, v.v);
        EXPECT_EQ(0.0f, v.nx + v.ny + v.nz);
    }
    EXPECT_EQ(1.0, mesh.getPosition(1).x);

    int kind, part, tag;
    GrowArray<int> p, t, n;
    mesh.readElement(0, kind, part, p, t, n, &tag);
    EXPECT_EQ(kMeshFace, kind);
    EXPECT_EQ(3, part);
    EXPECT_EQ(9, tag);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), listOf(p));
    EXPECT_EQ(0, t.count);
    EXPECT_EQ(0, n.count);
    EXPECT_EQ(3, mesh.elements()[0].secondPart);
}

TEST(PackedObjDB, CornersWithTheSameIndicesShareAVertex) {
    PackedObjDB mesh;
    for (int i = 0; i < 4; ++i) mesh.addPosition({double(i), double(i * i), 0});
    mesh.addNormal({0, 0, 1});
    mesh.addNormal({0, 1, 0});
    mesh.addTexCoord({0.25, 0.5, 7});
    int a[] = {0, 1, 2}, b[] = {0, 2, 3};
    int na[] = {0, 0, 0}, nb[] = {0, 0, 0};
    int ta[] = {0, 0, 0};
    mesh.addElement(kMeshFace, 0, 3, a, 3, ta, 3, na, -1);
    mesh.addElement(kMeshFace, 0, 3, b, 3, ta, 3, nb, -1);
    EXPECT_EQ(4, mesh.positionCount());
    EXPECT_EQ(0.25f, mesh.vertices()[0].u);
    EXPECT_EQ(0.5f, mesh.vertices()[0].v);
    EXPECT_EQ(mesh.indexPool()[0], mesh.indexPool()[3]);
    EXPECT_EQ(PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals, mesh.flags());

    PackedObjDB split;
    for (int i = 0; i < 3; ++i) split.addPosition({double(i), 1, 0});
    split.addNormal({0, 0, 1});
    split.addNormal({0, 1, 0});
    int c[] = {0, 1, 2};
    int n0[] = {0, 0, 0}, n1[] = {1, 1, 1};
    split.addElement(kMeshFace, 0, 3, c, 0, nullptr, 3, n0, -1);
    EXPECT_EQ(PackedObjDB::kHasNormals, split.flags());
    split.addElement(kMeshFace, 0, 3, c, 0, nullptr, 3, n1, -1);
    EXPECT_EQ(6, split.positionCount());
    EXPECT_EQ(PackedObjDB::kHasNormals, split.flags());
    EXPECT_EQ(1.0f, split.vertices()[split.indexPool()[3]].ny);
    // A third use with the first normal finds its vertex again.
    split.addElement(kMeshFace, 0, 3, c, 0, nullptr, 3, n0, -1);
    EXPECT_EQ(6, split.positionCount());
    EXPECT_EQ(split.indexPool()[0], split.indexPool()[6]);
}

TEST(PackedObjDB, AttributesOfPositionsUsedOnceSurviveACopy) {
    // Each position is used by one corner only: the first use of a position
    // must already give the mesh its texture coordinates and normals.
    PackedObjDB mesh;
    for (int i = 0; i < 3; ++i) mesh.addPosition({double(i), double(i % 2), 0});
    for (int i = 0; i < 3; ++i) mesh.addTexCoord({0.1 * (i + 1), 0.2 * (i + 1), 0});
    mesh.addNormal({0, 0, 1});
    mesh.addNormal({0, 1, 0});
    int corners[] = {0, 1, 2}, tex[] = {2, 1, 0}, normals[] = {1, 0, 1};
    mesh.addElement(kMeshFace, 0, 3, corners, 3, tex, 3, normals, -1);
    EXPECT_EQ(PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals, mesh.flags());
    EXPECT_EQ(3, mesh.texCoordCount());
    EXPECT_EQ(3, mesh.normalCount());

    PackedObjDB copy;
    EXPECT_EQ(0, copyMeshPart(mesh, copy, 0));
    ASSERT_EQ(1, copy.elementCount());
    int kind, part;
    GrowArray<int> p, t, n;
    copy.readElement(0, kind, part, p, t, n, nullptr);
    ASSERT_EQ(3, t.count);
    ASSERT_EQ(3, n.count);
    const double u[] = {0.3, 0.2, 0.1}, ny[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(double(i), copy.getPosition(p[i]).x, 1e-6);
        EXPECT_NEAR(u[i], copy.getTexCoord(t[i]).x, 1e-6);
        EXPECT_NEAR(2 * u[i], copy.getTexCoord(t[i]).y, 1e-6);
        EXPECT_NEAR(ny[i], copy.getNormal(n[i]).y, 1e-6);
        EXPECT_NEAR(1 - ny[i], copy.getNormal(n[i]).z, 1e-6);
    }
}

TEST(PackedObjDB, ElementsWithBadPositionIndicesAreRefused) {
    PackedObjDB mesh;
    mesh.addPosition({0, 0, 0});
    mesh.addPosition({1, 0, 0});
    mesh.addPosition({0, 1, 0});
    struct Case {
        const char* name;
        int corners[3];
    } cases[] = {{"past the staged positions", {0, 1, 3}}, {"negative", {0, -1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(-1, mesh.addElement(kMeshFace, 0, 3, c.corners, 0, nullptr, 0, nullptr, -1));
        EXPECT_EQ(0, mesh.elementCount());
        EXPECT_EQ(0, mesh.indexPool().count);
    }
    EXPECT_EQ(-1, mesh.packVertex(7, -1, -1));
    // A normal index past the staged normals gives a zero normal, not a read
    // past the array.
    int corners[] = {0, 1, 2};
    int normals[] = {5, 5, 5};
    ASSERT_EQ(0, mesh.addElement(kMeshFace, 0, 3, corners, 0, nullptr, 3, normals, -1));
    EXPECT_EQ(0.0f, mesh.vertices()[0].nz);
}

TEST(PackedObjDB, FinishedVerticesAreIndexedDirectly) {
    PackedObjDB mesh;
    mesh.appendVertex(1, 2, 3, 0.5f, 0.5f, 0, 0, 1);
    mesh.appendVertex(4, 5, 6, 0.5f, 0.5f, 0, 0, 1);
    mesh.appendVertex(7, 8, 9, 0.5f, 0.5f, 0, 0, 1);
    int corners[] = {2, 0, 1};
    ASSERT_EQ(0, mesh.addElement(kMeshFace, 0, 3, corners, 0, nullptr, 0, nullptr, -1));
    EXPECT_EQ(3, mesh.positionCount());
    EXPECT_EQ((std::vector<int>{2, 0, 1}),
              std::vector<int>(mesh.indexPool().begin(), mesh.indexPool().end()));
}

TEST(PackedObjDB, MergedVerticesAreExactlyEqual) {
    PackedObjDB mesh;
    Vector3D p(1.5, -2, 3), n(0, 0, 1), uv(0.25, 0.75, 0);
    int first = mesh.addMergedVertex(p, n, uv);
    EXPECT_EQ(first, mesh.addMergedVertex(p, n, uv));
    EXPECT_EQ(1, mesh.vertices().count);

    // One ulp off in the normal's z: a vertex of its own.
    Vector3D close(0, 0, std::nextafter(1.0f, 0.0f));
    int other = mesh.addMergedVertex(p, close, uv);
    EXPECT_NE(first, other);
    EXPECT_EQ(2, mesh.vertices().count);

    // 0 and -0 are equal floats and merge.
    int zero = mesh.addMergedVertex({0, 0, 0}, n, uv);
    EXPECT_EQ(zero, mesh.addMergedVertex({-0.0, 0, -0.0}, n, uv));

    EXPECT_EQ(-2.0, mesh.bounds().minY);
    EXPECT_EQ(1.5, mesh.bounds().maxX);
}

TEST(PackedObjDB, MergeHashCopesWithHugeAndNaNValues) {
    PackedObjDB mesh;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Vector3D huge(3e38, -3e38, 1e30), n(0, 0, 1);
    int a = mesh.addMergedVertex(huge, n, {});
    EXPECT_EQ(a, mesh.addMergedVertex(huge, n, {}));
    // NaN equals nothing, not even itself: every such vertex is new.
    int b = mesh.addMergedVertex({nan, 0, 0}, n, {});
    int c = mesh.addMergedVertex({nan, 0, 0}, n, {});
    EXPECT_NE(b, c);
    EXPECT_EQ(3, mesh.vertices().count);
}

TEST(PackedObjDB, MergeTableGrowsWithTheMesh) {
    // Far more vertices than the table's first size, on a grid of round
    // values (whose floats share their low bits), each added twice: the
    // second time always finds the first, across every growth of the table.
    PackedObjDB mesh;
    Vector3D n(0, 0, 1);
    const int side = 300;
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < side; ++j) {
            for (int i = 0; i < side; ++i) {
                int index = mesh.addMergedVertex({0.5 * i, 0.25 * j, 0}, n, {});
                ASSERT_EQ(j * side + i, index) << pass;
            }
        }
    }
    EXPECT_EQ(side * side, mesh.vertices().count);
}

TEST(PackedObjDB, EachMeshMergesOnItsOwn) {
    PackedObjDB a, b;
    Vector3D n(0, 0, 1);
    a.addMergedVertex({1, 1, 1}, n, {});
    // Another mesh with the same vertex at a different index: its table does
    // not answer with a's indices.
    b.addMergedVertex({5, 5, 5}, n, {});
    EXPECT_EQ(1, b.addMergedVertex({1, 1, 1}, n, {}));
    // Clearing one mesh leaves the other's table alone.
    b.clear();
    EXPECT_EQ(0, a.addMergedVertex({1, 1, 1}, n, {}));
    EXPECT_EQ(1, a.vertices().count);
    // After clearMergeTable the same vertex is appended again.
    a.clearMergeTable();
    EXPECT_EQ(1, a.addMergedVertex({1, 1, 1}, n, {}));
}

TEST(PackedObjDB, PackStagedVerticesTakesIndexZero) {
    PackedObjDB mesh;
    mesh.addPosition({1, 2, 3});
    mesh.addPosition({4, 5, 6});
    mesh.addTexCoord({0.5, 0.25, 0});
    mesh.addNormal({0, 1, 0});
    mesh.linkStagedCorner(0, 0, 0);
    mesh.packStagedVertices();
    ASSERT_EQ(2, mesh.vertices().count);
    EXPECT_EQ(0.5f, mesh.vertices()[0].u);
    EXPECT_EQ(1.0f, mesh.vertices()[0].ny);
    EXPECT_EQ(0.0f, mesh.vertices()[1].u);
    EXPECT_EQ(4.0f, mesh.vertices()[1].px);
    // Only into an empty mesh.
    mesh.packStagedVertices();
    EXPECT_EQ(2, mesh.vertices().count);
}

TEST(PackedObjDB, ElementAccess) {
    PackedObjDB mesh;
    for (int i = 0; i < 5000; ++i) mesh.appendVertex(float(i), 0, 0, 0, 0, 0, 0, 1);
    GrowArray<int> big;
    for (int i = 0; i < 4097; ++i) big.append(i);
    int three[] = {0, 1, 2};
    mesh.addFace(3, three, 1, 2, 3);
    mesh.addFace(big.count, big.data, 0, 0, -1);
    EXPECT_EQ(nullptr, mesh.element(2));
    EXPECT_EQ(nullptr, mesh.element(-1));
    ASSERT_NE(nullptr, mesh.element(0));
    EXPECT_EQ(2, mesh.element(0)->secondPart);

    // A large face reads back whole.
    int kind, part;
    GrowArray<int> p, t, n;
    mesh.readElement(1, kind, part, p, t, n, nullptr);
    EXPECT_EQ(4097, p.count);
    EXPECT_EQ(4096, p[4096]);
    int pc, tc, nc;
    const int *pl, *tl, *nl;
    mesh.viewElement(1, kind, part, pc, pl, tc, tl, nc, nl, nullptr);
    EXPECT_EQ(4097, pc);
    EXPECT_EQ(4097, nc);
    EXPECT_EQ(pl, nl);

    GrowArray<int> list;
    list.append(-5);
    int tag;
    mesh.elementVertexIndices(0, kind, part, list, &tag);
    EXPECT_EQ((std::vector<int>{-5, 0, 1, 2}), listOf(list));
    EXPECT_EQ(3, tag);
}

TEST(PackedObjDB, ClearCopyAndTexCoordSets) {
    PackedObjDB mesh;
    mesh.appendVertex(0, 0, 0, 0, 0, 0, 0, 1);
    mesh.appendVertex(1, 0, 0, 0, 0, 0, 0, 1);
    GrowArray<TexCoord3F> set;
    TexCoord3F uv;
    uv.u = 0.5f;
    uv.v = 0.75f;
    set.append(uv);
    mesh.appendTexCoordSet(std::move(set));
    int two[] = {0, 1};
    mesh.addFace(2, two, 4, 4, -1);
    mesh.element(0)->triangles.append(TriangleRecord());
    mesh.setFlags(PackedObjDB::kHasNormals);

    EXPECT_EQ(0, mesh.selectTexCoordSet(1));
    EXPECT_EQ(1, mesh.selectTexCoordSet(0));
    EXPECT_EQ(0.75f, mesh.vertices()[0].v);
    EXPECT_EQ(0.0f, mesh.vertices()[1].v);

    PackedObjDB copy;
    copy.copyFrom(mesh);
    PackedObjDB constructed(mesh);
    mesh.clear();
    EXPECT_EQ(0, mesh.vertices().count);
    EXPECT_EQ(0, mesh.elementCount());
    EXPECT_EQ(1, mesh.texCoordSets().count);
    EXPECT_EQ(PackedObjDB::kHasNormals, mesh.flags());
    for (const PackedObjDB* m : {&copy, &constructed}) {
        EXPECT_EQ(2, m->vertices().count);
        ASSERT_EQ(1, m->elementCount());
        EXPECT_EQ(1, m->elements()[0].triangles.count);
        EXPECT_EQ(1, m->texCoordSets().count);
        EXPECT_EQ(2, m->normalCount());
    }
}

TEST(PackedVertex, Comparators) {
    PackedVertex a, b;
    a.px = 1;
    b.px = 2;
    EXPECT_EQ(-1, compareVertexX(a, b));
    EXPECT_EQ(1, compareVertexX(b, a));
    b.px = 1;
    b.pz = 7;
    EXPECT_EQ(0, compareVertexX(a, b));
    EXPECT_FALSE(packedVertexEquals(a, b));
    b.pz = 0;
    EXPECT_TRUE(packedVertexEquals(a, b));
    PackedObjDB mesh;
    mesh.appendVertex(a);
    mesh.appendVertex(b);
    EXPECT_TRUE(comparePackedVertexIndices(mesh, 0, 1));
}

}  // namespace
