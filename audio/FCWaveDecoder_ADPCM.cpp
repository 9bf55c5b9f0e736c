/*
 * Decodes a whole IMA ADPCM file when it is opened and then serves it in pieces. Opening checks
 * the header, finds the data chunk and expands its blocks into one vector of 16-bit samples, still
 * at the file's own rate and channel count. Each decodeBlock call takes the next stretch of that
 * vector, repeats frames to reach 44100 Hz and doubles mono into stereo. An empty vector marks a
 * decoder with nothing to play, which is how an open that stops early shows itself.
 */
#include "audio/FCWaveDecoder_ADPCM.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/FCWaveBlock.h"
#include "audio/FCWaveDecoder_PCM.h"
#include "audio/ImaAdpcm.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileMapping.h"
#include "foundation/LittleEndian.h"

// Emptying the samples is what makes decodeBlock return false until an open gets through.
void FCWaveDecoder_ADPCM::clear() {
    decoded_.clear();
    decoded_.shrink_to_fit();
    cursor_ = 0;
    blockCount_ = 0;
    blockIndex_ = -1;
}

// A mono block of 256 bytes holds 1 + 2 * 252 = 505 samples; a stereo block of 512 holds 1 + 8 *
// 63 = 505 per channel. Other channel counts give 0, which open refuses.
int FCWaveDecoder_ADPCM::samplesInBlock(int bytes, int channels) {
    if (channels == 1) return bytes > 4 ? 1 + 2 * (bytes - 4) : (bytes == 4 ? 1 : 0);
    if (channels == 2) return bytes >= 8 ? 1 + 8 * ((bytes - 8) / 8) : 0;
    return 0;
}

void FCWaveDecoder_ADPCM::decodeWaveBlock(const std::uint8_t* block, int channels, int samples, std::int16_t* out) {
    ImaAdpcm::State states[2];
    for (int c = 0; c < channels; ++c) {
        const std::uint8_t* header = block + 4 * c;
        states[c].predictor = static_cast<std::int16_t>(loadU16(header));
        // The IMA step table has 89 entries, so a damaged header must not carry the index past 88.
        states[c].index = std::clamp(static_cast<int>(header[2]), 0, 88);
        out[c] = static_cast<std::int16_t>(states[c].predictor);
    }
    const std::uint8_t* codes = block + 4 * channels;
    if (channels == 1) {
        for (int i = 1; i < samples; ++i) {
            const int k = i - 1;
            // The low half of each byte comes first: sample 1 is the low four bits of byte 0,
            // sample 2 the high four.
            const unsigned code = (k & 1) ? codes[k / 2] >> 4 : codes[k / 2] & 15;
            out[i] = ImaAdpcm::step(states[0], code);
        }
        return;
    }
    // Runs of 4 bytes (8 codes) of the left channel, then of the right.
    const int runs = (samples - 1) / 8;
    // For r = 1 and the right channel the codes start at byte 12, and the first lands in out[19],
    // the right sample of frame 9. Each channel keeps its own state across runs.
    for (int r = 0; r < runs; ++r) {
        for (int c = 0; c < 2; ++c) {
            const std::uint8_t* run = codes + 8 * r + 4 * c;
            for (int k = 0; k < 8; ++k) {
                const unsigned code = (k & 1) ? run[k / 2] >> 4 : run[k / 2] & 15;
                out[2 * (1 + 8 * r + k) + c] = ImaAdpcm::step(states[c], code);
            }
        }
    }
}

