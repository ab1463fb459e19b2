// Clipping, cutting and overlap resolution of polygon sets.
#include "geometry/poly_shape2_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/random_unit.h"
#include "geometry/box_pairs2.h"
#include "geometry/line_segment2.h"
#include "geometry/poly_shape2.h"
#include "geometry/snapped_union.h"
#include "geometry/sort_utils.h"

namespace {

// The program's stored angles use these factors, not full-precision pi.
constexpr double kRadiansToDegrees = 57.2957786667;
constexpr double kDegreesToRadians = 0.01745329278;

constexpr int kUnresolvedWinding = -999;
constexpr double kCutEndFraction = 0.001;  // crossings this close to an end use the end vertex
constexpr double kAngleTolerance = 0.001;
constexpr double kRayLength = 10000.0;
constexpr double kSpikeCrowdDistance = 0.25;

// One crossing on an edge: its parameter along the edge and the shared new
// vertex, linked into the edge's list in ascending parameter order.
struct IntersectionCut {
    double t = 0.0;
    int vertex = -1;
    int next = -1;
};

// An edge of one winding sweep, in that sweep's frame: its range along the
// sweep, its line, its direction (+1 running towards lower sweep
// coordinates) and its range of heights.
struct WindingRecord {
    double min = 0.0, max = 0.0;
    double slope = 0.0, intercept = 0.0;
    int direction = 0;
    int entry = -1;
    double low = 0.0, high = 0.0;
};

enum SweepEventKind { kInsertEvent = 0, kRemoveEvent = 1, kQueryEvent = 2 };

struct SweepEvent {
    double coordinate = 0.0;
    int record = -1;
    int kind = kInsertEvent;
};

// Heights closer than this on lines this alike are one boundary.
constexpr double kCoincidence = 0.001;

// Sums of directions over a set of records, by rank.
class FenwickSums {
public:
    explicit FenwickSums(int n) {
        for (int i = 0; i <= n; ++i) tree_.append(0);
    }
    void add(int rank, int value) {
        for (int i = rank + 1; i < tree_.count; i += i & -i) tree_[i] += value;
    }
    // The sum over ranks [0, n).
    int prefix(int n) const {
        int sum = 0;
        for (int i = n; i > 0; i -= i & -i) sum += tree_[i];
        return sum;
    }

private:
    GrowArray<int> tree_;
};

// The records that span the sweep position. A query sums the directions of
// the records above and below a record's height without visiting them all:
// records wholly above or wholly below it (by more than the coincidence
// tolerance) are summed by rank, and only the records whose heights reach
// near it are tested one by one, found through buckets of height. This keeps
// long rows of outlines (a line of text, swept across its length) far from
// quadratic work. A sweep of few records simply tests every active record.
class WindingActiveSet {
public:
    explicit WindingActiveSet(const GrowArray<WindingRecord>& records)
        : records_(records), lows_(records.count), highs_(records.count) {
        int n = records.count;
        for (int r = 0; r < n; ++r) longSlot_.append(-1);
        ranked_ = n > kFewRecords;
        if (!ranked_) return;
        rankBy(&WindingRecord::low, sortedLows_, lowRank_);
        rankBy(&WindingRecord::high, sortedHighs_, highRank_);
        // Buckets twice as tall as the median record, so that most records
        // reach into two or three of them, but no more buckets than kMaxBuckets.
        double bottom = sortedLows_[0] - kCoincidence;
        double top = sortedHighs_[n - 1] + kCoincidence;
        GrowArray<double> heights;
        for (const WindingRecord& r : records) heights.append(r.high - r.low);
        std::nth_element(heights.begin(), heights.begin() + n / 2, heights.end());
        double height =
            std::max(2.0 * (heights[n / 2] + 2.0 * kCoincidence), (top - bottom) / kMaxBuckets);
        bottom_ = bottom;
        bucketHeight_ = height;
        double count = std::ceil((top - bottom) / height);
        bucketCount_ = count >= 1.0 && count <= kMaxBuckets ? static_cast<int>(count) : 1;
        if (!(bucketHeight_ > 0.0) || !std::isfinite(bucketHeight_) || bucketCount_ == 1) {
            bucketCount_ = 1;
            bucketHeight_ = 1.0;
        }
        for (int b = 0; b < bucketCount_; ++b) buckets_.append(GrowArray<int>());
        for (int r = 0; r < n; ++r) {
            firstBucket_.append(-1);
            lastBucket_.append(-1);
        }
        for (int i = 0; i < n * kMaxBucketSpan; ++i) slots_.append(-1);
    }

