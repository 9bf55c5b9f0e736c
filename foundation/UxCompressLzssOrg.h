// The codec behind FCCompress: LZSS with a 4096-byte ring for modes 0 to 2,
// LZSS2 for mode 3.
//
// LZSS stream: blocks of one flag byte (bits taken least significant first)
// and up to 8 items; bit 1 is a literal byte, bit 0 a reference B0 B1 to the
// ring position B0 + 256 * (B1 >> 4) of length (B1 & 15) + 3. The ring starts
// zero-filled with the write position at 4078; every output byte is stored
// at the write position. No header, no end code: the stream ends with its
// input.
//
// Making a codec prepares nothing: the encoders' windows and search tables
// are made on the first encode that needs them, so a codec that only decodes
// costs a few words.
#pragma once

#include <memory>

#include "foundation/UxCompressAlgorithm.h"
#include "foundation/UxCompressLzss2.h"
#include "platform/kernel/Types.h"

class UxCompressLzssOrg : public UxCompressAlgorithm {
public:
    UxCompressLzssOrg();
    ~UxCompressLzssOrg() override;
    UxCompressLzssOrg(const UxCompressLzssOrg&) = delete;
    UxCompressLzssOrg& operator=(const UxCompressLzssOrg&) = delete;

    // Modes 0 to 2: LZSS into out; the result is the stream length, 0 for an
    // empty input or as soon as the stream would not stay strictly shorter
    // than outCapacity. Mode 3: UxCompressLzss2::encodeToBuffer. Other modes: 0.
    int encodeToBuffer(pf::BYTE* out, int outCapacity, const pf::BYTE* in, int inLength, int mode) override;

    // Modes 0 to 2: the LZSS stream, each block written to the file as it is
    // completed. Mode 3: the LZSS2 stream. An empty input writes nothing and
    // succeeds; a mode outside 0 to 3 writes nothing and fails. False as well
    // when the file takes fewer bytes than given (nothing more is written).
    bool encodeToFile(FCFile& file, const pf::BYTE* in, int inLength, int mode) override;

    // Reads the stream into a temporary heap block and decodes it as decode
    // does. kDecodeFailed when the file holds fewer than inLength bytes from
    // its position, or more than the largest int of them to its end; throws
    // NotEnoughMemoryException when the block cannot be had. A failed read
    // of the file raises FCFile's own exception.
    int decodeFromFile(FCFile& file, pf::BYTE* out, int outCapacity, int inLength, int mode) override;

    // Expands inLength bytes by mode: 0 LZSS; 1 LZSS leaving the output byte
    // unchanged where the decoded byte is 0; 2 the same for 0xFE; 3 LZSS2.
    // Returns the number of output positions produced (skipped ones count);
    // 0 and nothing written for any other mode; kDecodeFailed when the stream
    // needs more than outCapacity positions (or, LZSS2, is malformed). An LZSS
    // stream cut inside an item ends quietly with the positions before it.
    int decode(pf::BYTE* out, int outCapacity, const pf::BYTE* in, int inLength, int mode);

    // Mode 0 LZSS whose references carry their two nibbles the other way
    // round: the low nibble of B1 holds the position's high bits and the
    // high nibble the length, P = B0 + 256 * (B1 & 15), L = (B1 >> 4) + 3.
    // Results and bounds as decode's.
    static int decodeSwappedNibbles(pf::BYTE* out, int outCapacity, const pf::BYTE* in, int inLength);

    // Stores in *out a new heap block of inLength bytes (FCHeap) holding the
    // LZSS2 stream (mode 3) or the LZSS stream (any other mode) when that is
    // strictly shorter than the input, else a copy of the input; returns the
    // number of bytes in it, inLength meaning stored unchanged. Throws
    // NotEnoughMemoryException when the block cannot be had.
    int encode(pf::BYTE** out, const pf::BYTE* in, int inLength, int mode);

    static constexpr int kRingSize = 4096;
    static constexpr int kMaxMatch = 18;
    static constexpr int kThreshold = 2;

private:
    // The LZSS encoder's window and its binary search trees.
    struct Tree;

    // Runs the LZSS encoder, handing each completed block to the sink;
    // false as soon as the sink refuses one. An empty input gives no block.
    template <class Sink>
    bool encodeLzss(const pf::BYTE* in, int inLength, Sink& sink);
    template <bool kSwappedNibbles, class Sink>
    static int decodeLzss(const pf::BYTE* in, int inLength, Sink& sink);
    // The encoders' state, made on first use. NotEnoughMemoryException
    // when it cannot be had.
    Tree& tree();
    UxCompressLzss2& lzss2();

    std::unique_ptr<Tree> tree_;
    std::unique_ptr<UxCompressLzss2> lzss2_;
};
