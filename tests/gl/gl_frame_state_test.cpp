/*
 * Draws through the GL helpers into a 64 x 48 framebuffer target and reads back pixels and GL
 * matrix state to check them. It covers camera setup, frame clearing and GL state, mapping scene
 * lights onto the eight fixed GL lights, and the lighting preview sphere. SetUp makes the shared
 * context current before it creates and begins the target. TearDown ends the target, frees it,
 * then releases the context. The settings sizes match the target, so the view aspect is 64/48.
 */
#include "gl/gl_frame_state.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "core/matrix4x4.h"
#include "gl/gl_camera.h"
#include "gl/gl_context.h"
#include "gl/gl_lighting_preview.h"
#include "gl/gl_render_target.h"
#include "materials/material.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "win32_gtest.h"

namespace {

// Draws into a 64 x 48 byte framebuffer target of the second shared
// context (the off-screen path that works under Wine on a virtual display).
class GLFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        initGLExtensions();
        makeSharedContextCurrent(false);
        target = std::make_unique<GLRenderTarget>(GLTargetOptions{}, nullptr, nullptr, 64, 48, 8,
                                                  false, true);
        ASSERT_TRUE(target->usesFramebuffer());
        target->begin(false);
        glViewport(0, 0, 64, 48);
        settings.width = 64;
        settings.height = 48;
        settings.outputWidth = 64;
        settings.outputHeight = 48;
    }
    void TearDown() override {
        target->end();
        target.reset();
        wglMakeCurrent(nullptr, nullptr);
    }

    // glFinish makes queued drawing complete before the read. Coordinates follow GL's convention
    // with the origin at the bottom-left.
    std::vector<float> pixel(int x, int y) {
        std::vector<float> rgba(4);
        glFinish();
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, rgba.data());
        return rgba;
    }

    // Returns the sixteen elements in GL's column-major order; expectMatrix compares them index
    // for index with Matrix4x4.
    static std::vector<double> matrix(GLenum which) {
        std::vector<double> m(16);
        glGetDoublev(which, m.data());
        return m;
    }

    MemberClassesRegistered registered;
    std::unique_ptr<GLRenderTarget> target;
    RenderSettings settings;
};

// GL keeps its matrices in single precision.
void expectMatrix(const std::vector<double>& gl, const Matrix4x4& m) {
    // The tolerance is relative for large elements and 1e-6 absolute for elements below 1.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(gl[i], m[i], 1e-6 * std::max(1.0, std::fabs(m[i]))) << "element " << i;
}

}  // namespace

// The projection must equal projectionForOutput at aspect 64/48, and the modelview must equal the
// inverse of the camera's world matrix. invert returns 0 on success.
TEST_F(GLFrameTest, CameraLoadsItsProjectionAndInverseView) {
    SceneX scene;
    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setEye(Vector3D(10, 20, 300));
    settings.customProjection = false;
    setUpGLCamera(&scene, settings, *camera);
    Matrix4x4 expected;
    camera->projectionForOutput(expected, 1.0, 0, 0, 64.0 / 48);
    expectMatrix(matrix(GL_PROJECTION_MATRIX), expected);
    Matrix4x4 view = camera->worldMatrix();
    ASSERT_EQ(view.invert(), 0);
    expectMatrix(matrix(GL_MODELVIEW_MATRIX), view);
    // The frustum planes follow what is drawn: the camera's eye point lies
    // behind the near plane, a point ahead of it inside.
    EXPECT_TRUE(camera->boxInFrustum(Box3D(Vector3D(9, 19, 0), Vector3D(11, 21, 1))));

    // An orthographic camera's own matrix goes in as it is.
    camera->setProjection(CameraProjection::Orthographic);
    setUpGLCamera(&scene, settings, *camera);
    camera->projectionForOutput(expected, 1.0, 0, 0, 64.0 / 48);
    expectMatrix(matrix(GL_PROJECTION_MATRIX), expected);
}

// With both flags set, only dflt_cam takes the view's aspect, 64/48; front keeps the output's
// 100/50 = 2. Drawing aspect 2 at 64 pixels wide takes 32 rows, so the 16 spare rows of 48 split
// into insets of 8.
TEST_F(GLFrameTest, OnlyTheDefaultCameraFollowsTheViewsAspect) {
    SceneX scene;
    auto* dflt = new CameraX(&scene, "dflt_cam");
    auto* other = new CameraX(&scene, "front");
    settings.customProjection = true;
    settings.matchViewportAspect = true;
    settings.outputWidth = 100;
    settings.outputHeight = 50;
    setUpGLCamera(&scene, settings, *dflt);
    setUpGLCamera(&scene, settings, *other);
    EXPECT_DOUBLE_EQ(dflt->aspect(), 64.0 / 48);
    EXPECT_DOUBLE_EQ(other->aspect(), 2.0);
    // The view is narrower than the output: letterboxed top and bottom.
    EXPECT_EQ(settings.maskInsetX, 0);
    EXPECT_EQ(settings.maskInsetY, 8);
}

TEST_F(GLFrameTest, FrameStateClearsToTheBackgroundOrTransparentBlack) {
    struct Case {
        ColorRGBA background;
        bool profileEdit, clearAndProject;
        float expected[4];
    };
    const Case cases[] = {
        {{0.2f, 0.4f, 0.6f, 1}, false, true, {0.2f, 0.4f, 0.6f, 1}},
        {{0, 0, 0, 1}, true, true, {0.05f, 0.05f, 0.05f, 1}},
        {{1, 1, 1, 1}, true, true, {0.97f, 0.97f, 0.97f, 1}},
        {{1, 1, 1, 1}, false, false, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        settings.backgroundColor = k.background;
        settings.profileEditView = k.profileEdit;
        settings.clearAndProject = k.clearAndProject;
        setupFrameState(nullptr, settings);
        std::vector<float> p = pixel(10, 10);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c], k.expected[c], 1.0 / 255) << c;
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint twoSided = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    EXPECT_EQ(twoSided, 1);
}

