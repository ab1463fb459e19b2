// The linear congruential generator of the noise generators: a 32-bit state
// stepped as state * 1103515245 + 12345 (mod 2^32), so that saved scenes
// give the same noise on every machine.
#pragma once

#include <cstdint>

class NoiseRandom {
public:
    void setSeed(std::uint32_t seed) { state_ = seed; }
    std::uint32_t state() const { return state_; }

    // One step; bits 16 to 30 of the state, 0..32767.
    int next() {
        step();
        return static_cast<int>((state_ >> 16) & 0x7fff);
    }
    // One step; the state as a signed value divided by 65536 (truncated
    // toward zero), its low 15 bits over 32767, in single precision.
    float nextUnit() {
        step();
        return unitOf(state_);
    }
    static float unitOf(std::uint32_t state) {
        std::int32_t s = static_cast<std::int32_t>(state);
        return static_cast<float>((s / 65536) & 0x7fff) / 32767.0f;
    }

private:
    void step() { state_ = state_ * 1103515245u + 12345u; }

    std::uint32_t state_ = 1;
};
