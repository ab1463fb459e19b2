/*
 * Tests the built-in scene read from compiled text. This covers its 107 library profiles and their
 * outlines, name and index lookups, its sample objects and materials, and the pictures made from
 * it. The tests then check what buildNewScene and the preview builders produce from it, that a new
 * scene is unchanged by saving and loading twice, light and lens presets, and copying the default
 * material. The fixture loads the built-in scene before each test and frees the built-in images
 * after.
 */
#include "services/default_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "geometry/packed_obj_db.h"
#include "geometry/shape2_db.h"
#include "render/image/image_buffer.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/files/builtin_scene.h"
#include "scene/files/member_copy.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "services/builtin_images.h"
#include "test_support/member_classes.h"
#include "test_support/scene_file.h"

namespace {

class DefaultSceneTest : public ::testing::Test {
protected:
    // SetUp asserts on the load, so a failed load stops the test before its body runs.
    void SetUp() override { ASSERT_EQ(0, loadBuiltinScene()); }
    void TearDown() override { freeBuiltinImages(); }

    MemberClassesRegistered registered;
};

TEST_F(DefaultSceneTest, TheBuiltinSceneReadsFromTheCompiledText) {
    SceneX* builtin = builtinScene();
    ASSERT_NE(nullptr, builtin);
    // Names run from index 0 to 106. Index 107 and index -1 both give null.
    ASSERT_EQ(107, builtinProfileCount());
    EXPECT_STREQ("Basic, Flat Sides", builtinProfileName(0));
    EXPECT_STREQ("Bevel, Medium", builtinProfileName(8));
    EXPECT_STREQ("Round & Grooved", builtinProfileName(70));
    EXPECT_STREQ("Wavey", builtinProfileName(106));
    EXPECT_EQ(nullptr, builtinProfileName(107));
    EXPECT_EQ(nullptr, builtinProfileAt(-1));
    // Every library outline is one open shape from the front edge to the back.
    for (int i = 0; i < builtinProfileCount(); ++i) {
        SCOPED_TRACE(builtinProfileName(i));
        auto* profile = static_cast<Profile*>(builtinProfileAt(i));
        const InputProfile2& outline = *profile->inputProfile();
        ASSERT_EQ(1, outline.shapes.count);
        const CompositeCurve2& shape = outline.shapes[0];
        ASSERT_GT(shape.runs.count, 0);
        EXPECT_FALSE(shape.isClosed());
        const Curve2& first = shape.runs[0];
        const Curve2& last = shape.runs[shape.runs.count - 1];
        // Each outline starts at y 0 and ends at x 0, y 100.
        EXPECT_NEAR(0.0, first.points()[0].y, 1e-9);
        EXPECT_NEAR(0.0, last.points()[last.pointCount() - 1].x, 1e-9);
        EXPECT_NEAR(100.0, last.points()[last.pointCount() - 1].y, 1e-9);
        // It flattens into one loop of points.
        InputProfile2 copy(outline);
        Shape2DB flat;
        // flatten returns 0 on success. The outline must give exactly one loop with more than one
        // position.
        EXPECT_EQ(0, copy.flatten(true, false, 0.5, 30.0, flat));
        EXPECT_EQ(1, flat.loopCount());
        EXPECT_GT(flat.positionCount(), 1);
    }
    auto* sphere = static_cast<ObjectP*>(findBuiltinObject("sphere"));
    ASSERT_NE(nullptr, sphere);
    // The built-in sphere's custom mesh has 800 elements. The ball preview's mesh must have the
    // same count.
    EXPECT_EQ(800, sphere->customMesh().elementCount());
    EXPECT_NE(nullptr, findBuiltinObject("lightIcon"));
    EXPECT_NE(nullptr, findBuiltinObject("directionIcon"));
    for (const char* name : {"defaultMtl", "Black.7", "Black.2"})
        EXPECT_NE(nullptr, builtin->findMaterial(name)) << name;
    auto* sample = static_cast<ObjectX*>(findBuiltinObject("defaultObjXStyleObject"));
    ASSERT_NE(nullptr, sample);
    ASSERT_NE(nullptr, sample->style());
    EXPECT_STREQ("defaultObjXStyle", sample->style()->name());
    ASSERT_NE(nullptr, sample->faceProfile());
    EXPECT_STREQ("ProfileT.1", sample->faceProfile()->name());
    // The sample's library bevel took its outline from the library.
    Profile* bevel = sample->style()->perimeterProfile();
    ASSERT_NE(nullptr, bevel);
    EXPECT_EQ(ProfileKind::Library, bevel->profileKind());
    // The bevel's outline must equal library entry 1 exactly.
    EXPECT_TRUE(
        bevel->inputProfile()->equals(*static_cast<Profile*>(builtinProfileAt(1))->inputProfile()));

    // A second read keeps the first scene.
    EXPECT_EQ(-1, loadBuiltinScene());
    EXPECT_EQ(builtin, builtinScene());
}

TEST_F(DefaultSceneTest, AnUnknownProfileNameFindsTheMediumBevel) {
    // An exact name gives its index. An unknown name and one with different case both give 8, the
    // index of "Bevel, Medium".
    EXPECT_EQ(8, findBuiltinProfileIndex("Bevel, Medium"));
    EXPECT_EQ(3, findBuiltinProfileIndex("Bead, Medium"));
    EXPECT_EQ(8, findBuiltinProfileIndex("No such bevel"));
    EXPECT_EQ(8, findBuiltinProfileIndex("bevel, medium"));
}

TEST_F(DefaultSceneTest, PicturesAreMadeAlsoWhenTheSceneWasReadBefore) {
    // createBuiltinImages returns 0 and makes three buffers: the material and light-style pictures
    // at 50 pixels and the spare at 45 wide.
    EXPECT_EQ(0, createBuiltinImages());
    ImageBuffer* material = nullptr;
    ImageBuffer* lightStyle = nullptr;
    builtinImages(&material, &lightStyle);
    ASSERT_NE(nullptr, material);
    ASSERT_NE(nullptr, lightStyle);
    ASSERT_NE(nullptr, spareBuiltinImage());
    EXPECT_EQ(50, material->width());
    EXPECT_EQ(50, lightStyle->height());
    EXPECT_EQ(45, spareBuiltinImage()->width());
    ColorRGBA top, bottom;
    lightStyle->getPixel(10, 0, top);
    lightStyle->getPixel(10, 49, bottom);
    // The light-style picture's red grows from row 0 to row 49, and it is opaque.
    EXPECT_LT(top.r, bottom.r);
    EXPECT_FLOAT_EQ(1.0f, top.a);
    // Made once: a second call keeps them.
    EXPECT_EQ(0, createBuiltinImages());
    ImageBuffer* again = nullptr;
    // Passing nullptr for the second output is accepted. The same material buffer comes back after
    // the second call.
    builtinImages(&again, nullptr);
    EXPECT_EQ(material, again);
}

TEST_F(DefaultSceneTest, ANewSceneHoldsTheDefaultCamerasLightsMaterialAndStyle) {
    // The second argument asks for profiles. The call with false below gives a scene with none.
    std::unique_ptr<SceneX> scene = buildNewScene("Untitled", true);
    ASSERT_EQ(11, scene->cameraCount());
    const char* cameras[] = {"dflt_cam",  "profile_cam", "lighting_cam", "|CamAlt1",
                             "|CamAlt2",  "|CamFront",   "|CamBack",     "|CamLeft",
                             "|CamRight", "|CamTop",     "|CamBottom"};
    // The eleven cameras must come in this order, with the last eight hidden by their "|" prefix.
    for (int i = 0; i < 11; ++i) EXPECT_STREQ(cameras[i], scene->cameraAt(i)->name());
    auto* lighting = static_cast<Camera*>(scene->findCamera("lighting_cam"));
    EXPECT_DOUBLE_EQ(85, lighting->lens());
    // The lens type is kept as text, here "4" for an 85 lens.
    EXPECT_STREQ("4", lighting->lensType());
    auto* front = static_cast<Camera*>(scene->findCamera("|CamFront"));
    EXPECT_TRUE(front->isOrthographic());

    struct Expected {
        const char* name;
        LightType type;
        double intensity;
        bool on;
    } lights[] = {
        {"Ambient", LightType::Ambient, 1.0, true},
        {"Light 1", LightType::Directional, 1.0, true},
        {"Light 2", LightType::Directional, 0.8, true},
        {"Light 3", LightType::Directional, 0.3, true},
        {"Light 4", LightType::Directional, 0.8, false},
        {"Light 5", LightType::Directional, 0.8, false},
        {"Light 6", LightType::Directional, 0.8, false},
    };
    ASSERT_EQ(7, scene->lightCount());
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(lights[i].name);
        auto* light = static_cast<LightX*>(scene->lightAt(i));
        EXPECT_STREQ(lights[i].name, light->name());
        EXPECT_EQ(lights[i].type, light->lightType());
        EXPECT_DOUBLE_EQ(lights[i].intensity, light->intensity());
        // isVisible(false) tells whether the light is on. Lights 4 to 6 are off.
        EXPECT_EQ(lights[i].on, light->isVisible(false));
        EXPECT_EQ(LightFalloff::None, light->falloff());
    }
    EXPECT_FLOAT_EQ(0.099992f, static_cast<LightX*>(scene->lightAt(0))->color().r);

