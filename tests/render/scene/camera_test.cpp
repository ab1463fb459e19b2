/*
 * Tests CameraX: its defaults, how field of view relates to lens and aperture, reading and writing
 * its text block, saving and restoring state, ray and projection maths, frustum culling, fitting
 * views to an aspect, and framing boxes or scene objects. Each test builds cameras in a fresh
 * SceneX, registered through the fixture. With the default lens 50 and aperture 35 the half view
 * is 17.5 / 50 = 0.35 of the depth, which many expected values use.
 */
#include "render/scene/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/keyword_text.h"
#include "render/render_fixtures.h"
#include "render/scene/light.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    MemberClassesRegistered registered;
    SceneX scene;
};

// Compares a point against three doubles to within 1e-9.
void expectPoint(double x, double y, double z, const double* p) {
    EXPECT_NEAR(x, p[0], 1e-9);
    EXPECT_NEAR(y, p[1], 1e-9);
    EXPECT_NEAR(z, p[2], 1e-9);
}

}  // namespace

TEST_F(CameraTest, NewCameraOrbitsTheOriginFromDistance100) {
    auto* camera = new CameraX(&scene, "cam");
    EXPECT_EQ(CameraMode::Orbit, camera->mode());
    EXPECT_EQ(100, camera->distance());
    const Matrix4x4& m = camera->worldMatrix();
    // Elements 12 to 14 hold the translation, so the camera sits at (0, 0, 100).
    EXPECT_NEAR(0, m[12], 1e-12);
    EXPECT_NEAR(0, m[13], 1e-12);
    EXPECT_NEAR(100, m[14], 1e-12);
    // It looks down -z: its z axis is +z.
    EXPECT_NEAR(1, m[10], 1e-12);
    auto* light = new LightX(&scene, "light");
    // A light is created in transform mode rather than orbit mode.
    EXPECT_EQ(CameraMode::TransformMode, light->mode());
}

TEST_F(CameraTest, FieldOfViewRoundTripsTheLens) {
    auto* camera = new CameraX(&scene, "cam");
    double angle = camera->fieldOfView();
    // 2 atan(17.5 / 50) in degrees
    EXPECT_NEAR(38.5801, angle, 1e-4);
    EXPECT_EQ(0, camera->setFieldOfView(angle));
    EXPECT_NEAR(50, camera->lens(), 1e-9);
    // Zero or negative values return -1 and leave the lens at 50 and the aperture at 35.
    EXPECT_EQ(-1, camera->setFieldOfView(0));
    EXPECT_EQ(-1, camera->setLens(0));
    EXPECT_EQ(-1, camera->setAperture(-2));
    EXPECT_NEAR(50, camera->lens(), 1e-9);
    EXPECT_EQ(35, camera->aperture());
}

TEST_F(CameraTest, LensTypeKeepsSevenCharacters) {
    auto* camera = new CameraX(&scene, "cam");
    camera->setLensType("ABCDEFGHIJ");
    // Only the first seven characters are kept.
    EXPECT_STREQ("ABCDEFG", camera->lensType());
}

