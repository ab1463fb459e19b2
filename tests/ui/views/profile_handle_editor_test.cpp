#include "ui/views/profile_handle_editor.h"

#include "animation/member_classes.h"
#include "extrusion/objectx/object_x_style.h"
#include "render/scene/camera.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "win32_gtest.h"

namespace {

class ProfileHandleEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerMemberClasses();
        scene = std::make_unique<SceneX>();
        defaultSceneHooks().reset();
        defaultSceneHooks().setCurrentScene(scene.get());
        camera = new CameraX(scene.get(), "profile_cam");
        camera->setProjection(CameraProjection::Orthographic);
        camera->setOrthoWidth(100.0);
        camera->setAspect(1.0);
        camera->setTarget(Vector3D(-20.0, 50.0, 0.0));
    }
    void TearDown() override { defaultSceneHooks().reset(); }

    std::unique_ptr<SceneX> scene;
    CameraX* camera = nullptr;
};

TEST_F(ProfileHandleEditorTest, ViewPixelsMapToThePlaneAndThePerimeterProfile) {
    double scale = 0.0;
    Vector2D p;
    // A 200 by 200 view of a 100-unit wide plane centred on (-20, 50).
    ASSERT_TRUE(viewToProfilePoint(100, 100, 200, 200, &scale, &p, camera));
    EXPECT_NEAR(-20.0, p.x, 1e-9);
    EXPECT_NEAR(50.0, p.y, 1e-9);
    EXPECT_NEAR(0.5, scale, 1e-9);
    ASSERT_TRUE(viewToProfilePoint(0, 0, 200, 200, &scale, &p, camera));
    EXPECT_NEAR(-70.0, p.x, 1e-9);
    EXPECT_NEAR(100.0, p.y, 1e-9);
    const Vector2D q = perimeterPointOf(Vector2D(-20.0, 7.0));
    EXPECT_NEAR(-13.0, q.x, 1e-9);
    EXPECT_NEAR(7.0, q.y, 1e-9);
    // A view without height maps nothing.
    p = Vector2D(1.0, 2.0);
    EXPECT_FALSE(viewToProfilePoint(10, 0, 200, 0, &scale, &p, camera));
    EXPECT_FALSE(viewToProfilePoint(10, 0, 200, 200, &scale, &p, nullptr));
    EXPECT_NEAR(1.0, p.x, 1e-9);
}

TEST_F(ProfileHandleEditorTest, AnUnknownEditModeKeepsTheModeButClearsThePick) {
    ProfileHandleEditor editor(camera, ViewportRect(0, 200, 200, 0));
    editor.setEditMode(2);
    editor.fraction = 0.4;
    editor.shape = 1;
    editor.boundary = 2;
    editor.dragKind = 2;
    editor.side = 0;
    editor.pickedShape = 1;
    editor.setEditMode(4);
    EXPECT_EQ(2, editor.editMode());
    EXPECT_EQ(-1.0, editor.fraction);
    EXPECT_EQ(-1, editor.shape);
    EXPECT_EQ(-1, editor.boundary);
    EXPECT_EQ(0, editor.dragKind);
    EXPECT_EQ(2, editor.side);
    EXPECT_EQ(-1, editor.pickedShape);
    int index, kind, entry;
    editor.pickedHandle(&index, &kind, &entry);
    EXPECT_EQ(-1, index);
    EXPECT_EQ(0, kind);
}

TEST_F(ProfileHandleEditorTest, FaceHandlesOfLongExtrusionsSitFurtherOut) {
    auto* style = new ObjectXStyle(scene.get(), "Style", 15);
    ProfileHandleEditor editor(camera, ViewportRect(0, 200, 200, 0));
    editor.setStyle(style);
    EXPECT_NEAR(-16.5, editor.faceHandleX(), 1e-12);
    style->setExtrusionStyle(ExtrusionStyle::VividLong);
    EXPECT_NEAR(-32.5, editor.faceHandleX(), 1e-12);
}

}  // namespace
