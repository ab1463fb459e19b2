// The polygon kernel beside the libraries a program of this kind would
// otherwise use, on the same inputs in the same run:
//
// - convex decomposition (orientation by nesting, the edge grid and every
//   piece) of the resolved outlines of 1,000 glyphs and of single wavy
//   polygons, beside the GLU tessellator's triangulation of the same loops;
// - overlap resolution (union) of glyphs drawn from overlapping strokes, as
//   the kernel growth benchmark makes them (one glyph, ten, a line of 1,000, a
//   25 x 25 block, a column of 1,000), beside Clipper's union of the same
//   loops (positive fill, coordinates scaled to integers).
//
// Every figure is the fastest of several timed batches, ours and the peer's
// batches taking turns, so that a busy machine slows both alike; the ratio
// column (ours / peer) is the figure to read. Each case also checks the
// results: the pieces are convex and their area is the outlines' area; the
// union and the peer's have the same loop count and the same area.
//
// Run with no argument for every case, or with a word that the case names to
// run contain. Peers that were not found at build time are left out.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/input_profile2.h"
#include "geometry/poly_shape2.h"
#include "geometry/shape2_db.h"
#include "text/fonts/font.h"

#ifdef SOLIDARIUM_HAVE_GLU
#include <GL/glu.h>
#endif
#ifdef SOLIDARIUM_HAVE_CLIPPER
#include <clipper.hpp>
#endif

namespace {

constexpr double kHalfTurn = 3.14159265358979;
// The flattening tolerance of the font glyphs (72 units to the em): about 120
// points per glyph.
constexpr double kGlyphTolerance = 0.05;

void addRing(PolyShape2& shape, Vector2D centre, double radius, int sides, bool clockwise) {
    GrowArray<Vector2D> loop;
    for (int i = 0; i < sides; ++i) {
        int k = clockwise ? sides - i : i;
        double a = 0.05 + 2.0 * kHalfTurn * k / sides;
        loop.append(centre + radius * Vector2D(std::cos(a), std::sin(a)));
    }
    shape.addLoop(loop);
}

void addQuad(PolyShape2& shape, Vector2D origin, std::initializer_list<Vector2D> q) {
    GrowArray<Vector2D> loop;
    for (const Vector2D& p : q) loop.append(origin + p);
    shape.addLoop(loop);
}

// One glyph as the kernel growth benchmark draws it: a ring of radius 1 (24
// sides, a hole of radius 0.6), a bar through it and a slanted tail that
// reaches into the next glyph of a line.
void addGlyph(PolyShape2& shape, Vector2D at) {
    addRing(shape, at, 1.0, 24, false);
    addRing(shape, at, 0.6, 24, true);
    addQuad(shape, at, {{0.45, -1.3}, {0.75, -1.3}, {0.75, 1.3}, {0.45, 1.3}});
    addQuad(shape, at, {{0.6, -0.2}, {1.9, -0.9}, {2.0, -0.7}, {0.7, 0.05}});
}

// Glyphs in rows of `perRow`, 1.6 apart along x, rows 2.8 apart along -y.
PolyShape2 glyphs(int count, int perRow) {
    PolyShape2 shape;
    for (int g = 0; g < count; ++g)
        addGlyph(shape, Vector2D(1.6 * (g % perRow), -2.8 * (g / perRow)));
    return shape;
}

PolyShape2 wavyPolygon(int points) {
    GrowArray<Vector2D> loop;
    for (int i = 0; i < points; ++i) {
        double a = 2.0 * kHalfTurn * i / points;
        double r = 10.0 + 0.6 * std::sin(24.0 * a);
        loop.append(Vector2D(r * std::cos(a), r * std::sin(a)));
    }
    PolyShape2 shape;
    shape.addLoop(loop);
    return shape;
}

// The outlines of the first 1,000 glyphs of DejaVu Sans that have one
// (Latin, Greek and Cyrillic letters, digits and signs) at 72 units to the em,
// as text is set by default, flattened to kGlyphTolerance; one set per glyph.
// Empty when the font is not installed.
std::vector<PolyShape2> fontGlyphs(double tolerance) {
    GrowArray<std::uint16_t> codes;
    for (int code = 0x21; code < 0x2000 && codes.count < 1600; ++code)
        if (code < 0x7F || code >= 0xA1) codes.append(static_cast<std::uint16_t>(code));
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &codes);
    std::vector<PolyShape2> glyphs;
    if (font.failed()) return glyphs;
    for (int slot = 0; slot < font.glyphProfiles.count && glyphs.size() < 1000; ++slot) {
        Shape2DB flat;
        InputProfile2 outline;
        outline.assign(font.glyphProfiles[slot]);
        outline.scale(72.0, 72.0);
        outline.flatten(true, false, tolerance, 30.0, flat);
        PolyShape2 shape;
        GrowArray<int> positions, texCoords, normals;
        GrowArray<Vector2D> loop;
        for (int l = 0; l < flat.loopCount(); ++l) {
            int kind, part;
            flat.readLoop(l, kind, part, positions, texCoords, normals);
            loop.count = 0;
            for (int index : positions) loop.append(*flat.position(index));
            if (loop.count > 2) shape.addLoop(loop);
        }
        if (shape.prec.count > 0) glyphs.push_back(shape);
    }
    return glyphs;
}

