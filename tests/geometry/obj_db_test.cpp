/*
 * Exercises ObjDB, a store of positions and elements. Each element carries lists of positions,
 * texture coordinates and normals, and these are read back through readElement and viewElement.
 * The tests build small meshes with addPosition and addElement. They then check copying and
 * assignment, the bounds, normal and degeneracy of single elements, the building of smooth
 * normals, grouping by shading angle, sorting by distance, and the two predicates over the bounds
 * of all positions. The twoSquares helper supplies a flat or folded pair of quads that share
 * positions 1 and 2, tagged 7 and 8.
 */
#include "geometry/obj_db.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the array's range into a std::vector so that EXPECT_EQ can compare whole lists and print
// them when they differ.
std::vector<int> listOf(const GrowArray<int>& a) {
    return std::vector<int>(a.begin(), a.end());
}

// Two unit squares sharing the edge x = 1: one in the plane z = 0, one either
// in the same plane or folded up into the plane x = 1.
ObjDB twoSquares(bool folded) {
    ObjDB db;
    // Positions 0 to 3 make the first square. Positions 4 and 5 either carry it on to x = 2 or
    // rise to z = 1 above the shared edge.
    Vector3D p[] = {{0, 0, 0},
                    {1, 0, 0},
                    {1, 1, 0},
                    {0, 1, 0},
                    folded ? Vector3D(1, 0, 1) : Vector3D(2, 0, 0),
                    folded ? Vector3D(1, 1, 1) : Vector3D(2, 1, 0)};
    for (const Vector3D& v : p) db.addPosition(v);
    int a[] = {0, 1, 2, 3};
    // Face 1 starts at position 1 and ends at position 2, so both faces use the shared edge. For
    // face 0 those are corners 1 and 2; for face 1 they are corners 0 and 3.
    int b[] = {1, 4, 5, 2};
    // The arguments run kind, part, position count and list, texture count and list, normal count
    // and list, then tag. The zero counts with null lists add only positions.
    db.addElement(kMeshFace, 0, 4, a, 0, nullptr, 0, nullptr, 7);
    db.addElement(kMeshFace, 1, 4, b, 0, nullptr, 0, nullptr, 8);
    return db;
}

// A type that overrides nothing gets -1 from both add calls and zero from every count. Its
// readElement sets kind and part to -1 and empties the position list. An empty ObjDB also reports
// zero counts.
TEST(GeometryInterface, OwnBodiesReportNothing) {
    struct Bare : GeometryInterface {};
    Bare bare;
    EXPECT_EQ(-1, bare.addPosition({1, 2, 3}));
    EXPECT_EQ(-1, bare.addElement(0, 0, 0, nullptr, 0, nullptr, 0, nullptr, -1));
    EXPECT_EQ(
        0, bare.positionCount() + bare.normalCount() + bare.texCoordCount() + bare.elementCount());
    // kind and part start at 5, and p holds a stale 9, so the test sees readElement overwrite all
    // three instead of leaving them as they were.
    int kind = 5, part = 5;
    GrowArray<int> p, t, n;
    p.append(9);
    bare.readElement(0, kind, part, p, t, n, nullptr);
    EXPECT_EQ(-1, kind);
    EXPECT_EQ(-1, part);
    EXPECT_EQ(0, p.count);

    ObjDB db;
    EXPECT_EQ(0, db.positionCount() + db.normalCount() + db.texCoordCount() + db.elementCount());
}

// A texture list of 2 entries for 3 corners is dropped, while the normal list of 3 is kept. The 99
// placed in t shows that readElement clears a dropped list rather than leaving old contents in it.
TEST(ObjDB, KeepsOnlyListsWithOneEntryPerCorner) {
    ObjDB db;
    int pos[] = {0, 1, 2};
    int tex[] = {4, 5};
    int nrm[] = {6, 7, 8};
    EXPECT_EQ(0, db.addElement(kMeshPolyline, 3, 3, pos, 2, tex, 3, nrm, 11));
    int kind, part, tag = 0;
    GrowArray<int> p, t, n;
    t.append(99);
    db.readElement(0, kind, part, p, t, n, &tag);
    EXPECT_EQ(kMeshPolyline, kind);
    EXPECT_EQ(3, part);
    EXPECT_EQ(11, tag);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), listOf(p));
    EXPECT_EQ(0, t.count);
    EXPECT_EQ((std::vector<int>{6, 7, 8}), listOf(n));

    int pc, tc, nc;
    const int *pv = nullptr, *tv = nullptr, *nv = nullptr;
    // viewElement reports counts and pointers in place of filled arrays. A dropped list comes back
    // as count 0 with a null pointer.
    db.viewElement(0, kind, part, pc, pv, tc, tv, nc, nv, nullptr);
    EXPECT_EQ(3, pc);
    EXPECT_EQ(0, tc);
    EXPECT_EQ(nullptr, tv);
    ASSERT_NE(nullptr, nv);
    EXPECT_EQ(8, nv[2]);

    // Replacing the normals with a list of the wrong length drops them.
    db.setElementNormals(0, 2, nrm);
    // readElement clears n even though the call asks for nothing else, because the shortened list
    // was discarded.
    db.readElement(0, kind, part, p, t, n, nullptr);
    EXPECT_EQ(0, n.count);
}

