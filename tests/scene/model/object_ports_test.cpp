/*
 * Tests an object's output ports by building custom ObjectP meshes in a SceneX and checking what
 * the ports hand back. The ports cover bounds, world vertices and normals, texture gradients,
 * display geometry and outlines, the comparison of dynamic settings, and how warps and
 * displacement are applied. Each port is evaluated at one detail level, and its untyped result is
 * cast to the type the port yields. Warps reach the object through a single global warp function,
 * which a guard sets for one test and clears again afterwards.
 */
#include "scene/model/object_ports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/sort_utils.h"
#include "scene/model/object_p.h"
#include "scene/model/object_warps.h"
#include "scene/object_test_support.h"
#include "test_support/member_classes.h"

namespace {

// A custom object whose stored mesh keeps its normals (angle -1).
ObjectP* customObject(Scene* scene, const char* name, const PackedObjDB& mesh) {
    auto* object = new ObjectP(scene, name, mesh);
    object->setHardShadingAngle(-1.0, false);
    return object;
}

// Copies the box out of the Preview bounds port's untyped result, so it relies on evaluate
// returning a box rather than null.
Box3D boxOf(Object& object) {
    return *static_cast<Box3D*>(object.boundsPort(DetailLevel::Preview)->evaluate());
}

// Members are built in declaration order, so the member classes are registered before the scene
// exists and are unregistered only after the scene is gone.
class ObjectPortsTest : public ::testing::Test {
protected:
    MemberClassesRegistered registered;
    SceneX scene;
};

// An empty mesh yields an all-zero box rather than an inverted one, and a single point yields a
// box whose min equals its max on every axis.
TEST_F(ObjectPortsTest, BoundsOfNoPositionsAndOfOnePosition) {
    ObjectP* empty = customObject(&scene, "Empty", PackedObjDB());
    Box3D box = boxOf(*empty);
    EXPECT_EQ(0, box.minX);
    EXPECT_EQ(0, box.maxX);
    EXPECT_EQ(0, box.maxZ);
    ObjectP* single = customObject(&scene, "Single", meshOf({Vector3D(1, -2, 3)}, {}));
    box = boxOf(*single);
    EXPECT_EQ(1, box.minX);
    EXPECT_EQ(1, box.maxX);
    EXPECT_EQ(-2, box.minY);
    EXPECT_EQ(3, box.maxZ);
}

TEST_F(ObjectPortsTest, WorldVerticesOfATranslatedCube) {
    // The cube spans -0.5 to 0.5, and moving it by 5 in x should put every world x in [4.5, 5.5];
    // the 8 results are one per corner.
    ObjectP* cube = customObject(&scene, "Cube", boxMesh({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}));
    cube->transform().setTranslate(Vector3D(5, 0, 0));
    Object::WorldCoordinateSettings settings;
    // The world matrix goes in through the settings, so the port's result depends on the matrix
    // passed to evaluateWith.
    settings.matrix = cube->worldMatrix();
    auto* vertices = static_cast<GrowArray<Vector3F>*>(
        cube->worldVertexPort(DetailLevel::Preview)->evaluateWith(settings));
    ASSERT_NE(nullptr, vertices);
    ASSERT_EQ(8, vertices->count);
    for (const Vector3F& v : *vertices) {
        EXPECT_GE(v.x, 4.5f);
        EXPECT_LE(v.x, 5.5f);
        EXPECT_LE(std::fabs(v.y), 0.5f);
    }
}

TEST_F(ObjectPortsTest, WorldNormalsUnderAUniformScale) {
    ObjectP* cube = customObject(&scene, "Cube", boxMesh({-1, -1, -1}, {1, 1, 1}));
    cube->transform().setScale(Vector3D(2, 2, 2));
    cube->transform().setRotate(Vector3D(0, 90, 0));
    Object::WorldCoordinateSettings settings;
    settings.matrix = cube->worldMatrix();
    auto* normals = static_cast<GrowArray<Vector3F>*>(
        cube->worldNormalPort(DetailLevel::Preview)->evaluateWith(settings));
    ASSERT_NE(nullptr, normals);
    // One normal per position of the box mesh, so there are 8, as for the vertices.
    ASSERT_EQ(8, normals->count);
    // The normal matrix (the inverse transposed) keeps the direction and
    // scales the length by 1 / 2; normalised, it is the turned unit normal.
    Vector3F n = (*normals)[0];
    EXPECT_NEAR(0.5, std::sqrt(dot3F(n, n)), 1e-6);
    Vector3F unit;
    normalize3F(unit, n);
    EXPECT_NEAR(1.0, std::sqrt(dot3F(unit, unit)), 1e-6);
    EXPECT_NEAR(1.0, unit.x, 1e-6);  // +z turned by 90 degrees about y
    EXPECT_NEAR(0.0, unit.z, 1e-6);
}

// The triangle has edges of length 2 along x and 3 along y, and its u and v follow x and y, so
// each of its corners gets a u gradient of (1, 0) and a v gradient with y = 1. Positions 3 to 6
// all lie on one line and enclose no area, and position 7 is in no face, so those five get zero
// gradients.
TEST_F(ObjectPortsTest, GradientsOfATriangleAndOfACollinearQuad) {
    // Texture coordinates are (x, y): u grows along x, v along y.
    PackedObjDB mesh = meshOf(
        {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {9, 9, 9}},
        {{0, 1, 2}, {3, 4, 5, 6}});
    ObjectP* object = customObject(&scene, "Flat", mesh);
    auto* port = object->gradientsPort(DetailLevel::Preview);
    ASSERT_NE(nullptr, port->evaluate());
    // There is one gradient per position, including the unused one.
    ASSERT_EQ(8, port->uGradients().count);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(1, port->uGradients()[i].x);
        EXPECT_FLOAT_EQ(0, port->uGradients()[i].y);
        EXPECT_FLOAT_EQ(1, port->vGradients()[i].y);
    }
    for (int i = 3; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(0, dot3F(port->uGradients()[i], port->uGradients()[i]));
        EXPECT_FLOAT_EQ(0, dot3F(port->vGradients()[i], port->vGradients()[i]));
    }
}

