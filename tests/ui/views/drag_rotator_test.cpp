/*
 * Checks that DragRotator turns a light's rotation by mouse drags across a viewport, stores one
 * undo entry per drag, refuses ambient or hidden lights and views with no height, and that
 * matchCamera copies orbit settings while fixing its own camera's placement. The fixture builds a
 * fresh scene and makes it current in the default hooks. It gives each test a camera and a
 * directional light at (10, 20, 30). TearDown resets the hooks so no scene outlives its test. Each
 * test sets the target and calls beginDrag before drag.
 */
#include "ui/views/drag_rotator.h"

#include "animation/member_classes.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "win32_gtest.h"

namespace {

class DragRotatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerMemberClasses();
        scene = std::make_unique<SceneX>();
        defaultSceneHooks().reset();
        defaultSceneHooks().setCurrentScene(scene.get());
        // The fixture keeps raw pointers to the camera and light and deletes neither; both are
        // made with the scene as their first argument.
        camera = new CameraX(scene.get(), "cam");
        light = new LightX(scene.get(), "Key");
        light->setLightType(static_cast<int>(LightType::Directional));
        // These start angles are the baseline every test measures against.
        light->transform().setRotate(Vector3D(10.0, 20.0, 30.0));
    }
    void TearDown() override { defaultSceneHooks().reset(); }

    // Only the undo depth is returned; the redo count is read and dropped.
    int undoCount() {
        int undo = 0, redo = 0;
        undoRedoCounts(*scene, &undo, &redo);
        return undo;
    }

    std::unique_ptr<SceneX> scene;
    CameraX* camera = nullptr;
    LightX* light = nullptr;
    // 201 columns and 101 rows: width 200, height -100.
    ViewportRect viewport{0, 200, 100, 0};
};

TEST_F(DragRotatorTest, VerticalDragTurnsAboutXAndStopsAtNinety) {
    DragRotator rotator(camera, viewport);
    rotator.setTarget(light);
    rotator.beginDrag(100, 20);
    // Half the height downwards: 90 degrees more than the start's 10 would
    // be 100; X is held at 90 and Z is not kept.
    rotator.drag(100, 70);
    EXPECT_NEAR(90.0, light->transform().rotate().x, 1e-9);
    EXPECT_NEAR(20.0, light->transform().rotate().y, 1e-9);
    EXPECT_NEAR(0.0, light->transform().rotate().z, 1e-9);
    // Further down still, X stays clamped at 90 instead of growing.
    rotator.drag(100, 95);
    EXPECT_NEAR(90.0, light->transform().rotate().x, 1e-9);
    // Upwards by a quarter height: 10 - 45.
    rotator.drag(100, -5);
    // The result is worked from the begin point and the start angle, not from the clamped 90. From
    // row 20 to row -5 is 25 rows, a quarter of 100, so 45 degrees come off the start's 10.
    EXPECT_NEAR(-35.0, light->transform().rotate().x, 1e-9);
}

TEST_F(DragRotatorTest, HorizontalDragOfTheFullWidthTurnsOnceAboutY) {
    DragRotator rotator(camera, viewport);
    rotator.setTarget(light);
    rotator.beginDrag(0, 50);
    rotator.drag(200, 50);
    // The 200 columns are the full width, so 360 degrees go onto the start's 20 with no wrap back
    // to 20. With no vertical movement, X stays at 10.
    EXPECT_NEAR(380.0, light->transform().rotate().y, 1e-9);
    EXPECT_NEAR(10.0, light->transform().rotate().x, 1e-9);
}

TEST_F(DragRotatorTest, OnlyTheFirstStepRecordsUndo) {
    DragRotator rotator(camera, viewport);
    rotator.setTarget(light);
    int before = undoCount();
    rotator.beginDrag(0, 0);
    rotator.drag(10, 0);
    rotator.drag(20, 0);
    // A step that also moves vertically, inside the same drag, still adds no entry.
    rotator.drag(30, 5);
    EXPECT_EQ(before + 1, undoCount());
    // A new beginDrag starts a fresh entry, recorded on its first step.
    rotator.beginDrag(0, 0);
    rotator.drag(10, 0);
    EXPECT_EQ(before + 2, undoCount());
}

TEST_F(DragRotatorTest, AmbientLightsHiddenTargetsAndFlatViewsDoNotTurn) {
    DragRotator rotator(camera, viewport);
    rotator.setTarget(light);
    int before = undoCount();
    light->setLightType(static_cast<int>(LightType::Ambient));
    rotator.beginDrag(0, 0);
    rotator.drag(50, 50);
    EXPECT_NEAR(10.0, light->transform().rotate().x, 1e-9);
    light->setLightType(static_cast<int>(LightType::Spot));
    light->setVisible(false);
    rotator.beginDrag(0, 0);
    rotator.drag(50, 50);
    EXPECT_NEAR(10.0, light->transform().rotate().x, 1e-9);
    // Neither refused drag left an undo entry behind.
    EXPECT_EQ(before, undoCount());
    // A view one row high has no height to divide by.
    light->setVisible(true);
    DragRotator flat(camera, ViewportRect(0, 200, 0, 0));
    flat.setTarget(light);
    flat.beginDrag(0, 0);
    flat.drag(50, 50);
    EXPECT_NEAR(10.0, light->transform().rotate().x, 1e-9);
    // With no height, the 50 horizontal columns are refused as well, so Y stays at 20.
    EXPECT_NEAR(20.0, light->transform().rotate().y, 1e-9);
}

TEST_F(DragRotatorTest, MatchCameraLooksAtTheOriginFromNineUnits) {
    auto* rotatorCamera = new CameraX(scene.get(), "rot");
    DragRotator rotator(rotatorCamera, viewport);
    camera->setMode(CameraMode::Orbit);
    camera->setEye(Vector3D(3.0, 4.0, 10.0));
    camera->setTarget(Vector3D(3.0, 4.0, 0.0));
    camera->setRoll(12.0);
    camera->setTumbleLeftRight(30.0);
    camera->setTumbleUpDown(-15.0);
    camera->setProjection(CameraProjection::Orthographic);
    // The source orbits (3, 4, 0) from ten units away in orthographic mode. The rotator's camera
    // comes out nine units up Z from the origin, in perspective, with mode, roll and both tumbles
    // copied.
    rotator.matchCamera(camera);
    EXPECT_NEAR(0.0, rotatorCamera->eye().x, 1e-9);
    EXPECT_NEAR(0.0, rotatorCamera->eye().y, 1e-9);
    EXPECT_NEAR(9.0, rotatorCamera->eye().z, 1e-9);
    EXPECT_NEAR(9.0, rotatorCamera->distance(), 1e-9);
    EXPECT_EQ(CameraProjection::Perspective, rotatorCamera->projection());
    EXPECT_EQ(CameraMode::Orbit, rotatorCamera->mode());
    EXPECT_NEAR(12.0, rotatorCamera->roll(), 1e-9);
    EXPECT_NEAR(30.0, rotatorCamera->tumbleLeftRight(), 1e-9);
    EXPECT_NEAR(-15.0, rotatorCamera->tumbleUpDown(), 1e-9);
    // A null source leaves the rotator's camera where the last match put it.
    rotator.matchCamera(nullptr);
    EXPECT_NEAR(9.0, rotatorCamera->eye().z, 1e-9);
}

}  // namespace
