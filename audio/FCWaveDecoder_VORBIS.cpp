/*
 * Decodes an Ogg Vorbis stream on demand into 16-bit samples. Bytes travel from the mapping
 * through fillInput and readInput into the Ogg sync state, then as pages and packets into the
 * Vorbis synthesis, and drainPcm converts what comes out. produce drives this path: it serves
 * samples left in the spill queue first, then decodes until the request is met or the stream ends,
 * and queues the surplus. rewind builds the codec state anew from the first byte, so it has to
 * succeed before any block can be decoded. The open methods call it themselves.
 */
#include "audio/FCWaveDecoder_VORBIS.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "audio/FCWaveBlock.h"

namespace {

// Samples convert as libvorbisfile's ov_read converts them: scaled by 32768,
// rounded to the nearest integer (halves to even, the processor's rounding)
// and clamped to -32768 .. 32767; a value that fits no 32-bit integer (and
// NaN) becomes -32768, as the processor's conversion gives it there.
constexpr float kSampleScale = 32768.0f;

// For example, 0.5 gives 16384, while 1.0 gives 32768 and is clamped to 32767.
std::int16_t toSample(float value) {
    const int rounded = _mm_cvtss_si32(_mm_set_ss(value * kSampleScale));
    return static_cast<std::int16_t>(std::clamp(rounded, -32768, 32767));
}

// n frames of one or two channels, interleaved into out; four frames at a
// time with the same conversion, the saturating pack doing the clamp.
void convertFrames(float* const* pcm, int channels, int n, std::int16_t* out) {
    const __m128 scale = _mm_set1_ps(kSampleScale);
    int i = 0;
    if (channels == 2) {
        const float* left = pcm[0];
        const float* right = pcm[1];
        for (; i + 4 <= n; i += 4) {
            const __m128i l = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(left + i), scale));
            const __m128i r = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(right + i), scale));
            // The low unpack gives l0 r0 l1 r1 and the high one l2 r2 l3 r3, so the pack yields
            // four stereo frames in output order.
            const __m128i packed = _mm_packs_epi32(_mm_unpacklo_epi32(l, r), _mm_unpackhi_epi32(l, r));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), packed);
        }
        // The one to three frames left over go through the scalar conversion, which gives the same
        // results.
        for (; i < n; ++i) {
            out[2 * i] = toSample(left[i]);
            out[2 * i + 1] = toSample(right[i]);
        }
        return;
    }
    const float* mono = pcm[0];
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(mono + i), scale));
        const __m128i b = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(mono + i + 4), scale));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(a, b));
    }
    for (; i < n; ++i) out[i] = toSample(mono[i]);
}

}  // namespace

// spills_ owns the buffers for the life of the decoder; pool_ and queue_ hold plain pointers to
// them, and a buffer moves between the two.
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
    // byEntry_ decides in fillInput whether offsets count within the entry or within the whole
    // file.
    byEntry_ = false;
    entry_ = UxArchiveIdEntry();
    if (!path || !mapping_.openRead(path)) return;
    mapping_.setViewMultiple(static_cast<int>(kViewMultiple));
    sourceOpen_ = true;
    // sourceOpen_ must be set before this call, as rewind stops early without it.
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
    // This test also keeps the subtraction below from wrapping, since both values are unsigned.
    if (readOffset_ >= size) return 0;
    pf::DWORD length = std::min<pf::DWORD>(static_cast<pf::DWORD>(n), size - readOffset_);
    const void* from = nullptr;
    if (byEntry_) {
        pf::DWORD granted = 0;
        from = entry_.mapRange(mapping_, readOffset_, length, granted);
        // An entry may grant fewer bytes than asked; the offset then advances only by those, and
        // the next call goes on from there.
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
    // The buffer belongs to the sync state; bytes put there count only once ogg_sync_wrote is told
    // of them, so a failed read adds nothing.
    char* buffer = ogg_sync_buffer(&sync_, kReadBytes);
    if (!buffer) return false;
    int n;
    if (descrambleIt) {
        // Descrambled as words, which the stream's buffer may not align.
        pf::DWORD words[kReadBytes / 4];
        n = fillInput(words, kReadBytes);
        if (n <= 0) return false;
        // Only whole words are passed on: of 4094 bytes, 1023 words are, and the last two bytes
        // are copied as they were read.
        descramble(words, n / 4);
        std::memcpy(buffer, words, static_cast<std::size_t>(n));
    } else {
        n = fillInput(buffer, kReadBytes);
        if (n <= 0) return false;
    }
    ogg_sync_wrote(&sync_, n);
    lastRead_ = buffer;
    lastReadBytes_ = n;
    return true;
}

