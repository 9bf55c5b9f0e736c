// UxDeltaDecoder: reading, the play state, loops, seeks and the record
// walks. The pages are drawn in UxDeltaDecoderPage.cpp.
#include "animation/UxDeltaDecoder.h"

#include <cstring>
#include <string>

#include "foundation/FCFile.h"
#include "foundation/FCFileMapping.h"
#include "foundation/FCHeap.h"
#include "foundation/FCPathName.h"
#include "foundation/FCRect.h"
#include "foundation/FCResource.h"
#include "foundation/LittleEndian.h"
#include "foundation/UxMemoryReader.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/Clock.h"

namespace {

// The version warning. Japanese texts are code page 932 bytes, the text
// itself in the comment above each.
constexpr char kVersionCaption[] = "data version checker";
// "指定されたDLT"
constexpr char kGivenDlt[] = "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD" "DLT";
// "のデータバージョンは、ver."
constexpr char kVersionIs[] = "\x82\xCC\x83" "f\x81[\x83^\x83o\x81[\x83W\x83\x87\x83\x93\x82\xCD\x81" "Aver.";
// " です。"
constexpr char kVersionEnd[] = " \x82\xC5\x82\xB7\x81" "B";
// "\nこのアプリケーションで想定されているデータバージョンは、ver."
constexpr char kSupportedIs[] =
    "\n\x82\xB1\x82\xCC\x83" "A\x83v\x83\x8A\x83P\x81[\x83V\x83\x87\x83\x93\x82\xC5\x91z\x92\xE8\x82\xB3\x82\xEA"
    "\x82\xC4\x82\xA2\x82\xE9\x83" "f\x81[\x83^\x83o\x81[\x83W\x83\x87\x83\x93\x82\xCD\x81" "Aver.";
// " までなので、再生できない可能性があります。"
constexpr char kSupportedEnd[] =
    " \x82\xDC\x82\xC5\x82\xC8\x82\xCC\x82\xC5\x81" "A\x8D\xC4\x90\xB6\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x89\xC2"
    "\x94\x5C\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B";
// "\n\n最新のアプリケーションをご利用ください。"
constexpr char kUpdateAdvice[] =
    "\n\n\x8D\xC5\x90V\x82\xCC\x83" "A\x83v\x83\x8A\x83P\x81[\x83V\x83\x87\x83\x93\x82\xF0\x82\xB2\x97\x98\x97p"
    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B";
// Their strings in the language module.
constexpr pf::UINT kGivenDltId = 2336;
constexpr pf::UINT kVersionIsId = 2337;
constexpr pf::UINT kVersionEndId = 2338;
constexpr pf::UINT kSupportedIsId = 2339;
constexpr pf::UINT kSupportedEndId = 2340;
constexpr pf::UINT kUpdateAdviceId = 2341;

std::string deltaVersionText(pf::UINT id, const char* builtIn) {
    return FCResource::loadString(id, builtIn).getText();
}

// The bytes of the header readSize maps.
constexpr pf::DWORD kDeltaSizeView = 256;

// The number of bytes read is compared with the full header size, so a shorter file fails even
// though some of its bytes may already be in the buffer. isDltHeader zeroes the buffer first for
// that reason.
bool readDeltaHeader(const char* path, pf::BYTE* bytes) {
    if (path == nullptr) return false;
    FCFile file;
    if (file.openRead(path, true) != 0) return false;
    return file.read(bytes, UxDeltaDecoder::kHeaderSize) == UxDeltaDecoder::kHeaderSize;
}

// %04x sets a least width, not a greatest: 0x103 becomes "0103", while a value above 0xFFFF takes
// up to eight digits, which the 16-byte buffer still holds.
std::string fourHexDigits(pf::DWORD value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(value));
    return digits;
}

}  // namespace

// Folds codings 3 to 12 into raw, so flags of 0x500 give 5 and then kRaw. Callers therefore see
// only 0, 1, 2, 13, 14 or 15.
int UxDeltaDecoder::PageRecord::coding() const {
    const int coding = static_cast<int>((flags >> kCodingShift) & kCodingBits);
    return coding > kLz && coding < kSnapshotLz ? kRaw : coding;
}

