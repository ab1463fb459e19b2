#include "geometry/poly_shape2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <set>
#include <vector>

#include "core/box.h"
#include "geometry/line_segment2.h"
#include "geometry/near_pairs3.h"
#include "geometry/sort_utils.h"

std::ostream& operator<<(std::ostream& out, const PrecEntry& entry) {
    return out << "{vertex " << entry.vertexID << ", next " << entry.next << "}";
}

LoopList2::LoopList2(const PolyShape2& shape) {
    shape.extractLoops(*this);
}

void LoopList2::simplifyLoopSpacing(double distance, bool /*flag*/) {
    int kept = 0;
    for (int l = 0; l < count; ++l) {
        const GrowArray<Vector2D>& loop = data[l];
        GrowArray<Vector2D> thin(loop.count, 10);
        for (const Vector2D& p : loop)
            if (thin.count == 0 || (p - thin[thin.count - 1]).length() >= distance) thin.append(p);
        if (thin.count > 2) data[kept++] = std::move(thin);
    }
    count = kept;
}

void PolyShape2::clear() {
    prec.count = 0;
    vertices.count = 0;
    attributes.count = 0;
    // A drain left unfinished refers to entries that are gone.
    takeInProgress_ = false;
    takeNext_ = -1;
    open_.clear();
    startsFiled_ = false;
    cornerSearch_ = false;
}

int PolyShape2::addLoop(const GrowArray<Vector2D>& points) {
    int first = prec.count;
    for (int i = 0; i < points.count; ++i) {
        PrecEntry entry;
        entry.vertexID = vertices.append(points.data[i]);
        entry.next = i + 1 < points.count ? first + i + 1 : first;
        prec.append(entry);
    }
    return prec.count;
}

int PolyShape2::extractLoops(LoopList2& list) const {
    list.count = 0;
    GrowArray<unsigned char> visited;
    for (int i = 0; i < prec.count; ++i) visited.append(0);
    for (int start = 0; start < prec.count; ++start) {
        const PrecEntry& first = prec.data[start];
        if (visited.data[start] || first.vertexID < 0 || first.next < 0) continue;
        GrowArray<Vector2D> loop;
        int e = start;
        // A link outside the list ends the loop like -1.
        while (e >= 0 && e < prec.count && !visited.data[e]) {
            if (prec.data[e].vertexID < 0) {
                list.append(loop);
                return -1;
            }
            visited.data[e] = 1;
            loop.append(vertexOf(e));
            e = prec.data[e].next;
        }
        list.append(loop);
    }
    return 0;
}

void PolyShape2::rebuildFromLoops(const LoopList2& list) {
    clear();
    for (const GrowArray<Vector2D>& loop : list) addLoop(loop);
}

int PolyShape2::takeFrom(int start, GrowArray<int>& out, int maxCount) {
    out.count = 0;
    int current = start;
    while (out.count < maxCount) {
        if (current < 0 || current >= prec.count || prec.data[current].vertexID < 0) {
            takeInProgress_ = false;
            takeNext_ = -1;
            return 1;
        }
        out.append(prec.data[current].vertexID);
        prec.data[current].vertexID = -1;
        current = prec.data[current].next;
    }
    // The loop goes on: the next call continues it from here.
    takeNext_ = current;
    takeInProgress_ = true;
    return 1;
}

int PolyShape2::takeLoop(GrowArray<int>& out, int maxCount) {
    out.count = 0;
    int start = -1;
    if (takeInProgress_) {
        start = takeNext_;
        if (start < 0) {
            takeInProgress_ = false;
            return 0;
        }
    } else {
        for (int i = 0; i < prec.count && start < 0; ++i)
            if (prec.data[i].vertexID != -1) start = i;
        if (start < 0) return 0;
    }
    return takeFrom(start, out, maxCount);
}

int PolyShape2::takeLoopFrom(int entry, GrowArray<int>& out, int maxCount) {
    return takeFrom(entry, out, maxCount);
}

int PolyShape2::loopContainsPoint(int entry, int vertex) const {
    const Vector2D& p = vertices.data[vertex];
    int right = 0, left = 0;
    // A loop has at most one edge per entry, so the walk is bounded by the
    // entry count whatever the links hold.
    int e = entry;
    for (int steps = 0; steps < prec.count && isLive(e); ++steps) {
        int n = prec.data[e].next;
        if (!isLive(n)) break;
        const Vector2D& a = vertexOf(e);
        const Vector2D& b = vertexOf(n);
        if (a.y != b.y && std::min(a.y, b.y) <= p.y && p.y < std::max(a.y, b.y)) {
            double t = (p.y - a.y) / (b.y - a.y);
            double x = (1.0 - t) * a.x + t * b.x;
            if (x > p.x)
                ++right;
            else
                ++left;
        }
        e = n;
        if (e == entry) break;
    }
    if ((right + left) % 2 != 0) {
        std::printf("PolyShape2::loopContainsPoint exception:\n");
        std::printf("right_crossings %d left_crossings %d\n", right, left);
        return 0;
    }
    return (right % 2 == 1 && left % 2 == 1) ? 1 : 0;
}

