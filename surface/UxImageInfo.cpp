/*
 * Recognises a picture or movie file by its leading bytes and fills in the size, depth, key, alpha
 * and text fields. The probe overloads narrow from a path to an open file to a byte buffer, where
 * parseHeader clears the object, asks detectKind for a kind and calls that kind's reader through
 * the format table. The readers write straight into the members, so the fields must be cleared
 * before a reader runs. Two cases go back to the file afterwards: a JPEG whose header was not
 * complete in the first block, and a GYU picture with a text block.
 */
#include "surface/UxImageInfo.h"

#include <cstdlib>
#include <cstring>

#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "foundation/LittleEndian.h"
#include "foundation/UxMemoryReader.h"
#include "surface/DltHeader.h"
#include "surface/PictureFormat.h"
#include "surface/UxGyuImage.h"
#include "surface/UxJpeg.h"

namespace {

// Leading words of the kinds, read little-endian.
constexpr pf::DWORD kMcgMagic = 0x2047434D;    // "MCG "
constexpr pf::DWORD kPngMagic = 0x474E5089;    // 89 "PNG"
constexpr pf::DWORD kPackStart = 0xBA010000;   // 00 00 01 BA, an MPEG pack
constexpr pf::DWORD kJfifStart = 0xE0FFD8FF;   // FF D8 FF E0
constexpr pf::BYTE kMpeg1Pack = 0x2;           // high four bits 0010 behind the pack code
constexpr std::size_t kLeastBytes = 8;
constexpr std::size_t kDeltaHeaderBytes = surface::DltHeader::kSize;

// The GYU record whose numbers are an embedded point.
constexpr int kEmbeddedRecord = 2;
constexpr int kTextRecord = UxGyuHeader::kTextRecord;

// Fields read from the first count bytes; 0 where they lie beyond.
pf::DWORD word(const pf::BYTE* bytes, std::size_t count, std::size_t offset) {
    // A field that is only partly inside the buffer counts as missing: with count 30, the word at
    // offset 28 gives 0.
    return offset + 4 <= count ? loadU32(bytes + offset) : 0;
}

pf::DWORD half(const pf::BYTE* bytes, std::size_t count, std::size_t offset) {
    return offset + 2 <= count ? loadU16(bytes + offset) : 0;
}

pf::DWORD byteAt(const pf::BYTE* bytes, std::size_t count, std::size_t offset) {
    return offset < count ? bytes[offset] : 0;
}

pf::DWORD bigEndianWord(const pf::BYTE* bytes, std::size_t count, std::size_t offset) {
    if (offset + 4 > count) return 0;
    // The first byte is the highest: 00 00 02 80 gives 640. Widening to DWORD before the shift
    // keeps a first byte of 0x80 or more out of a signed int's sign bit.
    return pf::DWORD{bytes[offset]} << 24 | pf::DWORD{bytes[offset + 1]} << 16 | pf::DWORD{bytes[offset + 2]} << 8 |
           bytes[offset + 3];
}

int absolute(pf::DWORD value) {
    const auto signedValue = static_cast<pf::LONG>(value);
    // Negating in unsigned arithmetic avoids signed overflow: 0xFFFFFE20, which is -480, gives
    // 480.
    return signedValue < 0 ? static_cast<int>(0u - value) : signedValue;
}

}  // namespace

UxImageInfo::UxImageInfo() { clear(); }

void UxImageInfo::clear() {
    // Swapping with an empty temporary releases the memory, where text_.clear() could keep the
    // capacity.
    std::vector<pf::BYTE>().swap(text_);
    kind_ = kNotProbed;
    width_ = 0;
    height_ = 0;
    depth_ = 0;
    key_ = 0;
    flags_ = 0;
    // A negative first number marks that no point was read; getEmbeddedPoint tests for it.
    embedded_[0] = -1;
    embedded_[1] = 0;
    embedded_[2] = 0;
}

void UxImageInfo::set(int kind, int width, int height, int depth) {
    clear();
    kind_ = kind;
    width_ = width;
    height_ = height;
    depth_ = depth;
}

