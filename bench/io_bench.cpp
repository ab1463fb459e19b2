// Reading and writing speed: OBJ import, model formats, scene load and
// scene save.
//
// Every input is generated here into a temporary folder:
// - OBJ models (v/vt/vn lines and quads) of about 1 MB and 80 MB, read with
//   readObjGeometry into the outline mesh (ObjDB) and into the import mesh
//   (PackedObjDB);
// - a mesh-heavy scene (custom-geometry objects, about 40 MB) and scenes of
//   20,000 profiles (copies of the built-in bevels, of a two-point outline,
//   and empty ones), each saved with the scene writer and loaded back at 1x,
//   2x and 4x its size;
// - a model of 1,000,000 triangles (a grid of quads cut in two), written
//   and read back in each model format of the "formats" section.
// Each saved file's bytes are hashed (FNV-1a, printed beside its size), so
// that two builds of the writer can be compared byte for byte.
// Each figure is CPU time, best of several rounds, printed as MB/s; the
// loads print their growth exponent (the slope of log time over log size;
// 1 is linear). Deleting each loaded scene is timed too (its growth from 1x
// to 4x is printed the same way).
//
// - a model of 1,000,000 triangles (16 objects, each within the 3DS limit) written as 3DS, FACT
//   and LWO and read back; MB/s of the file's size.
//
// Usage: io_bench [quick] [obj|formats|dxf|c4d|mesh|profiles|bevel|small|empty|models]
// ("quick" scales every input down by 8; a section name runs only that one,
// a kind of profile only the scenes of that kind)
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation/animation_members.h"
#include "core/afile_io.h"
#include "extrusion/extrusion_members.h"
#include "extrusion/profiles/file_profile.h"
#include "formats/c4d_format.h"
#include "formats/dxf_format.h"
#include "formats/fact_format.h"
#include "formats/lwo_format.h"
#include "formats/obj_format.h"
#include "formats/studio3ds_format.h"
#include "geometry/obj_db.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "materials/materials_members.h"
#include "render/render_members.h"
#include "scene/files/builtin_scene.h"
#include "scene/files/scene_files.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "text/text_members.h"

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The least CPU time of `rounds` runs of work.
double bestOf(int rounds, const std::function<void()>& work) {
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        double start = cpuSeconds();
        work();
        best = std::min(best, cpuSeconds() - start);
    }
    return best;
}

long fileSize(const std::string& path) {
    return static_cast<long>(std::filesystem::file_size(path));
}

// FNV-1a over the file's bytes.
unsigned long long fileHash(const std::string& path) {
    unsigned long long hash = 14695981039346656037ull;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return 0;
    std::vector<unsigned char> chunk(1 << 20);
    size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), in)) > 0)
        for (size_t i = 0; i < got; ++i) hash = (hash ^ chunk[i]) * 1099511628211ull;
    std::fclose(in);
    return hash;
}

double megabytesPerSecond(long bytes, double seconds) {
    return static_cast<double>(bytes) / 1e6 / seconds;
}

// A wavy grid of side x side vertices, each with a position, a texture
// coordinate and a normal, and (side - 1)^2 quads naming all three.
void writeObjModel(const std::string& path, int side) {
    FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out, "# generated grid %d x %d\n", side, side);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            std::fprintf(out, "v %.6f %.6f %.6f\n", i * 0.01, j * 0.01,
                         0.1 * std::sin(i * 0.05) * std::cos(j * 0.07));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            std::fprintf(out, "vt %.6f %.6f\n", i / double(side - 1), j / double(side - 1));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            std::fprintf(out, "vn %.6f %.6f %.6f\n", -0.005 * std::cos(i * 0.05),
                         0.007 * std::sin(j * 0.07), 1.0);
    std::fprintf(out, "g grid\n");
    for (int j = 0; j + 1 < side; ++j) {
        for (int i = 0; i + 1 < side; ++i) {
            int a = j * side + i + 1, b = a + 1, c = b + side, d = a + side;
            std::fprintf(out, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c,
                         d, d, d);
        }
    }
    std::fclose(out);
}

