// The program's random numbers: a subtractive generator that is seeded afresh on every call,
// so the same seed always gives the same number. A seed of 0 continues a chain: it uses the
// seed left by the previous call on the same thread.
#pragma once

// A number in [0, 1) for seed. Seed 0 before any call on this thread seeds with 0 itself;
// after a call it uses that call's result times 1,000,000 (its integer part) as the seed.
// Safe to call from any thread; each thread keeps its own chain.
float randomUnit(int seed);

// Forgets the calling thread's chain, as if randomUnit had never been called on it.
void resetRandomUnit();

// A chain of randomUnit numbers held by its user rather than by the thread: the first number
// comes from the given seed, each later one from the previous number as randomUnit(0) would.
// Two chains with the same seed give the same numbers whatever else draws numbers meanwhile,
// and drawing from a chain leaves the thread's chain alone.
class RandomUnitChain {
public:
    explicit RandomUnitChain(int seed = 0) : seed_(seed) {}
    float next();

private:
    int seed_;
};
