#include "geometry/snapped_union.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Snapped coordinates lie in [-2^29, 2^29]: differences fit in 31 bits, so
// every orientation (two products of differences) fits in 63 bits.
constexpr double kHalfGridSteps = 536870912.0;
// Rounds of testing the edges that the previous round split. One round finds
// every crossing of the snapped input; later rounds only meet the rare edge
// that rounding a crossing moved onto or across another.
constexpr int kMaxSnapRounds = 16;
// A rounded crossing lies within sqrt(1/2) grid steps of the exact one, so
// every piece of a split segment lies that close to the segment. Segments
// that stay more than twice that apart keep their pieces apart: the first
// round (swept or on the grid) widens the bounds by this slack to see every
// pair that comes closer.
constexpr int64_t kNearSlack = 2;
// Along a split segment, neighbouring split points (and its ends) kept this
// many grid steps apart, over the sine of the angle at which other segments
// meet the segment there, leave its pieces meeting the others' pieces only
// at their shared points (see Arrangement::noteClearance()).
constexpr double kClearanceSteps = 16.0;

// Segments reaching over more candidate cells than this are paired with every
// other segment rather than filed cell by cell.
constexpr double kMaxFiledCellsPerSegment = 4096.0;
// Up to this many live segments, candidate pairs come from a sweep over the
// segments' bounds instead of the grid, which costs more to set up.
constexpr size_t kMaxSweptSegments = 2048;
// So do more segments when each meets no more than about this many others
// along x (a line or a column of glyphs, but not a block of them).
constexpr double kMaxSweptOverlaps = 24.0;

// No cell: the empty slot of a set of cell keys.
constexpr uint64_t kNoCell = UINT64_MAX;

struct GridPoint {
    int64_t x = 0, y = 0;
};

bool lexLess(const GridPoint& a, const GridPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

int64_t cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return ax * by - ay * bx;
}

// Twice the signed area of (a, b, c): above 0 when c lies left of a -> b.
int64_t orientValue(const GridPoint& a, const GridPoint& b, const GridPoint& c) {
    return cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
}

int sign(int64_t v) {
    return (v > 0) - (v < 0);
}

int orient(const GridPoint& a, const GridPoint& b, const GridPoint& c) {
    return sign(orientValue(a, b, c));
}

// n / d rounded to the nearest integer, halves away from zero; d != 0.
int64_t roundedQuotient(__int128 n, __int128 d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
    return static_cast<int64_t>(q);
}

// Whether p, a point on the line through a and b, lies strictly between
// them: in (x, y) order, as along the line.
bool strictlyBetween(const GridPoint& a, const GridPoint& b, const GridPoint& p) {
    return lexLess(a, b) ? lexLess(a, p) && lexLess(p, b) : lexLess(b, p) && lexLess(p, a);
}

// The proper crossing of a0 -> a1 and b0 -> b1 rounded to the nearest grid
// point; num / den is its parameter along a0 -> a1.
GridPoint roundedCrossing(const GridPoint& a0, const GridPoint& a1, const GridPoint& b0,
                          const GridPoint& b1, int64_t& num, int64_t& den) {
    const int64_t dx = a1.x - a0.x, dy = a1.y - a0.y;
    const int64_t ex = b1.x - b0.x, ey = b1.y - b0.y;
    den = cross(dx, dy, ex, ey);
    num = cross(b0.x - a0.x, b0.y - a0.y, ex, ey);
    return GridPoint{a0.x + roundedQuotient(static_cast<__int128>(dx) * num, den),
                     a0.y + roundedQuotient(static_cast<__int128>(dy) * num, den)};
}

// v rounded to the nearest integer, halves away from zero, as std::llround
// does, for |v| well below 2^52 (grid coordinates): the part after the
// point is exact there, so no sum can round up past a half.
int64_t roundToStep(double v) {
    int64_t whole = static_cast<int64_t>(v);
    double part = v - static_cast<double>(whole);
    return whole + (part >= 0.5) - (part <= -0.5);
}

// Sorts (key, value) pairs by key, keeping the order of equal keys, which
// must come with ascending values: a radix sort over 11-bit digits, skipping
// digits that every key shares.
void sortByKey(std::vector<std::pair<uint64_t, int>>& items,
               std::vector<std::pair<uint64_t, int>>& other, std::vector<size_t>& counts) {
    if (items.size() < 4096) {
        // Too few for the digit tables to pay off. The values of the callers'
        // items with one key come in ascending order, so ordering by value
        // after key keeps them as they came.
        std::sort(items.begin(), items.end());
        return;
    }
    other.resize(items.size());
    // A bit that every key has alike changes nothing: digits made only of
    // such bits are skipped.
    uint64_t ored = 0, anded = ~uint64_t{0};
    for (const auto& item : items) {
        ored |= item.first;
        anded &= item.first;
    }
    const uint64_t differing = ored ^ anded;
    // Digits of 11 bits keep the count table small beside the items.
    constexpr int kDigitBits = 11;
    constexpr uint64_t kDigitMask = (uint64_t{1} << kDigitBits) - 1;
    counts.resize(kDigitMask + 2);
    for (int shift = 0; shift < 64; shift += kDigitBits) {
        if (((differing >> shift) & kDigitMask) == 0) continue;
        std::fill(counts.begin(), counts.end(), 0);
        for (const auto& item : items) ++counts[((item.first >> shift) & kDigitMask) + 1];
        for (size_t d = 1; d < counts.size(); ++d) counts[d] += counts[d - 1];
        for (const auto& item : items) other[counts[(item.first >> shift) & kDigitMask]++] = item;
        items.swap(other);
    }
}

// Sorts words by their upper halves, keeping the order of words with equal
// upper halves, which must come with ascending lower halves: a radix sort
// over 8-bit digits of the upper half, skipping digits that every word
// shares. (Words packed as key << 32 | index sort faster than pairs.)
void sortByUpperHalf(std::vector<uint64_t>& words, std::vector<uint64_t>& other) {
    if (words.size() < 4096) {
        // Too few for the digit passes to pay off (they wait on their counts
        // more than comparisons mispredict): ordering by the lower half after
        // the upper keeps the order in which they came.
        std::sort(words.begin(), words.end());
        return;
    }
    uint64_t ored = 0, anded = ~uint64_t{0};
    for (uint64_t w : words) {
        ored |= w;
        anded &= w;
    }
    const uint64_t differing = ored ^ anded;
    other.resize(words.size());
    // Each pass takes the first and the second half of the words as two
    // independent streams, the first's words placed before the second's of
    // one digit: neighbouring words often share a digit, and a single stream
    // would wait on each count it has just raised.
    const size_t half = words.size() / 2, size = words.size();
    for (int shift = 32; shift < 64; shift += 8) {
        if (((differing >> shift) & 0xFF) == 0) continue;
        const uint64_t* in = words.data();
        uint64_t* out = other.data();
        uint32_t first[256] = {}, second[256] = {};
        for (size_t k = 0; k < half; ++k) {
            ++first[(in[k] >> shift) & 0xFF];
            ++second[(in[half + k] >> shift) & 0xFF];
        }
        if (size % 2 != 0) ++second[(in[size - 1] >> shift) & 0xFF];
        uint32_t at = 0;
        for (int d = 0; d < 256; ++d) {
            const uint32_t a = first[d], b = second[d];
            first[d] = at;
            second[d] = at + a;
            at += a + b;
        }
        for (size_t k = 0; k < half; ++k) {
            const uint64_t u = in[k], v = in[half + k];
            out[first[(u >> shift) & 0xFF]++] = u;
            out[second[(v >> shift) & 0xFF]++] = v;
        }
        if (size % 2 != 0) out[second[(in[size - 1] >> shift) & 0xFF]++] = in[size - 1];
        words.swap(other);
    }
}

// Whether filings in a grid of the given count of cells are placed by a
// counting pass over the cells: when the cells are not many more than them.
bool countedByCell(uint64_t cells, size_t filings) {
    return cells <= 4 * static_cast<uint64_t>(filings) + 1024;
}

// Sorts filings (cell, segment) of a grid of the given count of cells by
// cell as sortByKey() does, keeping the order of one cell's filings. When
// the cells are not many more than the filings, a counting sort over them
// does it in one pass.
void sortFilingsByCell(std::vector<std::pair<uint64_t, int>>& filings, uint64_t cells,
                       std::vector<std::pair<uint64_t, int>>& sorted, std::vector<int>& starts,
                       std::vector<size_t>& counts) {
    if (filings.empty()) return;
    if (!countedByCell(cells, filings.size())) {
        sortByKey(filings, sorted, counts);
        return;
    }
    starts.assign(static_cast<size_t>(cells) + 1, 0);
    for (const auto& filing : filings) ++starts[filing.first + 1];
    for (size_t c = 0; c < cells; ++c) starts[c + 1] += starts[c];
    sorted.resize(filings.size());
    for (const auto& filing : filings) sorted[starts[filing.first]++] = filing;
    filings.swap(sorted);
}

// Sets v to n copies of value, 0 or -1 (each of its bytes alike), with one
// memset, where assign() writes the ints one at a time.
void fillInts(std::vector<int>& v, size_t n, int value) {
    v.resize(n);
    if (n > 0) std::memset(v.data(), value & 0xFF, n * sizeof(int));
}

// Orders the few (key, value) pairs from first to last by key.
void insertionByKey(std::pair<uint64_t, int>* first, std::pair<uint64_t, int>* last) {
    for (auto* k = first + 1; k < last; ++k) {
        const std::pair<uint64_t, int> item = *k;
        auto* at = k;
        for (; at > first && (at - 1)->first > item.first; --at) *at = *(at - 1);
        *at = item;
    }
}

// The (key, value) pairs of an array, for spreadByKey().
struct PairsAt {
    const std::pair<uint64_t, int>* pairs;
    const std::pair<uint64_t, int>& operator()(size_t k) const { return pairs[k]; }
};

// Writes the n (key, value) pairs itemAt(0) to itemAt(n - 1), of distinct
// keys, to out sorted by key; spare gives room for n more. One counting pass
// spreads them over about n buckets by the leading bits of the keys' range,
// and each bucket, seldom holding more than a few, is then ordered alone.
// Keys spread evenly over their range (the points of a drawing) need no
// digit passes; a crowded bucket is spread again.
template <typename ItemAt>
void spreadByKey(size_t n, const ItemAt& itemAt, std::pair<uint64_t, int>* out,
                 std::pair<uint64_t, int>* spare, std::vector<int>& counts) {
    constexpr size_t kFewItems = 16;
    if (n <= kFewItems) {
        for (size_t k = 0; k < n; ++k) out[k] = itemAt(k);
        insertionByKey(out, out + n);
        return;
    }
    uint64_t lowest = UINT64_MAX, highest = 0;
    for (size_t k = 0; k < n; ++k) {
        lowest = std::min(lowest, itemAt(k).first);
        highest = std::max(highest, itemAt(k).first);
    }
    // Buckets of 2^shift keys each, no more of them than the smallest power
    // of two not below n.
    int bits = 1;
    while ((size_t{1} << bits) < n) ++bits;
    const int width = highest > lowest ? 64 - __builtin_clzll(highest - lowest) : 0;
    const int shift = width > bits ? width - bits : 0;
    const size_t buckets = static_cast<size_t>((highest - lowest) >> shift) + 1;
    fillInts(counts, buckets + 1, 0);
    for (size_t k = 0; k < n; ++k) ++counts[((itemAt(k).first - lowest) >> shift) + 1];
    for (size_t b = 0; b < buckets; ++b) counts[b + 1] += counts[b];
    for (size_t k = 0; k < n; ++k) {
        const std::pair<uint64_t, int> item = itemAt(k);
        out[counts[(item.first - lowest) >> shift]++] = item;
    }
    // Bucket b now ends at counts[b]. A crowded one is copied to spare and
    // spread from there (its items read there before any deeper bucket is).
    std::vector<int> inner;
    for (size_t b = 0, begin = 0; b < buckets; ++b) {
        const size_t end = static_cast<size_t>(counts[b]), m = end - begin;
        if (m > 256) {
            std::copy(out + begin, out + end, spare);
            spreadByKey(m, PairsAt{spare}, out + begin, spare, inner);
        } else if (m > kFewItems) {
            // A drawing that repeats a shape down the page files the shape's
            // copies into a bucket in falling order: those need only turning
            // round.
            const auto falling = [](const std::pair<uint64_t, int>& x,
                                    const std::pair<uint64_t, int>& y) {
                return x.first > y.first;
            };
            if (std::is_sorted(out + begin, out + end, falling))
                std::reverse(out + begin, out + end);
            else
                std::sort(out + begin, out + end);
        } else if (m > 1) {
            insertionByKey(out + begin, out + end);
        }
        begin = end;
    }
}

