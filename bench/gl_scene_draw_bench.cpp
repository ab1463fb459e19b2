// The OpenGL scene pass: 50 bevelled glyphs (five rows of ten) under two
// lights and an ambient light, drawn into a 1280 x 720 off-screen
// framebuffer at the Preview level with editor guides and the heads-up
// display. Prints the first picture (display geometry built), the frames
// per second of later pictures, the size of the geometry drawn, and the
// time of each stage of a picture (frame state and camera, lights and draw
// lists, display geometry, the opaque object pass, guides and overlays, the
// reflection pass).
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/gl_scene_draw_bench.exe
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "geometry/packed_obj_db.h"
#include "gl/gl_camera.h"
#include "gl/gl_context.h"
#include "gl/gl_draw_order.h"
#include "gl/gl_frame_state.h"
#include "gl/gl_guides.h"
#include "gl/gl_hud.h"
#include "gl/gl_mesh_drawing.h"
#include "gl/gl_render_target.h"
#include "gl/gl_scene_pass.h"
#include "gl/gl_screen_overlays.h"
#include "gl/gl_texture_cache_platform.h"
#include "gl/gl_textures.h"
#include "materials/media_cache.h"
#include "render/image/texture_cache.h"
#include "render/render_fixtures.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "test_support/member_classes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