    SceneMember* material = scene->findMaterial("defaultMtl");
    ASSERT_NE(nullptr, material);
    EXPECT_TRUE(material->alwaysWrite());
    auto* style = static_cast<ObjectXStyle*>(scene->findObjectStyle("defaultObjXStyle"));
    ASSERT_NE(nullptr, style);
    // The default material and style are marked to be written always.
    EXPECT_TRUE(style->alwaysWrite());
    ASSERT_NE(nullptr, style->perimeterProfile());
    EXPECT_STREQ("Bevel, Medium", style->perimeterProfile()->name());
    EXPECT_EQ(style->perimeterProfile(), style->holeProfile());
    // The perimeter and hole share one ProfileL whose lib index 8 matches
    // findBuiltinProfileIndex("Bevel, Medium").
    EXPECT_EQ(8, static_cast<ProfileL*>(style->perimeterProfile())->libIndex());

    std::unique_ptr<SceneX> plain = buildNewScene("Plain", false);
    EXPECT_EQ(0, plain->profileCount());
}

TEST_F(DefaultSceneTest, ANewSceneSavesAndLoadsByteIdentically) {
    // Camera angles once drifted by a turn and more through one save and
    // load; every byte must come back, twice over.
    TempFolder folder;
    std::unique_ptr<SceneX> scene = buildNewScene("Untitled", true);
    // The write, read, write cycle runs twice, and both later texts must equal the first.
    std::string first = writeScene(*scene, folder / "first.txt");
    SceneX loaded("Untitled");
    ASSERT_EQ(0, readScene(loaded, folder / "first.txt"));
    std::string second = writeScene(loaded, folder / "second.txt");
    EXPECT_EQ(first, second);
    SceneX again("Untitled");
    ASSERT_EQ(0, readScene(again, folder / "second.txt"));
    EXPECT_EQ(first, writeScene(again, folder / "third.txt"));
}