// A new last element of v, for its fields to be set where it lies: a
// struct built field by field elsewhere and then copied whole is read back
// before its separate writes have landed, which stalls the copy.
template <typename T>
T& appended(std::vector<T>& v) {
    v.emplace_back();
    return v.back();
}

// Makes v at least n long. Arrays read only where written first need no
// clearing: shrinking them and growing them again would clear their tail.
template <typename T>
void growTo(std::vector<T>& v, size_t n) {
    if (v.size() < n) v.resize(n);
}

// A directed edge of the arrangement standing for weight copies of a -> b.
struct Segment {
    int a = -1, b = -1;
    int weight = 0;
    bool alive = true;
    bool dirty = true;
};

// Whether s and t share an end; if so, shared is that end, own the other end
// of s and far the other end of t.
inline bool sharedEnd(const Segment& s, const Segment& t, int& shared, int& own, int& far) {
    if (s.a != t.a && s.a != t.b && s.b != t.a && s.b != t.b) return false;
    shared = s.a == t.a || s.a == t.b ? s.a : s.b;
    own = shared == s.a ? s.b : s.a;
    far = shared == t.a ? t.b : t.a;
    return true;
}

// An undirected edge between lo and hi (lo before hi in (x, y) order) after
// merging; weight counts copies running lo -> hi minus copies running back.
// below/above hold the winding numbers on either side (right/left of an
// upward vertical edge).
struct MergedEdge {
    int lo = -1, hi = -1;
    int weight = 0;
    int below = 0, above = 0;
};

// The working arrays of a union. Each thread keeps one set from one union to
// the next, as fresh memory costs a page fault and a clear per page (and
// small unions would spend more on allocating than on their work); an array
// grown past kKeptScratchBytes is let go after its union.
constexpr size_t kKeptScratchBytes = size_t{64} << 20;

// The ends of a merged edge, copied out for the sweep's many comparisons.
// Grid coordinates fit in 32 bits, which halves the copy.
struct EdgeEnds {
    int32_t loX, loY, hiX, hiY;
    EdgeEnds(const GridPoint& lo, const GridPoint& hi)
        : loX(static_cast<int32_t>(lo.x)),
          loY(static_cast<int32_t>(lo.y)),
          hiX(static_cast<int32_t>(hi.x)),
          hiY(static_cast<int32_t>(hi.y)) {}
    EdgeEnds() = default;
    GridPoint lo() const { return {loX, loY}; }
    GridPoint hi() const { return {hiX, hiY}; }
};

// The bounds of a segment.
struct SegmentBox {
    int64_t x0, x1, y0, y1;
};

// A segment filed in a cell of the grid, ordered by cell: 4 * segment +
// 2 * near + 1 (the low bit cleared in the segment's first cell that is not
// near), with the segment's bounds in 32 bits (grid coordinates fit), so
// that pairing the filings of a cell reads them in order instead of one
// segment's bounds here and another's there.
struct CellFiling {
    int32_t x0, x1, y0, y1;
    int filed;

    CellFiling() = default;
    CellFiling(const SegmentBox& box, int filedAs)
        : x0(static_cast<int32_t>(box.x0)),
          x1(static_cast<int32_t>(box.x1)),
          y0(static_cast<int32_t>(box.y0)),
          y1(static_cast<int32_t>(box.y1)),
          filed(filedAs) {}
};

struct UnionScratch {
    std::vector<GridPoint> points;
    std::vector<SegmentBox> boxes;
    std::vector<Vector2D> positions, attributes;
    std::vector<int> snapped;
    // The point table's slots (see Arrangement::pointAt()), kept from one
    // union to the next without clearing: a slot holds base + index, and
    // one below the table's current base is empty.
    std::vector<uint32_t> pointSlots, spareSlots;
    // Above every value written to either table so far.
    uint32_t slotTop = 1;
    std::vector<Segment> segments;
    std::vector<MergedEdge> edges, oriented;
    std::vector<EdgeEnds> edgeEnds;
    // Candidate pairs and splits.
    std::vector<int> live, firstFiling, filingEnd, longOnes, cellStarts, unsplit;
    std::vector<int64_t> lengths;
    std::vector<double> clearances;
    std::vector<std::pair<uint64_t, int>> filings, sortedFilings, piecesByCell;
    std::vector<std::pair<uint64_t, int>> sweptBoxes, sweptDirty;
    std::vector<uint64_t> cellsOf, hotCells, sweptPieces, packed, sortedPacked;
    std::vector<size_t> digitCounts;
    std::vector<CellFiling> cellFilings;
    std::vector<int> gridStarts;
    std::vector<char> isLong;
    std::vector<std::pair<int, int>> pairs, splits, sortedSplits;
    std::vector<int> splitStarts;
    // The sweep and the boundary.
    std::vector<int> starts, ends, ending;
    std::vector<int> tail, head, first, outgoing, fill, next, renumbered, loop;
    std::vector<char> taken, used;
    std::vector<std::vector<int>> statusBlocks;
    std::vector<int> statusOrder, spareBlocks, homeBlock;

    template <typename T>
    static void releaseIfLarge(std::vector<T>& v) {
        if (v.capacity() * sizeof(T) > kKeptScratchBytes) std::vector<T>().swap(v);
    }
    void releaseLarge() {
        releaseIfLarge(points);
        releaseIfLarge(boxes);
        releaseIfLarge(positions);
        releaseIfLarge(attributes);
        for (auto* v : {&snapped, &live, &firstFiling, &filingEnd, &longOnes, &cellStarts, &starts,
                        &ends, &ending, &tail, &head, &first, &outgoing, &fill, &next, &renumbered,
                        &loop, &homeBlock, &unsplit})
            releaseIfLarge(*v);
        releaseIfLarge(pointSlots);
        releaseIfLarge(spareSlots);
        releaseIfLarge(segments);
        releaseIfLarge(edges);
        releaseIfLarge(oriented);
        releaseIfLarge(edgeEnds);
        releaseIfLarge(lengths);
        releaseIfLarge(clearances);
        releaseIfLarge(filings);
        releaseIfLarge(sortedFilings);
        releaseIfLarge(piecesByCell);
        releaseIfLarge(sweptBoxes);
        releaseIfLarge(sweptDirty);
        releaseIfLarge(cellsOf);
        releaseIfLarge(hotCells);
        releaseIfLarge(sweptPieces);
        releaseIfLarge(packed);
        releaseIfLarge(sortedPacked);
        releaseIfLarge(digitCounts);
        releaseIfLarge(cellFilings);
        releaseIfLarge(gridStarts);
        releaseIfLarge(isLong);
        releaseIfLarge(pairs);
        releaseIfLarge(splits);
        releaseIfLarge(sortedSplits);
        releaseIfLarge(splitStarts);
        releaseIfLarge(taken);
        releaseIfLarge(used);
        // Each status block keeps room for 33 entries.
        if (statusBlocks.size() * (33 * sizeof(int) + sizeof(std::vector<int>)) > kKeptScratchBytes)
            std::vector<std::vector<int>>().swap(statusBlocks);
    }
};

// A uniform grid of square cells over the segments' bounds, for finding
// the segments that may meet.
struct CellGrid {
    int64_t minX = 0, minY = 0, size = 1;
    double cell = 1.0;
    // The grid's columns and rows, and its cells (columns times rows).
    int64_t columns = 1, rows = 1;
    uint64_t cells = 1;
    // Whether the last round filed every live segment in this grid (none
    // left out as too long), so that its filings can be searched again.
    bool kept = false;
    // Whether the last round placed its filings by counting them per cell
    // (those of cell c at gridStarts[c] up to gridStarts[c + 1] of the
    // scratch) rather than sorting them (with their cells, in filings).
    bool counted = false;

    // 2^64 / size rounded down, plus 1 (0 for cells of size 1).
    uint64_t reciprocal = 0;

    void setSize(int64_t cellSize) {
        size = cellSize;
        cell = static_cast<double>(cellSize);
        reciprocal = cellSize > 1 ? UINT64_MAX / static_cast<uint64_t>(cellSize) + 1 : 0;
    }
    // A cell's column or row from an offset from the grid's lowest x or y.
    // Offsets and cell sizes stay below 2^32, where the high word of the
    // offset times the reciprocal is the quotient: it exceeds offset / size
    // by less than 2^-32, too little to reach the next whole number (the
    // fractions of the quotient step by 1 / size). A division costs more.
    int64_t indexOf(int64_t offset) const {
        if (reciprocal == 0) return offset;
        return static_cast<int64_t>(
            (static_cast<unsigned __int128>(static_cast<uint64_t>(offset)) * reciprocal) >> 64);
    }
    // A cell's key: its index in column-major order, so that filings sorted
    // by key come column by column, each column by row.
    uint64_t key(int64_t c, int64_t r) const { return static_cast<uint64_t>(c * rows + r); }
};

class Arrangement {
public:
    Arrangement(UnionScratch& scratch, const GrowArray<Vector2D>& vertices,
                const GrowArray<Vector2D>& attributes, const GrowArray<int>& from,
                const GrowArray<int>& to);
    void splitUntilClean();
    void mergeEdges();
    void sweepWindings();
    void collectBoundary(SnappedUnionResult& result);

private:
    int pointAt(const GridPoint& p, const Vector2D& position, const Vector2D& attribute);
    // Reads the point table through once, a line at a time: finding the
    // pairs has pushed it out of the cache, and testing them looks up every
    // crossing, each in a far slot.
    void warmPointTable() const;
    // Lists the candidate pairs found through the grid in pairs; those the
    // sweep finds are tested as they come, their splits added to splits.
    void findCandidatePairs(std::vector<std::pair<int, int>>& pairs,
                            std::vector<std::pair<int, int>>& splits);
    void sweepCandidatePairs(std::vector<std::pair<int, int>>& splits);
    void testPair(int i, int j, std::vector<std::pair<int, int>>& splits);
    // Whether testPair() would split i or j, without adding any point.
    bool wouldSplit(int i, int j) const;
    // Calls add(cell key) for the cells of grid_ that live segment i passes
    // through, in ascending order: a conservative cover, each column's row
    // range widened by one step.
    template <typename Add>
    void cellsOfSegment(int i, Add&& add) const;
    // Calls add(cell key, near) for the cells of grid_ that come within
    // kNearSlack of live segment i, in ascending order: near is true for the
    // cells that cellsOfSegment() leaves out.
    template <typename Add>
    void cellsNearSegment(int i, Add&& add) const;
    // The rows r0 to r1 of column c that cellsOfSegment() covers for the
    // segment p -> q (p before q, over more than one column) with the given
    // bounds and slope, each way widened by reach and clamped to [lowest,
    // highest]; low and high span them from the grid's lowest y, unclamped.
    void columnRows(const GridPoint& p, const GridPoint& q, const SegmentBox& box, double slope,
                    int64_t c, double reach, int64_t lowest, int64_t highest, int64_t& r0,
                    int64_t& r1, double& low, double& high) const;
    // True when no piece from index firstPiece on meets any live segment
    // where testPair() would split either: the pieces are filed in the grid
    // kept from the round that split them, beside that round's filings.
    bool piecesMeetNothing(size_t firstPiece);
    // As piecesMeetNothing(), for a round that swept: the pieces, sorted
    // alone, are swept together with that round's order of the segments.
    bool sweptPiecesMeetNothing(size_t firstPiece);
    // False when testPair() would find nothing for the live segments i and j
    // for a reason cheaper to see: their bounds, widened by slack, are apart,
    // or they share an end and do not lie on one line (as cornerAt()).
    bool mayMeet(int i, int j, int64_t slack);
    // Whether i and j share an end and do not lie on one line.
    bool apartAtSharedEnd(int i, int j) const;
    // As apartAtSharedEnd(), noting the corner's clearance while watching.
    bool cornerAt(int i, int j);
    bool below(int e, int f) const;
    friend struct StatusOrder;

