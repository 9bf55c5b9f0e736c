// UxGyuHeader: the header of a GYU picture, the engine's own picture format.
// Eight little-endian 32-bit words and a colour table:
//
//   offset  size    field
//   0       4       magic: the bytes "GYU" and 0x1A
//   4       4       flags (below)
//   8       4       key, signed: −1 not scrambled, 0 the caller's key,
//                   anything else the key
//   12      4       bits per pixel: 8, 24 or 32 (the low 16 bits count)
//   16      4       width, signed
//   20      4       height, signed; rows are stored bottom-up
//   24      4       bytes of the colour block as stored
//   28      4       bytes of the alpha block as stored
//   32      4       n, the colour table's entry count (below 1: none)
//   36      4 × n   colour table (blue, green, red, 0), or with the
//                   bit-field flag the three colour masks
//
// The colour block, the alpha block (when flagged) and the text block
// (when its type has a size) follow; UxGyuImage reads and writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"
#include "surface/UxColorTable.h"

class FCFile;

class UxGyuHeader {
public:
    static constexpr pf::DWORD kMagic = 0x1A555947;
    static constexpr pf::DWORD kWordsSize = 32;

    // Keys.
    static constexpr pf::LONG kNoKey = -1;
    static constexpr pf::LONG kCallerKey = 0;

    // Flags.
    static constexpr pf::DWORD kFlagAlpha = 0x1;            // an alpha block follows
    static constexpr pf::DWORD kFlagAlphaValues = 0x2;      // alpha bytes 0..255, else levels 0..16
    static constexpr pf::DWORD kTextTypeMask = 0xC0;        // text block type, bits 6-7
    static constexpr int kTextTypeShift = 6;
    static constexpr pf::DWORD kFlagKeyFromCaller = 0x1000;  // in memory only
    static constexpr pf::DWORD kFlagSecondKeyForm = 0x4000;  // writer option, never stored
    static constexpr pf::DWORD kFlagBitFields = 0x8000;      // the table holds the three masks
    static constexpr pf::DWORD kPayloadMask = 0xFFFF0000;
    static constexpr pf::DWORD kPayloadRaw = 0x1000000;
    static constexpr pf::DWORD kPayloadLzss = 0x2000000;
    static constexpr pf::DWORD kPayloadLzssAlt = 0x4000000;  // read and written as kPayloadLzss
    static constexpr pf::DWORD kPayloadLzss2 = 0x8000000;

    // Text block types and the size of their blocks.
    static constexpr int kTextNone = 0;
    static constexpr int kTextPlain = 1;
    static constexpr int kTextRecord = 2;
    static constexpr int kTextNoBlock = 3;
    static constexpr pf::DWORD kTextBlockSize = 1024;
    static pf::DWORD textBlockSize(int type) { return type == kTextPlain || type == kTextRecord ? kTextBlockSize : 0; }

    // Everything 0 but the key, −1; an empty table.
    UxGyuHeader();
    ~UxGyuHeader() = default;

    UxGyuHeader(const UxGyuHeader&) = delete;
    UxGyuHeader& operator=(const UxGyuHeader&) = delete;

    // Reads the magic and, when it is the GYU magic, the seven other words
    // and the colour table. False when the magic differs (the other fields
    // untouched) or the file ends inside the header or its table (the
    // header then reset).
    bool read(FCFile& file);
    // The picture size a GYU file's header gives: 0 × 0 for a missing
    // file or one without a readable header.
    static FCSize pictureSize(const char* path);
    // The eight words from the first count bytes of a header, the colour
    // table left alone; a word that lies beyond count is 0. The image probe
    // reads a header's fields this way from the bytes it has.
    void setWords(const pf::BYTE* bytes, std::size_t count);
    // The eight words and the colour table.
    void writeHeader(FCFile& file) const;
    // The same bytes appended to a buffer.
    void appendHeader(std::vector<pf::BYTE>& out) const;
    // Back to the state of a new header.
    void resetHeader();

    bool hasMagic() const { return magic_ == kMagic; }
    pf::DWORD getFlags() const { return flags_; }
    pf::LONG getKey() const { return key_; }
    int getBitsPerPixel() const { return static_cast<int>(bitsPerPixel_ & 0xFFFF); }
    pf::LONG getWidth() const { return width_; }
    pf::LONG getHeight() const { return height_; }
    pf::DWORD getColorSize() const { return colorSize_; }
    pf::DWORD getAlphaSize() const { return alphaSize_; }
    const UxColorTable& getColorTable() const { return table_; }

    // Bytes per row of the colour pixels: (bits per pixel / 8) × width
    // rounded up to 4; of the alpha pixels: width rounded up to 4. 0 for a
    // width below 1.
    std::uint64_t colorRowBytes() const;
    std::uint64_t alphaRowBytes() const;
    // The number of rows: the height's absolute value.
    std::uint64_t rowCount() const;
    pf::DWORD payloadMode() const { return flags_ & kPayloadMask; }
    int textType() const { return static_cast<int>((flags_ & kTextTypeMask) >> kTextTypeShift); }
    bool hasAlpha() const { return (flags_ & kFlagAlpha) != 0; }
    // Both alpha bits set: the alpha bytes are 0..255.
    bool hasAlphaValues() const { return (flags_ & (kFlagAlpha | kFlagAlphaValues)) == (kFlagAlpha | kFlagAlphaValues); }
    bool isKeyFromCaller() const { return (flags_ & kFlagKeyFromCaller) != 0; }
    // The key field still asks for the caller's key: after read, the caller
    // had none, so the colour block cannot be unscrambled.
    bool isKeyMissing() const { return key_ == kCallerKey; }
    bool hasBitFields() const { return (flags_ & kFlagBitFields) != 0; }

protected:
    pf::DWORD magic_ = 0;
    pf::DWORD flags_ = 0;
    pf::LONG key_ = kNoKey;
    pf::DWORD bitsPerPixel_ = 0;
    pf::LONG width_ = 0;
    pf::LONG height_ = 0;
    pf::DWORD colorSize_ = 0;
    pf::DWORD alphaSize_ = 0;
    UxColorTable table_;
};