double secondsOf(const std::function<void()>& run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best time of one run of each, from batches that take turns: each batch
// repeats its run until it lasts about 20 ms, and batches go on for at least
// `rounds` turns and about 0.4 s of each.
void bestOfBoth(const std::function<void()>& ours, const std::function<void()>& peer,
                double& oursBest, double& peerBest, int rounds = 7) {
    auto perRun = [](const std::function<void()>& run) {
        double once = secondsOf(run);
        return std::max(1, static_cast<int>(0.02 / std::max(once, 1e-7)));
    };
    int oursRepeats = perRun(ours), peerRepeats = peer ? perRun(peer) : 0;
    oursBest = peerBest = 1e300;
    double oursSpent = 0, peerSpent = 0;
    for (int round = 0; round < rounds || oursSpent < 0.4 || (peer && peerSpent < 0.4); ++round) {
        double t = secondsOf([&] {
            for (int r = 0; r < oursRepeats; ++r) ours();
        });
        oursSpent += t;
        oursBest = std::min(oursBest, t / oursRepeats);
        if (!peer) continue;
        t = secondsOf([&] {
            for (int r = 0; r < peerRepeats; ++r) peer();
        });
        peerSpent += t;
        peerBest = std::min(peerBest, t / peerRepeats);
        if (round > 200) break;
    }
}

double loopArea(const GrowArray<Vector2D>& loop) {
    double sum = 0.0;
    for (int i = 0; i < loop.count; ++i) {
        const Vector2D& a = loop[i];
        const Vector2D& b = loop[(i + 1) % loop.count];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2.0;
}

// The signed area of every loop of a set, summed.
double setArea(const PolyShape2& shape) {
    LoopList2 loops(shape);
    double area = 0.0;
    for (const GrowArray<Vector2D>& loop : loops) area += loopArea(loop);
    return area;
}

// Drains the set into convex pieces as the mesh builders do; the pieces,
// their summed area and whether every one is convex.
struct Pieces {
    int count = 0;
    int leftOver = 0;  // loops handed out whole when no convex piece was found
    double area = 0.0;
    bool convex = true;
};

Pieces decompose(PolyShape2& shape, bool check) {
    shape.orientLoopsByNesting();
    shape.buildEdgeGrid();
    GrowArray<int> piece;
    Pieces result;
    int limit = 3 * shape.prec.count;
    while (shape.prec.count <= limit) {
        bool convexPiece = shape.nextConvexPiece(piece, 4096) >= 1;
        if (!convexPiece && shape.takeLoop(piece, 4096) == 0) break;
        ++result.count;
        if (!check) continue;
        if (!convexPiece) ++result.leftOver;
        double twice = 0.0;
        for (int i = 0; i < piece.count; ++i) {
            const Vector2D& a = shape.vertices[piece[i]];
            const Vector2D& b = shape.vertices[piece[(i + 1) % piece.count]];
            const Vector2D& c = shape.vertices[piece[(i + 2) % piece.count]];
            twice += a.x * b.y - b.x * a.y;
            // Convex up to rounding: no turn to the right by more than 1e-9 radians.
            Vector2D u = b - a, v = c - b;
            if (convexPiece && cross2D(u, v) < -1e-9 * std::sqrt(dot2D(u, u) * dot2D(v, v)))
                result.convex = false;
        }
        result.area += twice / 2.0;
    }
    return result;
}

#ifdef SOLIDARIUM_HAVE_GLU
// The GLU tessellator filling the same loops (odd winding, as nesting orients
// them), triangles
// only; counts the triangles and sums their area.
class GluFill {
public:
    GluFill() {
        tess_ = gluNewTess();
        gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
        gluTessNormal(tess_, 0, 0, 1);
        using Callback = void(GLAPIENTRY*)();
        gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&begin));
        gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&vertex));
        gluTessCallback(tess_, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&end));
        gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&edgeFlag));
        gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&combine));
    }
    ~GluFill() { gluDeleteTess(tess_); }

    // The loops of the set as contours (copied once: GLU keeps pointers).
    void setLoops(const PolyShape2& shape) {
        LoopList2 loops(shape);
        coords_.clear();
        starts_.clear();
        for (const GrowArray<Vector2D>& loop : loops) {
            starts_.push_back(coords_.size());
            for (const Vector2D& p : loop) coords_.insert(coords_.end(), {p.x, p.y, 0.0});
        }
        starts_.push_back(coords_.size());
    }

    void run() {
        triangles_ = 0;
        area_ = 0.0;
        corner_ = 0;
        made_.clear();
        gluTessBeginPolygon(tess_, this);
        for (size_t l = 0; l + 1 < starts_.size(); ++l) {
            gluTessBeginContour(tess_);
            for (size_t k = starts_[l]; k < starts_[l + 1]; k += 3)
                gluTessVertex(tess_, &coords_[k], &coords_[k]);
            gluTessEndContour(tess_);
        }
        gluTessEndPolygon(tess_);
    }
    long triangles() const { return triangles_; }
    double area() const { return area_; }

