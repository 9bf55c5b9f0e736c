// FCWaveDecoder_V: the engine's block stream ("v" files, or entries of the
// voice archive). A header of the block count N and the last-block amount
// f, then blocks of one code byte and a payload that yields one mixer block
// (the last one fewer frames): raw stereo, mono 16-bit at full or half rate,
// or 4-bit ADPCM. A stream that begins with "OggS" is handed to an inner
// Ogg Vorbis decoder. A payload that would run past the end of the mapped
// data ends the stream.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/FCWaveDecoder.h"
#include "audio/ImaAdpcm.h"
#include "foundation/FCFileMapping.h"

class FCWaveDecoder_VORBIS;

class FCWaveDecoder_V : public FCWaveDecoder {
public:
    static constexpr int kHeaderBytes = 8;

    FCWaveDecoder_V();
    ~FCWaveDecoder_V() override;

    void open(const char* path, int argument) override;
    void open(const UxArchiveIdEntry& entry, int argument) override;
    void rewind() override;
    bool decodeBlock(FCWaveBlock& block) override;
    int getKind() const override { return kBlockStream; }

    // Payload bytes of a full block's code (0 for the codes without one).
    static int fullPayload(int code);

    bool delegates() const { return inner_ != nullptr; }
    int getBlockCount() const { return blockCount_; }
    int getLastAmount() const { return lastAmount_; }

private:
    void close();
    // Takes the mapped stream's header and rewinds; false (closed) when the
    // data cannot hold a header.
    bool startStream(const std::uint8_t* data, std::size_t size);
    // Decodes count 4-bit codes (high nibble first) into frames, each code
    // with a midpoint frame before it when asked.
    void decodeAdpcm(const std::uint8_t* codes, int count, bool midpoints, std::int16_t* out);
    void resetAdpcm();
    bool decodeFull(FCWaveBlock& block);
    bool decodeLast(FCWaveBlock& block);

    FCFileMapping mapping_;
    const std::uint8_t* data_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    const std::uint8_t* cursor_ = nullptr;
    int blockCount_ = 0;
    int delivered_ = 0;
    int lastAmount_ = 0;
    std::unique_ptr<FCWaveDecoder_VORBIS> inner_;
    ImaAdpcm::State adpcm_;
    int previous_ = 0;
};
