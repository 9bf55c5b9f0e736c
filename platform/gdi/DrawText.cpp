// DrawTextA: lines, word breaks, alignment, prefixes and the measuring form.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/gdi/internal/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/internal/FontObject.h"
#include "platform/gdi/detail/TextPaint.h"

namespace platform {

namespace {

// The text as drawn: prefixes resolved and, on a single line, the line
// ends left out.
struct ShownText {
    std::string bytes;
    int underlined = -1;  // byte offset of the character a prefix underlines
};

// Copies the text character by character, dropping what is not drawn. Offsets in the result
// therefore differ from those in the caller's text, and underlined refers to the result.
ShownText showText(const char* text, int count, UINT format, UINT codePage) {
    ShownText shown;
    const bool prefixes = (format & DT_NOPREFIX) == 0;
    const bool single = (format & DT_SINGLELINE) != 0;
    for (int i = 0; i < count;) {
        const char c = text[i];
        if (prefixes && c == '&') {
            // A doubled prefix stands for the character itself: "A&&B" is shown as "A&B".
            if (i + 1 < count && text[i + 1] == '&') {
                shown.bytes += '&';
                i += 2;
                continue;
            }
            // Only the first prefix underlines. The size so far is the offset at which the next
            // kept character lands, so "Save &As" gives 5. A prefix at the very end is dropped and
            // marks nothing.
            if (i + 1 < count && shown.underlined < 0) shown.underlined = static_cast<int>(shown.bytes.size());
            ++i;
            continue;
        }
        if (single && (c == '\r' || c == '\n')) {
            ++i;
            continue;
        }
        // A lead byte takes its trail byte along, so the trail byte is not examined as a character
        // of its own. A lead byte with nothing after it is copied alone.
        const int length = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(c)) && i + 1 < count ? 2 : 1;
        shown.bytes.append(text + i, static_cast<std::size_t>(length));
        i += length;
    }
    return shown;
}

// Byte ranges of the lines between CR LF, LF and CR.
struct ByteRange {
    int begin = 0;
    int end = 0;
};

// Gives at least one range, even for empty text. "a\r\nb" gives 0..1 and 3..4, and "a\n" gives
// 0..1 and the empty 2..2, so a line end at the close of the text adds an empty line.
std::vector<ByteRange> splitTextLines(const std::string& text) {
    std::vector<ByteRange> lines;
    int begin = 0;
    const int size = static_cast<int>(text.size());
    for (int i = 0; i < size; ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back({begin, i});
        if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    lines.push_back({begin, size});
    return lines;
}

// One line as drawn: characters first..end-1 of a laid-out text line.
struct ShownLine {
    // Points into the runs vector of DrawTextA, whose elements must stay where they are while
    // lines are in use.
    const font::TextRun* run = nullptr;
    int lineBegin = 0;  // byte offset of the text line
    std::size_t first = 0;
    std::size_t end = 0;
    int width = 0;
};

bool isSpace(const font::RunChar& c) { return c.code == ' '; }

// Measures from the left of the first character to the pen position after the last: first at x 10,
// last at x 30 with advance 8, gives 28.
int widthOf(const font::TextRun& run, std::size_t first, std::size_t end) {
    if (end <= first) return 0;
    const font::RunChar& last = run.chars[end - 1];
    return last.x + last.glyph->advance - run.chars[first].x;
}

// Breaks a text line into lines no wider than width where it can: after a
// space, or between two characters when one of them is double-byte;
// spaces at a break are not drawn.
void breakWords(const font::TextRun& run, int lineBegin, int width, std::vector<ShownLine>& out) {
    const std::size_t n = run.chars.size();
    std::size_t start = 0;
    // The body runs once even for an empty run, so an empty text line still takes up a line of
    // height.
    do {
        std::size_t breakAt = 0;  // first character of the next line, 0 for none
        std::size_t i = start;
        for (; i < n; ++i) {
            // The first character is accepted whatever its width. Each round thus uses up at least
            // one character, and the loop ends even in a box narrower than a glyph.
            if (i > start && widthOf(run, start, i + 1) > width) break;
            if (i + 1 < n && (isSpace(run.chars[i]) || run.chars[i].length == 2 ||
                              run.chars[i + 1].length == 2)) {
                breakAt = i + 1;
            }
        }
        std::size_t end = i;
        // For "ab cd" with 10 per character and width 40, the d overflows at i = 4 and breakAt is
        // 3, so the line ends there and loses its space, leaving "ab". When the overflowing
        // character is a space, the line ends right before it. With no break to go back to, the
        // word is cut at i.
        if (i < n && !isSpace(run.chars[i]) && breakAt > start) end = breakAt;
        // Taken before the trailing spaces are trimmed, so the next line starts after them. The
        // trim leaves at least one character, so a line of spaces alone keeps one.
        std::size_t next = end;
        while (end > start + 1 && isSpace(run.chars[end - 1])) --end;
        while (next < n && isSpace(run.chars[next])) ++next;
        out.push_back({&run, lineBegin, start, end, widthOf(run, start, end)});
        start = next;
    } while (start < n);
}

}  // namespace

int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format) {
    DeviceContext* context = gdi::liveContext(dc);
    // Null text passes only with count 0, so the strlen below never gets a null pointer.
    if (context == nullptr || rect == nullptr || count < -1 || (text == nullptr && count != 0)) return 0;
    gdi::Font& font = *gdi::fontOf(*context);
    font::ScaledFont* face = font.scaled();
    if (face == nullptr) return 0;
    if (count == -1) count = static_cast<int>(std::strlen(text));
    const UINT codePage = resolveCodePage(CP_ACP);
    const ShownText shown = showText(text, count, format, codePage);

    const std::vector<ByteRange> textLines = splitTextLines(shown.bytes);
    std::vector<font::TextRun> runs;
    // Needed for more than speed: lines keeps pointers to the elements of runs, and a reallocation
    // during push_back would leave them dangling.
    runs.reserve(textLines.size());
    std::vector<ShownLine> lines;
    const int boxWidth = rect->right - rect->left;
    for (const ByteRange& range : textLines) {
        runs.push_back(font::layOutRun(*face, codePage, shown.bytes.data() + range.begin,
                                       range.end - range.begin));
        const font::TextRun& run = runs.back();
        if ((format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0) {
            breakWords(run, range.begin, boxWidth, lines);
        } else {
            lines.push_back({&run, range.begin, 0, run.chars.size(), run.width});
        }
    }

    const int lineHeight = face->textMetrics().tmHeight;
    const int height = lineHeight * static_cast<int>(lines.size());
    int top = rect->top;
    // Vertical alignment applies to a single line only; otherwise the text starts at the top of
    // the box.
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_BOTTOM) != 0) {
            top = rect->bottom - lineHeight;
        } else if ((format & DT_VCENTER) != 0) {
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        }
    }
    // Measuring changes only right and bottom and paints nothing. It returns the plain height,
    // without the offset of a bottom or centred line.
    if ((format & DT_CALCRECT) != 0) {
        int widest = 0;
        for (const ShownLine& line : lines) widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    // The distance from the top of the box to the lower edge of the text: a line of height 16
    // centred in a box of height 40 starts at 12 and gives 28.
    const int result = top - rect->top + height;

    // Each line's piece and place first; then the pieces are painted into
    // every piece of the context's target, a window's pixels locked.
    std::vector<std::pair<font::TextRun, font::TextPlacement>> pieces;
    for (const ShownLine& line : lines) {
        font::TextRun piece;
        piece.codePage = line.run->codePage;
        // The x of the first character is taken off each one, so a piece starts at 0 wherever it
        // stood in its run. An empty line has no first character to ask.
        const int x0 = line.end > line.first ? line.run->chars[line.first].x : 0;
        font::TextPlacement placement;
        for (std::size_t i = line.first; i < line.end; ++i) {
            font::RunChar c = line.run->chars[i];
            // c.offset counts from the start of the text line, while underlined counts from the
            // start of the whole text, hence the sum. It cannot be negative, so -1 matches no
            // character.
            if (line.lineBegin + c.offset == shown.underlined) {
                // An index within this piece, not within the run, since a wrapped line may begin
                // in the middle of the run.
                placement.underlinedChar = static_cast<int>(piece.chars.size());
            }
            c.x -= x0;
            piece.chars.push_back(std::move(c));
        }
        piece.width = line.width;
        placement.left = rect->left;
        if ((format & DT_RIGHT) != 0) {
            placement.left = rect->right - line.width;
        } else if ((format & DT_CENTER) != 0) {
            placement.left = rect->left + (boxWidth - line.width) / 2;
        }
        placement.top = top;
        placement.clip = (format & DT_NOCLIP) != 0 ? nullptr : rect;
        pieces.emplace_back(std::move(piece), placement);
        top += lineHeight;
    }
    const font::TextColors colors = font::colorsOf(*context);
    gdi::forEachTarget(*context, [&](const gdi::DrawTarget& target) {
        for (const auto& [piece, placement] : pieces) font::paintRun(target, font, piece, placement, colors);
    });
    return result;
}

}  // namespace platform
