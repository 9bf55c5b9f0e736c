// Mersenne Twister MT19937 with the 1998 seeding (two 69069 steps per word).
// Outputs are generated a whole block at a time so that next() is usually an
// index increment.
#pragma once

#include <cstdint>

class UxStaticRandom {
public:
    static constexpr int kStateSize = 624;
    static constexpr std::uint32_t kDefaultSeed = 4357;

    // discard: outputs to skip after the default seeding (0: none).
    // impl: 1 selects the two-words-at-a-time generation step, -1 picks it
    // when the processor has it; every choice yields the same numbers.
    explicit UxStaticRandom(int discard = 0, int impl = -1);
    virtual ~UxStaticRandom() = default;

    void seed(std::uint32_t value);
    std::uint32_t next();
    // 0 when n <= 0, else next() modulo n.
    std::uint32_t getRandom(int n);
    // minimum + getRandom(maximum - minimum + 1).
    int getRandom(int minimum, int maximum);
    // 0 to 100.
    int getPercent() { return static_cast<int>(getRandom(101)); }
    // Draws count outputs and returns the last; count <= 0 draws a number of
    // outputs taken from the clock so that instances diverge by start time.
    std::uint32_t skip(int count);

    int implementation() const { return impl_; }

private:
    void generateScalar();
    void generatePaired();
    void generate();

    int index_ = kStateSize;
    std::uint32_t state_[kStateSize];
    std::uint32_t outputs_[kStateSize];
    int impl_;
};
