/*
 * Keeps a bit array in bytes and moves it to and from files and text. Every array is made by
 * create, which allocates and clears the new bytes before it replaces the old ones. The two
 * readers fill a separate array and swap it in at the end, so input given up on earlier leaves the
 * present bits alone.
 */
#include "foundation/FCBit.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "foundation/FileRemaining.h"
#include "foundation/StreamWords.h"

namespace {

constexpr char kCaption[] = "FCBit";

// A failed allocation becomes the engine's own exception instead of std::bad_alloc. A length of 0
// still gets one byte.
std::unique_ptr<pf::BYTE[]> newBytes(pf::DWORD length) {
    std::unique_ptr<pf::BYTE[]> bytes(new (std::nothrow) pf::BYTE[length == 0 ? 1 : length]);
    if (!bytes) throw NotEnoughMemoryException(kCaption);
    return bytes;
}

}  // namespace

FCBit::FCBit() { create(1); }

FCBit::FCBit(pf::DWORD count) { create(count); }

FCBit::FCBit(const FCBit& other) { *this = other; }

FCBit& FCBit::operator=(const FCBit& other) {
    // Without this test, create would clear the bits that are about to be copied.
    if (this == &other) return *this;
    create(other.count_);
    std::memcpy(data_.get(), other.data_.get(), length_);
    return *this;
}

FCBit::~FCBit() = default;

// 32 bits take 4 bytes; 33 bits give 33 / 8 + 1 = 5, rounded up to 8.
pf::DWORD FCBit::lengthFor(pf::DWORD count) {
    if (count % 32 == 0) return count / 8;
    const pf::DWORD bytes = count / 8 + 1;
    return (bytes + 3) & ~pf::DWORD{3};
}

void FCBit::create(pf::DWORD count) {
    if (count == 0) count = 1;
    const pf::DWORD length = lengthFor(count);
    // Allocates before any member changes, so an exception leaves the old array whole.
    std::unique_ptr<pf::BYTE[]> bytes = newBytes(length);
    std::memset(bytes.get(), 0, length);
    data_ = std::move(bytes);
    count_ = count;
    length_ = length;
}

void FCBit::checkIndex(pf::DWORD index) const {
    if (index >= count_) throw OutOfBoundException(kCaption);
}

void FCBit::set(pf::DWORD index) {
    checkIndex(index);
    setFast(index);
}

void FCBit::reset(pf::DWORD index) {
    checkIndex(index);
    resetFast(index);
}

void FCBit::toggle(pf::DWORD index) {
    checkIndex(index);
    toggleFast(index);
}

int FCBit::get(pf::DWORD index) const {
    checkIndex(index);
    return test(index);
}

void FCBit::clearAll() { std::memset(data_.get(), 0x00, length_); }

void FCBit::setAll() { std::memset(data_.get(), 0xFF, length_); }

pf::LONG FCBit::findNextSet(pf::DWORD from) const { return findNext(from, 0x00); }

pf::LONG FCBit::findNextClear(pf::DWORD from) const { return findNext(from, 0xFF); }

pf::LONG FCBit::findNext(pf::DWORD from, pf::BYTE skipped) const {
    const int wanted = skipped == 0x00 ? 1 : 0;
    // 64 bits wide, so that adding 8 near the top of the 32-bit range cannot wrap round to 0.
    std::uint64_t i = from;
    // The rest of a partly covered first byte, bit by bit.
    while (i < count_ && (i & 7) != 0) {
        if (test(static_cast<pf::DWORD>(i)) == wanted) return static_cast<pf::LONG>(i);
        ++i;
    }
    // Whole bytes; in the first one that is not skipped, its bits from the
    // most significant one.
    for (; i < count_; i += 8) {
        // A byte of 0x00 holds no set bit and 0xFF no clear one, so eight bits are passed at once.
        if (data_[i >> 3] == skipped) continue;
        for (std::uint64_t bit = i; bit < i + 8; ++bit) {
            if (test(static_cast<pf::DWORD>(bit)) == wanted) {
                // The first match may be a spare bit. With a count of 10 and only bit 12 set, the
                // search meets 12 and returns -1, as no lower bit matched.
                return bit < count_ ? static_cast<pf::LONG>(bit) : -1;
            }
        }
    }
    return -1;
}

void FCBit::write(FCFile& file) const {
    if (!file.isOpen()) return;
    writeWords(file, &count_, 1);
    file.write(data_.get(), length_);
}

void FCBit::read(FCFile& file) {
    if (!file.isOpen()) return;
    const pf::DWORD start = file.getPosition();
    pf::DWORD count = 0;
    if (readWords(file, &count, 1) != 4) return;
    const pf::DWORD length = lengthFor(count);
    const pf::INT64 left = bytesRemaining(file);
    // Tested before the allocation, so a wrong count in the file cannot ask for a huge array.
    if (left < 0 || length > left) {
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
        return;
    }
    // A stored count of 0 has no bytes and becomes the one-bit array.
    FCBit stored(count);
    // Uses the length from the stored count, not the array's own: a count of 0 reads 0 bytes,
    // though the array made for it has 4.
    if (file.read(stored.data_.get(), length) != length) {
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
        return;
    }
    swap(stored);
}

void FCBit::swap(FCBit& other) {
    std::swap(data_, other.data_);
    std::swap(count_, other.count_);
    std::swap(length_, other.length_);
}

void FCBit::toString(FCString& out) const {
    out.appendULong(count_);
    for (pf::DWORD i = 0; i < length_; ++i) {
        out.appendChar(',');
        out.appendULong(data_[i]);
    }
}

void FCBit::fromString(const FCString& in) {
    // Works on a copy, because rewind and token move the text's reading position.
    FCString text(in);
    text.rewind();
    FCString field;
    if (text.token(field, ",", true) == FCString::kNoToken) return;
    const int count = field.toInt();
    if (count <= 0) return;
    FCBit parsed(static_cast<pf::DWORD>(count));
    for (pf::DWORD i = 0; i < parsed.length_ && text.token(field, ",", true) != FCString::kNoToken; ++i) {
        // Only the low 8 bits of a number are kept, so 256 is stored as 0.
        parsed.data_[i] = static_cast<pf::BYTE>(field.toInt());
    }
    swap(parsed);
}