namespace {

// Room for n elements without shrinking what is there (setCapacity shrinks).
template <typename T>
void reserveAtLeast(GrowArray<T>& array, int n) {
    if (array.capacity < n) array.setCapacity(n);
}

// Above this many points tested against one loop, they are answered by one
// sweep instead of a walk of the loop each.
constexpr int kBatchContainment = 16;

}  // namespace

void PolyShape2::loopContainsPoints(int entry, const GrowArray<int>& queries,
                                    GrowArray<unsigned char>& inside) const {
    inside.count = 0;
    for (int q = 0; q < queries.count; ++q) inside.append(0);
    // The loop's edges; an open chain is left to the one-by-one test.
    struct Edge {
        Vector2D a, b;
        double low, high;  // along the sweep axis
    };
    std::vector<Edge> edges;
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    bool closed = false;
    int e = entry;
    for (int steps = 0; steps < prec.count && isLive(e); ++steps) {
        int n = prec.data[e].next;
        if (!isLive(n)) break;
        const Vector2D& a = vertexOf(e);
        minX = std::min(minX, a.x);
        maxX = std::max(maxX, a.x);
        minY = std::min(minY, a.y);
        maxY = std::max(maxY, a.y);
        edges.push_back(Edge{a, vertexOf(n), 0.0, 0.0});
        e = n;
        if (e == entry) {
            closed = true;
            break;
        }
    }
    auto oneByOne = [&](int q) { inside.data[q] = loopContainsPoint(entry, queries.data[q]) != 0; };
    if (!closed) {
        for (int q = 0; q < queries.count; ++q) oneByOne(q);
        return;
    }
    // A tall loop is crossed by rays along +x (as loopContainsPoint does),
    // a wide one by rays along +y, which meet far fewer of its edges. The
    // sweep runs across the rays; swap() maps the wide case onto the tall.
    bool wide = maxX - minX > maxY - minY;
    auto swap = [wide](const Vector2D& p) { return wide ? Vector2D(p.y, p.x) : p; };
    for (Edge& edge : edges) {
        edge.a = swap(edge.a);
        edge.b = swap(edge.b);
        edge.low = std::min(edge.a.y, edge.b.y);
        edge.high = std::max(edge.a.y, edge.b.y);
    }
    std::vector<int> byLow(edges.size()), order(queries.count);
    for (size_t k = 0; k < edges.size(); ++k) byLow[k] = static_cast<int>(k);
    std::sort(byLow.begin(), byLow.end(), [&](int x, int y) {
        return edges[x].low < edges[y].low || (edges[x].low == edges[y].low && x < y);
    });
    for (int q = 0; q < queries.count; ++q) order[q] = q;
    auto queryPoint = [&](int q) { return swap(vertices.data[queries.data[q]]); };
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        double a = queryPoint(x).y, b = queryPoint(y).y;
        return a < b || (a == b && x < y);
    });
    std::vector<int> active;
    size_t next = 0;
    for (int q : order) {
        Vector2D p = queryPoint(q);
        while (next < byLow.size() && edges[byLow[next]].low <= p.y)
            active.push_back(byLow[next++]);
        // Edges wholly below the ray's line are done with.
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](int k) { return edges[k].high < p.y; }),
                     active.end());
        int right = 0;
        bool onBoundary = false;
        for (int k : active) {
            const Edge& edge = edges[k];
            const Vector2D &a = edge.a, &b = edge.b;
            if (std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
                cross2D(b - a, p - a) == 0.0) {
                onBoundary = true;
                break;
            }
            if (a.y != b.y && edge.low <= p.y && p.y < edge.high) {
                double t = (p.y - a.y) / (b.y - a.y);
                if ((1.0 - t) * a.x + t * b.x > p.x) ++right;
            }
        }
        // A point on the loop itself answers as the one-by-one test does.
        if (onBoundary)
            oneByOne(q);
        else
            inside.data[q] = right % 2 == 1;
    }
}

int PolyShape2::isClockwise(int entry) const {
    if (entry < 0) return 1;
    double sum = 0.0;
    int e = entry;
    for (int steps = 0; steps < prec.count; ++steps) {
        if (!isLive(e)) return 1;
        int n = prec.data[e].next;
        if (!isLive(n)) return 1;
        const Vector2D& a = vertexOf(e);
        const Vector2D& b = vertexOf(n);
        sum += b.x * a.y - a.x * b.y;
        e = n;
        if (e == entry) break;
    }
    return sum > 0.0 ? 1 : 0;
}

void PolyShape2::reverseLoop(int entry) {
    if (entry < 0 || entry >= prec.count) return;
    // Checked to close first, then turned link by link.
    int e = entry;
    int steps = 0;
    do {
        e = prec.data[e].next;
        if (e < 0 || e >= prec.count || ++steps > prec.count) return;  // open chain
    } while (e != entry);
    int previous = entry;
    e = prec.data[entry].next;
    while (e != entry) {
        int next = prec.data[e].next;
        prec.data[e].next = previous;
        previous = e;
        e = next;
    }
    prec.data[entry].next = previous;
}

