// FCWaveDecoder_VORBIS: Ogg Vorbis streams, from a file or an archive entry,
// read in 4096-byte pieces from 128 KB views of a mapping and decoded with
// libogg and libvorbis into blocks of 16-bit stereo (a mono stream on both
// sides). The first bytes read after each rewind are descrambled when a
// key is set. Decoded frames beyond a block wait in pooled spill buffers.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "audio/FCWaveDecoder.h"
#include "foundation/FCFileMapping.h"

class FCWaveDecoder_VORBIS : public FCWaveDecoder {
public:
    static constexpr pf::DWORD kViewMultiple = 131072;
    static constexpr int kReadBytes = 4096;
    static constexpr int kSpillSamples = 4096;
    static constexpr int kPooledSpills = 4;

    FCWaveDecoder_VORBIS();
    ~FCWaveDecoder_VORBIS() override;

    void open(const char* path, int argument) override;
    void open(const UxArchiveIdEntry& entry, int argument) override;
    void rewind() override;
    bool decodeBlock(FCWaveBlock& block) override;
    int getKind() const override { return kVorbis; }
    // Frees the codec state; no block until the next rewind.
    void stop() override;
    // Up to n samples in the stream's own interleaving into the buffer,
    // which is not cleared first; the samples written.
    virtual int readSamples(std::int16_t* buffer, int n);

    // Copies up to n bytes of the stream from the read offset on; the
    // bytes copied, 0 at the end.
    int fillInput(void* destination, int n);

    bool isReady() const { return codecReady_; }
    int getChannels() const { return channels_; }
    std::size_t getPooledSpills() const { return pool_.size(); }
    std::size_t getQueuedSpills() const { return queue_.size(); }

private:
    struct Spill {
        std::int16_t samples[kSpillSamples];
        int position = 0;
        int count = 0;
    };

    void releaseCodec();
    void closeSource();
    // Reads the next piece into the sync state; false when none was left.
    bool readInput(bool descrambleIt);
    bool readHeaders();
    // Fills `wanted` stream samples into out (mono expanded to both sides
    // when `expand`); the samples written.
    int produce(std::int16_t* out, int wanted, bool expand);
    // Writes stream samples to the output while wanted, the rest to spills.
    void deliver(const std::int16_t* samples, int count);
    void drainPcm();
    Spill* takeSpill();

    FCFileMapping mapping_;
    bool byEntry_ = false;
    bool sourceOpen_ = false;
    pf::DWORD readOffset_ = 0;
    std::vector<std::unique_ptr<Spill>> spills_;
    std::deque<Spill*> pool_;
    std::deque<Spill*> queue_;
    bool end_ = false;
    bool codecReady_ = false;
    bool syncReady_ = false;
    int channels_ = 0;
    // The output of the fill in progress.
    std::int16_t* output_ = nullptr;
    int wanted_ = 0;
    bool expand_ = false;
    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    ogg_page page_{};
    ogg_packet packet_{};
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block vorbisBlock_{};
    char* lastRead_ = nullptr;
    int lastReadBytes_ = 0;
};
