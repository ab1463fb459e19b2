// Renders a fixed scene of 50 bevelled, letter-like blocks on a ground
// plane under a spot and a directional light at 1920 x 1080, antialias 1, 3
// and 5, shadows off and on (softness 1 and 6), on 1, 2, 4 and all
// threads. Prints the time of each stage (shadow maps, binning, tile loop,
// post blur), samples per second, peak memory and parallel efficiency, and
// checks that every thread count gives the same picture.
#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "geometry/packed_obj_db.h"
#include "render/camera.h"
#include "render/image_buffer.h"
#include "render/light.h"
#include "render/material_shading.h"
#include "render/shadow_map.h"
#include "render/software_renderer.h"
#include "render_bench_support.h"
#include "scene/container/scene_x.h"
#include "scene/primitives/object_p.h"

namespace {

// A block of size sx x sy x sz whose edges are rounded by radius: every
// face of a cube cut into n x n quads, pushed out onto the rounded block.
void addBevelledBlock(SceneX& scene, const char* name, Vector3D centre, double sx, double sy,
                      double sz, double radius, int n) {
    PackedObjDB mesh;
    const Vector3D half(sx / 2 - radius, sy / 2 - radius, sz / 2 - radius);
    auto place = [&](Vector3D p) {
        // p on the unit cube: clamp to the inner box, push out by radius.
        Vector3D inner(std::clamp(p.x * sx / 2, -half.x, half.x),
                       std::clamp(p.y * sy / 2, -half.y, half.y),
                       std::clamp(p.z * sz / 2, -half.z, half.z));
        Vector3D d(p.x * sx / 2 - inner.x, p.y * sy / 2 - inner.y, p.z * sz / 2 - inner.z);
        double l = std::sqrt(dot3D(d, d));
        Vector3D nrm = l > 0 ? d * (1.0 / l) : Vector3D(0, 0, 1);
        Vector3D q = inner + nrm * radius + centre;
        return std::make_pair(q, nrm);
    };
    // Faces: axis, sign.
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            int base = mesh.vertices.count;
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    double a = 2.0 * i / n - 1, b = 2.0 * j / n - 1;
                    Vector3D p = axis == 0   ? Vector3D(sign, a * sign, b)
                                 : axis == 1 ? Vector3D(b, sign, a * sign)
                                             : Vector3D(a * sign, b, sign);
                    auto [q, nrm] = place(p);
                    mesh.appendVertex(float(q.x), float(q.y), float(q.z), 0, 0, float(nrm.x),
                                      float(nrm.y), float(nrm.z));
                }
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    int a = base + j * (n + 1) + i;
                    const int quad[4] = {a, a + 1, a + n + 2, a + n + 1};
                    mesh.addFace(4, quad, 0, 0, -1);
                }
        }
    new ObjectP(&scene, name, mesh);
}

void addGround(SceneX& scene) {
    PackedObjDB mesh;
    const double c[4][2] = {{-400, -300}, {400, -300}, {400, 300}, {-400, 300}};
    for (auto& p : c) mesh.appendVertex(float(p[0]), -20.0f, float(p[1]), 0, 0, 0, 1, 0);
    const int face[4] = {0, 3, 2, 1};
    mesh.addFace(4, face, 0, 0, -1);
    new ObjectP(&scene, "ground", mesh);
}

long peakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

struct Stages {
    double shadows = 0, binning = 0, tiles = 0, blur = 0;
    double total() const { return shadows + binning + tiles + blur; }
};

