// IndexSet: a set of small non-negative integers (entry indices) that hands
// out its lowest member first, held as bits.
//
// Insertion and removal are a bit each, and finding the lowest member looks at
// one word per 4,096 indices at most: a summary word marks the words of bits
// that hold a member. The storage grows to the highest index inserted and is
// kept by clear(), so a set used again and again does not allocate.
#pragma once

#include <cstdint>

#include "core/grow_array.h"

class IndexSet {
public:
    // Empties the set (storage kept).
    void clear();
    // Adds index (>= 0); nothing when it is a member already.
    void insert(int index);
    // Adds every index in [begin, end) (0 <= begin), a word of bits at a time.
    void insertRun(int begin, int end);
    bool contains(int index) const {
        int w = index >> 6;
        return index >= 0 && w < bits_.count && (bits_.data[w] >> (index & 63) & 1) != 0;
    }
    bool empty() const { return members_ == 0; }
    int size() const { return members_; }
    // Removes and returns the lowest member; -1 when the set is empty.
    int popLowest();

private:
    // Grows the storage to hold word w of bits_.
    void reach(int w);

    GrowArray<uint64_t> bits_;     // bit i of word w: index 64 w + i
    GrowArray<uint64_t> summary_;  // bit j of word s: bits_ word 64 s + j is not zero
    int members_ = 0;
    // No member lies below this word of bits_.
    int lowWord_ = 0;
};
