// Extruding a page of text: glyph-like faces (an outer ring of curves with a
// hole, 60 units high) swept along a rounded bevel at the Render level,
// single-threaded, as typing and retyping text builds them.
//
// BM_ExtrudeCharactersFirstBuild builds the Render meshes of N new one-glyph
// objects (face outline, bevel and meshes all made afresh);
// BM_ExtrudeCharacters rebuilds them after a change of depth, as a style
// change does. Both report the time per character and the triangles made per
// second. BM_ExtrudeLoopsOfOneFace puts 1, 4, 16 and 64 glyphs into one
// face, to show how a face's build time grows with its number of loops (it
// should grow linearly: time per loop stays flat).
//
// BM_TextToMesh/<smoothness> turns 100 characters of DejaVu Sans (72 units
// high) into extruded objects with a round bevel of four segments at front and
// back, and builds their Render meshes: at smoothness 50 (about 1,360
// triangles per character) and 225 (about 2,750).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "extrusion/extrusion_test_support.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/profiles/file_profile.h"
#include "materials/material.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/text_objects.h"

namespace {

// An ellipse shape of the given size about (x, y), drawn clockwise for a
// hole.
CompositeCurve2 ellipseShape(double x, double y, double w, double h) {
    CompositeCurve2 shape;
    shape.shapeType = kShapeEllipse;
    shape.shapeX = x;
    shape.shapeY = y;
    shape.shapeWidth = w;
    shape.shapeHeight = h;
    shape.generateShape();
    return shape;
}

// A glyph-like outline: an "o" with a bar on its right, at offset x.
void addGlyph(InputProfile2& outline, double x) {
    outline.shapes.append(ellipseShape(x + 22, 30, 44, 60));
    outline.shapes.append(ellipseShape(x + 22, 30, 26, 42));
    outline.shapes.append(ellipseShape(x + 48, 30, 8, 60));
}

// A rounded bevel: a quarter circle in percent of the depth.
void roundBevel(InputProfile2& outline) {
    outline.shapes.append(CompositeCurve2());
    Curve2 run;
    run.setKind(kCurveBezier);
    run.appendAnchor(Vector2D(0, 0));
    run.appendPoint(curvePointAt(Vector2D(5.5, 0), kHandleFixed));
    run.appendPoint(curvePointAt(Vector2D(10, 4.5), kHandleFixed));
    run.appendAnchor(Vector2D(10, 10));
    outline.shapes[0].runs.append(run);
    Curve2 side;
    side.appendAnchor(Vector2D(10, 10));
    side.appendAnchor(Vector2D(10, 100));
    outline.shapes[0].runs.append(side);
    outline.normalizeBezierRuns();
}

struct Page {
    std::unique_ptr<SceneX> scene = std::make_unique<SceneX>();
    ObjectXStyle* style = nullptr;
    std::vector<ObjectX*> objects;

    // Objects of `glyphsPerFace` glyphs each.
    Page(int objectCount, int glyphsPerFace) {
        new MaterialX(scene.get(), "defaultMtl");
        auto* bevel = new ProfileI(scene.get(), "Round");
        InputProfile2 side;
        roundBevel(side);
        bevel->setInputProfile(side);
        style = new ObjectXStyle(scene.get(), "S", 15);
        style->setPerimeterProfileByName("Round");
        style->setDepth(20);
        for (int i = 0; i < objectCount; ++i) {
            std::string name = "Glyph " + std::to_string(i);
            auto* face = new ProfileI(scene.get(), (name + " face").c_str());
            InputProfile2 outline;
            for (int g = 0; g < glyphsPerFace; ++g) addGlyph(outline, 60.0 * g);
            face->setInputProfile(outline);
            auto* object = new ObjectX(scene.get(), name.c_str());
            object->setFaceByName(face->name());
            object->setStyleByName("S");
            objects.push_back(object);
        }
    }