    void insert(int r) {
        if (!ranked_) {
            longSlot_[r] = longRecords_.append(r);
            return;
        }
        const WindingRecord& record = records_[r];
        lows_.add(lowRank_[r], record.direction);
        highs_.add(highRank_[r], record.direction);
        int b0 = bucketOf(record.low - kCoincidence);
        int b1 = bucketOf(record.high + kCoincidence);
        if (b1 - b0 + 1 > kMaxBucketSpan) {
            longSlot_[r] = longRecords_.append(r);
            return;
        }
        firstBucket_[r] = b0;
        lastBucket_[r] = b1;
        for (int b = b0; b <= b1; ++b)
            slots_[r * kMaxBucketSpan + (b - b0)] = buckets_[b].append(r);
    }

    void remove(int r) {
        const WindingRecord& record = records_[r];
        if (ranked_) {
            lows_.add(lowRank_[r], -record.direction);
            highs_.add(highRank_[r], -record.direction);
        }
        if (longSlot_[r] >= 0) {
            int at = longSlot_[r];
            int last = longRecords_[longRecords_.count - 1];
            longRecords_[at] = last;
            longSlot_[last] = at;
            --longRecords_.count;
            longSlot_[r] = -1;
            return;
        }
        for (int b = firstBucket_[r]; b <= lastBucket_[r]; ++b) {
            GrowArray<int>& list = buckets_[b];
            int at = slots_[r * kMaxBucketSpan + (b - firstBucket_[r])];
            int last = list[list.count - 1];
            list[at] = last;
            slots_[last * kMaxBucketSpan + (b - firstBucket_[last])] = at;
            --list.count;
        }
    }

    // The directions of the records other than r that lie above and below
    // r's height at sweep position m; records on r's own line are left out.
    void sumAboveAndBelow(int r, double m, int& above, int& below) const {
        const WindingRecord& own = records_[r];
        double f = own.slope * m + own.intercept;
        double upper = f + kCoincidence, lower = f - kCoincidence;
        above = 0;
        below = 0;
        if (ranked_) {
            // Records whose lowest point is above upper, and whose highest
            // point is below lower.
            int firstAbove =
                static_cast<int>(std::upper_bound(sortedLows_.begin(), sortedLows_.end(), upper) -
                                 sortedLows_.begin());
            int firstNotBelow =
                static_cast<int>(std::lower_bound(sortedHighs_.begin(), sortedHighs_.end(), lower) -
                                 sortedHighs_.begin());
            above = lows_.prefix(sortedLows_.count) - lows_.prefix(firstAbove);
            below = highs_.prefix(firstNotBelow);
        }

        auto test = [&](int j) {
            if (j == r) return;
            const WindingRecord& other = records_[j];
            if (ranked_ && (other.low > upper || other.high < lower)) return;  // summed above
            if (!(other.min <= m && m < other.max)) return;
            double k = other.slope * m + other.intercept;
            if (std::fabs(k - f) < kCoincidence &&
                std::fabs(other.slope - own.slope) < kCoincidence &&
                std::fabs(other.intercept - own.intercept) < kCoincidence) {
                return;
            }
            if (f < k)
                above += other.direction;
            else
                below += other.direction;
        };
        if (ranked_) {
            for (int j : buckets_[bucketOf(f)]) test(j);
        }
        for (int j : longRecords_) test(j);
    }

private:
    // Up to this many records every query tests every active record.
    static constexpr int kFewRecords = 512;
    static constexpr int kMaxBuckets = 1 << 16;
    // A record reaching over more buckets than this is kept in one list that
    // every query reads instead.
    static constexpr int kMaxBucketSpan = 16;

    void rankBy(double WindingRecord::*key, GrowArray<double>& sorted, GrowArray<int>& rank) {
        // (value, record) pairs: equal values keep record order.
        std::vector<std::pair<double, int>> keyed;
        keyed.reserve(records_.count);
        for (int i = 0; i < records_.count; ++i) keyed.emplace_back(records_[i].*key, i);
        std::sort(keyed.begin(), keyed.end());
        for (int i = 0; i < records_.count; ++i) rank.append(0);
        for (int i = 0; i < records_.count; ++i) {
            sorted.append(keyed[i].first);
            rank[keyed[i].second] = i;
        }
    }

    int bucketOf(double y) const {
        double b = std::floor((y - bottom_) / bucketHeight_);
        if (!(b > 0.0)) return 0;
        if (b >= bucketCount_ - 1) return bucketCount_ - 1;
        return static_cast<int>(b);
    }

