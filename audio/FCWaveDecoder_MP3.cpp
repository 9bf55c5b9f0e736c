#include "audio/FCWaveDecoder_MP3.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "audio/FCWaveBlock.h"

namespace {

void initialiseMpg123() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

FCWaveDecoder_MP3::FCWaveDecoder_MP3() { output_.reserve(kFrameBytes); }

FCWaveDecoder_MP3::~FCWaveDecoder_MP3() {
    endDecoder();
    mapping_.close();
}

bool FCWaveDecoder_MP3::looksLikeMp3(const std::uint8_t* head, std::size_t length) {
    if (length >= 10 && std::memcmp(head, "ID3", 3) == 0 && head[3] != 0xFF && head[4] != 0xFF &&
        (head[6] | head[7] | head[8] | head[9]) < 0x80)
        return true;
    if (length < 4) return false;
    // Sync, MPEG-1, layer III; a bit rate index that is neither free nor
    // bad; 44100 Hz.
    const int bitRate = head[2] >> 4;
    return head[0] == 0xFF && (head[1] & 0xFE) == 0xFA && bitRate != 0 && bitRate != 15 && ((head[2] >> 2) & 3) == 0;
}

bool FCWaveDecoder_MP3::startDecoder() {
    initialiseMpg123();
    endDecoder();
    int error = 0;
    decoder_ = mpg123_new(nullptr, &error);
    if (!decoder_) return false;
    mpg123_param(decoder_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(decoder_, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_format_none(decoder_);
    if (mpg123_format(decoder_, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
        mpg123_open_feed(decoder_) != MPG123_OK) {
        endDecoder();
        return false;
    }
    output_.clear();
    held_ = handedOut_ = 0;
    feed_ = true;
    return true;
}

void FCWaveDecoder_MP3::endDecoder() {
    if (decoder_) {
        mpg123_delete(decoder_);
        decoder_ = nullptr;
    }
}

void FCWaveDecoder_MP3::open(const char* path, int /*argument*/) {
    endDecoder();
    mapping_.close();
    data_ = nullptr;
    size_ = 0;
    if (!path || !mapping_.openRead(path)) return;
    data_ = static_cast<const std::uint8_t*>(mapping_.mapAll());
    if (!data_) {
        mapping_.close();
        return;
    }
    size_ = mapping_.getSize();
    startDecoder();
}

void FCWaveDecoder_MP3::rewind() {
    if (data_) startDecoder();
}

bool FCWaveDecoder_MP3::decodeFrame() {
    if (!decoder_) return false;
    if (feed_) {
        // The whole file, once after each open or rewind.
        if (mpg123_feed(decoder_, data_, size_) != MPG123_OK) return false;
        feed_ = false;
    }
    // A new format is a notice, not an error; damaged frames are skipped by
    // the decoder's own resync. Only the end of the input ends the stream.
    for (int notices = 0; notices < 8; ++notices) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        const int result = mpg123_decode_frame(decoder_, &number, &audio, &bytes);
        if (result == MPG123_NEW_FORMAT) continue;
        if (result != MPG123_OK) return false;
        if (bytes == 0) continue;
        output_.assign(audio, audio + bytes);
        held_ = bytes;
        handedOut_ = 0;
        return true;
    }
    return false;
}

bool FCWaveDecoder_MP3::decodeBlock(FCWaveBlock& block) {
    if (!decoder_) return false;
    std::size_t filled = 0;
    // Whole frames of the block, the rest zero: part of one would split a
    // sample in every block after it.
    const auto size = static_cast<std::size_t>(block.size - block.size % FCWaveBlock::kFrameBytes);
    std::memset(block.data + size, 0, static_cast<std::size_t>(block.size) - size);
    while (filled < size) {
        if (handedOut_ >= held_ && !decodeFrame()) {
            std::memset(block.data + filled, 0, size - filled);
            return false;
        }
        const std::size_t n = std::min(size - filled, held_ - handedOut_);
        std::memcpy(block.data + filled, output_.data() + handedOut_, n);
        handedOut_ += n;
        filled += n;
    }
    block.checkSilence(kSilenceThreshold);
    return true;
}
