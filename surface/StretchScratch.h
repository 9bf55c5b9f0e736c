// Scratch memory that a 32-bit surface keeps from one stretch or resampling
// call to the next, so that scaling a frame of the same size again allocates
// nothing. Each block holds 32-bit entries, 16-byte aligned, and grows in
// whole steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/kernel/Types.h"

namespace surface {

class ScratchBlock {
public:
    // Capacities are multiples of step entries; the block itself is span
    // times the capacity (the column table keeps its row buffer behind it).
    ScratchBlock(std::size_t step, std::size_t span) : step_(step), span_(span) {}
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;

    // A request above the capacity frees the block and allocates the
    // request rounded up to the step; 0 frees it; −1 (any negative value)
    // leaves it. Returns the block, or null when there is none (freed, or
    // the allocation failed).
    pf::DWORD* reserve(std::int64_t entries);
    pf::DWORD* data() const { return block_.get(); }
    std::size_t capacity() const { return capacity_; }

private:
    struct Free {
        void operator()(pf::DWORD* block) const;
    };
    std::unique_ptr<pf::DWORD, Free> block_;
    std::size_t capacity_ = 0;
    std::size_t step_;
    std::size_t span_;
};

// The scratch of the bilinear stretch.
struct StretchScratch {
    // One entry per destination column, then the row buffer of one
    // horizontally interpolated destination row, of the same capacity.
    ScratchBlock columns{1024, 2};
    // One entry per destination row.
    ScratchBlock rows{512, 1};
    // A second interpolated row.
    ScratchBlock secondRow{2048, 1};
    // The column plan of the chosen row kernels' horizontal pass.
    ScratchBlock plan{4096, 1};

    // Frees every block (the surface's release).
    void release() {
        for (ScratchBlock* block : {&columns, &rows, &secondRow, &plan}) block->reserve(0);
    }
};

}  // namespace surface
