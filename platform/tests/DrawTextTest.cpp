// DrawTextA: lines, word breaks, alignment, prefixes, clipping and the
// measuring form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/gdi/Text.h"
#include "platform/tests/FontTestSupport.h"
#include "platform/tests/GdiTestSurface.h"

namespace platform {
namespace {

using test::logFont;
using test::SelectedFont;
using test::TestSurface;

class DrawText : public ::testing::Test {
protected:
    // Transparent mode leaves the cell background unpainted, so on the white paper only glyph
    // strokes count as ink until a test switches to OPAQUE.
    DrawText() : s_(240, 160, 32), font_(s_.dc(), logFont("ＭＳ ゴシック", -16)) {
        tm_ = font_.metrics();
        s_.fill(kPaper);
        SetBkMode(s_.dc(), TRANSPARENT);
    }

    // Gives the expected widths from the selected font itself, so the tests hold no fixed pixel
    // widths for their Latin texts. The length is in bytes, which matters for double-byte text.
    int extent(const std::string& text) {
        SIZE size{};
        GetTextExtentPoint32A(s_.dc(), text.data(), int(text.size()), &size);
        return size.cx;
    }

    // The rectangle DT_CALCRECT gives, and the height returned.
    RECT measure(const std::string& text, UINT format, RECT rect, int* height = nullptr) {
        // The rectangle came in by value, so the caller's copy stays as it was. The length -1
        // makes DrawTextA read up to the terminating zero.
        const int h = DrawTextA(s_.dc(), text.c_str(), -1, &rect, format | DT_CALCRECT);
        if (height != nullptr) *height = h;
        return rect;
    }

    // Rows of the picture that hold ink.
    std::vector<int> inkedRows() const {
        std::vector<int> rows;
        for (int y = 0; y < s_.height(); ++y) {
            for (int x = 0; x < s_.width(); ++x) {
                if (s_.pixel(x, y) != kPaper) {
                    rows.push_back(y);
                    // One inked pixel is enough, so each row appears once and the rows stay in
                    // ascending order. That is why front() and back() are the top and bottom of
                    // the ink.
                    break;
                }
            }
        }
        return rows;
    }

    // The first and last inked column inside rows top..bottom-1.
    std::pair<int, int> inkColumns(int top, int bottom) const {
        // These starting values survive when no pixel is inked, so an empty band gives a first
        // column greater than the last one.
        int first = s_.width(), last = -1;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < s_.width(); ++x) {
                if (s_.pixel(x, y) == kPaper) continue;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        return {first, last};
    }