    // While the first round tests its pairs, these note what lets
    // its pieces go untested (see noteClearance()): the clearance that split
    // points must keep from each point where segments meet, and any pair
    // that rules the short cut out.
    void noteClearance(int point, const GridPoint& d, const GridPoint& e, int64_t turn);
    void noteCorner(int shared, int own, int far, int64_t turn);
    // For segments meeting at point at 90 degrees or more: as a sine of 1.
    void noteSquareCorner(int point);
    void noteContact(const Segment& s, const Segment& t, const int64_t (&turns)[4]);
    // Whether the piece from point u to point v keeps the clearances of both.
    bool keepsClearance(int u, int v) const;

    UnionScratch& s_;
    bool withAttributes_ = false;
    double centreX_ = 0.0, centreY_ = 0.0, scale_ = 1.0;
    // Taller sets are turned a quarter clockwise on the grid, so that the
    // sweep runs along their longer side and meets few edges at a time.
    bool turned_ = false;
    std::vector<GridPoint>& points_;
    std::vector<Vector2D>& positions_;
    std::vector<Vector2D>& attributes_;
    // Open addressing over point indices in the first slotCount_ slots of
    // the scratch's table (a power of two, kept at most half full), each
    // held as slotBase_ + index.
    std::vector<uint32_t>& pointSlots_;
    size_t slotCount_ = 0;
    uint32_t slotBase_ = 0;
    // The points expected: the input's vertices.
    size_t expectedPoints_ = 0;
    std::vector<Segment>& segments_;
    std::vector<MergedEdge>& edges_;
    // The segments there were at the last sweep for candidate pairs (0 when
    // the last round filed them in the grid, or none ran yet); the sweep's
    // order is kept for the next round.
    size_t sweptSegments_ = 0;
    CellGrid grid_;
    // The round under way is the first; its pairs are noting clearances;
    // they noted them; something they met rules the short cut out.
    bool firstRound_ = false, watching_ = false, watched_ = false, nearMiss_ = false;
    // Per point, the squared distance in grid steps that the split points
    // next to it along a segment through it must keep.
    std::vector<double>& clearances_;
    // The point of a status query, in doubled coordinates.
    GridPoint probeLow_, probeHigh_;
};

// Orders the non-vertical edges that span one sweep position from bottom to
// top; -1 stands for the probe point.
struct StatusOrder {
    const Arrangement* arrangement;
    bool operator()(int e, int f) const;
};

