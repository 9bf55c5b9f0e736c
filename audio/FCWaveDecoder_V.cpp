/*
 * Decodes a mapped stream of coded blocks, or passes the calls on to an inner Vorbis decoder when
 * the data starts with the Ogg mark. Both open methods end in startStream, which takes the counts
 * from the header and rewinds. decodeBlock picks decodeFull or decodeLast by the number of blocks
 * delivered so far, and both advance cursor_ over one code byte and its payload. data_, end_ and
 * cursor_ point into the mapping, so it must stay open while blocks are decoded. The ADPCM state
 * runs on from block to block until a rewind or a silent block resets it.
 */
#include "audio/FCWaveDecoder_V.h"

#include <algorithm>
#include <cstring>

#include "audio/FCWaveBlock.h"
#include "audio/FCWaveDecoder_VORBIS.h"
#include "foundation/FCFileUty.h"
#include "foundation/LittleEndian.h"

namespace {

// The pointer is taken by reference, so each call moves the caller's output on by one stereo
// frame.
void writeMono(std::int16_t*& out, int value) {
    *out++ = static_cast<std::int16_t>(value);
    *out++ = static_cast<std::int16_t>(value);
}

std::int16_t loadSample(const std::uint8_t* p) { return static_cast<std::int16_t>(loadU16(p)); }

// Whether the first bytes of a mapped file or entry say "OggS".
bool startsOgg(FCFileMapping& mapping, const UxArchiveIdEntry* entry) {
    pf::DWORD granted = 0;
    const void* head = entry ? entry->mapRange(mapping, 0, 4, granted) : mapping.getView(0, 4);
    // getView reports no granted length, so for a plain file it is taken from the file size; a
    // file under four bytes fails the test below.
    if (!entry && head) granted = std::min<pf::DWORD>(4, mapping.getSize());
    return head && granted >= 4 && std::memcmp(head, "OggS", 4) == 0;
}

}  // namespace

// Constructor and destructor are defined here because inner_ needs the complete Vorbis class to
// delete it, and the header only declares that class.
FCWaveDecoder_V::FCWaveDecoder_V() = default;

FCWaveDecoder_V::~FCWaveDecoder_V() = default;

int FCWaveDecoder_V::fullPayload(int code) {
    switch (code) {
    case 1: return 512;
    case 2: return 8192;
    case 3: return 4096;
    case 4: return 2048;
    case 6: return 4096;
    case 7: return 1024;
    default: return 0;
    }
}

void FCWaveDecoder_V::close() {
    inner_.reset();
    mapping_.close();
    data_ = end_ = cursor_ = nullptr;
    blockCount_ = delivered_ = lastAmount_ = 0;
}

bool FCWaveDecoder_V::startStream(const std::uint8_t* data, std::size_t size) {
    if (!data || size < kHeaderBytes) {
        close();
        return false;
    }
    data_ = data;
    end_ = data + size;
    // Two 16-bit little-endian counts at offsets 4 and 6; blockCount_ includes the last, shorter
    // block.
    blockCount_ = loadU16(data + 4);
    lastAmount_ = loadU16(data + 6);
    delivered_ = 0;
    rewind();
    return true;
}

void FCWaveDecoder_V::open(const char* path, int argument) {
    close();
    entry_ = UxArchiveIdEntry();
    if (!path || !FCFileUty::exists(path) || !mapping_.openRead(path)) return;
    if (startsOgg(mapping_, nullptr)) {
        // The inner decoder opens the file through a mapping of its own, so this one is given up
        // first.
        mapping_.close();
        inner_ = std::make_unique<FCWaveDecoder_VORBIS>();
        inner_->open(path, argument);
        return;
    }
    // A failed mapping arrives as null, and startStream then closes the decoder.
    startStream(static_cast<const std::uint8_t*>(mapping_.mapAll()), mapping_.getSize());
}

void FCWaveDecoder_V::open(const UxArchiveIdEntry& entry, int argument) {
    close();
    if (!FCFileUty::exists(entry.getName().getText())) return;
    entry_ = entry;
    if (!mapping_.openRead(entry.getName().getText())) return;
    if (startsOgg(mapping_, &entry_)) {
        mapping_.close();
        inner_ = std::make_unique<FCWaveDecoder_VORBIS>();
        inner_->open(entry_, argument);
        return;
    }
    startStream(static_cast<const std::uint8_t*>(entry_.map(mapping_)), entry_.getSize());
}

void FCWaveDecoder_V::resetAdpcm() {
    adpcm_ = ImaAdpcm::State();
    previous_ = 0;
}

void FCWaveDecoder_V::rewind() {
    if (inner_) {
        inner_->rewind();
        return;
    }
    if (!data_) return;
    cursor_ = data_ + kHeaderBytes;
    delivered_ = 0;
    resetAdpcm();
}

