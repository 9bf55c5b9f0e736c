/*
 * Keeps a fixed table of 256 colours with a count of valid ones, fills it from surfaces, picture
 * files, streams or a grey ramp, and recolours it in place. Whatever replaces the whole palette
 * clears it first, so entries past the count stay zero. Tint and brightness pass their range
 * through one clamping helper before they touch an entry. Reading gathers a complete stream in a
 * local buffer before the palette changes, and saving writes a temporary file that replaces the
 * target as the last step.
 */
#include "surface/scobjPalette.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCSignature.h"
#include "foundation/LittleEndian.h"
#include "platform/files/FileOps.h"
#include "surface/FCVSurface.h"
#include "surface/StaticColors.h"
#include "surface/UxLayerSurface.h"

namespace {

constexpr const char* kTag = "scobjPalette";
// The first word of the older stream form, and the bytes it skips.
constexpr pf::DWORD kOlderFormMarker = 0x200A4650;
constexpr pf::LONG kOlderFormSkip = 140;
constexpr pf::DWORD kPaletteEntryBytes = 4;
constexpr pf::DWORD kTableBytes = scobjPalette::kEntries * kPaletteEntryBytes;

// On a short read value keeps what the caller put there, so the result has to be tested before
// value is used.
bool readWord(FCFile& file, pf::DWORD& value) {
    pf::BYTE bytes[4];
    if (file.read(bytes, 4) != 4) return false;
    value = loadU32(bytes);
    return true;
}

// Entries in stream order: blue, green, red, reserved.
void entriesToBytes(const pf::RGBQUAD* entries, int count, pf::BYTE* out) {
    for (int i = 0; i < count; ++i, out += kPaletteEntryBytes) {
        out[0] = entries[i].rgbBlue;
        out[1] = entries[i].rgbGreen;
        out[2] = entries[i].rgbRed;
        out[3] = entries[i].rgbReserved;
    }
}

void bytesToEntries(const pf::BYTE* in, int count, pf::RGBQUAD* entries) {
    // The braces fill RGBQUAD in its member order, blue, green, red, reserved, which is also the
    // stream order.
    for (int i = 0; i < count; ++i, in += kPaletteEntryBytes) entries[i] = pf::RGBQUAD{in[0], in[1], in[2], in[3]};
}

// Wraps instead of clamping: 256 becomes 0 and -1 becomes 255.
pf::BYTE lowByte(int value) { return static_cast<pf::BYTE>(value); }

pf::BYTE tinted(int argument, int luminance) {
    // Adding 1 makes an argument of 255 a factor of 256, which the shift cancels exactly. With the
    // largest luminance, 25500, that gives 255, so the result fits a byte.
    return static_cast<pf::BYTE>((((lowByte(argument) + 1) * luminance) >> 8) / 100);
}

// Below 100 this scales towards black, from 100 up it moves towards white by a share of the
// remaining distance. For c = 100, 50 percent gives 50, 150 percent gives 100 + 155 * 50 / 100 =
// 177, and 200 percent gives 255.
pf::BYTE brightened(pf::BYTE c, int percent) {
    if (percent < 100) return static_cast<pf::BYTE>(c * percent / 100);
    return static_cast<pf::BYTE>(c + (255 - c) * (percent - 100) / 100);
}

}  // namespace

scobjPalette::scobjPalette() { clear(); }

scobjPalette::scobjPalette(const scobjPalette& other) { assign(other); }

scobjPalette& scobjPalette::operator=(const scobjPalette& other) {
    if (&other != this) assign(other);
    return *this;
}

scobjPalette::~scobjPalette() = default;

void scobjPalette::clear() {
    count_ = 0;
    entries_.fill(pf::RGBQUAD{0, 0, 0, 0});
}

void scobjPalette::assign(const scobjPalette& other) {
    // Without this test, clear would wipe the source before it is copied.
    if (&other == this) return;
    clear();
    count_ = other.count_;
    std::copy_n(other.entries_.begin(), count_, entries_.begin());
}

