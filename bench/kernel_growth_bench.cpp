// Growth of the polygon and mesh kernel: every workload runs at 1x, 2x, 4x
// and 8x its base size, and the growth exponent between 1x and 8x is printed
// (1.0 for linear work, about 1.1 for n log n, 2.0 for quadratic).
//
// Workloads: overlap resolution (union) of glyph-like outlines set as a line,
// a column, a turned line and a square block; convex decomposition of the
// resolved outlines of 1,000 glyphs and of one wavy 100,000-point polygon;
// merging a million vertices into a packed mesh; vertex normals of a 300 x
// 300 grid lying in each axis plane, of extruded glyphs (the resolved line's
// pieces as caps, a quad per outline edge, split at 40 degrees) and of
// cylinder primitives at 50 segments; the normals print their rate in
// million vertices per second (vertices before the split) at every size.
//
// Each figure is the fastest of a few runs. Run with no argument for all
// workloads, or with a word that the names to run contain.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "geometry/mesh_builder.h"
#include "geometry/mesh_dicing.h"
#include "geometry/obj_db.h"
#include "geometry/packed_obj_db.h"
#include "geometry/poly_shape2.h"
#include "scene/model/primitive_mesh.h"

namespace {

constexpr double kHalfTurn = 3.14159265358979;

void addRing(PolyShape2& shape, Vector2D centre, double radius, int sides, bool clockwise,
             double turn) {
    GrowArray<Vector2D> loop;
    for (int i = 0; i < sides; ++i) {
        int k = clockwise ? sides - i : i;
        double a = 0.05 + 2.0 * kHalfTurn * k / sides;
        Vector2D p = radius * Vector2D(std::cos(a), std::sin(a));
        loop.append(centre + Vector2D(std::cos(turn) * p.x - std::sin(turn) * p.y,
                                      std::sin(turn) * p.x + std::cos(turn) * p.y));
    }
    shape.addLoop(loop);
}

void addQuad(PolyShape2& shape, Vector2D origin, double turn, std::initializer_list<Vector2D> q) {
    GrowArray<Vector2D> loop;
    for (const Vector2D& p : q) {
        loop.append(origin + Vector2D(std::cos(turn) * p.x - std::sin(turn) * p.y,
                                      std::sin(turn) * p.x + std::cos(turn) * p.y));
    }
    shape.addLoop(loop);
}

// One glyph drawn from overlapping strokes, as bold letters are: a ring of
// radius 1 (24 sides, a hole of radius 0.6), a bar through it and a slanted
// tail that reaches into the next glyph of a line.
void addGlyph(PolyShape2& shape, Vector2D at, double turn) {
    addRing(shape, at, 1.0, 24, false, turn);
    addRing(shape, at, 0.6, 24, true, turn);
    addQuad(shape, at, turn, {{0.45, -1.3}, {0.75, -1.3}, {0.75, 1.3}, {0.45, 1.3}});
    addQuad(shape, at, turn, {{0.6, -0.2}, {1.9, -0.9}, {2.0, -0.7}, {0.7, 0.05}});
}

// Glyph positions: a line advances 1.6 along x, a column 2.8 along y.
void textLine(PolyShape2& shape, int glyphs, double turn) {
    shape.clear();
    Vector2D step(1.6 * std::cos(turn), 1.6 * std::sin(turn));
    for (int g = 0; g < glyphs; ++g) addGlyph(shape, double(g) * step, turn);
}

void textColumn(PolyShape2& shape, int glyphs) {
    shape.clear();
    for (int g = 0; g < glyphs; ++g) addGlyph(shape, Vector2D(0.0, -2.8 * g), 0.0);
}

void textBlock(PolyShape2& shape, int side) {
    shape.clear();
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) addGlyph(shape, Vector2D(1.6 * c, -2.8 * r), 0.0);
    }
}

GrowArray<Vector2D> wavyPolygon(int points) {
    GrowArray<Vector2D> loop;
    for (int i = 0; i < points; ++i) {
        double a = 2.0 * kHalfTurn * i / points;
        double r = 10.0 + 0.6 * std::sin(24.0 * a);
        loop.append(Vector2D(r * std::cos(a), r * std::sin(a)));
    }
    return loop;
}

