/*
 * Cellular noise: each unit cube of space holds a pseudo-random number of feature points, seeded
 * by a linear congruential step from the cube coordinates and cellSeed. value maps a point's
 * distances to the nearest of them into soft, hard-edged, ring or flat-cell patterns. search keeps
 * the n smallest distances in a sorted list, visiting the point's own cube, then each of its 26
 * neighbours only while that neighbour's squared gap is below the current n-th distance.
 * nthDistance takes the square root for every type but flat.
 */
#include "materials/shaders/cellular_noise.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "materials/shaders/noise_random.h"

namespace {

// Cube coordinates are kept within this range, so their neighbours and the
// seed arithmetic stay defined for any input (far cubes then repeat).
constexpr double kCubeLimit = 1073741824.0;  // 2^30

// Floor of a coordinate, clamped to plus or minus 2^30; NaN fails the first test and maps to
// -2^30.
std::int64_t cubeOf(double c) {
    double f = std::floor(c);
    if (!(f > -kCubeLimit)) return static_cast<std::int64_t>(-kCubeLimit);
    if (!(f < kCubeLimit)) return static_cast<std::int64_t>(kCubeLimit);
    return static_cast<std::int64_t>(f);
}

// One linear congruential step; the product wraps modulo 2^32.
std::uint32_t step(std::uint32_t s) {
    return s * 1103515245u + 12345u;
}

}  // namespace

CellularNoise::CellularNoise() = default;

CellularNoise::CellularNoise(int type, int metric, float scale, int cellSeed, double ringComplexity,
                             float exponentSetting, int flatSamples)
    : type(type), metric(metric), scale(scale), cellSeed(cellSeed), flatSamples(flatSamples) {
    // Ring complexities beyond 64 octaves add nothing a float can show.
    double clamped =
        std::isnan(ringComplexity) ? 0.0 : std::min(64.0, std::max(-1.0, ringComplexity));
    int r = static_cast<int>(clamped);
    // A setting of 14 gives exponent 1.0, and 34 gives 2.0.
    exponent = exponentSetting / 20.0f + 0.3f;
    static_cast<PerlinNoise&>(*this) =
        PerlinNoise(1, r, static_cast<float>(r), 1.0f, 0.5f, static_cast<std::uint32_t>(cellSeed));
    prepare();
}

bool CellularNoise::addCellPoints(std::int64_t ix, std::int64_t iy, std::int64_t iz,
                                  const double p[3], double density, int n, double* distances,
                                  double (*offsets)[3]) const {
    // The seed in unsigned 32-bit arithmetic: shifts and sums wrap.
    std::uint32_t s = (static_cast<std::uint32_t>(ix) << 16) +
                      (static_cast<std::uint32_t>(iy) << 8) + static_cast<std::uint32_t>(iz) +
                      static_cast<std::uint32_t>(cellSeed);
    s = step(s);
    float e = NoiseRandom::unitOf(s);
    // e picks the point count between 0.5 + 0.5 density and 0.5 + 2 density. Density 3 gives 2 at
    // e = 0, up to 6.5 near e = 1, which truncates to 6. The count is kept within 1..64.
    double countValue = 0.5 + 0.5 * density * (1 - e) + 2 * density * e;
    int count = countValue < 1 ? 1 : static_cast<int>(std::min(countValue, 64.0));
    bool inserted = false;
    for (int c = 0; c < count; ++c) {
        // Each point draws its z, y and x fraction in that order from the running seed, so a cube
        // yields the same points on every call.
        s = step(s);
        float fz = NoiseRandom::unitOf(s);
        s = step(s);
        float fy = NoiseRandom::unitOf(s);
        s = step(s);
        float fx = NoiseRandom::unitOf(s);
        double q[3] = {double(ix) + fx, double(iy) + fy, double(iz) + fz};
        double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        double distance;
        switch (metric) {
            case kMetricEuclidean:
                // Euclidean distances stay squared; nthDistance takes the root.
                distance = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                break;
            case kMetricManhattan:
                distance = std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]);
                break;
            case kMetricChebyshev:
                // Chebyshev takes the largest axis gap, computed in float.
                distance = std::max(
                    {std::fabs(float(d[0])), std::fabs(float(d[1])), std::fabs(float(d[2]))});
                break;
            case kMetricMinkovsky:
                distance = std::pow(std::fabs(d[0]), double(exponent)) +
                           std::pow(std::fabs(d[1]), double(exponent)) +
                           std::pow(std::fabs(d[2]), double(exponent));
                break;
            default:
                distance = 0.0;
                break;
        }
        // Inserts into the ascending list at the first slot the distance beats, shifting later
        // entries down and dropping the last; ties and NaN are not inserted. The return says
        // whether any point of this cube entered the list.
        for (int i = 0; i < n; ++i) {
            if (!(distance < distances[i])) continue;
            for (int k = n - 1; k > i; --k) {
                distances[k] = distances[k - 1];
                if (offsets != nullptr)
                    for (int a = 0; a < 3; ++a) offsets[k][a] = offsets[k - 1][a];
            }
            distances[i] = distance;
            if (offsets != nullptr)
                for (int a = 0; a < 3; ++a) offsets[i][a] = q[a] - p[a];
            inserted = true;
            break;
        }
    }
    return inserted;
}