Arrangement::Arrangement(UnionScratch& scratch, const GrowArray<Vector2D>& vertices,
                         const GrowArray<Vector2D>& attributes, const GrowArray<int>& from,
                         const GrowArray<int>& to)
    : s_(scratch),
      points_(scratch.points),
      positions_(scratch.positions),
      attributes_(scratch.attributes),
      pointSlots_(scratch.pointSlots),
      segments_(scratch.segments),
      edges_(scratch.edges),
      clearances_(scratch.clearances) {
    points_.clear();
    positions_.clear();
    attributes_.clear();
    segments_.clear();
    edges_.clear();
    withAttributes_ = attributes.count == vertices.count && vertices.count > 0;
    auto usable = [&](int k) {
        int a = from[k], b = to[k];
        if (a < 0 || b < 0 || a >= vertices.count || b >= vertices.count) return false;
        const Vector2D& p = vertices[a];
        const Vector2D& q = vertices[b];
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.y);
    };
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    int n = std::min(from.count, to.count);
    // Segments usable, so that snapping asks again only when some are not.
    int usableCount = 0;
    for (int k = 0; k < n; ++k) {
        if (!usable(k)) continue;
        ++usableCount;
        for (int v : {from[k], to[k]}) {
            const Vector2D& p = vertices[v];
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    if (!any) return;
    centreX_ = (minX + maxX) / 2.0;
    centreY_ = (minY + maxY) / 2.0;
    double half = std::max({maxX - centreX_, centreX_ - minX, maxY - centreY_, centreY_ - minY});
    if (!(half > 0.0) || !std::isfinite(half)) return;  // a single point: no area
    // The largest power of two that keeps every coordinate within the grid.
    int exponent = 0;
    std::frexp(kHalfGridSteps / half, &exponent);
    scale_ = std::ldexp(1.0, exponent - 1);
    turned_ = maxY - minY > maxX - minX;

    std::vector<int>& snapped = s_.snapped;
    fillInts(snapped, static_cast<size_t>(vertices.count), -1);
    expectedPoints_ = static_cast<size_t>(vertices.count);
    points_.reserve(vertices.count);
    positions_.reserve(vertices.count);
    attributes_.reserve(vertices.count);
    segments_.reserve(n + n / 4);
    auto snap = [&](int v) {
        if (snapped[v] < 0) {
            const Vector2D& p = vertices[v];
            int64_t gx = roundToStep((p.x - centreX_) * scale_);
            int64_t gy = roundToStep((p.y - centreY_) * scale_);
            GridPoint g = turned_ ? GridPoint{gy, -gx} : GridPoint{gx, gy};
            snapped[v] = pointAt(g, p, withAttributes_ ? attributes[v] : Vector2D());
        }
        return snapped[v];
    };
    const bool allUsable = usableCount == n;
    for (int k = 0; k < n; ++k) {
        if (!allUsable && !usable(k)) continue;
        int a = snap(from[k]), b = snap(to[k]);
        if (a == b) continue;
        Segment& s = appended(segments_);
        s.a = a;
        s.b = b;
        s.weight = 1;
    }
}

// Grid coordinates of scaled inputs often share many low zero bits: the
// hash mixes every bit into the low ones that pick the slot.
uint64_t mixBits(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// Two multiplications, the high half of the second folded onto its low half
// (which picks the slot): every bit of both coordinates reaches the slot in a
// shorter chain than mixBits() takes.
uint64_t pointHash(const GridPoint& p) {
    uint64_t h = static_cast<uint64_t>(p.x) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(p.y);
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
}

// The most slots of a point table left uncleared between unions (64 KB).
constexpr size_t kUnclearedSlots = size_t{1} << 14;

int Arrangement::pointAt(const GridPoint& p, const Vector2D& position, const Vector2D& attribute) {
    if (2 * (points_.size() + 1) > slotCount_) {
        // Room for the input's points and half as many crossings at once, so
        // that the table is rarely rebuilt, but not much more: its reads are
        // scattered, and a larger table stays in the cache less. A base above
        // every value written so far empties every slot without writing to it.
        size_t wanted = std::max<size_t>(64, 2 * slotCount_);
        while (wanted < 3 * expectedPoints_) wanted *= 2;
        if (s_.slotTop + wanted > UINT32_MAX / 2) {
            // The values would run out: empty both tables outright.
            std::fill(s_.pointSlots.begin(), s_.pointSlots.end(), 0u);
            std::fill(s_.spareSlots.begin(), s_.spareSlots.end(), 0u);
            s_.slotTop = 1;
        }
        slotBase_ = s_.slotTop;
        // Each point takes at most one value; the table holds at most half
        // of wanted points before the next rebuild.
        s_.slotTop += static_cast<uint32_t>(wanted / 2);
        std::vector<uint32_t>& slots = s_.spareSlots;
        growTo(slots, wanted);
        // A large table is still cleared: one streaming pass brings it into
        // the cache for less than the scattered misses of its first reads.
        if (wanted > kUnclearedSlots) std::fill(slots.begin(), slots.begin() + wanted, 0u);
        const size_t mask = wanted - 1;
        for (size_t index = 0; index < points_.size(); ++index) {
            size_t at = pointHash(points_[index]) & mask;
            while (slots[at] >= slotBase_) at = (at + 1) & mask;
            slots[at] = slotBase_ + static_cast<uint32_t>(index);
        }
        pointSlots_.swap(slots);
        slotCount_ = wanted;
    }
    const size_t mask = slotCount_ - 1;
    uint32_t* slots = pointSlots_.data();
    size_t at = pointHash(p) & mask;
    for (; slots[at] >= slotBase_; at = (at + 1) & mask) {
        const int index = static_cast<int>(slots[at] - slotBase_);
        const GridPoint& q = points_[index];
        if (q.x == p.x && q.y == p.y) return index;
    }
    int index = static_cast<int>(points_.size());
    slots[at] = slotBase_ + static_cast<uint32_t>(index);
    points_.push_back(p);
    positions_.push_back(position);
    attributes_.push_back(attribute);
    return index;
}

void Arrangement::warmPointTable() const {
    uint32_t sum = 0;
    for (size_t k = 0; k < slotCount_; k += 64 / sizeof(uint32_t)) sum += pointSlots_[k];
    // (Kept, so that the reads are.)
    asm volatile("" : : "r"(sum));
}

bool Arrangement::mayMeet(int i, int j, int64_t slack) {
    const SegmentBox &u = s_.boxes[i], &v = s_.boxes[j];
    if (u.x1 + slack < v.x0 || v.x1 + slack < u.x0 || u.y1 + slack < v.y0 || v.y1 + slack < u.y0)
        return false;
    return !cornerAt(i, j);
}

inline bool Arrangement::apartAtSharedEnd(int i, int j) const {
    // Segments that share an end (neighbours along a loop, the commonest
    // pair) neither cross nor touch elsewhere unless their other ends lie on
    // one line with it.
    int shared, own, far;
    if (!sharedEnd(segments_.data()[i], segments_.data()[j], shared, own, far)) return false;
    return orient(points_[shared], points_[own], points_[far]) != 0;
}

inline bool Arrangement::cornerAt(int i, int j) {
    if (!watching_) return apartAtSharedEnd(i, j);
    int shared, own, far;
    if (!sharedEnd(segments_[i], segments_[j], shared, own, far)) return false;
    const int64_t turn = orientValue(points_[shared], points_[own], points_[far]);
    if (turn == 0) return false;
    noteCorner(shared, own, far, turn);
    return true;
}

// The candidate pairs of live segments (boxes filled) by a sweep along x:
// sorted by their lowest x, each segment meets the ones that start before it
// ends, and the bounds across reject the rest. Every pair comes once, lower
// segment first, and is tested with testPair() at once.
void Arrangement::sweepCandidatePairs(std::vector<std::pair<int, int>>& splits) {
    const std::vector<int>& live = s_.live;
    std::vector<std::pair<uint64_t, int>>&byLow = s_.sweptBoxes, &dirtyByLow = s_.sweptDirty;
    // Grid coordinates lie well within 32 bits either side of 0; the live
    // segments come in ascending order, which sorting keeps for equal keys.
    auto key = [](int64_t x) { return static_cast<uint64_t>(x + (int64_t{1} << 31)); };
    dirtyByLow.clear();
    if (sweptSegments_ == 0) {
        std::vector<uint64_t>& packed = s_.packed;
        packed.clear();
        for (int i : live) packed.push_back(key(s_.boxes[i].x0) << 32 | static_cast<uint64_t>(i));
        sortByUpperHalf(packed, s_.sortedPacked);
        byLow.resize(packed.size());
        for (size_t k = 0; k < packed.size(); ++k) {
            const uint64_t at = packed[k] >> 32;
            const int i = static_cast<int>(packed[k] & 0xFFFFFFFFu);
            byLow[k] = {at, i};
            if (segments_[i].dirty) dirtyByLow.emplace_back(at, i);
        }
    } else {
        // Since the last sweep segments were only split: the dirty ones are
        // the pieces added since, and the rest keep their order. The pieces
        // are sorted alone and merged in (after the older segments of an
        // equal key, as their indices are higher).
        for (size_t i = sweptSegments_; i < segments_.size(); ++i)
            if (segments_[i].alive)
                dirtyByLow.emplace_back(key(s_.boxes[i].x0), static_cast<int>(i));
        sortByKey(dirtyByLow, s_.sortedFilings, s_.digitCounts);
        std::vector<std::pair<uint64_t, int>>& merged = s_.filings;
        merged.clear();
        auto piece = dirtyByLow.begin();
        for (const auto& item : byLow) {
            if (!segments_[item.second].alive) continue;
            for (; piece != dirtyByLow.end() && piece->first < item.first; ++piece)
                merged.push_back(*piece);
            merged.push_back(item);
        }
        merged.insert(merged.end(), piece, dirtyByLow.end());
        byLow.swap(merged);
    }
    sweptSegments_ = segments_.size();
    // The first round notes clearances, over bounds widened by the slack.
    watching_ = firstRound_;
    const int64_t slack = watching_ ? kNearSlack : 0;
    if (watching_) {
        clearances_.assign(points_.size(), 0.0);
        nearMiss_ = false;
    }
    // A dirty segment meets every segment that starts within it; a clean
    // one only the dirty ones (the next of them after it on, in order).
    size_t nextDirty = 0;
    const SegmentBox* boxes = s_.boxes.data();
    const Segment* segments = segments_.data();
    for (size_t x = 0; x < byLow.size(); ++x) {
        const int i = byLow[x].second;
        const Segment s = segments[i];
        const SegmentBox box = boxes[i];
        if (s.dirty) ++nextDirty;
        const std::pair<uint64_t, int>* others = s.dirty ? byLow.data() : dirtyByLow.data();
        const size_t count = s.dirty ? byLow.size() : dirtyByLow.size();
        const uint64_t end = key(box.x1 + slack);
        for (size_t y = s.dirty ? x + 1 : nextDirty; y < count && others[y].first <= end; ++y) {
            const int j = others[y].second;
            const SegmentBox& other = boxes[j];
            if (box.y1 + slack < other.y0 || other.y1 + slack < box.y0) continue;
            if (cornerAt(i, j)) continue;
            testPair(std::min(i, j), std::max(i, j), splits);
        }
    }
    watched_ = watching_;
    watching_ = false;
}

template <typename Add>
void Arrangement::cellsOfSegment(int i, Add&& add) const {
    const SegmentBox& box = s_.boxes[i];
    const int64_t c0 = grid_.indexOf(box.x0 - grid_.minX), c1 = grid_.indexOf(box.x1 - grid_.minX);
    const int64_t rLow = grid_.indexOf(box.y0 - grid_.minY);
    const int64_t rHigh = grid_.indexOf(box.y1 - grid_.minY);
    if (c0 == c1) {
        // Most segments lie within one column: the rows of their bounds.
        for (int64_t r = rLow; r <= rHigh; ++r) add(grid_.key(c0, r));
        return;
    }
    const Segment& s = segments_[i];
    GridPoint p = points_[s.a], q = points_[s.b];
    if (lexLess(q, p)) std::swap(p, q);
    const double slope = static_cast<double>(q.y - p.y) / static_cast<double>(q.x - p.x);
    for (int64_t c = c0; c <= c1; ++c) {
        int64_t r0, r1;
        double low, high;
        columnRows(p, q, box, slope, c, 0.0, rLow, rHigh, r0, r1, low, high);
        for (int64_t r = r0; r <= r1; ++r) add(grid_.key(c, r));
    }
}

inline void Arrangement::columnRows(const GridPoint& p, const GridPoint& q, const SegmentBox& box,
                                    double slope, int64_t c, double reach, int64_t lowest,
                                    int64_t highest, int64_t& r0, int64_t& r1, double& low,
                                    double& high) const {
    const double cell = grid_.cell;
    const double minX = static_cast<double>(grid_.minX), minY = static_cast<double>(grid_.minY);
    const double yLow = static_cast<double>(box.y0), yHigh = static_cast<double>(box.y1);
    double x0 = std::max(static_cast<double>(p.x), minX + static_cast<double>(c) * cell - reach);
    double x1 =
        std::min(static_cast<double>(q.x), minX + static_cast<double>(c + 1) * cell + reach);
    double y0 = static_cast<double>(p.y) + slope * (x0 - static_cast<double>(p.x));
    double y1 = static_cast<double>(p.y) + slope * (x1 - static_cast<double>(p.x));
    double lo = std::max(std::min(y0, y1) - 1.0 - reach, yLow - reach);
    double hi = std::min(std::max(y0, y1) + 1.0 + reach, yHigh + reach);
    // Rows by truncation: a quotient below 0 gives row 0 instead of -1, and
    // either becomes lowest (at least 0) below.
    low = lo - minY;
    high = hi - minY;
    r0 = std::clamp(static_cast<int64_t>(low / cell), lowest, highest);
    r1 = std::clamp(static_cast<int64_t>(high / cell), lowest, highest);
}

template <typename Add>
void Arrangement::cellsNearSegment(int i, Add&& add) const {
    const SegmentBox& box = s_.boxes[i];
    const int64_t size = grid_.size;
    const int64_t x0 = box.x0 - grid_.minX, x1 = box.x1 - grid_.minX;
    const int64_t y0 = box.y0 - grid_.minY, y1 = box.y1 - grid_.minY;
    const int64_t c0 = grid_.indexOf(x0), c1 = grid_.indexOf(x1);
    const int64_t rLow = grid_.indexOf(y0), rHigh = grid_.indexOf(y1);
    // The bounds widened by the slack, within the grid (the cells beyond
    // hold no segment); the slack is far below the cells' size, so they
    // seldom reach further columns or rows.
    const bool wider = (c0 > 0 && x0 - kNearSlack < c0 * size) ||
                       (c1 + 1 < grid_.columns && x1 + kNearSlack >= (c1 + 1) * size);
    const bool taller = (rLow > 0 && y0 - kNearSlack < rLow * size) ||
                        (rHigh + 1 < grid_.rows && y1 + kNearSlack >= (rHigh + 1) * size);
    if (c0 == c1 && !wider && !taller) {
        for (int64_t r = rLow; r <= rHigh; ++r) add(grid_.key(c0, r), false);
        return;
    }
    auto row = [&](int64_t y) {
        return std::min(grid_.indexOf(std::max<int64_t>(0, y)), grid_.rows - 1);
    };
    const int64_t wLow = row(y0 - kNearSlack), wHigh = row(y1 + kNearSlack);
    if (c0 == c1) {
        auto column = [&](int64_t x) {
            return std::min(grid_.indexOf(std::max<int64_t>(0, x)), grid_.columns - 1);
        };
        for (int64_t c = column(x0 - kNearSlack); c <= column(x1 + kNearSlack); ++c)
            for (int64_t r = wLow; r <= wHigh; ++r)
                add(grid_.key(c, r), c != c0 || r < rLow || r > rHigh);
        return;
    }
    const Segment& s = segments_[i];
    GridPoint p = points_[s.a], q = points_[s.b];
    if (lexLess(q, p)) std::swap(p, q);
    const double slope = static_cast<double>(q.y - p.y) / static_cast<double>(q.x - p.x);
    const double reach = static_cast<double>(kNearSlack), cell = grid_.cell;
    // Every point within the slack of the segment across x and y lies
    // within the slack of its part over a column widened by the slack: the
    // span of rows that cellsOfSegment() covers there, widened by the slack
    // and the slope over it (and a step for rounding), must stay within the
    // column's rows for it to have no near cells.
    const double widening = (1.0 + std::abs(slope)) * reach + 1.0;
    const int64_t first =
        wider ? std::min(grid_.indexOf(std::max<int64_t>(0, x0 - kNearSlack)), c0) : c0;
    const int64_t last = wider ? std::min(grid_.indexOf(x1 + kNearSlack), grid_.columns - 1) : c1;
    for (int64_t c = first; c <= last; ++c) {
        int64_t n0 = 1, n1 = 0, r0 = 1, r1 = 0;
        double low = 0.0, high = 0.0;
        const bool within = c0 <= c && c <= c1;
        if (within) {
            columnRows(p, q, box, slope, c, 0.0, rLow, rHigh, r0, r1, low, high);
            n0 = r0;
            n1 = r1;
        }
        if (!within || (r0 > wLow && low - widening < static_cast<double>(r0) * cell) ||
            (r1 < wHigh && high + widening >= static_cast<double>(r1 + 1) * cell)) {
            double nearLow, nearHigh;
            columnRows(p, q, box, slope, c, reach, wLow, wHigh, n0, n1, nearLow, nearHigh);
            if (within) {
                n0 = std::min(n0, r0);
                n1 = std::max(n1, r1);
            }
        }
        for (int64_t r = n0; r <= n1; ++r) add(grid_.key(c, r), r < r0 || r > r1);
    }
}

// Candidate pairs through a uniform grid over the segments: a segment is
// filed in the cells it passes through (column by column), so both axes
// reject. The cells are about twice the median segment long and only the
// occupied ones exist (filings are sorted by cell), so outlines strung along
// a line, a column or a diagonal cost the same. Only pairs with at least one
// dirty segment are listed, each once.
void Arrangement::findCandidatePairs(std::vector<std::pair<int, int>>& pairs,
                                     std::vector<std::pair<int, int>>& splits) {
    pairs.clear();
    std::vector<int>& live = s_.live;
    std::vector<int64_t>& lengths = s_.lengths;
    live.clear();
    lengths.clear();
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    // The segments' extents along x, summed (each below 2^31 grid steps).
    int64_t reach = 0;
    growTo(s_.boxes, segments_.size());
    for (int i = 0; i < static_cast<int>(segments_.size()); ++i) {
        const Segment& s = segments_[i];
        if (!s.alive) continue;
        const GridPoint &p = points_[s.a], &q = points_[s.b];
        const SegmentBox box{std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y),
                             std::max(p.y, q.y)};
        s_.boxes[i] = box;
        minX = std::min(minX, box.x0);
        maxX = std::max(maxX, box.x1);
        minY = std::min(minY, box.y0);
        maxY = std::max(maxY, box.y1);
        reach += box.x1 - box.x0;
        lengths.push_back(std::max(box.x1 - box.x0, box.y1 - box.y0));
        live.push_back(i);
    }
    if (live.size() < 2) return;
    // The segments that start within one segment's x extent, on average, if
    // they were spread evenly along x.
    const double startsWithin =
        static_cast<double>(reach) /
        std::max(1.0, static_cast<double>(maxX) - static_cast<double>(minX));
    if (live.size() <= kMaxSweptSegments || startsWithin <= kMaxSweptOverlaps) {
        // Few segments, or ones strung out along x: the sweep costs less
        // than the grid, and lists no fewer pairs of segments that meet.
        grid_.kept = false;
        sweepCandidatePairs(splits);
        return;
    }
    sweptSegments_ = 0;
    std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
    const int64_t size = std::max<int64_t>(1, 2 * lengths[lengths.size() / 2]);
    grid_.minX = minX;
    grid_.minY = minY;
    grid_.setSize(size);
    grid_.rows = grid_.indexOf(maxY - minY) + 1;
    grid_.columns = grid_.indexOf(maxX - minX) + 1;
    grid_.cells = static_cast<uint64_t>(grid_.columns * grid_.rows);
    grid_.kept = false;
    // The first round notes clearances (as the sweep does), over bounds
    // widened by the slack: its segments are also filed in the cells within
    // the slack of them, marked as near, where they are paired only with the
    // segments that they share no cell with otherwise.
    watching_ = firstRound_;
    const int64_t slack = watching_ ? kNearSlack : 0;
    if (watching_) {
        clearances_.assign(points_.size(), 0.0);
        nearMiss_ = false;
    }

    // Each segment's cells in ascending order, as 2 * key + near, for every
    // cell it passes through (or, near, comes within the slack of): a pair
    // met in several shared cells is listed only in the first of them. They
    // run from firstFiling to filingEnd of the segment.
    std::vector<uint64_t>& cellsOf = s_.cellsOf;
    cellsOf.clear();
    auto fileSegment = [&](int i) {
        if (watching_) {
            cellsNearSegment(i,
                             [&](uint64_t key, bool near) { cellsOf.push_back(2 * key + near); });
        } else {
            cellsOfSegment(i, [&](uint64_t key) { cellsOf.push_back(2 * key); });
        }
    };
    std::vector<int>& firstFiling = s_.firstFiling;
    growTo(firstFiling, segments_.size());
    std::vector<int>& filingEnd = s_.filingEnd;
    growTo(filingEnd, segments_.size());
    // A segment that would reach over very many cells (a long frame edge
    // among fine detail) is tested against every other segment instead.
    std::vector<int>& longOnes = s_.longOnes;
    longOnes.clear();
    // (Its extents summed, over the cell size, above the limit: with whole
    // numbers below 2^32, the same as comparing them with the limit's cells.)
    const int64_t longReach = static_cast<int64_t>(kMaxFiledCellsPerSegment) * size;
    auto tooLong = [&](int i) {
        const SegmentBox& box = s_.boxes[i];
        return box.x1 - box.x0 + box.y1 - box.y0 > longReach;
    };
    // After the first round few segments are dirty, and only cells that a
    // dirty segment passes through can list a pair: the other segments are
    // filed in those cells alone. A pair's earlier shared cells are such
    // cells too, so it is still listed in the first cell it shares.
    size_t dirtyCount = 0;
    for (int i : live) dirtyCount += segments_[i].dirty ? 1 : 0;
    const bool onlyHot = 4 * dirtyCount < live.size();
    std::vector<uint64_t>& hot = s_.hotCells;
    size_t hotMask = 0;
    auto hotSlot = [&](uint64_t key) {
        size_t at = mixBits(key) & hotMask;
        while (hot[at] != key && hot[at] != kNoCell) at = (at + 1) & hotMask;
        return at;
    };
    if (onlyHot) {
        size_t wanted = 64;
        while (wanted < 8 * dirtyCount) wanted *= 2;
        hot.assign(wanted, kNoCell);
        hotMask = wanted - 1;
        size_t filled = 0;
        for (int i : live) {
            if (!segments_[i].dirty || tooLong(i)) continue;
            cellsOfSegment(i, [&](uint64_t key) {
                size_t at = hotSlot(key);
                if (hot[at] == key) return;
                if (2 * (filled + 1) > hot.size()) {
                    // Twice the room, every key filed again.
                    std::vector<uint64_t> old;
                    old.swap(hot);
                    hot.assign(2 * old.size(), kNoCell);
                    hotMask = hot.size() - 1;
                    for (uint64_t k : old)
                        if (k != kNoCell) hot[hotSlot(k)] = k;
                    at = hotSlot(key);
                }
                hot[at] = key;
                ++filled;
            });
        }
    }
    for (int i : live) {
        firstFiling[i] = static_cast<int>(cellsOf.size());
        if (tooLong(i)) {
            longOnes.push_back(i);
        } else if (onlyHot && !segments_[i].dirty) {
            cellsOfSegment(i, [&](uint64_t key) {
                if (hot[hotSlot(key)] == key) cellsOf.push_back(2 * key);
            });
        } else {
            fileSegment(i);
        }
        filingEnd[i] = static_cast<int>(cellsOf.size());
    }
    // Whether i and j share a cell, neither near, before the given one.
    auto sharedBefore = [&](int i, int j, uint64_t cell) {
        int a = firstFiling[i], b = firstFiling[j];
        while (a < filingEnd[i] && b < filingEnd[j]) {
            uint64_t ka = cellsOf[a], kb = cellsOf[b];
            if (ka >= 2 * cell || kb >= 2 * cell) return false;
            if (ka == kb && (ka & 1) == 0) return true;
            if (ka < kb)
                ++a;
            else
                ++b;
        }
        return false;
    };
    // Whether i and j, met in the given cell with either near there, are
    // listed here: they share no cell where neither is near, and no cell at
    // all before this one.
    auto firstNear = [&](int i, int j, uint64_t cell) {
        int a = firstFiling[i], b = firstFiling[j];
        while (a < filingEnd[i] && b < filingEnd[j]) {
            uint64_t ka = cellsOf[a], kb = cellsOf[b];
            if (ka >> 1 == kb >> 1) {
                if ((ka | kb) % 2 == 0 || ka >> 1 < cell) return false;
                ++a;
                ++b;
            } else if (ka < kb) {
                ++a;
            } else {
                ++b;
            }
        }
        return true;
    };
    // The filings by cell, one cell's in the segments' order. When the
    // cells are not many more than the filings, a counting pass over them
    // places each filing at once; otherwise they are sorted with their
    // cells, and their bounds read after.
    std::vector<CellFiling>& byCell = s_.cellFilings;
    const size_t filingCount = cellsOf.size();
    byCell.resize(filingCount);
    const bool counted = countedByCell(grid_.cells, filingCount);
    grid_.counted = counted;
    std::vector<int>& starts = s_.gridStarts;
    std::vector<std::pair<uint64_t, int>>& filings = s_.filings;
    if (counted) {
        // Counted two places up and placed one place up, starts[c] ends as
        // the first of cell c's filings and starts[c + 1] past its last.
        starts.assign(static_cast<size_t>(grid_.cells) + 2, 0);
        for (uint64_t c : cellsOf) ++starts[(c >> 1) + 2];
        for (size_t c = 2; c < starts.size(); ++c) starts[c] += starts[c - 1];
    } else {
        filings.resize(filingCount);
    }
    for (int i : live) {
        CellFiling filing(s_.boxes[i], 0);
        bool marked = false;
        for (int k = firstFiling[i]; k < filingEnd[i]; ++k) {
            const uint64_t c = cellsOf[k];
            const bool near = (c & 1) != 0;
            filing.filed = 4 * i + 2 * near + (near || marked ? 1 : 0);
            marked = marked || !near;
            if (counted)
                byCell[starts[(c >> 1) + 1]++] = filing;
            else
                filings[k] = {c >> 1, filing.filed};
        }
    }
    if (!counted && filingCount > 0) {
        sortByKey(filings, s_.sortedFilings, s_.digitCounts);
        for (size_t k = 0; k < filingCount; ++k)
            byCell[k] = CellFiling(s_.boxes[filings[k].second >> 2], filings[k].second);
    }

    // Lists the pairs met in the cell whose filings run from first to end.
    const int32_t wide = static_cast<int32_t>(slack);
    auto pairCell = [&](uint64_t cell, size_t first, size_t end) {
        const CellFiling* filed = byCell.data();
        for (size_t x = first; x < end; ++x) {
            const CellFiling box = filed[x];
            const int filedI = box.filed;
            const int i = filedI >> 2;
            const bool dirty = segments_[i].dirty;
            // The bounds widened by the slack (coordinates and slack are far
            // within 32 bits), to compare the others' with as they are.
            const int32_t x0 = box.x0 - wide, x1 = box.x1 + wide;
            const int32_t y0 = box.y0 - wide, y1 = box.y1 + wide;
            for (size_t y = x + 1; y < end; ++y) {
                const CellFiling& other = filed[y];
                const int filedJ = other.filed;
                const int j = filedJ >> 2;
                if (!dirty && !segments_[j].dirty) continue;
                if (x1 < other.x0 || other.x1 < x0 || y1 < other.y0 || other.y1 < y0) continue;
                if (cornerAt(i, j)) continue;
                if (((filedI | filedJ) & 2) != 0) {
                    if (!firstNear(i, j, cell)) continue;
                } else if ((filedI & filedJ & 1) != 0 && sharedBefore(i, j, cell)) {
                    // In the first cell of either, no cell shared before.
                    continue;
                }
                pairs.emplace_back(i, j);
            }
        }
    };
    if (counted) {
        for (uint64_t c = 0; c < grid_.cells; ++c)
            if (starts[c + 1] - starts[c] > 1) pairCell(c, starts[c], starts[c + 1]);
    } else {
        for (size_t first = 0; first < filings.size();) {
            size_t end = first + 1;
            while (end < filings.size() && filings[end].first == filings[first].first) ++end;
            pairCell(filings[first].first, first, end);
            first = end;
        }
    }
    grid_.kept = !onlyHot && longOnes.empty();
    if (longOnes.empty()) return;
    std::vector<char>& isLong = s_.isLong;
    isLong.assign(segments_.size(), 0);
    for (int i : longOnes) isLong[i] = 1;
    for (int i : longOnes) {
        for (int j : live) {
            if (j == i || (isLong[j] && j < i)) continue;
            if (!segments_[i].dirty && !segments_[j].dirty) continue;
            if (!mayMeet(i, j, slack)) continue;
            pairs.emplace_back(std::min(i, j), std::max(i, j));
        }
    }
}

void Arrangement::testPair(int i, int j, std::vector<std::pair<int, int>>& splits) {
    // (Testing adds points but no segments: the segments stay in place.)
    const Segment &s = segments_[i], &t = segments_[j];
    const GridPoint a0 = points_[s.a], a1 = points_[s.b];
    const GridPoint b0 = points_[t.a], b1 = points_[t.b];
    // The candidate pairs' bounds overlap: no test of them here.
    const int64_t turns[4] = {orientValue(a0, a1, b0), orientValue(a0, a1, b1),
                              orientValue(b0, b1, a0), orientValue(b0, b1, a1)};
    const int o1 = sign(turns[0]), o2 = sign(turns[1]), o3 = sign(turns[2]), o4 = sign(turns[3]);
    if (o1 * o2 < 0 && o3 * o4 < 0) {
        // A proper crossing, rounded to the nearest grid point.
        int64_t num, den;
        const GridPoint p = roundedCrossing(a0, a1, b0, b1, num, den);
        double u = static_cast<double>(num) / static_cast<double>(den);
        double gx = turned_ ? -static_cast<double>(p.y) : static_cast<double>(p.x);
        double gy = turned_ ? static_cast<double>(p.x) : static_cast<double>(p.y);
        Vector2D position(centreX_ + gx / scale_, centreY_ + gy / scale_);
        // Without attributes every point's is zero, and so is their blend:
        // the two far reads are skipped.
        const Vector2D attribute =
            withAttributes_ ? (1.0 - u) * attributes_[s.a] + u * attributes_[s.b] : Vector2D();
        int k = pointAt(p, position, attribute);
        if (k != s.a && k != s.b) splits.emplace_back(i, k);
        if (k != t.a && k != t.b) splits.emplace_back(j, k);
        if (watching_) {
            // A crossing rounded onto an end moves no piece off its segment
            // but joins the other segment to that end's corner.
            if (k == s.a || k == s.b || k == t.a || k == t.b)
                nearMiss_ = true;
            else
                noteClearance(k, GridPoint{a1.x - a0.x, a1.y - a0.y},
                              GridPoint{b1.x - b0.x, b1.y - b0.y}, den);
        }
        return;
    }
    // Touching or overlapping: split each at the other's ends that lie
    // strictly inside it.
    if (o1 == 0 && strictlyBetween(a0, a1, b0)) splits.emplace_back(i, t.a);
    if (o2 == 0 && strictlyBetween(a0, a1, b1)) splits.emplace_back(i, t.b);
    if (o3 == 0 && strictlyBetween(b0, b1, a0)) splits.emplace_back(j, s.a);
    if (o4 == 0 && strictlyBetween(b0, b1, a1)) splits.emplace_back(j, s.b);
    if (watching_) noteContact(s, t, turns);
}

// The first round tests every pair of segments whose bounds come within
// kNearSlack of each other. Its pieces then meet nothing that would split
// them when (a) no two segments that do not meet come within kNearSlack of
// each other, (b) no two overlap along a line and no crossing rounds onto an
// end, and (c) along every split segment, neighbouring points of the chain
// (its ends and split points) lie at least kClearanceSteps / sin(angle)
// apart, for the angle at which any segment meets it at either point (an
// angle of 90 degrees or more between segments sharing an end counts as
// 90).
//
// Every piece lies within e = sqrt(1/2) of its segment, as its ends do. So
// pieces of two segments meet only where the segments come within 2e of each
// other: never for segments apart by (a), and for segments meeting in one
// point c at an angle a, only within e + 2e / sin(a) of c (2e more for an
// end lying on the other). By (c) only the two pieces on either side of c
// reach that far, and they share c's point (or c itself). Each turns from
// its segment's direction by less than asin(2e / its length), under a / 2 by
// (c), so two of them never lie on one line, and meet only at that point;
// pieces of one segment follow each other in order along it.
void Arrangement::noteClearance(int point, const GridPoint& d, const GridPoint& e, int64_t turn) {
    // The squared clearance: the squared sine of the angle between d and e
    // is turn^2 / (|d|^2 |e|^2).
    const double dd = static_cast<double>(d.x) * static_cast<double>(d.x) +
                      static_cast<double>(d.y) * static_cast<double>(d.y);
    const double ee = static_cast<double>(e.x) * static_cast<double>(e.x) +
                      static_cast<double>(e.y) * static_cast<double>(e.y);
    const double t = static_cast<double>(turn);
    const double squared = kClearanceSteps * kClearanceSteps * (dd * ee / (t * t));
    if (static_cast<size_t>(point) >= clearances_.size()) clearances_.resize(points_.size(), 0.0);
    clearances_[point] = std::max(clearances_[point], squared);
}

void Arrangement::noteSquareCorner(int point) {
    clearances_[point] = std::max(clearances_[point], kClearanceSteps * kClearanceSteps);
}

void Arrangement::noteCorner(int shared, int own, int far, int64_t turn) {
    const GridPoint &o = points_[shared], &p = points_[own], &q = points_[far];
    const GridPoint d{p.x - o.x, p.y - o.y}, e{q.x - o.x, q.y - o.y};
    if (d.x * e.x + d.y * e.y > 0) {
        noteClearance(shared, d, e, turn);
    } else {
        noteSquareCorner(shared);
    }
}

void Arrangement::noteContact(const Segment& s, const Segment& t, const int64_t (&turns)[4]) {
    const GridPoint &a0 = points_[s.a], &a1 = points_[s.b];
    const GridPoint &b0 = points_[t.a], &b1 = points_[t.b];
    const GridPoint d{a1.x - a0.x, a1.y - a0.y}, e{b1.x - b0.x, b1.y - b0.y};
    int shared, own, far;
    if (sharedEnd(s, t, shared, own, far)) {
        // The sweep sends segments sharing an end here only when they lie on
        // one line: apart when they run from that end in opposite ways.
        const GridPoint &o = points_[shared], &p = points_[own], &q = points_[far];
        if ((p.x - o.x) * (q.x - o.x) + (p.y - o.y) * (q.y - o.y) > 0)
            nearMiss_ = true;
        else
            noteSquareCorner(shared);
        return;
    }
    const bool touches[4] = {
        turns[0] == 0 && strictlyBetween(a0, a1, b0), turns[1] == 0 && strictlyBetween(a0, a1, b1),
        turns[2] == 0 && strictlyBetween(b0, b1, a0), turns[3] == 0 && strictlyBetween(b0, b1, a1)};
    if (touches[0] || touches[1] || touches[2] || touches[3]) {
        const int64_t turn = cross(d.x, d.y, e.x, e.y);
        if (turn == 0) {
            nearMiss_ = true;
            return;
        }
        const int at[4] = {t.a, t.b, s.a, s.b};
        for (int k = 0; k < 4; ++k)
            if (touches[k]) noteClearance(at[k], d, e, turn);
        return;
    }
    // Apart: an end nearer than the slack to the other's line (at a distance
    // of |turn| / length, with the length below 1.5 times the longer side)
    // rules the short cut out.
    const int64_t sNear = 3 * kNearSlack / 2 * std::max(std::abs(d.x), std::abs(d.y));
    const int64_t tNear = 3 * kNearSlack / 2 * std::max(std::abs(e.x), std::abs(e.y));
    if (std::abs(turns[0]) < sNear || std::abs(turns[1]) < sNear || std::abs(turns[2]) < tNear ||
        std::abs(turns[3]) < tNear)
        nearMiss_ = true;
}

bool Arrangement::keepsClearance(int u, int v) const {
    const GridPoint &p = points_[u], &q = points_[v];
    const double dx = static_cast<double>(q.x - p.x), dy = static_cast<double>(q.y - p.y);
    return dx * dx + dy * dy >= std::max(clearances_[u], clearances_[v]);
}

bool Arrangement::wouldSplit(int i, int j) const {
    const Segment s = segments_[i], t = segments_[j];
    const GridPoint a0 = points_[s.a], a1 = points_[s.b];
    const GridPoint b0 = points_[t.a], b1 = points_[t.b];
    int o1 = orient(a0, a1, b0), o2 = orient(a0, a1, b1);
    int o3 = orient(b0, b1, a0), o4 = orient(b0, b1, a1);
    if (o1 * o2 < 0 && o3 * o4 < 0) {
        // As testPair(): no split only when the rounded crossing is an end
        // of both.
        int64_t num, den;
        const GridPoint p = roundedCrossing(a0, a1, b0, b1, num, den);
        auto same = [](const GridPoint& u, const GridPoint& v) { return u.x == v.x && u.y == v.y; };
        return !((same(p, a0) || same(p, a1)) && (same(p, b0) || same(p, b1)));
    }
    return (o1 == 0 && strictlyBetween(a0, a1, b0)) || (o2 == 0 && strictlyBetween(a0, a1, b1)) ||
           (o3 == 0 && strictlyBetween(b0, b1, a0)) || (o4 == 0 && strictlyBetween(b0, b1, a1));
}

bool Arrangement::sweptPiecesMeetNothing(size_t firstPiece) {
    // The pieces by their lowest x, keyed as sweepCandidatePairs() keys and
    // packed with their index above it (keys and indices fit in 32 bits),
    // which sorts faster than pairs do.
    auto key = [](int64_t x) { return static_cast<uint64_t>(x + (int64_t{1} << 31)); };
    std::vector<uint64_t>& pieces = s_.sweptPieces;
    pieces.clear();
    s_.boxes.resize(segments_.size());
    SegmentBox* boxes = s_.boxes.data();
    const Segment* segments = segments_.data();
    const GridPoint* points = points_.data();
    for (size_t k = firstPiece; k < segments_.size(); ++k) {
        const Segment& s = segments[k];
        if (!s.alive) continue;
        const GridPoint &p = points[s.a], &q = points[s.b];
        boxes[k] = SegmentBox{std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y),
                              std::max(p.y, q.y)};
        pieces.push_back(key(boxes[k].x0) << 32 | k);
    }
    std::sort(pieces.begin(), pieces.end());
    // The pieces' extents along y, in their order, for the scans below.
    std::vector<int64_t>& pieceYs = s_.lengths;
    pieceYs.resize(2 * pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
        const SegmentBox& box = boxes[pieces[k] & 0xFFFFFFFFu];
        pieceYs[2 * k] = box.y0;
        pieceYs[2 * k + 1] = box.y1;
    }
    const int64_t* ys = pieceYs.data();
    // Whether a piece starts at or before key end: its packed word lies at or
    // below end's key with every index bit set.
    auto startsBy = [](uint64_t piece, uint64_t end) { return piece <= (end << 32 | 0xFFFFFFFFu); };
    auto indexOf = [](uint64_t piece) { return static_cast<int>(piece & 0xFFFFFFFFu); };
    // The last sweep's segments (those split since are no longer live) and
    // the pieces, met in one order by lowest x: each meets the pieces that
    // start within it, and a piece also the segments that do.
    const std::vector<std::pair<uint64_t, int>>& swept = s_.sweptBoxes;
    const size_t pieceCount = pieces.size(), sweptCount = swept.size();
    size_t older = 0, piece = 0;
    while (older < sweptCount || piece < pieceCount) {
        if (piece == pieceCount ||
            (older < sweptCount && swept[older].first <= pieces[piece] >> 32)) {
            const int j = swept[older++].second;
            if (!segments[j].alive) continue;
            const SegmentBox box = boxes[j];
            const uint64_t end = key(box.x1);
            for (size_t y = piece; y < pieceCount && startsBy(pieces[y], end); ++y) {
                if (box.y1 < ys[2 * y] || ys[2 * y + 1] < box.y0) continue;
                const int i = indexOf(pieces[y]);
                if (!apartAtSharedEnd(j, i) && wouldSplit(j, i)) return false;
            }
            continue;
        }
        const int i = indexOf(pieces[piece++]);
        const SegmentBox box = boxes[i];
        const uint64_t end = key(box.x1);
        for (size_t y = piece; y < pieceCount && startsBy(pieces[y], end); ++y) {
            if (box.y1 < ys[2 * y] || ys[2 * y + 1] < box.y0) continue;
            const int j = indexOf(pieces[y]);
            if (!apartAtSharedEnd(std::min(i, j), std::max(i, j)) &&
                wouldSplit(std::min(i, j), std::max(i, j)))
                return false;
        }
        for (size_t y = older; y < sweptCount && swept[y].first <= end; ++y) {
            const int j = swept[y].second;
            if (box.y1 < boxes[j].y0 || boxes[j].y1 < box.y0 || !segments[j].alive) continue;
            if (!apartAtSharedEnd(j, i) && wouldSplit(j, i)) return false;
        }
    }
    return true;
}

