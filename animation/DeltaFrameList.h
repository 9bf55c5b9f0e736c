// DeltaFrameList: what a delta-animation list file asks the writer to build,
// and the frame names it hands out one frame at a time.
//
// A list file holds one "key value" pair a line: ";" starts a comment, a
// line starting with "#" opens a block skipped up to the "#END" line (so a
// block can hold the frame list that a "data" line selects). Frames come
// either from a list of entries (list mode: one name a line, "/" ... "*"
// sections skipped, tab-separated loop markers "{" n, "}" and "}{" n) or
// from numbered files (numbered mode: start, end, step, and an error mode
// for a missing number).
#pragma once

#include <string>

#include "platform/kernel/Types.h"

class DeltaFrameList {
public:
    // Option bits.
    static constexpr int kKeepWidth = 0x1;   // rectangles of change span the whole width
    static constexpr int kAlphaOnly = 0x2;   // 256-colour data are alpha values
    static constexpr int kMaskSuffix = 0x4;  // mask names carry "_" before the extension
    // Results of next.
    static constexpr int kFrame = 0;
    static constexpr int kNoMore = 1;
    static constexpr int kSkip = -1;
    // Pass counts of a loop start are 1 to this.
    static constexpr int kMostPasses = 15;

    struct Names {
        std::string compare;
        std::string source;
        std::string mask;
    };

    // What the list file set; the defaults are those of a line never given.
    struct Settings {
        int mode = 2;  // delta page coding: 0 raw, 1 0-RUN, 2 LZ
        pf::DWORD headerFlags = 0;  // the header's mask bits
        int options = 0;
        bool useMask = false;
        std::string compareFolder;
        std::string maskFolder;
        std::string sourceFolder;
        std::string dest = "targetObject.dlt";
        int destDigits = 0;
        pf::DWORD colourMask = 0xFFFFFFFF;
        std::string fname;
        std::string cname;
        int figure = 0;
        char fixChar = '0';
        bool snap = false;
        bool palette = false;
        bool fullColour = false;
        int start = 0;
        int end = -1;
        int step = 1;
        int errorMode = 0;
        int sx = 0;
        int sy = 0;
        int wait = 50;
        int width = 0;
        int height = 0;
        bool loop = false;
        std::string list;  // list mode when not empty
    };

    // Reads the list file's text (a file that cannot be opened raises
    // FCFile's errors). A "data" line counts only when its number equals
    // selector.
    void parse(const char* path, int selector);
    void parseText(const std::string& text, int selector);

    // The names of frame number n.
    Names frameNames(int n) const;
    // The mask folder followed by the name, with "_" before its extension
    // when asked.
    std::string maskFileName(const std::string& name) const;
    // The next frame's names into names: kFrame, kNoMore or kSkip.
    int next(Names& names);
    // Whether next, from where the list stands, reaches kNoMore within most
    // calls (skipped numbers count); when not, beyond holds the names of the
    // call past them. The list itself does not move.
    bool endsWithin(int most, Names& beyond) const;

    // The loop markers of the entry given last; the writer clears them once
    // a page carries them.
    int loopPasses() const { return loopPasses_; }
    bool loopEnd() const { return loopEnd_; }
    void clearLoopMarkers();

    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }

private:
    void takeLine(const std::string& line, const std::string& text, int selector);
    void takeData(const std::string& value, const std::string& text, int selector);
    void finishParse();
    std::string numberText(int n) const;
    int nextListed(Names& names);
    int nextNumbered(Names& names);

    Settings settings_;
    std::size_t listCursor_ = 0;  // the next byte of the frame list
    long long current_ = 0;       // the next frame number
    Names previous_;
    bool hasPrevious_ = false;
    int loopPasses_ = 0;
    bool loopEnd_ = false;
};
