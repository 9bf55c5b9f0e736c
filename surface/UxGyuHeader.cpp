/*
 * Moves the picture header between a file, a byte buffer and its fields, and derives row sizes
 * from those fields. Reading collects the eight words in a local buffer, hands them to setWords
 * and then lets the colour table read itself from the position that follows. Writing mirrors this
 * order through appendHeader, so a change to the layout has to be made in both setWords and
 * appendHeader.
 */
#include "surface/UxGyuHeader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/LittleEndian.h"

UxGyuHeader::UxGyuHeader() = default;

void UxGyuHeader::resetHeader() {
    magic_ = 0;
    flags_ = 0;
    key_ = kNoKey;
    bitsPerPixel_ = 0;
    width_ = 0;
    height_ = 0;
    colorSize_ = 0;
    alphaSize_ = 0;
    table_.clear();
}

FCSize UxGyuHeader::pictureSize(const char* path) {
    if (!FCFileUty::isFile(path)) return {};
    FCFile file;
    if (file.openRead(path, true) != 0) return {};
    UxGyuHeader header;
    if (!header.read(file)) return {};
    return {header.getWidth(), header.getHeight()};
}

bool UxGyuHeader::read(FCFile& file) {
    pf::BYTE words[kWordsSize];
    // The magic is read on its own so that a foreign file leaves the fields as they were; the file
    // position has still moved.
    if (file.read(words, 4) != 4 || loadU32(words) != kMagic) return false;
    if (file.read(words + 4, kWordsSize - 4) != kWordsSize - 4) {
        resetHeader();
        return false;
    }
    setWords(words, kWordsSize);
    if (!table_.read(file)) {
        resetHeader();
        return false;
    }
    return true;
}

void UxGyuHeader::setWords(const pf::BYTE* bytes, std::size_t count) {
    pf::BYTE words[kWordsSize] = {};
    // Starting from zeros and copying at most 32 bytes makes words beyond a short input read as 0.
    std::memcpy(words, bytes, std::min<std::size_t>(count, kWordsSize));
    magic_ = loadU32(words);
    flags_ = loadU32(words + 4);
    key_ = static_cast<pf::LONG>(loadU32(words + 8));
    bitsPerPixel_ = loadU32(words + 12);
    width_ = static_cast<pf::LONG>(loadU32(words + 16));
    height_ = static_cast<pf::LONG>(loadU32(words + 20));
    colorSize_ = loadU32(words + 24);
    alphaSize_ = loadU32(words + 28);
}

void UxGyuHeader::appendHeader(std::vector<pf::BYTE>& out) const {
    appendU32(out, magic_);
    appendU32(out, flags_);
    appendU32(out, static_cast<pf::DWORD>(key_));
    appendU32(out, bitsPerPixel_);
    appendU32(out, static_cast<pf::DWORD>(width_));
    appendU32(out, static_cast<pf::DWORD>(height_));
    appendU32(out, colorSize_);
    appendU32(out, alphaSize_);
    table_.appendTo(out);
}

void UxGyuHeader::writeHeader(FCFile& file) const {
    std::vector<pf::BYTE> bytes;
    appendHeader(bytes);
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
}

namespace {

// Adding 3 and clearing the low two bits rounds up: 15 becomes 16, while 16 stays 16.
std::uint64_t paddedRow(std::uint64_t bytes) { return (bytes + 3) & ~std::uint64_t{3}; }

}  // namespace

std::uint64_t UxGyuHeader::colorRowBytes() const {
    if (width_ < 1) return 0;
    // A 24-bit row of width 5 has 3 × 5 = 15 bytes, stored as 16.
    return paddedRow(std::uint64_t{static_cast<pf::DWORD>(getBitsPerPixel()) >> 3} * static_cast<std::uint64_t>(width_));
}

std::uint64_t UxGyuHeader::alphaRowBytes() const {
    if (width_ < 1) return 0;
    return paddedRow(static_cast<std::uint64_t>(width_));
}

std::uint64_t UxGyuHeader::rowCount() const {
    // Widened before the sign change, since the lowest 32-bit value has no positive counterpart in
    // 32 bits.
    return height_ < 0 ? static_cast<std::uint64_t>(-std::int64_t{height_}) : static_cast<std::uint64_t>(height_);
}
