// UxDeltaDecoder: the reader of delta animations (".dlt"). A file is a
// 32-byte header (surface/DltHeader.h gives its words) followed by page
// records; each record is a record header, its colour data and its mask
// data. The decoder reads a whole file into memory and draws its pages one
// at a time into an 8-bit FCVSurface, a 32-bit FCVSurface24 or the picture
// a UxLayerSurface holds, with loops, seeks, pauses and a stop page. It is
// also the frame source of a layer's delta animations.
//
// Page record header, 32-bit words in this order: flags; size (the colour
// data's length, absent for a block end); x, y, w, h (absent for whole-area,
// no-update and block-end pages); mask size (with kPageMask). Delta pages
// keep the target's pixel where the data hold 0 (full colour and 256
// colours) or 254 (alpha-only colour data and masks); snapshot pages hold
// the whole picture, rows always bottom-up.
//
// Every record is checked against the bytes left before it is drawn: a
// record whose sizes, rectangle or coded data do not fit ends the animation
// as a block end without loop does. Rectangles moved by the decode offset
// are clipped to the target.
//
// The decoder has no lock: its owners serialise every call.
#pragma once

#include <cstddef>

#include "foundation/FCCompress.h"
#include "foundation/FCHeap.h"
#include "platform/kernel/Types.h"
#include "surface/DltHeader.h"
#include "viewport/LayerAnimationSources.h"

class FCFile;
class FCRect;
class FCString;
class FCVSurface;
class FCVSurface24;
class UxLayerSurface;
class UxMemoryReader;

class UxDeltaDecoder : public LayerFrameSource {
public:
    static constexpr pf::DWORD kHeaderSize = surface::DltHeader::kSize;
    static constexpr pf::DWORD kTag = surface::DltHeader::kTag;
    static constexpr pf::DWORD kFirstVersion = surface::DltHeader::kFirstVersion;
    static constexpr pf::DWORD kLastVersion = surface::DltHeader::kLastVersion;
    static constexpr pf::DWORD kDefaultWait = 50;

    // Header flags.
    static constexpr pf::DWORD kHeaderLoop = 0x1;
    static constexpr pf::DWORD kHeaderMask = 0x2;        // a mask of 17 levels
    static constexpr pf::DWORD kHeaderMaskBits = 0x6;    // both bits: a mask of 256 levels
    static constexpr pf::DWORD kHeaderAlphaOnly = 0x10;  // 256-colour data are alpha values
    static constexpr int kDepthShift = 8;
    static constexpr pf::DWORD kDepthBits = 0xFF;
    static constexpr pf::DWORD kIndexedDepth = 8;

    // Page flags.
    static constexpr pf::DWORD kPageWholeArea = 0x2;
    static constexpr pf::DWORD kPageNoUpdate = 0x4;
    static constexpr pf::DWORD kPageLoopEnd = 0x8;
    static constexpr int kLoopCountShift = 4;
    static constexpr pf::DWORD kLoopCountBits = 0xF;
    static constexpr int kCodingShift = 8;
    static constexpr pf::DWORD kCodingBits = 0xF;
    static constexpr pf::DWORD kPageStored = 0x1000;      // LZ page: colour data not coded
    static constexpr pf::DWORD kPageMaskStored = 0x2000;  // LZ page: mask data not coded
    static constexpr pf::DWORD kPageMask = 0x4000;
    static constexpr pf::DWORD kPageBlockEnd = 0x8000;
    static constexpr pf::DWORD kPageBottomUp = 0x10000;

    // Codings; 3 to 12 read as raw.
    static constexpr int kRaw = 0;
    static constexpr int kZeroRun = 1;
    static constexpr int kLz = 2;
    static constexpr int kSnapshotLz = 13;
    static constexpr int kPalette = 14;
    static constexpr int kSnapshotRaw = 15;

    // State bits.
    static constexpr pf::DWORD kFirstFrameMode = 0x1;
    static constexpr pf::DWORD kRunToEnd = 0x2;  // the block end ends the animation, looping or not
    static constexpr pf::DWORD kStopped = 0x40;
    static constexpr pf::DWORD kPaused = 0x80;
    static constexpr pf::DWORD kLastTo8 = 0x10000;
    static constexpr pf::DWORD kLastTo32 = 0x20000;

    // The seek target's bit for a seek from the start.
    static constexpr int kSeekFromStart = 0x10000000;

    // The largest animation read: each side and the area in pixels, and the
    // bytes of the file (so that every offset into them is an int).
    static constexpr pf::DWORD kMaxSide = 16384;
    static constexpr pf::DWORD kMaxArea = 8192 * 8192;
    static constexpr pf::DWORD kMaxData = 0x7FFFFFFF;