bool Arrangement::piecesMeetNothing(size_t firstPiece) {
    // The pieces lie within the bounds of the segments they came from, so
    // within the grid, and every point of a segment lies in its cells: a
    // piece that meets a segment shares a cell with it.
    std::vector<std::pair<uint64_t, int>>& pieces = s_.piecesByCell;
    pieces.clear();
    growTo(s_.boxes, segments_.size());
    for (size_t k = firstPiece; k < segments_.size(); ++k) {
        const Segment& s = segments_[k];
        if (!s.alive) continue;
        const GridPoint &p = points_[s.a], &q = points_[s.b];
        s_.boxes[k] = SegmentBox{std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y),
                                 std::max(p.y, q.y)};
        const int i = static_cast<int>(k);
        cellsOfSegment(i, [&](uint64_t key) { pieces.emplace_back(key, i); });
    }
    // The last round's filings: counted, or sorted with their cells.
    const std::vector<std::pair<uint64_t, int>>& filed = s_.filings;
    const int* starts = s_.gridStarts.data();
    const CellFiling* byCell = s_.cellFilings.data();
    // The pieces come in ascending order, which sorting keeps in a cell.
    sortFilingsByCell(pieces, grid_.cells, s_.sortedFilings, s_.cellStarts, s_.digitCounts);
    const SegmentBox* boxes = s_.boxes.data();
    const Segment* segments = segments_.data();
    const GridPoint* points = points_.data();
    auto meets = [&](int i, const SegmentBox& box, int j) {
        const SegmentBox& other = boxes[j];
        if (box.x1 < other.x0 || other.x1 < box.x0 || box.y1 < other.y0 || other.y1 < box.y0)
            return false;
        // As apartAtSharedEnd(), in line.
        const Segment &s = segments[i], &t = segments[j];
        if (s.a == t.a || s.a == t.b || s.b == t.a || s.b == t.b) {
            const int shared = s.a == t.a || s.a == t.b ? s.a : s.b;
            const int own = shared == s.a ? s.b : s.a, far = shared == t.a ? t.b : t.a;
            if (orient(points[shared], points[own], points[far]) != 0) return false;
        }
        return wouldSplit(i, j);
    };
    std::vector<int>& unsplit = s_.unsplit;
    size_t old = 0;
    for (size_t first = 0; first < pieces.size();) {
        const uint64_t cell = pieces[first].first;
        size_t end = first + 1;
        while (end < pieces.size() && pieces[end].first == cell) ++end;
        // The last round's filings of this cell (both lists run in the
        // cells' order): those still live were not split, and are as they
        // were filed.
        unsplit.clear();
        if (grid_.counted) {
            for (int k = starts[cell]; k < starts[cell + 1]; ++k) {
                const int j = byCell[k].filed >> 2;
                if (segments[j].alive) unsplit.push_back(j);
            }
        } else {
            while (old < filed.size() && filed[old].first < cell) ++old;
            for (; old < filed.size() && filed[old].first == cell; ++old) {
                const int j = filed[old].second >> 2;
                if (segments[j].alive) unsplit.push_back(j);
            }
        }
        for (size_t x = first; x < end; ++x) {
            const int i = pieces[x].second;
            const SegmentBox box = boxes[i];
            for (size_t y = x + 1; y < end; ++y)
                if (meets(i, box, pieces[y].second)) return false;
            for (int j : unsplit)
                if (meets(i, box, j)) return false;
        }
        first = end;
    }
    return true;
}

