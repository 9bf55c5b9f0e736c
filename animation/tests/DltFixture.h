// Delta animation files built byte by byte for the tests: the header, then
// one record per call, little-endian word by word. LZ data are coded with
// FCCompress, the codec the files are written with.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "animation/UxDeltaDecoder.h"
#include "foundation/FCCompress.h"
#include "foundation/FCFile.h"
#include "foundation/LittleEndian.h"

namespace dlt_test {

using Bytes = std::vector<std::uint8_t>;
using D = UxDeltaDecoder;

constexpr pf::DWORD kFull = 32u << D::kDepthShift;
constexpr pf::DWORD kIndexed = 8u << D::kDepthShift;

inline pf::DWORD coding(int c) { return static_cast<pf::DWORD>(c) << D::kCodingShift; }
inline pf::DWORD loopStart(int n) { return static_cast<pf::DWORD>(n) << D::kLoopCountShift; }

// Full-colour pixels as data bytes.
inline Bytes pixelBytes(const std::vector<pf::DWORD>& pixels) {
    Bytes out;
    for (pf::DWORD p : pixels) appendU32(out, p);
    return out;
}

// The LZ stream of the data; stored is set when the codec kept them as
// they are.
inline Bytes lzCode(const Bytes& data, bool* stored = nullptr) {
    FCCompress codec;
    pf::BYTE* out = nullptr;
    const int n = codec.encode(&out, data.data(), static_cast<int>(data.size()), 0);
    Bytes coded(out, out + n);
    FCCompress::freeBuffer(out);
    if (stored != nullptr) *stored = n == static_cast<int>(data.size());
    return coded;
}

// Reads the bytes into the decoder through a memory file, with the decode
// offset.
inline bool readBytes(UxDeltaDecoder& decoder, const Bytes& bytes, int x = 0, int y = 0) {
    FCFile file;
    file.openMemory(64, nullptr);
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    file.seek(pf::FILE_BEGIN, 0);
    return decoder.read(file, 0, x, y, nullptr);
}

struct Rect {
    pf::DWORD x, y, w, h;
};

class DltFile {
public:
    DltFile(pf::DWORD width, pf::DWORD height, pf::DWORD flags, pf::DWORD version = 0x0103, bool tagged = true)
        : width_(width), height_(height) {
        for (pf::DWORD word : {version, width, height, pf::DWORD{0}, flags, pf::DWORD{50}, pf::DWORD{0},
                               tagged ? D::kTag : pf::DWORD{0}}) {
            appendU32(bytes_, word);
        }
    }

    // Any record: the flags, then the size unless it is a block end, the
    // rectangle when the flags have none of whole area, no update, block
    // end, and the mask size with the mask bit; then the data.
    DltFile& record(pf::DWORD flags, const Bytes& colour, const Rect& rect = {}, const Bytes* mask = nullptr) {
        appendU32(bytes_, flags);
        ++pages_;
        if ((flags & D::kPageBlockEnd) != 0) return *this;
        appendU32(bytes_, static_cast<pf::DWORD>(colour.size()));
        if ((flags & (D::kPageWholeArea | D::kPageNoUpdate)) == 0) {
            for (pf::DWORD w : {rect.x, rect.y, rect.w, rect.h}) appendU32(bytes_, w);
        }
        if ((flags & D::kPageMask) != 0) appendU32(bytes_, mask != nullptr ? static_cast<pf::DWORD>(mask->size()) : 0);
        bytes_.insert(bytes_.end(), colour.begin(), colour.end());
        if (mask != nullptr) bytes_.insert(bytes_.end(), mask->begin(), mask->end());
        return *this;
    }

    // 256 entries: index i is (blue, green, red) = (i, 255 - i, 7).
    DltFile& palette() {
        Bytes entries;
        for (int i = 0; i < 256; ++i) {
            entries.insert(entries.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7, 0});
        }
        return record(0xE02, entries);
    }
    static pf::DWORD paletteColour(int index) {
        return 7u << 16 | static_cast<pf::DWORD>(255 - index) << 8 | static_cast<pf::DWORD>(index);
    }

    DltFile& snapshotRaw(const Bytes& colour, const Bytes* mask = nullptr) {
        return record(coding(D::kSnapshotRaw) | D::kPageWholeArea | (mask ? D::kPageMask : 0), colour, {}, mask);
    }
    DltFile& snapshotLz(const Bytes& colour, const Bytes* mask = nullptr) {
        const Bytes coded = lzCode(colour);
        const Bytes codedMask = mask != nullptr ? lzCode(*mask) : Bytes{};
        return record(coding(D::kSnapshotLz) | D::kPageWholeArea | (mask ? D::kPageMask : 0), coded, {},
                      mask ? &codedMask : nullptr);
    }
    // A raw delta page; rows bottom-up unless topDown.
    DltFile& raw(const Rect& rect, const Bytes& colour, const Bytes* mask = nullptr, pf::DWORD extra = 0,
                 bool topDown = false) {
        const pf::DWORD flags = coding(D::kRaw) | (topDown ? 0 : D::kPageBottomUp) | (mask ? D::kPageMask : 0) | extra;
        return record(flags, colour, rect, mask);
    }
    // An LZ delta page (bottom-up); data the codec cannot shrink are
    // stored with their bit.
    DltFile& lz(const Rect& rect, const Bytes& colour, const Bytes* mask = nullptr, pf::DWORD extra = 0) {
        bool stored = false;
        bool maskStored = false;
        const Bytes coded = lzCode(colour, &stored);
        const Bytes codedMask = mask != nullptr ? lzCode(*mask, &maskStored) : Bytes{};
        pf::DWORD flags = coding(D::kLz) | D::kPageBottomUp | extra;
        if (stored) flags |= D::kPageStored;
        if (mask != nullptr) flags |= D::kPageMask | (maskStored ? D::kPageMaskStored : 0);
        return record(flags, coded, rect, mask ? &codedMask : nullptr);
    }
    DltFile& noUpdate(pf::DWORD extra = 0) { return record(D::kPageNoUpdate | D::kPageBottomUp | extra, {}); }
    DltFile& blockEnd() { return record(D::kPageBlockEnd, {}); }