int decompose(PolyShape2& shape) {
    shape.orientLoopsByNesting();
    shape.buildEdgeGrid();
    GrowArray<int> piece;
    int pieces = 0;
    int limit = 3 * shape.prec.count;
    while (shape.prec.count <= limit) {
        if (shape.nextConvexPiece(piece, 4096) < 1 && shape.takeLoop(piece, 4096) == 0) break;
        ++pieces;
    }
    return pieces;
}

// A grid of side x side quads in one axis plane (0: xy, 1: yz, 2: xz), each
// quad's corners merged as they are added.
void quadGrid(PackedObjDB& mesh, int side, int plane) {
    mesh.clear();
    Vector3D none;
    auto at = [plane](int i, int j) {
        double a = 0.01 * i, b = 0.01 * j;
        // A gentle bump, so that the normals vary.
        double h = 0.02 * std::sin(0.05 * i) * std::cos(0.05 * j);
        if (plane == 0) return Vector3D(a, b, h);
        if (plane == 1) return Vector3D(h, a, b);
        return Vector3D(a, h, b);
    };
    int corners[4];
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            corners[0] = mesh.addMergedVertex(at(i, j), none, none);
            corners[1] = mesh.addMergedVertex(at(i + 1, j), none, none);
            corners[2] = mesh.addMergedVertex(at(i + 1, j + 1), none, none);
            corners[3] = mesh.addMergedVertex(at(i, j + 1), none, none);
            mesh.addFace(4, corners, 0, 0, -1);
        }
    }
    mesh.clearMergeTable();
}

// The resolved glyphs extruded from z = 0 to z = 1: each convex piece a
// cap at either end, each outline edge a side quad, corners merged.
void extrudedGlyphs(PackedObjDB& mesh, int glyphs) {
    PolyShape2 outline;
    textLine(outline, glyphs, 0.0);
    outline.resolveOverlaps();
    PolyShape2 shape = outline;
    shape.orientLoopsByNesting();
    shape.buildEdgeGrid();
    std::vector<std::vector<int>> pieces;
    GrowArray<int> piece;
    int limit = 3 * shape.prec.count;
    while (shape.prec.count <= limit) {
        if (shape.nextConvexPiece(piece, 4096) < 1 && shape.takeLoop(piece, 4096) == 0) break;
        if (piece.count >= 3) pieces.emplace_back(piece.begin(), piece.end());
    }
    mesh.clear();
    GrowArray<int> face;
    Vector3D none;
    for (const std::vector<int>& p : pieces)
        for (int side = 0; side < 2; ++side) {
            face.count = 0;
            for (size_t k = 0; k < p.size(); ++k) {
                const Vector2D& v = shape.vertices[p[side == 0 ? p.size() - 1 - k : k]];
                face.append(mesh.addMergedVertex({v.x, v.y, double(side)}, none, none));
            }
            mesh.addFace(face.count, face.data, side, side, -1);
        }
    for (const PrecEntry& e : outline.prec) {
        if (e.vertexID < 0 || e.next < 0) continue;
        const Vector2D& a = outline.vertices[e.vertexID];
        const Vector2D& b = outline.vertices[outline.prec[e.next].vertexID];
        int quad[4] = {mesh.addMergedVertex({a.x, a.y, 0}, none, none),
                       mesh.addMergedVertex({b.x, b.y, 0}, none, none),
                       mesh.addMergedVertex({b.x, b.y, 1}, none, none),
                       mesh.addMergedVertex({a.x, a.y, 1}, none, none)};
        mesh.addFace(4, quad, 2, 2, -1);
    }
    mesh.clearMergeTable();
}

struct Workload {
    const char* name;
    const char* unit;  // what the size counts
    int base;          // the size at 1x
    // Scales the size: by count, or by the side of a square.
    bool square;
    // Prepares the input of the given size (untimed) and returns the timed run.
    std::function<std::function<void()>(int)> prepare;
    // When set, the vertices the prepared input holds: the rate is printed.
    const int* vertices = nullptr;
};