    const GrowArray<WindingRecord>& records_;
    bool ranked_ = false;
    GrowArray<double> sortedLows_, sortedHighs_;
    GrowArray<int> lowRank_, highRank_;
    FenwickSums lows_, highs_;
    int bucketCount_ = 1;
    double bottom_ = 0.0, bucketHeight_ = 1.0;
    GrowArray<GrowArray<int>> buckets_;
    GrowArray<int> firstBucket_, lastBucket_, slots_;
    GrowArray<int> longRecords_, longSlot_;
};

// A cut site of cutAlongLine: the entry whose next link is exchanged and its
// parameter along the cutting line.
struct CutSite {
    int entry = -1;
    double t = 0.0;
};

bool hasVertex(const PolyShape2& shape, int entry) {
    return entry >= 0 && entry < shape.prec.count && shape.prec[entry].vertexID >= 0;
}

// The entry has a live vertex and its next entry has one too.
bool hasEdge(const PolyShape2& shape, int entry) {
    return hasVertex(shape, entry) && hasVertex(shape, shape.prec[entry].next);
}

const Vector2D& startOf(const PolyShape2& shape, int entry) {
    return shape.vertices[shape.prec[entry].vertexID];
}

const Vector2D& endOf(const PolyShape2& shape, int entry) {
    return shape.vertices[shape.prec[shape.prec[entry].next].vertexID];
}

// The bounds of every entry's edge, widened by margin on every side; an
// entry without an edge gets an empty box.
void edgeBoxes(const PolyShape2& shape, double margin, GrowArray<Box2D>& boxes) {
    boxes.count = 0;
    for (int i = 0; i < shape.prec.count; ++i) {
        Box2D box;
        if (hasEdge(shape, i)) {
            const Vector2D &a = startOf(shape, i), &b = endOf(shape, i);
            box.minX = std::min(a.x, b.x) - margin;
            box.maxX = std::max(a.x, b.x) + margin;
            box.minY = std::min(a.y, b.y) - margin;
            box.maxY = std::max(a.y, b.y) + margin;
        }
        boxes.append(box);
    }
}

// Pairs of edges are examined only when both are whole edges that share no
// vertex.
bool examinablePair(const PolyShape2& shape, int a, int b) {
    if (!hasEdge(shape, a) || !hasEdge(shape, b)) return false;
    int an = shape.prec[a].next, bn = shape.prec[b].next;
    if (shape.prec[an].next < 0 || shape.prec[bn].next < 0) return false;
    int v[4] = {shape.prec[a].vertexID, shape.prec[an].vertexID, shape.prec[b].vertexID,
                shape.prec[bn].vertexID};
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if (v[i] == v[j]) return false;
        }
    }
    return true;
}

// Adds (t, vertex) to the entry's list, after the cuts with an equal
// parameter.
void addCut(GrowArray<IntersectionCut>& pool, GrowArray<int>& heads, int entry, double t,
            int vertex) {
    int previous = -1, current = heads[entry];
    while (current >= 0 && pool[current].t <= t) {
        previous = current;
        current = pool[current].next;
    }
    IntersectionCut cut;
    cut.t = t;
    cut.vertex = vertex;
    cut.next = current;
    int index = pool.append(cut);
    if (previous < 0)
        heads[entry] = index;
    else
        pool[previous].next = index;
}

// Sorts cut sites by their parameter along the line.
void sortSites(GrowArray<CutSite>& sites) {
    GrowArray<int> order;
    for (int i = 0; i < sites.count; ++i) order.append(i);
    sortIndicesBy(order.data, order.count, [&sites](int a, int b) {
        double ta = sites[a].t, tb = sites[b].t;
        return ta < tb ? -1 : (ta > tb ? 1 : 0);
    });
    GrowArray<CutSite> sorted;
    for (int i : order) sorted.append(sites[i]);
    sites = sorted;
}

}  // namespace

double angleAboutCentre(const Vector2D& point, const Vector2D& centre) {
    Vector2D d;
    normalize2D(d, point - centre);
    double a = std::acos(std::clamp(d.y, -1.0, 1.0)) * kRadiansToDegrees;
    return d.x < 0.0 ? 360.0 - a : a;
}

double wrapDegrees(double angle) {
    // fmod rather than repeated steps of 360, which never end for huge angles.
    double a = std::fmod(angle, 360.0);
    if (a < 0.0) a += 360.0;
    if (a >= 360.0) a -= 360.0;
    return a;
}

