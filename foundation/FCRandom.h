// A small linear congruential generator with a 32-entry shuffle table and
// bit reversal, for numbers in a range, percentage chances and shuffled
// sequences.
#pragma once

#include <cstdint>
#include <memory>

class FCRandom {
public:
    // The generator's step: seed = seed * kMultiplier + kIncrement (mod 2^32).
    // The surfaces' row scramblers use the same pair.
    static constexpr std::uint32_t kMultiplier = 1664525u;
    static constexpr std::uint32_t kIncrement = 1013904223u;

    explicit FCRandom(std::uint32_t range = 0x7FFFFFFFu);
    // Copies share one sequence array; it lives until the last holder goes.
    FCRandom(const FCRandom&) = default;
    FCRandom& operator=(const FCRandom&) = default;
    virtual ~FCRandom() = default;

    // Stores the range, seeds from the tick count and refills the table.
    void randomize(std::uint32_t range);
    void randomize() { randomize(range_); }

    // One raw value of the generator.
    std::uint32_t next();
    // A shuffled value from 0 to maximum inclusive.
    std::uint32_t getRandom(std::uint32_t maximum);
    std::uint32_t getRandom() { return getRandom(range_); }
    // A value between a and b inclusive, in either order.
    std::uint32_t getRandomBetween(std::uint32_t a, std::uint32_t b);
    // True with the given chance in percent (100 or more: always).
    bool chance(int percent);

    // A random permutation of 0 .. count-1 followed by -1; the cursor goes
    // to its start. Throws NotEnoughMemoryException ("random").
    void createSequence(int count);
    // Reseeds and swaps two entries of the sequence that many times.
    void shuffle(int swaps);
    void rewind() { cursor_ = 0; }
    // The entry at the cursor, which then moves on; -1 once the sequence is
    // used up (or when there is none).
    std::int32_t readSequence();

    std::uint32_t getRange() const { return range_; }
    std::uint32_t getSeed() const { return seed_; }
    void setSeed(std::uint32_t seed) { seed_ = seed; }

private:
    std::uint32_t range_ = 0;
    std::uint32_t seed_ = 0;
    std::uint32_t table_[32] = {};
    std::int32_t length_ = 0;
    std::shared_ptr<std::int32_t[]> sequence_;
    std::int32_t cursor_ = 0;
};
