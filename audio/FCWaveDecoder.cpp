/*
 * Settles which kind of sound a file holds and makes the decoder for that kind, next to the small
 * helpers the decoders share. The probe trusts the extension for two kinds and otherwise maps the
 * start of the file and compares signatures; its result is a number that create accepts. Creation
 * goes through one process-wide factory slot guarded by a mutex, and falls back to the built-in
 * switch while the slot is empty. The RIFF chunk walk serves both the probe and decoders that look
 * for their data.
 */
#include "audio/FCWaveDecoder.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "audio/FCWaveDecoder_ADPCM.h"
#include "audio/FCWaveDecoder_MP3.h"
#include "audio/FCWaveDecoder_PCM.h"
#include "audio/FCWaveDecoder_V.h"
#include "audio/FCWaveDecoder_VORBIS.h"
#include "audio/FCWaveDecoder_WMA.h"
#include "foundation/FCFileMapping.h"
#include "foundation/FCPathName.h"
#include "foundation/LittleEndian.h"

namespace {

// Guards the factory slot below; create and setFactory both take it before touching the slot.
std::mutex factoryLock;

// Made on first use and never deleted, so the slot stays valid while other static objects are
// built or destroyed.
FCWaveDecoder::Factory& installedFactory() {
    static FCWaveDecoder::Factory* factory = new FCWaveDecoder::Factory;
    return *factory;
}

// With nothrow, a failed allocation of the object gives null, the same answer as an unknown kind.
FCWaveDecoder* engineDecoder(int kind) {
    switch (kind) {
    case FCWaveDecoder::kPcm:
        return new (std::nothrow) FCWaveDecoder_PCM;
    case FCWaveDecoder::kAdpcm:
        return new (std::nothrow) FCWaveDecoder_ADPCM;
    case FCWaveDecoder::kMp3:
        return new (std::nothrow) FCWaveDecoder_MP3;
    case FCWaveDecoder::kWma:
        return new (std::nothrow) FCWaveDecoder_WMA;
    case FCWaveDecoder::kVorbis:
        return new (std::nothrow) FCWaveDecoder_VORBIS;
    case FCWaveDecoder::kBlockStream:
        return new (std::nothrow) FCWaveDecoder_V;
    default:
        return nullptr;
    }
}

// The kind of a RIFF/WAVE head: the format tag of its "fmt " chunk, which
// must start within the bytes seen.
int riffKind(const std::uint8_t* head, std::size_t length, std::size_t format) {
    // An offset of 0 means not found, since the chunk search starts at 12. The 10 bytes are the
    // chunk header and the two-byte tag: a chunk at 12 needs 22 bytes.
    if (format == 0 || format + 10 > length) return FCWaveDecoder::kUnknownFormat;
    const int tag = head[format + 8] | head[format + 9] << 8;
    if (tag == 1) return FCWaveDecoder::kPcm;
    if (tag == 17) return FCWaveDecoder::kAdpcm;
    return FCWaveDecoder::kUnknownFormat;
}

int kindOfHead(const std::uint8_t* head, std::size_t length) {
    // A RIFF/WAVE head is decided here for good: an unknown tag does not fall through to the
    // signatures below.
    if (length >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return riffKind(head, length, FCWaveDecoder::findRiffChunk(head, length, 12, "fmt "));
    static const std::uint8_t mpegFrame[3] = {0xFF, 0xFB, 0x92};
    static const std::uint8_t asfHeader[4] = {0x30, 0x26, 0xB2, 0x75};
    if (length >= 3 && std::memcmp(head, mpegFrame, 3) == 0) return FCWaveDecoder::kMp3;
    if (FCWaveDecoder_MP3::looksLikeMp3(head, length)) return FCWaveDecoder::kMp3;
    if (length >= 4 && std::memcmp(head, asfHeader, 4) == 0) return FCWaveDecoder::kWma;
    if (length >= 4 && std::memcmp(head, "OggS", 4) == 0) return FCWaveDecoder::kVorbis;
    return FCWaveDecoder::kUnknownFormat;
}

}  // namespace

// A chunk at 12 with 17 data bytes gives 12 + 8 + 17 + 1 = 38. The caller makes sure the 8 header
// bytes can be read.
std::size_t FCWaveDecoder::nextRiffChunk(const std::uint8_t* bytes, std::size_t at) {
    const std::size_t size = loadU32(bytes + at + 4);
    return at + 8 + size + (size & 1);
}

std::size_t FCWaveDecoder::findRiffChunk(const std::uint8_t* bytes, std::size_t length, std::size_t at,
                                         const char* id) {
    // The condition keeps the id and size readable; the data itself may run past the length.
    while (at + 8 <= length) {
        if (std::memcmp(bytes + at, id, 4) == 0) return at;
        at = nextRiffChunk(bytes, at);
    }
    return 0;
}

FCWaveDecoder::FCWaveDecoder() = default;

FCWaveDecoder::~FCWaveDecoder() = default;

void FCWaveDecoder::open(const UxArchiveIdEntry& /*entry*/, int /*argument*/) {}

void FCWaveDecoder::start() {}

void FCWaveDecoder::stop() {}

bool FCWaveDecoder::queryReserved() const { return false; }

int FCWaveDecoder::queryReservedValue() const { return 0; }

// Works in place, and positions count from 0 in each call, so word 9 of a call uses entry 1, a
// rotation by 13. A word of 1 at position 0 becomes 0x80 before the key is applied.
void FCWaveDecoder::descramble(pf::DWORD* words, int count) {
    if (key_ == 0 || wordCount_ <= 0 || count <= 0 || scrambleOff_ != 0 || !words) return;
    const int n = std::min(count, wordCount_);
    for (int i = 0; i < n; ++i) {
        const unsigned shift = static_cast<unsigned>(kScrambleRotations[static_cast<std::size_t>(i % 8)]) & 31u;
        const pf::DWORD word = words[i];
        // A shift of 0 is kept apart because shifting a 32-bit word right by 32 is undefined.
        const pf::DWORD rotated = shift == 0 ? word : (word << shift) | (word >> (32u - shift));
        words[i] = rotated ^ key_;
    }
}

void FCWaveDecoder::setScramble(pf::DWORD key, int wordCount, int scrambleOff) {
    key_ = key;
    wordCount_ = key != 0 ? wordCount : 0;
    scrambleOff_ = scrambleOff;
}

bool FCWaveDecoder::writesWholeBlocks() const {
    const int kind = getKind();
    return kind != kMp3 && kind != kVorbis;
}

int FCWaveDecoder::probeFormat(const char* path) {
    if (!path) return kUnreadable;
    const FCPathName name(path);
    // These two return before the file is opened, so even a missing file with such an extension
    // gets its kind.
    if (name.isExtension("v")) return kBlockStream;
    if (name.isExtension("ogg")) return kVorbis;

    FCFileMapping mapping;
    if (!mapping.openRead(path)) return kUnreadable;
    const pf::DWORD size = mapping.getSize();
    // A file shorter than 1024 bytes is viewed only up to its end.
    const pf::DWORD length = std::min<pf::DWORD>(size, 1024);
    const void* view = mapping.getView(0, length);
    const int kind = view ? kindOfHead(static_cast<const std::uint8_t*>(view), length) : kUnreadable;
    mapping.close();
    return kind;
}

FCWaveDecoder* FCWaveDecoder::create(int kind) {
    Factory factory;
    {
        // The factory is copied under the lock but called after it is released, so a factory may
        // itself call create or setFactory without a deadlock.
        std::lock_guard<std::mutex> guard(factoryLock);
        factory = installedFactory();
    }
    if (!factory) return engineDecoder(kind);
    try {
        return factory(kind);
    } catch (const std::bad_alloc&) {
        // Only running out of memory becomes null; other exceptions from the factory reach the
        // caller.
        return nullptr;
    }
}

FCWaveDecoder::Factory FCWaveDecoder::setFactory(Factory factory) {
    std::lock_guard<std::mutex> guard(factoryLock);
    return std::exchange(installedFactory(), std::move(factory));
}