TEST_F(CameraTest, BlockRoundTripsAndResetsDepthOfField) {
    auto* camera = new CameraX(&scene, "cam");
    camera->setMode(CameraMode::LookAt);
    camera->setLensType("5");
    camera->setProjection(CameraProjection::Orthographic);
    camera->setAspect(1.5);
    camera->setLens(85);
    camera->setAperture(24);
    camera->setClip(1, 500);
    camera->setEye(Vector3D(1, 2, 3));
    camera->setTarget(Vector3D(-4, 5, -6));
    camera->setDistance(42);
    camera->setTumbleLeftRight(10);
    camera->setTumbleUpDown(-20);
    camera->setRoll(30);
    camera->setOrthoWidth(250);
    camera->setUnderScan(0.1);
    camera->setScaleVertically(true);
    camera->setDepthOfField(true);
    camera->setFocalDistance(7);
    camera->setFocusBlur(0.5);
    std::string text = blockText(*camera);

    // The reading camera starts with depth of field on, then gets setDefaults. After the read it
    // shows none of the source's depth-of-field values (on, 7, 0.5) nor its own earlier 3 and 2.
    auto* read = new CameraX(&scene, "read");
    read->setDepthOfField(true);
    read->setFocalDistance(3);
    read->setFocusBlur(2);
    read->setDefaults();
    BlockReader reader(*read);
    ASSERT_EQ(0, reader.read(text));
    EXPECT_EQ(CameraMode::LookAt, read->mode());
    EXPECT_STREQ("5", read->lensType());
    EXPECT_TRUE(read->isOrthographic());
    EXPECT_DOUBLE_EQ(1.5, read->aspect());
    EXPECT_DOUBLE_EQ(85, read->lens());
    EXPECT_DOUBLE_EQ(24, read->aperture());
    EXPECT_DOUBLE_EQ(1, read->clipNear());
    EXPECT_DOUBLE_EQ(500, read->clipFar());
    EXPECT_DOUBLE_EQ(3, read->eye().z);
    EXPECT_DOUBLE_EQ(-6, read->target().z);
    EXPECT_DOUBLE_EQ(42, read->distance());
    EXPECT_DOUBLE_EQ(10, read->tumbleLeftRight());
    EXPECT_DOUBLE_EQ(-20, read->tumbleUpDown());
    EXPECT_DOUBLE_EQ(30, read->roll());
    EXPECT_DOUBLE_EQ(250, read->orthoWidth());
    EXPECT_DOUBLE_EQ(0.1, read->underScan());
    EXPECT_TRUE(read->scaleVertically());
    EXPECT_FALSE(read->depthOfField());
    EXPECT_EQ(0, read->focalDistance());
    EXPECT_EQ(0, read->focusBlur());
}

TEST_F(CameraTest, BadModeOrProjectionFailsTheRead) {
    for (const char* line : {"mode SIDEWAYS\n", "projection FISHEYE\n"}) {
        SCOPED_TRACE(line);
        auto* camera = new CameraX(&scene, "cam");
        BlockReader reader(*camera);
        // An unknown mode or projection keyword makes read return non-zero.
        EXPECT_NE(0, reader.read(std::string("begin CameraX\n") + line + "end CameraX\n"));
    }
}

// Looking straight down makes the up direction parallel to the view. The matrix stays finite, its
// x axis falls back to world x, and its z axis points up toward the eye.
TEST_F(CameraTest, LookAtStraightDownFallsBackToTheXAxis) {
    auto* camera = new CameraX(&scene, "cam");
    camera->setMode(CameraMode::LookAt);
    camera->setEye(Vector3D(0, 10, 0));
    camera->setTarget(Vector3D(0, 0, 0));
    const Matrix4x4& m = camera->worldMatrix();
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(std::isfinite(m[i]));
    Vector3D x = m.getAxis(0);
    EXPECT_NEAR(1, x.x, 1e-12);
    EXPECT_NEAR(0, x.y, 1e-12);
    Vector3D z = m.getAxis(2);
    EXPECT_NEAR(1, z.y, 1e-12);
}

TEST_F(CameraTest, StateRestoresPlacementAndLensOnlyWhenAsked) {
    auto* camera = new CameraX(&scene, "cam");
    camera->setEye(Vector3D(1, 2, 3));
    camera->setDistance(55);
    camera->setRoll(12);
    camera->setFocusBlur(0.25);
    CameraState state;
    // Saved with the full flag, so the lens part is in the state too.
    camera->saveState(state, true);
    camera->setEye(Vector3D(9, 9, 9));
    camera->setDistance(1);
    camera->setRoll(0);
    camera->setFocusBlur(0);
    camera->setMode(CameraMode::Handheld);
    camera->setAperture(20);
    camera->setLens(80);
    // Without the flag, only placement (eye, distance, roll, focus blur) comes back; mode and
    // aperture keep their new values.
    camera->restoreState(state, false);
    EXPECT_EQ(3, camera->eye().z);
    EXPECT_EQ(55, camera->distance());
    EXPECT_EQ(12, camera->roll());
    EXPECT_EQ(0.25, camera->focusBlur());
    EXPECT_EQ(CameraMode::Handheld, camera->mode());
    EXPECT_EQ(20, camera->aperture());
    camera->restoreState(state, true);
    EXPECT_EQ(CameraMode::Orbit, camera->mode());
    EXPECT_EQ(35, camera->aperture());
    // Even the full restore leaves the lens at 80.
    EXPECT_EQ(80, camera->lens());

    // Assignment copies the placement part only.
    CameraState other;
    other.aperture = 99;
    other = state;
    EXPECT_EQ(99, other.aperture);
    EXPECT_EQ(55, other.distance);
}