void UxImageInfo::setTextType(int type) {
    // Two bits are kept, so types 0 to 3 fit: 3 is stored as 0xC0, while 5 would be stored as 1.
    // The alpha bits are left as they were.
    flags_ = (flags_ & ~kTextTypeMask) | ((static_cast<pf::DWORD>(type) << kTextTypeShift) & kTextTypeMask);
}

// ---- Probing ----

bool UxImageInfo::probe(const char* path, pf::LONG argument) {
    FCFile file;
    return probe(path, argument, file);
}

bool UxImageInfo::probe(const char* path, pf::LONG argument, FCFile& file) {
    clear();
    // Closed before the path is tested, so the early returns do not hand back a file left open by
    // the caller.
    file.close();
    if (path == nullptr || !FCFileUty::exists(path)) return false;
    if (FCFileUty::isFolder(path)) {
        kind_ = kFolder;
        key_ = argument;
        return true;
    }
    // The result of opening is not looked at here; the probe that follows returns false if the
    // file is not open.
    file.openRead(path);
    return probe(file, argument);
}

bool UxImageInfo::probe(FCFile& file, pf::LONG argument) {
    clear();
    if (!file.isOpen()) return false;
    const pf::DWORD position = file.getPosition();
    std::vector<pf::BYTE> head(kProbeSize, 0);
    // The read may be shorter than the block. count, not the buffer's size, limits what the
    // readers accept.
    const std::size_t count = file.read(head.data(), static_cast<pf::DWORD>(head.size()));
    const int result = parseHeader(head.data(), count, argument);
    // Files that only an image plug-in could read stay unknown; the loads
    // hand them to the plug-ins (FCSusiePlugIn).
    if (kind_ == kUnknown && count == kProbeSize && detectKind(head.data(), count) == kJpeg) {
        // Large metadata can push the frame header past the first bytes;
        // such a file is probed from all of it.
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(position));
        // The 0 asks for the rest of the file. On success the fields are replaced through set,
        // which also makes the key 0; on failure the kind stays kUnknown.
        jpegProbe(*this, file, 0);
    }
    // probeGyu has already given text_ its full size, so the block is read directly into it. The
    // seek comes first because the header read moved the position.
    if ((result & kReadTextBlock) != 0) {
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(position));
        readGyuText(file, argument, text_.data(), static_cast<int>(text_.size()), 0);
    }
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(position));
    // Must follow the reading of the text, since until then the block holds zeros.
    if (textType() == kTextRecord && !text_.empty()) parseEmbedded();
    return true;
}

int UxImageInfo::detectKind(const pf::BYTE* bytes, std::size_t count) {
    // This check also covers the fixed accesses to the first five bytes below.
    if (bytes == nullptr || count < kLeastBytes) return kPlugIn;
    if (bytes[0] == 'B' && bytes[1] == 'M') return kBmp;
    switch (loadU32(bytes)) {
    case UxGyuHeader::kMagic:
        return kGyu;
    case kMcgMagic:
        return kMcg;
    case kPngMagic:
        return kPng;
    case kPackStart:
        // The high four bits decide: 0x21 gives 2 and is taken as MPEG, 0x44 gives 4 and is left
        // to the plug-ins.
        return bytes[4] >> 4 == kMpeg1Pack ? kMpeg : kPlugIn;
    case kJfifStart:
        return kJpeg;
    default:
        break;
    }
    // Catches JPEG files whose first segment is not FF E0, such as Exif files starting FF D8 FF
    // E1.
    if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return kJpeg;
    if (count >= kDeltaHeaderBytes && surface::DltHeader::matches(bytes)) return kDelta;
    return kPlugIn;
}

int UxImageInfo::parseHeader(const pf::BYTE* bytes, std::size_t count, pf::LONG argument) {
    clear();
    kind_ = kUnknown;
    // A default that readers may replace: GYU stores the key from its header, MCG, BMP, delta and
    // JPEG end with 0, and PNG and MPEG leave the argument in place.
    key_ = argument;
    if (bytes == nullptr || count == 0) return kUnknown;
    const int detected = detectKind(bytes, count);
    const surface::PictureFormat* format = surface::PictureFormat::find(detected);
    if (format == nullptr) return kUnknown | kNeedsFullLoad;
    kind_ = detected;
    // The table holds a pointer to a member function, called here on this object.
    if (!(this->*format->probe)(bytes, count)) {
        // A header that cannot be finished from these bytes leaves the
        // file unrecognised (the probe may still try the whole of a JPEG).
        kind_ = kUnknown;
        return kUnknown;
    }
    // A reader that sized text_ signals that the block is still to be read. A GYU picture with
    // text gives 3 | 0x1000000 = 0x1000003.
    return text_.empty() ? kind_ : kind_ | kReadTextBlock;
}

