// The multi-pass OpenGL renderer on a 1280 x 720 frame of 50 bevelled,
// extruded glyphs: antialias 1, 3 and 5, each plain, with depth of field
// (3 x 3 samples) and with motion blur (4 samples), once with antialias by
// multisampled targets (where framebuffer blits exist) and once by
// accumulation passes. Prints the time of a frame (read back included), the
// scene draws it took and the time per draw. Runs under the Win32 harness:
//   tools/win32-session.sh run build/win32 build/bench/gl_render_bench.exe
//
// The scene is drawn by a stand-in for the scene pass: the glyphs' Render
// meshes in one display list, lit by one light through the camera's
// projection, with the sample's sub-pixel shift.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "animation/animation_members.h"
#include "core/matrix4x4.h"
#include "extrusion/extrusion_members.h"
#include "geometry/packed_obj_db.h"
#include "materials/materials_members.h"
#include "render/camera.h"
#include "render/gl/gl_context.h"
#include "render/gl/gl_renderer.h"
#include "render/image_buffer.h"
#include "render/render_fixtures.h"
#include "render/render_members.h"
#include "render/render_settings.h"
#include "scene/container/scene_x.h"
#include "text/fonts/font.h"
#include "text/text_members.h"

namespace {

GLuint sceneList = 0;

void buildSceneList(SceneX& scene) {
    sceneList = glGenLists(1);
    glNewList(sceneList, GL_COMPILE);
    for (int i = 0; i < scene.objectCount(); ++i) {
        Object* object = scene.objectAt(i);
        PackedObjDB* mesh = object->baseGeometry(DetailLevel::Render);
        if (mesh == nullptr) continue;
        const Matrix4x4& m = object->worldMatrix();
        double world[16];
        for (int k = 0; k < 16; ++k) world[k] = m[k];
        glPushMatrix();
        glMultMatrixd(world);
        for (const PackedElement& e : mesh->elements) {
            if (e.kind != kMeshFace || e.cornerCount < 3 || e.cornerCount == 0xFFFF) continue;
            glBegin(GL_POLYGON);
            for (int c = 0; c < e.cornerCount; ++c) {
                const PackedVertex& v = mesh->vertices[mesh->indexPool[e.firstIndex + c]];
                glNormal3f(v.nx, v.ny, v.nz);
                glVertex3f(v.px, v.py, v.pz);
            }
            glEnd();
        }
        glPopMatrix();
    }
    glEndList();
}

int drawStandIn(SceneX& scene, RenderSettings& settings) {
    auto* camera = renderCamera(&scene, settings);
    if (camera == nullptr) return -1;
    if (sceneList == 0) buildSceneList(scene);
    glClearColor(0.1f, 0.1f, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslated(2 * settings.subPixelX / settings.width, 2 * settings.subPixelY / settings.height,
                 0);
    Matrix4x4 projection, view;
    camera->projectionMatrix(projection, settings.width / settings.height);
    double p[16], v[16];
    invertMatrix(view, camera->worldMatrix());
    for (int k = 0; k < 16; ++k) p[k] = projection[k], v[k] = view[k];
    glMultMatrixd(p);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(v);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float direction[4] = {0.3f, 0.8f, 0.5f, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glEnable(GL_NORMALIZE);
    glCallList(sceneList);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    return 0;
}

// A clock that does not move the scene: motion blur samples its frames.
class StillClock : public GLFrameClock {
public:
    double currentFrame() override { return frame; }
    double framesPerSecond() override { return 30.0; }
    void setCurrentFrame(double f, bool) override { frame = f; }
    void setCurrentFrameValue(double f) override { frame = f; }
    double frame = 0.0;
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
    registerExtrusionMembers();
    registerTextMembers();
    registerMaterialsMembers();
    registerRenderMembers();
    registerAnimationMembers();
    SceneX scene;
    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setAspect(1280.0 / 720.0);
    camera->setTumbleUpDown(-25);
    camera->setDistance(700);
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                        nullptr);
    if (font.failed()) {
        std::printf("cannot load the font: %s\n", font.statusText());
        return 1;
    }
    render_fixtures::addRoundBevelStyle(scene);
    const char* text = "SOLIDARIUMRENDERSBEVELLEDGLYPHSWITHSHADOWSANDLIGHTS";
    int triangles = 0;
    for (int k = 0; k < 50; ++k)
        render_fixtures::addGlyph(scene, font, text[k], k, 40.0)
            ->transform()
            .setTranslate(Vector3D(-260 + 52 * (k % 10), -20, -160 + 60 * (k / 10)));
    for (int i = 0; i < scene.objectCount(); ++i) {
        scene.objectAt(i)->evaluateWorldGeometry(DetailLevel::Render);
        PackedObjDB* mesh = scene.objectAt(i)->baseGeometry(DetailLevel::Render);
        if (mesh == nullptr) continue;
        for (const PackedElement& e : mesh->elements)
            if (e.kind == kMeshFace && e.cornerCount >= 3 && e.cornerCount != 0xFFFF)
                triangles += e.cornerCount - 2;
    }

    StillClock clock;
    GLRenderer renderer;
    renderer.setFrameClock(&clock);
    renderer.setSceneDrawer([&scene](Scene*, RenderSettings& s) { return drawStandIn(scene, s); });
    const bool blits = glGlobals().blitSupported;
    makeSharedContextCurrent(false);
    std::printf("gl_render_bench: 1280 x 720, 50 glyphs, %d triangles, %u cores, %s\n", triangles,
                std::thread::hardware_concurrency(),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    wglMakeCurrent(nullptr, nullptr);
    std::printf("%-14s %-6s %-8s %8s %6s %10s\n", "antialias by", "aa", "effect", "ms/frame",
                "draws", "ms/draw");
    for (bool accumulate : {false, true}) {
        if (accumulate) glGlobals().blitSupported = false;
        else if (!blits) continue;
        for (int aa : {1, 3, 5}) {
            for (int effect = 0; effect < 3; ++effect) {
                RenderSettings settings;
                settings.width = 1280;
                settings.height = 720;
                settings.antiAlias = aa;
                settings.dofSamples = effect == 1 ? 3 : 1;
                settings.motionBlurSamples = effect == 2 ? 4 : 1;
                settings.shutter = 0.5;
                settings.fieldOrder = 4;
                int draws = 0;
                renderer.setSceneDrawer([&](Scene*, RenderSettings& s) {
                    ++draws;
                    return drawStandIn(scene, s);
                });
                ImageBuffer image;
                renderer.renderToImage(image, &scene, settings, true);  // warm-up
                draws = 0;
                const int frames = 3;
                auto start = std::chrono::steady_clock::now();
                for (int f = 0; f < frames; ++f) renderer.renderToImage(image, &scene, settings, true);
                const double ms = seconds(start) * 1000.0 / frames;
                const int perFrame = draws / frames;
                const char* names[] = {"none", "dof 3", "blur 4"};
                std::printf("%-14s %-6d %-8s %8.1f %6d %10.2f\n",
                            accumulate ? "accumulation" : "multisampling", aa, names[effect], ms,
                            perFrame, ms / perFrame);
                std::fflush(stdout);
            }
        }
    }
    glGlobals().blitSupported = blits;
    return 0;
}