bool UxDeltaDecoder::PageRecord::isPicture() const {
    const int c = coding();
    return c == kLz || c == kSnapshotLz || c == kSnapshotRaw || c == kZeroRun;
}

UxDeltaDecoder::UxDeltaDecoder() = default;

UxDeltaDecoder::~UxDeltaDecoder() { freeData(); }

// ---- Reading ----

void UxDeltaDecoder::allocData(pf::DWORD size) {
    // Freed first, so that a failed allocation leaves data_ null with a size of 0 and not the
    // previous animation.
    freeData();
    data_ = static_cast<pf::BYTE*>(FCHeap::malloc(size, 0));
    if (data_ != nullptr) dataSize_ = size;
}

// header_ keeps its words, so data_ alone tells whether an animation is held.
void UxDeltaDecoder::freeData() {
    FCHeap::free(data_);
    data_ = nullptr;
    dataSize_ = 0;
    work_.free();
    workSize_ = 0;
}

void UxDeltaDecoder::setState(pf::DWORD bit, bool on) {
    if (on) {
        state_ |= bit;
    } else {
        state_ &= ~bit;
    }
}

// Clears what belongs to one animation's playing, the pause and stop bits included. The offset,
// the options, the id and the stop-at-end request belong to the owner and stay.
void UxDeltaDecoder::resetPlayState() {
    cursor_ = kHeaderSize;
    pageIndex_ = 0;
    lastPageIndex_ = 0;
    hasPalette_ = false;
    hasSnapshot_ = false;
    // 0 can stand for no palette because offset 0 lies in the file header, where no page data can
    // be.
    palette_ = 0;
    processed_ = 0;
    seekTarget_ = -1;
    jumpTarget_ = -1;
    stopPage_ = -1;
    state_ = 0;
    loopStart_ = Mark{};
    loopPasses_ = 0;
    ended_ = false;
}

bool UxDeltaDecoder::read(FCFile& file, pf::DWORD size, int x, int y, const char* path) {
    // A position at or past the end gives 0 here, which the test against kHeaderSize below then
    // refuses.
    if (size == 0) {
        const pf::DWORD length = file.getSize();
        const pf::DWORD position = file.getPosition();
        size = length > position ? length - position : 0;
    }
    offsetX_ = x;
    offsetY_ = y;
    freeData();
    resetPlayState();
    if (size < kHeaderSize || size > kMaxData) return false;
    allocData(size);
    if (data_ == nullptr) return false;
    // From here dataSize_ is what was really read, not what was asked for, so after a short read
    // the record walks stop at the bytes that are there.
    dataSize_ = file.read(data_, size);
    pf::DWORD words[8] = {};
    // Takes whole words only: with 30 bytes the loop ends after seven, and the eighth stays 0.
    for (pf::DWORD i = 0; i < 8 && 4 * i + 4 <= dataSize_; ++i) words[i] = loadU32(data_ + 4 * i);
    header_ = Header{words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7]};
    // Multiplied in 64 bits, since 65536 × 65536 would wrap to 0 in 32. The area limit is tighter
    // than the two side limits together: 16384 × 4096 just fits, 16384 × 4097 does not.
    const std::uint64_t area = std::uint64_t{header_.width} * header_.height;
    if (dataSize_ < kHeaderSize || area == 0 || header_.width > kMaxSide || header_.height > kMaxSide ||
        area > kMaxArea) {
        freeData();
        return false;
    }
    // Needs header_ and dataSize_ in place, as parseRecord checks each rectangle and length
    // against them.
    passRecords_ = countPassRecords();
    // The first call walks the leading pages only to set hasPalette_ and hasSnapshot_. The second
    // puts the cursor and counts back to the first record but leaves those two flags, so the
    // leading pages are still drawn when play begins.
    rewind(true);
    rewind(false);
    if (header_.version <= kLastVersion) return true;
    warnVersion(path);
    return false;
}

bool UxDeltaDecoder::load(const char* fileName, int x, int y) {
    FCFile file;
    file.openRead(fileName);
    return read(file, 0, x, y, fileName);
}