// GL has eight fixed lights, so indices 8 and 9 must raise no GL error. The hidden light (3) and
// the ambient light (4) leave their slots disabled. Spot angles (0, 0) give exponent 0 and cutoff
// 1; (30, 90) give cutoff 90; a non-spot light keeps GL's 180.
TEST_F(GLFrameTest, SceneLightsPastTheEighthAndHiddenOnesAreNeverIssued) {
    SceneX scene;
    std::vector<LightX*> lights;
    for (int i = 0; i < 10; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "L%d", i);
        lights.push_back(new LightX(&scene, name));
        lights.back()->setLightType(1);
    }
    lights[3]->setVisible(false);
    lights[4]->setLightType(3);  // ambient: no GL light
    lights[5]->setLightType(2);  // spot
    lights[5]->setSpotAngles(0, 0);
    lights[6]->setLightType(2);
    lights[6]->setSpotAngles(30, 90);
    for (int i = 0; i < 8; ++i) glDisable(GL_LIGHT0 + i);
    // Clears any earlier error, so the check after the loop sees only errors from setupSceneLight.
    glGetError();
    for (int i = 0; i < 10; ++i) setupSceneLight(lights[i], i, settings);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(glIsEnabled(GL_LIGHT0 + i) != 0, i != 3 && i != 4) << i;
    GLfloat exponent = -1, cutoff = -1;
    glGetLightfv(GL_LIGHT5, GL_SPOT_EXPONENT, &exponent);
    glGetLightfv(GL_LIGHT5, GL_SPOT_CUTOFF, &cutoff);
    EXPECT_EQ(exponent, 0.0f);
    EXPECT_EQ(cutoff, 1.0f);
    glGetLightfv(GL_LIGHT6, GL_SPOT_CUTOFF, &cutoff);
    EXPECT_EQ(cutoff, 90.0f);
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
    EXPECT_EQ(cutoff, 180.0f);

    // With shading mode 0, the light is not switched on.
    settings.shadingMode = 0;
    glDisable(GL_LIGHT0);
    setupSceneLight(lights[0], 0, settings);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
}

// The builtin scene must load and hold "sphere", because the preview draws that shape.
TEST_F(GLFrameTest, LightingPreviewLightsTheSphereWithDirectionalLightsOnly) {
    ASSERT_GE(loadBuiltinScene(), -1);
    ASSERT_NE(findBuiltinObject("sphere"), nullptr);
    SceneX scene;
    new MaterialX(&scene, "defaultMtl");
    // Placed as a new scene's "lighting_cam", which must see the whole
    // ball: the corners show the background.
    auto* camera = new CameraX(&scene, "lighting_cam");
    camera->setProjection(CameraProjection::Perspective);
    camera->setAperture(35);
    camera->setLens(85);
    camera->setTarget(Vector3D(0, 0, 0));
    camera->setEye(Vector3D(0, 0, 9));
    camera->setDistance(9);
    settings.backgroundColor = ColorRGBA(0.3f, 0.3f, 0.3f, 1);
    // A first point light gives no GL light: with no ambient light the
    // sphere is black on the grey background.
    auto* point = new LightX(&scene, "point");
    point->setLightType(0);
    // The display lists are built on the first draw and must be nonzero afterwards.
    EXPECT_EQ(drawLightingPreview(&scene, settings, *camera, nullptr), 0);
    PreviewLightLists& lists = previewLightLists();
    EXPECT_NE(lists.lightIcon, 0u);
    EXPECT_NE(lists.iconBox, 0u);
    EXPECT_NE(lists.sphere, 0u);
    EXPECT_LT(pixel(32, 24)[0], 0.01f);
    for (auto [x, y] : {std::pair{1, 1}, std::pair{62, 1}, std::pair{1, 46}, std::pair{62, 46}})
        EXPECT_NEAR(pixel(x, y)[0], 0.3f, 0.01f) << x << ", " << y;
    // The same type as the second light lights it as a directional light,
    // here from the camera's place.
    auto* second = new LightX(&scene, "second");
    second->setLightType(0);
    second->setMode(camera->mode());
    second->setDistance(9);
    drawLightingPreview(&scene, settings, *camera, second);
    EXPECT_GT(pixel(32, 24)[0], 0.55f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    // An ambient light gives the sphere the base colour times its colour.
    auto* ambient = new LightX(&scene, "ambient");
    ambient->setLightType(3);
    ambient->setIntensity(0.5);
    second->setVisible(false);
    // With only an ambient light of intensity 0.5 visible, the centre's red equals the material's
    // base red times 0.5.
    drawLightingPreview(&scene, settings, *camera, nullptr);
    ColorRGBA base = static_cast<MaterialX*>(scene.materialAt(0))->getBaseColor();
    EXPECT_NEAR(pixel(32, 24)[0], base.r * 0.5f, 0.01f);
    // lists is a reference, so deleting the lists zeros the same ids that were read above.
    deletePreviewLightLists();
    EXPECT_EQ(lists.lightIcon | lists.iconBox | lists.sphere, 0u);
}
