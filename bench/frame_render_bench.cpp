// Renders a fixed scene of 50 bevelled, extruded glyphs on a ground
// plane under a spot and a directional light at 1920 x 1080, antialias 1, 3
// and 5, shadows off and on (softness 1 and 6), on 1, 2, 4 and all
// threads. Prints the time of each stage (shadow maps, binning, tile loop,
// post blur), samples per second, peak memory and parallel efficiency, and
// checks that every thread count gives the same picture. Each figure is the
// fastest of --repeat N renders (3 by default), made in rounds over the
// thread counts; "busy" is the mean over the slowest worker's busy time in
// the tile loop (1.00: evenly loaded), "faults" the page faults taken
// during the tile loop.
// Options: --quick (antialias 1 only), --aa N, --shadows off|1|6,
// --threads N (one count only), --workers (each worker's busy time),
// --hash (a hash of the picture's float pixels, to compare builds),
// --busy N (N other processes keep a processor busy each while the
// renders run, as a desktop's other programs do), --warm (each timed
// render follows an untimed one on the same thread count, so that the
// processors a larger count adds are already running, as they are through
// an animation; without it they start from idle after the smaller counts'
// renders). After each table a line gives the time on all threads over the
// best thread count's time.
#include <omp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/packed_obj_db.h"
#include "render/image/image_buffer.h"
#include "render/render_fixtures.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "render/software/material_shading.h"
#include "render/software/shadow_map.h"
#include "render/software/software_renderer.h"
#include "render_bench_support.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "text/fonts/font.h"

namespace {

// FNV-1a over the bytes of the pixels.
unsigned long long pictureHash(const float* pixels, size_t count) {
    unsigned long long hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(pixels);
    for (size_t i = 0; i < count * sizeof(float); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Stages {
    double shadows = 0, binning = 0, tiles = 0, blur = 0;
    long binFaults = 0, tileFaults = 0, blurFaults = 0;  // page faults taken in each
    double total() const { return shadows + binning + tiles + blur; }
};

// The stages of renderSceneFrame, timed one by one.
Stages renderTimed(SceneX& scene, RenderSettings& settings, ImageBuffer& image,
                   TileLoopTimes* loopTimes) {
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
    long faults = minorFaults();
    GrowArray<Object*> objects;
    RenderTileSet set(&scene, settings, nullptr, false, &objects);
    primeMaterials(objects);
    auto* camera = dynamic_cast<Camera*>(scene.findCamera("dflt_cam"));
    MaterialShader shader(&scene);
    t.binning = secondsSince(start);
    t.binFaults = minorFaults() - faults;
    start = std::chrono::steady_clock::now();
    faults = minorFaults();
    SurfaceSample sampleTemplate = frameSampleTemplate(camera->worldMatrix().getTranslation());
    renderTilesParallel(set, sampleTemplate, shader, settings, image, nullptr, nullptr, loopTimes);
    t.tiles = secondsSince(start);
    t.tileFaults = minorFaults() - faults;
    start = std::chrono::steady_clock::now();
    faults = minorFaults();
    if (settings.postBlur > 0) {
        image.blurPremultiplied(static_cast<float>(settings.postBlur));
    }
    t.blur = secondsSince(start);
    t.blurFaults = minorFaults() - faults;
    for (int i = 0; i < scene.lightCount(); ++i)
        dynamic_cast<LightX*>(scene.lightAt(i))->setShadowMap(nullptr);
    return t;
}

// Processes that each keep one processor busy until they are ended (or
// this program ends).
class BusyProcesses {
public:
    explicit BusyProcesses(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyProcesses() {
        for (pid_t pid : pids_) kill(pid, SIGKILL);
        for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

private:
    std::vector<pid_t> pids_;
};

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, workers = false, hash = false, warm = false;
    int onlyAa = 0, onlyThreads = 0, repeat = 3, busyCount = 0;
    const char* onlyShadows = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--workers") == 0)
            workers = true;
        else if (std::strcmp(argv[i], "--hash") == 0)
            hash = true;
        else if (std::strcmp(argv[i], "--warm") == 0)
            warm = true;
        else if (std::strcmp(argv[i], "--aa") == 0 && hasValue)
            onlyAa = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--threads") == 0 && hasValue)
            onlyThreads = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--repeat") == 0 && hasValue)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--shadows") == 0 && hasValue)
            onlyShadows = argv[++i];
        else if (std::strcmp(argv[i], "--busy") == 0 && hasValue)
            busyCount = std::max(0, std::atoi(argv[++i]));
        else {
            std::printf(
                "usage: frame_render_bench [--quick] [--aa N] [--shadows off|1|6] "
                "[--threads N] [--repeat N] [--workers] [--hash] [--busy N] [--warm]\n");
            return 2;
        }
    }
    registerBenchMemberClasses();
    SceneX scene;
    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setAspect(1920.0 / 1080.0);
    camera->setTumbleUpDown(-25);
    // Five rows of ten bevelled glyphs on a ground plane.
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                        nullptr);
    if (font.failed()) {
        std::printf("cannot load the font: %s\n", font.statusText());
        return 1;
    }
    render_fixtures::addRoundBevelStyle(scene);
    render_fixtures::addGlyphRows(scene, font,
                                  "SOLIDARIUMRENDERSBEVELLEDGLYPHSWITHSHADOWSANDLIGHTS");
    addGround(scene);
    int triangles = 0;
    for (int i = 0; i < scene.objectCount(); ++i) {
        scene.objectAt(i)->evaluateWorldGeometry(DetailLevel::Render);
        PackedObjDB* mesh = scene.objectAt(i)->baseGeometry(DetailLevel::Render);
        if (mesh == nullptr) continue;
        for (const PackedElement& e : mesh->elements())
            if (e.kind == kMeshFace && e.cornerCount >= 3 && e.cornerCount != 0xFFFF)
                triangles += e.cornerCount - 2;
    }
    auto* sun = new LightX(&scene, "sun");
    sun->setLightType(static_cast<int>(LightType::Directional));
    sun->transform().setRotate(Vector3D(-60, 30, 0));
    sun->setIntensity(0.7);
    auto* spot = new LightX(&scene, "spot");
    spot->setLightType(static_cast<int>(LightType::Spot));
    spot->transform().setTranslate(Vector3D(100, 400, 300));
    spot->transform().setRotate(Vector3D(-50, 15, 0));
    spot->setSpotAngles(25, 40);
    camera->frameVisibleObjects(0.05, false, false, true);
    spot->setIntensity(0.5);