bool UxImageInfo::probeGyu(const pf::BYTE* bytes, std::size_t count) {
    UxGyuHeader header;
    header.setWords(bytes, count);
    key_ = header.getKey();
    depth_ = header.getBitsPerPixel();
    width_ = header.getWidth();
    height_ = header.getHeight();
    if (header.hasAlpha()) flags_ |= static_cast<pf::DWORD>(header.hasAlphaValues() ? kAlphaValues : kAlphaLevels);
    setTextType(header.textType());
    // A size of 0 leaves text_ empty, which parseHeader takes to mean there is nothing more to
    // read.
    if (const pf::DWORD size = UxGyuHeader::textBlockSize(header.textType()); size > 0) text_.assign(size, 0);
    return true;
}

bool UxImageInfo::probeJpeg(const pf::BYTE* bytes, std::size_t count) { return jpegProbe(*this, bytes, count); }

bool UxImageInfo::probeMcg(const pf::BYTE* bytes, std::size_t count) {
    // MCG pictures keep their kind, so that the loaders can send them to
    // their reader, with the size and depth of their own header.
    width_ = static_cast<pf::LONG>(word(bytes, count, 28));
    // Width, height and depth lie at offsets 28, 32 and 36; in a shorter buffer they read as 0 and
    // the kind is still kept.
    height_ = static_cast<pf::LONG>(word(bytes, count, 32));
    depth_ = static_cast<int>(half(bytes, count, 36));
    key_ = 0;
    return true;
}

bool UxImageInfo::probePng(const pf::BYTE* bytes, std::size_t count) {
    // Signature, then the IHDR chunk's length and type, then its fields.
    width_ = static_cast<int>(bigEndianWord(bytes, count, 16));
    height_ = static_cast<int>(bigEndianWord(bytes, count, 20));
    // The colour type follows the bit depth byte at 24, which is not consulted. Grey and palette
    // pictures, and a missing byte, therefore report 8 even at 1 or 16 bits per sample.
    switch (byteAt(bytes, count, 25)) {
    case 2:
        depth_ = 24;
        break;
    case 6:
        depth_ = 24;
        flags_ |= kAlphaValues;
        break;
    case 4:
        depth_ = 8;
        flags_ |= kAlphaValues;
        break;
    default:
        depth_ = 8;
        break;
    }
    return true;
}

bool UxImageInfo::probeBmp(const pf::BYTE* bytes, std::size_t count) {
    constexpr std::size_t kInfo = 14;
    constexpr pf::DWORD kCoreHeaderSize = 12;
    // The info header starts with its own size. The 12-byte form has 16-bit width and height, so
    // its fields lie at other offsets than in the longer forms.
    if (word(bytes, count, kInfo) == kCoreHeaderSize) {
        width_ = static_cast<int>(half(bytes, count, kInfo + 4));
        height_ = static_cast<int>(half(bytes, count, kInfo + 6));
        depth_ = static_cast<int>(half(bytes, count, kInfo + 10));
    } else {
        width_ = static_cast<pf::LONG>(word(bytes, count, kInfo + 4));
        // A negative height marks a bitmap stored top row first; the size reported is positive
        // either way.
        height_ = absolute(word(bytes, count, kInfo + 8));
        depth_ = static_cast<int>(half(bytes, count, kInfo + 14));
    }
    key_ = 0;
    return true;
}