int PolyShape2::findPredecessor(int entry) const {
    for (int i = 0; i < prec.count; ++i)
        if (prec.data[i].vertexID >= 0 && prec.data[i].next == entry) return i;
    return -1;
}

void PolyShape2::orientLoopsByNesting() {
    GrowArray<int> firstEntries, depths;
    discoverLoops(firstEntries, depths, true);
}

void PolyShape2::classifyLoops(GrowArray<int>& firstEntries, GrowArray<int>& depths, bool orient) {
    discoverLoops(firstEntries, depths, orient);
}

void PolyShape2::discoverLoops(GrowArray<int>& firstEntries, GrowArray<int>& depths, bool orient) {
    firstEntries.count = 0;
    depths.count = 0;
    GrowArray<Box3D> bounds;
    GrowArray<unsigned char> assigned(prec.count, 10);
    for (int i = 0; i < prec.count; ++i) assigned.append(0);
    for (int start = 0; start < prec.count; ++start) {
        if (prec.data[start].vertexID == -1 || assigned.data[start]) continue;
        Box3D box;
        int e = start;
        // Stops at the start, at a broken link, and at an entry that another
        // loop already holds, so every walk ends within the entry count.
        while (isLive(e) && !assigned.data[e]) {
            assigned.data[e] = 1;
            const Vector2D& p = vertexOf(e);
            box.extend(Vector3D(p.x, p.y, 0.0));
            e = prec.data[e].next;
        }
        firstEntries.append(start);
        bounds.append(box);
        depths.append(0);
    }

    int n = firstEntries.count;
    GrowArray<int> order(n, 10);
    for (int i = 0; i < n; ++i) order.append(i);
    auto area = [&bounds](int i) {
        const Box3D& b = bounds.data[i];
        return (b.maxX - b.minX) * (b.maxY - b.minY);
    };
    sortIndicesBy(order.data, n, [&area](int a, int b) {
        double aa = area(a), ab = area(b);
        return aa < ab ? -1 : (aa > ab ? 1 : 0);
    });

    // Every (outer, inner) pair whose bounds nest is tested; an outer loop
    // that holds many inner loops' bounds answers them all in one sweep.
    GrowArray<int> pairOuter, pairInner;
    GrowArray<int> testsOf(n, 10);
    for (int i = 0; i < n; ++i) testsOf.append(0);
    for (int k = 0; k < n; ++k) {
        int inner = order.data[k];
        const Box3D& in = bounds.data[inner];
        for (int m = k + 1; m < n; ++m) {
            int outer = order.data[m];
            const Box3D& out = bounds.data[outer];
            bool boxInside = out.minX <= in.minX && out.maxX >= in.maxX && out.minY <= in.minY &&
                             out.maxY >= in.maxY && out.minZ <= in.minZ && out.maxZ >= in.maxZ;
            if (!boxInside) continue;
            pairOuter.append(outer);
            pairInner.append(inner);
            ++testsOf.data[outer];
        }
    }
    GrowArray<int> batched;  // per outer loop: its queries, in pair order
    GrowArray<unsigned char> inside;
    std::vector<std::vector<int>> pairsOf(n);
    for (int t = 0; t < pairOuter.count; ++t) {
        if (testsOf.data[pairOuter.data[t]] > kBatchContainment)
            pairsOf[pairOuter.data[t]].push_back(t);
    }
    for (int t = 0; t < pairOuter.count; ++t) {
        int outer = pairOuter.data[t], inner = pairInner.data[t];
        if (testsOf.data[outer] > kBatchContainment) continue;
        int innerVertex = prec.data[firstEntries.data[inner]].vertexID;
        if (loopContainsPoint(firstEntries.data[outer], innerVertex)) ++depths.data[inner];
    }
    for (int outer = 0; outer < n; ++outer) {
        if (pairsOf[outer].empty()) continue;
        batched.count = 0;
        for (int t : pairsOf[outer])
            batched.append(prec.data[firstEntries.data[pairInner.data[t]]].vertexID);
        loopContainsPoints(firstEntries.data[outer], batched, inside);
        for (size_t k = 0; k < pairsOf[outer].size(); ++k) {
            if (inside.data[k]) ++depths.data[pairInner.data[pairsOf[outer][k]]];
        }
    }

    if (!orient) return;
    for (int i = 0; i < n; ++i) {
        bool hole = depths.data[i] % 2 == 1;
        bool clockwise = isClockwise(firstEntries.data[i]) != 0;
        if (hole != clockwise) reverseLoop(firstEntries.data[i]);
    }
}

