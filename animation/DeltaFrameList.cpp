/*
 * Reads the text that describes a delta animation's frames and then hands out the file names of
 * one frame after another. Parsing collects the lines in settings_, lets a data line for the
 * chosen selector override them, and ends in finishParse, which puts the walk at its start. The
 * walk then follows either the lines of settings_.list or a run of numbers put into name patterns.
 * Its position lives in the object, so next continues where the last call stopped.
 */
#include "animation/DeltaFrameList.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "foundation/FCTextReader.h"

namespace {

// The most digits a frame or output number is written in: more gain
// nothing and would only make long names of a damaged list.
constexpr int kMostDigits = 16;

const char* const kBlanks = " \t";

std::string trimmedList(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

int listNumber(const std::string& text) {
    const std::string value = trimmedList(text);
    return FCString(value.c_str()).toInt();
}

// The comma-separated values of a line, each trimmed.
std::vector<std::string> listValues(const std::string& value) {
    // An empty value still gives one empty entry, so callers may read v[0] without a check; "a,,b"
    // gives three entries.
    std::vector<std::string> values;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = value.find(',', from);
        values.push_back(trimmedList(value.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
        if (comma == std::string::npos) return values;
        from = comma + 1;
    }
}

// n in at least digits places, filled on the left.
std::string paddedNumber(long long n, int digits, char fill) {
    // 7 in 3 places filled with '0' gives 007, while 1234 in 3 places keeps all its digits.
    std::string text = std::to_string(n);
    const int width = std::clamp(digits, 0, kMostDigits);
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), fill);
    return text;
}

std::string replaceStars(const std::string& pattern, const std::string& with) {
    std::string out;
    for (const char c : pattern) {
        if (c == '*') {
            out += with;
        } else {
            out += c;
        }
    }
    return out;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isEndLine(const std::string& line) { return line.size() >= 2 && line[0] == '#' && (line[1] == 'E' || line[1] == 'e'); }

// The lines of the text; the reader has made every line end a LF.
std::vector<std::string> listLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

void setBit(int& bits, int bit, bool on) { bits = on ? (bits | bit) : (bits & ~bit); }

void setByte(pf::DWORD& word, int shift, int value) {
    // Only the value's low 8 bits count: 0x112233 with 300 at shift 8 becomes 0x112C33.
    word = (word & ~(0xFFu << shift)) | ((static_cast<pf::DWORD>(value) & 0xFFu) << shift);
}

void endWithBackslash(std::string& folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
}

}  // namespace

void DeltaFrameList::parse(const char* path, int selector) {
    FCTextReader reader;
    reader.open(path);
    const FCString& text = reader.getText();
    parseText(std::string(text.getText(), static_cast<std::size_t>(text.getLength())), selector);
}

void DeltaFrameList::parseText(const std::string& text, int selector) {
    // Blocks are passed over here; takeData goes through the text again for the one it needs. The
    // other lines are taken in order, and a data line fills the stars of the dest known so far, so
    // dest has to stand above it.
    bool inBlock = false;
    for (const std::string& line : listLines(text)) {
        if (inBlock) {
            inBlock = !isEndLine(line);
        } else if (startsWith(line, "#")) {
            inBlock = true;
        } else if (!startsWith(line, ";")) {
            takeLine(line, text, selector);
        }
    }
    finishParse();
}

void DeltaFrameList::takeLine(const std::string& line, const std::string& text, int selector) {
    const std::size_t keyEnd = std::min(line.find_first_of(kBlanks), line.size());
    std::string key = line.substr(0, keyEnd);
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    const std::size_t valueStart = std::min(line.find_first_not_of(kBlanks, keyEnd), line.size());
    const std::string value = line.substr(valueStart);
    Settings& s = settings_;
    if (key == "mode") {
        s.mode = listNumber(value);
    } else if (key == "mask") {
        const std::vector<std::string> v = listValues(value);
        const int levels = listNumber(v[0]);
        // The suffix option is set only by a second value of 1, so a plain 256 gives flags 0x6 and
        // turns the suffix off.
        s.headerFlags = levels == 17 ? 0x2 : (levels == 256 ? 0x6 : 0);
        setBit(s.options, kMaskSuffix, v.size() > 1 && listNumber(v[1]) == 1);
    } else if (key == "cmpsrc") {
        s.compareFolder = value;
    } else if (key == "masksrc") {
        s.maskFolder = value;
        s.useMask = true;
    } else if (key == "src") {
        s.sourceFolder = value;
    } else if (key == "dest") {
        const std::vector<std::string> v = listValues(value);
        s.dest = v[0];
        s.destDigits = v.size() > 1 ? std::clamp(listNumber(v[1]), 0, kMostDigits) : 0;
    } else if (key == "keepwidth") {
        setBit(s.options, kKeepWidth, listNumber(value) != 0);
    } else if (key == "foralpha") {
        setBit(s.options, kAlphaOnly, listNumber(value) != 0);
    } else if (key == "rmask") {
        setByte(s.colourMask, 8, listNumber(value));
    } else if (key == "gmask") {
        setByte(s.colourMask, 16, listNumber(value));
    } else if (key == "bmask") {
        setByte(s.colourMask, 0, listNumber(value));
    } else if (key == "fname") {
        s.fname = value;
    } else if (key == "cname") {
        s.cname = value;
    } else if (key == "figure") {
        s.figure = std::clamp(listNumber(value), 0, kMostDigits);
    } else if (key == "fixchar") {
        // A value beginning with 1 stands for a blank, because a blank itself would be lost with
        // the separators after the key.
        s.fixChar = value.empty() ? '0' : (value[0] == '1' ? ' ' : value[0]);
    } else if (key == "snap") {
        s.snap = listNumber(value) != 0;
    } else if (key == "palette") {
        s.palette = listNumber(value) != 0;
    } else if (key == "fullcolor") {
        s.fullColour = listNumber(value) != 0;
    } else if (key == "start") {
        s.start = listNumber(value);
    } else if (key == "end") {
        s.end = listNumber(value);
    } else if (key == "step") {
        s.step = listNumber(value);
    } else if (key == "errmode") {
        s.errorMode = listNumber(value);
    } else if (key == "sx") {
        s.sx = listNumber(value);
    } else if (key == "sy") {
        s.sy = listNumber(value);
    } else if (key == "wait") {
        s.wait = listNumber(value);
    } else if (key == "width") {
        s.width = listNumber(value);
    } else if (key == "height") {
        s.height = listNumber(value);
    } else if (key == "loop") {
        s.loop = listNumber(value) != 0;
    } else if (key == "list") {
        s.list = value;
    } else if (key == "data") {
        takeData(value, text, selector);
    }
}

void DeltaFrameList::takeData(const std::string& value, const std::string& text, int selector) {
    const std::vector<std::string> v = listValues(value);
    // The values are selector, start, end, step, colour mask, loop, snap, palette and error mode,
    // then optionally wait and an eleventh that is not read: its presence alone asks for a frame
    // list block.
    if (v.size() < 9 || listNumber(v[0]) != selector) return;
    Settings& s = settings_;
    // The same padded number names the output and marks the block: selector 3 with destDigits 2
    // turns out*.dat into out03.dat and looks for #03.
    const std::string number = paddedNumber(selector, s.destDigits, '0');
    s.dest = replaceStars(s.dest, number);
    s.start = listNumber(v[1]);
    s.end = listNumber(v[2]);
    s.step = listNumber(v[3]);
    s.colourMask = static_cast<pf::DWORD>(FCString(v[4].c_str()).toULong());
    s.loop = listNumber(v[5]) != 0;
    s.snap = listNumber(v[6]) != 0;
    s.palette = listNumber(v[7]) != 0;
    s.errorMode = listNumber(v[8]);
    if (v.size() > 9) s.wait = listNumber(v[9]);
    if (v.size() <= 10) return;
    // The frame list is the "#" block that starts with this number: the
    // lines after its first up to its "#END" line.
    bool inside = false;
    std::string list;
    // A digit straight after the number rules a line out, so number 1 does not take the block #10.
    for (const std::string& line : listLines(text)) {
        if (inside) {
            if (isEndLine(line)) break;
            list += line;
            list += '\n';
        } else if (startsWith(line, "#") && line.compare(1, number.size(), number) == 0 &&
                   (line.size() == number.size() + 1 || line[number.size() + 1] < '0' || line[number.size() + 1] > '9')) {
            inside = true;
        }
    }
    // Without a matching block the list from a list line stays in force. A block with no lines
    // gives an empty list, which makes next count numbers instead.
    if (inside) s.list = list;
}

void DeltaFrameList::finishParse() {
    Settings& s = settings_;
    // A negative end leaves the run open: nextNumbered then stops at the first missing file before
    // it looks at the error mode.
    if (s.end < 0) s.errorMode = -1;
    current_ = s.start;
    endWithBackslash(s.compareFolder);
    endWithBackslash(s.maskFolder);
    endWithBackslash(s.sourceFolder);
    previous_ = Names{};
    hasPrevious_ = false;
    listCursor_ = 0;
    clearLoopMarkers();
}

std::string DeltaFrameList::numberText(int n) const { return paddedNumber(n, settings_.figure, settings_.fixChar); }

// With figure 4, fixChar '0' and n 12, the pattern a*.bmp becomes a0012.bmp. An empty cname gives
// the compare picture the source's file name, so only the folders can tell them apart.
DeltaFrameList::Names DeltaFrameList::frameNames(int n) const {
    const Settings& s = settings_;
    const std::string number = numberText(n);
    const std::string fname = replaceStars(s.fname, number);
    Names names;
    names.source = s.sourceFolder + fname;
    names.compare = s.compareFolder + (s.cname.empty() ? fname : replaceStars(s.cname, number));
    if (s.useMask) names.mask = maskFileName(fname);
    return names;
}

std::string DeltaFrameList::maskFileName(const std::string& name) const {
    std::string file = name;
    if ((settings_.options & kMaskSuffix) != 0) {
        // Only a dot after the last backslash starts an extension: a.bmp becomes a_.bmp, and
        // dir.x\a becomes dir.x\a_.
        const std::size_t slash = file.find_last_of('\\');
        const std::size_t dot = file.find_last_of('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
            file += '_';
        } else {
            // One character, not a text: GCC 12 takes the text insert for
            // an overlapping copy (-Wrestrict) in optimised builds.
            file.insert(dot, 1, '_');
        }
    }
    return settings_.maskFolder + file;
}

// nextListed sets these markers but does not clear them, so they stay up over later frames until
// this is called.
void DeltaFrameList::clearLoopMarkers() {
    loopPasses_ = 0;
    loopEnd_ = false;
}

int DeltaFrameList::next(Names& names) { return settings_.list.empty() ? nextNumbered(names) : nextListed(names); }

// The walk runs on a copy, so this object keeps its place. Skipped numbers count as well as
// frames: with most 2, a third result gives false and beyond holds its names.
bool DeltaFrameList::endsWithin(int most, Names& beyond) const {
    DeltaFrameList walk = *this;
    for (int n = 0; walk.next(beyond) != kNoMore; ++n) {
        if (n >= most) return false;
    }
    return true;
}

int DeltaFrameList::nextListed(Names& names) {
    const std::string& list = settings_.list;
    // Everything from a line beginning with / through the next one beginning with * is passed
    // over. Without that closing line the rest of the list is skipped and the sequence ends.
    bool skipping = false;
    while (listCursor_ < list.size()) {
        std::size_t end = list.find('\n', listCursor_);
        if (end == std::string::npos) end = list.size();
        const std::string line = trimmedList(list.substr(listCursor_, end - listCursor_));
        listCursor_ = end + 1;
        if (skipping) {
            skipping = !startsWith(line, "*");
            continue;
        }
        if (startsWith(line, "/")) {
            skipping = true;
            continue;
        }
        if (line.empty() || startsWith(line, ";")) continue;
        // Empty fields are dropped, so several tabs in a row separate like one. The line is
        // trimmed and not empty here, so fields[0] exists.
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', from);
            const std::string field = trimmedList(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (!field.empty()) fields.push_back(field);
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        // The fields "a.bmp", "{" and "3" set loopPasses_ to 3, within kMostPasses, and "}{" ends
        // one loop and opens the next on the same frame. A missing count gives 1, and a count
        // below 1 is raised to 1.
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (fields[i] == "}") {
                loopEnd_ = true;
            } else if (fields[i] == "{" || fields[i] == "}{") {
                if (fields[i] == "}{") loopEnd_ = true;
                const int passes = i + 1 < fields.size() ? listNumber(fields[i + 1]) : 1;
                loopPasses_ = std::clamp(passes, 1, kMostPasses);
            }
        }
        names.compare = settings_.compareFolder + fields[0];
        names.source = settings_.sourceFolder + fields[0];
        names.mask = settings_.useMask ? maskFileName(fields[0]) : std::string();
        return kFrame;
    }
    return kNoMore;
}

int DeltaFrameList::nextNumbered(Names& names) {
    const Settings& s = settings_;
    // Step 0 never moves on: without an end it would give the same frame
    // for ever, so it ends the sequence whether an end is set or not.
    if (s.step == 0) return kNoMore;
    // This comes before the cast to int, so a count carried past either end of int ends the
    // sequence instead of coming back as a wrapped number.
    if (current_ < INT_MIN || current_ > INT_MAX) return kNoMore;
    // The end itself is included: start 1, end 5 and step 2 give 1, 3 and 5, and 7 ends the run.
    if (s.end >= 0 && ((s.step > 0 && current_ > s.end) || (s.step < 0 && current_ < s.end))) return kNoMore;
    const int number = static_cast<int>(current_);
    current_ += s.step;
    names = frameNames(number);
    if (FCFileUty::isFile(names.source.c_str())) {
        previous_ = names;
        hasPrevious_ = true;
        return kFrame;
    }
    // An open run ends with the names of the last frame found, or empty names if there was none.
    if (s.end < 0) {
        names = previous_;
        return kNoMore;
    }
    // On a skip, names keeps the missing file's names. With 2 missing from 1 to 3, error mode 0
    // gives frame, skip, frame, and another mode gives frame 1 again in place of 2. A gap before
    // the first found frame is skipped in either case.
    if (s.errorMode == 0 || !hasPrevious_) return kSkip;
    names = previous_;
    return kFrame;
}
