// The word scrambler: exclusive-or of a memory block's 32-bit little-endian
// words with the key and a key stream of 256 words drawn from a Mersenne
// Twister (UxStaticRandom) seeded with the key. Scrambling and unscrambling
// are the same operation. The table is kept between calls and remade only
// for a different key.
#pragma once

#include <cstdint>

#include "platform/kernel/Types.h"

class UxMemoryCrypto {
public:
    static constexpr int kTableSize = 256;
    // At most this many bytes at the start of a block are touched.
    static constexpr pf::DWORD kMaxBytes = 65472;

    // The table for key 0.
    UxMemoryCrypto();
    explicit UxMemoryCrypto(int key);
    virtual ~UxMemoryCrypto() = default;

    // Remakes the table unless it was made for that key already.
    void setKey(int key);
    // Scrambles or unscrambles the first min(count, 65472) / 4 words of the
    // buffer in place; a trailing 1 to 3 bytes are never touched. Key 0
    // leaves the buffer as it is; a nonzero flag does nothing.
    void apply(int flag, void* buffer, pf::DWORD count, int key);

    int getTableKey() const { return tableKey_; }

private:
    int tableKey_;
    std::uint32_t table_[kTableSize];
};