private:
    static void GLAPIENTRY begin(GLenum, void*) {}
    static void GLAPIENTRY end(void*) {}
    static void GLAPIENTRY edgeFlag(GLboolean, void*) {}
    static void GLAPIENTRY vertex(void* data, void* self) {
        auto* fill = static_cast<GluFill*>(self);
        fill->corners_[fill->corner_++] = static_cast<const double*>(data);
        if (fill->corner_ < 3) return;
        fill->corner_ = 0;
        const double *a = fill->corners_[0], *b = fill->corners_[1], *c = fill->corners_[2];
        fill->area_ += ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2.0;
        ++fill->triangles_;
    }
    static void GLAPIENTRY combine(GLdouble coords[3], void* [4], GLfloat[4], void** out,
                                   void* self) {
        auto* fill = static_cast<GluFill*>(self);
        fill->made_.push_back({coords[0], coords[1], coords[2]});
        *out = fill->made_.back().data();
    }

    GLUtesselator* tess_ = nullptr;
    std::vector<double> coords_;
    std::vector<size_t> starts_;
    // Vertices made at crossings (a deque keeps their addresses).
    std::deque<std::array<double, 3>> made_;
    const double* corners_[3] = {};
    int corner_ = 0;
    long triangles_ = 0;
    double area_ = 0.0;
};
#endif

#ifdef SOLIDARIUM_HAVE_CLIPPER
constexpr double kClipperScale = 1e6;

ClipperLib::Paths clipperPaths(const PolyShape2& shape) {
    LoopList2 loops(shape);
    ClipperLib::Paths paths;
    for (const GrowArray<Vector2D>& loop : loops) {
        ClipperLib::Path path;
        for (const Vector2D& p : loop)
            path.push_back(ClipperLib::IntPoint(std::llround(p.x * kClipperScale),
                                                std::llround(p.y * kClipperScale)));
        paths.push_back(std::move(path));
    }
    return paths;
}
#endif