void scobjPalette::resize(int n) {
    if (n <= 0 || n > kEntries) return;
    clear();
    count_ = n;
    if (n != kEntries) return;
    for (const surface::StaticColor& c : surface::kStaticColors) {
        entries_[c.index] = pf::RGBQUAD{c.blue, c.green, c.red, 0};
    }
}

void scobjPalette::setEntry(int index, int red, int green, int blue) {
    if (index < 0 || index >= count_) return;
    entries_[index] = pf::RGBQUAD{lowByte(blue), lowByte(green), lowByte(red), 0};
}

pf::COLORREF scobjPalette::getColor(int index) const {
    // The bound is the table size, not count_; an entry past the count is zero and so reads as
    // black.
    if (index < 0 || index >= kEntries) return 0;
    const pf::RGBQUAD& e = entries_[index];
    return pf::RGB(e.rgbRed, e.rgbGreen, e.rgbBlue);
}

void scobjPalette::copyEntries(const scobjPalette& source, int index, int sourceIndex, int count) {
    if (index < 0 || sourceIndex < 0 || count <= 0) return;
    if (index + count > count_ || sourceIndex + count > source.count_) return;
    // The source may be this palette with overlapping ranges, which memmove handles and memcpy
    // would not.
    std::memmove(&entries_[index], &source.entries_[sourceIndex], count * sizeof(pf::RGBQUAD));
}

void scobjPalette::setFromSurface(const FCVSurface& surface) {
    const pf::RGBQUAD* table = surface.getColorTable();
    // Tested before clear, so a surface without a table leaves the old colours in place.
    if (table == nullptr) return;
    clear();
    std::copy_n(table, kEntries, entries_.begin());
    count_ = kEntries;
}

void scobjPalette::setFromWindowSurface(const FCVSurface* surface) {
    if (surface != nullptr) setFromSurface(*surface);
}

void scobjPalette::setFromLayerSurface(const UxLayerSurface& layer) {
    if (layer.getKind() == UxLayerSurface::k8Bit) {
        setFromSurface(*layer.surface8());
    } else if (layer.getKind() == UxLayerSurface::k32Bit) {
        setGreyRamp();
    }
}

void scobjPalette::setGreyRamp() {
    clear();
    for (int i = 0; i < kEntries; ++i) entries_[i] = pf::RGBQUAD{lowByte(i), lowByte(i), lowByte(i), 0};
    count_ = kEntries;
}

void scobjPalette::loadFromImage(const char* path) {
    FCVSurface picture{FCVSurface::NoBitmap{}};
    picture.load(path, nullptr, nullptr, 0);
    setFromSurface(picture);
}

bool scobjPalette::clampRange(int& start, int& count) const {
    const int c = count_;
    if (c <= 0) return false;
    if (count == 0) count = c;
    if (start < 0) start = 0;
    // A start past the end moves to the last entry, and the count is then cut to fit: with 256
    // entries, (300, 10) becomes (255, 1). A negative count survives to the final test and is
    // refused there.
    if (start >= c) start = c - 1;
    if (start + count > c) count = c - start;
    return count > 0;
}

void scobjPalette::tint(int red, int green, int blue, int start, int count) {
    if (!clampRange(start, count)) return;
    for (int i = start; i < start + count; ++i) {
        pf::RGBQUAD& e = entries_[i];
        // The weights add up to 100, so this is 100 times the grey level. It is taken before any
        // channel is overwritten. Red 200, green 100, blue 50 give 12450; tinting with (255, 128,
        // 0) then yields red 124, green 62, blue 0.
        const int luminance = 11 * e.rgbBlue + 59 * e.rgbGreen + 30 * e.rgbRed;
        e.rgbRed = tinted(red, luminance);
        e.rgbGreen = tinted(green, luminance);
        e.rgbBlue = tinted(blue, luminance);
    }
}

