/*
 * Tests a minimizer that calls a function through a pointer on float parameters. A quadratic bowl
 * with a known minimum checks where the search ends, a shared call counter checks the cost of
 * construction and the step cap, and a bowl whose minimum is 0 compares the relative stop test
 * with an extra absolute tolerance.
 */
#include "geometry/simplex_minimizer.h"

#include <gtest/gtest.h>

namespace {

// Shared by every test that uses bowl, so a test that reads it resets it first.
int evaluations = 0;

float bowl(void*, const float* p) {
    ++evaluations;
    // Minimum 3 at (1, -2); at the start (0, 0) it gives 1 + 8 + 3 = 12.
    return (p[0] - 1.0f) * (p[0] - 1.0f) + 2.0f * (p[1] + 2.0f) * (p[1] + 2.0f) + 3.0f;
}

GrowArray<float> arrayOf(std::initializer_list<float> values) {
    GrowArray<float> out;
    for (float v : values) out.append(v);
    return out;
}

TEST(SimplexMinimizer, FindsTheMinimumOfABowl) {
    SimplexMinimizer minimizer(nullptr, bowl, arrayOf({0, 0}), arrayOf({0.5f, 0.5f}));
    int steps = minimizer.minimize(1e-6f, 5000);
    EXPECT_GT(steps, 0);
    EXPECT_LT(steps, 5000);
    EXPECT_NEAR(1.0f, minimizer.best().parameters[0], 0.01f);
    EXPECT_NEAR(-2.0f, minimizer.best().parameters[1], 0.01f);
    EXPECT_NEAR(3.0f, minimizer.best().value, 1e-4f);
    // With two parameters the simplex has three vertices, and best must be no worse than any of
    // them.
    for (int j = 0; j < 3; ++j) EXPECT_LE(minimizer.best().value, minimizer.vertex(j).value);
}

TEST(SimplexMinimizer, StopsAtTheIterationCap) {
    evaluations = 0;
    SimplexMinimizer minimizer(nullptr, bowl, arrayOf({10, 10}), arrayOf({0.1f, 0.1f}));
    EXPECT_EQ(3, evaluations);  // the three starting vertices
    // A tolerance of 0 leaves the cap of 4 to end the search, and that count is returned.
    EXPECT_EQ(4, minimizer.minimize(0.0f, 4));
}

float zeroBowl(void*, const float* p) {
    // The same bowl shifted down so that its minimum value is exactly 0.
    return (p[0] - 1.0f) * (p[0] - 1.0f) + 2.0f * (p[1] + 2.0f) * (p[1] + 2.0f);
}

TEST(SimplexMinimizer, AbsoluteToleranceEndsASearchTowardsZero) {
    // Near a minimum of 0 the relative spread settles late; the absolute test
    // ends the search as soon as the values lie that close together.
    SimplexMinimizer relative(nullptr, zeroBowl, arrayOf({0, 0}), arrayOf({0.5f, 0.5f}));
    int relativeSteps = relative.minimize(1e-5f, 20000);
    SimplexMinimizer absolute(nullptr, zeroBowl, arrayOf({0, 0}), arrayOf({0.5f, 0.5f}));
    int absoluteSteps = absolute.minimize(1e-5f, 20000, SimplexCoefficients(), 1e-3f);
    EXPECT_LT(2 * absoluteSteps, relativeSteps);
    EXPECT_GT(absoluteSteps, 0);
    EXPECT_LT(absolute.best().value, 1e-2f);
}

}  // namespace
