// Speed of building the Render-level meshes of the primitives: the
// generator alone, and the whole road through an object's ports (mesh,
// texture application, dynamic geometry and bounds) after a change of
// shape. The argument is the primitive type; smoothness 50, the Render
// default.
#include <benchmark/benchmark.h>

#include "scene/model/object_p.h"
#include "scene/model/primitive_mesh.h"
#include "scene/model/scene_x.h"

namespace {

constexpr int kRenderSmoothness = 50;

const int kTypes[] = {kPrimitiveSphere,   kPrimitivePlane,    kPrimitiveCube,
                      kPrimitiveCylinder, kPrimitiveCone,     kPrimitiveTorus,
                      kPrimitivePyramid3, kPrimitivePyramid4, kPrimitiveSlab};

void allTypes(benchmark::internal::Benchmark* b) {
    for (int type : kTypes) b->Arg(type);
}

void BM_GeneratePrimitive(benchmark::State& state) {
    ObjectP::PrimitiveSettings settings;
    settings.type = static_cast<int>(state.range(0));
    settings.segments = kRenderSmoothness;
    settings.primVal1 = settings.primVal2 = settings.primVal3 = 100;
    PackedObjDB mesh;
    for (auto _ : state) {
        buildPrimitiveMesh(settings, mesh);
        benchmark::DoNotOptimize(mesh.vertices().data);
    }
    state.SetLabel(primitiveTypeName(settings.type));
    state.counters["vertices"] = mesh.vertices().count;
    state.counters["faces"] = mesh.elements().count;
    state.counters["vertices/s"] = benchmark::Counter(
        static_cast<double>(mesh.vertices().count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GeneratePrimitive)->Apply(allTypes)->Unit(benchmark::kMicrosecond);

// A primitive of the given type, 100 units each way, in the scene.
ObjectP* addPrimitive(SceneX& scene, int type, double renderSmoothness) {
    auto* object = new ObjectP(&scene, "Primitive");
    object->setPrimitiveType(type);
    object->setPrimValue1(100);
    object->setPrimValue2(100);
    object->setPrimValue3(100);
    object->setRenderSmoothness(renderSmoothness);
    return object;
}

void BM_RenderLevelThroughPorts(benchmark::State& state) {
    SceneX scene;
    ObjectP* object = addPrimitive(scene, static_cast<int>(state.range(0)), kRenderSmoothness);
    int vertices = 0;
    for (auto _ : state) {
        object->markGeometryChanged();
        PackedObjDB* mesh = object->baseGeometry(DetailLevel::Render);
        Box3D box = object->localBounds(DetailLevel::Render);
        benchmark::DoNotOptimize(box);
        vertices = mesh != nullptr ? mesh->vertices().count : 0;
    }
    state.SetLabel(primitiveTypeName(object->primitiveType()));
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_RenderLevelThroughPorts)->Apply(allTypes)->Unit(benchmark::kMicrosecond);

// A smoothness far beyond any a user sets (100000, as a damaged or hostile
// file may hold): the mesh stays within the vertex budget, so the road
// through the ports ends in bounded time and memory.
void BM_HugeSmoothnessThroughPorts(benchmark::State& state) {
    SceneX scene;
    ObjectP* object = addPrimitive(scene, static_cast<int>(state.range(0)), 100000);
    int vertices = 0;
    for (auto _ : state) {
        object->markGeometryChanged();
        PackedObjDB* mesh = object->baseGeometry(DetailLevel::Render);
        vertices = mesh != nullptr ? mesh->vertices().count : 0;
    }
    state.SetLabel(primitiveTypeName(object->primitiveType()));
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_HugeSmoothnessThroughPorts)->Apply(allTypes)->Unit(benchmark::kMillisecond);

}  // namespace
