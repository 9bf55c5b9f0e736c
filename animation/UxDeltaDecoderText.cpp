// UxDeltaDecoder: the text description of a file's header and records.
#include <cstdint>

#include "animation/UxDeltaDecoder.h"
#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "foundation/LittleEndian.h"

namespace {

// Japanese texts are code page 932 bytes, the text itself in the comment
// above each.
// "α専: "
constexpr char kAlphaOnlyLabel[] = "\x83\xBF\x90\xEA: ";
// " LP終点"
constexpr char kLoopEndText[] = " LP\x8FI\x93_";
// " LP始点("
constexpr char kLoopStartText[] = " LP\x8En\x93_(";
// " ブロック終端"
constexpr char kBlockEndText[] = " \x83u\x83\x8D\x83" "b\x83N\x8FI\x92[";
// " パレット"
constexpr char kPaletteText[] = " \x83p\x83\x8C\x83" "b\x83g";
// " 非圧縮"
constexpr char kRawText[] = " \x94\xF1\x88\xB3\x8Fk";
// " LZ圧縮"
constexpr char kLzText[] = " LZ\x88\xB3\x8Fk";
// " SNAP圧縮"
constexpr char kSnapLzText[] = " SNAP\x88\xB3\x8Fk";
// " SNAP非圧縮"
constexpr char kSnapRawText[] = " SNAP\x94\xF1\x88\xB3\x8Fk";
// " 形式0x"
constexpr char kOtherCodingText[] = " \x8C`\x8E\xAE" "0x";
// " α"
constexpr char kMaskText[] = " \x83\xBF";
// "(非圧縮)"
constexpr char kMaskStoredText[] = "(\x94\xF1\x88\xB3\x8Fk)";
// "更新領域無し"
constexpr char kNoUpdateText[] = "\x8DX\x90V\x97\xCC\x88\xE6\x96\xB3\x82\xB5";
// "全域"
constexpr char kWholeText[] = "\x91S\x88\xE6";

// The coding as the description names it, by the raw 4 bits.
void appendCodingText(pf::DWORD coding, FCString& text) {
    // kPalette has no case because appendPageText handles palette records before it asks for a
    // coding text. A coding without a name goes out as its number in base 16 with two places.
    switch (coding) {
    case UxDeltaDecoder::kRaw:
        text.append(kRawText);
        return;
    case UxDeltaDecoder::kZeroRun:
        text.append(" 0-RUN");
        return;
    case UxDeltaDecoder::kLz:
        text.append(kLzText);
        return;
    case UxDeltaDecoder::kSnapshotLz:
        text.append(kSnapLzText);
        return;
    case UxDeltaDecoder::kSnapshotRaw:
        text.append(kSnapRawText);
        return;
    default:
        text.append(kOtherCodingText);
        text.appendULong(coding, 16, 2, '0');
        return;
    }
}

// Reads one little-endian word from the file; false at its end.
bool readTextWord(FCFile& file, pf::DWORD& word) {
    pf::BYTE bytes[4];
    // A read that stops after one to three bytes counts as the end too, and word then keeps its
    // old value.
    if (file.read(bytes, sizeof bytes) != sizeof bytes) return false;
    word = loadU32(bytes);
    return true;
}

}  // namespace

void UxDeltaDecoder::appendHeaderText(const Header& header, FCString& text) {
    text.append(" ver: 0x");
    text.appendULong(header.version, 16, 8, '0');
    text.append("\narea: ");
    text.appendULong(header.width);
    text.append(" x ");
    text.appendULong(header.height);
    text.append("\npage: ");
    text.appendULong(header.pages);
    text.append("\nwait: ");
    text.appendULong(header.wait);
    // The depth is a field compared as a value, not a flag, so it is shifted down and masked
    // first. Any depth other than kIndexedDepth is reported as full colors.
    const bool indexed = ((header.flags >> kDepthShift) & kDepthBits) == kIndexedDepth;
    text.append(indexed ? "\nkind: 256 colors\n" : "\nkind: full colors\n");
    text.append((header.flags & kHeaderMaskBits) != 0 ? "mask: 256\n" : "mask: ---\n");
    text.append((header.flags & kHeaderLoop) != 0 ? "loop: on\n" : "loop: off\n");
    text.append(kAlphaOnlyLabel);
    text.append((header.flags & kHeaderAlphaOnly) != 0 ? "on\n" : "off\n");
}