bool anglesNear(double a, double b, double tolerance) {
    double d = std::fabs(wrapDegrees(a) - wrapDegrees(b));
    return std::min(d, 360.0 - d) < tolerance;
}

bool angleInSector(double angle, double start, double end, double span) {
    if (anglesNear(angle, start, kAngleTolerance) || anglesNear(angle, end, kAngleTolerance)) {
        return true;
    }
    double e = wrapDegrees(angle - start);
    double w = wrapDegrees(end - start);
    return span >= 0.0 ? e <= w : e >= w;
}

bool isSpikeCorner(int a, double cosLimit, double distance, Vector2D* outFirst, Vector2D* outSecond,
                   const GrowArray<Vector2D>& points, const GrowArray<unsigned char>& marks) {
    int n = points.count;
    if (n <= 3) return false;
    a = ((a % n) + n) % n;
    int c = (a + 1) % n;
    if (marks[a] || marks[c]) return false;
    if ((points[a] - points[c]).length() > 0.001) return false;
    int l = a;
    do {
        l = (l - 1 + n) % n;
        if (l == c) return false;
    } while (marks[l]);
    int m = c;
    do {
        m = (m + 1) % n;
        if (m == a) return false;
    } while (marks[m]);
    if (l == m) return false;
    Vector2D in = points[a] - points[l];
    Vector2D out = points[m] - points[c];
    double inLength = in.length(), outLength = out.length();
    // Sides of no length have no direction: no spike.
    if (inLength == 0.0 || outLength == 0.0) return false;
    if (out.y * in.x - out.x * in.y < 0.0) return false;
    if (-dot2D(in, out) / (inLength * outLength) < cosLimit) return false;
    if (outFirst) *outFirst = points[a] - (distance / inLength) * in;
    if (outSecond) *outSecond = points[a] + (distance / outLength) * out;
    return true;
}

int PolyShape2::appendVertexOnEdge(int a, int b, double t, const Vector2D& position) {
    if (attributes.count > 0 && attributes.count == vertices.count) {
        Vector2D value = t * attributes[b] + (1.0 - t) * attributes[a];
        attributes.append(value);
    }
    return vertices.append(position);
}

void PolyShape2::separateNearVertices(double tolerance) {
    RandomUnitChain random(0);
    GrowArray<Box2D> boxes;
    std::vector<std::pair<int, int>> pairs;
    for (int pass = 0; pass < kMaxSeparationPasses; ++pass) {
        bool moved = false;
        // Widened by the tolerance: a vertex just beside an edge lies outside
        // that edge's own bounds.
        edgeBoxes(*this, tolerance, boxes);
        overlappingBoxPairs(boxes, pairs);
        for (const auto& pair : pairs) {
            int a = pair.first, b = pair.second;
            if (!examinablePair(*this, a, b)) continue;
            int p1 = prec[a].vertexID, p2 = prec[prec[a].next].vertexID;
            int q1 = prec[b].vertexID, q2 = prec[prec[b].next].vertexID;
            // Both lines as they were before this pair moved anything.
            LineSegment2 first(vertices[p1], vertices[p2]);
            LineSegment2 second(vertices[q1], vertices[q2]);
            auto nudge = [&](int vertex, const LineSegment2& line) {
                const Vector2D& p = vertices[vertex];
                if (!(std::fabs(line.signedDistance(p)) < tolerance)) return;
                double t = line.parameterOf(p);
                if (t < 0.0 || t > 1.0) return;
                double r1 = random.next();
                double r2 = random.next();
                vertices[vertex].x += (r1 - 0.5) * 2.0 * tolerance;
                vertices[vertex].y += (r2 - 0.5) * 2.0 * tolerance;
                moved = true;
            };
            nudge(q1, first);
            nudge(q2, first);
            nudge(p1, second);
            nudge(p2, second);
        }
        if (!moved) return;
    }
}

