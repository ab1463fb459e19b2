// Downhill-simplex minimisation of a function of n float parameters, in
// single precision throughout. The curve fitter uses it to find the tangent
// angles and handle lengths that bring a Bezier run closest to its samples.
#pragma once

#include "core/grow_array.h"

// The objective: the value at the n parameters, for the given context.
using SimplexObjective = float (*)(void* context, const float* parameters);

struct SimplexCoefficients {
    float reflection = 2.0f;
    float expansion = 2.0f;
    float contraction = 0.5f;
    float shrink = 0.5f;
};

class SimplexMinimizer {
public:
    struct Vertex {
        GrowArray<float> parameters;
        float value = 0.0f;
    };

    // Builds the n + 1 vertices: vertex j < n is start with steps[j] added to
    // component j, vertex n is start itself. Every vertex is evaluated.
    SimplexMinimizer(void* context, SimplexObjective objective, const GrowArray<float>& start,
                     const GrowArray<float>& steps);

    // Steps while the spread exceeds tolerance, the values of the highest and
    // lowest vertices differ by more than absoluteTolerance, and fewer than
    // maxIterations steps were made; answers the number of steps. The
    // absolute test ends the search where the values near 0 and their
    // relative spread never settles.
    int minimize(float tolerance, int maxIterations,
                 const SimplexCoefficients& coefficients = SimplexCoefficients(),
                 float absoluteTolerance = 0.0f);

    // 2 |f(highest) - f(lowest)| / (|f(highest)| + |f(lowest)|); 0 when both
    // are 0.
    float spread() const;
    // The lowest vertex: the best parameters found.
    const Vertex& best() const { return vertices_[lowest_]; }
    int parameterCount() const { return n_; }
    const Vertex& vertex(int j) const { return vertices_[j]; }

private:
    void rank();
    void computeCentroid();
    void step(const SimplexCoefficients& k);
    // out = a * u + b * v, evaluated.
    void combine(float a, const GrowArray<float>& u, float b, const GrowArray<float>& v,
                 Vertex& out);
    void evaluate(Vertex& v) { v.value = objective_(context_, v.parameters.data); }

    void* context_;
    SimplexObjective objective_;
    int n_ = 0;
    GrowArray<Vertex> vertices_;
    GrowArray<float> centroid_;
    Vertex reflected_, expanded_, contracted_;
    int highest_ = 0, secondHighest_ = 0, lowest_ = 0;
};