void FCWaveDecoder_ADPCM::open(const char* path, int /*argument*/) {
    clear();
    FCFileMapping mapping;
    if (!path || !mapping.openRead(path)) return;
    const auto* file = static_cast<const std::uint8_t*>(mapping.mapAll());
    const pf::DWORD size = mapping.getSize();
    // The size test comes first so that every fixed header offset read here and below, up to byte
    // 35, lies inside the file.
    if (!file || size < 40 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0 ||
        std::memcmp(file + 12, "fmt ", 4) != 0 || loadU16(file + 20) != 17 || loadU32(file + 16) < 20)
        return;
    channels_ = loadU16(file + 22);
    rate_ = static_cast<int>(loadU32(file + 24));
    averageBytes_ = loadU32(file + 28);
    blockAlign_ = loadU16(file + 32);
    bits_ = loadU16(file + 34);
    // The header's own samples per block is not trusted: the block align
    // and the channels say how many a block holds.
    samplesPerBlock_ = samplesInBlock(blockAlign_, channels_);
    const int repeat = FCWaveDecoder_PCM::repeatOf(rate_);
    // Zero samples per block covers both an unsupported channel count and a block align of 0,
    // which would otherwise divide by zero below.
    if (repeat == 0 || samplesPerBlock_ == 0) return;

    const std::size_t at = findRiffChunk(file, size, nextRiffChunk(file, 12), "data");
    if (at == 0) return;
    dataOffset_ = static_cast<pf::DWORD>(at + 8);
    // The declared size is cut to what the file really holds. The subtraction cannot wrap, because
    // the search only returns chunks whose header fits.
    dataSize_ = std::min<pf::DWORD>(loadU32(file + at + 4), size - dataOffset_);

    const pf::DWORD fullBlocks = dataSize_ / static_cast<pf::DWORD>(blockAlign_);
    const int rest = static_cast<int>(dataSize_ % static_cast<pf::DWORD>(blockAlign_));
    // A short block at the end is decoded too. In mono with a block align of 256, 612 data bytes
    // are two full blocks and 100 bytes: 2 * 505 + 193 = 1203 samples.
    const int lastSamples = samplesInBlock(rest, channels_);
    const std::size_t perChannel = static_cast<std::size_t>(fullBlocks) * samplesPerBlock_ + lastSamples;
    try {
        decoded_.assign(perChannel * static_cast<std::size_t>(channels_), 0);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException("FCWaveDecoder_ADPCM - open");
    }
    const std::uint8_t* data = file + dataOffset_;
    std::int16_t* out = decoded_.data();
    for (pf::DWORD b = 0; b < fullBlocks; ++b) {
        decodeWaveBlock(data + static_cast<std::size_t>(b) * blockAlign_, channels_, samplesPerBlock_, out);
        out += static_cast<std::ptrdiff_t>(samplesPerBlock_) * channels_;
    }
    if (lastSamples > 0)
        decodeWaveBlock(data + static_cast<std::size_t>(fullBlocks) * blockAlign_, channels_, lastSamples, out);

    const std::size_t decodedBytes = decoded_.size() * 2;
    // Source bytes behind one output block: 4096 is 2048 frames of 2 bytes, scaled by the rate.
    // Mono at 22050 Hz needs 2048 bytes, which are 1024 samples, each played twice.
    blockBytes_ = static_cast<std::size_t>(rate_ * 4096 / 44100) * static_cast<std::size_t>(channels_);
    // Rounded up for a partial block. With 1203 mono samples at 22050 Hz, 2406 bytes make two
    // blocks, the last of 358 bytes.
    blockCount_ = static_cast<int>(decodedBytes / blockBytes_ + (decodedBytes % blockBytes_ != 0 ? 1 : 0));
    lastBytes_ = decodedBytes % blockBytes_ != 0 ? decodedBytes % blockBytes_ : blockBytes_;
    rewind();
}

// The samples stay decoded, so only the position moves. The index is -1 because decodeBlock
// increments before it reads.
void FCWaveDecoder_ADPCM::rewind() {
    cursor_ = 0;
    blockIndex_ = -1;
}

// Here n counts output frames, so n / repeat source frames are read. Samples are repeated, not
// interpolated.
void FCWaveDecoder_ADPCM::convertSamples(const std::int16_t* source, std::int16_t* out, int n) const {
    const int repeat = FCWaveDecoder_PCM::repeatOf(rate_);
    const int frames = n / repeat;
    for (int i = 0; i < frames; ++i) {
        const std::int16_t left = source[channels_ == 2 ? 2 * i : i];
        const std::int16_t right = channels_ == 2 ? source[2 * i + 1] : left;
        for (int k = 0; k < repeat; ++k) {
            *out++ = left;
            *out++ = right;
        }
    }
}

bool FCWaveDecoder_ADPCM::decodeBlock(FCWaveBlock& block) {
    if (decoded_.empty()) return false;
    ++blockIndex_;
    if (blockIndex_ >= blockCount_) {
        // Undoing the step holds the index on the last block, so further calls at the end keep
        // returning false.
        --blockIndex_;
        return false;
    }
    const bool last = blockIndex_ == blockCount_ - 1;
    const std::size_t bytes = last ? lastBytes_ : blockBytes_;
    // A last block of 358 mono bytes at 22050 Hz gives 179 * 2 = 358 frames; the rest of the block
    // is zeroed below.
    const int frames = last ? static_cast<int>(bytes / (2 * static_cast<std::size_t>(channels_))) *
                                  FCWaveDecoder_PCM::repeatOf(rate_)
                            : FCWaveBlock::kFrames;
    std::int16_t* out = block.samples();
    convertSamples(decoded_.data() + cursor_, out, frames);
    if (frames < FCWaveBlock::kFrames)
        std::memset(out + 2 * frames, 0, static_cast<std::size_t>(FCWaveBlock::kFrames - frames) * 4);
    // The cursor counts samples over all channels, hence bytes / 2.
    cursor_ += bytes / 2;
    block.checkSilence(kSilenceThreshold);
    return true;
}