double secondsOf(const std::function<void()>& run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const char* only = argc > 1 ? argv[1] : nullptr;
    PolyShape2 shape, input, resolvedLine;
    PackedObjDB mesh, source;
    std::vector<Workload> workloads = {
        {"union line", "glyphs", 1000, false,
         [&](int n) {
             textLine(input, n, 0.0);
             return [&] {
                 shape = input;
                 shape.resolveOverlaps();
             };
         }},
        {"union turned line (30 deg)", "glyphs", 1000, false,
         [&](int n) {
             textLine(input, n, kHalfTurn / 6.0);
             return [&] {
                 shape = input;
                 shape.resolveOverlaps();
             };
         }},
        {"union column", "glyphs", 1000, false,
         [&](int n) {
             textColumn(input, n);
             return [&] {
                 shape = input;
                 shape.resolveOverlaps();
             };
         }},
        {"union block", "glyphs per side", 25, true,
         [&](int n) {
             textBlock(input, n);
             return [&] {
                 shape = input;
                 shape.resolveOverlaps();
             };
         }},
        {"decompose resolved glyphs", "glyphs", 1000, false,
         [&](int n) {
             textLine(resolvedLine, n, 0.0);
             resolvedLine.resolveOverlaps();
             return [&] {
                 shape = resolvedLine;
                 decompose(shape);
             };
         }},
        {"decompose one polygon", "points", 100000, false,
         [&](int n) {
             input.clear();
             input.addLoop(wavyPolygon(n));
             return [&] {
                 shape = input;
                 decompose(shape);
             };
         }},
        {"merge vertices", "vertices added", 1000000, false,
         [&](int n) {
             int side = static_cast<int>(std::sqrt(n / 4.0));
             return [&, side] { quadGrid(mesh, side, 0); };
         }},
    };
    const char* planes[3] = {"normals xy grid", "normals yz grid", "normals xz grid"};
    for (int plane = 0; plane < 3; ++plane) {
        workloads.push_back({planes[plane], "quads per side", 300, true, [&, plane](int n) {
                                 quadGrid(source, n, plane);
                                 return [&] {
                                     mesh.copyFrom(source);
                                     mesh.buildNormals(40.0);
                                 };
                             }});
    }

    // The normals of the glyphs and the cylinders are timed alone: each run
    // takes a copy of the mesh made beforehand.
    int glyphVertices = 0, cylinderVertices = 0;
    std::vector<PackedObjDB> copies;
    auto copiesOf = [&](const PackedObjDB& mesh) {
        copies.clear();
        copies.resize(3);
        for (PackedObjDB& copy : copies) copy.copyFrom(mesh);
        return [&] {
            copies.back().buildNormals(40.0);
            copies.pop_back();
        };
    };
    workloads.push_back({"normals extruded glyphs", "glyphs", 100, false,
                         [&](int n) {
                             extrudedGlyphs(source, n);
                             glyphVertices = source.vertices().count;
                             return copiesOf(source);
                         },
                         &glyphVertices});
    workloads.push_back({"normals cylinder", "cylinders", 32, false,
                         [&](int n) {
                             // n cylinders at the Render smoothness (50) in one mesh.
                             ObjectP::PrimitiveSettings settings;
                             settings.type = kPrimitiveCylinder;
                             settings.segments = 50;
                             settings.primVal1 = settings.primVal2 = settings.primVal3 = 100;
                             PackedObjDB one;
                             buildPrimitiveMesh(settings, one);
                             source.clear();
                             for (int c = 0; c < n; ++c) {
                                 const int first = source.vertices().count;
                                 for (PackedVertex v : one.vertices()) {
                                     v.px += 300.0f * c;
                                     source.appendVertex(v);
                                 }
                                 for (int e = 0; e < one.elements().count; ++e) {
                                     const PackedElement& el = one.elements()[e];
                                     std::vector<int> corners;
                                     const int* idx = one.elementIndices(e);
                                     for (int k = 0; k < el.cornerCount; ++k)
                                         corners.push_back(first + idx[k]);
                                     source.addFace(el.cornerCount, corners.data(), el.part,
                                                    el.secondPart, -1);
                                 }
                             }
                             cylinderVertices = source.vertices().count;
                             return copiesOf(source);
                         },
                         &cylinderVertices});

    std::printf("%-28s %-16s %10s %10s %10s %10s   %s\n", "workload", "size at 1x", "1x (s)",
                "2x (s)", "4x (s)", "8x (s)", "growth exponent");
    for (const Workload& w : workloads) {
        if (only && !std::strstr(w.name, only)) continue;
        double seconds[4];
        int vertices[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            double scale = double(1 << k);
            int n = static_cast<int>(
                std::lround(w.square ? w.base * std::sqrt(scale) : w.base * scale));
            std::function<void()> run = w.prepare(n);
            int repeats = k < 2 ? 3 : 2;
            double best = 1e300;
            for (int r = 0; r < repeats; ++r) best = std::min(best, secondsOf(run));
            seconds[k] = best;
            if (w.vertices) vertices[k] = *w.vertices;
        }
        std::string size = std::to_string(w.base) + " " + w.unit;
        double exponent = std::log(seconds[3] / seconds[0]) / std::log(8.0);
        std::printf("%-28s %-16s %10.4f %10.4f %10.4f %10.4f   %.2f\n", w.name, size.c_str(),
                    seconds[0], seconds[1], seconds[2], seconds[3], exponent);
        if (w.vertices)
            std::printf("%-28s %-16s %10.2f %10.2f %10.2f %10.2f   M vertices/s (%d at 1x)\n", "",
                        "", vertices[0] / seconds[0] * 1e-6, vertices[1] / seconds[1] * 1e-6,
                        vertices[2] / seconds[2] * 1e-6, vertices[3] / seconds[3] * 1e-6,
                        vertices[0]);
        std::fflush(stdout);
    }

    // Inputs that once ran into work caps: each must end in a short time.
    struct Bounded {
        const char* name;
        std::function<std::string()> run;  // returns a note on the result
    };
    const Bounded bounded[] = {
        {"non-planar 5-corner face",
         [] {
             // Projected, the face visits one corner twice.
             ObjDB source;
             GrowArray<int> corners;
             const double xyz[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {1, 0, 0}, {1, 4, 4}};
             for (const auto& p : xyz) corners.append(source.addPosition({p[0], p[1], p[2]}));
             source.addElement(kMeshFace, 0, 5, corners.data, 0, nullptr, 0, nullptr, -1);
             PackedObjDB mesh;
             triangulateMesh(source, mesh);
             return std::to_string(mesh.elementCount()) + " faces";
         }},
        {"post-overlap set of 22 entries",
         [] {
             PolyShape2 set;
             auto add = [&set](std::initializer_list<Vector2D> loop) {
                 GrowArray<Vector2D> points;
                 for (const Vector2D& p : loop) points.append(p);
                 set.addLoop(points);
             };
             add({{-15, 20}, {5, 20}, {5, 40}, {-15, 40}});
             add({{-13, 20}, {-13, 30}, {3, 30}, {3, 20}});
             add({{0, 35}, {9, 35}, {9, 45}, {0, 45}});
             add({{-20, 25}, {-10, 25}, {-10, 26}, {-20, 26}});
             set.resolveOverlaps();
             int entries = set.prec.count;
             int pieces = decompose(set);
             return std::to_string(entries) + " entries, " + std::to_string(pieces) + " pieces";
         }},
        {"normals of 50,000 collapsed quads",
         [] {
             // A mesh scaled to nothing: 200,000 vertices at one place.
             PackedObjDB mesh;
             for (int q = 0; q < 50000; ++q) {
                 int corners[4];
                 for (int k = 0; k < 4; ++k) corners[k] = mesh.appendVertex(1, 2, 3, 0, 0, 0, 0, 1);
                 mesh.addFace(4, corners, 0, 0, -1);
             }
             mesh.buildNormals(40.0);
             return std::to_string(mesh.vertices().count) + " vertices";
         }},
        {"100 x 100 face diced at 1e-6",
         [] {
             PackedObjDB face, diced;
             int corners[4];
             const double xy[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
             for (int k = 0; k < 4; ++k)
                 corners[k] = face.appendVertex(float(xy[k][0]), float(xy[k][1]), 0, 0, 0, 0, 0, 1);
             face.addFace(4, corners, 0, 0, -1);
             DiceGrid grid;
             grid.spacing = Vector3D(1e-6, 1e-6, 1e-6);
             PackedObjDB::dicedCopy(diced, face, grid, nullptr, nullptr, nullptr);
             return std::to_string(diced.elementCount()) + " pieces";
         }},
    };
    std::printf("\n%-34s %10s   %s\n", "bounded case", "time (s)", "result");
    for (const Bounded& b : bounded) {
        if (only && !std::strstr(b.name, only)) continue;
        std::string note;
        double seconds = secondsOf([&] { note = b.run(); });
        std::printf("%-34s %10.4f   %s\n", b.name, seconds, note.c_str());
    }
    return 0;
}
