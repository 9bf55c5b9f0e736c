// The compression service: memory buffers encoded and decoded by mode.
//   0  LZSS
//   1  LZSS; decoded 0 bytes leave the output unchanged (transparent)
//   2  LZSS; decoded 0xFE bytes leave the output unchanged
//   3  LZSS2
// Encoding treats any mode but 3 as mode 0; decoding writes nothing for a
// mode outside 0 to 3.
#pragma once

#include <cstddef>
#include <memory>

#include "foundation/UxCompressAlgorithm.h"
#include "platform/kernel/Types.h"

class FCFile;
class UxCompressLzssOrg;

class FCCompress {
public:
    static constexpr int kDecodeFailed = UxCompressAlgorithm::kDecodeFailed;

    FCCompress();
    virtual ~FCCompress();
    FCCompress(const FCCompress&) = delete;
    FCCompress& operator=(const FCCompress&) = delete;

    // Expands inLength bytes into out, which holds outCapacity bytes. Returns
    // the number of output positions produced (positions skipped by modes 1
    // and 2 count), 0 for an unknown mode, kDecodeFailed when the stream
    // would need more than outCapacity positions or is malformed (LZSS2).
    // Nothing is ever written past out + outCapacity.
    int decode(pf::BYTE* out, int outCapacity, const pf::BYTE* in, int inLength, int mode);

    // Allocates a buffer of exactly inLength bytes, stores its address in
    // *out and fills it with the stream when that is strictly shorter than
    // the input, else with a copy of the input. The result is the number of
    // bytes in the buffer; inLength always means the input stored unchanged.
    // The caller frees the buffer with freeBuffer. Throws
    // NotEnoughMemoryException when the buffer cannot be allocated.
    int encode(pf::BYTE** out, const pf::BYTE* in, int inLength, int mode);

    // Encodes into the caller's buffer; 0 when the stream does not fit (LZSS:
    // does not stay strictly shorter than outCapacity), for an empty input and
    // for a mode outside 0 to 3.
    int encodeToBuffer(pf::BYTE* out, int outCapacity, const pf::BYTE* in, int inLength, int mode);

    // Writes the stream of inLength bytes to the file at its position, with
    // no size bound: LZSS for modes 0 to 2, LZSS2 for mode 3. An empty input
    // writes nothing. False for a mode outside 0 to 3 (nothing written) or
    // when the file takes fewer bytes than given.
    bool encodeToFile(FCFile& file, const pf::BYTE* in, int inLength, int mode);

    // Reads inLength bytes of stream from the file's position (a negative
    // length: up to the file's end) and decodes them as decode does.
    // kDecodeFailed as well when the file holds fewer bytes than that.
    int decodeFromFile(FCFile& file, pf::BYTE* out, int outCapacity, int inLength, int mode);

    // A heap block of size bytes, null on failure (no exception).
    static pf::BYTE* allocBuffer(std::size_t size);
    // Frees a buffer from encode or allocBuffer; null is ignored.
    static void freeBuffer(void* buffer);

private:
    std::unique_ptr<UxCompressLzssOrg> codec_;
};