void PolyShape2::weldVertices(double distance, int guard) {
    if (guard > 0) return;
    if (distance > 0.0) {
        // Candidates by cells on both axes; deleted entries take part in none.
        GrowArray<Vector3D> places(prec.count, 10);
        for (int i = 0; i < prec.count; ++i) {
            if (prec.data[i].vertexID < 0) {
                places.append(Vector3D(NAN, NAN, NAN));
            } else {
                const Vector2D& p = vertexOf(i);
                places.append(Vector3D(p.x, p.y, 0.0));
            }
        }
        std::vector<std::pair<int, int>> pairs;
        GrowArray<int> sameAs;
        nearCandidatePairs(places, distance, pairs, sameAs);
        // Entries at one position take the vertex of the first of them.
        for (int i = 0; i < prec.count; ++i) {
            if (sameAs.data[i] != i) pairs.emplace_back(sameAs.data[i], i);
        }
        for (const auto& pair : pairs) {
            int a = pair.first, b = pair.second;
            if (prec.data[a].vertexID < 0 || prec.data[b].vertexID < 0) continue;
            const Vector2D& pa = vertexOf(a);
            const Vector2D& pb = vertexOf(b);
            if ((pa - pb).length() > distance) continue;
            int& va = prec.data[a].vertexID;
            int& vb = prec.data[b].vertexID;
            if (va > vb)
                va = vb;
            else
                vb = va;
        }
    }

    bool removed = true;
    while (removed) {
        removed = false;
        for (int i = 0; i < prec.count; ++i) {
            while (prec.data[i].vertexID >= 0) {
                int n = prec.data[i].next;
                if (n < 0 || n >= prec.count || prec.data[n].vertexID != prec.data[i].vertexID)
                    break;
                prec.data[i].next = prec.data[n].next;
                prec.data[n].vertexID = -1;
                if (prec.data[i].next == i) prec.data[i].vertexID = -1;
                removed = true;
            }
        }
    }
}

void PolyShape2::removeCollinear(double tolerance) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int a = 0; a < prec.count; ++a) {
            if (!isLive(a)) continue;
            int b = prec.data[a].next;
            if (!isLive(b)) continue;
            int c = prec.data[b].next;
            if (!isLive(c)) continue;
            int d = prec.data[c].next;
            if (!isLive(d)) continue;
            const Vector2D &pa = vertexOf(a), &pb = vertexOf(b), &pc = vertexOf(c);
            // Clearly farther than twice the tolerance from a line of length
            // (in coordinates far too small for rounding to matter there):
            // the test below would keep it too, at the cost of a root.
            Vector2D along = pc - pa;
            double turn = cross2D(along, pb - pa), length2 = dot2D(along, along);
            if (length2 > 1e-4 && turn * turn > 4.0 * tolerance * tolerance * length2 &&
                std::fabs(pa.x) + std::fabs(pa.y) + std::fabs(pb.x) + std::fabs(pb.y) < 1e9)
                continue;
            LineSegment2 line(pa, pc);
            if (!(std::fabs(line.signedDistance(pb)) < tolerance)) continue;
            prec.data[a].next = c;
            prec.data[b] = PrecEntry();
            if (d == a) {
                // Only a and c are left: the loop has no area.
                prec.data[a] = PrecEntry();
                prec.data[c] = PrecEntry();
            }
            changed = true;
        }
    }
}

void PolyShape2::compact() {
    open_.clear();
    startsFiled_ = false;
    cornerSearch_ = false;
    // Sized up front: appends to empty arrays would reallocate step by step.
    GrowArray<int> newIndex(prec.count, 10);
    int survivors = 0;
    for (int i = 0; i < prec.count; ++i) {
        bool keep = prec.data[i].vertexID >= 0 && prec.data[i].next >= 0;
        newIndex.append(keep ? survivors++ : -1);
    }
    bool withAttributes = attributes.count == vertices.count;
    GrowArray<Vector2D> newVertices(survivors, 20), newAttributes(0, 20);
    GrowArray<int> vertexMap(vertices.count, 10);
    for (int v = 0; v < vertices.count; ++v) vertexMap.append(-1);
    for (int i = 0; i < prec.count; ++i) {
        if (newIndex.data[i] < 0) continue;
        int old = prec.data[i].vertexID;
        vertexMap.data[old] = newVertices.append(vertices.data[old]);
        if (withAttributes) newAttributes.append(attributes.data[old]);
    }
    GrowArray<PrecEntry> newPrec(survivors, 20);
    for (int i = 0; i < prec.count; ++i) {
        if (newIndex.data[i] < 0) continue;
        PrecEntry entry;
        // Entries that shared a vertex share its last copy.
        entry.vertexID = vertexMap.data[prec.data[i].vertexID];
        int n = prec.data[i].next;
        entry.next = n < prec.count ? newIndex.data[n] : -1;
        newPrec.append(entry);
    }
    prec = std::move(newPrec);
    vertices = std::move(newVertices);
    attributes = std::move(newAttributes);
}

int PolyShape2::predecessorOf(int entry) const {
    // The decomposition keeps the links it makes in predecessors_; an entry
    // that the list no longer describes is looked for the slow way.
    if (entry >= 0 && entry < predecessors_.count) {
        int p = predecessors_.data[entry];
        if (isLive(p) && prec.data[p].next == entry) return p;
    }
    return findPredecessor(entry);
}

void PolyShape2::notePredecessor(int entry, int predecessor) {
    if (entry < 0) return;
    while (predecessors_.count <= entry) predecessors_.append(-1);
    predecessors_.data[entry] = predecessor;
}

