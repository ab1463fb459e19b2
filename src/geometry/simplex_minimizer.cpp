/*
 * Minimises a caller's objective by the downhill simplex method over n + 1 vertices held in
 * vertices_. The constructor evaluates every vertex, then rank() picks out the highest, second
 * highest and lowest and computeCentroid() averages all vertices. step() relies on those indices
 * and the centroid being current, and renews both itself at its end. Each step replaces the
 * highest vertex with a reflected, expanded or contracted trial point, or shrinks the simplex
 * towards the lowest. minimize() repeats step() until the values settle or the step budget runs
 * out.
 */
#include "geometry/simplex_minimizer.h"

#include <cmath>

#include "core/check.h"

namespace {

GrowArray<float> filled(int n, float value) {
    GrowArray<float> out;
    for (int i = 0; i < n; ++i) out.append(value);
    return out;
}

}  // namespace

SimplexMinimizer::SimplexMinimizer(void* context, SimplexObjective objective,
                                   const GrowArray<float>& start, const GrowArray<float>& steps)
    : context_(context), objective_(objective), n_(start.count) {
    CHECK(objective != nullptr);
    CHECK_EQ(start.count, steps.count);
    for (int j = 0; j <= n_; ++j) {
        Vertex v;
        for (int i = 0; i < n_; ++i) v.parameters.append(i == j ? start[i] + steps[i] : start[i]);
        evaluate(v);
        vertices_.append(v);
    }
    // The trial vertices get n components here because combine() writes into them by index and
    // never appends.
    centroid_ = filled(n_, 0.0f);
    reflected_.parameters = centroid_;
    expanded_.parameters = centroid_;
    contracted_.parameters = centroid_;
    rank();
    computeCentroid();
}

void SimplexMinimizer::rank() {
    highest_ = 0;
    lowest_ = 0;
    for (int j = 1; j <= n_; ++j) {
        if (vertices_[j].value > vertices_[highest_].value) highest_ = j;
        if (vertices_[j].value < vertices_[lowest_].value) lowest_ = j;
    }
    // Starting from the lowest, this scan takes the largest value among all vertices except the
    // highest; the strict comparison keeps the earliest index on ties.
    secondHighest_ = lowest_;
    for (int j = 0; j <= n_; ++j) {
        if (j != highest_ && vertices_[j].value > vertices_[secondHighest_].value) {
            secondHighest_ = j;
        }
    }
}

void SimplexMinimizer::computeCentroid() {
    // The mean of all n + 1 vertices, the highest one included.
    for (int i = 0; i < n_; ++i) {
        float sum = 0.0f;
        for (int j = 0; j <= n_; ++j) sum += vertices_[j].parameters[i];
        centroid_[i] = sum / static_cast<float>(n_ + 1);
    }
}

float SimplexMinimizer::spread() const {
    float high = vertices_[highest_].value;
    float low = vertices_[lowest_].value;
    float scale = std::fabs(high) + std::fabs(low);
    // Both values 0 would divide by zero, so that case counts as no spread.
    if (scale == 0.0f) return 0.0f;
    return 2.0f * std::fabs(high - low) / scale;
}

void SimplexMinimizer::combine(float a, const GrowArray<float>& u, float b,
                               const GrowArray<float>& v, Vertex& out) {
    for (int i = 0; i < n_; ++i) out.parameters[i] = a * u[i] + b * v[i];
    evaluate(out);
}

void SimplexMinimizer::step(const SimplexCoefficients& k) {
    Vertex& worst = vertices_[highest_];
    const Vertex& low = vertices_[lowest_];
    const Vertex& second = vertices_[secondHighest_];

    // With the default reflection of 2 this is 2 * centroid - worst: worst 0 and centroid 1 give
    // 2. Expansion then gives 2 * reflected - centroid (3 here), and contraction the midpoint of
    // reflected and centroid (1.5).
    combine(1.0f - k.reflection, worst.parameters, k.reflection, centroid_, reflected_);
    if (reflected_.value < low.value) {
        combine(k.expansion, reflected_.parameters, 1.0f - k.expansion, centroid_, expanded_);
        // worst refers into vertices_, so this copies the chosen trial vertex over the highest
        // one.
        worst = expanded_.value < reflected_.value ? expanded_ : reflected_;
    } else if (second.value <= reflected_.value) {
        combine(1.0f - k.contraction, reflected_.parameters, k.contraction, centroid_, contracted_);
        if (contracted_.value < reflected_.value && contracted_.value < second.value) {
            worst = contracted_;
        } else {
            // Shrink every vertex towards the lowest one.
            for (int j = 0; j <= n_; ++j) {
                // The lowest vertex stays put, which keeps low valid while the others move; with
                // shrink 0.5, a component 4 away from it ends 2 away.
                if (j == lowest_) continue;
                Vertex& v = vertices_[j];
                for (int i = 0; i < n_; ++i) {
                    v.parameters[i] =
                        low.parameters[i] + k.shrink * (v.parameters[i] - low.parameters[i]);
                }
                evaluate(v);
            }
        }
    } else {
        worst = reflected_;
    }
    rank();
    computeCentroid();
}

int SimplexMinimizer::minimize(float tolerance, int maxIterations,
                               const SimplexCoefficients& coefficients, float absoluteTolerance) {
    int steps = 0;
    rank();
    auto settled = [&] {
        float gap = std::fabs(vertices_[highest_].value - vertices_[lowest_].value);
        return spread() <= tolerance || gap <= absoluteTolerance;
    };
    // The test runs before every step, so an already settled simplex, or a maxIterations of 0 or
    // less, returns 0.
    while (!settled() && steps < maxIterations) {
        rank();
        step(coefficients);
        ++steps;
    }
    return steps;
}