void FCWaveDecoder_VORBIS::releaseCodec() {
    // The two flags let this run at any stage and more than once: the sync state exists before the
    // headers are parsed, the rest only after readHeaders succeeded. The info structure is cleared
    // last because the synthesis state refers to it.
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
    // The first page has to be complete within the piece that rewind has read; otherwise the
    // stream is refused before anything here needs clearing.
    if (ogg_sync_pageout(&sync_, &page_) != 1) return false;
    ogg_stream_init(&stream_, ogg_page_serialno(&page_));
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
    bool good = ogg_stream_pagein(&stream_, &page_) == 0 && ogg_stream_packetout(&stream_, &packet_) == 1 &&
                vorbis_synthesis_headerin(&info_, &comment_, &packet_) >= 0;
    int headers = 1;
    // Vorbis needs three header packets (identification, comment, setup) before synthesis can
    // start. A packet may span pages, so a result of 0 asks for another page, and a missing page
    // for more input.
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
            // Input that runs out before the third header ends the loop as a failure.
            good = readInput(false);
        }
    }
    if (good && info_.channels >= 1 && vorbis_synthesis_init(&dsp_, &info_) == 0) {
        vorbis_block_init(&dsp_, &vorbisBlock_);
        channels_ = info_.channels;
        codecReady_ = true;
        return true;
    }
    // codecReady_ is still false here, so releaseCodec would pass these over; they are cleared by
    // hand. The sync state is left to the caller.
    ogg_stream_clear(&stream_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
    return false;
}

void FCWaveDecoder_VORBIS::rewind() {
    // Samples decoded before the rewind must not be heard after it, so queued buffers go back to
    // the pool unread.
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
    // Only this first piece is read with descrambling; later reads pass false.
    if (!readInput(true) || !readHeaders()) {
        // A stream that cannot be parsed delivers no block.
        releaseCodec();
        mapping_.close();
        // With the source marked closed, later rewinds return early and do not try the stream
        // again.
        sourceOpen_ = false;
    }
}

void FCWaveDecoder_VORBIS::stop() { releaseCodec(); }

FCWaveDecoder_VORBIS::Spill* FCWaveDecoder_VORBIS::takeSpill() {
    // An empty pool makes the set grow. The new buffer joins the pool once it has been emptied, so
    // the pool can end up larger than it began.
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
    // wanted_ counts stream samples, not output samples: an expanded mono sample lowers it by one
    // but writes two. With 100 wanted and 2048 given, 100 go out and 1948 into spills.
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
        // The surplus is appended to the newest buffer while it has room, which keeps the samples
        // in stream order.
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
    // Streams of more than two channels keep their first two; the others are not converted.
    const int channels = std::min(channels_, 2);
    float** pcm = nullptr;
    int frames;
    std::int16_t converted[2048];
    while ((frames = vorbis_synthesis_pcmout(&dsp_, &pcm)) > 0) {
        // At most 1024 frames a round, since converted holds 2048 samples, or 1024 stereo frames.
        const int n = std::min(frames, 1024);
        const int count = n * channels;
        if (!expand_ && count <= wanted_) {
            // All of them are wanted as they are: straight into the output.
            convertFrames(pcm, channels, n, output_);
            output_ += count;
            wanted_ -= count;
        } else {
            convertFrames(pcm, channels, n, converted);
            deliver(converted, count);
        }
        // Tells the synthesis that n frames were used; without it the same frames would come back
        // and the loop would not end.
        vorbis_synthesis_read(&dsp_, n);
    }
}

int FCWaveDecoder_VORBIS::produce(std::int16_t* out, int wanted, bool expand) {
    output_ = out;
    wanted_ = wanted;
    expand_ = expand;
    // Older samples come first: fresh ones may reach the output directly only when the queue is
    // empty.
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
        // The loop leaves only when the page in hand has no more packets, even if the request was
        // met earlier. Whatever those packets yield beyond the request lands in spills.
        while (true) {
            drainPcm();
            const int got = ogg_stream_packetout(&stream_, &packet_);
            // A negative result marks a gap in the data; it is skipped and decoding goes on with
            // the next packet.
            if (got != 0) {
                if (got > 0 && vorbis_synthesis(&vorbisBlock_, &packet_) == 0)
                    vorbis_synthesis_blockin(&dsp_, &vorbisBlock_);
                continue;
            }
            // end_ is tested after the packets ran out, so those of the final page are still
            // decoded.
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
    // The codec is kept while spills remain, because decodeBlock and readSamples refuse once it is
    // gone.
    if (wanted_ > 0 && end_ && queue_.empty()) releaseCodec();
    return written;
}

bool FCWaveDecoder_VORBIS::decodeBlock(FCWaveBlock& block) {
    if (!codecReady_) return false;
    // Whole frames of the block: part of one would swap left and right in
    // every block after it.
    const bool mono = channels_ == 1;
    const int frames = block.size / FCWaveBlock::kFrameBytes;
    const int wanted = mono ? frames : 2 * frames;
    // The last block of the stream is padded with zeros; once it was given,
    // the stream has ended.
    const int written = produce(block.samples(), wanted, mono);
    // Bytes written so far: 1000 stream samples fill 2000 bytes of stereo, or 4000 when mono is
    // doubled.
    const std::size_t filled = static_cast<std::size_t>(mono ? 2 * written : written) * 2;
    if (filled < static_cast<std::size_t>(block.size)) {
        std::memset(block.data + filled, 0, static_cast<std::size_t>(block.size) - filled);
    }
    if (written == 0) return false;
    block.checkSilence(0);
    return true;
}

int FCWaveDecoder_VORBIS::readSamples(std::int16_t* buffer, int n) {
    if (!codecReady_ || !buffer || n <= 0) return 0;
    // Unlike decodeBlock, this neither doubles mono nor pads a short result with zeros.
    return produce(buffer, n, false);
}