    // How a player built on the decoder plays differently (the loader of
    // UxDeltaAnimation sets them once).
    struct Options {
        // Seeks, the stop page and pausing apply.
        bool playControls = true;
        // getMaskMode reads the header alone: -1 for a version 0x0100 file.
        bool maskModeFromHeader = false;
        // The version warning begins with the name given to load and a
        // space, in place of the file-name part of the path.
        bool warningNamesFile = false;
    };

    struct Header {
        pf::DWORD version = 0x0103;
        pf::DWORD width = 0;
        pf::DWORD height = 0;
        pf::DWORD pages = 0;
        pf::DWORD flags = 0;
        pf::DWORD wait = kDefaultWait;
        pf::DWORD reserved = 0;
        pf::DWORD tag = kTag;
    };

    // One page record header.
    struct PageRecord {
        pf::DWORD flags = 0;
        pf::DWORD size = 0;
        pf::DWORD x = 0;
        pf::DWORD y = 0;
        pf::DWORD w = 0;
        pf::DWORD h = 0;
        pf::DWORD maskSize = 0;

        int coding() const;
        bool hasRect() const { return (flags & (kPageWholeArea | kPageNoUpdate | kPageBlockEnd)) == 0; }
        int loopCount() const { return static_cast<int>((flags >> kLoopCountShift) & kLoopCountBits); }
        bool isBlockEnd() const { return (flags & kPageBlockEnd) != 0; }
        bool isSnapshot() const { return coding() == kSnapshotLz || coding() == kSnapshotRaw; }
        // A page that holds a picture: LZ, snapshot or 0-RUN.
        bool isPicture() const;
    };

    UxDeltaDecoder();
    ~UxDeltaDecoder() override;

    UxDeltaDecoder(const UxDeltaDecoder&) = delete;
    UxDeltaDecoder& operator=(const UxDeltaDecoder&) = delete;

    // ---- Reading ----

    // Reads size bytes (0: the rest of the file) from the file's position
    // and sets up the play state; pages are drawn moved by (x, y). False
    // when the buffer cannot be had or the data are shorter than the header
    // or longer than kMaxData, or describe an area of 0 or beyond kMaxSide /
    // kMaxArea (the decoder
    // then holds no data), and for a data version above kLastVersion, after
    // a warning box naming the path's file (the data stay loaded). The
    // file's read errors are FCFile's.
    bool read(FCFile& file, pf::DWORD size, int x, int y, const char* path);
    // Opens the file for reading (FCFile's errors) and reads it.
    bool load(const char* fileName, int x, int y);

    // ---- Drawing ----

    // Draws the next page into the target: 1 a page was processed (or the
    // decoder is paused), 2 the block end was passed and the animation
    // looped (the first page after the leading pages drawn), 0 nothing (no
    // data, stopped, or the end without loop; a damaged record counts as
    // the end). A pending seek or jump is carried out first, drawing the
    // pages it passes. An 8-bit target draws the page after a palette page
    // in the same call.
    int decodePage(FCVSurface24& target);
    int decodePage(FCVSurface& target);
    // By the handle's kind; 0 for an empty handle.
    int decodePage(UxLayerSurface& target);
    // Draws pages until a snapshot page has been drawn (the cursor stays at
    // it) or the block end is reached; pause and stop page do not apply.
    void decodeFirstFrame(FCVSurface24& target);
    void decodeFirstFrame(FCVSurface& target);
    // Draws every page up to the block end, never looping: the target then
    // holds the last frame.
    void decodeToEnd(FCVSurface24& target);

    // The rectangle of the current page: the whole area for a whole-area
    // page or while a seek or jump is pending, empty for a no-update page
    // or a block end; normalised, moved by the decode offset when asked.
    void getUpdateRect(FCRect& rect, bool withOffset) const;

    // ---- Play control ----

    // A page of 0 .. page count − 1 becomes the seek target (counted in
    // processed pages; from the start: after a rewind); any other clears
    // the seek, and so does every page without the play controls option.
    void seekPage(int page, bool fromStart);
    // The page the frame number stands at becomes the jump target; a
    // negative number clears it.
    void setJumpFrame(int frame);
    // 2 while a seek is pending, 1 while a jump is pending, else 0.
    int seekMode() const;
    bool isSeekPending() const { return seekTarget_ >= 0; }
    bool isSeekFromStart() const { return seekTarget_ > 0 && (seekTarget_ & kSeekFromStart) != 0; }
    // Decoding returns 0 from the page on which the processed-page count
    // reaches n until the play state is reset (with the play controls
    // option; pausing likewise).
    void setStopPage(int n) { stopPage_ = n; }
    bool isLastPage(int index) const { return static_cast<pf::DWORD>(index) + 1 >= header_.pages; }
    // The frame the next page shows: the next page index less the leading
    // pages, less 1, not below 0.
    int frameNumber() const;
    // 0 no mask, 1 17 levels, 2 256 levels; -1 when a version 0x0100 file
    // shows no picture page before its end.
    int getMaskMode() const;
    // The record index of the n-th (from 0) picture page, or the number of
    // records walked when there are fewer; 0 for n above the page count or
    // without data.
    int findPicturePage(int n) const;
    void startRate();
    // Drawn pages × 10000 per millisecond since startRate; 0 when no time
    // passed.
    int rate() const;

