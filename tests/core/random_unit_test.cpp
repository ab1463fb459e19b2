#include "core/random_unit.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Expected values come from a separate transcription of the textbook generator (seed added to
// 161803398, first deviate of a fresh table), rounded to float.
TEST(RandomUnit, KnownValues) {
    struct Case {
        int seed;
        float expected;
    };
    const Case cases[] = {
        {1, 0.769620359f},     {5, 0.712406337f},
        {7, 0.183799371f},     {-7, 0.183799371f},  // the seed's magnitude is used
        {12345, 0.207241043f}, {2147483647, 0.234026641f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        EXPECT_FLOAT_EQ(c.expected, randomUnit(c.seed));
        EXPECT_FLOAT_EQ(c.expected, randomUnit(c.seed));  // the same seed, the same number
    }
}

TEST(RandomUnit, ZeroContinuesTheChainOfTheLastCall) {
    resetRandomUnit();
    // The first call of a thread seeds with 0 itself.
    const float freshChain[] = {0.533923864f, 0.317361206f, 0.411495060f, 0.466014326f};
    for (float expected : freshChain) EXPECT_FLOAT_EQ(expected, randomUnit(0));

    randomUnit(5);  // 0.712406337: the next seed is 712406
    float afterFive = randomUnit(0);
    EXPECT_NE(freshChain[0], afterFive);
    resetRandomUnit();
    randomUnit(5);
    EXPECT_EQ(afterFive, randomUnit(0));
}

TEST(RandomUnitChain, RepeatsTheThreadChainWithoutTouchingIt) {
    resetRandomUnit();
    randomUnit(5);
    float threadNext = randomUnit(0);
    resetRandomUnit();
    randomUnit(5);

    RandomUnitChain chain;  // seed 0: the numbers of a fresh thread's chain
    const float freshChain[] = {0.533923864f, 0.317361206f, 0.411495060f, 0.466014326f};
    for (float expected : freshChain) EXPECT_FLOAT_EQ(expected, chain.next());
    EXPECT_EQ(threadNext, randomUnit(0));  // the thread's chain went on undisturbed

    RandomUnitChain five(5);
    EXPECT_FLOAT_EQ(0.712406337f, five.next());
    EXPECT_EQ(threadNext, five.next());
}

TEST(RandomUnit, StaysBelowOne) {
    // This seed's first deviate, 999999976e-9, is within half a float step of 1.
    EXPECT_LT(randomUnit(14910813), 1.0f);
    for (int seed = 0; seed < 20000; ++seed) {
        float value = randomUnit(seed);
        ASSERT_GE(value, 0.0f) << seed;
        ASSERT_LT(value, 1.0f) << seed;
    }
}

TEST(RandomUnit, SameSeedGivesTheSameValueOnAnyThread) {
    // Each thread seeds, then draws a chain with 0, while the others do the same.
    auto chain = [](int seed) {
        std::vector<float> values = {randomUnit(seed)};
        for (int i = 0; i < 200; ++i) values.push_back(randomUnit(0));
        return values;
    };
    std::vector<float> expected = chain(42);
    std::vector<std::vector<float>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&result, &chain] {
            for (int round = 0; round < 20; ++round) result = chain(42);
        });
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(expected, result);
}