void benchObj(const std::string& folder, const char* label, long targetBytes, int rounds) {
    // About 150 bytes per grid vertex (its v, vt, vn and quad lines).
    int side = static_cast<int>(std::sqrt(static_cast<double>(targetBytes) / 150.0));
    std::string path = folder + "/model.obj";
    writeObjModel(path, side);
    long bytes = fileSize(path);
    double outline = bestOf(rounds, [&] {
        ObjDB mesh;
        readObjGeometry(mesh, path.c_str());
    });
    double packed = bestOf(rounds, [&] {
        PackedObjDB mesh;
        readObjGeometry(mesh, path.c_str());
    });
    std::printf("OBJ import %s (%.1f MB): ObjDB %.0f MB/s, PackedObjDB %.0f MB/s\n", label,
                bytes / 1e6, megabytesPerSecond(bytes, outline), megabytesPerSecond(bytes, packed));

    // The whole import (objects made, their pivots and meshes) and the
    // export of what it made; a fresh scene per round.
    GrowArray<Object*> kept;
    std::unique_ptr<SceneX> last;
    double objects = bestOf(rounds, [&] {
        last = std::make_unique<SceneX>();
        kept.count = 0;
        readObjFile(path.c_str(), last->root(), kept);
    });
    std::string exported = folder + "/exported.obj";
    double writing = bestOf(
        rounds, [&] { writeObjFile(exported.c_str(), kept, DetailLevel::Render, 0, "\r\n"); });
    long written = fileSize(exported);
    std::printf("OBJ import %s: objects %.0f MB/s; export (%.1f MB) %.0f MB/s\n", label,
                megabytesPerSecond(bytes, objects), written / 1e6,
                megabytesPerSecond(written, writing));
}

// A grid mesh of side x side vertices and (side - 1)^2 quads, offset so
// that every object holds different numbers.
PackedObjDB gridMesh(int side, int seed) {
    PackedObjDB mesh;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            float x = i * 0.37f + seed, y = j * 0.41f - seed;
            float z = 3.0f * std::sin(0.1f * i + seed) * std::cos(0.13f * j);
            mesh.appendVertex(x, y, z, i / float(side - 1), j / float(side - 1), 0.0f,
                              -std::sin(0.1f * i), 1.0f);
        }
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            int q[4] = {j * side + i, j * side + i + 1, (j + 1) * side + i + 1, (j + 1) * side + i};
            mesh.addFace(4, q, 0, 0, -1);
        }
    mesh.setFlags(PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals);
    return mesh;
}

// A wavy grid of side x side vertices cut into 2 (side - 1)^2 triangles.
PackedObjDB triangleGrid(int side, int seed) {
    PackedObjDB mesh = gridMesh(side, seed);
    mesh.splitIntoTriangleFans();
    return mesh;
}

// Writes the scene's objects in each binary model format and reads the file back.
void benchModels(const std::string& folder, int divide) {
    SceneX scene;
    new MaterialX(&scene, "defaultMtl");  // as in every document: the parts' material
    GrowArray<Object*> objects;
    const int count = 16 / std::min(divide, 16);
    long triangles = 0;
    for (int i = 0; i < count; ++i) {
        std::string name = "Grid" + std::to_string(i);
        auto* object = new ObjectP(&scene, name.c_str(), triangleGrid(178, i));
        object->linkUnder(scene.root());
        objects.append(object);
        triangles += object->customMesh().elementCount();
    }
    struct Format {
        const char* name;
        const char* file;
        std::function<int(const std::string&)> write;
        std::function<int(const std::string&, SceneX&, GrowArray<Object*>&)> read;
    } formats[] = {
        {"3DS", "model.3ds",
         [&](const std::string& path) {
             return write3dsFile(path.c_str(), objects, true, DetailLevel::Render);
         },
         [](const std::string& path, SceneX& into, GrowArray<Object*>& made) {
             return read3dsFile(path.c_str(), into.root(), made, nullptr);
         }},
        {"FACT", "model.fac",
         [&](const std::string& path) {
             return writeFactFile(path.c_str(), objects, DetailLevel::Render);
         },
         [](const std::string& path, SceneX& into, GrowArray<Object*>& made) {
             return readFactFile(path.c_str(), into.root(), made);
         }},
        {"LWO", "model.lwo",
         [&](const std::string& path) {
             return writeLwoFile(path.c_str(), objects, 40.0f, true, DetailLevel::Render);
         },
         [](const std::string& path, SceneX& into, GrowArray<Object*>& made) {
             return readLwoFile(path.c_str(), into.root(), made, nullptr);
         }},
    };
    for (const Format& format : formats) {
        std::string path = folder + "/" + format.file;
        double write = bestOf(3, [&] { format.write(path); });
        long bytes = fileSize(path);
        int made = 0;
        double read = bestOf(3, [&] {
            SceneX into;
            GrowArray<Object*> created;
            format.read(path, into, created);
            made = created.count;
        });
        std::printf(
            "%s model of %ld triangles (%.1f MB, %d objects read): write %.0f MB/s, "
            "read %.0f MB/s\n",
            format.name, triangles, bytes / 1e6, made, megabytesPerSecond(bytes, write),
            megabytesPerSecond(bytes, read));
    }
}