void PolyShape2::insertIntersections() {
    int entries = prec.count;
    GrowArray<int> heads;
    for (int i = 0; i < entries; ++i) heads.append(-1);
    GrowArray<IntersectionCut> pool(0, 1024);
    GrowArray<Box2D> boxes;
    edgeBoxes(*this, 0.0, boxes);
    std::vector<std::pair<int, int>> pairs;
    overlappingBoxPairs(boxes, pairs);
    for (const auto& pair : pairs) {
        int a = pair.first, b = pair.second;
        if (!examinablePair(*this, a, b)) continue;
        int p1 = prec[a].vertexID, p2 = prec[prec[a].next].vertexID;
        LineSegment2 first(vertices[p1], vertices[p2]);
        LineSegment2 second(startOf(*this, b), endOf(*this, b));
        double t = 0.0;
        if (!first.intersectSegment(second, &t)) continue;
        Vector2D crossing = first.pointAt(t);
        int vertex = appendVertexOnEdge(p1, p2, t, crossing);
        addCut(pool, heads, a, t, vertex);
        addCut(pool, heads, b, second.parameterOf(crossing), vertex);
    }
    // Split every edge at its crossings in ascending order.
    for (int i = 0; i < entries; ++i) {
        int current = i;
        for (int cut = heads[i]; cut >= 0; cut = pool[cut].next) {
            PrecEntry piece;
            piece.vertexID = pool[cut].vertex;
            piece.next = prec[current].next;
            int index = prec.append(piece);
            prec[current].next = index;
            current = index;
        }
    }
}

void PolyShape2::edgeWinding(GrowArray<int>& values) {
    values.count = 0;
    for (int i = 0; i < prec.count; ++i) values.append(kUnresolvedWinding);

    GrowArray<WindingRecord> records;
    GrowArray<SweepEvent> events;
    // Sweep 0 runs along x and resolves the edges no steeper than 45 degrees;
    // sweep 1 runs along -y (the frame turned a quarter) and resolves the rest.
    for (int sweep = 0; sweep < 2; ++sweep) {
        records.count = 0;
        events.count = 0;
        for (int i = 0; i < prec.count; ++i) {
            if (!hasEdge(*this, i)) continue;
            const Vector2D& s = startOf(*this, i);
            const Vector2D& e = endOf(*this, i);
            double sx = sweep == 0 ? s.x : -s.y, sy = sweep == 0 ? s.y : s.x;
            double ex = sweep == 0 ? e.x : -e.y, ey = sweep == 0 ? e.y : e.x;
            if (sx == ex) continue;
            WindingRecord r;
            r.min = std::min(sx, ex);
            r.max = std::max(sx, ex);
            r.slope = (ey - sy) / (ex - sx);
            r.intercept = sy - sx * r.slope;
            r.direction = ex < sx ? 1 : -1;
            r.entry = i;
            r.low = std::min(sy, ey);
            r.high = std::max(sy, ey);
            int index = records.append(r);
            events.append(SweepEvent{r.min, index, kInsertEvent});
            events.append(SweepEvent{r.max, index, kRemoveEvent});
            bool resolves =
                sweep == 0 ? std::fabs(r.slope) <= 1.0 : values[i] == kUnresolvedWinding;
            if (resolves) events.append(SweepEvent{(r.min + r.max) / 2.0, index, kQueryEvent});
        }
        if (records.count == 0) continue;

        // At equal coordinates inserts come first, then removals, then
        // queries: a query counts the records whose range [min, max) holds it.
        std::sort(events.begin(), events.end(), [](const SweepEvent& x, const SweepEvent& y) {
            if (x.coordinate != y.coordinate) return x.coordinate < y.coordinate;
            if (x.kind != y.kind) return x.kind < y.kind;
            return x.record < y.record;
        });

        WindingActiveSet active(records);
        for (const SweepEvent& event : events) {
            if (event.kind == kInsertEvent) {
                active.insert(event.record);
            } else if (event.kind == kRemoveEvent) {
                active.remove(event.record);
            } else {
                const WindingRecord& own = records[event.record];
                int above = 0, below = 0;
                active.sumAboveAndBelow(event.record, event.coordinate, above, below);
                int value;
                if (above == 0)
                    value = std::min(own.direction, 0);
                else if (below == 0)
                    value = std::min(-own.direction, 0);
                else
                    value = own.direction == -1 ? -below : above;
                values[own.entry] = value;
            }
        }
    }
}

void PolyShape2::resolveOverlaps() {
    GrowArray<int> from(prec.count, 10), to(prec.count, 10);
    for (int i = 0; i < prec.count; ++i) {
        if (!hasEdge(*this, i)) continue;
        from.append(prec[i].vertexID);
        to.append(prec[prec[i].next].vertexID);
    }
    SnappedUnionResult result;
    snappedUnion(vertices, attributes, from, to, result);
    clear();
    std::swap(vertices, result.vertices);
    std::swap(attributes, result.attributes);
    int entries = 0;
    for (const GrowArray<int>& loop : result.loops) entries += loop.count;
    if (prec.capacity < entries) prec.setCapacity(entries);
    for (const GrowArray<int>& loop : result.loops) {
        int first = prec.count;
        for (int k = 0; k < loop.count; ++k) {
            prec.append(PrecEntry{loop[k], k + 1 < loop.count ? prec.count + 1 : first});
        }
    }
    removeCollinear(0.001);
    compact();
}