void scobjPalette::tintFrom(const scobjPalette& source, int red, int green, int blue, int start, int count) {
    // This must come before assign, which replaces count_. A palette of 16 taking a source of 256
    // tints only the first 16 entries; if this palette was empty, the count stays 0 and the whole
    // source is tinted.
    if (count == 0) count = count_;
    assign(source);
    tint(red, green, blue, start, count);
}

void scobjPalette::setBrightness(int percent, int start, int count) {
    if (!clampRange(start, count)) return;
    // The limits keep brightened within a byte, since 0 gives black and 200 gives white.
    percent = std::clamp(percent, 0, 200);
    if (percent == 100) return;
    for (int i = start; i < start + count; ++i) {
        pf::RGBQUAD& e = entries_[i];
        e.rgbRed = brightened(e.rgbRed, percent);
        e.rgbGreen = brightened(e.rgbGreen, percent);
        e.rgbBlue = brightened(e.rgbBlue, percent);
    }
}

void scobjPalette::write(FCFile& file) const {
    if (!file.isOpen()) return;
    FCSignature(kTag).write(file);
    // Sized for a full palette, but only the count and the valid entries are sent, in a single
    // write.
    pf::BYTE payload[4 + kTableBytes];
    storeU32(payload, static_cast<pf::DWORD>(count_));
    entriesToBytes(entries_.data(), count_, payload + 4);
    file.write(payload, 4 + kPaletteEntryBytes * static_cast<pf::DWORD>(count_));
}

void scobjPalette::read(FCFile& file) {
    if (!file.isOpen()) return;
    const pf::DWORD start = file.getPosition();
    // Puts the file back where the read began, so the caller can try another reader at the same
    // place.
    const auto refuse = [&] { file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start)); };
    pf::BYTE table[kTableBytes];

    pf::DWORD first = 0;
    if (readWord(file, first) && first == kOlderFormMarker) {
        file.skip(kOlderFormSkip);
        if (file.read(table, kTableBytes) != kTableBytes) return refuse();
        resize(kEntries);
        bytesToEntries(table, kEntries, entries_.data());
        return;
    }

    // The probe for the older marker has consumed bytes that belong to the tag, so the check
    // starts again from the saved position.
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
    if (!FCSignature(kTag).check(file)) return;
    pf::DWORD count = 0;
    // The limit keeps the next read inside table. The comparison is unsigned, so a negative count
    // written as 0xFFFFFFFF is refused too.
    if (!readWord(file, count) || count > static_cast<pf::DWORD>(kEntries)) return refuse();
    if (file.read(table, kPaletteEntryBytes * count) != kPaletteEntryBytes * count) return refuse();
    // A count of 0 reads no entries and leaves the palette as it was.
    if (count == 0) return;
    // The palette is first touched here, once all the bytes have arrived; resize sets the count
    // and clears the entries beyond it.
    resize(static_cast<int>(count));
    bytesToEntries(table, static_cast<int>(count), entries_.data());
}

void scobjPalette::save(const char* path) const {
    const std::string target = path != nullptr ? path : "";
    const std::string temporary = target + "~";
    {
        // The enclosing block ends the life of this FCFile before the rename below.
        FCFile file;
        file.open(temporary.c_str(), pf::CREATE_ALWAYS, pf::GENERIC_WRITE, 0, pf::FILE_ATTRIBUTE_NORMAL);
        if (!file.isOpen()) return;
        try {
            write(file);
        } catch (...) {
            // Closed before the delete, because Windows does not delete a file held open without
            // delete sharing.
            file.close();
            pf::DeleteFileA(temporary.c_str());
            throw;
        }
    }
    // The target is replaced only after the temporary file is written; if the move fails, the
    // temporary is removed and the exception names the target.
    if (!pf::MoveFileExA(temporary.c_str(), target.c_str(), pf::MOVEFILE_REPLACE_EXISTING)) {
        pf::DeleteFileA(temporary.c_str());
        throw CannotWriteException(target.c_str());
    }
}

void scobjPalette::load(const char* path) {
    FCFile file;
    file.openRead(path);
    read(file);
}
