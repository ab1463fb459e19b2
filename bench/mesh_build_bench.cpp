// Speed of the mesh code on glyph-like outlines: convex decomposition of a
// polygon set with holes, building a packed extruded mesh from the pieces,
// splitting its normals by shading angle, and triangulating a large
// non-convex face through the mesh interface.
//
// The outlines are rings with wavy edges (an outer loop and a hole, like the
// bowl of a letter), several side by side; the argument is the number of
// edges of the whole set.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/mesh_builder.h"
#include "geometry/obj_db.h"
#include "geometry/packed_obj_db.h"
#include "geometry/poly_shape2.h"

namespace {

constexpr int kGlyphs = 4;

GrowArray<Vector2D> wavyLoop(double cx, double radius, double wave, int waves, int points,
                             bool clockwise) {
    GrowArray<Vector2D> loop;
    for (int i = 0; i < points; ++i) {
        double a = 2.0 * M_PI * i / points * (clockwise ? -1.0 : 1.0);
        double r = radius + wave * std::sin(waves * a);
        loop.append(Vector2D(cx + r * std::cos(a), r * std::sin(a)));
    }
    return loop;
}

// kGlyphs rings, each an outer loop of 60% of its edges and a hole of 40%.
void glyphSet(PolyShape2& shape, int edges) {
    int perGlyph = edges / kGlyphs;
    for (int g = 0; g < kGlyphs; ++g) {
        double cx = 25.0 * g;
        shape.addLoop(wavyLoop(cx, 10.0, 0.6, 24, perGlyph * 6 / 10, false));
        shape.addLoop(wavyLoop(cx, 5.0, 0.3, 16, perGlyph * 4 / 10, true));
    }
}

// Cuts the set into convex pieces the way the face builders do.
int decompose(PolyShape2& shape, std::vector<std::vector<int>>* pieces) {
    shape.orientLoopsByNesting();
    shape.buildEdgeGrid();
    GrowArray<int> out;
    int count = 0;
    int limit = 3 * shape.prec.count;
    while (shape.prec.count <= limit) {
        if (shape.nextConvexPiece(out, 4096) < 1 && shape.takeLoop(out, 4096) == 0) break;
        if (out.count < 3) continue;
        ++count;
        if (pieces) pieces->emplace_back(out.begin(), out.end());
    }
    return count;
}

// Caps at z = 0 and z = 1 from the pieces and one quad per outline edge.
void extrude(const PolyShape2& source, const std::vector<std::vector<int>>& pieces,
             PackedObjDB& mesh) {
    mesh.clear();
    GrowArray<int> face;
    Vector3D none;
    for (const std::vector<int>& piece : pieces) {
        for (int side = 0; side < 2; ++side) {
            face.count = 0;
            for (size_t k = 0; k < piece.size(); ++k) {
                int v = piece[side == 0 ? piece.size() - 1 - k : k];
                const Vector2D& p = source.vertices[v];
                face.append(mesh.addMergedVertex({p.x, p.y, double(side)}, none, none));
            }
            mesh.addFace(face.count, face.data, side, side, -1);
        }
    }
    for (const PrecEntry& e : source.prec) {
        if (e.vertexID < 0 || e.next < 0) continue;
        const Vector2D& a = source.vertices[e.vertexID];
        const Vector2D& b = source.vertices[source.prec[e.next].vertexID];
        int quad[4] = {mesh.addMergedVertex({a.x, a.y, 0}, none, none),
                       mesh.addMergedVertex({b.x, b.y, 0}, none, none),
                       mesh.addMergedVertex({b.x, b.y, 1}, none, none),
                       mesh.addMergedVertex({a.x, a.y, 1}, none, none)};
        mesh.addFace(4, quad, 2, 2, -1);
    }
    mesh.clearMergeTable();
}

void BM_ConvexDecomposition(benchmark::State& state) {
    int pieces = 0;
    for (auto _ : state) {
        PolyShape2 shape;
        glyphSet(shape, int(state.range(0)));
        pieces = decompose(shape, nullptr);
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = pieces;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BuildPackedMesh(benchmark::State& state) {
    PolyShape2 shape;
    glyphSet(shape, int(state.range(0)));
    PolyShape2 outline = shape;
    std::vector<std::vector<int>> pieces;
    decompose(shape, &pieces);
    PackedObjDB mesh;
    for (auto _ : state) {
        extrude(outline, pieces, mesh);
        benchmark::DoNotOptimize(mesh.vertices().data);
    }
    state.counters["vertices"] = mesh.vertices().count;
    state.counters["faces"] = mesh.elementCount();
}

void BM_BuildNormals(benchmark::State& state) {
    PolyShape2 shape;
    glyphSet(shape, int(state.range(0)));
    PolyShape2 outline = shape;
    std::vector<std::vector<int>> pieces;
    decompose(shape, &pieces);
    PackedObjDB source;
    extrude(outline, pieces, source);
    int vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PackedObjDB mesh(source);
        state.ResumeTiming();
        mesh.buildNormals(40.0);
        vertices = mesh.vertices().count;
    }
    state.counters["vertices before"] = source.vertices().count;
    state.counters["vertices after"] = vertices;
}

void BM_TriangulateMesh(benchmark::State& state) {
    // The outer loops of the set as faces of one ObjDB.
    int perGlyph = int(state.range(0)) / kGlyphs;
    ObjDB source;
    for (int g = 0; g < kGlyphs; ++g) {
        GrowArray<Vector2D> loop = wavyLoop(25.0 * g, 10.0, 0.6, 24, perGlyph, false);
        GrowArray<int> corners;
        for (const Vector2D& p : loop) corners.append(source.addPosition({p.x, p.y, 0}));
        source.addElement(kMeshFace, g, corners.count, corners.data, 0, nullptr, 0, nullptr, -1);
    }
    int faces = 0;
    for (auto _ : state) {
        PackedObjDB mesh;
        triangulateMesh(source, mesh);
        faces = mesh.elementCount();
    }
    state.counters["pieces"] = faces;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_ConvexDecomposition)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPackedMesh)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildNormals)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangulateMesh)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