void UxDeltaDecoder::warnVersion(const char* path) const {
    const std::string versionIs = deltaVersionText(kVersionIsId, kVersionIs);
    std::string text;
    if (path == nullptr) {
        text = deltaVersionText(kGivenDltId, kGivenDlt);
    } else if (options_.warningNamesFile) {
        // The path as given, and a space where the language's text does not
        // start with one.
        text = path;
        // The built-in text starts with no space, so one is added between the name and it.
        if (versionIs.empty() || versionIs.front() != ' ') text += " ";
    } else {
        text = FCPathName(path).getFileName();
    }
    text += versionIs + fourHexDigits(header_.version) + deltaVersionText(kVersionEndId, kVersionEnd);
    text += deltaVersionText(kSupportedIsId, kSupportedIs) + fourHexDigits(kLastVersion) +
            deltaVersionText(kSupportedEndId, kSupportedEnd);
    text += deltaVersionText(kUpdateAdviceId, kUpdateAdvice);
    pf::MessageBoxA(nullptr, text.c_str(), kVersionCaption,
                    pf::MB_OK | pf::MB_ICONWARNING | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
}

// On success the reader stands at the first byte of the colour data, with the mask data right
// behind it. The walks rely on this when they skip size + maskSize bytes to reach the next record.
bool UxDeltaDecoder::parseRecord(UxMemoryReader& reader, PageRecord& record) const {
    // Callers reuse one record through a whole walk, so words absent from this header must read as
    // 0 and not as the previous page's.
    record = PageRecord{};
    if (!reader.readWords(&record.flags, 1)) return false;
    // A block end is its flags word alone; reading further would take in bytes that are not part
    // of it.
    if (record.isBlockEnd()) return true;
    if (!reader.readWords(&record.size, 1)) return false;
    if (record.hasRect()) {
        pf::DWORD rect[4];
        if (!reader.readWords(rect, 4)) return false;
        record.x = rect[0];
        record.y = rect[1];
        record.w = rect[2];
        record.h = rect[3];
        // Inside the area, which bounds w × h, without overflow.
        if (std::uint64_t{record.x} + record.w > header_.width || std::uint64_t{record.y} + record.h > header_.height) {
            return false;
        }
    } else if ((record.flags & kPageWholeArea) != 0) {
        record.w = header_.width;
        record.h = header_.height;
    }
    if ((record.flags & kPageMask) != 0 && !reader.readWords(&record.maskSize, 1)) return false;
    // The sum is taken in 64 bits against what is left after the header words. As the file is at
    // most kMaxData bytes, callers can then add the two sizes and cast them to int without
    // overflow.
    return std::uint64_t{record.size} + record.maskSize <= reader.remaining();
}

// The block end counts as a record, a damaged one does not: two pages and a block end give 3,
// which makes walkLimit 16 × 4 = 64.
int UxDeltaDecoder::countPassRecords() const {
    UxMemoryReader reader(data_, dataSize_);
    reader.seek(static_cast<int>(kHeaderSize), UxMemoryReader::kFromStart);
    int count = 0;
    PageRecord record;
    while (parseRecord(reader, record)) {
        ++count;
        if (record.isBlockEnd()) break;
        reader.seek(static_cast<int>(record.size + record.maskSize), UxMemoryReader::kFromCursor);
    }
    return count;
}

// ---- Play state ----

void UxDeltaDecoder::rewind(bool skip) {
    // hasPalette_, hasSnapshot_ and any pending seek, jump or stop page are left alone; only the
    // position and the loop state start again.
    cursor_ = kHeaderSize;
    pageIndex_ = 0;
    processed_ = 0;
    ended_ = false;
    loopStart_ = Mark{};
    loopPasses_ = 0;
    if (!skip) return;
    UxMemoryReader reader(data_, dataSize_);
    for (;;) {
        // An absolute seek, because parseRecord has left the reader behind the last header and not
        // at the next record.
        reader.seek(static_cast<int>(cursor_), UxMemoryReader::kFromStart);
        PageRecord record;
        if (!parseRecord(reader, record) || record.isBlockEnd()) return;
        if (record.isSnapshot()) {
            hasSnapshot_ = true;
        } else if (record.coding() == kPalette) {
            hasPalette_ = true;
        } else {
            // The first record that is neither snapshot nor palette ends the skip, with the cursor
            // still on it, so it is the next page drawn.
            return;
        }
        cursor_ = reader.position() + record.size + record.maskSize;
        ++pageIndex_;
        // Skipped pages count as processed, so processed_ stands where drawing them would have put
        // it.
        countPage();
    }
}

void UxDeltaDecoder::countPage() {
    ++processed_;
    // The test is for equality and the stop page is used up when it matches. With a stop page of 3
    // the third processed page sets kStopped; if five are already processed, nothing happens until
    // the count has gone back and reaches 3 again.
    if (options_.playControls && stopPage_ >= 0 && processed_ == stopPage_) {
        state_ |= kStopped;
        stopPage_ = -1;
    }
}

void UxDeltaDecoder::setLoopStart(const Mark& mark, const PageRecord& record) {
    // Going back to the loop start meets the same record again. Without this test each pass would
    // refill the count and the section would never end.
    if (loopPasses_ > 0) return;
    loopStart_ = mark;
    loopPasses_ = record.loopCount();
}

// True means the play state has gone back to the mark, false that play goes on past the section. A
// count of 3 goes back at 2 and at 1 and goes on at 0, so the section plays three times in all; a
// count of 1 plays it once.
bool UxDeltaDecoder::loopBack() {
    if (loopPasses_ <= 0) return false;
    if (--loopPasses_ > 0) {
        cursor_ = loopStart_.cursor;
        pageIndex_ = loopStart_.pageIndex;
        lastPageIndex_ = loopStart_.lastPageIndex;
        // The processed count goes back too, so seeks and the stop page count a looped section
        // once.
        processed_ = loopStart_.processed;
        return true;
    }
    loopStart_ = Mark{};
    return false;
}

void UxDeltaDecoder::seekPage(int page, bool fromStart) {
    if (page < 0 || static_cast<pf::DWORD>(page) >= header_.pages || !options_.playControls) {
        seekTarget_ = -1;
        return;
    }
    // The bit shares the int with the page: page 5 from the start is stored as 0x10000005. It
    // leaves the sign clear, so a target of 0 or more still means a pending seek.
    seekTarget_ = fromStart ? page | kSeekFromStart : page;
}

void UxDeltaDecoder::setJumpFrame(int frame) {
    if (frame < 0) {
        jumpTarget_ = -1;
        return;
    }
    const int last = static_cast<int>(header_.pages) - 1;
    // Frames from 1 on map to frame − 1 + leading: frame 3 is page 2, 3 or 4 with none, one or two
    // leading pages. Frame 0 stands for the last page, 9 of 10.
    const int leading = (hasPalette_ ? 1 : 0) + (hasSnapshot_ ? 1 : 0);
    if (frame == 0) {
        jumpTarget_ = last;
    } else if (leading == 2) {
        jumpTarget_ = frame + 1;
    } else if (leading == 1) {
        jumpTarget_ = frame;
    } else {
        jumpTarget_ = frame - 1;
    }
}

int UxDeltaDecoder::seekMode() const {
    // A seek hides a jump that is pending at the same time.
    if (seekTarget_ >= 0) return 2;
    return jumpTarget_ >= 0 ? 1 : 0;
}

int UxDeltaDecoder::frameNumber() const {
    // pageIndex_ is already the next page. With one palette page, an index of 2 gives 1 and so
    // frame 0, and an index of 3 gives frame 1.
    const int frame = pageIndex_ - (hasPalette_ ? 1 : 0) - (hasSnapshot_ ? 1 : 0);
    return frame > 0 ? frame - 1 : 0;
}

void UxDeltaDecoder::startRate() {
    drawnPages_ = 0;
    rateStart_ = pf::timeGetTime();
}

int UxDeltaDecoder::rate() const {
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps past
    // zero.
    const pf::DWORD elapsed = pf::timeGetTime() - rateStart_;
    if (elapsed == 0) return 0;
    // The result is in tenths of a page per second: 30 pages in 1000 ms give 300. The product is
    // 64-bit because an int would overflow from 214749 pages on.
    return static_cast<int>(static_cast<std::int64_t>(drawnPages_) * 10000 / elapsed);
}

void UxDeltaDecoder::getUpdateRect(FCRect& rect, bool withOffset) const {
    // A pending seek or jump comes before the page's own flags, since it may draw several pages
    // with different rectangles.
    if ((page_.flags & kPageWholeArea) != 0 || seekMode() != 0) {
        rect.set(0, 0, static_cast<int>(header_.width), static_cast<int>(header_.height));
    } else if ((page_.flags & (kPageNoUpdate | kPageBlockEnd)) != 0) {
        rect.set(0, 0, 0, 0);
        // Returns before the offset, so an empty rectangle stays at 0, 0.
        return;
    } else {
        rect.set(static_cast<int>(page_.x), static_cast<int>(page_.y), static_cast<int>(page_.x + page_.w),
                 static_cast<int>(page_.y + page_.h));
    }
    rect.normalize();
    if (withOffset) rect.offset(offsetX_, offsetY_);
}

// ---- Record walks ----

int UxDeltaDecoder::getMaskMode() const {
    if (header_.version > kFirstVersion || options_.maskModeFromHeader) {
        // Reached for a first-version file only with maskModeFromHeader set; without it such a
        // file goes to the walk below.
        if (header_.version <= kFirstVersion) return -1;
        // Both bits are tested before the single one, because a 256-level mask has the kHeaderMask
        // bit set as well.
        if ((header_.flags & kHeaderMaskBits) == kHeaderMaskBits) return 2;
        return (header_.flags & kHeaderMask) != 0 ? 1 : 0;
    }
    UxMemoryReader reader(data_, dataSize_);
    reader.seek(static_cast<int>(kHeaderSize), UxMemoryReader::kFromStart);
    PageRecord record;
    while (parseRecord(reader, record) && !record.isBlockEnd()) {
        // The first picture page decides for the whole file. A mask found this way is reported as
        // 2; 1 comes only from the header.
        if (record.isPicture()) return (record.flags & kPageMask) != 0 ? 2 : 0;
        reader.seek(static_cast<int>(record.size + record.maskSize), UxMemoryReader::kFromCursor);
    }
    return -1;
}

int UxDeltaDecoder::findPicturePage(int n) const {
    if (data_ == nullptr || n < 0 || static_cast<pf::DWORD>(n) > header_.pages) return 0;
    UxMemoryReader reader(data_, dataSize_);
    reader.seek(static_cast<int>(kHeaderSize), UxMemoryReader::kFromStart);
    int pictures = 0;
    int index = 0;
    PageRecord record;
    for (; static_cast<pf::DWORD>(index) < header_.pages && parseRecord(reader, record); ++index) {
        // pictures rises on picture pages alone. For records palette, LZ, LZ and n = 1, index 1 is
        // picture 0 and index 2 is returned.
        if (record.isPicture() && pictures++ == n) return index;
        // The block end is itself a record walked, hence the 1 added.
        if (record.isBlockEnd()) return index + 1;
        reader.seek(static_cast<int>(record.size + record.maskSize), UxMemoryReader::kFromCursor);
    }
    return index;
}

// ---- Files ----

bool UxDeltaDecoder::isDltHeader(const void* source, bool fromFile, pf::BYTE* header) {
    pf::BYTE bytes[kHeaderSize] = {};
    bool read = true;
    if (fromFile) {
        read = readDeltaHeader(static_cast<const char*>(source), bytes);
    } else if (source != nullptr) {
        std::memcpy(bytes, source, kHeaderSize);
    } else {
        read = false;
    }
    // Copied out even when reading failed, so the caller gets zeros in place of bytes that were
    // not read.
    if (header != nullptr) std::memcpy(header, bytes, kHeaderSize);
    return read && surface::DltHeader::matches(bytes);
}

void UxDeltaDecoder::readSize(const char* fileName, int& width, int& height) {
    width = 0;
    height = 0;
    FCFileMapping mapping;
    if (fileName == nullptr || !mapping.openRead(fileName)) return;
    const pf::DWORD length = mapping.getSize() < kDeltaSizeView ? mapping.getSize() : kDeltaSizeView;
    const auto* bytes = static_cast<const pf::BYTE*>(mapping.getView(0, length));
    // The height word must lie whole within the view; the width word comes before it and is
    // covered by the same test.
    if (bytes == nullptr || length < surface::DltHeader::kHeight + 4) return;
    width = static_cast<int>(loadU32(bytes + surface::DltHeader::kWidth));
    height = static_cast<int>(loadU32(bytes + surface::DltHeader::kHeight));
}