double msSince(Clock::time_point start) {
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
    registerAllMemberClasses();
    initGLExtensions();
    makeSharedContextCurrent(false);
    GLTextureCachePlatform platform;
    TextureCache cache(platform);
    installMediaCache(&cache);

    SceneX scene;
    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setAspect(double(kWidth) / kHeight);
    camera->setTumbleUpDown(-25);
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                        nullptr);
    if (font.failed()) {
        std::printf("cannot load the font: %s\n", font.statusText());
        return 1;
    }
    render_fixtures::addRoundBevelStyle(scene);
    render_fixtures::addGlyphRows(scene, font,
                                  "SOLIDARIUMDRAWSBEVELLEDGLYPHSINOPENGLVIEWSEVERYMOVE");
    auto* ambient = new LightX(&scene, "ambient");
    ambient->setLightType(static_cast<int>(LightType::Ambient));
    ambient->setIntensity(0.2);
    auto* sun = new LightX(&scene, "sun");
    sun->setLightType(static_cast<int>(LightType::Directional));
    sun->transform().setRotate(Vector3D(-60, 30, 0));
    auto* spot = new LightX(&scene, "spot");
    spot->setLightType(static_cast<int>(LightType::Spot));
    spot->transform().setTranslate(Vector3D(100, 400, 300));
    spot->setSpotAngles(25, 40);
    camera->frameVisibleObjects(0.05, false, false, true);

    RenderSettings settings;
    settings.cameraName = "dflt_cam";
    settings.width = settings.outputWidth = kWidth;
    settings.height = settings.outputHeight = kHeight;
    settings.showEditorGuides = true;
    settings.showLightIcons = true;
    settings.showViewBorder = true;
    settings.hudMessage = "Benchmark";

    GLRenderTarget target(GLTargetOptions{}, nullptr, nullptr, kWidth, kHeight, 8, false, true);
    if (!target.usesFramebuffer()) {
        std::printf("no framebuffer target\n");
        return 1;
    }
    target.begin(false);
    glViewport(0, 0, kWidth, kHeight);

    auto start = Clock::now();
    drawScene(&scene, settings);
    double first = msSince(start);
    const int frames = 30;
    int generatedBefore = texturesGenerated();
    start = Clock::now();
    for (int i = 0; i < frames; ++i) drawScene(&scene, settings);
    double perFrame = msSince(start) / frames;
    std::printf("textures made over %d pictures: %d\n", frames,
                texturesGenerated() - generatedBefore);

    // The pass without the objects, and lit without textures.
    auto timePass = [&](RenderSettings variant) {
        auto t = Clock::now();
        for (int i = 0; i < frames; ++i) drawScene(&scene, variant);
        return msSince(t) / frames;
    };
    RenderSettings noObjects = settings;
    noObjects.drawObjects = false;
    double withoutObjects = timePass(noObjects);
    RenderSettings untextured = settings;
    untextured.shadingMode = 1;
    double litOnly = timePass(untextured);

    // The geometry the object passes send: display vertices and the
    // triangles of their faces.
    long long vertices = 0, triangles = 0;
    for (int o = 0; o < scene.objectCount(); ++o) {
        PackedObjDB* geometry = scene.objectAt(o)->displayGeometry(DetailLevel::Preview, nullptr);
        if (geometry == nullptr) continue;
        vertices += geometry->vertices().count;
        for (const PackedElement& element : geometry->elements())
            if (element.kind == 0 && element.cornerCount >= 3 && element.cornerCount != 0xFFFF)
                triangles += element.cornerCount - 2;
    }

    // The stages of one picture, each run on its own as the pass runs it.
    double stages[6] = {};
    for (int i = 0; i < frames; ++i) {
        start = Clock::now();
        setupFrameState(&scene, settings);
        setUpGLCamera(&scene, settings, *camera);
        stages[0] += msSince(start);
        start = Clock::now();
        for (int l = 0; l < scene.lightCount(); ++l)
            setupSceneLight(dynamic_cast<LightX*>(scene.lightAt(l)), l, settings);
        GrowArray<Object*> drawList(0, 10);
        for (int o = 0; o < scene.objectCount(); ++o)
            if (!isOutsideView(*camera, *scene.objectAt(o), settings, DetailLevel::Preview))
                collectDrawMembers(scene.objectAt(o), &drawList, nullptr, nullptr);
        GrowArray<int> depth(0, 10), opaque(0, 10), blended(0, 10);
        orderDrawList(drawList, depth, opaque, blended, &scene, settings);
        stages[1] += msSince(start);
        start = Clock::now();
        for (Object* object : drawList) object->displayGeometry(DetailLevel::Preview, nullptr);
        stages[2] += msSince(start);
        start = Clock::now();
        std::vector<std::uint8_t> marks(drawList.count, 0);
        for (int index : opaque)
            drawObjectMeshes(*drawList[index], settings, index, nullptr, 2, &marks[index]);
        stages[3] += msSince(start);
        start = Clock::now();
        for (int index = 0; index < drawList.count; ++index)
            if (marks[index] != 0) drawObjectReflections(*drawList[index], settings, index);
        stages[5] += msSince(start);
        start = Clock::now();
        drawGroundGrid(&scene, settings);
        drawLightIcons(&scene, settings);
        drawViewBorder(&scene, settings);
        drawHud(&scene, settings);
        stages[4] += msSince(start);
    }
    target.end();

    std::printf("nproc %u, 50 bevelled glyphs, %d x %d, Preview level\n",
                std::thread::hardware_concurrency(), kWidth, kHeight);
    std::printf("display geometry: %lld vertices, %lld face triangles\n", vertices, triangles);
    std::printf("first picture (display geometry built): %.1f ms\n", first);
    std::printf("later pictures: %.2f ms, %.1f frames per second\n", perFrame, 1000.0 / perFrame);
    std::printf("  pass without objects         %8.3f ms\n", withoutObjects);
    std::printf("  pass lit, untextured         %8.3f ms\n", litOnly);
    const char* names[6] = {"frame state and camera",    "lights and draw lists",
                            "display geometry (cached)", "opaque object pass",
                            "guides and overlays",       "reflection pass"};
    for (int k = 0; k < 6; ++k) std::printf("  %-28s %8.3f ms\n", names[k], stages[k] / frames);
    installMediaCache(nullptr);
    std::fflush(stdout);
    // The scene's members go before the cache they hold textures of.
    std::_Exit(0);
}