void CellularNoise::search(const double x[3], double density, int n, double* distanceOut,
                           double (*offsetsOut)[3]) {
    // n is clamped to 1..kMaxNearest; distances start at infinity so the first points always
    // enter.
    n = std::max(1, std::min(n, kMaxNearest));
    double p[3] = {x[0] + 1e-7, x[1] + 1e-7, x[2] + 1e-7};
    std::int64_t cube[3] = {cubeOf(p[0]), cubeOf(p[1]), cubeOf(p[2])};
    std::int64_t winner[3] = {cube[0], cube[1], cube[2]};
    double distances[kMaxNearest];
    double offsets[kMaxNearest][3] = {};
    for (double& d : distances) d = std::numeric_limits<double>::infinity();
    // Offsets are copied during insertion only when the caller asks for them.
    double(*o)[3] = offsetsOut != nullptr ? offsets : nullptr;

    // winner ends as the last cube that put a point into the list, which for n = 1 is the cube of
    // the nearest point.
    auto fill = [&](std::int64_t i, std::int64_t j, std::int64_t k) {
        if (addCellPoints(cube[0] + i, cube[1] + j, cube[2] + k, p, density, n, distances, o)) {
            winner[0] = cube[0] + i;
            winner[1] = cube[1] + j;
            winner[2] = cube[2] + k;
        }
    };
    fill(0, 0, 0);
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        // lo and hi are the squared gaps to the lower and upper faces of the cube: fraction 0.3
        // gives 0.09 and 0.49. An infinite coordinate has a NaN fraction and uses 0 instead.
        double f = p[a] - std::floor(p[a]);
        if (!std::isfinite(f)) f = 0.0;
        lo[a] = f * f;
        hi[a] = (1 - f) * (1 - f);
    }
    // Face neighbours while they can still hold a nearer point.
    const int faces[6][4] = {{1, 0, 0, 0},  {-1, 0, 0, 0}, {0, 1, 0, 1},
                             {0, -1, 0, 1}, {0, 0, 1, 2},  {0, 0, -1, 2}};
    for (const auto& f : faces) {
        int axis = f[3];
        int dir = f[0] + f[1] + f[2];
        double bound = dir > 0 ? hi[axis] : lo[axis];
        // A face neighbour is searched only if its face lies nearer than the current n-th
        // distance; faces go first so the list is tighter before edges and corners are tested.
        if (bound < distances[n - 1]) fill(f[0], f[1], f[2]);
    }
    // Edge and corner neighbours.
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            for (int k = -1; k <= 1; ++k) {
                if (std::abs(i) + std::abs(j) + std::abs(k) <= 1) continue;
                int d[3] = {i, j, k};
                double bound = 0;
                // An edge or corner bound sums the squared gaps along each axis it steps: up in x
                // and down in y at fractions 0.3 and 0.3 gives 0.49 + 0.09 = 0.58.
                for (int a = 0; a < 3; ++a) bound += d[a] < 0 ? lo[a] : d[a] > 0 ? hi[a] : 0.0;
                if (distances[n - 1] > bound) fill(i, j, k);
            }

    if (offsetsOut != nullptr)
        for (int i = 0; i < n; ++i)
            for (int a = 0; a < 3; ++a) offsetsOut[i][a] = offsets[i][a];
    if (distanceOut == nullptr) return;
    if (type == kCellularFlat) {
        // Flat cells take a value hashed from the winner cube, so every point whose nearest point
        // lies in one cube gets the same value.
        std::uint32_t h = (5u * static_cast<std::uint32_t>(winner[0]) +
                           17u * static_cast<std::uint32_t>(winner[1]) +
                           11u * static_cast<std::uint32_t>(winner[2]));
        *distanceOut = NoiseRandom::unitOf(step(h));
    } else {
        *distanceOut = distances[n - 1];
    }
}

double CellularNoise::nthDistance(const double x[3], int n, double density) {
    double d = 0;
    search(x, density, n, &d, nullptr);
    return type == kCellularFlat ? d : std::sqrt(d);
}

float CellularNoise::value(double x[3]) {
    // Divides the caller's array by scale in place.
    for (int a = 0; a < 3; ++a) x[a] /= scale;
    switch (type) {
        case kCellularSoft:
            return static_cast<float>(nthDistance(x, 1, 3.0));
        case kCellularHard: {
            const double second = nthDistance(x, 2, 3.0);
            const double first = nthDistance(x, 1, 3.0);
            // A point too far for any cell (an infinite or undefined
            // coordinate) has both distances infinite: they are equal, so the
            // value is 0, never infinity less infinity.
            return first == second ? 0.0f : static_cast<float>(second - first);
        }
        case kCellularRings: {
            float r = static_cast<float>(nthDistance(x, 1, 3.0));
            float p[2] = {r, r};
            // The nearest distance feeds both coordinates of the inherited fractal sum, which is
            // then mapped as (v + 1) / 2.
            return (fractalSum2(p) + 1.0f) * 0.5f;
        }
        case kCellularFlat: {
            int k = flatSamples;
            if (k < 2) return static_cast<float>(nthDistance(x, 1, 3.0));
            // Quality settings beyond 16 samples per axis add nothing visible
            // and would cost k^2 searches each.
            k = std::min(k, 16);
            const double delta = static_cast<double>(0.005f);
            double sum = 0;
            // Averages a k by k grid of flat values 0.005 apart in x and y, softening cell
            // borders. k = 4 steps from -1 to 2 on each axis, giving 16 searches, and k = 3 steps
            // from -1 to 1.
            for (int a = -((k - 1) / 2); a <= k / 2; ++a)
                for (int b = -((k - 1) / 2); b <= k / 2; ++b) {
                    double q[3] = {x[0] + b * delta, x[1] + a * delta, x[2]};
                    sum += nthDistance(q, 1, 3.0);
                }
            return static_cast<float>(sum / (double(k) * k));
        }
        default:
            return 0.0f;
    }
}
