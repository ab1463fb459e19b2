// The multi-pass OpenGL renderer on a 1280 x 720 frame of 50 bevelled,
// extruded glyphs: antialias 1, 3 and 5, each plain, with depth of field
// (3 x 3 samples) and with motion blur (4 samples), once with antialias by
// multisampled targets (where framebuffer blits exist) and once by
// accumulation passes. Reports the time of a frame (read back included), the
// scene draws it took and the time per draw. A Win32-world program: run it
// on the test display,
//   tools/win32-session.sh run build/win32 build/bench/gl_render_bench.exe
//
// The scene is drawn by a stand-in for the scene pass: the glyphs' Render
// meshes in one display list, lit by one light through the camera's
// projection, with the sample's sub-pixel shift.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "animation/animation_members.h"
#include "core/matrix4x4.h"
#include "extrusion/extrusion_members.h"
#include "geometry/packed_obj_db.h"
#include "gl/gl_context.h"
#include "gl/gl_renderer.h"
#include "materials/materials_members.h"
#include "render/image/image_buffer.h"
#include "render/render_fixtures.h"
#include "render/render_members.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "scene/model/scene_x.h"
#include "text/fonts/font.h"
#include "text/text_members.h"
#include "win32_benchmark.h"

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
        for (const PackedElement& e : mesh->elements()) {
            if (e.kind != kMeshFace || e.cornerCount < 3 || e.cornerCount == 0xFFFF) continue;
            glBegin(GL_POLYGON);
            for (int c = 0; c < e.cornerCount; ++c) {
                const PackedVertex& v = mesh->vertices()[mesh->indexPool()[e.firstIndex + c]];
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

// The scene, built once for every case.
struct World {
    SceneX scene;
    StillClock clock;
    std::unique_ptr<GLRenderer> renderer;
    int triangles = 0;
    bool blits = false;
    bool ready = false;
};

World& world() {
    static World* w = [] {
        registerExtrusionMembers();
        registerTextMembers();
        registerMaterialsMembers();
        registerRenderMembers();
        registerAnimationMembers();
        auto* made = new World;
        SceneX& scene = made->scene;
        auto* camera = new CameraX(&scene, "dflt_cam");
        camera->setAspect(1280.0 / 720.0);
        camera->setTumbleUpDown(-25);
        camera->setDistance(700);
        quorvane::Font font(false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                            nullptr);
        if (font.failed()) {
            std::fprintf(stderr, "cannot load the font: %s\n", font.statusText());
            return made;
        }
        render_fixtures::addRoundBevelStyle(scene);
        render_fixtures::addGlyphRows(scene, font,
                                      "SOLIDARIUMRENDERSBEVELLEDGLYPHSWITHSHADOWSANDLIGHTS");
        for (int i = 0; i < scene.objectCount(); ++i) {
            scene.objectAt(i)->evaluateWorldGeometry(DetailLevel::Render);
            PackedObjDB* mesh = scene.objectAt(i)->baseGeometry(DetailLevel::Render);
            if (mesh == nullptr) continue;
            for (const PackedElement& e : mesh->elements())
                if (e.kind == kMeshFace && e.cornerCount >= 3 && e.cornerCount != 0xFFFF)
                    made->triangles += e.cornerCount - 2;
        }
        made->renderer = std::make_unique<GLRenderer>();
        made->renderer->setFrameClock(&made->clock);
        made->blits = glGlobals().blitSupported;
        made->ready = true;
        return made;
    }();
    return *w;
}

// One frame: antialias range(0); effect range(1): 0 none, 1 depth of field
// 3 x 3, 2 motion blur 4; range(2) 1 antialias by accumulation passes, 0 by
// multisampled targets.
void BM_GLFrame(benchmark::State& state) {
    World& w = world();
    if (!w.ready) {
        state.SkipWithError("the scene could not be built");
        return;
    }
    const bool accumulate = state.range(2) != 0;
    if (!accumulate && !w.blits) {
        state.SkipWithError("no framebuffer blits: antialias is always accumulated");
        return;
    }
    glGlobals().blitSupported = w.blits && !accumulate;
    RenderSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.antiAlias = static_cast<int>(state.range(0));
    settings.dofSamples = state.range(1) == 1 ? 3 : 1;
    settings.motionBlurSamples = state.range(1) == 2 ? 4 : 1;
    settings.shutter = 0.5;
    settings.fieldOrder = 4;
    int draws = 0;
    w.renderer->setSceneDrawer([&](Scene*, RenderSettings& s) {
        ++draws;
        return drawStandIn(w.scene, s);
    });
    ImageBuffer image;
    w.renderer->renderToImage(image, &w.scene, settings, true);  // targets made
    draws = 0;
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        w.renderer->renderToImage(image, &w.scene, settings, true);
        total += seconds(start);
    }
    glGlobals().blitSupported = w.blits;
    const double frames = static_cast<double>(state.iterations());
    state.counters["draws"] = draws / frames;
    state.counters["ms_per_draw"] = total * 1000.0 / draws;
    state.counters["triangles"] = w.triangles;
    state.SetLabel(accumulate ? "antialias by accumulation" : "antialias by multisampling");
}

BENCHMARK(BM_GLFrame)
    ->ArgNames({"aa", "effect", "accumulate"})
    ->ArgsProduct({{1, 3, 5}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