// An object of about `triangles` triangles: a grid of quads, each cut in
// two.
ObjectP* triangleGrid(SceneX& scene, int triangles) {
    int side = static_cast<int>(std::sqrt(triangles / 2.0)) + 1;
    PackedObjDB mesh;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            mesh.appendVertex(i * 0.37f, j * 0.41f, 3.0f * std::sin(0.1f * i) * std::cos(0.13f * j),
                              0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            int a = j * side + i, b = a + 1, c = b + side, d = a + side;
            int first[3] = {a, b, c}, second[3] = {a, c, d};
            mesh.addFace(3, first, 0, 0, -1);
            mesh.addFace(3, second, 0, 0, -1);
        }
    auto* object = new ObjectP(&scene, "Grid", mesh);
    object->linkUnder(scene.root());
    return object;
}

using ModelWrite = std::function<int(const char* path, GrowArray<Object*> objects)>;
using ModelRead = std::function<int(const char* path, SceneMember* parent, GrowArray<Object*>&)>;

// Writes the grid in one model format and reads it back into a fresh scene.
void benchModelFormat(const std::string& folder, const char* label, const char* extension,
                      int triangles, int rounds, const ModelWrite& write, const ModelRead& read) {
    SceneX scene("bench");
    ObjectP* grid = triangleGrid(scene, triangles);
    std::string path = folder + "/model" + extension;
    GrowArray<Object*> objects;
    objects.append(grid);
    double writing = bestOf(rounds, [&] {
        if (write(path.c_str(), objects) != 0) std::printf("%s write failed\n", label);
    });
    long bytes = fileSize(path);
    double reading = bestOf(rounds, [&] {
        SceneX into("read");
        GrowArray<Object*> created;
        if (read(path.c_str(), into.root(), created) != 0 || created.count == 0)
            std::printf("%s read failed\n", label);
    });
    std::printf("%s of %d triangles (%.1f MB): write %.0f MB/s, read %.0f MB/s\n", label,
                grid->customMesh().elementCount(), bytes / 1e6, megabytesPerSecond(bytes, writing),
                megabytesPerSecond(bytes, reading));
}

// Writes the whole scene with the scene writer, as a saved document.
int saveScene(SceneX& scene, const std::string& path) {
    AFileIO io(&scene);
    if (io.openOutput(path.c_str()) != 0) return -1;
    scene.setWriteAll(true);
    int result = scene.writeCommands(io);
    return result == 0 && !io.writeFailed() ? 0 : -1;
}

// Builds a scene of `scale` units, saves it (timed) and loads it (timed).
struct SceneRun {
    long bytes = 0;
    unsigned long long hash = 0;  // of the saved file
    double save = 0.0;
    double load = 0.0;
    double remove = 0.0;  // deleting the loaded scene
};

SceneRun runScene(const std::string& path, int rounds, const std::function<void(SceneX&)>& build) {
    SceneRun run;
    {
        SceneX scene("bench");
        build(scene);
        run.save = bestOf(rounds, [&] {
            if (saveScene(scene, path) != 0) std::printf("save failed: %s\n", path.c_str());
        });
    }
    run.bytes = fileSize(path);
    run.hash = fileHash(path);
    // The load and the deletion of the loaded scene are timed apart.
    run.load = 1e300;
    run.remove = 1e300;
    for (int r = 0; r < rounds; ++r) {
        double start = cpuSeconds();
        std::unique_ptr<SceneX> loaded(loadSceneFile(path.c_str()));
        run.load = std::min(run.load, cpuSeconds() - start);
        if (!loaded) std::printf("load failed: %s\n", path.c_str());
        start = cpuSeconds();
        loaded.reset();
        run.remove = std::min(run.remove, cpuSeconds() - start);
    }
    return run;
}

