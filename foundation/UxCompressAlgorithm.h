// The base of the compression codecs behind FCCompress.
#pragma once

#include "platform/kernel/Types.h"

class FCFile;

class UxCompressAlgorithm {
public:
    // Result of every decoder when the stream would write past the output
    // capacity, read past the input, or (LZSS2) refer to bytes before the
    // start of the output; decodeFromFile also gives it when the file holds
    // fewer bytes than the input length. Successful decodes return a count of
    // 0 or more.
    static constexpr int kDecodeFailed = -1;

    virtual ~UxCompressAlgorithm() = default;

    // Encodes inLength bytes into out; returns the number of bytes written,
    // 0 when the codec cannot or will not encode into that capacity.
    virtual int encodeToBuffer(pf::BYTE* /*out*/, int /*outCapacity*/, const pf::BYTE* /*in*/,
                               int /*inLength*/, int /*mode*/) {
        return 0;
    }

    // Encodes inLength bytes into the file at its position, with no size
    // bound. True when the whole stream went into the file.
    virtual bool encodeToFile(FCFile& /*file*/, const pf::BYTE* /*in*/, int /*inLength*/, int /*mode*/) {
        return false;
    }

    // Reads inLength bytes of stream from the file's position (a negative
    // length: everything up to the file's end) and decodes them into out,
    // which holds outCapacity bytes. The result is the decoder's.
    virtual int decodeFromFile(FCFile& /*file*/, pf::BYTE* /*out*/, int /*outCapacity*/, int /*inLength*/,
                               int /*mode*/) {
        return 0;
    }
};
