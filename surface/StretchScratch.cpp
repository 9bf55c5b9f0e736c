/*
 * Keeps one block and reuses it while requests fit, replacing it only for a larger one.
 */
#include "surface/StretchScratch.h"

#include <cstdlib>
#include <limits>

namespace surface {

namespace {

constexpr std::size_t kAlignment = 16;

}  // namespace

// Memory from aligned_alloc goes back through free, not through the delete of a default
// unique_ptr.
void ScratchBlock::Free::operator()(pf::DWORD* block) const { std::free(block); }

pf::DWORD* ScratchBlock::reserve(std::int64_t entries) {
    if (entries < 0) return block_.get();
    if (entries == 0) {
        block_.reset();
        capacity_ = 0;
        return nullptr;
    }
    const auto wanted = static_cast<std::uint64_t>(entries);
    if (block_ != nullptr && wanted <= capacity_) return block_.get();
    // The old entries are not carried over, and a failed request leaves no block and capacity 0.
    block_.reset();
    capacity_ = 0;
    // Taking step_ off the limit keeps the rounding and the byte count below from overflowing.
    const std::uint64_t limit = std::numeric_limits<std::size_t>::max() / sizeof(pf::DWORD) / span_ - step_;
    if (wanted > limit) return nullptr;
    // With step 1024, a request for 1025 entries becomes 2048.
    const std::size_t capacity = (static_cast<std::size_t>(wanted) + step_ - 1) / step_ * step_;
    // The size is a multiple of 16 bytes because every step is a multiple
    // of 4 entries, as aligned_alloc asks.
    void* block = std::aligned_alloc(kAlignment, capacity * span_ * sizeof(pf::DWORD));
    if (block == nullptr) return nullptr;
    block_.reset(static_cast<pf::DWORD*>(block));
    capacity_ = capacity;
    return block_.get();
}

}  // namespace surface