int PolyShape2::cutAlongLine(const LineSegment2& line) {
    // A cut whose sites do not pair up would leave loops half relinked: the
    // set is restored from these copies instead.
    GrowArray<PrecEntry> savedPrec = prec;
    GrowArray<Vector2D> savedVertices = vertices;
    GrowArray<Vector2D> savedAttributes = attributes;

    GrowArray<CutSite> falling, rising;
    int entries = prec.count;
    for (int i = 0; i < entries; ++i) {
        if (prec[i].vertexID < 0) continue;
        int next = prec[i].next;
        if (next < 0 || next >= prec.count || prec[next].vertexID < 0) continue;
        Vector2D s = startOf(*this, i), e = endOf(*this, i);
        double ds = line.signedDistance(s), de = line.signedDistance(e);
        if ((ds > 0.0) == (de > 0.0)) continue;
        double t = ds / (ds - de);
        Vector2D crossing = (1.0 - t) * s + t * e;
        int site;
        if (t < kCutEndFraction) {
            // At the start vertex: a zero-length entry in front of this one.
            site = prec.append(PrecEntry{prec[i].vertexID, i});
            for (int k = 0; k < prec.count; ++k) {
                if (k != site && prec[k].next == i) prec[k].next = site;
            }
        } else if (t > 1.0 - kCutEndFraction) {
            // At the end vertex: a zero-length entry after this one.
            site = prec.append(PrecEntry{prec[next].vertexID, next});
            prec[i].next = site;
        } else {
            int vertex = appendVertexOnEdge(prec[i].vertexID, prec[next].vertexID, t, crossing);
            site = prec.count;
            prec.append(PrecEntry{vertex, site + 1});
            prec.append(PrecEntry{vertex, next});
            prec[i].next = site;
        }
        CutSite cut{site, line.parameterOf(crossing)};
        if (de < ds)
            falling.append(cut);
        else
            rising.append(cut);
    }
    if (falling.count == 0 && rising.count == 0) return 0;
    if (falling.count != rising.count) {
        std::printf("exception:  number of cuts sites differs in 2d clip.\n");
        prec = savedPrec;
        vertices = savedVertices;
        attributes = savedAttributes;
        return -1;
    }
    sortSites(falling);
    sortSites(rising);
    for (int k = 0; k < falling.count; ++k) {
        std::swap(prec[falling[k].entry].next, prec[rising[k].entry].next);
    }
    return 0;
}

int PolyShape2::splitAtLine(const LineSegment2& line) {
    int entries = prec.count;
    for (int i = 0; i < entries; ++i) {
        if (prec[i].vertexID < 0) continue;
        int next = prec[i].next;
        if (next < 0 || next >= prec.count || prec[next].vertexID < 0) continue;
        Vector2D s = startOf(*this, i), e = endOf(*this, i);
        double ds = line.signedDistance(s), de = line.signedDistance(e);
        if ((ds > 0.0) == (de > 0.0)) continue;
        double t = ds / (ds - de);
        if (t < kCutEndFraction || t > 1.0 - kCutEndFraction) continue;
        int vertex =
            appendVertexOnEdge(prec[i].vertexID, prec[next].vertexID, t, (1.0 - t) * s + t * e);
        prec[i].next = prec.append(PrecEntry{vertex, next});
    }
    return 0;
}

