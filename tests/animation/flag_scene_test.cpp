/*
 * Checks that preparing the flag scene removes the scene's objects and lights, then leaves exactly
 * one camera, dflt_cam, plus the two flag materials, and that running it again adds no second
 * camera.
 */
#include "animation/flag_scene.h"

#include <gtest/gtest.h>

#include "render/scene/light.h"
#include "scene/model/object_p.h"
#include "scene/object_test_support.h"
#include "test_support/member_classes.h"

namespace {

TEST(FlagScene, StartsFromACameraAndTheFlagMaterials) {
    MemberClassesRegistered registered;
    SceneX scene;
    new ObjectP(&scene, "Old", boxMesh({0, 0, 0}, {1, 1, 1}));
    new ObjectP(&scene, "Older", boxMesh({0, 0, 0}, {1, 1, 1}));
    new LightX(&scene, "Sun");
    prepareFlagScene(&scene);
    EXPECT_EQ(0, scene.objectCount());
    EXPECT_EQ(0, scene.lightCount());
    ASSERT_EQ(1, scene.cameraCount());
    EXPECT_NE(nullptr, scene.findCamera("dflt_cam"));
    EXPECT_NE(nullptr, scene.findMaterial("FlagMaterial"));
    EXPECT_NE(nullptr, scene.findMaterial("FlagPoleMaterial"));
    // A second time adds nothing.
    prepareFlagScene(&scene);
    EXPECT_EQ(1, scene.cameraCount());
    // A null scene is passed as well, and must be accepted without failing the test.
    prepareFlagScene(nullptr);
}

}  // namespace