// The stages of renderSceneFrame, timed one by one.
Stages renderTimed(SceneX& scene, RenderSettings& settings, ImageBuffer& image) {
    Stages t;
    auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<ShadowMap>> maps;
    for (int i = 0; i < scene.lightCount(); ++i) {
        auto* light = dynamic_cast<LightX*>(scene.lightAt(i));
        light->updateDirection();
        ShadowMap* map = settings.renderShadows && light->castsShadow()
                             ? renderShadowMap(&scene, light, settings)
                             : nullptr;
        light->setShadowMap(map);
        if (map != nullptr) maps.emplace_back(map);
    }
    t.shadows = secondsSince(start);
    start = std::chrono::steady_clock::now();
    GrowArray<Object*> objects;
    RenderTileSet set(&scene, settings, nullptr, false, &objects);
    primeMaterials(objects);
    auto* camera = dynamic_cast<Camera*>(scene.findCamera("dflt_cam"));
    MaterialShader shader(&scene, camera->worldMatrix().getTranslation());
    t.binning = secondsSince(start);
    start = std::chrono::steady_clock::now();
    SurfaceSample sampleTemplate;
    renderTilesParallel(set, sampleTemplate, shader, settings, image, nullptr);
    t.tiles = secondsSince(start);
    start = std::chrono::steady_clock::now();
    if (settings.postBlur > 0) {
        image.unpremultiply();
        image.blur(static_cast<float>(settings.postBlur), nullptr);
        image.premultiply();
    }
    t.blur = secondsSince(start);
    for (int i = 0; i < scene.lightCount(); ++i)
        dynamic_cast<LightX*>(scene.lightAt(i))->setShadowMap(nullptr);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    registerBenchMemberClasses();
    SceneX scene;
    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setAspect(1920.0 / 1080.0);
    camera->setTumbleUpDown(-20);
    camera->setDistance(520);
    int triangles = 2;
    for (int k = 0; k < 50; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "glyph%d", k);
        double x = -270 + 55 * (k % 10), y = 10 + 60 * (k / 10 % 2), z = -80 + 40 * (k / 20);
        addBevelledBlock(scene, name, Vector3D(x, y, z), 40, 50 + 5 * (k % 3), 20, 4, 14);
        triangles += 6 * 14 * 14 * 2;
    }
    addGround(scene);
    auto* sun = new LightX(&scene, "sun");
    sun->setLightType(static_cast<int>(LightType::Directional));
    sun->transform().setRotate(Vector3D(-60, 30, 0));
    sun->setIntensity(0.7);
    auto* spot = new LightX(&scene, "spot");
    spot->setLightType(static_cast<int>(LightType::Spot));
    spot->transform().setTranslate(Vector3D(100, 400, 300));
    spot->transform().setRotate(Vector3D(-50, 15, 0));
    spot->setSpotAngles(25, 40);
    spot->setIntensity(0.5);

    const int all = omp_get_num_procs();
    const std::vector<int> threadCounts = benchThreadCounts();
    std::printf("triangles %d, 1920 x 1080, nproc %d\n", triangles, all);
    std::printf("%2s %-12s %3s %8s %8s %8s %8s %8s %12s %5s %5s %8s %s\n", "aa", "shadows", "thr",
                "shadow", "bin", "tiles", "blur", "total", "samples/s", "eff", "ser%", "peakMB",
                "same");
    struct Shadows {
        const char* name;
        bool on;
        int softness;
    } shadowModes[] = {{"off", false, 6}, {"softness 1", true, 1}, {"softness 6", true, 6}};
    std::vector<int> aas = quick ? std::vector<int>{1} : std::vector<int>{1, 3, 5};
    for (int aa : aas) {
        for (const Shadows& mode : shadowModes) {
            sun->setShadow(mode.on);
            spot->setShadow(mode.on);
            sun->setShadowSoftness(mode.softness);
            spot->setShadowSoftness(mode.softness);
            RenderSettings settings;
            settings.width = 1920;
            settings.height = 1080;
            settings.antiAlias = aa;
            settings.renderShadows = mode.on;
            settings.shadowMapSize = 1024;
            settings.postBlur = 1.5;
            double base = 0;
            std::vector<float> reference;
            for (int threads : threadCounts) {
                omp_set_num_threads(threads);
                ImageBuffer image(1920, 1080, PixelType::Float);
                Stages t = renderTimed(scene, settings, image);
                const auto* pixels = static_cast<const float*>(image.pixelData());
                bool same = true;
                if (reference.empty())
                    reference.assign(pixels, pixels + 1920 * 1080 * 4);
                else
                    same = std::memcmp(reference.data(), pixels, reference.size() * 4) == 0;
                if (threads == 1) base = t.total();
                double samples = 1920.0 * 1080.0 * aa * aa;
                double serial = (t.binning + t.blur) / t.total() * 100.0;
                std::printf(
                    "%2d %-12s %3d %8.3f %8.3f %8.3f %8.3f %8.3f %12.0f %5.2f %5.1f %8.1f %s\n", aa,
                    mode.name, threads, t.shadows, t.binning, t.tiles, t.blur, t.total(),
                    samples / t.total(), base / (t.total() * threads), serial,
                    peakMemoryKb() / 1024.0, same ? "yes" : "NO");
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
