// Byte buffers and data generators shared by the compression tests.
#pragma once

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "foundation/FCCompress.h"
#include "platform/kernel/Types.h"

namespace compress_test {

using Bytes = std::vector<pf::BYTE>;

// "07 61 EE" -> {0x07, 0x61, 0xEE}.
inline Bytes hexBytes(std::string_view hex) {
    Bytes out;
    int digit = -1;
    for (char ch : hex) {
        int v;
        if (ch >= '0' && ch <= '9') {
            v = ch - '0';
        } else if (ch >= 'A' && ch <= 'F') {
            v = ch - 'A' + 10;
        } else if (ch >= 'a' && ch <= 'f') {
            v = ch - 'a' + 10;
        } else {
            continue;
        }
        if (digit < 0) {
            digit = v;
        } else {
            out.push_back(static_cast<pf::BYTE>(digit * 16 + v));
            digit = -1;
        }
    }
    return out;
}

inline Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes randomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 gen(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<pf::BYTE>(gen());
    return out;
}

// Runs of a few values (0 and 0xFE among them) of 1 to 600 bytes, with
// random bytes between them.
inline Bytes runHeavyBytes(std::size_t n, std::uint32_t seed) {
    static constexpr pf::BYTE kValues[] = {0x00, 0xFE, 0x41, 0xFF};
    std::mt19937 gen(seed);
    Bytes out;
    out.reserve(n);
    while (out.size() < n) {
        const pf::BYTE value = kValues[gen() % 4];
        std::size_t run = 1 + gen() % 600;
        while (run-- && out.size() < n) out.push_back(value);
        for (unsigned noise = gen() % 4; noise-- && out.size() < n;) out.push_back(static_cast<pf::BYTE>(gen()));
    }
    return out;
}

// Words from a small vocabulary: repeats at every distance.
inline Bytes textLikeBytes(std::size_t n, std::uint32_t seed) {
    static constexpr std::string_view kWords[] = {"the ",     "window ", "ring ",  "match ", "of ",
                                                  "picture ", "\xe3\x81\x82", "flag ", "byte ",
                                                  "stream\n", "literal ", "a "};
    std::mt19937 gen(seed);
    Bytes out;
    out.reserve(n);
    while (out.size() < n) {
        for (char ch : kWords[gen() % std::size(kWords)]) {
            if (out.size() == n) break;
            out.push_back(static_cast<pf::BYTE>(ch));
        }
    }
    return out;
}

// A stream written by encodeToBuffer with room for any expansion.
inline Bytes encodeStream(FCCompress& codec, const Bytes& input, int mode) {
    Bytes out(input.size() * 9 / 8 + 64);
    const int n = codec.encodeToBuffer(out.data(), static_cast<int>(out.size()), input.data(),
                                       static_cast<int>(input.size()), mode);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

// Decodes into a buffer of exactly capacity bytes, filled with fill first.
inline Bytes decodeInto(FCCompress& codec, const Bytes& stream, std::size_t capacity, int mode, int* result,
                        pf::BYTE fill = 0xCD) {
    Bytes out(capacity, fill);
    *result = codec.decode(out.data(), static_cast<int>(capacity), stream.data(), static_cast<int>(stream.size()),
                           mode);
    return out;
}

}  // namespace compress_test