void PolyShape2::connectVertices(int a, int b) {
    int p = predecessorOf(b);
    if (p < 0) return;
    PrecEntry t;
    t.vertexID = prec.data[a].vertexID;
    t.next = prec.data[a].next;
    int ti = prec.append(t);
    prec.data[a].next = b;
    PrecEntry u;
    u.vertexID = prec.data[b].vertexID;
    u.next = ti;
    int ui = prec.append(u);
    prec.data[p].next = ui;
    notePredecessor(t.next, ti);
    notePredecessor(b, a);
    notePredecessor(ti, ui);
    notePredecessor(ui, p);
    // Starts whose next two links changed may make a piece again.
    for (int e : {a, predecessorOf(a), p, predecessorOf(p), ti, ui}) reopen(e);
}

void PolyShape2::reopen(int entry) {
    if (isLive(entry)) open_.insert(entry);
}

namespace {

// Caps of the convex decomposition: half-planes of one chain; the entries
// that bridging may add: twice the entries the set had when its grid was
// built, and this many more (every hole needs one bridge of two entries and
// has at least three entries of its own); and the bridges one piece may
// make (a self-crossing loop can otherwise bridge to the same place again
// and again).
constexpr int kMaxHalfPlanes = 256;
constexpr int kBridgeEntrySlack = 64;
constexpr int kMaxBridgesPerPiece = 32;
// About this many grid points per cell: two cells per point, as points
// strung along outlines fill only a few of the cells over their bounds. A
// small set (a glyph) gets cells of about two points: over so few points,
// walking finer cells costs more than passing over the points they'd skip.
constexpr double kPointsPerCell = 0.5;
constexpr double kPointsPerSmallCell = 2.0;
constexpr int kMaxSmallGridPoints = 4096;
constexpr int kMaxGridSide = 4096;
// Grids of fewer entries are never filed again.
constexpr int kMinRefiledGrid = 256;
// Sets of at most this many filed entries are searched through corner grids
// (see buildEdgeGrid), with about this many corners to a cell. Like the
// point grid, the grid of all corners is filed again with the live ones once
// half of them are gone, from kMinRefiledGrid entries up.
constexpr int kMaxCornerSearchPoints = 1024;
constexpr double kCornersPerCell = 2.0;
constexpr double kStrictTurn2 = 1e-18;
// The squared distance within which a vertex counts as one of a candidate
// triangle's corners (and so not as a vertex inside it), in the program's
// usual units.
constexpr double kNearDistance2 = 0.001;

// The columns (across) and rows (up) of a grid of about cells cells, about
// square, over bounds width x height; a flat set gets one row or column.
void gridShape(double cells, double width, double height, double& across, double& up) {
    across = up = 1.0;
    if (width > 0.0 && height > 0.0) {
        across = std::sqrt(cells * width / height);
        up = cells / std::max(across, 1.0);
    } else if (width > 0.0) {
        across = cells;
    } else if (height > 0.0) {
        up = cells;
    }
}

}  // namespace

