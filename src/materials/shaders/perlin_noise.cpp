/*
 * Implements the single-precision gradient noise generator and its fractal sums. initTables fills
 * the permutation table and the 1D, 2D and 3D gradient tables from a generator restarted at the
 * seed. Each noise function first calls prepare(), then maps each coordinate to two neighbouring
 * lattice indices with setUp. It hashes the cell corners through the permutation table and blends
 * the corner dot products with the s-curve. The fractal sums scale the caller's coordinate in
 * place, so callers that still need the point must pass a copy.
 */
#include "materials/shaders/perlin_noise.h"

#include <cmath>

#include "materials/shaders/noise_random.h"

namespace {

// Shifts coordinates upward before truncation, so values down to -4096 truncate like a floor.
// Example: c = -1.25 gives t = 4094.75, k = 4094, b0 = 1022, b1 = 1023, r0 = 0.75 and r1 = -0.25.
constexpr float kLatticeOffset = 4096.0f;
// From 2^24 on, a float has no fraction: the lattice position is an integer
// (and converting still larger values to int would overflow).
constexpr float kLatticeLimit = 16777216.0f;

struct Lattice {
    int b0, b1;
    float r0, r1;
};

// false when the coordinate is too large or not a number.
bool setUp(float c, Lattice& out) {
    float t = c + kLatticeOffset;
    // Written as a negated test so that NaN is rejected along with magnitudes of 2^24 or more.
    if (!(std::fabs(t) < kLatticeLimit)) return false;
    int k = static_cast<int>(t);
    // Masking relies on kTableSize being a power of two; b1 wraps from 1023 back to 0.
    out.b0 = k & (PerlinNoise::kTableSize - 1);
    out.b1 = (out.b0 + 1) & (PerlinNoise::kTableSize - 1);
    out.r0 = t - static_cast<float>(k);
    out.r1 = out.r0 - 1.0f;
    return true;
}

float sCurve(float r) {
    // Smoothstep: 0 at r = 0, 1 at r = 1, with zero slope at both ends.
    return r * r * (3.0f - 2.0f * r);
}

float lerp(float w, float a, float b) {
    return a + w * (b - a);
}

}  // namespace

void normalize2(float v[2]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    // A zero vector is returned unchanged instead of being divided by zero.
    if (length == 0.0f) return;
    float s = 1.0f / length;
    v[0] *= s;
    v[1] *= s;
}

void normalize3(float v[3]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0f) return;
    float s = 1.0f / length;
    v[0] *= s;
    v[1] *= s;
    v[2] *= s;
}

PerlinNoise::PerlinNoise() = default;

PerlinNoise::PerlinNoise(int sumMode, int octaves, float frequency, float amplitude,
                         float persistence, std::uint32_t seed)
    : sumMode(sumMode),
      octaves(octaves),
      frequency(frequency),
      amplitude(amplitude),
      persistence(persistence),
      lacunarity(1.0f / persistence),
      seed(seed) {}

void PerlinNoise::initTables() {
    seedState = seed;
    tablesStale = false;
    NoiseRandom random;
    random.setSeed(seedState);
    // random.next() % 2048 lies in 0..2047, so each component lies in [-1, 1023/1024].
    auto g = [&random] { return static_cast<float>((random.next() % 2048) - 1024) / 1024.0f; };
    // The draw order per index (one 1D value, two 2D values, three 3D values), followed by the
    // shuffle, fixes every table for a given seed. Reordering these draws would change the pattern
    // of every saved seed.
    for (int i = 0; i < kTableSize; ++i) {
        permutation[i] = i;
        gradients1[i] = g();
        gradients2[i][0] = g();
        gradients2[i][1] = g();
        normalize2(gradients2[i]);
        gradients3[i][0] = g();
        gradients3[i][1] = g();
        gradients3[i][2] = g();
        normalize3(gradients3[i]);
    }
    for (int i = kTableSize - 1; i > 0; --i) {
        // Swaps each entry, from the last down to the second, with an entry at any index from 0 to
        // 1023.
        int j = random.next() % kTableSize;
        int swap = permutation[i];
        permutation[i] = permutation[j];
        permutation[j] = swap;
    }
    // Copies the first 1026 entries to just after the first 1024. A permutation value plus a
    // lattice index (at most 1023 + 1023 = 2046) then reads without wrapping. Entries 1024 and
    // 1025, written at i = 0 and 1, are copied again to the top two slots.
    for (int i = 0; i < kTableSize + 2; ++i) {
        permutation[kTableSize + i] = permutation[i];
        gradients1[kTableSize + i] = gradients1[i];
        gradients2[kTableSize + i][0] = gradients2[i][0];
        gradients2[kTableSize + i][1] = gradients2[i][1];
        gradients3[kTableSize + i][0] = gradients3[i][0];
        gradients3[kTableSize + i][1] = gradients3[i][1];
        gradients3[kTableSize + i][2] = gradients3[i][2];
    }
    // Leaves seedState at the generator's state after the last draw, not at the seed.
    seedState = random.state();
}

