#include "audio/FCWaveDecoder_VORBIS.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/FCWaveBlock.h"

namespace {

std::int16_t toSample(float value) {
    const float scaled = value * 32767.0f;
    if (!(scaled > -32768.0f)) return scaled != scaled ? 0 : -32768;
    if (scaled >= 32767.0f) return 32767;
    return static_cast<std::int16_t>(scaled);  // truncated toward zero
}

}  // namespace

FCWaveDecoder_VORBIS::FCWaveDecoder_VORBIS() {
    for (int i = 0; i < kPooledSpills; ++i) {
        spills_.push_back(std::make_unique<Spill>());
        pool_.push_back(spills_.back().get());
    }
}

FCWaveDecoder_VORBIS::~FCWaveDecoder_VORBIS() {
    releaseCodec();
    mapping_.close();
}

void FCWaveDecoder_VORBIS::open(const char* path, int /*argument*/) {
    closeSource();
    byEntry_ = false;
    entry_ = UxArchiveIdEntry();
    if (!path || !mapping_.openRead(path)) return;
    mapping_.setViewMultiple(static_cast<int>(kViewMultiple));
    sourceOpen_ = true;
    rewind();
}

void FCWaveDecoder_VORBIS::open(const UxArchiveIdEntry& entry, int /*argument*/) {
    closeSource();
    byEntry_ = true;
    entry_ = entry;
    if (!mapping_.openRead(entry_.getName().getText())) return;
    mapping_.setViewMultiple(static_cast<int>(kViewMultiple));
    sourceOpen_ = true;
    rewind();
}

void FCWaveDecoder_VORBIS::closeSource() {
    releaseCodec();
    mapping_.close();
    sourceOpen_ = false;
}

int FCWaveDecoder_VORBIS::fillInput(void* destination, int n) {
    if (!sourceOpen_ || n <= 0) return 0;
    const pf::DWORD size = byEntry_ ? entry_.getSize() : mapping_.getSize();
    if (readOffset_ >= size) return 0;
    pf::DWORD length = std::min<pf::DWORD>(static_cast<pf::DWORD>(n), size - readOffset_);
    const void* from = nullptr;
    if (byEntry_) {
        pf::DWORD granted = 0;
        from = entry_.mapRange(mapping_, readOffset_, length, granted);
        length = granted;
    } else {
        from = mapping_.getView(readOffset_, length);
    }
    if (!from || length == 0) return 0;
    std::memcpy(destination, from, length);
    readOffset_ += length;
    return static_cast<int>(length);
}

bool FCWaveDecoder_VORBIS::readInput(bool descrambleIt) {
    pf::DWORD words[kReadBytes / 4];
    const int n = fillInput(words, kReadBytes);
    if (n <= 0) return false;
    if (descrambleIt) descramble(words, n / 4);
    char* buffer = ogg_sync_buffer(&sync_, kReadBytes);
    if (!buffer) return false;
    std::memcpy(buffer, words, static_cast<std::size_t>(n));
    ogg_sync_wrote(&sync_, n);
    lastRead_ = buffer;
    lastReadBytes_ = n;
    return true;
}

void FCWaveDecoder_VORBIS::releaseCodec() {
    if (codecReady_) {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&vorbisBlock_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
        codecReady_ = false;
    }
    if (syncReady_) {
        ogg_sync_clear(&sync_);
        syncReady_ = false;
    }
    lastRead_ = nullptr;
    lastReadBytes_ = 0;
}