void PolyShape2::buildEdgeGrid() {
    gridEdges.count = 0;
    reserveAtLeast(gridEdges, prec.count);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    bool finite = true;
    for (int i = 0; i < prec.count; ++i) {
        if (prec.data[i].next < 0 || prec.data[i].vertexID < 0) continue;
        gridEdges.append(i);
        const Vector2D& p = vertexOf(i);
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // A thousandth of the set's extent, at most sqrt(0.001): sets in the
    // program's usual units keep the fixed distance, small ones scale it down.
    double near = 1e-3 * std::max(maxX - minX, maxY - minY);
    nearDistance2_ = near >= 0.0 ? std::min(kNearDistance2, near * near) : kNearDistance2;
    predecessors_.count = 0;
    reserveAtLeast(predecessors_, prec.count);
    for (int i = 0; i < prec.count; ++i) predecessors_.append(-1);
    // Entries that more than one entry links to (a broken set).
    GrowArray<int> shared;
    for (int i = 0; i < prec.count; ++i) {
        int next = prec.data[i].next;
        if (prec.data[i].vertexID >= 0 && next >= 0 && next < prec.count) {
            if (predecessors_.data[next] < 0)
                predecessors_.data[next] = i;
            else
                shared.append(next);
        }
    }
    // Sorted lists for a small set whose coordinates are all numbers (the
    // lists' order and the grid's cells both need them), else the grid.
    cornerSearch_ = finite && gridEdges.count <= kMaxCornerSearchPoints;
    if (cornerSearch_) {
        for (int e : shared) predecessors_.data[e] = -2;
        fileCorners();
        // Back to the first entry found, as predecessorOf() expects.
        for (int e : shared) predecessors_.data[e] = -1;
        for (int e : shared) {
            for (int i = 0; i < prec.count && predecessors_.data[e] < 0; ++i)
                if (prec.data[i].vertexID >= 0 && prec.data[i].next == e) predecessors_.data[e] = i;
        }
    } else {
        fileGridEdges();
    }
    fileStarts();
    bridgedEntryLimit_ = 3 * prec.count + kBridgeEntrySlack;
}

void PolyShape2::fileStarts() {
    open_.clear();
    // Runs of live entries at once.
    for (int i = 0; i < prec.count;) {
        if (prec.data[i].vertexID < 0) {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < prec.count && prec.data[end].vertexID >= 0) ++end;
        open_.insertRun(i, end);
        i = end;
    }
    startsFiled_ = true;
}

void PolyShape2::fileGridEdges() {
    GrowArray<Vector2D> points(gridEdges.count, 10);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int e : gridEdges) {
        const Vector2D& p = vertexOf(e);
        points.append(p);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // A grid sized to the point count, its cells about square.
    double perCell = points.count <= kMaxSmallGridPoints ? kPointsPerSmallCell : kPointsPerCell;
    double cells = std::max(1.0, points.count / perCell);
    double columns, rows;
    gridShape(cells, maxX - minX, maxY - minY, columns, rows);
    auto side = [](double v) {
        if (!(v >= 1.0)) return 1;
        return static_cast<int>(std::min(v, static_cast<double>(kMaxGridSide)));
    };
    build(points, side(columns), side(rows));
    deletedSinceFiling_ = 0;
}

void PolyShape2::CornerGrid::build(const GrowArray<Corner>& corners, double perCell) {
    double maxX = -1e300, maxY = -1e300;
    minX = minY = 1e300;
    for (const Corner& c : corners) {
        minX = std::min(minX, c.point.x);
        maxX = std::max(maxX, c.point.x);
        minY = std::min(minY, c.point.y);
        maxY = std::max(maxY, c.point.y);
    }
    double cells = std::max(1.0, corners.count / perCell);
    double width = maxX - minX, height = maxY - minY;
    double across, up;
    gridShape(cells, width, height, across, up);
    // Not a number (bounds too wide to subtract) counts as one.
    auto side = [cells](double v) { return v >= 1.0 ? static_cast<int>(std::min(v, cells)) : 1; };
    columns = side(across);
    rows = side(up);
    scaleX = width > 0.0 ? columns / width : 0.0;
    scaleY = height > 0.0 ? rows / height : 0.0;
    int cellCount = columns * rows;
    starts.count = 0;
    reserveAtLeast(starts, cellCount + 1);
    starts.count = cellCount + 1;
    for (int c = 0; c <= cellCount; ++c) starts.data[c] = 0;
    // Counted into starts[cell + 1], summed, then placed with starts[cell]
    // as the running slot, which leaves starts[cell] at the next cell's start.
    GrowArray<int>& cellOf = cellScratch;
    cellOf.count = 0;
    reserveAtLeast(cellOf, corners.count);
    for (const Corner& c : corners) {
        int cell = column(c.point.x) + row(c.point.y) * columns;
        cellOf.data[cellOf.count++] = cell;
        ++starts.data[cell + 1];
    }
    for (int c = 0; c < cellCount; ++c) starts.data[c + 1] += starts.data[c];
    slots.count = 0;
    reserveAtLeast(slots, corners.count);
    slots.count = corners.count;
    for (int k = 0; k < corners.count; ++k)
        slots.data[starts.data[cellOf.data[k]]++] = corners.data[k];
    for (int c = cellCount; c > 0; --c) starts.data[c] = starts.data[c - 1];
    starts.data[0] = 0;
}

template <typename Visit>
bool PolyShape2::CornerGrid::anyNear(double x0, double x1, double y0, double y1,
                                     Visit&& visit) const {
    int c0 = column(x0), c1 = column(x1), r0 = row(y0), r1 = row(y1);
    for (int r = r0; r <= r1; ++r) {
        const int* cellStarts = starts.data + r * columns;
        for (int k = cellStarts[c0], end = cellStarts[c1 + 1]; k < end; ++k) {
            const Corner& c = slots.data[k];
            if (c.point.x < x0 || c.point.x > x1 || c.point.y < y0 || c.point.y > y1) continue;
            if (visit(c)) return true;
        }
    }
    return false;
}

void PolyShape2::fileCorners() {
    // A corner is bent unless it turns strictly left between its one
    // predecessor and its next entry (predecessors_ holds -2 for an entry
    // that several link to).
    auto bent = [this](int e) {
        int p = predecessors_.data[e], n = prec.data[e].next;
        if (!isLive(p) || !isLive(n)) return true;
        Vector2D in = vertexOf(e) - vertexOf(p), out = vertexOf(n) - vertexOf(e);
        double turn = cross2D(in, out);
        return !(turn > 0.0 && turn * turn > kStrictTurn2 * dot2D(in, in) * dot2D(out, out));
    };
    cornerScratch_.count = 0;
    reserveAtLeast(cornerScratch_, gridEdges.count);
    for (int e : gridEdges) {
        if (bent(e)) cornerScratch_.append(Corner{vertexOf(e), e});
    }
    bentCorners_.build(cornerScratch_, kCornersPerCell);
    refileLiveCorners();
}

void PolyShape2::refileLiveCorners() {
    cornerScratch_.count = 0;
    reserveAtLeast(cornerScratch_, gridEdges.count);
    for (int e : gridEdges) {
        if (prec.data[e].vertexID >= 0) cornerScratch_.append(Corner{vertexOf(e), e});
    }
    allCorners_.build(cornerScratch_, kCornersPerCell);
    deletedSinceFiling_ = 0;
}

void PolyShape2::refileLiveGridEdges() {
    int kept = 0;
    for (int e : gridEdges) {
        if (prec.data[e].vertexID >= 0) gridEdges.data[kept++] = e;
    }
    gridEdges.count = kept;
    fileGridEdges();
}

// Grows the chain of a convex piece from entry s (see nextConvexPiece).
// Returns 1 when the chain is finished, 0 when a vertex was bridged and the
// chain must be built again from s, -1 at a broken link. The triangles of
// the first `searched` chain vertices are known to hold no vertex and are not
// searched again; on a bridge that leaves the chain's links up to the bridged
// corner as they were, `searched` becomes the count of the chain's vertices
// up to that corner, whose triangles the bridge cannot change (it only adds
// entries at vertices already filed).
int PolyShape2::growConvexChain(int s, GrowArray<int>& chain, int maxVertices, long& work,
                                bool mayBridge, int& searched) {
    chain.count = 0;
    chain.append(s);
    halfPlanes_.count = 0;
    chainCapped_ = false;
    const Vector2D origin = vertexOf(s);

    for (;;) {
        int last = chain.data[chain.count - 1];
        int x = prec.data[last].next;
        if (x < 0 || x >= prec.count || prec.data[x].vertexID < 0) {
            std::printf("ASSERTION: prec list contains deleted entry.\n");
            return -1;
        }
        if (x == s) return 1;  // the whole loop is in the chain
        chain.append(x);
        const Vector2D X = vertexOf(x);
        const Vector2D S = vertexOf(last);

        for (const ChainEdge& h : halfPlanes_) {
            if (h.side(X) < 0.0) {
                --chain.count;
                return 1;
            }
        }

        if (chain.count > 2 && (S.x != X.x || S.y != X.y)) {
            // The piece closes from X back to the origin: X must lie left of
            // the line from the origin through S, or the corner at X (and the
            // closing edge) would turn the wrong way.
            if (!(cross2D(S - origin, X - origin) > 0.0)) {
                --chain.count;
                return 1;
            }
            if (++work > kConvexPieceWorkBudget) {
                // Out of budget: the chain tested so far is a clean piece.
                chainCapped_ = true;
                --chain.count;
                return 1;
            }
        }
        if (chain.count > 2 && (S.x != X.x || S.y != X.y) && chain.count > searched) {
            const ChainEdge os{origin, S - origin}, sx{S, X - S}, xo{X, origin - X};
            const ChainEdge& latest = halfPlanes_.data[halfPlanes_.count - 1];
            int best = -1;
            double bestDistance = 0.0;
            // Deleted entries are dropped from the grid as they are met.
            // The grid hands over each point as filed: the vertex of the
            // entry, as vertices never move while pieces are taken. The
            // points it visits lie within the triangle's bounds, and so
            // within the chain's.
            // False for a deleted entry.
            auto consider = [&](int entry, const Vector2D& v) {
                if (prec.data[entry].vertexID < 0) return false;
                if (os.side(v) < 0.0 || sx.side(v) < 0.0 || xo.side(v) < 0.0) return true;
                auto isNear = [&v, this](const Vector2D& q) {
                    double dx = v.x - q.x, dy = v.y - q.y;
                    return dx * dx + dy * dy < nearDistance2_;
                };
                if (isNear(S) || isNear(X) || isNear(origin)) return true;
                // The nearest to the line of the chain's last edge; equal
                // distances go to the lower entry, whatever the search order.
                double d = latest.side(v);
                if (best < 0 || d < bestDistance || (d == bestDistance && entry < best)) {
                    best = entry;
                    bestDistance = d;
                }
                return true;
            };
            if (!cornerSearch_) {
                forEachNearTriangle(origin, S, X, [&](int g, const Vector2D& v) {
                    ++work;
                    return consider(gridEdges.data[g], v);
                });
            } else {
                const double x0 = std::min({origin.x, S.x, X.x}),
                             x1 = std::max({origin.x, S.x, X.x});
                const double y0 = std::min({origin.y, S.y, X.y}),
                             y1 = std::max({origin.y, S.y, X.y});
                // The sides origin-S and S-X are clear (the chain so far is
                // a convex fan inside the set, S-X one of its edges), so any
                // vertex in the triangle comes with a bent corner in it: the
                // one farthest from the side X-origin. Corners at the
                // triangle's own corners do not count.
                bool bentInside = bentCorners_.anyNear(x0, x1, y0, y1, [&](const Corner& c) {
                    ++work;
                    const Vector2D& v = c.point;
                    if (os.side(v) < 0.0 || sx.side(v) < 0.0 || xo.side(v) < 0.0) return false;
                    return !((v.x == origin.x && v.y == origin.y) || (v.x == S.x && v.y == S.y) ||
                             (v.x == X.x && v.y == X.y));
                });
                if (bentInside) {
                    allCorners_.anyNear(x0, x1, y0, y1, [&](const Corner& c) {
                        ++work;
                        consider(c.entry, c.point);
                        return false;
                    });
                }
            }
            if (best >= 0) {
                // A vertex of this loop or of a hole lies in the triangle:
                // bridge to it and build the chain again, up to the caps on
                // bridging; past them the chain tested so far is the piece.
                if (mayBridge && prec.count < bridgedEntryLimit_) {
                    connectVertices(last, best);
                    // The chain up to `last` is built again as it was unless
                    // the bridge relinked it (a vertex of its own on the
                    // line from the origin through S); only then are its
                    // triangles searched again.
                    searched = chain.count - 1;
                    for (int k = 0; k + 1 < chain.count - 1; ++k) {
                        if (prec.data[chain.data[k]].next != chain.data[k + 1]) {
                            searched = 0;
                            break;
                        }
                    }
                    return 0;
                }
                chainCapped_ = true;
                --chain.count;
                return 1;
            }
        }

        if (prec.data[x].next == s || chain.count >= maxVertices) return 1;
        halfPlanes_.append(ChainEdge{S, X - S});
        if (halfPlanes_.count > kMaxHalfPlanes) {
            --chain.count;
            return 1;
        }
    }
}

int PolyShape2::nextConvexPiece(GrowArray<int>& out, int maxVertices) {
    out.count = 0;
    long work = 0;
    GrowArray<int>& chain = chain_;
    // Once half the filed entries are gone, the grid is filed again with the
    // live ones only, so that candidate searches stop visiting the dead.
    if (cornerSearch_) {
        if (allCorners_.slots.count > kMinRefiledGrid &&
            2 * deletedSinceFiling_ > allCorners_.slots.count)
            refileLiveCorners();
    } else if (gridEdges.count > kMinRefiledGrid && 2 * deletedSinceFiling_ > gridEdges.count) {
        refileLiveGridEdges();
    }
    // The start is the first live entry that makes a piece. A start that
    // made none (two entries: its turn is reflex or straight) makes none
    // again until one of its next two links changes, so it leaves the open
    // set until then (see reopen): no call walks again over such starts.
    // Starts stopped by a cap stay open for the next call.
    if (!startsFiled_) fileStarts();
    GrowArray<int> capped;
    int result = 0;
    while (!open_.empty()) {
        int s = open_.popLowest();
        if (!isLive(s)) continue;
        if (++work > kConvexPieceWorkBudget) {
            capped.append(s);
            break;
        }

        int grown, bridges = 0, searched = 0;
        while ((grown = growConvexChain(s, chain, maxVertices, work, bridges < kMaxBridgesPerPiece,
                                        searched)) == 0) {
            ++bridges;
        }
        if (grown < 0) {
            capped.append(s);
            result = -1;
            break;
        }

        int k = chain.count;
        if (k != 2) {
            for (int e : chain) out.append(prec.data[e].vertexID);
            int e0 = chain.data[0];
            int last = chain.data[k - 1];
            if (prec.data[last].next == e0) {
                for (int e : chain) prec.data[e].vertexID = -1;
                deletedSinceFiling_ += k;
            } else {
                // The rest of the loop closes over the cut.
                prec.data[e0].next = last;
                notePredecessor(last, e0);
                for (int j = 1; j + 1 < k; ++j) prec.data[chain.data[j]].vertexID = -1;
                deletedSinceFiling_ += k - 2;
                reopen(e0);
                reopen(predecessorOf(e0));
            }
            result = 1;
            break;
        }
        // Two entries make no piece; a two-edge loop is dropped.
        int e0 = chain.data[0], e1 = chain.data[1];
        if (prec.data[e0].next == e1 && prec.data[e1].next == e0) {
            prec.data[e0].vertexID = -1;
            prec.data[e1].vertexID = -1;
        } else if (chainCapped_) {
            capped.append(s);
        }
    }
    for (int e : capped) reopen(e);
    return result;
}

Vector3D PolyShape2::normalizeToBox(double size, bool toOrigin) {
    double minX = 1e20, maxX = -1e20, minY = 1e20, maxY = -1e20;
    for (const Vector2D& v : vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    Vector2D centre((minX + maxX) / 2.0, (minY + maxY) / 2.0);
    double extent = std::max(maxX - minX, maxY - minY);
    double factor = std::fabs(extent) < 0.00001 ? 2.0 * size : 2.0 * size / extent;
    for (Vector2D& v : vertices) {
        Vector2D scaled = (v - centre) * factor;
        v = toOrigin ? scaled : centre + scaled;
    }
    return Vector3D(centre.x, centre.y, 0.0);
}

void loopVertexNormals(const GrowArray<Vector2D>& points, GrowArray<Vector2D>& normals) {
    int n = points.count;
    normals.count = 0;
    for (int i = 0; i < n; ++i) {
        const Vector2D& prev = points.data[(i + n - 1) % n];
        const Vector2D& p = points.data[i];
        const Vector2D& next = points.data[(i + 1) % n];
        Vector2D in = p - prev, out = next - p;
        double lin = in.length(), lout = out.length();
        if (lin > 0.001) in = in * (1.0 / lin);
        if (lout > 0.001) out = out * (1.0 / lout);
        Vector2D s = in + out;
        double ls = s.length();
        if (ls != 0.0) s = s * (1.0 / ls);
        normals.append(Vector2D(s.y, -s.x));
    }
}
