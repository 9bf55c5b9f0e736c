// FCWaveDecoder: the base of the decoders that turn a sound file (or an
// entry of a resource archive) into blocks of 2048 frames of 16-bit stereo
// at 44100 Hz, with the format probe, the descramble step of stored
// streams and the factory a channel creates its decoder through.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "foundation/UxArchiveIdFile.h"
#include "platform/kernel/Types.h"

class FCWaveBlock;

class FCWaveDecoder {
public:
    // Kinds (getKind) and what a caller may name when opening a channel.
    static constexpr int kPcm = 0;
    static constexpr int kAdpcm = 1;
    static constexpr int kMp3 = 2;
    static constexpr int kWma = 3;
    static constexpr int kVorbis = 4;
    static constexpr int kBlockStream = 5;
    // Probe results.
    static constexpr int kUnknownFormat = -1;
    static constexpr int kUnreadable = -2;

    // The rotation of each scrambled word, by its position modulo 8.
    static constexpr std::array<int, 8> kScrambleRotations = {7, 13, 3, 29, 19, 11, 23, 5};

    // Makes the decoder of a kind; null for a kind it does not know.
    using Factory = std::function<FCWaveDecoder*(int kind)>;

    FCWaveDecoder();
    virtual ~FCWaveDecoder();

    FCWaveDecoder(const FCWaveDecoder&) = delete;
    FCWaveDecoder& operator=(const FCWaveDecoder&) = delete;

    // Maps the source and rewinds. A source that cannot be read leaves the
    // decoder delivering no block. The argument is handed through unused.
    virtual void open(const char* path, int argument) = 0;
    // The base reads no archive entry.
    virtual void open(const UxArchiveIdEntry& entry, int argument);
    // Back to the first block.
    virtual void rewind() = 0;
    // True with the next 2048 frames in the block (the stream decoders fill
    // exactly the block's size), its silent flag set as it may be skipped;
    // false at the end of the stream.
    virtual bool decodeBlock(FCWaveBlock& block) = 0;
    virtual int getKind() const = 0;
    // Playing starts and stops; the base does nothing.
    virtual void start();
    virtual void stop();
    // Reserved queries; nothing asks them.
    virtual bool queryReserved() const;
    virtual int queryReservedValue() const;
    // Rotates each of the first min(count, word count) words left by its
    // rotation and combines it with the key by exclusive or; nothing
    // without a key, words or count, or with scrambling off.
    virtual void descramble(pf::DWORD* words, int count);

    // Key as given; the word count only with a key.
    void setScramble(pf::DWORD key, int wordCount, int scrambleOff);
    pf::DWORD getKey() const { return key_; }
    int getWordCount() const { return wordCount_; }
    int getScrambleOff() const { return scrambleOff_; }

    // Whether one decodeBlock writes a whole block of 2048 frames whatever
    // the block's size (all kinds but the MP3 and Ogg Vorbis streams).
    bool writesWholeBlocks() const;

    // The kind of a file: "v" and "ogg" by extension (not read), else by
    // its first 1024 bytes. kUnreadable when the file cannot be mapped,
    // kUnknownFormat for a format it does not know.
    static int probeFormat(const char* path);

    // A decoder of the kind through the installed factory; null for an
    // unknown kind or when memory runs out.
    static FCWaveDecoder* create(int kind);
    // Installs a factory (empty: the engine's own); returns the one there.
    static Factory setFactory(Factory factory);

    // RIFF chunks: an 8-byte header (id, little-endian size), the data, and
    // a pad byte after data of odd size. The offset of the first chunk
    // named `id` whose header starts at or after `at` and lies within the
    // first `length` bytes; 0 when there is none.
    static std::size_t findRiffChunk(const std::uint8_t* bytes, std::size_t length, std::size_t at, const char* id);
    // The offset of the chunk after the one whose header is at `at`.
    static std::size_t nextRiffChunk(const std::uint8_t* bytes, std::size_t at);

protected:
    int scrambleOff_ = 0;
    pf::DWORD key_ = 0;
    int wordCount_ = 0;
    // The archive entry the decoder was opened with (kinds 4 and 5).
    UxArchiveIdEntry entry_;
};
