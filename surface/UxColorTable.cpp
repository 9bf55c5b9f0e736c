/*
 * Keeps a counted array of colour entries that is either heap memory the table frees or a pointer
 * borrowed from the caller. Whatever sets up new entries goes through clear first, so pointer,
 * count and owned flag change together and earlier owned memory is released. The copy and fill
 * methods work within the existing count and never resize, so a table has to be sized before they
 * have any effect. In a file the table is a 32-bit count followed by four bytes per entry.
 */
#include "surface/UxColorTable.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FileRemaining.h"
#include "foundation/LittleEndian.h"

namespace {

constexpr pf::DWORD kTableEntryBytes = 4;

// The arithmetic is done in int, so falling channels work too: from 255 to 0 with n = 4, i = 3
// gives 255 + (−765 / 4) = 255 − 191 = 64.
pf::BYTE step(pf::BYTE from, pf::BYTE to, int i, int n) {
    return static_cast<pf::BYTE>(from + i * (to - from) / n);
}

}  // namespace

UxColorTable::UxColorTable() = default;

UxColorTable::~UxColorTable() { clear(); }

void UxColorTable::clear() {
    // Attached entries belong to the caller, so only the pointer to them is dropped.
    if (isOwned()) FCHeap::free(entries_);
    entries_ = nullptr;
    count_ = 0;
    owned_ = 0;
}

bool UxColorTable::allocate(int n) {
    clear();
    // Zero or fewer entries count as success, so true does not promise that there are entries to
    // write to.
    if (n <= 0) return true;
    auto* block = static_cast<pf::RGBQUAD*>(
        FCHeap::malloc(static_cast<std::size_t>(n) * sizeof(pf::RGBQUAD), FCHeap::kZeroMemory));
    if (block == nullptr) return false;
    entries_ = block;
    count_ = n;
    owned_ = kOwned;
    return true;
}

void UxColorTable::attach(int n, pf::RGBQUAD* entries) {
    clear();
    if (n <= 0 || entries == nullptr) return;
    entries_ = entries;
    count_ = n;
}

bool UxColorTable::setCopy(int n, const pf::RGBQUAD* entries) {
    if (!allocate(n)) return false;
    // With a null source the table still gets its n entries, left at zero.
    if (entries != nullptr) std::copy_n(entries, count_, entries_);
    return true;
}

bool UxColorTable::create(int n, int mode) {
    if (!allocate(n)) return false;
    if ((mode & kCreateGreyRamp) == 0) return true;
    for (int i = 0; i < count_; ++i) {
        // A single entry would divide by zero, hence its own case. Three entries give 0, 127 and
        // 255.
        const auto grey = static_cast<pf::BYTE>(count_ == 1 ? 255 : 255 * i / (count_ - 1));
        entries_[i] = pf::RGBQUAD{grey, grey, grey, 0};
    }
    return true;
}

int UxColorTable::copyTo(pf::RGBQUAD* destination, int count) const {
    if (count_ <= 0 || destination == nullptr) return 0;
    // A negative count survives the min and is turned away by the next test.
    const int n = count == 0 ? count_ : std::min(count, count_);
    if (n <= 0) return 0;
    std::copy_n(entries_, n, destination);
    return n;
}

void UxColorTable::copyFrom(const UxColorTable& other) {
    const int n = std::min(count_, other.count_);
    // Two tables may refer to the same array, and then there is nothing to copy.
    if (n > 0 && entries_ != other.entries_) std::copy_n(other.entries_, n, entries_);
}

void UxColorTable::setFromBgr(int n, const pf::BYTE* triples) {
    if (triples == nullptr) return;
    const int count = std::min(n, count_);
    for (int i = 0; i < count; ++i, triples += 3) entries_[i] = pf::RGBQUAD{triples[0], triples[1], triples[2], 0};
}

void UxColorTable::setFromRgb(int n, const pf::BYTE* triples) {
    if (triples == nullptr) return;
    const int count = std::min(n, count_);
    // The triple is red first while the entry is blue first, so the indexes run backwards.
    for (int i = 0; i < count; ++i, triples += 3) entries_[i] = pf::RGBQUAD{triples[2], triples[1], triples[0], 0};
}

void UxColorTable::makeGreyscale() {
    // The general gradient would end at 255 × 255 / 256 = 254, so the full ramp is written
    // directly to reach 255.
    if (count_ == 256) {
        for (int i = 0; i < 256; ++i) {
            const auto grey = static_cast<pf::BYTE>(i);
            entries_[i] = pf::RGBQUAD{grey, grey, grey, 0};
        }
        return;
    }
    fillGradient(entries_, count_, pf::RGBQUAD{0, 0, 0, 0}, pf::RGBQUAD{255, 255, 255, 0});
}

void UxColorTable::fillGradient(pf::RGBQUAD* entries, int n, pf::RGBQUAD from, pf::RGBQUAD to) {
    if (entries == nullptr) return;
    for (int i = 0; i < n; ++i) {
        entries[i] = pf::RGBQUAD{step(from.rgbBlue, to.rgbBlue, i, n), step(from.rgbGreen, to.rgbGreen, i, n),
                                 step(from.rgbRed, to.rgbRed, i, n), 0};
    }
}

void UxColorTable::appendTo(std::vector<pf::BYTE>& out) const {
    appendU32(out, static_cast<pf::DWORD>(count_));
    for (int i = 0; i < count_; ++i) {
        out.push_back(entries_[i].rgbBlue);
        out.push_back(entries_[i].rgbGreen);
        out.push_back(entries_[i].rgbRed);
        out.push_back(entries_[i].rgbReserved);
    }
}

void UxColorTable::write(FCFile& file) const {
    std::vector<pf::BYTE> bytes;
    appendTo(bytes);
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
}

bool UxColorTable::read(FCFile& file) {
    clear();
    pf::BYTE word[kTableEntryBytes];
    if (file.read(word, kTableEntryBytes) != kTableEntryBytes) return false;
    // The count is signed: a stored value with the top bit set becomes negative and reads as an
    // empty table.
    const auto count = static_cast<std::int32_t>(loadU32(word));
    if (count < 1) return true;
    // Computed in 64 bits because four times a large 32-bit count does not fit in 32.
    const std::uint64_t bytes = std::uint64_t{kTableEntryBytes} * static_cast<std::uint64_t>(count);
    const pf::INT64 remaining = bytesRemaining(file);
    // Checked before the buffer is sized, so a damaged count cannot ask for gigabytes that the
    // file does not hold.
    if (remaining < 0 || bytes > static_cast<std::uint64_t>(remaining)) return false;
    std::vector<pf::BYTE> raw(bytes);
    if (file.read(raw.data(), static_cast<pf::DWORD>(bytes)) != bytes || !allocate(count)) return false;
    for (int i = 0; i < count; ++i) {
        const pf::BYTE* e = &raw[static_cast<std::size_t>(i) * kTableEntryBytes];
        entries_[i] = pf::RGBQUAD{e[0], e[1], e[2], e[3]};
    }
    return true;
}
