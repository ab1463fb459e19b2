/*
 * Finds every overlapping pair among a list of 2D boxes by filing each valid box into the square
 * grid cells its extent covers, then testing only boxes that share a cell. The cell size comes
 * from the median box extent, so typical boxes cover few cells. Boxes that would cover more than
 * 256 cells skip the grid and are tested against all others. A pair sharing several cells is
 * reported from only one of them, and the result is sorted at the end.
 */
#include "geometry/box_pairs2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A box reaching over more cells than this is tested against every box
// instead of being filed.
constexpr double kMaxFiledCells = 256.0;

// Comparisons with NaN are false, so a NaN bound also makes a box empty here.
bool isEmpty(const Box2D& b) {
    return !(b.minX <= b.maxX) || !(b.minY <= b.maxY);
}

bool overlap(const Box2D& a, const Box2D& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

}  // namespace

void overlappingBoxPairs(const GrowArray<Box2D>& boxes, std::vector<std::pair<int, int>>& pairs) {
    pairs.clear();
    int n = boxes.count;
    // The grid origin is the lowest corner over valid boxes, so every cell index computed later is
    // zero or more.
    double minX = 1e300, minY = 1e300;
    std::vector<double> extents;
    for (const Box2D& b : boxes) {
        if (isEmpty(b) || !std::isfinite(b.minX) || !std::isfinite(b.maxX) ||
            !std::isfinite(b.minY) || !std::isfinite(b.maxY)) {
            continue;
        }
        minX = std::min(minX, b.minX);
        minY = std::min(minY, b.minY);
        extents.push_back(std::max(b.maxX - b.minX, b.maxY - b.minY));
    }
    // With fewer than two valid boxes no pair can exist, and pairs stays cleared.
    if (extents.size() < 2) return;
    // Cells twice the median extent (or 1 when most boxes are points).
    std::nth_element(extents.begin(), extents.begin() + extents.size() / 2, extents.end());
    // Example: valid extents 1, 2 and 3 leave 2 in the middle slot, giving cells 4 wide; a zero
    // median, as when most boxes are points, falls back to 1 below.
    double size = 2.0 * extents[extents.size() / 2];
    if (!(size > 0.0)) size = 1.0;

    auto cellOf = [size](double v, double origin) {
        // Since v is never below origin, indices start at 0; the clamp keeps a far coordinate
        // within 31 bits so it fits one 32-bit half of a cell key.
        return static_cast<int64_t>(std::min(std::floor((v - origin) / size), 2147483647.0));
    };
    struct Span {
        // The default x1 below x0 marks a box that was skipped, and the large-box pass relies on
        // that mark.
        int64_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    };
    std::vector<Span> spans(n);
    std::vector<std::pair<uint64_t, int>> filings;
    std::vector<int> large;
    for (int i = 0; i < n; ++i) {
        const Box2D& b = boxes[i];
        if (isEmpty(b) || !std::isfinite(b.minX) || !std::isfinite(b.maxX) ||
            !std::isfinite(b.minY) || !std::isfinite(b.maxY)) {
            continue;
        }
        Span s{cellOf(b.minX, minX), cellOf(b.maxX, minX), cellOf(b.minY, minY),
               cellOf(b.maxY, minY)};
        spans[i] = s;
        // The product is taken in double so a huge span cannot overflow. Example: cells 0..20 by
        // 0..15 give 336, above 256, so the box goes to the large list.
        double cells = double(s.x1 - s.x0 + 1) * double(s.y1 - s.y0 + 1);
        if (cells > kMaxFiledCells) {
            large.push_back(i);
            continue;
        }
        for (int64_t x = s.x0; x <= s.x1; ++x) {
            for (int64_t y = s.y0; y <= s.y1; ++y)
                filings.emplace_back((static_cast<uint64_t>(x) << 32) | static_cast<uint64_t>(y),
                                     i);
        }
    }
    // Keys hold x in the high 32 bits and y in the low ones, so sorting gathers each cell's
    // entries together, ordered by box index within the cell.
    std::sort(filings.begin(), filings.end());
    for (size_t first = 0; first < filings.size();) {
        size_t end = first + 1;
        uint64_t cell = filings[first].first;
        while (end < filings.size() && filings[end].first == cell) ++end;
        int64_t cx = static_cast<int64_t>(cell >> 32),
                cy = static_cast<int64_t>(cell & 0xffffffffu);
        for (size_t a = first; a < end; ++a) {
            int i = filings[a].second;
            // Example: A covers x cells 0..2 and B covers 1..3 in row 0; they share cells 1 and 2,
            // but the larger x0 is 1, so only cell 1 lists them. Index order within a cell keeps i
            // below j.
            for (size_t b = a + 1; b < end; ++b) {
                int j = filings[b].second;
                // Listed only in the first cell the two share.
                if (std::max(spans[i].x0, spans[j].x0) != cx ||
                    std::max(spans[i].y0, spans[j].y0) != cy) {
                    continue;
                }
                if (overlap(boxes[i], boxes[j])) pairs.emplace_back(i, j);
            }
        }
        first = end;
    }
    // Large boxes against every other box (each pair once).
    std::vector<char> isLarge(n, 0);
    for (int i : large) isLarge[i] = 1;
    for (int i : large) {
        for (int j = 0; j < n; ++j) {
            // A large box below i already met i as the outer box, and a skipped box has x1 below
            // x0.
            if (j == i || (isLarge[j] && j < i) || spans[j].x1 < spans[j].x0) continue;
            if (overlap(boxes[i], boxes[j])) pairs.emplace_back(std::min(i, j), std::max(i, j));
        }
    }
    // Grid pairs arrive grouped by cell and large pairs after them; sorting restores order by i,
    // then j.
    std::sort(pairs.begin(), pairs.end());
}
