// The base of the compression codecs behind FCCompress.
#pragma once

#include "platform/Types.h"

class UxCompressAlgorithm {
public:
    // Result of every decoder when the stream would write past the output
    // capacity, read past the input, or (LZSS2) refer to bytes before the
    // start of the output. Successful decodes return a count of 0 or more.
    static constexpr int kDecodeFailed = -1;

    virtual ~UxCompressAlgorithm() = default;

    // Encodes inLength bytes into out; returns the number of bytes written,
    // 0 when the codec cannot or will not encode into that capacity.
    virtual int encodeToBuffer(pf::BYTE* /*out*/, int /*outCapacity*/, const pf::BYTE* /*in*/,
                               int /*inLength*/, int /*mode*/) {
        return 0;
    }
};