    void setOptions(const Options& options) { options_ = options; }
    const Options& options() const { return options_; }
    // The stop-at-end request of the owner: the next block end of a looping
    // animation clears it and ends the animation (0) in place of looping.
    void requestStopAtEnd(bool on) { stopAtEnd_ = on; }
    bool isStopAtEndRequested() const { return stopAtEnd_; }
    // Pages are drawn moved by (x, y) from now on.
    void setOffset(int x, int y) {
        offsetX_ = x;
        offsetY_ = y;
    }

    void setPaused(bool on) { setState(kPaused, on); }
    bool isPaused() const { return (state_ & kPaused) != 0; }
    bool isStopped() const { return (state_ & kStopped) != 0; }
    bool isFirstFrameMode() const { return (state_ & kFirstFrameMode) != 0; }
    bool lastWentTo8() const { return (state_ & kLastTo8) != 0; }
    bool lastWentTo32() const { return (state_ & kLastTo32) != 0; }
    bool hasEnded() const { return ended_; }
    bool hasPalettePage() const { return hasPalette_; }
    bool hasSnapshot() const { return hasSnapshot_; }
    bool hasData() const { return data_ != nullptr; }

    const Header& header() const { return header_; }
    const PageRecord& currentPage() const { return page_; }
    int getPageIndex() const { return pageIndex_; }
    int getLastPageIndex() const { return lastPageIndex_; }
    int getProcessedPages() const { return processed_; }
    int getDrawnPages() const { return drawnPages_; }
    int getId() const { return id_; }
    void setId(int id) { id_ = id; }

    bool isLooping() const { return (header_.flags & kHeaderLoop) != 0; }
    // The header's mask: any, and one of 256 levels.
    bool hasMask() const { return (header_.flags & kHeaderMask) != 0; }
    bool hasMaskValues() const { return (header_.flags & kHeaderMaskBits) == kHeaderMaskBits; }
    bool isAlphaOnly() const { return (header_.flags & kHeaderAlphaOnly) != 0; }
    bool isIndexed() const { return ((header_.flags >> kDepthShift) & kDepthBits) == kIndexedDepth; }

    // ---- Files ----

    // Whether the 32 header bytes describe a delta animation, by the image
    // probe's test (surface::DltHeader::matches). fromFile: source is a file
    // name whose first 32 bytes are read (false when it cannot be opened or
    // is shorter); else source points at 32 bytes of data. header, when
    // given, receives the 32 bytes looked at (zeros where the file had
    // none).
    static bool isDltHeader(const void* source, bool fromFile, pf::BYTE* header = nullptr);
    // The width and height words of the file's header; 0 and 0 when it
    // cannot be mapped or is shorter.
    static void readSize(const char* fileName, int& width, int& height);
    // Appends a description of the header and of each page record (all of
    // them for a negative count) to text, up to the block end, the count, a
    // record that cannot be read or the end of the file.
    static void dumpText(const char* fileName, FCString& text, int pages);
    // Writes every frame of the file, drawn over the base picture (blank
    // when null), as the pattern with "*" replaced by the frame number (from
    // 0) in digits places, and its mask beside it with "_" after the
    // number; format is a picture format of UxImageInfo (4 PNG, 6 BMP, 3
    // GYU). False when the file cannot be read or a picture not written.
    bool exportFrames(const char* fileName, const char* basePicture, const char* pattern, int digits, int format);

    // ---- LayerFrameSource ----

    bool load(const char* fileName) override { return load(fileName, 0, 0); }
    int getWidth() const override { return static_cast<int>(header_.width); }
    int getHeight() const override { return static_cast<int>(header_.height); }
    int getDefaultWait() const override { return static_cast<int>(header_.wait); }
    bool hasAlpha() const override { return hasMask(); }
    int decodeNext(FCVSurface24& frame) override { return decodePage(frame); }

protected:
    // The long description of a header, and of one page record (no index
    // for a negative one).
    static void appendHeaderText(const Header& header, FCString& text);
    static void appendPageText(const PageRecord& record, int index, FCString& text);

private:
    class Target;
    // A loop section plays at most 15 times, so one pass visits a record at
    // most this often: the bound of every walk over the pages.
    static constexpr int kMostPasses = 16;
    int walkLimit() const { return kMostPasses * (passRecords_ + 1); }
    // Where the play state stands before a page: what a loop start
    // remembers and a loop goes back to.
    struct Mark {
        pf::DWORD cursor = 0;
        int pageIndex = 0;
        int lastPageIndex = 0;
        int processed = 0;
    };
    // What drawing a page's data came to.
    enum class Drawn { kPage, kFailed, kFirstFrame };