TEST_F(DefaultSceneTest, DefaultLightValuesSkipMissingLights) {
    SceneX scene;
    // addDefaultLights with 1 gives three lights, and lightAt(1) is the one edited here.
    addDefaultLights(scene, 1);
    ASSERT_EQ(3, scene.lightCount());
    auto* key = static_cast<LightX*>(scene.lightAt(1));
    key->setIntensity(0.1);
    // The reset brings the edited light back to 1.0 and adds no lights.
    setDefaultLightValues(scene, 0);
    EXPECT_DOUBLE_EQ(1.0, key->intensity());
    EXPECT_EQ(3, scene.lightCount());
    // A light the user deleted is not reset, and nothing else is touched.
    deleteMember(scene.lightAt(0));
    // After light 0 is deleted, the reset does not recreate it, so the count stays 2.
    setDefaultLightValues(scene, 0);
    EXPECT_EQ(2, scene.lightCount());
}

TEST_F(DefaultSceneTest, LensTextsAndPresets) {
    SceneX scene;
    auto* camera = new CameraX(&scene, "cam");
    // A "#"-prefixed text sets lens and aperture to the number and is stored as the lens type.
    applyLensText(camera, "#35");
    EXPECT_FALSE(camera->isOrthographic());
    EXPECT_DOUBLE_EQ(35, camera->lens());
    EXPECT_DOUBLE_EQ(35, camera->aperture());
    EXPECT_STREQ("#35", camera->lensType());
    // A plain digit text selects a preset, here giving a lens of 28.
    applyLensText(camera, "2");
    EXPECT_DOUBLE_EQ(28, camera->lens());
    EXPECT_STREQ("2", camera->lensType());
    // Preset 0 turns the camera orthographic with aperture 200.
    setLensPreset(camera, 0);
    EXPECT_TRUE(camera->isOrthographic());
    EXPECT_DOUBLE_EQ(200, camera->aperture());
    setLensPreset(camera, 7);
    EXPECT_STREQ("0", camera->lensType());

    // Views 4 and 11 both set distance 768. View 4 also sets tumbles 30 and -20.
    setStandardView(camera, 4, true, 0, 0, false);
    EXPECT_DOUBLE_EQ(768, camera->distance());
    EXPECT_DOUBLE_EQ(30, camera->tumbleLeftRight());
    EXPECT_DOUBLE_EQ(-20, camera->tumbleUpDown());
    setStandardView(camera, 11, true, 0, 0, false);
    EXPECT_DOUBLE_EQ(768, camera->distance());
}

