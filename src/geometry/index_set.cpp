/*
 * Stores indices as bits, with one summary bit per word of bits, so popLowest skips empty words.
 * Every insert sets the summary mark and may lower lowWord_, below which no member lies. clear and
 * popLowest start their scans at lowWord_.
 */
#include "geometry/index_set.h"

#include <algorithm>

namespace {

int lowestBit(uint64_t word) {
    return __builtin_ctzll(word);
}

}  // namespace

void IndexSet::clear() {
    // Only the words that can hold members are wiped.
    for (int s = lowWord_ >> 6; s < summary_.count; ++s) {
        uint64_t marks = summary_.data[s];
        while (marks != 0) {
            // marks &= marks - 1 drops the lowest set summary bit once its word has been zeroed.
            bits_.data[(s << 6) + lowestBit(marks)] = 0;
            marks &= marks - 1;
        }
        summary_.data[s] = 0;
    }
    members_ = 0;
    // lowWord_ at bits_.count means the set is empty; later inserts lower it again.
    lowWord_ = bits_.count;
}

void IndexSet::reach(int w) {
    if (w < bits_.count) return;
    // For example, w = 70 needs 71 words, which gives 2 summary words and 128 words of bits.
    int words = w + 1;
    // Whole summary words, so that the summary covers every word of bits.
    int summaryWords = (words + 63) >> 6;
    if (summary_.capacity < summaryWords) summary_.setCapacity(summaryWords);
    while (summary_.count < summaryWords) summary_.append(0);
    if (bits_.capacity < summaryWords << 6) bits_.setCapacity(summaryWords << 6);
    while (bits_.count < summaryWords << 6) bits_.append(0);
}

void IndexSet::insertRun(int begin, int end) {
    if (begin >= end) return;
    reach((end - 1) >> 6);
    for (int w = begin >> 6; w <= (end - 1) >> 6; ++w) {
        // For begin 70 and end 75 this gives w = 1, low 6 and high 11, a mask of bits 6 to 10. A
        // full word is built separately, since shifting by 64 is undefined.
        int low = std::max(begin - (w << 6), 0), high = std::min(end - (w << 6), 64);
        uint64_t run = (high - low == 64 ? ~uint64_t{0} : ((uint64_t{1} << (high - low)) - 1))
                       << low;
        uint64_t added = run & ~bits_.data[w];
        if (added == 0) continue;
        bits_.data[w] |= added;
        summary_.data[w >> 6] |= uint64_t{1} << (w & 63);
        members_ += __builtin_popcountll(added);
        if (w < lowWord_) lowWord_ = w;
    }
}

void IndexSet::insert(int index) {
    int w = index >> 6;
    reach(w);
    uint64_t bit = uint64_t{1} << (index & 63);
    if ((bits_.data[w] & bit) != 0) return;
    bits_.data[w] |= bit;
    summary_.data[w >> 6] |= uint64_t{1} << (w & 63);
    ++members_;
    if (w < lowWord_) lowWord_ = w;
}

int IndexSet::popLowest() {
    if (members_ == 0) return -1;
    int s = lowWord_ >> 6;
    // Summary bits below lowWord_ are masked off. The search that follows ends because members_ is
    // not zero.
    uint64_t marks = summary_.data[s] & (~uint64_t{0} << (lowWord_ & 63));
    while (marks == 0) marks = summary_.data[++s];
    int w = (s << 6) + lowestBit(marks);
    uint64_t& word = bits_.data[w];
    int index = (w << 6) + lowestBit(word);
    word &= word - 1;
    if (word == 0) summary_.data[s] &= ~(uint64_t{1} << (w & 63));
    --members_;
    lowWord_ = w;
    return index;
}
