#include "geometry/selection_volume.h"

#include <gtest/gtest.h>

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

}  // namespace