int PolyShape2::cutIntoGrid(double tileWidth, double tileHeight, double originX, double originY,
                            bool splitOnly) {
    double minX = 1e20, maxX = -1e20, minY = 1e20, maxY = -1e20;
    for (const PrecEntry& entry : prec) {
        if (entry.vertexID < 0) continue;
        const Vector2D& p = vertices[entry.vertexID];
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (minX > maxX) return 0;

    auto cutLines = [&](double size, double origin, double low, double high, bool vertical) {
        if (!(size > 0.0)) return 0;
        // A tile size far below the extent would make unbounded work: widen it.
        double extent = high - low;
        if (extent / size > kMaxGridLines) size = extent / kMaxGridLines;
        double first = std::trunc((low - origin) / size);
        double last = std::trunc((high - origin) / size);
        double lines = std::min(last - first, static_cast<double>(kMaxGridLines + 1));
        for (int i = 0; i <= lines; ++i) {
            double c = origin + (first + i) * size;
            LineSegment2 line = vertical ? LineSegment2(Vector2D(c, 0), Vector2D(c, 1))
                                         : LineSegment2(Vector2D(0, c), Vector2D(1, c));
            if (splitOnly)
                splitAtLine(line);
            else if (cutAlongLine(line) == -1)
                return -1;
        }
        return 0;
    };
    if (cutLines(tileWidth, originX, minX, maxX, true) == -1) return -1;
    return cutLines(tileHeight, originY, minY, maxY, false);
}

void PolyShape2::insertRayCrossing(double angle, int firstEntry, const SectorClip& clip,
                                   GrowArray<unsigned char>& flags) {
    double a = angle * kDegreesToRadians;
    // (0, kRayLength) turned clockwise by the angle.
    Vector2D end = clip.centre + Vector2D(kRayLength * std::sin(a), kRayLength * std::cos(a));
    int e = firstEntry;
    for (int steps = 0, limit = prec.count; steps < limit && hasEdge(*this, e); ++steps) {
        int next = prec[e].next;
        const Vector2D a0 = startOf(*this, e);
        const Vector2D b0 = endOf(*this, e);
        double length = (b0 - a0).length();
        Vector2D crossing;
        if (length >= 0.0001 && segmentIntersection(clip.centre, end, a0, b0, crossing)) {
            double r = (crossing - a0).length() / length;
            if (r > 0.001 && r < 0.999) {
                int vertex = appendVertexOnEdge(prec[e].vertexID, prec[next].vertexID, r, crossing);
                prec[e].next = prec.append(PrecEntry{vertex, next});
                flags.append(1);
                return;
            }
        }
        e = next;
        if (e == firstEntry) return;
    }
}

int PolyShape2::sectorClip(double startAngle, double endAngle) {
    GrowArray<unsigned char> flags;
    for (int i = 0; i < prec.count; ++i) flags.append(0);
    // Every walk below follows next links and takes no more steps than there
    // are entries, so links that cycle without returning cannot trap it.
    // Entries made during the clip are flagged as they are made.
    auto angleOf = [this](int entry, const Vector2D& centre) {
        return angleAboutCentre(vertices[prec[entry].vertexID], centre);
    };

    for (;;) {
        // 1. The next unprocessed loop; flag it.
        int first = -1;
        for (int i = 0; i < prec.count && first < 0; ++i) {
            if (!flags[i] && prec[i].vertexID >= 0) first = i;
        }
        if (first < 0) return 0;
        bool closed = false;
        for (int e = first, steps = 0; steps <= prec.count; ++steps) {
            flags[e] = 1;
            e = prec[e].next;
            if (!hasVertex(*this, e)) break;
            if (e == first) {
                closed = true;
                break;
            }
        }

        // 2. The sector about the centre of all vertices.
        Box3D box;
        for (const Vector2D& p : vertices) box.extend(Vector3D(p.x, p.y, 0.0));
        SectorClip clip;
        clip.centre = Vector2D((box.minX + box.maxX) / 2.0, (box.minY + box.maxY) / 2.0);
        clip.span = endAngle - startAngle;
        clip.start = wrapDegrees(startAngle);
        clip.end = wrapDegrees(endAngle);
        const double s = clip.start, f = clip.end;

        // 3. A vertex where each of the sector's two rays crosses the loop.
        insertRayCrossing(s, first, clip, flags);
        insertRayCrossing(f, first, clip, flags);
        // The rest applies to closed loops; an open chain keeps its vertices.
        if (!closed) continue;
        int limit = prec.count;

        // 4. The loop's direction about the centre: the sign of the first
        // change of more than 10 degrees; a loop that never turns that far
        // counts as increasing.
        bool increasing = true;
        double firstAngle = angleOf(first, clip.centre);
        for (int e = prec[first].next, steps = 0; steps < limit && hasVertex(*this, e);
             ++steps, e = prec[e].next) {
            if (e == first) break;
            double a = angleOf(e, clip.centre);
            if (std::fabs(a - firstAngle) > 10.0) {
                increasing = a >= firstAngle;
                break;
            }
        }

        // 5. Delete the vertices outside the sector, the first one included.
        auto outside = [&](int entry) {
            return !angleInSector(angleOf(entry, clip.centre), s, f, clip.span);
        };
        int previous = first;
        int current = prec[first].next;
        for (int steps = 0; steps < limit && current != first && hasVertex(*this, current);
             ++steps) {
            if (outside(current)) {
                prec[previous].next = prec[current].next;
                prec[current].vertexID = -1;
                current = prec[previous].next;
            } else {
                previous = current;
                current = prec[current].next;
            }
        }
        if (current != first) continue;  // the links broke: leave the rest alone
        int stop = first;
        if (outside(first)) {
            prec[first].vertexID = -1;
            if (previous == first) continue;  // nothing of the loop lies inside
            prec[previous].next = prec[first].next;
            stop = previous;
        }

        // 6. Of consecutive vertices on the same ray keep only the first.
        int walkStart = stop;
        current = stop;
        for (int steps = 0; steps < limit; ++steps) {
            int next = prec[current].next;
            if (!hasVertex(*this, next) || next == current) break;
            double a = angleOf(current, clip.centre), b = angleOf(next, clip.centre);
            bool sameRay =
                (anglesNear(a, s, kAngleTolerance) && anglesNear(b, s, kAngleTolerance)) ||
                (anglesNear(a, f, kAngleTolerance) && anglesNear(b, f, kAngleTolerance));
            if (sameRay) {
                prec[current].next = prec[next].next;
                prec[next].vertexID = -1;
                if (next == walkStart) break;
                continue;
            }
            current = next;
            if (current == walkStart) break;
        }

        // 7. Close the loop through the centre after the vertex on the ray at
        // which the loop leaves the sector.
        double closing = ((endAngle >= startAngle) != increasing) ? s : f;
        int from = current;
        for (int steps = 0, e = from; steps < limit && hasVertex(*this, e);
             ++steps, e = prec[e].next) {
            if (anglesNear(angleOf(e, clip.centre), closing, kAngleTolerance)) {
                int vertex = vertices.append(clip.centre);
                // A vertex that lies on no edge gets a zero attribute, so that
                // the attributes stay one per vertex.
                if (attributes.count > 0 && attributes.count + 1 == vertices.count) {
                    attributes.append(Vector2D());
                }
                prec[e].next = prec.append(PrecEntry{vertex, prec[e].next});
                flags.append(1);
                break;
            }
            if (prec[e].next == from) break;
        }
    }
}

int PolyShape2::pullBackSpikes(double spikeAngle, double distance) {
    double cosLimit = std::cos(spikeAngle * kDegreesToRadians);
    LoopList2 loops;
    extractLoops(loops);

    // Clean-up: drop the points crowded within 0.25 of every spike tip.
    LoopList2 kept;
    GrowArray<unsigned char> marks;
    for (const GrowArray<Vector2D>& loop : loops) {
        int n = loop.count;
        marks.count = 0;
        for (int i = 0; i < n; ++i) marks.append(0);
        for (int v = 0; v < n; ++v) {
            if (!isSpikeCorner(v, cosLimit, 0.0, nullptr, nullptr, loop, marks)) continue;
            for (int k = v - 1; k >= 0; --k) {
                if ((loop[k] - loop[v]).length() > kSpikeCrowdDistance) break;
                marks[k] = 1;
            }
            for (int k = (v + 2) % n; k != v; k = (k + 1) % n) {
                if ((loop[k] - loop[v]).length() > kSpikeCrowdDistance) break;
                marks[k] = 1;
            }
        }
        GrowArray<Vector2D> cleaned;
        for (int i = 0; i < n; ++i) {
            if (!marks[i]) cleaned.append(loop[i]);
        }
        if (cleaned.count > 2) kept.append(cleaned);
    }

    // Pull-back: every spike pair becomes two points back along the incoming
    // side and two along the outgoing side.
    LoopList2 result;
    for (const GrowArray<Vector2D>& loop : kept) {
        int n = loop.count;
        marks.count = 0;
        for (int i = 0; i < n; ++i) marks.append(0);
        GrowArray<Vector2D> out;
        for (int i = 0; i < n; ++i) {
            Vector2D first, second;
            if (isSpikeCorner(i, cosLimit, distance, &first, &second, loop, marks)) {
                out.append(first);
                out.append(first);
                out.append(second);
                out.append(second);
                ++i;
            } else if (i == 0 &&
                       isSpikeCorner(n - 1, cosLimit, distance, nullptr, nullptr, loop, marks)) {
                // The pair (last, 0) is emitted with the last point.
            } else {
                out.append(loop[i]);
            }
        }
        result.append(out);
    }
    rebuildFromLoops(result);
    return 0;
}
