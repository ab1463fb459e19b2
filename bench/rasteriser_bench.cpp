// Rasterises a fixed set of about 200,000 triangles into a 1920 x 1080
// frame with flat shading, at antialias 1, 3 and 5 on 1, 2, 4 and all
// threads, and prints samples per second and parallel efficiency. The
// pictures of every thread count are compared byte for byte.
#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "geometry/packed_obj_db.h"
#include "render/image/image_buffer.h"
#include "render/scene/camera.h"
#include "render/software/software_renderer.h"
#include "render_bench_support.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"

namespace {

class FlatShader : public FragmentShader {
public:
    ColorRGBA shade(SurfaceSample& sample, const FragmentPlanes&, double, double, bool, int, int,
                    int) override {
        // The element index picks one of seven shades, so neighbouring elements differ in colour:
        // element 10 gives k = 3/7 ≈ 0.43 and the colour (0.43, 0.5, 0.57).
        float k = static_cast<float>(sample.element % 7) / 7.0f;
        return ColorRGBA(k, 0.5f, 1.0f - k, 1.0f);
    }
};

// A wavy grid of cols x rows quads (two triangles each) centred at (cx, cy).
void addGrid(SceneX& scene, int index, double cx, double cy, double size, int cols, int rows) {
    PackedObjDB mesh;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            // With size 22 and cols 50, x runs from cx - 11 at i = 0 to cx + 11 at i = 50, so each
            // grid spans size units in x and y around its centre.
            double x = cx + size * (i / double(cols) - 0.5);
            double y = cy + size * (j / double(rows) - 0.5);
            double z = 8.0 * std::sin(i * 0.3 + index) * std::cos(j * 0.25);
            mesh.appendVertex(float(x), float(y), float(z), 0, 0, 0, 0, 1);
        }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // Each row of vertices holds cols + 1 of them, so a + 1 is the right neighbour, a +
            // cols + 1 the one above and a + cols + 2 the diagonal; with cols 50 and a = 0 the
            // triangles are {0, 1, 52} and {0, 52, 51}.
            int a = j * (cols + 1) + i;
            const int t1[3] = {a, a + 1, a + cols + 2};
            const int t2[3] = {a, a + cols + 2, a + cols + 1};
            mesh.addFace(3, t1, 0, 0, -1);
            mesh.addFace(3, t2, 0, 0, -1);
        }
    char name[32];
    std::snprintf(name, sizeof name, "grid%d", index);
    new ObjectP(&scene, name, mesh);
}

}  // namespace

int main() {
    registerBenchMemberClasses();
    SceneX scene;
    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setAspect(1920.0 / 1080.0);
    // 50 grids of 50 x 40 quads: 200,000 triangles over the view.
    int triangles = 0;
    for (int k = 0; k < 50; ++k) {
        // k % 9 and k / 9 lay the grids out nine to a row over six rows; for k = 10 the centre is
        // (-36, -13).
        addGrid(scene, k, -48 + 12 * (k % 9), -24 + 11 * (k / 9), 22, 50, 40);
        triangles += 50 * 40 * 2;
    }
    FlatShader shader;
    SurfaceSample sampleTemplate;
    const int all = omp_get_num_procs();
    const std::vector<int> threadCounts = benchThreadCounts();
    std::printf("triangles %d, 1920 x 1080, nproc %d\n", triangles, all);
    std::printf("%3s %7s %9s %9s %12s %9s %s\n", "aa", "threads", "bin s", "tiles s", "samples/s",
                "eff", "identical");
    for (int aa : {1, 3, 5}) {
        RenderSettings settings;
        settings.width = 1920;
        settings.height = 1080;
        settings.antiAlias = aa;
        double base = 0.0;
        // Declared inside the antialias loop, so each antialias level gets its own reference
        // picture.
        std::vector<float> reference;
        for (int threads : threadCounts) {
            omp_set_num_threads(threads);
            ImageBuffer image(1920, 1080, PixelType::Float);
            double best = 1e30, bestBin = 0.0;
            // Of two rounds only the fastest tile pass counts, with the binning time of that same
            // round.
            for (int round = 0; round < 2; ++round) {
                auto start = std::chrono::steady_clock::now();
                RenderTileSet set(&scene, settings, nullptr, false);
                double bin = secondsSince(start);
                auto loop = std::chrono::steady_clock::now();
                renderTilesParallel(set, sampleTemplate, shader, settings, image, nullptr);
                double tiles = secondsSince(loop);
                if (tiles < best) {
                    best = tiles;
                    bestBin = bin;
                }
            }
            const auto* pixels = static_cast<const float*>(image.pixelData());
            bool identical = true;
            // The first thread count, 1, fills the reference, and every later count is compared
            // against it.
            if (reference.empty())
                reference.assign(pixels, pixels + 1920 * 1080 * 4);
            else
                identical = std::memcmp(reference.data(), pixels, reference.size() * 4) == 0;
            // benchThreadCounts puts 1 first, so base is set before any efficiency is printed;
            // with base 2.0 s and 0.625 s on 4 threads, efficiency is 2.0 / 2.5 = 0.80.
            if (threads == 1) base = best;
            // Each pixel takes aa x aa samples, so antialias 3 gives 1920 x 1080 x 9 = 18,662,400
            // samples.
            double samples = 1920.0 * 1080.0 * aa * aa;
            std::printf("%3d %7d %9.3f %9.3f %12.0f %9.2f %s\n", aa, threads, bestBin, best,
                        samples / best, base / (best * threads), identical ? "yes" : "NO");
        }
    }
    return 0;
}