TEST(TextureGradients, DegenerateTrianglesHaveNone) {
    Vector3D p[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    Vector3D t[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    Vector3D gu, gv;
    // The three positions are collinear, so the triangle spans no area and no gradient is
    // returned.
    EXPECT_FALSE(textureGradients(p, t, &gu, &gv));
    // The same texture coordinates t are reused with a triangle that does have area.
    Vector3D q[3] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}};
    ASSERT_TRUE(textureGradients(q, t, &gu, &gv));
    EXPECT_DOUBLE_EQ(0.5, gu.x);   // u rises by 1 over 2 units of x
    EXPECT_DOUBLE_EQ(0.25, gv.y);  // v rises by 1 over 4 units of y
}

// Tags are {0, 0, 3, -1}, so tags 0 to 3 give four lists. The tag-0 quads have 8 edges, and the
// shared edge 1-4 appears twice, which leaves 6 boundary edges. Tags 1 and 2 have no faces and get
// empty lists that are not null. The tag-3 triangle gives 3 edges even though it shares 0-1 with a
// quad of another tag. The face tagged -1 enters no list, and asking for tag 4, past the count,
// gives null.
TEST(DisplayGeometryOutlines, BoundaryEdgesPerTag) {
    // Two quads sharing the edge 1-4, a triangle with tag 3, one without.
    PackedObjDB mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                              {{0, 1, 4, 3}, {1, 2, 5, 4}, {0, 1, 3}, {2, 5, 4}}, {0, 0, 3, -1});
    DisplayGeometry geometry;
    geometry.buildOutlines(mesh);
    ASSERT_EQ(4, geometry.outlineTagCount());
    const GrowArray<OutlineEdge>* edges = geometry.outlineEdges(0);
    ASSERT_NE(nullptr, edges);
    EXPECT_EQ(6, edges->count);
    for (const OutlineEdge& e : *edges) {
        bool shared = (e.from == 1 && e.to == 4) || (e.from == 4 && e.to == 1);
        EXPECT_FALSE(shared);
    }
    EXPECT_EQ(0, geometry.outlineEdges(1)->count);
    EXPECT_EQ(0, geometry.outlineEdges(2)->count);
    EXPECT_EQ(3, geometry.outlineEdges(3)->count);
    EXPECT_EQ(nullptr, geometry.outlineEdges(4));
}

