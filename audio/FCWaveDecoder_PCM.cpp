/*
 * Turns uncompressed WAVE data into fixed-size blocks of 44100 Hz 16-bit stereo. open reads the
 * format and data chunks from the head of the mapped file and works out how many source bytes make
 * one block; a file it refuses leaves a block count of zero. decodeBlock then moves cursor_
 * through a mapped view, asks mapAt for another view when the next block is not wholly inside it,
 * and lets convertSamples fill the output.
 */
#include "audio/FCWaveDecoder_PCM.h"

#include <algorithm>
#include <cstring>

#include "audio/FCWaveBlock.h"
#include "foundation/LittleEndian.h"

namespace {

constexpr pf::DWORD kPcmHeadBytes = 4096;

// Unsigned 8-bit samples rest at 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
std::int16_t widen8(std::uint8_t sample) { return static_cast<std::int16_t>((sample - 128) * 256); }

std::int16_t load16(const std::uint8_t* p) { return static_cast<std::int16_t>(loadU16(p)); }

}  // namespace

int FCWaveDecoder_PCM::repeatOf(int rate) {
    switch (rate) {
    case 44100: return 1;
    case 22050: return 2;
    case 11025: return 4;
    default: return 0;
    }
}

void FCWaveDecoder_PCM::convertSamples(const std::uint8_t* source, int bits, int rate, int channels, std::int16_t* out,
                                       int n) {
    const int repeat = repeatOf(rate);
    if (repeat == 0 || (bits != 8 && bits != 16)) return;
    const int sampleBytes = bits / 8;
    const int frameBytes = channels == 2 ? 2 * sampleBytes : sampleBytes;
    // A remainder is dropped: with repeat 4, n = 10 reads two source frames and writes eight.
    const int frames = n / repeat;
    for (int i = 0; i < frames; ++i) {
        const std::uint8_t* at = source + static_cast<std::ptrdiff_t>(i) * frameBytes;
        std::int16_t left;
        std::int16_t right;
        if (bits == 8) {
            left = widen8(at[0]);
            right = channels == 2 ? widen8(at[1]) : left;
        } else {
            left = load16(at);
            right = channels == 2 ? load16(at + 2) : left;
        }
        for (int k = 0; k < repeat; ++k) {
            *out++ = left;
            *out++ = right;
        }
    }
}

void FCWaveDecoder_PCM::close() {
    mapping_.close();
    cursor_ = viewEnd_ = nullptr;
    blockCount_ = 0;
    blockIndex_ = -1;
}

void FCWaveDecoder_PCM::open(const char* path, int /*argument*/) {
    close();
    if (!path || !mapping_.openRead(path)) return;
    const pf::DWORD headLength = std::min(mapping_.getSize(), kPcmHeadBytes);
    const auto* head = static_cast<const std::uint8_t*>(mapping_.getView(0, headLength));
    // The length test stands before the memcmp calls, since a shorter head has no bytes 8 to 11 to
    // compare.
    if (!head || headLength < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
        close();
        return;
    }
    const std::size_t format = findRiffChunk(head, headLength, 12, "fmt ");
    // The 24 bytes are the 8-byte chunk header and the 16 bytes of fields read below; format tag 1
    // is plain PCM.
    if (format == 0 || format + 24 > headLength || loadU16(head + format + 8) != 1) {
        close();
        return;
    }
    channels_ = loadU16(head + format + 10);
    rate_ = static_cast<int>(loadU32(head + format + 12));
    averageBytes_ = loadU32(head + format + 16);
    blockAlign_ = loadU16(head + format + 20);
    bits_ = loadU16(head + format + 22);
    // The search goes on behind the format chunk, so a data chunk placed before it is not found.
    const std::size_t data = findRiffChunk(head, headLength, nextRiffChunk(head, format), "data");
    // Only the forms of the conversion table: anything else would divide by
    // zero or read frames of another size than the block align says.
    const bool known = repeatOf(rate_) != 0 && (bits_ == 8 || bits_ == 16) && (channels_ == 1 || channels_ == 2) &&
                       blockAlign_ == channels_ * bits_ / 8;
    if (data == 0 || !known) {
        close();
        return;
    }
    dataOffset_ = static_cast<pf::DWORD>(data + 8);
    // A size beyond the file is cut to the bytes the file holds.
    dataSize_ = std::min<pf::DWORD>(loadU32(head + data + 4), mapping_.getSize() - std::min(mapping_.getSize(), dataOffset_));
    // Bytes of an incomplete last frame are left out, so lastBytes_ is a whole number of frames.
    dataSize_ -= dataSize_ % static_cast<pf::DWORD>(blockAlign_);
    // Source bytes behind one output block. For 16-bit mono at 22050 Hz and 2048 output frames: 2
    // * 2048 / 2 = 2048 bytes; 5000 data bytes then give three blocks, the last of 904 bytes.
    blockBytes_ = static_cast<pf::DWORD>(blockAlign_ * FCWaveBlock::kFrames / repeatOf(rate_));
    blockCount_ = static_cast<int>(dataSize_ / blockBytes_ + (dataSize_ % blockBytes_ != 0 ? 1 : 0));
    lastBytes_ = dataSize_ % blockBytes_ != 0 ? dataSize_ % blockBytes_ : blockBytes_;
    rewind();
}

bool FCWaveDecoder_PCM::mapAt(pf::DWORD offset) {
    if (!mapping_.isOpen() || offset >= mapping_.getSize()) return false;
    const pf::DWORD length = std::min(kViewBytes, mapping_.getSize() - offset);
    const auto* view = static_cast<const std::uint8_t*>(mapping_.getView(offset, length));
    if (!view) return false;
    cursor_ = view;
    viewEnd_ = view + length;
    return true;
}

void FCWaveDecoder_PCM::rewind() {
    blockIndex_ = -1;
    // With no data nothing is mapped; after open cursor_ is then still null and decodeBlock
    // refuses.
    if (blockCount_ > 0) mapAt(dataOffset_);
}

bool FCWaveDecoder_PCM::decodeBlock(FCWaveBlock& block) {
    if (!mapping_.isOpen() || !cursor_) return false;
    ++blockIndex_;
    if (blockIndex_ >= blockCount_) {
        // Each refusal takes the step back, so repeated calls at the end fail again without the
        // index running on.
        --blockIndex_;
        return false;
    }
    const bool last = blockIndex_ == blockCount_ - 1;
    const pf::DWORD bytes = last ? lastBytes_ : blockBytes_;
    // A block that crosses the end of the view is mapped afresh from its own first byte, never
    // joined from two views.
    if (cursor_ + bytes > viewEnd_ &&
        !mapAt(dataOffset_ + static_cast<pf::DWORD>(blockIndex_) * blockBytes_)) {
        --blockIndex_;
        return false;
    }
    if (cursor_ + bytes > viewEnd_) {
        --blockIndex_;
        return false;
    }
    std::int16_t* out = block.samples();
    const int frames = last ? static_cast<int>(bytes / static_cast<pf::DWORD>(blockAlign_)) * repeatOf(rate_)
                            : FCWaveBlock::kFrames;
    convertSamples(cursor_, bits_, rate_, channels_, out, frames);
    // In the example of open, 904 bytes are 452 source frames and 904 output frames; the other
    // 1144 are zeroed.
    if (frames < FCWaveBlock::kFrames)
        std::memset(out + 2 * frames, 0, static_cast<std::size_t>(FCWaveBlock::kFrames - frames) * 4);
    cursor_ += bytes;
    block.checkSilence(kSilenceThreshold);
    return true;
}