void Arrangement::splitUntilClean() {
    std::vector<std::pair<int, int>>&pairs = s_.pairs, &splits = s_.splits;
    for (int round = 0; round < kMaxSnapRounds; ++round) {
        splits.clear();
        firstRound_ = round == 0;
        watched_ = false;
        findCandidatePairs(pairs, splits);
        if (pairs.size() > slotCount_ / 16) warmPointTable();
        for (const auto& pair : pairs) testPair(pair.first, pair.second, splits);
        // (The grid's first round notes clearances while its pairs are tested.)
        if (watching_) {
            watched_ = true;
            watching_ = false;
        }
        for (Segment& s : segments_) s.dirty = false;
        if (splits.empty()) return;
        const size_t firstPiece = segments_.size();
        const bool gridKept = grid_.kept, swept = sweptSegments_ != 0;
        // Whether the pieces keep every clearance noted in this round.
        bool clear = watched_ && !nearMiss_;
        if (clear) clearances_.resize(points_.size(), 0.0);

        // Order each segment's split points along it, then replace the
        // segment by the chain through them.
        auto along = [this](int segment, int point) {
            const Segment& s = segments_[segment];
            const GridPoint &a = points_[s.a], &b = points_[s.b], &p = points_[point];
            return (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
        };
        // By segment first (a counting pass over the segments), then each
        // segment's few points along it.
        std::vector<int>& bySegment = s_.splitStarts;
        fillInts(bySegment, segments_.size() + 1, 0);
        for (const auto& split : splits) ++bySegment[split.first + 1];
        for (size_t k = 1; k < bySegment.size(); ++k) bySegment[k] += bySegment[k - 1];
        std::vector<std::pair<int, int>>& sorted = s_.sortedSplits;
        sorted.resize(splits.size());
        for (const auto& split : splits) sorted[bySegment[split.first]++] = split;
        splits.swap(sorted);
        for (size_t k = 0; k < splits.size();) {
            size_t end = k + 1;
            while (end < splits.size() && splits[end].first == splits[k].first) ++end;
            auto before = [&](const std::pair<int, int>& x, const std::pair<int, int>& y) {
                int64_t tx = along(x.first, x.second), ty = along(y.first, y.second);
                if (tx != ty) return tx < ty;
                return x.second < y.second;
            };
            if (end - k == 2) {
                // The commonest case, a segment crossed twice: one comparison.
                if (before(splits[k + 1], splits[k])) std::swap(splits[k], splits[k + 1]);
            } else if (end - k > 2) {
                std::sort(splits.begin() + static_cast<std::ptrdiff_t>(k),
                          splits.begin() + static_cast<std::ptrdiff_t>(end), before);
            }
            k = end;
        }
        // Room for every piece at once (a segment split at m points gives at
        // most m + 1 <= 2m), trimmed after: cheaper than growing the array
        // piece by piece.
        segments_.resize(firstPiece + 2 * splits.size());
        Segment* pieces = segments_.data();
        size_t pieceEnd = firstPiece;
        for (size_t k = 0; k < splits.size();) {
            int segment = splits[k].first;
            Segment original = pieces[segment];
            pieces[segment].alive = false;
            int previous = original.a;
            for (; k < splits.size() && splits[k].first == segment; ++k) {
                int point = splits[k].second;
                if (point == previous || point == original.b) continue;
                Segment& piece = pieces[pieceEnd++];
                piece.a = previous;
                piece.b = point;
                piece.weight = original.weight;
                clear = clear && keepsClearance(previous, point);
                previous = point;
            }
            Segment& last = pieces[pieceEnd++];
            last.a = previous;
            last.b = original.b;
            last.weight = original.weight;
            clear = clear && keepsClearance(previous, original.b);
        }
        segments_.resize(pieceEnd);
        if (clear) return;
        // Pieces that meet nothing leave the next round nothing to split:
        // when the grid's filings or the sweep's order are at hand, testing
        // the pieces in them alone costs less than that round.
        if (gridKept && piecesMeetNothing(firstPiece)) return;
        if (swept && sweptPiecesMeetNothing(firstPiece)) return;
    }
}

void Arrangement::mergeEdges() {
    // The segments' copies (hi, signed weight) gathered by their lower end
    // with a counting pass; each end's few copies are then ordered by their
    // upper end, so the edges come out in (lo, hi) order.
    const int pointCount = static_cast<int>(points_.size());
    std::vector<int>& byLow = s_.first;
    fillInts(byLow, static_cast<size_t>(pointCount) + 1, 0);
    // Each live segment as a copy from its lower end, read once.
    std::vector<MergedEdge>& oriented = s_.oriented;
    oriented.clear();
    for (const Segment& s : segments_) {
        if (!s.alive) continue;
        const bool forward = lexLess(points_[s.a], points_[s.b]);
        MergedEdge& e = appended(oriented);
        e.lo = forward ? s.a : s.b;
        e.hi = forward ? s.b : s.a;
        e.weight = forward ? s.weight : -s.weight;
        ++byLow[e.lo + 1];
    }
    for (int p = 0; p < pointCount; ++p) byLow[p + 1] += byLow[p];
    std::vector<int>& fill = s_.fill;
    fill.assign(byLow.begin(), byLow.end() - 1);
    std::vector<std::pair<int, int>>& copies = s_.pairs;
    copies.resize(oriented.size());
    for (const MergedEdge& e : oriented) copies[fill[e.lo]++] = {e.hi, e.weight};
    edges_.clear();
    for (int lo = 0; lo < pointCount; ++lo) {
        auto begin = copies.begin() + byLow[lo], end = copies.begin() + byLow[lo + 1];
        if (begin == end) continue;
        if (end - begin > 1) {
            std::sort(begin, end, [](const std::pair<int, int>& x, const std::pair<int, int>& y) {
                return x.first < y.first;
            });
        }
        for (auto k = begin; k != end;) {
            int hi = k->first, weight = 0;
            for (; k != end && k->first == hi; ++k) weight += k->second;
            if (weight == 0) continue;  // cancelled: no boundary between equal windings
            MergedEdge& e = appended(edges_);
            e.lo = lo;
            e.hi = hi;
            e.weight = weight;
        }
    }
}

// Whether edge e lies below edge f where both span the sweep position. The
// edges neither cross nor overlap, so testing the later start against the
// other edge decides (and, at a shared start, the other end).
bool Arrangement::below(int e, int f) const {
    const EdgeEnds &a = s_.edgeEnds[e], &b = s_.edgeEnds[f];
    const GridPoint a0 = a.lo(), a1 = a.hi();
    const GridPoint b0 = b.lo(), b1 = b.hi();
    if (!lexLess(b0, a0)) {
        int o = orient(a0, a1, b0);
        if (o == 0) o = orient(a0, a1, b1);
        return o > 0;
    }
    int o = orient(b0, b1, a0);
    if (o == 0) o = orient(b0, b1, a1);
    return o < 0;
}

bool StatusOrder::operator()(int e, int f) const {
    const Arrangement& r = *arrangement;
    if (e >= 0 && f >= 0) return e != f && r.below(e, f);
    // The probe (x, (y0 + y1) / 2) against an edge: the sum of the
    // orientations of both doubled ends has the sign of the midpoint's.
    const EdgeEnds& m = r.s_.edgeEnds[e >= 0 ? e : f];
    const GridPoint p = m.lo(), q = m.hi();
    int s = sign(orientValue(p, q, r.probeLow_) + orientValue(p, q, r.probeHigh_));
    return e >= 0 ? s > 0 : s < 0;
}

// The edges that span the sweep position, bottom to top, kept in blocks of a
// bounded size: an insertion moves the entries of one block, found by a
// binary search over the blocks' last entries, and a removal goes straight to
// the edge's block. -1 stands for the probe point in searches.
class SweepStatus {
public:
    // Blocks are taken from pool (kept from one union to the next); home
    // gets one slot per edge.
    SweepStatus(std::vector<std::vector<int>>& pool, std::vector<int>& order,
                std::vector<int>& spare, std::vector<int>& home, int edges, StatusOrder below)
        : pool_(pool), order_(order), spare_(spare), home_(home), below_(below) {
        order_.clear();
        spare_.clear();
        for (int id = 0; id < static_cast<int>(pool_.size()); ++id) {
            pool_[id].clear();
            spare_.push_back(id);
        }
        fillInts(home_, static_cast<size_t>(edges), -1);
    }

    // Puts e in place unless an entry level with it is there already; answers
    // the entry that holds the place (e or that one) and sets under to the
    // entry just below it (-1 for none).
    int insert(int e, int& under) {
        // An empty status has no block: the first entry gets one of its own
        // (blockOf reads every block's last entry, so no block is ever left
        // empty in the order).
        if (order_.empty()) {
            const int id = newBlock();
            pool_[id].push_back(e);
            order_.push_back(id);
            home_[e] = id;
            under = -1;
            return e;
        }
        size_t k = blockOf(e);
        if (k == order_.size()) --k;
        const int id = order_[k];
        std::vector<int>& block = pool_[id];
        auto at = std::lower_bound(block.begin(), block.end(), e, below_);
        if (at != block.end() && !below_(e, *at)) {
            under = entryBefore(k, static_cast<size_t>(at - block.begin()));
            return *at;
        }
        size_t index = static_cast<size_t>(at - block.begin());
        block.insert(at, e);
        home_[e] = id;
        under = entryBefore(k, index);
        if (block.size() > 2 * kHalfBlock) split(k);
        return e;
    }

    // Puts e just above the entry under, with nothing between them.
    void insertAbove(int under, int e) {
        const int id = home_[under];
        std::vector<int>& block = pool_[id];
        block.insert(std::find(block.begin(), block.end(), under) + 1, e);
        home_[e] = id;
        if (block.size() > 2 * kHalfBlock)
            split(
                static_cast<size_t>(std::find(order_.begin(), order_.end(), id) - order_.begin()));
    }

    // Puts e in the place of the entry old, which ends where e starts; with
    // no other entry ending or starting at that point, e lies against every
    // other entry as old did. Answers the entry just below.
    int replace(int old, int e) {
        const int id = home_[old];
        home_[old] = -1;
        home_[e] = id;
        std::vector<int>& block = pool_[id];
        const auto at = std::find(block.begin(), block.end(), old);
        *at = e;
        if (at != block.begin()) return *(at - 1);
        const auto k = std::find(order_.begin(), order_.end(), id);
        return k != order_.begin() ? pool_[*(k - 1)].back() : -1;
    }

    void erase(int e) {
        if (e < 0 || home_[e] < 0) return;
        const int id = home_[e];
        home_[e] = -1;
        std::vector<int>& block = pool_[id];
        block.erase(std::find(block.begin(), block.end(), e));
        if (!block.empty()) return;
        order_.erase(std::find(order_.begin(), order_.end(), id));
        spare_.push_back(id);
    }

    // The highest entry below the probe, or -1.
    int highestBelowProbe() const {
        size_t k = blockOf(-1);
        if (k == order_.size()) return order_.empty() ? -1 : pool_[order_.back()].back();
        const std::vector<int>& block = pool_[order_[k]];
        auto at = std::lower_bound(block.begin(), block.end(), -1, below_);
        return entryBefore(k, static_cast<size_t>(at - block.begin()));
    }

private:
    static constexpr size_t kHalfBlock = 16;

    // Moves the upper half of the k-th block to a new block after it.
    void split(size_t k) {
        const int id = order_[k];
        const int upperId = newBlock();
        std::vector<int>&lower = pool_[id], &upper = pool_[upperId];
        upper.assign(lower.begin() + kHalfBlock, lower.end());
        lower.resize(kHalfBlock);
        for (int f : upper) home_[f] = upperId;
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(k) + 1, upperId);
    }

    int newBlock() {
        if (spare_.empty()) {
            spare_.push_back(static_cast<int>(pool_.size()));
            pool_.emplace_back();
            pool_.back().reserve(2 * kHalfBlock + 1);
        }
        int id = spare_.back();
        spare_.pop_back();
        return id;
    }
    // The first block whose last entry is not below e.
    size_t blockOf(int e) const {
        auto at = std::lower_bound(order_.begin(), order_.end(), e,
                                   [this](int id, int f) { return below_(pool_[id].back(), f); });
        return static_cast<size_t>(at - order_.begin());
    }
    int entryBefore(size_t k, size_t index) const {
        if (index > 0) return pool_[order_[k]][index - 1];
        return k > 0 ? pool_[order_[k - 1]].back() : -1;
    }

    std::vector<std::vector<int>>& pool_;
    std::vector<int>&order_, &spare_, &home_;
    StatusOrder below_;
};

