/*
 * Three-way comparators (-1, 0, 1), a closed-range overlap test, a two-int record match, and
 * SortedUniqueList::build, which sorts input indices with sortIndicesBy, merges equal neighbours
 * into items_, and records in map_ each input position's distinct item.
 */
#include "geometry/sort_utils.h"

int compareIntPairKey(const CornerKey& a, const CornerKey& b) {
    if (a.key != b.key) return a.key < b.key ? -1 : 1;
    if (a.corner != b.corner) return a.corner < b.corner ? -1 : 1;
    return 0;
}

int compareFloatDescending(float a, float b) {
    if (a > b) return -1;
    if (a < b) return 1;
    return 0;
}

void SortedUniqueList::build(const GrowArray<Comparable*>& input) {
    int n = input.count;
    // Both results are cleared first, so a rebuild or an empty input leaves no stale entries.
    items_.count = 0;
    map_.count = 0;
    if (n == 0) return;
    GrowArray<int> order(n, 10);
    for (int i = 0; i < n; ++i) order.append(i);
    sortIndicesBy(order.data, n,
                  [&input](int a, int b) { return input.data[a]->compareTo(*input.data[b]); });
    map_.setCapacity(n);
    map_.count = n;
    int distinct = -1;
    for (int k = 0; k < n; ++k) {
        int i = order.data[k];
        // Example: input {B, A, B} sorts to order {1, 0, 2}; A and B become items 0 and 1, the
        // second B equals its predecessor, so map is {1, 0, 1}.
        if (k == 0 || input.data[i]->compareTo(*input.data[order.data[k - 1]]) != 0)
            distinct = items_.append(input.data[i]);
        map_.data[i] = distinct;
    }
}

bool rangesOverlap(const Vector2D& range, const Vector2D& other) {
    return range.x <= other.y && other.x <= range.y;
}

int compareIntShortKey(const IntShortKey& a, const IntShortKey& b) {
    if (a.key != b.key) return a.key < b.key ? -1 : 1;
    if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
    return 0;
}

bool matchesIntPair(const int* record, int first, int second) {
    return record != nullptr && record[0] == first && record[1] == second;
}
