/*
 * Produces a repeatable stream of 32-bit numbers from a block of state words. Seeding fills the
 * state and at once runs the generation step, which advances the state in place, tempers it into a
 * separate output block and rewinds the index. Draws read that block and start the next generation
 * when it is used up. Ranged draws and skipping go through the same draw, so they all advance one
 * sequence.
 */
#include "foundation/UxStaticRandom.h"

#include "foundation/FCSystemInformation.h"
#include "platform/kernel/Clock.h"

namespace {

constexpr int N = UxStaticRandom::kStateSize;
constexpr int M = 397;
constexpr std::uint32_t kMatrixA = 0x9908b0dfu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7fffffffu;

inline std::uint32_t twist(std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
    std::uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
    return far ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
}

inline std::uint32_t temper(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

}  // namespace

UxStaticRandom::UxStaticRandom(int discard, int impl) {
    // Must be settled before seeding, because seed() already generates a block and generate()
    // branches on it.
    impl_ = impl == -1 ? (hasMMX() ? 1 : 0) : impl;
    seed(kDefaultSeed);
    if (discard != 0) skip(discard);
}

void UxStaticRandom::seed(std::uint32_t value) {
    std::uint32_t x = value;
    for (int i = 0; i < N; ++i) {
        state_[i] = x & 0xffff0000u;
        x = 69069u * x + 1u;
        state_[i] |= (x & 0xffff0000u) >> 16;
        x = 69069u * x + 1u;
    }
    generate();
}

void UxStaticRandom::generate() {
    if (impl_ == 1)
        generatePaired();
    else
        generateScalar();
    for (int i = 0; i < N; ++i) outputs_[i] = temper(state_[i]);
    index_ = 0;
}

void UxStaticRandom::generateScalar() {
    int k = 0;
    for (; k < N - M; ++k) state_[k] = twist(state_[k], state_[k + 1], state_[k + M]);
    // M - N is -227, so from k = 227 on the far word is one this pass has already rewritten
    // (state_[0] first). The words must therefore be processed in ascending order.
    for (; k < N - 1; ++k) state_[k] = twist(state_[k], state_[k + 1], state_[k + (M - N)]);
    state_[N - 1] = twist(state_[N - 1], state_[0], state_[M - 1]);
}

// Two words per step. Word k reads k+1 (not yet rewritten) and k+M or
// k+M-N; the pair k, k+1 never depends on itself, so the results match the
// scalar loop word for word.
void UxStaticRandom::generatePaired() {
    int k = 0;
    for (; k + 1 < N - M; k += 2) {
        std::uint32_t a = twist(state_[k], state_[k + 1], state_[k + M]);
        std::uint32_t b = twist(state_[k + 1], state_[k + 2], state_[k + 1 + M]);
        state_[k] = a;
        state_[k + 1] = b;
    }
    for (; k < N - M; ++k) state_[k] = twist(state_[k], state_[k + 1], state_[k + M]);
    // With these sizes the single step above handles word 226, pairs run from 227 to 622, and the
    // last word is left for the wrap to state_[0].
    for (; k + 2 < N; k += 2) {
        std::uint32_t a = twist(state_[k], state_[k + 1], state_[k + (M - N)]);
        std::uint32_t b = twist(state_[k + 1], state_[k + 2], state_[k + 1 + (M - N)]);
        state_[k] = a;
        state_[k + 1] = b;
    }
    for (; k < N - 1; ++k) state_[k] = twist(state_[k], state_[k + 1], state_[k + (M - N)]);
    state_[N - 1] = twist(state_[N - 1], state_[0], state_[M - 1]);
}

std::uint32_t UxStaticRandom::next() {
    if (index_ >= N) generate();
    return outputs_[index_++];
}

std::uint32_t UxStaticRandom::getRandom(int n) {
    if (n <= 0) return 0;
    return next() % static_cast<std::uint32_t>(n);
}

int UxStaticRandom::getRandom(int minimum, int maximum) {
    // Both ends are included: 5 and 8 give 5 + (0 to 3). A maximum below the minimum returns the
    // minimum without drawing.
    return minimum + static_cast<int>(getRandom(maximum - minimum + 1));
}

std::uint32_t UxStaticRandom::skip(int count) {
    if (count <= 0) count = static_cast<int>(((platform::timeGetTime() >> 4) % 256) + 1);
    std::uint32_t last = 0;
    for (int i = 0; i < count; ++i) last = next();
    return last;
}