bool UxImageInfo::probeDelta(const pf::BYTE* bytes, std::size_t count) {
    // The eight header words; those the bytes do not hold read as 0.
    pf::DWORD words[8] = {};
    UxMemoryReader(bytes, static_cast<unsigned>(count)).readWords(words, 8);
    width_ = static_cast<pf::LONG>(words[1]);
    height_ = static_cast<pf::LONG>(words[2]);
    const pf::DWORD format = words[4];
    // Bits 8 to 15 of the format word give the depth, with anything but 8 counted as 24. Alpha
    // needs bit 1, and bit 2 beside it selects the 0..255 kind: 0x0806 gives depth 8 with
    // kAlphaValues, 0x1802 depth 24 with kAlphaLevels.
    depth_ = ((format >> 8) & 0xFF) == 8 ? 8 : 24;
    if ((format & 0x2) != 0) flags_ |= static_cast<pf::DWORD>((format & 0x6) == 0x6 ? kAlphaValues : kAlphaLevels);
    key_ = 0;
    return true;
}

bool UxImageInfo::probeMpeg(const pf::BYTE* bytes, std::size_t count) {
    // The sequence header code 00 00 01 B3 and three bytes of sizes behind
    // it, searched from the start of the file.
    static constexpr pf::BYTE kSequenceHeader[4] = {0x00, 0x00, 0x01, 0xB3};
    // Seven bytes are the code and the sizes together. Adding to at, rather than subtracting from
    // count, keeps a short buffer from wrapping the unsigned bound.
    for (std::size_t at = 0; at + 7 <= count; ++at) {
        if (std::memcmp(bytes + at, kSequenceHeader, sizeof kSequenceHeader) != 0) continue;
        const pf::BYTE* sizes = bytes + at + 4;
        // Two 12-bit numbers share three bytes: 16 00 F0 gives width 0x160 = 352 and height 0x0F0
        // = 240.
        width_ = sizes[0] << 4 | sizes[1] >> 4;
        height_ = (sizes[1] & 0x0F) << 8 | sizes[2];
        depth_ = 24;
        return true;
    }
    // No sequence header within the given bytes makes parseHeader report kUnknown.
    return false;
}

void UxImageInfo::parseEmbedded() {
    // Works on a copy with a NUL added, because the block itself may be filled to its last byte.
    std::vector<char> record(text_.begin(), text_.end());
    record.push_back('\0');
    int first = 0;
    int second = 0;
    FCString text;
    if (!parseTextRecord(record.data(), first, second, text) || first != kEmbeddedRecord) return;
    // Three numbers separated by commas, blanks and tabs around them.
    const char* cursor = text.getText();
    for (int& number : embedded_) {
        while (*cursor == ' ' || *cursor == '\t') ++cursor;
        // Text without digits gives 0, so missing numbers become 0: "1, 320, 240" gives (1, 320,
        // 240) and "5" gives (5, 0, 0).
        number = static_cast<int>(std::strtol(cursor, nullptr, 10));
        const char* comma = std::strchr(cursor, ',');
        cursor = comma != nullptr ? comma + 1 : cursor + std::strlen(cursor);
    }
}

// ---- Answers ----

int UxImageInfo::kind(bool detailed) const {
    if (!detailed || kind_ != kPng) return kind_;
    // A PNG with alpha counts as such before its depth.
    if (alphaKind() != kAlphaNone) return kPngAlpha;
    return depth_ == 8 ? kPng8 : kPng;
}

bool UxImageInfo::extension(FCString& output, int flags) const {
    const surface::PictureFormat* format = surface::PictureFormat::find(kind_);
    if (format == nullptr) return false;
    const char* name = format->extension;
    if ((flags & kExtensionDot) != 0) output.append(".");
    char letters[4] = {};
    for (int i = 0; i < 3; ++i) {
        // The shift to upper case holds for a to z only, so a table extension must be three
        // lower-case letters. The fourth element stays NUL and ends the string.
        letters[i] = (flags & kExtensionUpperCase) != 0 ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    }
    output.append(letters);
    return true;
}

bool UxImageInfo::getText(FCString& output) const {
    if (text_.empty()) return false;
    const char* block = reinterpret_cast<const char*>(text_.data());
    output.clear();
    // The length is bounded by the block's size, since the block need not contain a NUL.
    output.append(block, static_cast<int>(strnlen(block, text_.size())));
    return true;
}

bool UxImageInfo::getEmbeddedPoint(int& x, int& y) const {
    // x and y are left untouched when there is no point.
    if (embedded_[0] < 0) return false;
    x = embedded_[1];
    y = embedded_[2];
    return true;
}
