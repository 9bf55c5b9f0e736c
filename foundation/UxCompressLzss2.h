// LZSS2: a 16 KB window LZ77 codec with hash chains on two-byte prefixes.
//
// Stream: the decoded length (4 bytes, big-endian, informative only), the
// first decoded byte verbatim, then tokens whose flag bits are packed most
// significant first into flag bytes interleaved with the data bytes (a flag
// byte stands where its first bit is needed):
//   1          c        literal byte c
//   0 0 h l    o        match of 2*h+l+2 bytes, 256-o bytes back (o = 0: 256)
//   0 1        B0 B1    match, W = B0*256+B1, 8192-(W>>3) back, (B1&7)+2 bytes
//   0 1        B0 B1 n  as above with B1&7 = 0: n+1 bytes; n = 0 ends the stream
#pragma once

#include <array>
#include <cstdint>

#include "foundation/FCHeap.h"
#include "platform/kernel/Types.h"

class FCFile;

class UxCompressLzss2 {
public:
    UxCompressLzss2();
    // Calls release.
    virtual ~UxCompressLzss2();
    UxCompressLzss2(const UxCompressLzss2&) = delete;
    UxCompressLzss2& operator=(const UxCompressLzss2&) = delete;

    // Encodes inLength bytes into out. Returns the stream length when it is
    // above 4 (that is, for any non-empty input), else 0; 0 as well as soon as
    // the stream would need more than outCapacity bytes.
    int encodeToBuffer(const pf::BYTE* in, int inLength, pf::BYTE* out, int outCapacity);

    // Expands a stream of inLength bytes into out. Returns the number of bytes
    // written (at least 1), or UxCompressAlgorithm::kDecodeFailed when the
    // stream is shorter than 5 bytes, ends before its end code, refers to
    // bytes before the start of the output or needs more than outCapacity
    // bytes. Bytes after the end code are ignored.
    static int decode(pf::BYTE* out, int outCapacity, const pf::BYTE* in, int inLength);

    // Encodes the source from its position to its end into the destination
    // at its position, writing decodedLength as given into the stream's
    // length field. The source is read and the stream written through two
    // heap buffers of kFileBufferSize bytes, which exist only during the
    // call. An empty source gives the 4 length bytes alone. True when the
    // whole stream went into the destination; false as soon as it takes
    // fewer bytes than given. Throws NotEnoughMemoryException when the
    // buffers cannot be had; FCFile's exceptions pass through. The buffers
    // are freed on every exit.
    bool encodeFile(FCFile& source, FCFile& destination, pf::DWORD decodedLength);

    // Encodes inLength bytes into the file at its position through one
    // output buffer, as encodeFile does.
    bool encodeToFile(const pf::BYTE* in, int inLength, FCFile& destination);

    // Clears the whole encoder state.
    void reset();
    // Frees the file buffers, if any, and clears their counters.
    void release();

    static constexpr int kFileBufferSize = 131072;

    static constexpr int kRingSize = 16384;
    static constexpr int kMaxMatch = 256;
    static constexpr int kMaxDistance = 8192;
    static constexpr int kHashSize = 8192;

private:
    bool encodeStream(std::uint32_t decodedLength);
    int findMatch(int r);
    int emitToken(int r, int length);
    bool putBits(unsigned bits, int count);
    bool flushFinal();
    void insert(int p);
    void unlink(int p);
    int hash(int p) const { return ((ring_[p] << 5) ^ ring_[p + 1]) & (kHashSize - 1); }
    // Input and output positions, counts and files.
    void clearCounters();
    // Allocates the output buffer, encodes into the destination and writes
    // what is left in the buffer.
    bool encodeIntoFile(FCFile& destination, std::uint32_t decodedLength);
    int nextByte();
    // Takes the next block of the source file into the input buffer; false
    // at its end (or without a source file).
    bool refill();
    bool write(const pf::BYTE* bytes, int count);
    // Writes the output buffer's bytes to the destination file.
    bool flushOutput();

    // Window and its copy of positions 0..254 (plus one spare) behind it, so
    // that a comparison of up to 256 bytes never wraps.
    std::array<pf::BYTE, kRingSize + kMaxMatch> ring_;
    std::array<std::int32_t, kRingSize> runLength_;
    std::array<std::int32_t, kRingSize> older_;
    std::array<std::int32_t, kRingSize> newer_;
    std::array<std::int32_t, kHashSize> head_;
    std::array<std::int32_t, kHashSize> tail_;
    std::int32_t firstCandidate_ = -1;
    std::int32_t repeatCounter_ = 0;
    std::int32_t bestDistance_ = 0;
    std::int32_t matchLength_ = 0;

    std::uint32_t bitAccumulator_ = 0;
    int bitCount_ = 0;
    // pending_[0] is reserved for the flag byte being filled; the data bytes
    // of the tokens whose bits it holds follow it.
    std::array<pf::BYTE, 256> pending_;
    int pendingCount_ = 1;

    // Input: the read position and the bytes left after it (in the caller's
    // buffer, or in inputBuffer_ when reading a file). Output: the write
    // position and the room left after it (in the caller's buffer, or in
    // outputBuffer_ when writing a file).
    const pf::BYTE* input_ = nullptr;
    int inputLeft_ = 0;
    pf::BYTE* output_ = nullptr;
    int outputLeft_ = 0;

    FCFile* source_ = nullptr;
    FCFile* destination_ = nullptr;
    FCHeapPtr inputBuffer_;
    FCHeapPtr outputBuffer_;
};
