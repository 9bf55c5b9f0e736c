// FCWaveDecoder_MP3: MPEG audio layer III files through libmpg123, which is
// handed the whole mapped file once per open or rewind. The output is fixed
// at 44100 Hz stereo 16-bit; blocks are filled one decoded frame (4608
// bytes) at a time, and the stream ends when the input is used up (the last
// partial block is not played).
#pragma once

#include <mpg123.h>

#include <cstdint>
#include <vector>

#include "audio/FCWaveDecoder.h"
#include "foundation/FCFileMapping.h"

class FCWaveDecoder_MP3 : public FCWaveDecoder {
public:
    static constexpr int kFrameBytes = 4608;
    static constexpr int kSilenceThreshold = 32;

    FCWaveDecoder_MP3();
    ~FCWaveDecoder_MP3() override;

    using FCWaveDecoder::open;
    void open(const char* path, int argument) override;
    void rewind() override;
    bool decodeBlock(FCWaveBlock& block) override;
    int getKind() const override { return kMp3; }

    // An MPEG-1 layer III frame header at 44100 Hz (any bit rate, CRC or
    // not, padded or not), or an ID3v2 tag: what the probe also accepts.
    static bool looksLikeMp3(const std::uint8_t* head, std::size_t length);

private:
    // Makes a fresh layer III decoder fixed to the output format.
    bool startDecoder();
    void endDecoder();
    // Decodes the next frame into the output buffer; false at the end of
    // the input or on an error that ends the stream.
    bool decodeFrame();

    FCFileMapping mapping_;
    const std::uint8_t* data_ = nullptr;
    pf::DWORD size_ = 0;
    bool feed_ = false;
    mpg123_handle* decoder_ = nullptr;
    std::vector<std::uint8_t> output_;
    std::size_t held_ = 0;
    std::size_t handedOut_ = 0;
};