// One line of the table; a negative peer time is a peer left out.
void report(const std::string& name, double ours, double peer, const std::string& note) {
    if (peer >= 0.0)
        std::printf("%-36s %11.4f %11.4f %7.2f   %s\n", name.c_str(), ours * 1e3, peer * 1e3,
                    ours / peer, note.c_str());
    else
        std::printf("%-36s %11.4f %11s %7s   %s\n", name.c_str(), ours * 1e3, "-", "-",
                    note.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const char* only = argc > 1 ? argv[1] : nullptr;
    auto wanted = [only](const std::string& name) {
        return only == nullptr || name.find(only) != std::string::npos;
    };
    std::printf("%-36s %11s %11s %7s   %s\n", "case", "ours (ms)", "peer (ms)", "ratio", "results");

    // Convex decomposition beside GLU's triangulation.
    struct DecompositionCase {
        std::string name;
        PolyShape2 input;
    };
    std::vector<DecompositionCase> decompositions;
    {
        PolyShape2 line = glyphs(1000, 1000);
        line.resolveOverlaps();
        decompositions.push_back({"decompose 1,000 resolved glyphs", line});
        for (int points : {12500, 25000, 50000, 100000})
            decompositions.push_back(
                {"decompose polygon of " + std::to_string(points), wavyPolygon(points)});
    }
    // One call per glyph, as the extrusion of text makes them.
    if (wanted("decompose 1,000 DejaVu Sans glyphs")) {
        std::vector<PolyShape2> set = fontGlyphs(kGlyphTolerance);
        int points = 0, pieces = 0, leftOver = 0;
        bool convex = true, exact = true;
        for (const PolyShape2& glyph : set) {
            PolyShape2 shape = glyph;
            Pieces p = decompose(shape, true);
            double area = std::fabs(setArea(glyph));
            points += glyph.vertices.count;
            pieces += p.count;
            leftOver += p.leftOver;
            convex = convex && p.convex;
            exact = exact && std::fabs(p.area - area) <= 1e-9 * area;
        }
        std::vector<PolyShape2> work = set;
        std::function<void()> ours = [&] {
            for (size_t g = 0; g < set.size(); ++g) {
                work[g] = set[g];
                decompose(work[g], false);
            }
        };
        std::function<void()> peer;
        std::string note =
            std::to_string(set.size()) + " glyphs, " + std::to_string(points) + " points, " +
            std::to_string(pieces) + " pieces (" + std::to_string(leftOver) + " left whole)" +
            (convex ? ", convex" : ", NOT CONVEX") + (exact ? ", area exact" : ", AREA DIFFERS");
#ifdef SOLIDARIUM_HAVE_GLU
        std::vector<std::unique_ptr<GluFill>> fills;
        long triangles = 0;
        for (const PolyShape2& glyph : set) {
            fills.push_back(std::make_unique<GluFill>());
            fills.back()->setLoops(glyph);
            fills.back()->run();
            triangles += fills.back()->triangles();
        }
        note += "; GLU " + std::to_string(triangles) + " triangles";
        peer = [&] {
            for (auto& fill : fills) fill->run();
        };
#endif
        double oursBest, peerBest;
        bestOfBoth(ours, peer, oursBest, peerBest);
        report("decompose 1,000 DejaVu Sans glyphs", oursBest, peer ? peerBest : -1.0, note);
    }
    for (DecompositionCase& c : decompositions) {
        if (!wanted(c.name)) continue;
        PolyShape2 shape = c.input;
        Pieces pieces = decompose(shape, true);
        double area = setArea(c.input);
        std::function<void()> ours = [&] {
            shape = c.input;
            decompose(shape, false);
        };
        std::function<void()> peer;
        std::string note =
            std::to_string(c.input.vertices.count) + " points, " + std::to_string(pieces.count) +
            " pieces (" + std::to_string(pieces.leftOver) + " left whole)" +
            (pieces.convex ? ", convex" : ", NOT CONVEX") +
            (std::fabs(pieces.area - area) <= 1e-9 * std::fabs(area) ? ", area exact"
                                                                     : ", AREA DIFFERS");
#ifdef SOLIDARIUM_HAVE_GLU
        GluFill glu;
        glu.setLoops(c.input);
        glu.run();
        note += "; GLU " + std::to_string(glu.triangles()) + " triangles" +
                (std::fabs(glu.area() - area) <= 1e-6 * std::fabs(area) ? ", area agrees"
                                                                        : ", AREA DIFFERS");
        peer = [&] { glu.run(); };
#endif
        double oursBest, peerBest;
        bestOfBoth(ours, peer, oursBest, peerBest);
        report(c.name, oursBest, peer ? peerBest : -1.0, note);
    }

    // Overlap resolution beside Clipper's union.
    struct UnionCase {
        std::string name;
        PolyShape2 input;
    };
    std::vector<UnionCase> unions = {
        {"union one glyph", glyphs(1, 1)},           {"union ten glyphs", glyphs(10, 10)},
        {"union line of 1,000", glyphs(1000, 1000)}, {"union block 25 x 25", glyphs(625, 25)},
        {"union column of 1,000", glyphs(1000, 1)},
    };
    for (UnionCase& c : unions) {
        if (!wanted(c.name)) continue;
        PolyShape2 shape = c.input;
        shape.resolveOverlaps();
        LoopList2 loops(shape);
        double area = setArea(shape);
        std::function<void()> ours = [&] {
            shape = c.input;
            shape.resolveOverlaps();
        };
        std::function<void()> peer;
        char note[200];
        std::snprintf(note, sizeof note, "%d points in, %d loops, area %.6f",
                      c.input.vertices.count, loops.count, area);
        std::string notes = note;
#ifdef SOLIDARIUM_HAVE_CLIPPER
        ClipperLib::Paths in = clipperPaths(c.input), out;
        auto clip = [&] {
            ClipperLib::Clipper clipper;
            clipper.AddPaths(in, ClipperLib::ptSubject, true);
            clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftPositive,
                            ClipperLib::pftPositive);
        };
        clip();
        double peerArea = 0.0;
        for (const ClipperLib::Path& path : out) peerArea += ClipperLib::Area(path);
        peerArea /= kClipperScale * kClipperScale;
        bool agree = out.size() == static_cast<size_t>(loops.count) &&
                     std::fabs(peerArea - area) <= 1e-6 * std::fabs(area);
        std::snprintf(note, sizeof note, "; Clipper %zu loops, area %.6f%s", out.size(), peerArea,
                      agree ? " (agree)" : " (DIFFER)");
        notes += note;
        // The peer's input is converted to integer paths once, outside the
        // timing (ours includes the copy of its input).
        peer = clip;
#endif
        double oursBest, peerBest;
        bestOfBoth(ours, peer, oursBest, peerBest);
        report(c.name, oursBest, peer ? peerBest : -1.0, notes);
    }
    return 0;
}