    const int all = omp_get_num_procs();
    std::vector<int> threadCounts = benchThreadCounts();
    if (onlyThreads > 0) threadCounts = {onlyThreads};
    // With processors kept busy, the count of the processors left is measured
    // too: the thread count a user would pick knowing of the other programs.
    const int left = all - busyCount;
    if (onlyThreads == 0 && busyCount > 0 && left > 0 &&
        std::find(threadCounts.begin(), threadCounts.end(), left) == threadCounts.end())
        threadCounts.insert(threadCounts.end() - 1, left);
    std::printf("triangles %d, 1920 x 1080, nproc %d, busy processes %d\n", triangles, all,
                busyCount);
    BusyProcesses busyProcesses(busyCount);
    std::printf("%2s %-12s %3s %8s %8s %8s %8s %8s %12s %5s %5s %5s %7s %8s %s\n", "aa", "shadows",
                "thr", "shadow", "bin", "tiles", "blur", "total", "samples/s", "eff", "ser%",
                "busy", "faults", "peakMB", "same");
    struct Shadows {
        const char* name;
        const char* option;
        bool on;
        int softness;
    } shadowModes[] = {
        {"off", "off", false, 6}, {"softness 1", "1", true, 1}, {"softness 6", "6", true, 6}};
    std::vector<int> aas = quick ? std::vector<int>{1} : std::vector<int>{1, 3, 5};
    if (onlyAa > 0) aas = {onlyAa};
    for (int aa : aas) {
        for (const Shadows& mode : shadowModes) {
            if (onlyShadows != nullptr && std::strcmp(onlyShadows, mode.option) != 0) continue;
            sun->setShadow(mode.on);
            spot->setShadow(mode.on);
            sun->setShadowSoftness(mode.softness);
            spot->setShadowSoftness(mode.softness);
            RenderSettings settings;
            settings.width = 1920;
            settings.height = 1080;
            settings.antiAlias = aa;
            settings.renderLevel = true;  // final quality: the Render meshes
            settings.renderShadows = mode.on;
            settings.shadowMapSize = 1024;
            settings.postBlur = 1.5;
            double base = 0, baseCpu = 0;
            std::vector<float> reference;
            // The renders go in rounds over the thread counts, so that a
            // slow spell of the host falls on every count alike.
            struct Best {
                Stages t;
                TileLoopTimes loopTimes;
                bool same = true;
                unsigned long long hashValue = 0;
            };
            std::vector<Best> best(threadCounts.size());
            for (int run = 0; run < repeat; ++run) {
                for (size_t c = 0; c < threadCounts.size(); ++c) {
                    omp_set_num_threads(threadCounts[c]);
                    if (warm) {
                        ImageBuffer warmUp(1920, 1080, PixelType::Float);
                        renderTimed(scene, settings, warmUp, nullptr);
                    }
                    ImageBuffer image(1920, 1080, PixelType::Float);
                    TileLoopTimes times;
                    Stages s = renderTimed(scene, settings, image, &times);
                    Best& b = best[c];
                    if (run == 0 || s.total() < b.t.total()) {
                        b.t = s;
                        b.loopTimes = times;
                    }
                    const auto* pixels = static_cast<const float*>(image.pixelData());
                    if (hash && run == 0)
                        b.hashValue = pictureHash(pixels, size_t{1920} * 1080 * 4);
                    if (reference.empty())
                        reference.assign(pixels, pixels + 1920 * 1080 * 4);
                    else if (std::memcmp(reference.data(), pixels, reference.size() * 4) != 0)
                        b.same = false;
                }
            }
            for (size_t c = 0; c < threadCounts.size(); ++c) {
                const int threads = threadCounts[c];
                const Stages& t = best[c].t;
                TileLoopTimes& loopTimes = best[c].loopTimes;
                const bool same = best[c].same;
                const unsigned long long hashValue = best[c].hashValue;
                loopTimes.busySeconds.resize(static_cast<size_t>(threads), 0.0);
                loopTimes.cpuSeconds.resize(static_cast<size_t>(threads), 0.0);
                loopTimes.tiles.resize(static_cast<size_t>(threads), 0);
                double busyMax = 0, busySum = 0, cpuSum = 0;
                for (int k = 0; k < threads; ++k) {
                    busyMax = std::max(busyMax, loopTimes.busySeconds[k]);
                    busySum += loopTimes.busySeconds[k];
                    cpuSum += loopTimes.cpuSeconds[k];
                }
                if (threads == 1) baseCpu = cpuSum;
                const double balance = busyMax > 0 ? busySum / threads / busyMax : 0.0;
                if (threads == 1) base = t.total();
                double samples = 1920.0 * 1080.0 * aa * aa;
                double serial = (t.binning + t.blur) / t.total() * 100.0;
                std::printf(
                    "%2d %-12s %3d %8.4f %8.4f %8.4f %8.4f %8.4f %12.0f %5.2f %5.1f %5.2f %7ld "
                    "%8.1f "
                    "%s\n",
                    aa, mode.name, threads, t.shadows, t.binning, t.tiles, t.blur, t.total(),
                    samples / t.total(), base > 0 ? base / (t.total() * threads) : 0.0, serial,
                    balance, t.tileFaults, peakMemoryKb() / 1024.0, same ? "yes" : "NO");
                if (hash) std::printf("     picture hash %016llx\n", hashValue);
                if (workers) {
                    for (int k = 0; k < threads; ++k)
                        std::printf("     worker %d: %d tiles, busy %.3f s, processor %.3f s\n", k,
                                    loopTimes.tiles[k], loopTimes.busySeconds[k],
                                    loopTimes.cpuSeconds[k]);
                    std::printf("     tile loop: processor time %.3f s, %.2f of one thread's\n",
                                cpuSum, baseCpu > 0 ? cpuSum / baseCpu : 0.0);
                    std::printf("     page faults: binning %ld, tile loop %ld, blur %ld\n",
                                t.binFaults, t.tileFaults, t.blurFaults);
                }
                std::fflush(stdout);
            }
            double bestTotal = 1e300;
            int bestThreads = 0;
            for (size_t c = 0; c < threadCounts.size(); ++c)
                if (best[c].t.total() < bestTotal) {
                    bestTotal = best[c].t.total();
                    bestThreads = threadCounts[c];
                }
            std::printf("   all threads (%d) / best (%d threads): %.2f\n", threadCounts.back(),
                        bestThreads, best.back().t.total() / bestTotal);
            std::fflush(stdout);
        }
    }
    return 0;
}