TEST_F(ObjectPortsTest, DisplayGeometryIsTheInputWithoutSteps) {
    ObjectP* cube = customObject(&scene, "Cube", boxMesh({0, 0, 0}, {1, 1, 1}));
    PackedObjDB* input = cube->baseGeometry(DetailLevel::Preview);
    Object::DisplayGeometrySettings settings;
    // With no display steps requested, the display geometry is the base geometry pointer itself,
    // not a copy.
    EXPECT_EQ(input, cube->displayGeometry(DetailLevel::Preview, &settings));
    auto* port = cube->displayGeometryPort(DetailLevel::Preview);
    uint64_t before = port->stamp();
    EXPECT_EQ(input, cube->displayGeometry(DetailLevel::Preview, &settings));
    // A repeated request with unchanged settings leaves the port's stamp alone, so nothing was
    // recomputed.
    EXPECT_EQ(before, port->stamp());
    settings.flags = kDisplayRecompute;
    EXPECT_EQ(input, cube->displayGeometry(DetailLevel::Preview, &settings));
    // kDisplayRecompute forces a recompute, which gives a newer stamp, and the flag is consumed:
    // it comes back as 0.
    EXPECT_LT(before, port->stamp());
    EXPECT_EQ(0, settings.flags);

    settings.flags = kDisplayOutlines;
    // Asking for outlines makes the port build its own mesh, separate from the input, with six
    // elements for this box.
    auto* own = cube->displayGeometry(DetailLevel::Preview, &settings);
    ASSERT_NE(nullptr, own);
    EXPECT_NE(input, own);
    EXPECT_EQ(6, own->elementCount());
}

// differs walks the two warp lists pairwise and in order, so equal lists in another order count as
// different. Small extent changes fall inside the tolerance.
TEST(ObjectDynSettings, ComparesWarpListsInOrder) {
    WarpInstance a, b, c;
    b.amount = 50;
    c.style = kWarpTwistFromCenter;
    Object::ObjectDynSettings first, second;
    for (const WarpInstance* w : {&a, &b, &c}) {
        first.warps.append(*w);
        second.warps.append(*w);
    }
    EXPECT_FALSE(first.differs(second));
    second.warps[2].sizeLeft = 0.0005;  // extents compare within 0.001
    EXPECT_FALSE(first.differs(second));
    std::swap(second.warps[0], second.warps[1]);
    EXPECT_TRUE(first.differs(second));

    Object::ObjectDynSettings none, other;
    setTranslation(other.warpFrameMatrix, 1, 0, 0);
    // The displacement image counts in both directions: adding one to either side makes the pair
    // differ.
    EXPECT_FALSE(none.differs(other));  // without warps the frame is not looked at
    other.displacementImage = std::make_shared<FlatImage>(0, 0, 0, 0);
    EXPECT_TRUE(none.differs(other));
    EXPECT_TRUE(other.differs(none));
}

// A port built on its own has no linked source, so evaluate returns null and the port stays dirty.
TEST_F(ObjectPortsTest, PortsWithoutASourceFail) {
    ObjectP* object = customObject(&scene, "Lone", boxMesh({0, 0, 0}, {1, 1, 1}));
    Object::ObjectDynPort dyn("Unlinked", object);
    EXPECT_EQ(nullptr, dyn.evaluate());
    EXPECT_TRUE(dyn.isDirty());
    Object::BoundsPort bounds("UnlinkedBounds", object);
    EXPECT_EQ(nullptr, bounds.evaluate());
}

