// Cellular (Worley) noise: space is cut into unit cubes, each holding two to
// six feature points placed by a generator seeded with the cube's integer
// coordinates and a seed; a point's value comes from its distances to the
// nearest feature points. The inherited Perlin generator draws the rings.
#pragma once

#include <cstdint>

#include "materials/shaders/perlin_noise.h"

enum CellularType : int {
    kCellularSoft = 1,
    kCellularHard = 2,
    kCellularRings = 3,
    kCellularFlat = 4,
};

enum CellularMetric : int {
    kMetricEuclidean = 1,
    kMetricManhattan = 2,
    kMetricChebyshev = 3,
    kMetricMinkovsky = 4,
};

class CellularNoise : public PerlinNoise {
public:
    // The Perlin defaults, scale 0.5, Soft, Euclidean, cell seed 1, one flat
    // sample, exponent 0.5.
    CellularNoise();
    // The exponent is exponentSetting / 20 + 0.3; the rings are the Perlin
    // sum of ringComplexity octaves at frequency ringComplexity, seeded by
    // cellSeed (built here, so evaluation only reads the tables).
    CellularNoise(int type, int metric, float scale, int cellSeed, double ringComplexity,
                  float exponentSetting, int flatSamples);

    // The cellular value at X, which is divided by the scale in place.
    float value(double x[3]);
    // The n-th smallest distance (its square root unless the type is Flat,
    // which gives the winning cube's grey).
    double nthDistance(const double x[3], int n, double density);
    // The nearest n distances (n at most kMaxNearest) and their offsets;
    // either output may be null.
    void search(const double x[3], double density, int n, double* distanceOut,
                double (*offsetsOut)[3]);
    // Adds one cube's points to the sorted list F (and O); whether it
    // inserted any.
    bool addCellPoints(std::int64_t ix, std::int64_t iy, std::int64_t iz, const double p[3],
                       double density, int n, double* distances, double (*offsets)[3]) const;

    static constexpr int kMaxNearest = 4;

    int type = kCellularSoft;
    int metric = kMetricEuclidean;
    float scale = 0.5f;
    int cellSeed = 1;
    float exponent = 0.5f;
    int flatSamples = 1;
};
