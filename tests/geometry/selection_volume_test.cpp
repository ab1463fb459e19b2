#include "geometry/selection_volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "geometry/packed_obj_db.h"

namespace {

// The volume over x 0..1, y 0..1 looking down -z from z = 10 to z = 0, its
// rays in the view's row order (y of the view grows downwards).
SelectionVolume unitVolume() {
    const Vector3D r0[2] = {{0, 1, 10}, {0, 1, 0}};
    const Vector3D r1[2] = {{1, 1, 10}, {1, 1, 0}};
    const Vector3D r2[2] = {{0, 0, 10}, {0, 0, 0}};
    const Vector3D r3[2] = {{1, 0, 10}, {1, 0, 0}};
    SelectionVolume volume;
    volume.fromCornerRays(r0, r1, r2, r3);
    return volume;
}

PackedObjDB triangle(const Vector3D& a, const Vector3D& b, const Vector3D& c) {
    PackedObjDB mesh;
    for (const Vector3D& p : {a, b, c})
        mesh.appendVertex(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                          0, 0, 0, 0, 1);
    const int face[3] = {0, 1, 2};
    mesh.addFace(3, face, 0, 0, -1);
    return mesh;
}

TEST(SelectionVolume, PlanesFaceOutwards) {
    SelectionVolume volume = unitVolume();
    Vector3D inside(0.5, 0.5, 5);
    for (int k = 0; k < SelectionVolume::kPlaneCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_LT(volume.planeValue(k, inside), 0);
    }
    EXPECT_GT(volume.planeValue(0, Vector3D(0.5, 0.5, 11)), 0);  // in front of the near side
    EXPECT_GT(volume.planeValue(1, Vector3D(0.5, 0.5, -1)), 0);  // behind the far side
}

TEST(SelectionVolume, MeshCases) {
    SelectionVolume volume = unitVolume();
    struct Case {
        const char* what;
        PackedObjDB mesh;
        int expected;
    };
    Case cases[] = {
        {"a vertex on a side plane", triangle({1, 0.5, 5}, {3, 0.5, 5}, {3, 2, 5}), 1},
        {"a triangle covering the rectangle", triangle({-10, -10, 5}, {10, -10, 5}, {0.5, 20, 5}),
         1},
        {"a triangle beside it", triangle({2, 0, 5}, {3, 0, 5}, {3, 1, 5}), 0},
        {"a triangle behind the far side", triangle({-10, -10, -1}, {10, -10, -1}, {0, 20, -1}), 0},
        {"no positions", PackedObjDB(), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, volume.intersectsMesh(&c.mesh));
    }
    EXPECT_EQ(0, volume.intersectsMesh(nullptr));
}

TEST(SelectionVolume, ClippingKeepsOnlyWhatLiesInside) {
    SelectionVolume volume = unitVolume();
    GrowArray<Vector3D> crossing;
    for (const Vector3D& p : {Vector3D(-1, 0.5, 5), Vector3D(2, 0.4, 5), Vector3D(2, 0.6, 5)})
        crossing.append(p);
    EXPECT_EQ(1, volume.clipPolygon(crossing));
    GrowArray<Vector3D> outside;
    for (const Vector3D& p : {Vector3D(2, 0, 5), Vector3D(3, 0, 5), Vector3D(3, 1, 5)})
        outside.append(p);
    EXPECT_EQ(0, volume.clipPolygon(outside));
}

// Whether the triangle meets the open box |p - centre| < half, by the
// separating axis test (the box's three axes, the triangle's normal and the
// nine edge cross products), and by how much: the smallest separation or
// overlap over the axes, so that cases on a boundary can be left out.
bool triangleMeetsBox(const Vector3D (&v)[3], const Vector3D& centre, const Vector3D& half,
                      double* margin) {
    Vector3D p[3];
    for (int i = 0; i < 3; ++i) p[i] = v[i] - centre;
    Vector3D e[3] = {p[1] - p[0], p[2] - p[1], p[0] - p[2]};
    std::vector<Vector3D> axes = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, cross3D(e[0], e[1])};
    for (const Vector3D& box : {Vector3D(1, 0, 0), Vector3D(0, 1, 0), Vector3D(0, 0, 1)})
        for (const Vector3D& edge : e) axes.push_back(cross3D(box, edge));
    bool meets = true;
    *margin = 1e300;
    for (const Vector3D& a : axes) {
        double length = std::sqrt(dot3D(a, a));
        if (length < 1e-9) continue;
        double lo = 1e300, hi = -1e300;
        for (const Vector3D& q : p) {
            lo = std::min(lo, dot3D(a, q) / length);
            hi = std::max(hi, dot3D(a, q) / length);
        }
        double r =
            (half.x * std::fabs(a.x) + half.y * std::fabs(a.y) + half.z * std::fabs(a.z)) / length;
        double gap = std::max(lo - r, -r - hi);  // > 0: separated on this axis
        if (gap >= 0) meets = false;
        *margin = std::min(*margin, std::fabs(gap));
    }
    return meets;
}

TEST(SelectionVolume, ClippingAgreesWithTheSeparatingAxisTest) {
    // Triangles around the box x 0..1, y 0..1, z 0..10; the answer of the
    // clipping (which cuts each edge at the plane) must match a test that
    // cuts nothing.
    SelectionVolume volume = unitVolume();
    std::mt19937 random(73);
    std::uniform_real_distribution<double> xy(-1.5, 2.5), z(-3, 13);
    int compared = 0, inside = 0;
    for (int n = 0; n < 20000; ++n) {
        Vector3D v[3];
        for (Vector3D& p : v) p = Vector3D(xy(random), xy(random), z(random));
        double margin = 0;
        bool expected = triangleMeetsBox(v, Vector3D(0.5, 0.5, 5), Vector3D(0.5, 0.5, 5), &margin);
        if (margin < 1e-6) continue;
        GrowArray<Vector3D> polygon;
        for (const Vector3D& p : v) polygon.append(p);
        SCOPED_TRACE(testing::Message() << v[0] << v[1] << v[2]);
        ASSERT_EQ(expected ? 1 : 0, volume.clipPolygon(polygon));
        ++compared;
        inside += expected;
    }
    // Both answers were well represented.
    EXPECT_GT(compared, 19000);
    EXPECT_GT(inside, 2000);
    EXPECT_GT(compared - inside, 2000);
}

}  // namespace
