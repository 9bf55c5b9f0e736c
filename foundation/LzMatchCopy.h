// The byte copy of an LZ match inside one output buffer: length bytes from
// distance bytes back, in increasing order, so that a match may overlap the
// bytes it produces (distance 1 repeats the last byte). Nothing is written
// beyond dst + length.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/kernel/Types.h"

inline void copyLzMatch(pf::BYTE* dst, std::size_t distance, std::size_t length) {
    const pf::BYTE* src = dst - distance;
    if (distance >= length) {
        std::memcpy(dst, src, length);
        return;
    }
    if (distance == 1) {
        std::memset(dst, *src, length);
        return;
    }
    if (distance < 8) {
        // The output repeats with the period distance, so it also repeats with
        // the first multiple of distance that is at least 8: once that many
        // bytes stand behind dst, the copy can move 8 bytes at a time.
        std::size_t period = distance;
        while (period < 8) period += distance;
        const std::size_t head = std::min(length, period - distance);
        for (std::size_t i = 0; i < head; ++i) dst[i] = src[i];
        dst += head;
        length -= head;
        src = dst - period;
    }
    // Every 8-byte chunk reads bytes that are already written.
    while (length >= 8) {
        std::memcpy(dst, src, 8);
        dst += 8;
        src += 8;
        length -= 8;
    }
    while (length--) *dst++ = *src++;
}
