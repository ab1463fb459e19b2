// Overlap resolution of a large set of overlapping glyph-like outlines: a
// line of text whose letters are each drawn from overlapping strokes (a ring
// with its hole, a bar through it, a slanted tail) and overlap their
// neighbours, as tightly kerned bold outlines do.
//
// Prints per size the time per resolution, the vertices and loops before and
// after, and the throughput in input vertices per second.
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/poly_shape2.h"

namespace {

void addPolygon(PolyShape2& shape, Vector2D centre, double radius, int sides, bool clockwise) {
    GrowArray<Vector2D> loop;
    for (int i = 0; i < sides; ++i) {
        int k = clockwise ? sides - i : i;
        double a = 0.05 + 2.0 * 3.14159265358979 * k / sides;
        loop.append(centre + radius * Vector2D(std::cos(a), std::sin(a)));
    }
    shape.addLoop(loop);
}

void addQuad(PolyShape2& shape, Vector2D a, Vector2D b, Vector2D c, Vector2D d) {
    GrowArray<Vector2D> loop;
    loop.append(a);
    loop.append(b);
    loop.append(c);
    loop.append(d);
    shape.addLoop(loop);
}

// One glyph every 1.6 units: a ring of radius 1 (24 sides, hole of radius
// 0.6), a vertical bar crossing the ring and a slanted tail reaching into
// the next glyph.
void buildTextLine(PolyShape2& shape, int glyphs) {
    shape.clear();
    for (int g = 0; g < glyphs; ++g) {
        double x = 1.6 * g;
        double y = 0.07 * (g % 5);  // a little baseline wobble
        addPolygon(shape, {x, y}, 1.0, 24, false);
        addPolygon(shape, {x, y}, 0.6, 24, true);
        addQuad(shape, {x + 0.45, y - 1.3}, {x + 0.75, y - 1.3}, {x + 0.75, y + 1.3},
                {x + 0.45, y + 1.3});
        addQuad(shape, {x + 0.6, y - 0.2}, {x + 1.9, y - 0.9}, {x + 2.0, y - 0.7},
                {x + 0.7, y + 0.05});
    }
}

void BM_ResolveOverlaps(benchmark::State& state) {
    int glyphs = static_cast<int>(state.range(0));
    PolyShape2 shape;
    int verticesIn = 0, verticesOut = 0, loopsOut = 0;
    for (auto _ : state) {
        state.PauseTiming();
        buildTextLine(shape, glyphs);
        verticesIn = shape.vertices.count;
        state.ResumeTiming();
        shape.resolveOverlaps();
        benchmark::DoNotOptimize(shape.prec.data);
        verticesOut = shape.vertices.count;
    }
    LoopList2 loops(shape);
    loopsOut = loops.count;
    state.counters["glyphs"] = glyphs;
    state.counters["vertices_in"] = verticesIn;
    state.counters["vertices_out"] = verticesOut;
    state.counters["loops_out"] = loopsOut;
    state.counters["input_vertices_per_s"] = benchmark::Counter(
        static_cast<double>(verticesIn) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ResolveOverlaps)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