void Arrangement::sweepWindings() {
    const int n = static_cast<int>(edges_.size());
    const int pointCount = static_cast<int>(points_.size());
    // Edges come ordered by their lower end: the first of each point's.
    // The non-vertical edges ending at each point make a list through
    // nextEnd from lastEnd (-1 ends it).
    std::vector<int>& firstEdge = s_.first;
    fillInts(firstEdge, static_cast<size_t>(pointCount) + 1, 0);
    std::vector<EdgeEnds>& edgeEnds = s_.edgeEnds;
    edgeEnds.resize(static_cast<size_t>(n));
    std::vector<int>&lastEnd = s_.head, &nextEnd = s_.ends;
    fillInts(lastEnd, static_cast<size_t>(pointCount), -1);
    nextEnd.resize(static_cast<size_t>(n));
    for (int e = 0; e < n; ++e) {
        const MergedEdge& edge = edges_[e];
        ++firstEdge[edge.lo + 1];
        edgeEnds[e] = EdgeEnds{points_[edge.lo], points_[edge.hi]};
        if (edgeEnds[e].loX == edgeEnds[e].hiX) continue;
        nextEnd[e] = lastEnd[edge.hi];
        lastEnd[edge.hi] = e;
    }
    for (int p = 0; p < pointCount; ++p) firstEdge[p + 1] += firstEdge[p];
    // The points in (x, y) order, keyed x << 32 | y (grid coordinates lie
    // well within 32 bits either side of 0). This follows the pass over the
    // edges, which mergeEdges() has just written, and which leaves the
    // points read into the cache.
    std::vector<std::pair<uint64_t, int>>& byPosition = s_.filings;
    byPosition.resize(static_cast<size_t>(pointCount));
    growTo(s_.sortedFilings, byPosition.size());
    spreadByKey(
        byPosition.size(),
        [this](size_t p) {
            const uint64_t x = static_cast<uint64_t>(points_[p].x + (int64_t{1} << 31));
            const uint64_t y = static_cast<uint64_t>(points_[p].y + (int64_t{1} << 31));
            return std::pair<uint64_t, int>{x << 32 | y, static_cast<int>(p)};
        },
        byPosition.data(), s_.sortedFilings.data(), s_.cellStarts);
    auto vertical = [&edgeEnds](int e) { return edgeEnds[e].loX == edgeEnds[e].hiX; };

    // The sweep meets the points in (x, y) order. At each, the edges ending
    // there leave the status and those starting there go in from the bottom
    // up, so that each finds the edge below it already in place; then the
    // vertical edges starting there ask for the edge below them. Edges that
    // end at points above on the same x are still in the status then, but
    // lie above every edge and probe there, and so change no answer.
    SweepStatus status(s_.statusBlocks, s_.statusOrder, s_.spareBlocks, s_.homeBlock, n,
                       StatusOrder{this});
    // The entry that holds each started edge's place.
    std::vector<int>& place = s_.outgoing;
    fillInts(place, static_cast<size_t>(n), -1);
    std::vector<int>&starts = s_.starts, &ending = s_.ending;
    auto setWindings = [this](MergedEdge& e, int under) {
        const int windingBelow = under >= 0 ? edges_[under].above : 0;
        e.below = windingBelow;
        e.above = windingBelow + e.weight;
    };
    // Puts the edges starting at p in place, bottom up, and takes those
    // ending there out.
    auto placeStarts = [&](int p) {
        if (starts.size() > 1) {
            const GridPoint& origin = points_[p];
            std::sort(starts.begin(), starts.end(), [&](int a, int b) {
                int o = orient(origin, points_[edges_[a].hi], points_[edges_[b].hi]);
                return o != 0 ? o > 0 : a < b;
            });
        }
        // The edges ending here lie next to each other in the status (they
        // meet here, and no edge passes through a point): the edges starting
        // here take their places from the bottom up, with no search, and go
        // on just above one another.
        ending.clear();
        bool inPlace = true;
        for (int e = lastEnd[p]; e >= 0; e = nextEnd[e]) {
            ending.push_back(e);
            inPlace = inPlace && place[e] == e;
        }
        if (inPlace && !ending.empty() && !starts.empty()) {
            if (ending.size() > 1) std::sort(ending.begin(), ending.end(), StatusOrder{this});
            const size_t both = std::min(ending.size(), starts.size());
            for (size_t k = 0; k < starts.size(); ++k) {
                const int e = starts[k];
                place[e] = e;
                if (k < both) {
                    setWindings(edges_[e], status.replace(ending[k], e));
                } else {
                    status.insertAbove(starts[k - 1], e);
                    setWindings(edges_[e], starts[k - 1]);
                }
            }
            for (size_t k = both; k < ending.size(); ++k) status.erase(ending[k]);
        } else {
            for (int e : ending) status.erase(place[e]);
            for (int e : starts) {
                int under = -1;
                place[e] = status.insert(e, under);
                setWindings(edges_[e], under);
            }
        }
    };
    for (const auto& item : byPosition) {
        const int p = item.second;
        starts.clear();
        for (int e = firstEdge[p]; e < firstEdge[p + 1]; ++e)
            if (!vertical(e)) starts.push_back(e);
        const int last = lastEnd[p];
        if (starts.size() == 1 && last >= 0 && nextEnd[last] < 0 && place[last] == last) {
            // Where an outline goes on past a point, the edge starting there
            // takes the place of the one ending there.
            place[starts[0]] = starts[0];
            setWindings(edges_[starts[0]], status.replace(last, starts[0]));
        } else {
            placeStarts(p);
        }
        for (int e = firstEdge[p]; e < firstEdge[p + 1]; ++e) {
            if (!vertical(e)) continue;
            MergedEdge& v = edges_[e];
            probeLow_ = points_[v.lo];
            probeHigh_ = points_[v.hi];
            // For an upward edge, below is its right (+x) side, above its left.
            setWindings(v, status.highestBelowProbe());
        }
    }
}

