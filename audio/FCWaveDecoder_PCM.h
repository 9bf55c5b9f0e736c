// FCWaveDecoder_PCM: RIFF/WAVE files of uncompressed 8- or 16-bit samples at
// 11025, 22050 or 44100 Hz, mono or stereo, read through 256 KB views of a
// mapping as they play and raised to 44100 Hz stereo 16-bit by repeating
// frames. A file of another rate, sample size or layout delivers no block.
#pragma once

#include <cstdint>

#include "audio/FCWaveDecoder.h"
#include "foundation/FCFileMapping.h"

class FCWaveDecoder_PCM : public FCWaveDecoder {
public:
    static constexpr pf::DWORD kViewBytes = 262144;
    static constexpr int kSilenceThreshold = 8;

    using FCWaveDecoder::open;
    void open(const char* path, int argument) override;
    void rewind() override;
    bool decodeBlock(FCWaveBlock& block) override;
    int getKind() const override { return kPcm; }

    // Writes n output frames (left, right) from source frames of the given
    // form: each source frame repeated 44100 / rate times, mono on both
    // sides, 8-bit samples (unsigned) widened to 16 bits. The source holds
    // n / (44100 / rate) frames.
    static void convertSamples(const std::uint8_t* source, int bits, int rate, int channels, std::int16_t* out, int n);
    // 44100 / rate for the rates the table knows, else 0.
    static int repeatOf(int rate);

    int getChannels() const { return channels_; }
    int getRate() const { return rate_; }
    int getBits() const { return bits_; }
    int getBlockCount() const { return blockCount_; }

private:
    // Maps a view at the offset; false when nothing could be mapped.
    bool mapAt(pf::DWORD offset);
    void close();

    FCFileMapping mapping_;
    int channels_ = 0;
    int rate_ = 0;
    pf::DWORD averageBytes_ = 0;
    int blockAlign_ = 0;
    int bits_ = 0;
    pf::DWORD dataSize_ = 0;
    pf::DWORD dataOffset_ = 0;
    pf::DWORD blockBytes_ = 0;
    int blockCount_ = 0;
    pf::DWORD lastBytes_ = 0;
    const std::uint8_t* cursor_ = nullptr;
    const std::uint8_t* viewEnd_ = nullptr;
    int blockIndex_ = -1;
};