// Goes by the kind of record: a block end shows only its flags, a palette adds its size, and the
// others show loops, coding, area and mask. A negative index leaves the number out of the heading.
void UxDeltaDecoder::appendPageText(const PageRecord& record, int index, FCString& text) {
    if (index < 0) {
        text.append("---- page data ----\n");
    } else {
        text.append("---- page data (");
        text.appendLong(index);
        text.append(")----\n");
    }
    text.append(" 0x");
    text.appendULong(record.flags, 16, 8, '0');
    const pf::DWORD coding = (record.flags >> kCodingShift) & kCodingBits;
    if (record.isBlockEnd()) {
        text.append(kBlockEndText);
    } else if (coding == kPalette) {
        text.append(kPaletteText);
        text.append(" size: ");
        text.appendULong(record.size);
        text.append(" bytes");
    } else {
        if ((record.flags & kPageLoopEnd) != 0) text.append(kLoopEndText);
        if (record.loopCount() > 0) {
            text.append(kLoopStartText);
            text.appendLong(record.loopCount());
            text.append(")");
        }
        if ((record.flags & kPageStored) != 0) text.append(" OV");
        if ((record.flags & kPageBottomUp) != 0) text.append(" DD");
        appendCodingText(coding, text);
        if ((record.flags & kPageMask) != 0) text.append(kMaskText);
        if ((record.flags & kPageMaskStored) != 0) text.append(kMaskStoredText);
        text.append("\n ");
        // The order decides when both bits are set: no update wins over the whole area. The four
        // numbers are printed only when neither bit is set.
        if ((record.flags & kPageNoUpdate) != 0) {
            text.append(kNoUpdateText);
        } else if ((record.flags & kPageWholeArea) != 0) {
            text.append(kWholeText);
        } else {
            text.appendULong(record.x);
            text.append(", ");
            text.appendULong(record.y);
            text.append("-( ");
            text.appendULong(record.w);
            text.append(" x ");
            text.appendULong(record.h);
            text.append(" )");
        }
        text.append(" size: ");
        text.appendULong(record.size);
        text.append(" bytes");
        // The same bit makes dumpText read maskSize, so the number is shown only when the file
        // supplied one.
        if ((record.flags & kPageMask) != 0) {
            text.append(" / mask: ");
            text.appendULong(record.maskSize);
            text.append(" bytes");
        }
    }
    text.append("\n");
}

// Reads the header, then walks the records by skipping over the data of each. A negative pages
// lists them all and 0 gives the header alone. An early return keeps what was appended so far, so
// a cut-off file still shows its leading records.
void UxDeltaDecoder::dumpText(const char* fileName, FCString& text, int pages) {
    FCFile file;
    file.openRead(fileName);
    pf::BYTE bytes[kHeaderSize];
    if (file.read(bytes, kHeaderSize) != kHeaderSize) return;
    pf::DWORD words[8];
    // Word i starts at byte 4 * i, so the last one covers bytes 28 to 31 and kHeaderSize must be
    // at least 32.
    for (int i = 0; i < 8; ++i) words[i] = loadU32(bytes + 4 * i);
    appendHeaderText(Header{words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7]}, text);
    const std::uint64_t length = file.getSize();
    for (int index = 0; pages < 0 || index < pages; ++index) {
        // The sum below adds both sizes even when the record read neither, so it counts on a new
        // record starting with them at zero.
        PageRecord record;
        if (!readTextWord(file, record.flags)) return;
        if (!record.isBlockEnd()) {
            if (!readTextWord(file, record.size)) return;
            // The && chain fixes the reading order x, y, w, h.
            if (record.hasRect() && !(readTextWord(file, record.x) && readTextWord(file, record.y) &&
                                      readTextWord(file, record.w) && readTextWord(file, record.h))) {
                return;
            }
            if ((record.flags & kPageMask) != 0 && !readTextWord(file, record.maskSize)) return;
        }
        // Appended before the bounds test, so a record whose data runs past the end of the file is
        // still listed.
        appendPageText(record, index, text);
        // The data must lie inside the file for the next record to follow.
        const std::uint64_t next = std::uint64_t{file.getPosition()} + record.size + record.maskSize;
        // With the position at 100, size 50 and maskSize 20, next is 170: in a file of 170 bytes
        // no record can follow and the walk ends. The sum is 64 bits wide so that two large 32-bit
        // sizes cannot wrap to a small offset.
        if (record.isBlockEnd() || next >= length || next > UxDeltaDecoder::kMaxData) return;
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(next));
    }
}
