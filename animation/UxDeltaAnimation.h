// UxDeltaAnimation: the writer and player of delta animations. It reads a
// list file that names the frames of an animation and how to code them;
// building writes the frames as a delta-animation file, playing reads one
// through the decoder it is.
//
// Building compares each frame's comparison picture with the previous one
// and writes a delta page of the rectangle that changed: the source pixels
// where the comparison pixels differ, the keep value elsewhere. Full-colour
// data keep 0 (a changed black pixel is written as 1), 256-colour data keep
// 0, or 254 for alpha values, mask data keep 254 (in both a changed 254 is
// written as 255). A 256-colour frame that sets index 0 cannot be
// a delta page: it is written as a raw snapshot page of the whole frame
// when the animation starts with a snapshot, else reported through the
// progress callback.
//
// Playing is the decoder's, with the loader's options: no seeks, stop page
// or pause; the mask mode from the header alone; the version warning names
// the file as given; and the owner's stop-at-end request.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "animation/DeltaFrameList.h"
#include "animation/UxDeltaDecoder.h"

class DeltaBuild;
class FCFile;
class FCRect;
class FCString;
class FCVSurface;
class FCVSurface24;

class UxDeltaAnimation : public UxDeltaDecoder {
public:
    using Names = DeltaFrameList::Names;
    // Called with a text (the progress of a frame, or a frame that could
    // not be written as asked) and the value 1.
    using Progress = std::function<void(const char* text, int value)>;

    // summaryText's flag bits: describe only files whose depth and mask
    // bits are both in the flag word, and the header in one line.
    static constexpr int kSummaryOneLine = 0x1;
    static constexpr int kSummarySelect = 0x80;
    static constexpr int kSummaryIndexed = 0x100;
    static constexpr int kSummaryFullColour = 0x200;
    static constexpr int kSummaryNoMask = 0x400;
    static constexpr int kSummaryMask = 0x800;

    // The most frames a list may give a build, skipped numbers counted. No
    // animation comes near it; a list that passes it (a numbered list
    // without an end whose name has no "*", an end near the largest int
    // with missing numbers repeated) would write for hours, and is refused.
    static constexpr int kMostFrames = 65536;

    UxDeltaAnimation();

    // ---- List files ----

    // Reads the list file (FCFile's errors when it cannot be opened); a
    // "data" line counts only when its number equals selector.
    void parseList(const char* path, int selector) { frames_.parse(path, selector); }
    // The same, with the callback that build reports to (may be empty).
    void parseList(const char* path, Progress progress, int selector);
    // The comparison, source and mask names of frame number n.
    Names frameNames(int n) const { return frames_.frameNames(n); }
    std::string maskFileName(const std::string& name) const { return frames_.maskFileName(name); }
    // The next frame's names: 0 use them, 1 no more frames, -1 skip.
    int nextFrameNames(Names& names) { return frames_.next(names); }

    const DeltaFrameList& frameList() const { return frames_; }
    DeltaFrameList& frameList() { return frames_; }

    // ---- Building ----

    // Writes the animation the list describes to the path (the list's
    // output path when null), through a temporary file renamed over it.
    // The number of records written, the block end included; 0, and no
    // file, when the first frame is missing or the list gives more than
    // kMostFrames (reported). Pictures that cannot be read raise FCFile's
    // errors.
    int build(const char* path = nullptr);
    // "encoding..." and the file names of the two pictures, to the callback.
    void progress(const std::string& compare, const std::string& source) const;
    // Makes the mask file from the picture's alpha part unless it exists:
    // written with the picture writer of format (0: the picture's own kind,
    // PNG as the 8-bit PNG kind). False for an empty name, a folder, or a
    // picture without alpha.
    static bool makeMaskFile(const std::string& maskName, const std::string& picture, int format);
    // The rectangle where the two pictures differ, over the size they
    // share; whole rows with keepWidth. Empty when none differs.
    static FCRect diffRect(const FCVSurface24& a, const FCVSurface24& b, bool keepWidth);

    // ---- Descriptions ----

    // The header's description: the long form of dumpText, or one line.
    static void headerText(const Header& header, bool oneLine, FCString& text);
    // Appends the file's header description and, without kSummaryOneLine,
    // its page descriptions up to the count (negative: all). With
    // kSummarySelect the file is described only when flags holds both its
    // depth bit and its mask bit; false when it is not described.
    static bool summaryText(const char* fileName, FCString& text, int pages, int flags);

private:
    std::uint32_t headerFlags() const;
    void writeHeader(FCFile& file, std::uint32_t pages) const;
    void writePalettePage(DeltaBuild& state, const Names& first);
    // The first frame's picture, LZ-coded unless rawOnly or that does not
    // shrink it; markers are loop bits the page carries.
    void writeSnapshotPage(DeltaBuild& state, const Names& frame, bool rawOnly, pf::DWORD markers);
    // The page from the previous frame to this one; false when it was not
    // written (a mask file that cannot be made).
    bool writeDeltaPage(DeltaBuild& state, const Names& previous, const Names& current);
    void writeRecord(DeltaBuild& state, PageRecord record, const std::vector<std::uint8_t>& colour,
                     const std::vector<std::uint8_t>& mask);
    // The page rectangle: empty gives a no-update page, the whole area a
    // whole-area page.
    void setPageRect(const DeltaBuild& state, PageRecord& record, const FCRect& rect) const;
    // The loop markers of the entry just named, then cleared.
    void takeLoopMarkers(PageRecord& record);
    void report(const std::string& text) const;
    bool hasMasks() const;
    bool isAlphaOnlyList() const;

    DeltaFrameList frames_;
    Progress progress_;
};
