// UxDeltaAnimation: the build of a whole file, the progress reports and
// the descriptions. The pages are written in UxDeltaAnimationPages.cpp.
#include "animation/UxDeltaAnimation.h"

#include <utility>

#include "animation/DeltaBuild.h"
#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "foundation/FileReplacement.h"
#include "foundation/LittleEndian.h"
#include "surface/UxImageInfo.h"

namespace {

// The depth byte of the header flags the writer writes.
constexpr std::uint32_t kWrittenIndexedDepth = 8;
constexpr std::uint32_t kWrittenFullDepth = 32;

// The part of a path after its last "\".
std::string fileNamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    // A path without a backslash comes back whole; "art\f01.bmp" gives "f01.bmp".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

UxDeltaAnimation::UxDeltaAnimation() {
    Options loader;
    loader.playControls = false;
    loader.maskModeFromHeader = true;
    loader.warningNamesFile = true;
    setOptions(loader);
}

void UxDeltaAnimation::parseList(const char* path, Progress progress, int selector) {
    // The callback is kept for later builds. The two-argument parseList does not touch it, so a
    // list parsed that way still reports to the callback set before.
    progress_ = std::move(progress);
    frames_.parse(path, selector);
}

// ---- Building ----

bool UxDeltaAnimation::hasMasks() const { return frames_.settings().useMask; }

bool UxDeltaAnimation::isAlphaOnlyList() const {
    return (frames_.settings().options & DeltaFrameList::kAlphaOnly) != 0;
}

std::uint32_t UxDeltaAnimation::headerFlags() const {
    const DeltaFrameList::Settings& s = frames_.settings();
    // The depth is stored as a number, 8 or 32, shifted into its field. The mask bits are taken
    // from the list's own header flags, the alpha-only and loop bits from its settings.
    std::uint32_t flags = (s.fullColour ? kWrittenFullDepth : kWrittenIndexedDepth) << kDepthShift;
    if (isAlphaOnlyList()) flags |= kHeaderAlphaOnly;
    flags |= s.headerFlags & kHeaderMaskBits;
    if (s.loop) flags |= kHeaderLoop;
    return flags;
}

void UxDeltaAnimation::writeHeader(FCFile& file, std::uint32_t pages) const {
    const DeltaFrameList::Settings& s = frames_.settings();
    std::vector<std::uint8_t> bytes;
    const Header defaults;
    // The words stand in the order in which summaryText reads them back into a Header. Their total
    // size is fixed, so build can write the header again in place once the page count is known.
    for (const std::uint32_t word : {defaults.version, static_cast<std::uint32_t>(s.width),
                                     static_cast<std::uint32_t>(s.height), pages, headerFlags(),
                                     static_cast<std::uint32_t>(s.wait), std::uint32_t{0}, kTag}) {
        appendU32(bytes, word);
    }
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
}

int UxDeltaAnimation::build(const char* path) {
    Names beyond;
    // The refusals down to the size check come before the output is opened, so a list that is
    // turned down leaves an existing target as it was.
    if (!frames_.endsWithin(kMostFrames, beyond)) {
        report("too many frames: " + beyond.source + "\n");
        return 0;
    }
    Names first;
    // A first entry marked as skipped ends the build just as an empty list does, because the pages
    // that follow need a frame to start from.
    if (nextFrameNames(first) != DeltaFrameList::kFrame) return 0;
    DeltaFrameList::Settings& s = frames_.settings();
    if (s.width <= 0 || s.height <= 0) {
        // The area defaults to the first comparison picture's size.
        UxImageInfo info;
        if (!info.probe(first.compare.c_str(), 0)) return 0;
        // The sides are filled in separately: a list that gives only the width 320, with a first
        // picture of 640 × 480, builds an area of 320 × 480.
        if (s.width <= 0) s.width = info.getWidth();
        if (s.height <= 0) s.height = info.getHeight();
    }
    // The area is multiplied in 64 bits, since a 32-bit product of two large sides could wrap
    // round to a small number and pass the limit.
    if (s.width <= 0 || s.height <= 0 || s.width > static_cast<int>(kMaxSide) ||
        s.height > static_cast<int>(kMaxSide) ||
        static_cast<std::uint64_t>(s.width) * static_cast<std::uint64_t>(s.height) > kMaxArea) {
        report("no size: " + first.compare + "\n");
        return 0;
    }
    const std::string target = path != nullptr ? std::string(path) : s.dest;
    FileReplacement output(target.c_str());
    DeltaBuild state(output.file(), s.width, s.height, s.sx, s.sy);
    // This header with 0 pages holds the place at the front of the file; the count is known only
    // after the last record.
    writeHeader(state.file, 0);
    if (s.palette && !s.fullColour) writePalettePage(state, first);
    if (s.snap) {
        // A mask that cannot be made does not stop the build here: writeSnapshotPage writes a mask
        // of zeros when there is no mask file.
        if (hasMasks()) makeMaskFile(first.mask, first.source, 0);
        writeSnapshotPage(state, first, false, 0);
        state.leadingSnapshot = true;
    }
    Names previous = first;
    for (;;) {
        Names current;
        const int next = nextFrameNames(current);
        if (next == DeltaFrameList::kNoMore) break;
        if (next == DeltaFrameList::kSkip) continue;
        progress(current.compare, current.source);
        // A frame whose page was not written does not become the previous one, so the next page is
        // compared with the frame the file last holds. If frame 3 fails, frame 4 is coded against
        // frame 2.
        if (writeDeltaPage(state, previous, current)) previous = current;
    }
    // This page leads from the last written frame back to the first, so a further round can go on
    // with the second frame's page.
    if (s.loop) writeDeltaPage(state, previous, first);
    PageRecord end;
    end.flags = kPageBlockEnd;
    writeRecord(state, end, {}, {});
    state.file.seek(pf::FILE_BEGIN, 0);
    writeHeader(state.file, static_cast<std::uint32_t>(state.records));
    output.commit();
    return state.records;
}

void UxDeltaAnimation::report(const std::string& text) const {
    if (progress_) progress_(text.c_str(), 1);
}

void UxDeltaAnimation::progress(const std::string& compare, const std::string& source) const {
    report("encoding..." + fileNamePart(compare) + " / " + fileNamePart(source) + "\n");
}

// ---- Descriptions ----

void UxDeltaAnimation::headerText(const Header& header, bool oneLine, FCString& text) {
    if (!oneLine) {
        appendHeaderText(header, text);
        return;
    }
    // A depth other than the indexed one reads "24", and so does the 32 that headerFlags writes.
    const bool indexed = ((header.flags >> kDepthShift) & kDepthBits) == kIndexedDepth;
    text.append(indexed ? "08 " : "24 ");
    text.append((header.flags & kHeaderMaskBits) != 0 ? "M " : "- ");
    text.append((header.flags & kHeaderAlphaOnly) != 0 ? "FA " : "-- ");
    text.append((header.flags & kHeaderLoop) != 0 ? "LP " : "-- ");
    // Padding keeps the columns aligned from file to file: 12 pages of 640 × 480 at 40 ms read "
    // 12p  640x 480  40ms".
    text.appendULong(header.pages, 10, 4, ' ');
    text.append("p ");
    text.appendULong(header.width, 10, 4, ' ');
    text.append("x");
    text.appendULong(header.height, 10, 4, ' ');
    text.append(" ");
    text.appendULong(header.wait, 10, 3, ' ');
    text.append("ms 0x");
    text.appendULong(header.version, 16, 4, '0');
}

bool UxDeltaAnimation::summaryText(const char* fileName, FCString& text, int pages, int flags) {
    FCFile file;
    if (fileName == nullptr || file.openRead(fileName, true) != 0) return false;
    pf::BYTE bytes[kHeaderSize];
    // A file shorter than a header is not described, and nothing has been appended to the text by
    // then.
    if (file.read(bytes, kHeaderSize) != kHeaderSize) return false;
    file.close();
    pf::DWORD words[8];
    for (int i = 0; i < 8; ++i) words[i] = loadU32(bytes + 4 * i);
    const Header header{words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7]};
    if ((flags & kSummarySelect) != 0) {
        const bool indexed = ((header.flags >> kDepthShift) & kDepthBits) == kIndexedDepth;
        const int depthBit = indexed ? kSummaryIndexed : kSummaryFullColour;
        const int maskBit = (header.flags & kHeaderMaskBits) != 0 ? kSummaryMask : kSummaryNoMask;
        // Both bits must be present: flags of 0x980 (select, indexed, mask) describe only 8-bit
        // files with mask bits, and 0x80 alone describes none.
        if ((flags & depthBit) == 0 || (flags & maskBit) == 0) return false;
    }
    if ((flags & kSummaryOneLine) != 0) {
        headerText(header, true, text);
    } else {
        // The long header and the pages: the file's description.
        dumpText(fileName, text, pages);
    }
    return true;
}