bool FCWaveDecoder_VORBIS::readHeaders() {
    if (ogg_sync_pageout(&sync_, &page_) != 1) return false;
    ogg_stream_init(&stream_, ogg_page_serialno(&page_));
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
    bool good = ogg_stream_pagein(&stream_, &page_) == 0 && ogg_stream_packetout(&stream_, &packet_) == 1 &&
                vorbis_synthesis_headerin(&info_, &comment_, &packet_) >= 0;
    int headers = 1;
    while (good && headers < 3) {
        const int got = ogg_stream_packetout(&stream_, &packet_);
        if (got > 0) {
            good = vorbis_synthesis_headerin(&info_, &comment_, &packet_) >= 0;
            ++headers;
            continue;
        }
        if (got < 0) {
            good = false;
            break;
        }
        const int paged = ogg_sync_pageout(&sync_, &page_);
        if (paged > 0) {
            ogg_stream_pagein(&stream_, &page_);
        } else if (paged == 0) {
            good = readInput(false);
        }
    }
    if (good && info_.channels >= 1 && vorbis_synthesis_init(&dsp_, &info_) == 0) {
        vorbis_block_init(&dsp_, &vorbisBlock_);
        channels_ = info_.channels;
        codecReady_ = true;
        return true;
    }
    ogg_stream_clear(&stream_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
    return false;
}

void FCWaveDecoder_VORBIS::rewind() {
    while (!queue_.empty()) {
        Spill* spill = queue_.front();
        queue_.pop_front();
        spill->position = spill->count = 0;
        pool_.push_back(spill);
    }
    end_ = false;
    readOffset_ = 0;
    releaseCodec();
    if (!sourceOpen_) return;
    ogg_sync_init(&sync_);
    syncReady_ = true;
    if (!readInput(true) || !readHeaders()) {
        // A stream that cannot be parsed delivers no block.
        releaseCodec();
        mapping_.close();
        sourceOpen_ = false;
    }
}

void FCWaveDecoder_VORBIS::stop() { releaseCodec(); }

FCWaveDecoder_VORBIS::Spill* FCWaveDecoder_VORBIS::takeSpill() {
    if (pool_.empty()) {
        spills_.push_back(std::make_unique<Spill>());
        return spills_.back().get();
    }
    Spill* spill = pool_.front();
    pool_.pop_front();
    spill->position = spill->count = 0;
    return spill;
}

void FCWaveDecoder_VORBIS::deliver(const std::int16_t* samples, int count) {
    const int taken = std::min(count, wanted_);
    if (expand_) {
        for (int i = 0; i < taken; ++i) {
            *output_++ = samples[i];
            *output_++ = samples[i];
        }
    } else {
        std::memcpy(output_, samples, static_cast<std::size_t>(taken) * 2);
        output_ += taken;
    }
    wanted_ -= taken;
    for (int at = taken; at < count;) {
        Spill* spill = !queue_.empty() && queue_.back()->count < kSpillSamples ? queue_.back() : nullptr;
        if (!spill) {
            spill = takeSpill();
            queue_.push_back(spill);
        }
        const int n = std::min(count - at, kSpillSamples - spill->count);
        std::memcpy(spill->samples + spill->count, samples + at, static_cast<std::size_t>(n) * 2);
        spill->count += n;
        at += n;
    }
}

void FCWaveDecoder_VORBIS::drainPcm() {
    const int channels = std::min(channels_, 2);
    float** pcm = nullptr;
    int frames;
    std::int16_t converted[2048];
    while ((frames = vorbis_synthesis_pcmout(&dsp_, &pcm)) > 0) {
        const int n = std::min(frames, 1024);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) converted[i * channels + c] = toSample(pcm[c][i]);
        deliver(converted, n * channels);
        vorbis_synthesis_read(&dsp_, n);
    }
}

int FCWaveDecoder_VORBIS::produce(std::int16_t* out, int wanted, bool expand) {
    output_ = out;
    wanted_ = wanted;
    expand_ = expand;
    while (wanted_ > 0 && !queue_.empty()) {
        Spill* spill = queue_.front();
        const int n = std::min(wanted_, spill->count - spill->position);
        const std::int16_t* from = spill->samples + spill->position;
        if (expand_) {
            for (int i = 0; i < n; ++i) {
                *output_++ = from[i];
                *output_++ = from[i];
            }
        } else {
            std::memcpy(output_, from, static_cast<std::size_t>(n) * 2);
            output_ += n;
        }
        wanted_ -= n;
        spill->position += n;
        if (spill->position >= spill->count) {
            queue_.pop_front();
            spill->position = spill->count = 0;
            pool_.push_back(spill);
        }
    }
    if (wanted_ > 0 && !end_ && codecReady_) {
        while (true) {
            drainPcm();
            const int got = ogg_stream_packetout(&stream_, &packet_);
            if (got != 0) {
                if (got > 0 && vorbis_synthesis(&vorbisBlock_, &packet_) == 0)
                    vorbis_synthesis_blockin(&dsp_, &vorbisBlock_);
                continue;
            }
            if (wanted_ == 0 || end_) break;
            const int paged = ogg_sync_pageout(&sync_, &page_);
            if (paged > 0) {
                ogg_stream_pagein(&stream_, &page_);
                if (ogg_page_eos(&page_)) end_ = true;
            } else if (paged == 0 && !readInput(false)) {
                end_ = true;
            }
        }
    }
    const int written = wanted - wanted_;
    output_ = nullptr;
    if (wanted_ > 0 && end_ && queue_.empty()) releaseCodec();
    return written;
}

bool FCWaveDecoder_VORBIS::decodeBlock(FCWaveBlock& block) {
    if (!codecReady_) return false;
    std::memset(block.data, 0, static_cast<std::size_t>(block.size));
    // Whole frames of the block: part of one would swap left and right in
    // every block after it.
    const bool mono = channels_ == 1;
    const int frames = block.size / FCWaveBlock::kFrameBytes;
    const int wanted = mono ? frames : 2 * frames;
    // The last block of the stream is padded with zeros; once it was given,
    // the stream has ended.
    if (produce(block.samples(), wanted, mono) == 0) return false;
    block.checkSilence(0);
    return true;
}

int FCWaveDecoder_VORBIS::readSamples(std::int16_t* buffer, int n) {
    if (!codecReady_ || !buffer || n <= 0) return 0;
    return produce(buffer, n, false);
}