TEST_F(DefaultSceneTest, PreviewScenesHoldTheirSampleObjects) {
    std::unique_ptr<SceneX> lights = buildNewScene("lights", false);
    // Of the seven lights, Ambient and Lights 1 to 3 are on. Turning off Light 2 leaves three, the
    // count the ball preview must copy.
    static_cast<DAGNode*>(lights->findLight("Light 2"))->setVisible(false);
    std::unique_ptr<SceneX> balls = buildBallPreviewScene("renderBalls", lights.get());
    // Only the lights that are on come along.
    EXPECT_EQ(3, balls->lightCount());
    auto* ball = static_cast<ObjectP*>(balls->findObject("ball"));
    ASSERT_NE(nullptr, ball);
    EXPECT_EQ(800, ball->customMesh().elementCount());
    ASSERT_NE(nullptr, balls->findMaterial("ballMtl"));

    // With a null light scene, the direction preview holds two lights and the style preview holds
    // seven.
    std::unique_ptr<SceneX> direction = buildDirectionPreviewScene("direction", nullptr);
    EXPECT_EQ(2, direction->lightCount());
    Object* arrow = direction->findObject("arrow");
    ASSERT_NE(nullptr, arrow);
    EXPECT_STREQ("parent", arrow->parent()->name());
    EXPECT_DOUBLE_EQ(-90, arrow->transform().rotate().x);
    EXPECT_TRUE(direction->findMaterial("defaultMtl")->alwaysWrite());

    std::unique_ptr<SceneX> styles = buildStylePreviewScene("oStyleScene", nullptr);
    auto* sample = static_cast<ObjectX*>(styles->findObject("oStyleObject"));
    ASSERT_NE(nullptr, sample);
    ASSERT_NE(nullptr, sample->style());
    ASSERT_NE(nullptr, sample->faceProfile());
    EXPECT_EQ(7, styles->lightCount());
}

TEST_F(DefaultSceneTest, CopyingTheDefaultMaterialKeepsTheScenesOwn) {
    std::unique_ptr<SceneX> scene = buildNewScene("Untitled", false);
    SceneMember* own = scene->findMaterial("defaultMtl");
    SceneMember* builtinMaterial = builtinScene()->findMaterial("defaultMtl");
    // copyMemberInto returns the scene's own "defaultMtl" instead of adding a copy, so the count
    // stays 1.
    EXPECT_EQ(own, copyMemberInto(*scene, *builtinMaterial, 0));
    EXPECT_EQ(1, scene->materialCount());
}

}  // namespace

// This test uses no fixture. It frees the images, clears the built-in scene, and expects every
// lookup to give null, 0 or -1.
TEST(BuiltinImages, WithoutABuiltinSceneNothingIsMade) {
    freeBuiltinImages();
    // The compiled text is always there; a scene that cannot be read is
    // simulated by an empty library being installed and then dropped.
    setBuiltinScene(nullptr);
    EXPECT_EQ(nullptr, builtinScene());
    EXPECT_EQ(0, builtinProfileCount());
    EXPECT_EQ(-1, findBuiltinProfileIndex("Bevel, Medium"));
    EXPECT_EQ(nullptr, findBuiltinObject("sphere"));
}