void benchScene(const char* label, const std::string& path, int rounds,
                const std::function<void(SceneX&, int)>& build) {
    SceneRun runs[3];
    const int scales[3] = {1, 2, 4};
    for (int k = 0; k < 3; ++k)
        runs[k] = runScene(path, rounds, [&](SceneX& scene) { build(scene, scales[k]); });
    std::printf("%s (%.1f MB, hash %016llx): save %.0f MB/s, load %.0f MB/s, delete %.1f ms\n",
                label, runs[0].bytes / 1e6, runs[0].hash,
                megabytesPerSecond(runs[0].bytes, runs[0].save),
                megabytesPerSecond(runs[0].bytes, runs[0].load), 1e3 * runs[0].remove);
    for (int k = 1; k < 3; ++k)
        std::printf(
            "  at %dx (%.1f MB, hash %016llx): save %.0f MB/s, load %.0f MB/s, delete %.1f "
            "ms\n",
            scales[k], runs[k].bytes / 1e6, runs[k].hash,
            megabytesPerSecond(runs[k].bytes, runs[k].save),
            megabytesPerSecond(runs[k].bytes, runs[k].load), 1e3 * runs[k].remove);
    double sizes = std::log(static_cast<double>(runs[2].bytes) / runs[0].bytes);
    std::printf("  growth exponent (1x to 4x): load %.2f, delete %.2f\n",
                std::log(runs[2].load / runs[0].load) / sizes,
                std::log(runs[2].remove / runs[0].remove) / sizes);
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    const char* only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "quick") == 0)
            quick = true;
        else
            only = argv[i];
    }
    auto runs = [&](const char* section) {
        return only == nullptr || std::strcmp(only, section) == 0;
    };
    int divide = quick ? 8 : 1;
    registerExtrusionMembers();
    registerTextMembers();
    registerMaterialsMembers();
    registerRenderMembers();
    registerAnimationMembers();

    char pattern[] = "/tmp/io_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    std::string folder = pattern;

    if (runs("obj")) {
        benchObj(folder, "1 MB model", 1'000'000 / divide, 5);
        benchObj(folder, "80 MB model", 80'000'000 / divide, 3);
    }

    int triangles = 1'000'000 / divide;
    if (runs("formats") || runs("dxf"))
        benchModelFormat(
            folder, "DXF", ".dxf", triangles, 3,
            [](const char* path, GrowArray<Object*> objects) {
                return writeDxfFile(path, objects, 0, DetailLevel::Render, "\r\n");
            },
            readDxfFile);
    if (runs("formats") || runs("c4d"))
        benchModelFormat(
            folder, "C4D", ".c4d", triangles, 3,
            [](const char* path, GrowArray<Object*> objects) {
                return writeC4DFile(path, objects, 40.0f, DetailLevel::Render);
            },
            readC4DFile);

    // About 1 MB per object of a 100 x 100 grid.
    int objects = 40 / divide;
    if (runs("mesh"))
        benchScene("Mesh-heavy scene", folder + "/meshes.qvs", 5, [&](SceneX& scene, int scale) {
            for (int i = 0; i < objects * scale; ++i) {
                std::string name = "Mesh" + std::to_string(i);
                new ObjectP(&scene, name.c_str(), gridMesh(100, i));
            }
        });
    // Three kinds of profile: copies of the built-in bevels (1.7 kB of
    // outline on average), copies of the two-point "Basic, Flat Sides"
    // (about 650 bytes each) and, as the worst case for the per-member work,
    // profiles without an outline (about 200 bytes each).
    loadBuiltinScene();
    int builtins = builtinProfileCount();
    auto* flat =
        static_cast<ProfileI*>(builtinProfileAt(findBuiltinProfileIndex("Basic, Flat Sides")));
    int profiles = 20000 / divide;
    const char* kinds[] = {"bevel", "small", "empty"};
    for (int kind = 0; kind < 3; ++kind) {
        if (!runs("profiles") && !runs(kinds[kind])) continue;
        std::string label = std::string("Scene of 20,000 ") + kinds[kind] + " profiles";
        benchScene(label.c_str(), folder + "/profiles.qvs", 5, [&](SceneX& scene, int scale) {
            for (int i = 0; i < profiles * scale; ++i) {
                std::string name = "Profile " + std::to_string(i);
                if (kind == 2)
                    new ProfileI(&scene, name.c_str());
                else if (kind == 1)
                    new ProfileI(&scene, name.c_str(), *flat);
                else
                    new ProfileI(&scene, name.c_str(),
                                 *static_cast<ProfileI*>(builtinProfileAt(i % builtins)));
            }
        });
    }

    if (runs("models")) benchModels(folder, divide);

    std::filesystem::remove_all(folder);
    return 0;
}