TEST(ObjDB, ListsOfAnyLengthAreStoredWhole) {
    // Long faces neither overrun a pool chunk nor read back empty, and the
    // lists stored before and after them stay intact.
    for (int corners : {3, 1024, 2047, 2048, 2049, 4096, 4097, 10000}) {
        SCOPED_TRACE(corners);
        ObjDB db;
        std::vector<int> big(static_cast<size_t>(corners));
        for (int i = 0; i < corners; ++i) big[static_cast<size_t>(i)] = i * 3 + 1;
        int small[] = {5, 6, 7};
        // Element 0 stores positions and texture coordinates, and element 2 stores positions and
        // normals. The long element sits between them, so any overrun from it would show up in one
        // of its neighbours' lists.
        db.addElement(kMeshFace, 0, 3, small, 3, small, 0, nullptr, -1);
        db.addElement(kMeshFace, 1, corners, big.data(), corners, big.data(), 0, nullptr, -1);
        db.addElement(kMeshFace, 2, 3, small, 0, nullptr, 3, small, -1);
        // The copy is checked alongside the source, so copy construction must carry the long lists
        // whole as well.
        ObjDB copy(db);
        for (const ObjDB* d : {&db, &copy}) {
            int kind, part;
            GrowArray<int> p, t, n;
            d->readElement(1, kind, part, p, t, n, nullptr);
            EXPECT_EQ(big, listOf(p));
            EXPECT_EQ(big, listOf(t));
            d->readElement(0, kind, part, p, t, n, nullptr);
            EXPECT_EQ((std::vector<int>{5, 6, 7}), listOf(t));
            d->readElement(2, kind, part, p, t, n, nullptr);
            EXPECT_EQ((std::vector<int>{5, 6, 7}), listOf(n));
        }
    }
}

// Copy construction resets every tag to -1 but keeps each part. Assignment replaces the earlier
// single position and keeps tags 7 and 8.
TEST(ObjDB, CopyDropsTagsAssignKeepsThem) {
    ObjDB db = twoSquares(false);
    ObjDB copy(db);
    ObjDB assigned;
    assigned.addPosition({9, 9, 9});
    assigned = db;
    EXPECT_EQ(6, copy.positionCount());
    EXPECT_EQ(6, assigned.positionCount());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(-1, copy.element(i).tag);
        EXPECT_EQ(7 + i, assigned.element(i).tag);
        EXPECT_EQ(i, copy.element(i).part);
    }
}

TEST(ObjDB, ElementGeometry) {
    ObjDB db = twoSquares(true);
    // Face 1 of the folded pair lies in the plane x = 1 and rises to z = 1, so its box has minX =
    // maxX = 1 and maxZ = 1.
    Box3D box = db.elementBounds(1);
    EXPECT_DOUBLE_EQ(1.0, box.minX);
    EXPECT_DOUBLE_EQ(1.0, box.maxX);
    EXPECT_DOUBLE_EQ(1.0, box.maxZ);
    Vector3D n = db.elementNormal(0);
    EXPECT_NEAR(1.0, n.z, 1e-12);
    EXPECT_FALSE(db.isDegenerate(0, 1e-9));

    // In the folded pair, position 4 is (1, 0, 1), so positions 0, 1 and 4 span a right triangle:
    // element 3 is not degenerate. Position 6, added next at (2, 0, 0), lies on the line through
    // positions 0 and 1, so element 2 is degenerate.
    int line[] = {0, 1, 4};
    db.addPosition({2, 0, 0});
    int onLine[] = {0, 1, 6};
    db.addElement(kMeshFace, 0, 3, onLine, 0, nullptr, 0, nullptr, -1);
    db.addElement(kMeshFace, 0, 3, line, 0, nullptr, 0, nullptr, -1);
    EXPECT_TRUE(db.isDegenerate(2, 1e-9));
    EXPECT_FALSE(db.isDegenerate(3, 1e-9));
    // An element with no corners reports a box whose minX is 1e20.
    db.addElement(kMeshFace, 0, 0, nullptr, 0, nullptr, 0, nullptr, -1);
    EXPECT_EQ(1e20, db.elementBounds(4).minX);
}

