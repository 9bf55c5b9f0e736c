/*
 * Walks a PNG's chunk lengths in memory without decoding or checking CRCs.
 */
#include "platform/gdi/PngChunks.h"

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr std::size_t kSignatureSize = 8;
// A chunk: a 4-byte big-endian length, the 4-byte type, the data and a
// 4-byte CRC.
constexpr std::size_t kChunkFrame = 12;
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;

}  // namespace

bool pngChunksFit(const BYTE* data, std::size_t size) {
    if (data == nullptr || size < kSignatureSize) return false;
    std::size_t at = kSignatureSize;
    while (at < size) {
        if (size - at < kChunkFrame) return false;
        const BYTE* chunk = data + at;
        const std::uint32_t length = (std::uint32_t{chunk[0]} << 24) | (std::uint32_t{chunk[1]} << 16) |
                                     (std::uint32_t{chunk[2]} << 8) | chunk[3];
        // Subtracting from what is left cannot wrap, as at least 12 bytes remain here: with 30
        // bytes and at = 8, length may be at most 10.
        if (length > kLongestChunk || length > size - at - kChunkFrame) return false;
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
        at += kChunkFrame + length;
    }
    // Reached when the last chunk ends exactly at size, or when there is only a signature.
    return true;
}

}  // namespace platform