    void allocData(pf::DWORD size);
    void freeData();
    void resetPlayState();
    void setState(pf::DWORD bit, bool on);
    // The warning of a data version above kLastVersion.
    void warnVersion(const char* path) const;
    // Reads the record header at the reader's position into record; false
    // when it does not fit in the bytes left or its data do not follow
    // whole, or its rectangle lies outside the area.
    bool parseRecord(UxMemoryReader& reader, PageRecord& record) const;
    // The records of one pass, counted once at reading: they bound seeks.
    int countPassRecords() const;

    // Cursor to the first record; with skip past the leading snapshot and
    // palette pages, counting them.
    void rewind(bool skip);
    void countPage();
    void setLoopStart(const Mark& mark, const PageRecord& record);
    bool loopBack();

    int decodeInto(Target& target);
    int seekInto(Target& target);
    // Draws pages until the page index (byPageIndex) or the processed-page
    // count reaches wanted, within one pass; 0 when a page ended the
    // animation.
    int advanceTo(Target& target, int wanted, bool byPageIndex);
    // One page, and on an 8-bit target the pages after palette pages.
    int decodeStep(Target& target, bool mayLoop);
    int decodeRecord(Target& target, bool mayLoop, bool& palette8);
    int passBlockEnd(Target& target, bool mayLoop);
    // The end a damaged record comes to.
    int fail();
    void firstFrame(Target& target);

    Drawn drawPage(Target& target, const PageRecord& record, const pf::BYTE* colour, const pf::BYTE* mask,
                   bool& palette8);
    Drawn drawLz(Target& target, const PageRecord& record, const pf::BYTE* colour, const pf::BYTE* mask);
    Drawn drawLzDirect(Target& target, const PageRecord& record, const pf::BYTE* colour, const pf::BYTE* mask);
    Drawn drawRaw(Target& target, const PageRecord& record, const pf::BYTE* colour, const pf::BYTE* mask);
    Drawn drawSnapshot(Target& target, const PageRecord& record, const pf::BYTE* colour, const pf::BYTE* mask);
    Drawn drawPalette(Target& target, const PageRecord& record, const pf::BYTE* colour, bool& palette8);
    // Colour data of the current page's rectangle into the target by the
    // animation's kind; into 8 bits the bytes equal to keep8 are kept.
    void putColour(Target& target, const pf::BYTE* data, bool bottomUp, int keep8);
    // The keep value of 256-colour delta data: 254 for alpha values.
    int deltaKeep() const;
    // Mask data of the current page's rectangle into the target's alpha
    // plane, when it has one that is switched on.
    void putMask(Target& target, const pf::BYTE* data, bool bottomUp, int keep);
    // Decodes an LZ stream into the work buffer, capacity bytes of which
    // hold the stream's output and 0 after it; null when the buffer cannot
    // be had (the page is passed undrawn) or, with failed set, when the
    // stream does not fit in it.
    const pf::BYTE* decodeLz(std::size_t capacity, const pf::BYTE* in, pf::DWORD length, bool& failed);
    // The page rectangle moved by the decode offset.
    void targetRect(const PageRecord& record, int& x, int& y, int& w, int& h) const;
    pf::DWORD bytesPerPixel() const { return isIndexed() ? 1 : 4; }
    const pf::BYTE* paletteEntries() const;

    Header header_;
    PageRecord page_;
    pf::BYTE* data_ = nullptr;
    pf::DWORD dataSize_ = 0;
    pf::DWORD cursor_ = 0;
    int pageIndex_ = 0;
    int lastPageIndex_ = 0;
    int jumpTarget_ = -1;
    int offsetX_ = 0;
    int offsetY_ = 0;
    // The palette page's entries: their offset in the buffer, 0 for none.
    pf::DWORD palette_ = 0;
    // The loop state.
    Mark loopStart_;
    int loopPasses_ = 0;
    bool ended_ = false;
    bool hasPalette_ = false;
    bool hasSnapshot_ = false;
    FCCompress codec_;
    // Decoded page data, kept from page to page and grown to the largest
    // page's: an animation decodes the same sizes again and again.
    FCHeapPtr work_;
    std::size_t workSize_ = 0;
    int drawnPages_ = 0;
    pf::DWORD rateStart_ = 0;
    int stopPage_ = -1;
    int processed_ = 0;
    int seekTarget_ = -1;
    pf::DWORD state_ = 0;
    int id_ = -1;
    int passRecords_ = 0;
    Options options_;
    bool stopAtEnd_ = false;
};