TEST(ObjDB, SmoothNormalsFollowTheShadingAngle) {
    struct Case {
        bool folded;
        double angle;
        bool smoothAll;
        // Folded at a right angle, the shared positions 1 and 2 each get two normals, giving 6 + 2
        // = 8. When the faces are smoothed across the fold, one normal per position stays, giving
        // 6.
        int normals;  // expected distinct normals
    } cases[] = {
        {false, 40.0, false, 6},  // coplanar: one normal per position
        {true, -1.0, false, 8},   // right angle against 89.9: the shared edge splits
        {true, 95.0, false, 6},
        {true, -1.0, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.folded << " " << c.angle << " " << c.smoothAll);
        ObjDB db = twoSquares(c.folded);
        db.buildSmoothNormals(c.angle, c.smoothAll);
        EXPECT_EQ(c.normals, db.normalCount());
        // Corner 1 of face 0 and corner 0 of face 1 are both position 1.
        int shared0 = db.element(0).normals[1];
        int shared1 = db.element(1).normals[0];
        // The two corners on position 1 share a normal index exactly when the shared edge did not
        // split.
        EXPECT_EQ(c.normals == 6, shared0 == shared1);
        Vector3D v = db.getNormal(shared0);
        EXPECT_NEAR(1.0, dot3D(v, v), 1e-12);
        // Face 1's corners (1,0,0), (1,0,1), (1,1,1) give the normal (0,0,1) × (0,1,0) = (-1, 0,
        // 0). Averaged with face 0's +z normal and normalized, this gives (-√0.5, 0, √0.5).
        if (c.folded && c.normals == 6) {
            EXPECT_NEAR(std::sqrt(0.5), v.z, 1e-12);
            EXPECT_NEAR(-std::sqrt(0.5), v.x, 1e-12);
        }
    }
}

// groupByShadingAngle writes a group number into each tag. Coplanar faces share group 0, while the
// right-angle fold at -1 puts the two faces into groups 0 and 1.
TEST(ObjDB, ShadingGroupsJoinFacesAcrossSharedPositions) {
    ObjDB flat = twoSquares(false);
    flat.groupByShadingAngle(30.0);
    EXPECT_EQ(0, flat.element(0).tag);
    EXPECT_EQ(0, flat.element(1).tag);

    ObjDB folded = twoSquares(true);
    folded.groupByShadingAngle(-1.0);
    EXPECT_EQ(0, folded.element(0).tag);
    EXPECT_EQ(1, folded.element(1).tag);
}

TEST(ObjDB, SortByDistanceFarthestFirst) {
    ObjDB db;
    for (int i = 0; i < 4; ++i) db.addPosition({static_cast<double>(i), 0, 0});
    int a[] = {0}, b[] = {3}, c[] = {1};
    db.addElement(kMeshPoints, 0, 1, a, 0, nullptr, 0, nullptr, -1);
    db.addElement(kMeshPoints, 1, 1, b, 0, nullptr, 0, nullptr, -1);
    db.addElement(kMeshPoints, 2, 1, c, 0, nullptr, 0, nullptr, -1);
    db.addElement(kMeshPoints, 3, 1, a, 0, nullptr, 0, nullptr, -1);
    Matrix4x4 shift;
    setTranslation(shift, 10, 0, 0);
    // The elements sit on positions 0, 3, 1 and 0. With the shift of 10 along x, their distances
    // from the origin come to 10, 13, 11 and 10.
    db.sortElementsByDistance({0, 0, 0}, shift);
    // Distances 10, 13, 11, 10: 13 first, then 11, then the tie in order.
    int parts[] = {1, 2, 0, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(parts[i], db.element(i).part);
    // After sorting, sortKey holds each element's distance; resetSortKeys sets it back to -1.
    EXPECT_DOUBLE_EQ(13.0, db.element(0).sortKey);
    db.resetSortKeys();
    EXPECT_EQ(-1.0, db.element(0).sortKey);
}

// Both predicates look at all positions. No points counts as flat and as a line. The offset of
// 0.00005 in y is small enough that two points still count as a line.
TEST(MeshBounds, FlatAndLinePredicates) {
    struct Case {
        std::vector<Vector3D> points;
        bool flat;
        bool lineOrPoint;
    } cases[] = {
        {{}, true, true},
        {{{0, 0, 0}, {1, 1, 1}}, false, false},
        {{{0, 0, 0}, {1, 1, 0}}, true, false},
        {{{0, 0, 0}, {1, 0.00005, 0}}, true, true},
        {{{2, 2, 2}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        ObjDB db;
        for (const Vector3D& p : c.points) db.addPosition(p);
        EXPECT_EQ(c.flat, hasFlatBounds(db));
        EXPECT_EQ(c.lineOrPoint, isLineOrPoint(db));
    }
}

}  // namespace
