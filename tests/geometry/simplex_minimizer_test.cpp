#include "geometry/simplex_minimizer.h"

#include <gtest/gtest.h>

namespace {

int evaluations = 0;

float bowl(void*, const float* p) {
    ++evaluations;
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
    for (int j = 0; j < 3; ++j) EXPECT_LE(minimizer.best().value, minimizer.vertex(j).value);
}

TEST(SimplexMinimizer, StopsAtTheIterationCap) {
    evaluations = 0;
    SimplexMinimizer minimizer(nullptr, bowl, arrayOf({10, 10}), arrayOf({0.1f, 0.1f}));
    EXPECT_EQ(3, evaluations);  // the three starting vertices
    EXPECT_EQ(4, minimizer.minimize(0.0f, 4));
}

}  // namespace
