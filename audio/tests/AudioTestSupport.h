// Test support of the audio tests: a decoder that generates a known stream
// behind the decoder factory, and helpers to read what the capture output
// kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "audio/FCWaveBlock.h"
#include "audio/FCWaveDecoder.h"
#include "audio/FCWaveNotify.h"
#include "foundation/UxArchiveIdFile.h"
#include "platform/testing/TempDrive.h"

namespace audiotest {

// One stereo frame of a generated stream.
using Frame = std::pair<std::int16_t, std::int16_t>;
using Generator = std::function<Frame(std::int64_t frame)>;

// A stream: its length in frames (-1: endless) and its frames.
struct Stream {
    std::int64_t frames = 0;
    Generator generate;
};

// A stream of `blocks` whole blocks whose every frame is (left, right).
Stream constantStream(int blocks, std::int16_t left, std::int16_t right);
// A stream of `blocks` whole blocks whose frames are all different.
Stream rampStream(int blocks, int seed = 1);

// Writes 2048 frames a call (as the PCM decoder does), zeros past the end;
// as a stream kind (MP3, Ogg Vorbis) it fills the block's size instead,
// sample after sample, even when that ends inside a frame.
class TestDecoder : public FCWaveDecoder {
public:
    explicit TestDecoder(int kind) : kind_(kind) {}

    using FCWaveDecoder::open;
    void open(const char* path, int argument) override;
    void rewind() override { position_ = 0; }
    bool decodeBlock(FCWaveBlock& block) override;
    int getKind() const override { return kind_; }

private:
    int kind_;
    bool opened_ = false;
    Stream stream_;
    std::int64_t position_ = 0;  // in samples
};

// Installs a factory of test decoders for the lifetime of the object: the
// path a decoder opens names its stream (see add); an unknown path gives a
// decoder that delivers nothing.
class ScopedStreams {
public:
    ScopedStreams();
    ~ScopedStreams();

    // The stream that a channel opened with `path` plays.
    void add(const std::string& path, Stream stream);

private:
    FCWaveDecoder::Factory previous_;
};

// The samples a stream gives, frame by frame, left first.
std::vector<std::int16_t> streamSamples(const Stream& stream, std::int64_t frames);
// The captured wave-out sound as samples, without its all-zero blocks of
// 2048 frames (what played while no channel sounded).
std::vector<std::int16_t> soundingBlocks();
std::vector<std::int16_t> capturedSamples();

// Waits (real time) until the condition holds; false on time-out. The
// default leaves room for a loaded machine's late threads.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 20000);

// Counts what a channel tells it.
class CountingNotify : public FCWaveNotify {
public:
    void onSilent(int value) override;
    void onSound(int value) override;
    void onStop(bool requested) override;
    void onNotify(int value) override;

    std::atomic<int> silent{0};
    std::atomic<int> sound{0};
    std::atomic<int> stops{0};
    std::atomic<int> requestedStops{0};
    std::atomic<int> notices{0};
    std::atomic<int> lastValue{0};
    // The distinct clock times at which blocks were heard (under a fake
    // clock with a fast capture: when each run of sound began).
    std::vector<unsigned> starts() const;

private:
    mutable std::mutex lock_;
    std::vector<unsigned> soundStarts_;

};

// A PCM WAV file (16-bit) of the samples.
std::string wavFile(const std::vector<std::int16_t>& samples, int rate, int channels);
// The RIFF file with a chunk (id, data and, when the data is odd in size,
// the pad byte) put in before the first chunk named `before`, the RIFF
// size set to the new length.
std::string withChunkBefore(const std::string& riff, const std::string& before, const std::string& id,
                            const std::string& data);
// The 16-bit samples ffmpeg decodes from a sound file (its own channels
// and rate).
std::vector<std::int16_t> ffmpegSamples(const std::string& hostPath);
// Runs a command; its standard output.
std::string run(const std::string& command);
// The 16-bit little-endian samples of a raw file.
std::vector<std::int16_t> rawSamples(const std::string& hostPath);
// Every block a decoder delivers until it ends (at most `limit` blocks),
// each of the block's size.
std::vector<std::int16_t> decodeAll(FCWaveDecoder& decoder, int limit = 100000, int blockBytes = FCWaveBlock::kBytes);
// Opens the file on a wave device over the fast capture backend with the
// kind probed, plays it at unity to its end, after skipping `skipBytes` of
// its output; what sounded (soundingBlocks).
std::vector<std::int16_t> playThroughDevice(const std::string& path, int kind = -1, int skipBytes = 0);
// The scrambler of the stored files: the inverse of FCWaveDecoder::descramble
// over the first `count` words.
void scramble(pf::DWORD* words, std::size_t size, pf::DWORD key, int count);
// The same over the first words of a file's bytes.
std::string scrambleBytes(std::string bytes, pf::DWORD key, int count);
// A file's bytes ("" when missing).
std::string readHostFile(const std::string& hostPath);

// A one-table archive of a resource type in a folder of the drive whose
// item 7 holds the payload, between other bytes in its data file.
class TestArchive {
public:
    TestArchive(const platform::testing::TempDrive& drive, const std::string& folder, int type,
                const std::string& payload);
    const UxArchiveIdEntry& entry() const { return entry_; }

private:
    UxArchiveIdFile ids_;
    UxArchiveIdEntry entry_;
};

// Each frame of interleaved samples `repeat` times, mono on both sides,
// zeros after it up to a whole block.
std::vector<std::int16_t> expandFrames(const std::vector<std::int16_t>& samples, int channels, int repeat);

}  // namespace audiotest