    static constexpr DWORD kPaper = 0x00FFFFFF;
    // The surface must be declared before the font, because font_ is built from s_.dc() and has to
    // go before the surface does.
    TestSurface s_;
    SelectedFont font_;
    TEXTMETRICA tm_{};
};

TEST_F(DrawText, MeasuresLinesAtLineEnds) {
    struct Case {
        const char* text;
        UINT format;
        int lines;
        const char* widest;
    };
    // A "\r\n" pair is one line end, and a lone "\n" or "\r" is one as well, so the second text
    // has four lines. With DT_SINGLELINE the line ends neither break nor take width, which leaves
    // "alongerbc". Empty text still measures one line high and no width.
    const Case cases[] = {
        {"one line", 0, 1, "one line"},
        {"a\r\nlonger\nbc\rd", 0, 4, "longer"},
        {"a\r\nlonger\nbc", DT_SINGLELINE, 1, "alongerbc"},
        {"first\n\nthird", 0, 3, "first"},
        {"", 0, 1, ""},
    };
    for (const Case& c : cases) {
        int height = 0;
        // The rectangle given is one pixel in size. Its left and top must stay, while right and
        // bottom are replaced by the measured extent.
        const RECT r = measure(c.text, c.format, RECT{10, 20, 11, 21}, &height);
        EXPECT_EQ(r.left, 10) << c.text;
        EXPECT_EQ(r.top, 20) << c.text;
        EXPECT_EQ(r.right, 10 + extent(c.widest)) << c.text;
        EXPECT_EQ(r.bottom, 20 + c.lines * tm_.tmHeight) << c.text;
        EXPECT_EQ(height, c.lines * tm_.tmHeight) << c.text;
    }
    EXPECT_EQ(inkedRows(), std::vector<int>());  // measuring draws nothing
}

// Measuring places nothing: the answer is the height of the rectangle it
// computes, whatever vertical placement the format asks for and however
// tall or empty the rectangle given.
TEST_F(DrawText, MeasuringAnswersTheComputedHeightWhateverThePlacement) {
    struct Case {
        const char* text;
        UINT format;
        int lines;
    };
    const Case cases[] = {
        {"Text", DT_SINGLELINE | DT_BOTTOM, 1},
        {"Text", DT_SINGLELINE | DT_VCENTER, 1},
        {"", DT_SINGLELINE | DT_BOTTOM, 1},
        {"two\nlines", DT_BOTTOM, 2},
        {"two\nlines", DT_VCENTER, 2},
    };
    // The first box is empty and the second is 280 high. If placement leaked into the measurement,
    // DT_BOTTOM in the second box would answer 280 and not the height of the text.
    const RECT boxes[] = {{10, 20, 10, 20}, {10, 20, 200, 300}};
    for (const Case& c : cases) {
        for (const RECT& box : boxes) {
            SCOPED_TRACE(::testing::Message() << c.text << " format " << c.format << " box bottom " << box.bottom);
            int height = 0;
            const RECT r = measure(c.text, c.format, box, &height);
            EXPECT_EQ(height, c.lines * tm_.tmHeight);
            EXPECT_EQ(r.top, 20);
            EXPECT_EQ(r.bottom, 20 + height);
        }
    }
}

TEST_F(DrawText, WordBreaksAfterSpacesAndBetweenDoubleByteCharacters) {
    // Three spare pixels let "hello world" fit while leaving no room for another word or for the
    // two additional spaces of the second case.
    const int box = extent("hello world") + 3;
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string kanji = test::inCodePage(CP_JAPANESE, "漢字漢字漢字漢字漢字漢字漢字漢字");
    // Spaces at a break do not count towards the width: "hello world" is measured without the
    // space before "again". Cases with an empty list of lines have no simple split, so only a
    // lower bound on their line count is checked.
    const Case cases[] = {
        {"hello world again", {"hello world", "again"}},
        {"hello   world  x", {"hello", "world  x"}},
        {"unbreakablewordthatistoolong ok", {}},
        {kanji, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int height = 0;
        const RECT r = measure(c.text, DT_WORDBREAK, RECT{0, 0, box, 100}, &height);
        EXPECT_LE(r.right, box);
        if (!c.lines.empty()) {
            EXPECT_EQ(height, int(c.lines.size()) * tm_.tmHeight);
            int widest = 0;
            for (const std::string& line : c.lines) widest = std::max(widest, extent(line));
            EXPECT_EQ(r.right, widest);
        } else {
            // Broken where it overflows: as many lines as the width needs.
            const int full = extent(c.text);
            // This is a division rounded up. A text of 250 pixels in a box of 100 needs (250 + 99)
            // / 100 = 3 lines at least, and more when lines end before the edge.
            EXPECT_GE(height / tm_.tmHeight, (full + box - 1) / box);
        }
    }
    // Every line of the kanji text is full up to one character.
    RECT r{0, 0, 16 * 5 + 8, 200};
    // The box is 88 pixels wide. Five characters of 16 pixels take 80 and the 8 left over cannot
    // hold a sixth, so 16 characters split into 5, 5, 5 and 1.
    const int height = DrawTextA(s_.dc(), kanji.c_str(), -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height, 4 * tm_.tmHeight);  // 16 characters, 5 to a line
    EXPECT_EQ(r.right, 16 * 5);
    // A word wider than the box stays on its own line when it follows a
    // break: "ok" starts a new line.
    const std::string words = "a unbreakablewordthatistoolong";
    // The rectangle is set afresh inside the call because the measurement before wrote its result
    // into r. The expected count is one line for "a" plus the long word's width divided by the box
    // width, rounded up. With characters of equal width, 28 letters at 3 to a line give 10 lines,
    // so 11 in all.
    EXPECT_EQ(DrawTextA(s_.dc(), words.c_str(), -1, &(r = RECT{0, 0, extent("a u"), 200}),
                        DT_WORDBREAK | DT_CALCRECT) /
                  tm_.tmHeight,
              1 + (extent("unbreakablewordthatistoolong") + extent("a u") - 1) / extent("a u"));
}

TEST_F(DrawText, AlignsEachLine) {
    const std::string text = "ab\nlonger line";
    const RECT box{20, 10, 220, 150};
    struct Case {
        UINT format;
        int firstLeft;  // where the first line's cell starts
    };
    const int ab = extent("ab");
    // The box spans 200 pixels from 20 to 220. If "ab" were 16 wide, its cell would start at 20
    // when left aligned, at 20 + 184 / 2 = 112 when centred and at 204 when right aligned.
    const Case cases[] = {
        {DT_LEFT, 20},
        {DT_CENTER, 20 + (200 - ab) / 2},
        {DT_RIGHT, 220 - ab},
    };
    // An opaque black background fills the whole character cell, so the inked columns and rows
    // show the exact cell edges and not the shape of the glyphs.
    SetBkMode(s_.dc(), OPAQUE);
    SetBkColor(s_.dc(), RGB(0, 0, 0));
    for (const Case& c : cases) {
        s_.fill(kPaper);
        RECT r = box;
        EXPECT_EQ(DrawTextA(s_.dc(), text.c_str(), int(text.size()), &r, c.format), 2 * tm_.tmHeight);
        // Only the rows of the first line are scanned, because the longer second line starts at
        // another column when centred or right aligned.
        const auto first = inkColumns(10, 10 + tm_.tmHeight);
        EXPECT_EQ(first.first, c.firstLeft) << c.format;
        EXPECT_EQ(first.second, c.firstLeft + ab - 1) << c.format;
        EXPECT_EQ(inkedRows().front(), 10);
        EXPECT_EQ(inkedRows().back(), 10 + 2 * tm_.tmHeight - 1);
    }
}

TEST_F(DrawText, SingleLinesCentreOrSinkVertically) {
    SetBkMode(s_.dc(), OPAQUE);
    SetBkColor(s_.dc(), RGB(0, 0, 0));
    const RECT box{0, 20, 200, 120};
    struct Case {
        UINT format;
        int top;
    };
    // The box is 100 high from row 20. With a text height of 16, DT_VCENTER starts at 20 + 42 = 62
    // and DT_BOTTOM at 104. Without DT_SINGLELINE the vertical flag has no effect.
    const Case cases[] = {
        {DT_SINGLELINE, 20},
        {DT_SINGLELINE | DT_VCENTER, 20 + (100 - tm_.tmHeight) / 2},
        {DT_SINGLELINE | DT_BOTTOM, 120 - tm_.tmHeight},
        {DT_VCENTER, 20},  // only with DT_SINGLELINE
    };
    for (const Case& c : cases) {
        s_.fill(kPaper);
        RECT r = box;
        // The return value runs from the top of the box to the bottom of the text, so it includes
        // the offset. In the DT_BOTTOM case it is the full 100.
        EXPECT_EQ(DrawTextA(s_.dc(), "Text", 4, &r, c.format), c.top - 20 + tm_.tmHeight) << c.format;
        EXPECT_EQ(inkedRows().front(), c.top) << c.format;
    }
}

TEST_F(DrawText, PrefixesUnderlineTheNextCharacter) {
    struct Case {
        const char* text;
        UINT format;
        const char* shown;
    };
    // A single "&" is removed, a doubled one shows as one "&", and one at the very end vanishes
    // with nothing to underline. DT_NOPREFIX keeps the text as written.
    const Case cases[] = {
        {"&File", 0, "File"},
        {"Save && Quit", 0, "Save & Quit"},
        {"&File", DT_NOPREFIX, "&File"},
        {"end&", 0, "end"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(measure(c.text, c.format, RECT{0, 0, 1, 1}).right, extent(c.shown)) << c.text;
    }
    // The underline lies below the base line, under the first character only.
    RECT r{10, 10, 200, 60};
    DrawTextA(s_.dc(), "&WW", -1, &r, 0);
    // "W" does not reach below the base line, so ink found there can only be the underline. The
    // second "W" is there to show that the line stops after the first.
    const int below = 10 + tm_.tmAscent + 1;
    const auto underline = inkColumns(below, 10 + tm_.tmHeight);
    EXPECT_EQ(underline.first, 10);
    EXPECT_EQ(underline.second, 10 + extent("W") - 1);
}

TEST_F(DrawText, ClipsToTheRectangleUnlessAskedNotTo) {
    const std::string text = test::inCodePage(CP_JAPANESE, "はみ出す長いテキスト");
    // Ten double-byte characters need far more than 40 pixels, and the box is only 8 rows high, so
    // the text overflows both to the right and downwards.
    RECT r{10, 10, 50, 18};
    ASSERT_GT(DrawTextA(s_.dc(), text.c_str(), -1, &r, 0), 0);
    const auto rows = inkedRows();
    // front() and back() on an empty vector are undefined, so the test has to stop here if nothing
    // was drawn.
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 10);
    EXPECT_LT(rows.back(), 18);
    const auto columns = inkColumns(0, s_.height());
    EXPECT_GE(columns.first, 10);
    EXPECT_LT(columns.second, 50);

    s_.fill(kPaper);
    ASSERT_GT(DrawTextA(s_.dc(), text.c_str(), -1, &r, DT_NOCLIP), 0);
    // Column 50 and row 18 are the first ones outside the box, so ink there shows that clipping
    // was off.
    EXPECT_GE(inkColumns(0, s_.height()).second, 50);
    EXPECT_GE(inkedRows().back(), 18);

    // A length below -1, a null rectangle and a null device context each draw nothing and answer
    // 0.
    EXPECT_EQ(DrawTextA(s_.dc(), "x", -2, &r, 0), 0);
    EXPECT_EQ(DrawTextA(s_.dc(), "x", 1, nullptr, 0), 0);
    EXPECT_EQ(DrawTextA(nullptr, "x", 1, &r, 0), 0);
}

}  // namespace
}  // namespace platform
