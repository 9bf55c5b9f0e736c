// FCWaveDecoder_ADPCM: RIFF/WAVE files of IMA ADPCM (format tag 17), mono or
// stereo at 11025, 22050 or 44100 Hz. The whole file is decoded into memory
// when it opens; blocks are then copies raised to 44100 Hz stereo.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/FCWaveDecoder.h"

class FCWaveDecoder_ADPCM : public FCWaveDecoder {
public:
    static constexpr int kSilenceThreshold = 32;

    using FCWaveDecoder::open;
    void open(const char* path, int argument) override;
    void rewind() override;
    bool decodeBlock(FCWaveBlock& block) override;
    int getKind() const override { return kAdpcm; }

    // n output frames from the decoded 16-bit samples at the cursor.
    void convertSamples(const std::int16_t* source, std::int16_t* out, int n) const;

    // Samples per channel that a block of `bytes` holds in the WAVE layout
    // (the first from the header, two codes a byte): 0 when it is too short
    // for its headers. Stereo takes whole runs of 4 bytes a channel.
    static int samplesInBlock(int bytes, int channels);
    // Decodes one block of the WAVE layout into `samples` per channel,
    // interleaved when stereo.
    static void decodeWaveBlock(const std::uint8_t* block, int channels, int samples, std::int16_t* out);

    int getChannels() const { return channels_; }
    int getRate() const { return rate_; }
    std::size_t getDecodedSamples() const { return decoded_.size(); }

private:
    void clear();

    std::vector<std::int16_t> decoded_;
    std::size_t cursor_ = 0;  // in samples
    int channels_ = 0;
    int rate_ = 0;
    pf::DWORD averageBytes_ = 0;
    int blockAlign_ = 0;
    int bits_ = 0;
    int samplesPerBlock_ = 0;
    pf::DWORD dataSize_ = 0;
    pf::DWORD dataOffset_ = 0;
    std::size_t blockBytes_ = 0;
    std::size_t lastBytes_ = 0;
    int blockCount_ = 0;
    int blockIndex_ = -1;
};
