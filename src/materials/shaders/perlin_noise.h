// Gradient noise (random permutation, random unit gradients, the s-curve
// r^2 (3 - 2r)) on a lattice table of 1024 entries with a lattice offset of
// 4096, in single precision, with fractal sums of octaves.
//
// A generator holds its tables inline and builds them from its seed alone,
// so equal seeds give the same pattern everywhere. The tables are built by
// prepare() (owners call it when they configure a generator, before render
// threads evaluate it) or else lazily by the first noise value; once built,
// any number of threads may evaluate the generator at once.
#pragma once

#include <cstdint>

class PerlinNoise {
public:
    static constexpr int kTableSize = 1024;
    static constexpr int kTableEntries = 2 * kTableSize + 2;

    // Sum mode 1, 3 octaves, frequency 1, amplitude 1, persistence 0.5,
    // lacunarity 2, seed 1.
    PerlinNoise();
    // Lacunarity 1 / persistence.
    PerlinNoise(int sumMode, int octaves, float frequency, float amplitude, float persistence,
                std::uint32_t seed);

    // Builds the tables when they are stale.
    void prepare() {
        if (tablesStale) initTables();
    }
    void initTables();

    // Raw noise. Coordinates whose lattice position reaches 2^24 in
    // magnitude (where single precision has no fraction left), and values
    // that are not numbers, give 0.
    float noise1(float x);
    float noise2(const float p[2]);
    float noise3(const float p[3]);
    // The fractal sum of octaves of noise2 (mode 1 signed, 2 and 3 absolute
    // values, any other adds nothing). Scales p in place by the frequency and
    // by the lacunarity after each octave. No octaves (0 for the sum) when
    // octaves or persistence is not positive.
    float fractalSum2(float p[2]);
    // The same with noise3, always signed.
    float fractalSum3(float p[3]);

    std::uint32_t seedState = 1;
    int sumMode = 1;
    int octaves = 3;
    float frequency = 1.0f;
    float amplitude = 1.0f;
    float persistence = 0.5f;
    float lacunarity = 2.0f;
    std::uint32_t seed = 1;
    int permutation[kTableEntries] = {};
    float gradients3[kTableEntries][3] = {};
    float gradients2[kTableEntries][2] = {};
    float gradients1[kTableEntries] = {};
    bool tablesStale = true;
};

// Unit length in single precision; a zero vector stays zero.
void normalize2(float v[2]);
void normalize3(float v[3]);
