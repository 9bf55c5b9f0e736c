/*
 * Draws numbers by stepping a linear congruential seed and passing the result through a table that
 * mixes the order. Ranges, chances and shuffles rest on getRandom, which needs the table that
 * randomize fills. A sequence is an array closed by -1, which readSequence walks with a cursor.
 */
#include "foundation/FCRandom.h"

#include <new>

#include "foundation/Diagnostic.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Heap.h"

namespace {

std::uint32_t reverseBits(std::uint32_t v) {
    std::uint32_t r = 0;
    for (int i = 0; i < 32; ++i) {
        r = (r << 1) | (v & 1u);
        v >>= 1;
    }
    return r;
}

}  // namespace

FCRandom::FCRandom(std::uint32_t range) { randomize(range); }

void FCRandom::randomize(std::uint32_t range) {
    range_ = range;
    seed_ = pf::timeGetTime();
    for (std::uint32_t& entry : table_) entry = next();
}

std::uint32_t FCRandom::next() {
    seed_ = seed_ * kMultiplier + kIncrement;
    return seed_;
}

std::uint32_t FCRandom::getRandom(std::uint32_t maximum) {
    std::uint32_t r = next();
    // The top five bits choose one of the 32 slots; its old value is delivered and the fresh one
    // waits there.
    std::uint32_t i = r >> 27;
    std::uint32_t v = table_[i];
    table_[i] = r;
    // The low bits of such a generator repeat soonest, so reversal puts the stronger high bits
    // where the modulus depends on them.
    std::uint32_t reversed = reverseBits(v);
    // The full range has no modulus: every value is in it.
    if (maximum == 0xFFFFFFFFu) return reversed;
    return reversed % (maximum + 1);
}

std::uint32_t FCRandom::getRandomBetween(std::uint32_t a, std::uint32_t b) {
    std::uint32_t low = a < b ? a : b;
    std::uint32_t high = a < b ? b : a;
    // 9 and 4 give 4 + getRandom(5), so 4 to 9.
    return low + getRandom(high - low);
}

bool FCRandom::chance(int percent) {
    if (percent >= 100) return true;
    return static_cast<int>(getRandom(1000)) < percent * 10;
}

void FCRandom::createSequence(int count) {
    if (count < 0) count = 0;
    length_ = count;
    // Released before the allocation, so after a failure readSequence gives -1.
    sequence_.reset();
    std::size_t bytes = (static_cast<std::size_t>(count) + 1) * sizeof(std::int32_t);
    auto* block = static_cast<std::int32_t*>(pf::HeapAlloc(pf::GetProcessHeap(), 0, bytes));
    if (block == nullptr) {
        length_ = 0;
        throw NotEnoughMemoryException("random");
    }
    sequence_ = std::shared_ptr<std::int32_t[]>(
        block, [](std::int32_t* p) { pf::HeapFree(pf::GetProcessHeap(), 0, p); });
    cursor_ = 0;
    for (int i = 0; i < count; ++i) block[i] = i;
    shuffle(2 * count);
    block[count] = -1;
}

void FCRandom::shuffle(int swaps) {
    if (!sequence_) return;
    std::uint32_t range = static_cast<std::uint32_t>(length_ - 1);
    // This also replaces range_, which getRandom() without an argument uses from then on.
    randomize(range);
    if (length_ < 2) return;
    for (int i = 0; i < swaps; ++i) {
        std::uint32_t a = getRandom(range);
        std::uint32_t b = getRandom(range);
        std::int32_t t = sequence_[a];
        sequence_[a] = sequence_[b];
        sequence_[b] = t;
    }
}

std::int32_t FCRandom::readSequence() {
    if (!sequence_) return -1;
    std::int32_t v = sequence_[cursor_];
    // The cursor stays on the closing -1, so further calls do not run past the array.
    if (v != -1) ++cursor_;
    return v;
}
