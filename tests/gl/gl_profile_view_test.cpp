/*
 * Checks the profile view helpers. These cover the pixel size and orthographic extents derived
 * from a camera, the span the view shows for an extrusion style, and the scale and placement of
 * its text labels. profileViewPixelSize both returns the size and writes it, with the extents,
 * into the settings. Label width comes from a caller's callback, so placement is checked with a
 * fixed 10 units per character.
 */
#include "gl/gl_profile_view.h"

#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "geometry/input_profile2.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "scene/model/scene_x.h"
#include "win32_gtest.h"

// An ortho width of 200 over 100 rows gives 2 units per pixel. Both spans are 200 units here, so
// the extents are the camera's translation plus or minus 100.
TEST(ProfileView, PixelSizeAndExtentsFollowTheCamera) {
    SceneX scene;
    auto* camera = new CameraX(&scene, "profile_cam");
    camera->setOrthoWidth(200);
    camera->setProjection(CameraProjection::Orthographic);
    RenderSettings settings;
    settings.width = 300;
    settings.height = 100;
    const Matrix4x4& world = camera->worldMatrix();
    const double tx = world[12], ty = world[13];
    EXPECT_DOUBLE_EQ(2.0, profileViewPixelSize(settings, *camera));
    EXPECT_DOUBLE_EQ(2.0, settings.pixelSize);
    EXPECT_DOUBLE_EQ(tx - 100, settings.orthoLeft);
    EXPECT_DOUBLE_EQ(tx + 100, settings.orthoRight);
    EXPECT_DOUBLE_EQ(ty - 100, settings.orthoBottom);
    EXPECT_DOUBLE_EQ(ty + 100, settings.orthoTop);
    // A perspective camera: the size is still the ortho width over the
    // height, the settings get zeros.
    camera->setProjection(CameraProjection::Perspective);
    // A perspective camera still returns ortho width over height, but zeros the fields in the
    // settings.
    EXPECT_DOUBLE_EQ(2.0, profileViewPixelSize(settings, *camera));
    EXPECT_EQ(0.0, settings.pixelSize);
    EXPECT_EQ(0.0, settings.orthoLeft);
    EXPECT_EQ(0.0, settings.orthoTop);
}

// With no object or style, the span is the standard 0 to 100.
TEST(ProfileView, StandardExtrusionSpansZeroToHundred) {
    double min = -1, max = -1;
    profileViewRange(nullptr, nullptr, min, max);
    EXPECT_EQ(0.0, min);
    EXPECT_EQ(100.0, max);
}

// The bevel's side anchors run from y 3.7 to 48.2. The span uses them only once the style is
// VividLong: they are truncated to 3 and 48, then widened by 25 on each side.
TEST(ProfileView, LongExtrusionSpansItsOpenEndsAndMore) {
    SceneX scene;
    auto* bevel = new ProfileI(&scene, "Bevel");
    InputProfile2 side;
    side.shapes.append(CompositeCurve2());
    Curve2 run;
    run.appendAnchor(Vector2D(20, 3.7));
    run.appendAnchor(Vector2D(24, 20));
    run.appendAnchor(Vector2D(20, 48.2));
    side.shapes[0].runs.append(run);
    side.shapes[0].updateClosure();
    bevel->setInputProfile(side);
    auto* style = new ObjectXStyle(&scene, "S", 15);
    style->setPerimeterProfileByName("Bevel");
    auto* object = new ObjectX(&scene, "Thing");
    object->setStyleByName("S");
    double min = 0, max = 0;
    profileViewRange(object, style, min, max);
    EXPECT_EQ(0.0, min);  // not a long extrusion yet
    EXPECT_EQ(100.0, max);
    style->setExtrusionStyle(ExtrusionStyle::VividLong);
    profileViewRange(object, style, min, max);
    EXPECT_EQ(3.0 - 25, min);  // the ends, truncated, widened by 25
    EXPECT_EQ(48.0 + 25, max);
}

// Trace for FRONT at scale 0.5: its callback width is 5 x 10 = 50. Centred on -33, it starts at
// -33 - 12.5 = -45.5 and sits 1.1 x 0.5 x 32 = 17.6 below the top, 125.
TEST(ProfileView, LabelsScaleWithThePixelSize) {
    struct Case {
        double p;
        bool longExtrusion;
        double scale;
    } cases[] = {{0.5, true, 1.0}, {2.0, true, 0.5}, {1.0, false, 0.44}, {0.25, false, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << (c.longExtrusion ? " long" : ""));
        EXPECT_DOUBLE_EQ(c.scale, profileLabelScale(c.p, c.longExtrusion));
    }
    // Centred labels start half their scaled width left of the centre.
    auto width = [](const char* text, const void*) { return 10.0 * std::string(text).size(); };
    auto labels = profileViewLabels(2.0, true, -25, 125, width, nullptr);
    ASSERT_EQ(2u, labels.size());
    EXPECT_EQ("FRONT", labels[0].text);
    EXPECT_DOUBLE_EQ(-33 - 50 * 0.5 / 2, labels[0].x);
    EXPECT_DOUBLE_EQ(125 - 1.1 * 0.5 * 32, labels[0].y);
    EXPECT_EQ("BACK", labels[1].text);
    EXPECT_DOUBLE_EQ(-25 - 0.1 * 0.5 * 32, labels[1].y);
    // A standard extrusion at pixel size 0.25 has scale 1 and four labels, and the first one,
    // HOLES, runs vertically.
    labels = profileViewLabels(0.25, false, 0, 100, width, nullptr);
    ASSERT_EQ(4u, labels.size());
    EXPECT_EQ("HOLES", labels[0].text);
    EXPECT_TRUE(labels[0].vertical);
    EXPECT_DOUBLE_EQ(-1.1 * 4, labels[0].x);
    EXPECT_DOUBLE_EQ(4 + 50, labels[0].y);
    EXPECT_EQ("OUTSIDE", labels[1].text);
    EXPECT_DOUBLE_EQ(-33, labels[1].x);
    EXPECT_DOUBLE_EQ(-17 - 25, labels[2].x);
    EXPECT_DOUBLE_EQ(100 - 1.1 * 4, labels[3].y);
}