float PerlinNoise::noise1(float x) {
    prepare();
    Lattice lx;
    if (!setUp(x, lx)) return 0.0f;
    // Each gradient is scaled by the offset from its lattice point, so the noise is 0 at every
    // lattice point.
    float u = lx.r0 * gradients1[permutation[lx.b0]];
    float v = lx.r1 * gradients1[permutation[lx.b1]];
    return lerp(sCurve(lx.r0), u, v);
}

float PerlinNoise::noise2(const float p[2]) {
    prepare();
    Lattice lx, ly;
    if (!setUp(p[0], lx) || !setUp(p[1], ly)) return 0.0f;
    int i = permutation[lx.b0];
    int j = permutation[lx.b1];
    // Corner hashes: the x hash is added to the y lattice index and looked up again.
    int b00 = permutation[i + ly.b0];
    int b10 = permutation[j + ly.b0];
    int b01 = permutation[i + ly.b1];
    int b11 = permutation[j + ly.b1];
    auto at = [this](int g, float rx, float ry) {
        return rx * gradients2[g][0] + ry * gradients2[g][1];
    };
    float sx = sCurve(lx.r0);
    float sy = sCurve(ly.r0);
    float a = lerp(sx, at(b00, lx.r0, ly.r0), at(b10, lx.r1, ly.r0));
    float b = lerp(sx, at(b01, lx.r0, ly.r1), at(b11, lx.r1, ly.r1));
    return lerp(sy, a, b);
}

float PerlinNoise::noise3(const float p[3]) {
    prepare();
    Lattice lx, ly, lz;
    if (!setUp(p[0], lx) || !setUp(p[1], ly) || !setUp(p[2], lz)) return 0.0f;
    int i = permutation[lx.b0];
    int j = permutation[lx.b1];
    int b00 = permutation[i + ly.b0];
    int b10 = permutation[j + ly.b0];
    int b01 = permutation[i + ly.b1];
    int b11 = permutation[j + ly.b1];
    auto at = [this](int g, float rx, float ry, float rz) {
        return rx * gradients3[g][0] + ry * gradients3[g][1] + rz * gradients3[g][2];
    };
    float sx = sCurve(lx.r0), sy = sCurve(ly.r0), sz = sCurve(lz.r0);
    // One z slice of the bilinear blend; the slices at lz.b0 and lz.b1 are then blended by sz.
    auto layer = [&](int bz, float rz) {
        float a = lerp(sx, at(b00 + bz, lx.r0, ly.r0, rz), at(b10 + bz, lx.r1, ly.r0, rz));
        float b = lerp(sx, at(b01 + bz, lx.r0, ly.r1, rz), at(b11 + bz, lx.r1, ly.r1, rz));
        return lerp(sy, a, b);
    };
    return lerp(sz, layer(lz.b0, lz.r0), layer(lz.b1, lz.r1));
}

float PerlinNoise::fractalSum2(float p[2]) {
    // Worked case: amplitude 1, persistence 0.5 (so lacunarity 2) and 3 octaves sum noise at f·p,
    // 2f·p and 4f·p, weighted 1, 0.5 and 0.25.
    float w = amplitude;
    // p is scaled before the octave and persistence check, so even a sum that returns 0 leaves p
    // multiplied by the frequency.
    p[0] *= frequency;
    p[1] *= frequency;
    float sum = 0.0f;
    // A persistence of 0 or less would make the lacunarity infinite (or
    // negative): such a sum has no octaves.
    if (octaves <= 0 || !(persistence > 0.0f)) return 0.0f;
    for (int i = 0; i < octaves; ++i) {
        float v = noise2(p);
        // Modes 2 and 3 add magnitudes, so with a positive amplitude their sum is never negative.
        // Other modes add nothing but still scale p on every octave.
        if (sumMode == 1)
            sum += v * w;
        else if (sumMode == 2 || sumMode == 3)
            sum += std::fabs(v) * w;
        p[0] *= lacunarity;
        p[1] *= lacunarity;
        w *= persistence;
    }
    return sum;
}

float PerlinNoise::fractalSum3(float p[3]) {
    float w = amplitude;
    p[0] *= frequency;
    p[1] *= frequency;
    p[2] *= frequency;
    float sum = 0.0f;
    if (octaves <= 0 || !(persistence > 0.0f)) return 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += noise3(p) * w;
        p[0] *= lacunarity;
        p[1] *= lacunarity;
        p[2] *= lacunarity;
        w *= persistence;
    }
    return sum;
}
