/*
 * Checks IndexSet, which holds non-negative ints without duplicates and hands them out lowest
 * first through popLowest, returning -1 when empty. A hand-written sequence covers duplicates,
 * out-of-range lookups, reinsertion below the last member handed out, and clear. A seeded random
 * run then compares every size and pop with std::set.
 */
#include "geometry/index_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

TEST(IndexSet, HandsOutTheLowestMemberFirst) {
    IndexSet set;
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(-1, set.popLowest());
    for (int index : {70000, 5, 64, 63, 5, 4095, 4096}) set.insert(index);
    // 5 is inserted twice but counted once, leaving six members.
    EXPECT_EQ(6, set.size());
    EXPECT_TRUE(set.contains(4096));
    EXPECT_FALSE(set.contains(6));
    EXPECT_FALSE(set.contains(-1));
    EXPECT_FALSE(set.contains(1 << 30));
    for (int expected : {5, 63, 64, 4095}) EXPECT_EQ(expected, set.popLowest());
    // A member below the last one handed out comes first again.
    set.insert(1);
    EXPECT_EQ(1, set.popLowest());
    EXPECT_EQ(4096, set.popLowest());
    EXPECT_EQ(70000, set.popLowest());
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(-1, set.popLowest());

    set.insert(200);
    set.insert(9);
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains(200));
    set.insert(300);
    EXPECT_EQ(300, set.popLowest());
}

TEST(IndexSet, AgreesWithAnOrderedSet) {
    // The fixed seed makes every run replay the same steps.
    std::mt19937 random(3);
    IndexSet set;
    std::set<int> expected;
    for (int step = 0; step < 200000; ++step) {
        int action = static_cast<int>(random() % 8);
        if (action < 4) {
            // Mostly near the low end, now and then far beyond it.
            int index = static_cast<int>(random() % (action == 0 ? 200000 : 3000));
            set.insert(index);
            expected.insert(index);
        } else if (action == 4) {
            // A run, over members or not, within a word or across several.
            int begin = static_cast<int>(random() % 3000);
            // end is exclusive. Every third step allows runs up to 300 long, the rest up to 40.
            int end = begin + static_cast<int>(random() % (step % 3 == 0 ? 300 : 40));
            set.insertRun(begin, end);
            for (int index = begin; index < end; ++index) expected.insert(index);
        } else if (action < 7) {
            int lowest = expected.empty() ? -1 : *expected.begin();
            if (!expected.empty()) expected.erase(expected.begin());
            ASSERT_EQ(lowest, set.popLowest());
        } else if (step % 1000 == 7) {
            set.clear();
            expected.clear();
        }
        ASSERT_EQ(static_cast<int>(expected.size()), set.size());
    }
}

}  // namespace