TEST_F(CameraTest, RayThroughTheCentreLiesOnTheViewAxis) {
    auto* camera = new CameraX(&scene, "cam");
    double ray[6];
    // With the default clip, the centre ray starts 0.1 in front of the eye at z 99.9 and ends
    // 30000 deep at z -29900.
    camera->worldRayAt(ray, 0.5, 0.5);
    expectPoint(0, 0, 99.9, ray);
    expectPoint(0, 0, -29900, ray + 3);
    // The corner ray of the view: half width 17.5 / 50 of the depth.
    camera->viewRayAt(ray, 1.0, 0.0);
    expectPoint(0.1 * 0.35, -0.1 * 0.35, -0.1, ray);
    expectPoint(30000 * 0.35, -30000 * 0.35, -30000, ray + 3);
    camera->setProjection(CameraProjection::Orthographic);
    camera->setAspect(2);
    // At aspect 2 the orthographic view is 400 by 200, so u = 0.25 lies 100 left of centre and v =
    // 1 lies 100 up.
    camera->viewRayAt(ray, 0.25, 1.0);
    expectPoint(-100, 100, -0.1, ray);
    expectPoint(-100, 100, -30000, ray + 3);
}

TEST_F(CameraTest, ProjectionExtentsFollowAspectAndOffsets) {
    auto* camera = new CameraX(&scene, "cam");
    camera->setAspect(2);
    // Near 0.1 gives h = 35 × 0.1 / (2 × 50) = 0.035.
    const double h = 35 * 0.1 / 100.0;  // A n / 2L
    // The extents keep the camera's aspect of 2. A view aspect of 1 widens them to ±2h by ±h;
    // aspects of 2 and 4 give ±h by ±h/2. An x offset of 0.5 shifts the window by half its width,
    // to 0..2h.
    struct Case {
        double v, ox;
        double left, right, top, bottom;
    } cases[] = {
        {2, 0, -h, h, h / 2, -h / 2},
        {1, 0, -2 * h, 2 * h, h, -h},
        {2, 0.5, 0, 2 * h, h / 2, -h / 2},
        {4, 0, -h, h, h / 2, -h / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        Matrix4x4 m;
        double l, r, t, b;
        camera->projectionMatchingAspect(m, 1, c.ox, 0, c.v, &l, &r, &t, &b);
        EXPECT_NEAR(c.left, l, 1e-12);
        EXPECT_NEAR(c.right, r, 1e-12);
        EXPECT_NEAR(c.top, t, 1e-12);
        EXPECT_NEAR(c.bottom, b, 1e-12);
        // glFrustum: 2n / (r - l) and -1 in element 11.
        EXPECT_NEAR(0.2 / (r - l), m[0], 1e-9);
        EXPECT_EQ(-1, m[11]);
    }
    // The output projection keeps the aperture across the height.
    double l, r, t, b;
    Matrix4x4 m;
    camera->projectionForOutput(m, 1, 0, 0, 2, &l, &r, &t, &b);
    EXPECT_NEAR(2 * h, r, 1e-12);
    EXPECT_NEAR(h, t, 1e-12);
    // Orthographic: glOrtho of the width.
    camera->setProjection(CameraProjection::Orthographic);
    camera->projectionMatrix(m, 2);
    // With a 400-wide, 200-high view, glOrtho gives 2/400 and 2/200 on the diagonal.
    EXPECT_NEAR(2.0 / 400, m[0], 1e-15);
    EXPECT_NEAR(2.0 / 200, m[5], 1e-15);
    EXPECT_EQ(1, m[15]);
}

TEST_F(CameraTest, DegenerateLensValuesGiveFiniteProjections) {
    auto* camera = new CameraX(&scene, "cam");
    // Zero aspect and zero sizes must still give finite matrices and rays.
    camera->setAspect(0);
    Matrix4x4 m;
    camera->projectionMatchingAspect(m, 0, 0, 0, 0);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(m[i])) << i;
    camera->projectionMatrix(m, 0);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(m[i])) << i;
    double ray[6];
    camera->viewRayAt(ray, 0.2, 0.7);
    for (double v : ray) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(CameraTest, BoxInFrustumCullsOnlyBoxesWhollyOutside) {
    auto* camera = new CameraX(&scene, "cam");
    // Identity modelview and an orthographic box of -1..1 on every axis.
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // With both matrices identity, the planes bound -1..1 on each axis, stored as (a, b, c, d).
    camera->updateFrustumPlanes(identity, identity);
    const double expected[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1},
                                   {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    for (int p = 0; p < 6; ++p)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(expected[p][k], camera->frustumPlanes()[p][k]);
    struct Case {
        Vector3D min, max;
        bool inside;
    } cases[] = {
        {{-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}, true},
        {{2, -0.5, -0.5}, {3, 0.5, 0.5}, false},   // right
        {{0.5, -0.5, -0.5}, {3, 0.5, 0.5}, true},  // straddles
        {{1, -0.5, -0.5}, {3, 0.5, 0.5}, true},    // touches the plane
        {{-3, -3, 1.5}, {3, 3, 2}, false},         // beyond far
        {{-3, -3, -3}, {3, 3, 3}, true},           // encloses
    };
    // A box is culled only when it lies wholly outside one plane; touching x = 1 still counts as
    // inside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min.x);
        EXPECT_EQ(c.inside, camera->boxInFrustum(Box3D(c.min, c.max)));
    }
}

