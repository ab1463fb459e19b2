// Sorting helpers of the mesh and polygon code.
//
// Comparators carry their own context (a lambda capture) instead of reading
// process-wide variables, so sorts need no lock and may run on any thread;
// equal keys are ordered by their original index, so every run on every
// machine gives the same order whatever the standard library's sort does.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/grow_array.h"
#include "core/vector.h"

// Sorts the indices [first, first + n) by compare(a, b) (negative, zero or
// positive, like strcmp); equal elements keep ascending index order.
template <typename Compare>
void sortIndicesBy(int* first, int n, Compare compare) {
    std::sort(first, first + n, [&compare](int a, int b) {
        int c = compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
}

// A corner record of the mesh code: a key (a position or its cluster's
// representative) and the corner's number.
struct CornerKey {
    int key;
    int corner;
};

// By key, then by corner number: -1, 0 or 1.
int compareIntPairKey(const CornerKey& a, const CornerKey& b);
// The larger float first: -1 when a > b, 1 when a < b, else 0.
int compareFloatDescending(float a, float b);

// A record keyed by an int and then a 16-bit value.
struct IntShortKey {
    int key;
    std::int16_t minor;
};
// By key, then by minor; -1, 0 or 1.
int compareIntShortKey(const IntShortKey& a, const IntShortKey& b);
// Whether the record's first two ints are first and second.
bool matchesIntPair(const int* record, int first, int second);

// Items that sort themselves: compareTo answers negative, zero or positive.
class Comparable {
public:
    virtual ~Comparable() = default;
    virtual int compareTo(const Comparable& other) const = 0;
};

// The distinct items of a list in ascending order, and for every input item
// the index of its distinct item.
class SortedUniqueList {
public:
    // Sorts the items and merges equal neighbours. The list refers to the
    // items; it does not own them.
    void build(const GrowArray<Comparable*>& input);
    const GrowArray<Comparable*>& items() const { return items_; }
    const GrowArray<int>& map() const { return map_; }

private:
    GrowArray<Comparable*> items_;
    GrowArray<int> map_;
};

// True when the closed ranges (min, max) intersect.
bool rangesOverlap(const Vector2D& range, const Vector2D& other);