    // The file, its page count set to the records written.
    Bytes bytes() const {
        Bytes out = bytes_;
        storeU32(out.data() + 12, pages_);
        return out;
    }
    std::string text() const {
        const Bytes b = bytes();
        return std::string(b.begin(), b.end());
    }

private:
    pf::DWORD width_;
    pf::DWORD height_;
    pf::DWORD pages_ = 0;
    Bytes bytes_;
};

// ---- Mutation fuzzing ----

// The bytes damaged in a few small ways: bits flipped, bytes and words
// replaced, cut short, runs removed or repeated elsewhere.
inline Bytes damage(Bytes bytes, std::mt19937& gen) {
    const unsigned edits = 1 + gen() % 4;
    for (unsigned e = 0; e < edits; ++e) {
        // The header stays readable most of the time, so that the records
        // are reached.
        const std::size_t first = gen() % 8 == 0 ? 0 : std::min<std::size_t>(32, bytes.size());
        if (bytes.size() <= first) {
            bytes.push_back(static_cast<std::uint8_t>(gen()));
            continue;
        }
        const std::size_t at = first + gen() % (bytes.size() - first);
        switch (gen() % 6) {
        case 0:
            bytes[at] ^= static_cast<std::uint8_t>(1u << (gen() % 8));
            break;
        case 1:
            bytes[at] = static_cast<std::uint8_t>(gen());
            break;
        case 2:
            bytes.resize(at);
            break;
        case 3: {
            // A word set to a small, a large or an extreme value.
            static const pf::DWORD values[] = {0, 1, 3, 4, 255, 0x8000, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
            const std::size_t word = at & ~std::size_t{3};
            if (word + 4 <= bytes.size()) storeU32(bytes.data() + word, values[gen() % std::size(values)]);
            break;
        }
        case 4: {
            const std::size_t n = std::min<std::size_t>(1 + gen() % 16, bytes.size() - at);
            bytes.erase(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
            break;
        }
        default: {
            const std::size_t n = std::min<std::size_t>(1 + gen() % 16, bytes.size() - at);
            const Bytes slice(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
            bytes.insert(bytes.begin() + static_cast<long>(gen() % (bytes.size() + 1)), slice.begin(), slice.end());
            break;
        }
        }
    }
    // The version stays known: a newer one only adds its warning box.
    if (bytes.size() >= 4) storeU32(bytes.data(), 0x0103);
    return bytes;
}

// Valid files of each kind: 256 colours with palette, snapshot, LZ and raw
// deltas, masks and loop points; full colour with an LZ snapshot, pages
// for both LZ paths and the loop option.
inline std::vector<Bytes> fuzzSeeds() {
    std::vector<Bytes> seeds;
    {
        DltFile f(8, 4, kIndexed | D::kHeaderMaskBits | D::kHeaderLoop);
        Bytes picture(32);
        for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i % 5);
        const Bytes mask(32, 200);
        f.palette().snapshotRaw(picture, &mask);
        f.lz({0, 0, 8, 4}, Bytes(32, 3), &mask, loopStart(2));
        f.raw({2, 1, 3, 2}, Bytes(6, 7), nullptr, D::kPageLoopEnd).noUpdate();
        f.lz({1, 1, 4, 2}, Bytes(8, 9)).blockEnd();
        seeds.push_back(f.bytes());
    }
    {
        DltFile f(8, 4, kFull | D::kHeaderMaskBits | D::kHeaderLoop);
        std::vector<pf::DWORD> pixels(32);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<pf::DWORD>(i * 0x030201);
        Bytes mask(32);
        for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<std::uint8_t>(i * 8);
        f.snapshotLz(pixelBytes(pixels), &mask);
        f.lz({0, 1, 8, 2}, pixelBytes(std::vector<pf::DWORD>(16, 0x00AA0000)), &mask);
        f.lz({2, 0, 4, 4}, pixelBytes(std::vector<pf::DWORD>(16, 0x44)), nullptr, loopStart(3));
        f.raw({0, 0, 2, 2}, pixelBytes({1, 2, 3, 4}), nullptr, D::kPageLoopEnd | loopStart(2), true);
        f.raw({7, 3, 1, 1}, pixelBytes({5}), nullptr, D::kPageLoopEnd);
        f.blockEnd();
        seeds.push_back(f.bytes());
    }
    {
        DltFile f(4, 2, kIndexed | D::kHeaderAlphaOnly);
        f.snapshotLz(Bytes(8, 100)).lz({0, 0, 4, 2}, Bytes{254, 254, 3, 3, 254, 254, 3, 3}).blockEnd();
        seeds.push_back(f.bytes());
    }
    return seeds;
}

// A list file's text damaged in a few small ways: characters of list
// syntax put in, replaced or runs removed.
inline std::string damageList(std::string text, std::mt19937& gen) {
    static const std::string alphabet = "#;/*{}\t\n ,-0123456789xb";
    const unsigned edits = 1 + gen() % 6;
    for (unsigned e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = gen() % text.size();
        switch (gen() % 3) {
        case 0:
            text[at] = alphabet[gen() % alphabet.size()];
            break;
        case 1:
            text.erase(at, 1 + gen() % 8);
            break;
        default:
            text.insert(at, 1, alphabet[gen() % alphabet.size()]);
            break;
        }
    }
    return text;
}

}  // namespace dlt_test