// A warp that moves every vertex along x by its amount, composing in the
// per-vertex matrices as Local warps do: destination = matrices x source.
int slideWarp(const WarpInstance& warp, PackedObjDB& destination, const PackedObjDB& source,
              GrowArray<Matrix4x4>& vertexMatrices, const Matrix4x4&, const Matrix4x4&,
              const Matrix4x4&, const Vector3D&) {
    // The first warp in a list finds no matrices and seeds one identity per source position. Later
    // warps find the list filled and compose onto it.
    if (vertexMatrices.count == 0) {
        Matrix4x4 identity;
        setIdentity(identity);
        for (int i = 0; i < source.positionCount(); ++i) vertexMatrices.append(identity);
    }
    for (int i = 0; i < destination.positionCount(); ++i) {
        Matrix4x4 step;
        setTranslation(step, warp.amount, 0, 0);
        // Multiplying onto the accumulated matrix makes the second warp translate by 1 + 2 = 3 in
        // total.
        multiplyMatrices(vertexMatrices[i], vertexMatrices[i], step);
        Vector3D p;
        // The accumulated matrix is applied to the source position, not to the destination, so
        // earlier warps are not counted twice.
        transformPoint(p, vertexMatrices[i], source.getPosition(i));
        destination.setVertexPosition(i, p);
    }
    return 0;
}

// Sets the global warp function for one scope and clears it on destruction, including when an
// ASSERT leaves the test early, so later tests see no warp function.
struct WarpFunctionGuard {
    explicit WarpFunctionGuard(WarpFunction f) { setWarpFunction(f); }
    ~WarpFunctionGuard() { setWarpFunction(nullptr); }
};

TEST_F(ObjectPortsTest, WarpsOfAListBuildOnEachOther) {
    WarpFunctionGuard guard(slideWarp);
    ObjectP* object = customObject(&scene, "Warped", boxMesh({0, 0, 0}, {1, 1, 1}));
    WarpInstance first, second;
    first.amount = 1;
    second.amount = 2;
    object->addWarpInstance(first);
    object->addWarpInstance(second);
    // Only after the commit does the base geometry reflect the two warps: the box from 0 to 1
    // moved by 1 and then by 2 spans 3 to 4.
    object->commitWarpInstances();
    PackedObjDB* mesh = object->baseGeometry(DetailLevel::Preview);
    ASSERT_NE(nullptr, mesh);
    Box3D box;
    for (int i = 0; i < mesh->positionCount(); ++i) box.extend(mesh->getPosition(i));
    EXPECT_DOUBLE_EQ(3, box.minX);
    EXPECT_DOUBLE_EQ(4, box.maxX);
    // The stored mesh itself is not moved.
    EXPECT_DOUBLE_EQ(0, object->customMesh().getPosition(0).x);
}

// The triangle lies in z = 0, so displacement lifts it along z. A flat image of 0.5 with amount 4
// and offset 1 gives z = 3, which matches 0.5 × 4 + 1.
TEST_F(ObjectPortsTest, DisplacementLiftsTheDynamicGeometry) {
    PackedObjDB mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    ObjectP* object = customObject(&scene, "Displaced", mesh);
    object->setDisplacementImage(std::make_shared<FlatImage>(0.5f, 0.5f, 0.5f, 1));
    object->setDisplacementAmount(4);
    object->setDisplacementOffset(1);
    // Pushes the displacement values to the ports before the geometry is requested.
    object->pushSettings();
    PackedObjDB* dynamic = object->baseGeometry(DetailLevel::Preview);
    ASSERT_NE(nullptr, dynamic);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(3.0, dynamic->getPosition(i).z, 1e-6);
    EXPECT_EQ(0, object->customMesh().getPosition(0).z);
}

}  // namespace