    // Rebuilds every object's Render mesh; the triangles it holds.
    long rebuild(int pass) {
        style->setDepth(20.0 + (pass % 2));
        long triangles = 0;
        for (ObjectX* object : objects) {
            auto* mesh =
                static_cast<PackedObjDB*>(object->geometryPort(DetailLevel::Render).value());
            if (mesh == nullptr) continue;
            for (const PackedElement& e : mesh->elements()) triangles += e.cornerCount - 2;
        }
        return triangles;
    }
};

long renderTriangles(const std::vector<ObjectX*>& objects) {
    long triangles = 0;
    for (ObjectX* object : objects) {
        auto* mesh = static_cast<PackedObjDB*>(object->geometryPort(DetailLevel::Render).value());
        if (mesh == nullptr) continue;
        for (const PackedElement& e : mesh->elements()) triangles += e.cornerCount - 2;
    }
    return triangles;
}

void perCharacterCounters(benchmark::State& state, int characters, long triangles) {
    // Seconds per character (shown with an SI prefix: "676u" is 676 us).
    state.counters["s/char"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * characters,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["triangles/s"] = benchmark::Counter(
        static_cast<double>(triangles) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["triangles/char"] = static_cast<double>(triangles) / characters;
}

void BM_ExtrudeCharactersFirstBuild(benchmark::State& state) {
    int characters = static_cast<int>(state.range(0));
    long triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<Page>(characters, 1);
        state.ResumeTiming();
        triangles = renderTriangles(page->objects);
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    perCharacterCounters(state, characters, triangles);
}
BENCHMARK(BM_ExtrudeCharactersFirstBuild)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_ExtrudeCharacters(benchmark::State& state) {
    int characters = static_cast<int>(state.range(0));
    Page page(characters, 1);
    long triangles = 0;
    int pass = 0;
    for (auto _ : state) triangles = page.rebuild(++pass);
    perCharacterCounters(state, characters, triangles);
}
BENCHMARK(BM_ExtrudeCharacters)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ExtrudeLoopsOfOneFace(benchmark::State& state) {
    int glyphs = static_cast<int>(state.range(0));
    Page page(1, glyphs);
    int pass = 0;
    for (auto _ : state) page.rebuild(++pass);
    state.counters["s/glyph"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * glyphs,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExtrudeLoopsOfOneFace)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);

// A round edge of four straight segments at front and back: quarter circles
// of radius 10 (percent of the depth) through every 22.5 degrees, joined by
// the straight side.
void fourSegmentRound(InputProfile2& outline) {
    outline.shapes.append(CompositeCurve2());
    Curve2 run;
    run.setKind(kCurveLinear);
    const double step = 3.14159265358979 / 8.0;
    for (int k = 0; k <= 4; ++k)
        run.appendAnchor(Vector2D(10.0 * std::sin(k * step), 10.0 - 10.0 * std::cos(k * step)));
    for (int k = 4; k >= 0; --k)
        run.appendAnchor(Vector2D(10.0 * std::sin(k * step), 90.0 + 10.0 * std::cos(k * step)));
    outline.shapes[0].runs.append(run);
    outline.shapes[0].updateClosure();
}

// 100 characters of text without spaces, so that each is an object.
std::string hundredCharacters() {
    const std::string words =
        "SolidLettersRiseFromThePage,BevelledAndBright;QuickZephyrsBlow,"
        "VexingDaftJim(42times!)&7owls...";
    return words.substr(0, 100);
}

void BM_TextToMesh(benchmark::State& state) {
    static MemberClassesRegistered registered;
    static std::unique_ptr<quorvane::Font> font = loadDejaVuSans();
    const double smoothness = static_cast<double>(state.range(0));
    const std::string text = hundredCharacters();
    long triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<SceneX>();
        new MaterialX(scene.get(), "defaultMtl");
        auto* bevel = new ProfileI(scene.get(), "Round");
        InputProfile2 side;
        fourSegmentRound(side);
        bevel->setInputProfile(side);
        auto* style = new ObjectXStyle(scene.get(), "S", 15);
        style->setPerimeterProfileByName("Round");
        style->setDepth(20);
        state.ResumeTiming();
        std::vector<ObjectX*> objects;
        buildText(*scene, *font, text, TextAttr(), "S", &objects, "Page");
        for (ObjectX* object : objects) object->setRenderSmoothness(smoothness);
        triangles = renderTriangles(objects);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    perCharacterCounters(state, static_cast<int>(text.size()), triangles);
}
BENCHMARK(BM_TextToMesh)->Arg(50)->Arg(225)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
