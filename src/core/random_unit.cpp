#include "core/random_unit.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Knuth's subtractive generator in the form of the Numerical Recipes routine ran3.
constexpr std::int32_t kModulus = 1000000000;
constexpr std::int32_t kSeedBase = 161803398;

// The seed a call with 0 continues from. Kept per thread so that threads never race on it
// and a thread's chain does not depend on what other threads draw.
struct RandomChain {
    bool called = false;
    int nextSeed = 0;
};

thread_local RandomChain chain;

float firstDeviate(int seed) {
    std::int32_t table[56];
    std::int64_t magnitude = std::llabs(static_cast<long long>(seed));
    std::int32_t mj = static_cast<std::int32_t>((magnitude + kSeedBase) % kModulus);
    table[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i <= 54; ++i) {
        int ii = (21 * i) % 55;
        table[ii] = mk;
        mk = mj - mk;
        if (mk < 0) mk += kModulus;
        mj = table[ii];
    }
    for (int round = 0; round < 4; ++round) {
        for (int i = 1; i <= 55; ++i) {
            table[i] -= table[1 + (i + 30) % 55];
            if (table[i] < 0) table[i] += kModulus;
        }
    }
    // The first deviate of a freshly seeded table comes from indexes 1 and 32.
    std::int32_t deviate = table[1] - table[32];
    if (deviate < 0) deviate += kModulus;
    float result = static_cast<float>(deviate * 0.000000001);
    // Deviates within half a float step of 1 would round up to 1.0, outside the promised
    // range (and an index computed from it would run past its end): take the float below 1.
    if (result >= 1.0f) result = std::nextafter(1.0f, 0.0f);
    return result;
}

}  // namespace

float randomUnit(int seed) {
    if (seed == 0 && chain.called) seed = chain.nextSeed;
    float result = firstDeviate(seed);
    chain.called = true;
    chain.nextSeed = static_cast<int>(static_cast<double>(result) * 1000000.0);
    return result;
}

float RandomUnitChain::next() {
    float result = firstDeviate(seed_);
    seed_ = static_cast<int>(static_cast<double>(result) * 1000000.0);
    return result;
}

void resetRandomUnit() {
    chain = RandomChain();
}