TEST_F(CameraTest, FitAspectRect) {
    auto* camera = new CameraX(&scene, "cam");
    struct Case {
        AspectRect in;
        double aspect, underScan;
        AspectRect out;
    } cases[] = {
        {{0, 640, 0, 480}, 1, 0, {80, 559, 0, 480}},
        {{0, 640, 0, 480}, 2, 0, {0, 640, 80, 399}},
        {{0, 200, 0, 100}, 2, 0.1, {0, 200, 0, 100}},
        {{0, 640, 0, 480}, 1, 0.1, {112, 527, 24, 456}},
        {{0, 640, 0, 0}, 1, 0, {0, 640, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        camera->setUnderScan(c.underScan);
        AspectRect out = camera->fitAspectRect(c.in, c.aspect);
        EXPECT_EQ(c.out.x0, out.x0);
        EXPECT_EQ(c.out.x1, out.x1);
        EXPECT_EQ(c.out.y0, out.y0);
        EXPECT_EQ(c.out.y1, out.y1);
    }
}

TEST_F(CameraTest, OrbitAboutFitsTheUnitCube) {
    auto* camera = new CameraX(&scene, "cam");
    camera->setTarget(Vector3D(5, 6, 7));
    Box3D box(Vector3D(-1, -1, -1), Vector3D(1, 1, 1));
    GrowArray<Vector3D> points;
    for (int k = 0; k < 8; ++k) points.append(box.corner(k));
    // The target moves to the box centre in x and z, and the orthographic width becomes the box
    // width 2.
    camera->orbitAbout(box, points, 0, false);
    EXPECT_NEAR(0, camera->target().x, 1e-12);
    EXPECT_NEAR(0, camera->target().z, 1e-12);
    // 100 + s, s = 1 x 2 x 50 / 35 + (1 - 100): the nearest face at 1 + 100/35.
    EXPECT_NEAR(1 + 2 * 50 / 35.0, camera->distance(), 1e-9);
    EXPECT_NEAR(2, camera->orthoWidth(), 1e-9);
    EXPECT_NEAR(1, camera->worldMatrix()[10], 1e-12);

    // An empty box changes nothing.
    camera->orbitAbout(Box3D(), points, 0, false);
    EXPECT_NEAR(1 + 2 * 50 / 35.0, camera->distance(), 1e-9);
}

TEST_F(CameraTest, TopLevelExtrudedObjectsAloneAreFramedOnlyWithForce) {
    // Uses the bold font file at its fixed path; the test stops if that file can't be opened.
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                        nullptr);
    ASSERT_FALSE(font.failed());
    render_fixtures::addRoundBevelStyle(scene);
    render_fixtures::addGlyph(scene, font, 'T', 0, 100.0);
    auto* camera = new CameraX(&scene, "cam");
    // The only object is a top-level extruded glyph, so without force (the last argument) the
    // distance stays 100.
    camera->frameVisibleObjects(0.1, false, false, false);
    EXPECT_EQ(100, camera->distance());
    camera->frameVisibleObjects(0.1, false, false, true);
    EXPECT_NE(100, camera->distance());
    // A primitive counts: the scene is framed without force.
    auto* other = new CameraX(&scene, "other");
    render_fixtures::addQuad(scene, "quad", -5, 5, -5, 5, 0);
    // Once a primitive quad exists, the scene is framed without force.
    other->frameVisibleObjects(0.1, false, false, false);
    EXPECT_NE(100, other->distance());
}