void FCWaveDecoder_V::decodeAdpcm(const std::uint8_t* codes, int count, bool midpoints, std::int16_t* out) {
    for (int i = 0; i < count; ++i) {
        // Even positions take the high four bits, odd ones the low: the byte 0x3A gives code 3,
        // then 10.
        const unsigned code = (i & 1) ? codes[i / 2] & 15 : codes[i / 2] >> 4;
        const int sample = ImaAdpcm::step(adpcm_, code);
        if (midpoints) {
            // previous_ is a member so that the midpoint at the start of a block can use the last
            // sample of the block before.
            writeMono(out, (previous_ + sample) >> 1);
            previous_ = sample;
        }
        writeMono(out, sample);
    }
}

bool FCWaveDecoder_V::decodeFull(FCWaveBlock& block) {
    if (cursor_ >= end_) return false;
    const int code = *cursor_;
    const int payload = fullPayload(code);
    // The payload is checked before cursor_ moves or a sample is written, so a cut-off block
    // leaves the output as it was.
    if (end_ - (cursor_ + 1) < payload) return false;
    ++cursor_;
    std::int16_t* out = block.samples();
    const std::uint8_t* in = cursor_;
    switch (code) {
    case 0:
        // Silence has no payload; the flag stands for the samples, which are not cleared here.
        block.flags |= FCWaveBlock::kSilent;
        resetAdpcm();
        return true;
    case 1: decodeAdpcm(in, 1024, true, out); break;
    case 2:
        for (int i = 0; i < FCWaveBlock::kSamples; ++i) out[i] = loadSample(in + 2 * i);
        break;
    case 3:
    case 6:
        for (int i = 0; i < FCWaveBlock::kFrames; ++i) writeMono(out, loadSample(in + 2 * i));
        break;
    case 4: {
        // Half rate: 1024 samples become 2048 frames. The first has no predecessor in the block
        // and is written twice; later ones follow a midpoint, such as 107 - (107 - 100) / 2 = 104
        // between 100 and 107.
        int previous = loadSample(in);
        writeMono(out, previous);
        writeMono(out, previous);
        for (int i = 1; i < 1024; ++i) {
            const int sample = loadSample(in + 2 * i);
            writeMono(out, sample - (sample - previous) / 2);
            writeMono(out, sample);
            previous = sample;
        }
        break;
    }
    case 7: decodeAdpcm(in, 2048, false, out); break;
    default:
        return true;  // no payload: the block keeps what it held
    }
    block.flags &= ~FCWaveBlock::kSilent;
    cursor_ += payload;
    return true;
}

bool FCWaveDecoder_V::decodeLast(FCWaveBlock& block) {
    if (cursor_ >= end_) return false;
    std::memset(block.data, 0, FCWaveBlock::kBytes);
    const int code = *cursor_;
    // At most one block of frames, whatever f says.
    const int f = std::min(lastAmount_, code == 2 || code == 6 ? FCWaveBlock::kFrames : FCWaveBlock::kFrames / 2);
    int payload = 0;
    switch (code) {
    case 1: payload = f / 2; break;
    case 2:
    case 3: payload = 4 * f; break;
    case 4:
    case 6: payload = 2 * f; break;
    default: break;
    }
    if (end_ - (cursor_ + 1) < payload) return false;
    ++cursor_;
    std::int16_t* out = block.samples();
    const std::uint8_t* in = cursor_;
    switch (code) {
    case 0:
        block.flags |= FCWaveBlock::kSilent;
        resetAdpcm();
        return true;
    // An odd f loses its last unit: f = 301 has 150 payload bytes, hence 300 codes and 600 frames.
    case 1: decodeAdpcm(in, 2 * (f / 2), true, out); break;
    case 2:
        for (int i = 0; i < 2 * f; ++i) out[i] = loadSample(in + 2 * i);
        break;
    case 3:
        for (int i = 0; i < 2 * f; ++i) writeMono(out, loadSample(in + 2 * i));
        break;
    case 4:
        // Here each sample is simply doubled, without the midpoints of a full block.
        for (int i = 0; i < f; ++i) {
            const int sample = loadSample(in + 2 * i);
            writeMono(out, sample);
            writeMono(out, sample);
        }
        break;
    case 6:
        for (int i = 0; i < f; ++i) writeMono(out, loadSample(in + 2 * i));
        break;
    default:
        return true;  // nothing written: the zeroed block
    }
    block.flags &= ~FCWaveBlock::kSilent;
    cursor_ += payload;
    return true;
}

bool FCWaveDecoder_V::decodeBlock(FCWaveBlock& block) {
    if (inner_) return inner_->decodeBlock(block);
    if (!data_ || !cursor_) return false;
    // k is the number of the block to deliver, from 1. With blockCount_ 3, blocks 1 and 2 are full
    // and block 3 is the last; a lastAmount_ of 0 means that it is not delivered.
    const int k = delivered_ + 1;
    bool delivered = false;
    if (k < blockCount_) delivered = decodeFull(block);
    else if (k == blockCount_ && lastAmount_ > 0) delivered = decodeLast(block);
    if (!delivered) {
        // With the cursor at the end, later calls fail too until a rewind.
        cursor_ = end_;  // the stream has ended
        return false;
    }
    delivered_ = k;
    return true;
}