void Arrangement::collectBoundary(SnappedUnionResult& result) {
    result.vertices.count = 0;
    result.attributes.count = 0;
    result.loops.count = 0;
    // The kept directed edges: the side with winding above 0 on the left.
    std::vector<int>&tail = s_.tail, &head = s_.head;
    tail.clear();
    head.clear();
    for (const MergedEdge& e : edges_) {
        bool aboveIn = e.above > 0, belowIn = e.below > 0;
        if (aboveIn == belowIn) continue;
        tail.push_back(aboveIn ? e.lo : e.hi);
        head.push_back(aboveIn ? e.hi : e.lo);
    }
    int m = static_cast<int>(tail.size());
    if (m == 0) return;
    int pointCount = static_cast<int>(points_.size());
    std::vector<int>&first = s_.first, &outgoing = s_.outgoing;
    fillInts(first, static_cast<size_t>(pointCount) + 1, 0);
    outgoing.resize(static_cast<size_t>(m));
    for (int k = 0; k < m; ++k) ++first[tail[k] + 1];
    for (int p = 0; p < pointCount; ++p) first[p + 1] += first[p];
    std::vector<int>& fill = s_.fill;
    fill.assign(first.begin(), first.end() - 1);
    for (int k = 0; k < m; ++k) outgoing[fill[tail[k]]++] = k;

    // At a vertex with several outgoing edges, an arriving edge leaves by the
    // first outgoing edge met turning clockwise from the way it came, which
    // keeps touching regions in separate loops.
    std::vector<int>& next = s_.next;
    fillInts(next, static_cast<size_t>(m), -1);
    std::vector<char>& taken = s_.taken;
    taken.assign(static_cast<size_t>(m), 0);
    for (int k = 0; k < m; ++k) {
        int v = head[k];
        int begin = first[v], end = first[v + 1];
        if (begin == end) continue;
        if (end - begin == 1) {
            next[k] = outgoing[begin];
            continue;
        }
        const GridPoint& o = points_[v];
        GridPoint back = points_[tail[k]];
        int64_t rx = back.x - o.x, ry = back.y - o.y;
        // Counter-clockwise angle from the way back, in two halves.
        auto half = [&](int64_t dx, int64_t dy) {
            int64_t c = cross(rx, ry, dx, dy);
            return c > 0 || (c == 0 && rx * dx + ry * dy > 0) ? 0 : 1;
        };
        int best = -1;
        int64_t bx = 0, by = 0;
        for (int x = begin; x < end; ++x) {
            int candidate = outgoing[x];
            if (taken[candidate]) continue;
            const GridPoint& t = points_[head[candidate]];
            int64_t dx = t.x - o.x, dy = t.y - o.y;
            bool better = best < 0;
            if (!better) {
                int h = half(dx, dy), hb = half(bx, by);
                better = h != hb ? h > hb : cross(bx, by, dx, dy) > 0;
            }
            if (better) {
                best = candidate;
                bx = dx;
                by = dy;
            }
        }
        if (best < 0) best = outgoing[begin];
        next[k] = best;
        taken[best] = 1;
    }

    std::vector<int>& renumbered = s_.renumbered;
    fillInts(renumbered, static_cast<size_t>(pointCount), -1);
    std::vector<char>& used = s_.used;
    used.assign(static_cast<size_t>(m), 0);
    // Room for every vertex at once (there are no more than kept edges), and
    // each loop is gathered before it gets storage of its own size.
    if (result.vertices.capacity < m) result.vertices.setCapacity(m);
    if (withAttributes_ && result.attributes.capacity < m) result.attributes.setCapacity(m);
    std::vector<int>& loop = s_.loop;
    for (int k = 0; k < m; ++k) {
        if (used[k]) continue;
        loop.clear();
        int e = k;
        for (int steps = 0; steps < m && e >= 0 && !used[e]; ++steps) {
            used[e] = 1;
            int p = tail[e];
            if (renumbered[p] < 0) {
                renumbered[p] = result.vertices.append(positions_[p]);
                if (withAttributes_) result.attributes.append(attributes_[p]);
            }
            loop.push_back(renumbered[p]);
            e = next[e];
        }
        if (loop.size() < 3) continue;
        GrowArray<int> kept(static_cast<int>(loop.size()), 10);
        for (int v : loop) kept.append(v);
        result.loops.append(std::move(kept));
    }
}

}  // namespace

void snappedUnion(const GrowArray<Vector2D>& vertices, const GrowArray<Vector2D>& attributes,
                  const GrowArray<int>& from, const GrowArray<int>& to,
                  SnappedUnionResult& result) {
    thread_local UnionScratch scratch;
    {
        Arrangement arrangement(scratch, vertices, attributes, from, to);
        arrangement.splitUntilClean();
        arrangement.mergeEdges();
        arrangement.sweepWindings();
        arrangement.collectBoundary(result);
    }
    scratch.releaseLarge();
}
