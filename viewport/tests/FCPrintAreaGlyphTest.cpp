// Glyph output of print areas: the palette of the colour slots, the levels
// as palette indexes, character images against FreeType's own rendering of
// the IPA fonts, the outline ring and the decorations of images, glyph text
// output and the drawing of prepared characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Font.h"
#include "platform/testing/FreeTypeReference.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCOutlineTextMetrics.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/UxPrintableChar.h"

namespace {

using pf::testing::ReferenceGlyph;

constexpr pf::COLORREF kText = 0x0000FF;     // red (0x00BBGGRR)
constexpr pf::COLORREF kOutline = 0xFF0000;  // blue
constexpr pf::COLORREF kBack = 0x00FF00;     // green

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
// GoogleTest finds this operator through the argument's namespace and prints the channels when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// Channels are taken by name because an RGBQUAD stores blue first, while a COLORREF has red in its
// low byte.
Rgb entryOf(const FCVSurface& surface, int index) {
    const pf::RGBQUAD q = surface.getColorTable()[index];
    return Rgb{q.rgbRed, q.rgbGreen, q.rgbBlue};
}

// None of the colours expected from the palette code equals this one, so an entry that still holds
// it was not written.
const Rgb kSentinel{1, 2, 3};
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGreen{0, 255, 0};

// An area in glyph mode over a 16 × 16 picture whose palette is all the
// sentinel, with the three colours in the given slot.
struct PaletteFixture {
    FCVSurface target{16, 16, 0};
    FCPrintArea area;

    // For the text and outline colours the last argument of setColor is the slot. For the
    // background it is an entry from 1 to 15 within the block at 112. updatePalette comes last,
    // when slot, colours and layout are all in place.
    PaletteFixture(int slot, pf::DWORD layout, int entry) {
        for (int i = 0; i < 256; ++i) target.setPaletteEntry(i, kSentinel.r, kSentinel.g, kSentinel.b);
        area.setSurface(&target);
        area.setGlyphMode(true);
        area.setColor(0, kText, slot);
        area.setColor(1, kOutline, slot);
        area.setColor(2, kBack, entry);
        area.setColorIndex(slot);
        area.setLayoutFlags(layout);
        area.updatePalette();
    }
    Rgb at(int index) const { return entryOf(target, index); }
};

// Slot s owns the 16 entries from 16 × s, and its ramp starts at 128 + 16 × s. For slot 2 that is
// 32 to 47 and 160 to 175. The background box uses 112 to 127 whatever the slot. The sentinel
// checks at the borders of these ranges catch a write that runs over.
TEST(FCPrintAreaPalette, SlotEntriesForEachLayout) {
    {
        SCOPED_TRACE("plain, slot 2");
        PaletteFixture f(2, 0, 6);
        EXPECT_EQ(f.at(31), kSentinel);
        // Without outline or box the slot's 16 entries all hold the text colour; neither the ramp
        // nor the box block is touched.
        for (int i = 32; i < 48; ++i) EXPECT_EQ(f.at(i), kRed) << i;
        EXPECT_EQ(f.at(48), kSentinel);
        EXPECT_EQ(f.at(160), kSentinel);
        EXPECT_EQ(f.at(112), kSentinel);
    }
    {
        SCOPED_TRACE("outline, slot 2: solid outline, ramp outline to text");
        PaletteFixture f(2, 0x400, 6);
        for (int i = 32; i < 48; ++i) EXPECT_EQ(f.at(i), kBlue) << i;
        EXPECT_EQ(f.at(160), kBlue);                 // entry 0: the outline itself
        EXPECT_EQ(f.at(161), (Rgb{15, 0, 240}));     // 255 / 16 = 15; -255 / 16 = -15
        // Entry 8 is 255 × 8 / 16 = 127.5, cut to 127. Adding the rounded step of 15 eight times
        // would give 120, so each entry has to be worked out from the whole difference.
        EXPECT_EQ(f.at(168), (Rgb{127, 0, 128}));
        EXPECT_EQ(f.at(175), (Rgb{239, 0, 16}));     // one step short of the text
        EXPECT_EQ(f.at(176), kSentinel);
        EXPECT_EQ(f.at(112), kSentinel);
    }
    {
        SCOPED_TRACE("background box, entry 6, slot 2");
        PaletteFixture f(2, 0x800, 6);
        // The background sits at 112 + 6 = 118, and the other 15 entries of the block hold the
        // text colour.
        for (int i = 112; i < 128; ++i) EXPECT_EQ(f.at(i), i == 118 ? kGreen : kRed) << i;
        // Entries 1-6 of a ramp of 7 from background to text.
        EXPECT_EQ(f.at(160), (Rgb{36, 219, 0}));
        // The last ramp entry is step 6 of 7: 255 × 6 / 7 = 218.6 gives red 218, and green falls
        // to 255 - 218 = 37. The ramp has as many entries as the background entry's number, so 166
        // is the first one left alone.
        EXPECT_EQ(f.at(165), (Rgb{218, 37, 0}));
        EXPECT_EQ(f.at(166), kSentinel);
        // The box without an outline has no use for the slot's solid entries, so they keep the
        // sentinel.
        EXPECT_EQ(f.at(32), kSentinel);
    }
    {
        SCOPED_TRACE("outline and box, slot 2");
        PaletteFixture f(2, 0xC00, 6);
        // With both flags the whole block takes the background colour. The text colour is then
        // reached through the ramp from outline to text.
        for (int i = 112; i < 128; ++i) EXPECT_EQ(f.at(i), kGreen) << i;
        for (int i = 32; i < 48; ++i) EXPECT_EQ(f.at(i), kBlue) << i;
        EXPECT_EQ(f.at(175), (Rgb{239, 0, 16}));
    }
    {
        SCOPED_TRACE("outline and box, slot 7: the outline overwrites the box entries");
        PaletteFixture f(7, 0xC00, 6);
        // Slot 7 starts at 7 × 16 = 112, which is the box block itself. The outline has to be
        // written after the background for these entries to end up blue. The ramp takes 240 to
        // 255, the end of the palette.
        for (int i = 112; i < 128; ++i) EXPECT_EQ(f.at(i), kBlue) << i;
        EXPECT_EQ(f.at(240), kBlue);
        EXPECT_EQ(f.at(255), (Rgb{239, 0, 16}));
    }
}

TEST(FCPrintAreaPalette, NothingOutsideGlyphModeAndSlotsAndEntriesAreClamped) {
    FCVSurface target(16, 16, 0);
    for (int i = 0; i < 256; ++i) target.setPaletteEntry(i, 1, 2, 3);
    FCPrintArea area;
    area.setSurface(&target);
    area.setColor(0, kText, 0);
    area.updatePalette();
    // Glyph mode is off, so updatePalette must leave the surface's colours alone even though a
    // text colour is set.
    EXPECT_EQ(entryOf(target, 0), kSentinel);

    EXPECT_EQ(area.setColorIndex(-3), 0);
    // The return value is the slot's first palette entry, not the slot: 9 is held to 7, and 7 × 16
    // = 112. A slot of -3 is held to 0.
    EXPECT_EQ(area.setColorIndex(9), 112);
    area.setColor(0, 0x123456, 8);  // an index of 8 means 0
    EXPECT_EQ(area.getTextColor(0), 0x123456u);
    area.setColor(5, 0x654321, 3);  // other kinds are text colours
    EXPECT_EQ(area.getTextColor(3), 0x654321u);
    area.setColor(2, 0x111111, 0);
    // The background entry is held between 1 and 15, so 0 becomes 1 and 16 becomes 15 below.
    EXPECT_EQ(area.getBackgroundEntry(), 1);
    area.setColor(2, 0x222222, 16);
    EXPECT_EQ(area.getBackgroundEntry(), 15);
    area.setColor(2, 0x333333, -1);  // the entry stays
    EXPECT_EQ(area.getBackgroundEntry(), 15);
    EXPECT_EQ(area.getBackgroundColor(), 0x333333u);
}

// One call of levelToIndex: v is the glyph's own level from 0 to 16, m the outlined value of the
// same pixel, which counts only when v is 0 and the outline is on. An index of -1 means that the
// pixel has no colour.
struct IndexCase {
    pf::DWORD layout;
    int slot;
    int entry;
    int v, m;
    int index;
};

TEST(FCPrintAreaPalette, LevelsToIndexes) {
    // B is the slot's first entry and L the background entry. Plain levels give B + v - 1. In the
    // box, high levels give 111 + v, but level 7 would meet the background at 118 and steps back
    // to 117. Outlined levels give 127 + B + v, so 5 becomes 148. Ring values give B + m - 1, so 5
    // becomes 20, while m of 1 is too faint to count. With outline and box, ring values up to L
    // turn into the background.
    const IndexCase cases[] = {
        // plain, B = 16
        {0, 1, 6, 1, 0, 16}, {0, 1, 6, 16, 0, 31}, {0, 1, 6, 0, 9, -1},
        // background box, L = 15: level 16 takes 126, never the background entry 127
        {0x800, 0, 15, 16, 0, 126}, {0x800, 0, 15, 15, 0, 126}, {0x800, 0, 15, 1, 0, 127}, {0x800, 0, 15, 0, 0, 127},
        // background box, L = 6, B = 16: 2-6 to the ramp, 7-16 to 118-127, L + 1 to 111 + L
        {0x800, 1, 6, 2, 0, 145}, {0x800, 1, 6, 6, 0, 149}, {0x800, 1, 6, 7, 0, 117}, {0x800, 1, 6, 8, 0, 119},
        {0x800, 1, 6, 16, 0, 127}, {0x800, 1, 6, 1, 0, 118}, {0x800, 1, 6, 0, 5, 118},
        // outline, B = 16
        {0x400, 1, 6, 5, 0, 148}, {0x400, 1, 6, 16, 0, 159}, {0x400, 1, 6, 0, 5, 20}, {0x400, 1, 6, 0, 1, -1},
        {0x400, 1, 6, 0, 0, -1},
        // outline and box, L = 6, B = 16
        {0xC00, 1, 6, 3, 0, 146}, {0xC00, 1, 6, 0, 6, 118}, {0xC00, 1, 6, 0, 7, 22}, {0xC00, 1, 6, 0, 0, 118},
    };
    // The area has no surface here: the index depends only on the layout, slot and background
    // entry set below.
    for (const IndexCase& c : cases) {
        FCPrintArea area;
        area.setLayoutFlags(c.layout);
        area.setColorIndex(c.slot);
        area.setColor(2, 0, c.entry);
        EXPECT_EQ(area.levelToIndex(c.v, c.m), c.index)
            << "layout " << c.layout << " slot " << c.slot << " L " << c.entry << " v " << c.v << " m " << c.m;
    }
}

// ---- Image operations on hand-made images ----

TEST(GlyphImages, OutlineRingOfAnEightByEightImage) {
    // A pixel of level v becomes 127 + v, and around it the ring gets v - 1 at the sides and half
    // of that, cut, at the corners. Level 16 gives 143 with 15 and 7; level 4 gives 131 with 3 and
    // 1.
    pf::BYTE plain[64] = {};
    plain[3 * 8 + 3] = 16;
    // This dot is placed so that its ring touches the top row and the right column.
    plain[1 * 8 + 6] = 4;
    pf::BYTE out[64];
    // The filling shows that the function writes the whole output, zeros included, and does not
    // rely on a cleared buffer.
    std::memset(out, 0xEE, sizeof out);
    makeOutlineImage(plain, out, 8, 8);
    const pf::BYTE expected[64] = {
        0, 0, 0, 0, 0, 1, 3, 1,
        0, 0, 0, 0, 0, 3, 131, 3,
        0, 0, 7, 15, 7, 1, 3, 1,
        0, 0, 15, 143, 15, 0, 0, 0,
        0, 0, 7, 15, 7, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0,
    };
    for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], expected[i]) << "x " << i % 8 << " y " << i / 8;

    // One row: only the levels move up.
    const pf::BYTE row[4] = {0, 5, 0, 0};
    pf::BYTE rowOut[4] = {9, 9, 9, 9};
    // Level 5 becomes 127 + 5 = 132, and its neighbours are 0 instead of a ring of 4. The nines
    // from before must be gone too.
    makeOutlineImage(row, rowOut, 4, 1);
    EXPECT_EQ(std::vector<int>(rowOut, rowOut + 4), (std::vector<int>{0, 132, 0, 0}));
}

struct Dot {
    int x, y, value;
};

// base is added to the decoration's own values, so a line of 8 becomes 136 over base 128. outlined
// changes where the dots go, and dots lists the pixels that must be set; the rest of the cell must
// stay 0.
struct DecorationCase {
    const char* name;
    int direction;
    int kind;
    int base;
    bool outlined;
    std::vector<Dot> dots;
};

// A step of 1 makes a solid line and 2 a dotted one, which begins with a set pixel at x 0.
std::vector<Dot> rowOf(int y, int step, int value) {
    std::vector<Dot> dots;
    for (int x = 0; x < 8; x += step) dots.push_back({x, y, value});
    return dots;
}

std::vector<Dot> columnOf(int x, int step, int value) {
    std::vector<Dot> dots;
    for (int y = 0; y < 8; y += step) dots.push_back({x, y, value});
    return dots;
}

// The middle row and column form the brighter cross, and the four corner pixels take the weaker
// value.
std::vector<Dot> dot3(int left, int top, int corner, int cross) {
    std::vector<Dot> dots;
    for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 3; ++dx) dots.push_back({left + dx, top + dy, (dx == 1 || dy == 1) ? cross : corner});
    }
    return dots;
}

TEST(GlyphImages, DecorationsOfAnEightByEightCell) {
    // Outlined dots stand one pixel further in from the edge: the 3 × 3 dot starts at y 1 instead
    // of 0, and the vertical 2 × 2 dot at x 5 instead of 6. Lines stay where they are. Directions
    // 2 and 8 both count as vertical. Kind 9 gives the dot of kind 8, because bit 0 does not
    // choose a shape.
    const DecorationCase cases[] = {
        {"line", 1, 2, 0, false, rowOf(6, 1, 8)},
        {"dotted line", 1, 4, 0, false, rowOf(6, 2, 8)},
        {"3 x 3 dot", 1, 6, 0, false, dot3(2, 0, 12, 15)},
        {"3 x 3 dot outlined", 1, 6, 128, true, dot3(2, 1, 140, 143)},
        {"2 x 2 dot", 1, 8, 0, false, {{3, 0, 15}, {4, 0, 15}, {3, 1, 15}, {4, 1, 15}}},
        {"vertical line", 2, 2, 0, false, columnOf(6, 1, 8)},
        {"vertical dotted line", 8, 4, 128, true, columnOf(6, 2, 136)},
        {"vertical 3 x 3 dot outlined", 2, 6, 128, true, dot3(4, 2, 140, 143)},
        {"vertical 2 x 2 dot", 2, 8, 0, false, {{6, 3, 15}, {7, 3, 15}, {6, 4, 15}, {7, 4, 15}}},
        {"vertical 2 x 2 dot outlined", 2, 8, 128, true, {{5, 3, 143}, {6, 3, 143}, {5, 4, 143}, {6, 4, 143}}},
        {"kind bit 0 is not a kind", 1, 9, 0, false, {{3, 0, 15}, {4, 0, 15}, {3, 1, 15}, {4, 1, 15}}},
    };
    for (const DecorationCase& c : cases) {
        SCOPED_TRACE(c.name);
        FCPrintArea area;
        area.setSideDecorations(true);
        area.setDecorationKind(c.kind);
        pf::BYTE image[64] = {};
        drawDecorations(area, c.direction, image, 8, c.base, c.outlined, FCSize(8, 8));
        pf::BYTE expected[64] = {};
        for (const Dot& d : c.dots) expected[d.y * 8 + d.x] = static_cast<pf::BYTE>(d.value);
        // Comparing the whole cell also catches a decoration that strays outside its own pixels.
        for (int i = 0; i < 64; ++i) EXPECT_EQ(image[i], expected[i]) << "x " << i % 8 << " y " << i / 8;
    }
    // Small cells and areas without decoration bits get nothing.
    FCPrintArea area;
    area.setDecorationKind(2);
    pf::BYTE image[64] = {};
    // The same image goes through three calls that must draw nothing: side decorations still off,
    // a cell only 4 wide for the 3 × 3 dot, and a cell only 3 high for the 2 × 2 dot.
    drawDecorations(area, 1, image, 8, 0, false, FCSize(8, 8));
    area.setSideDecorations(true);
    area.setDecorationKind(6);
    drawDecorations(area, 1, image, 8, 0, false, FCSize(4, 8));
    area.setDecorationKind(8);
    drawDecorations(area, 1, image, 8, 0, false, FCSize(8, 3));
    for (pf::BYTE b : image) EXPECT_EQ(b, 0);
}

// ---- Character images against FreeType ----

struct Sample {
    // The two codes name the same character: build takes the code page value, and FreeType looks
    // up the Unicode one.
    int code;              // code page 932
    unsigned long unicode;
};

// The mix covers different placements: full-width kana and kanji, a half-width capital, a small
// comma that fills only a corner of its cell, and a letter that reaches below the baseline.
const Sample kSamples[] = {{0x82A0, 0x3042}, {0x8ABF, 0x6F22}, {0x41, 'A'}, {0x8141, 0x3001}, {0x67, 'g'}};

// The default area font: "ＭＳ ゴシック" at 16 pixels, IPA Gothic here.
struct GlyphFixture {
    FCVSurface target{64, 48, 0};
    FCPrintArea area;
    FCOutlineTextMetrics metrics;
    std::string ipaGothic = pf::testing::fontFileOf("IPAGothic");

    GlyphFixture() {
        area.setSurface(&target);
        area.setArea(FCRect(0, 0, 64, 48));
        // The metrics come from the area's font, so they are read while the scope's device context
        // is at hand. Tests that change the font size must read new ones.
        FCPrintArea::DrawScope scope(area);
        metrics.get(scope.dc());
    }
};

TEST(UxPrintableChar, GreyImagesAgreeWithFreeTypeInBothWritings) {
    GlyphFixture f;
    // Without the font file there is no reference to compare with, so the test stops here.
    ASSERT_FALSE(f.ipaGothic.empty());
    ASSERT_EQ(f.metrics.getState(), FCOutlineTextMetrics::kOk);
    const auto margins = UxPrintableChar::cellMargins();
    // Direction 1 writes across and 2 writes down.
    for (const int direction : {1, 2}) {
        for (const Sample& s : kSamples) {
            SCOPED_TRACE("direction " + std::to_string(direction) + " code " + std::to_string(s.code));
            const ReferenceGlyph ref = pf::testing::renderWithFreeType(f.ipaGothic, 16, s.unicode);
            ASSERT_GT(ref.width, 0);
            UxPrintableChar c;
            ASSERT_TRUE(c.build(f.area, s.code, direction, pf::GGO_GRAY4_BITMAP, f.metrics));
            EXPECT_FALSE(c.isBlank());
            EXPECT_EQ(c.getCode(), s.code);
            const int pitch = c.getPitch();
            std::vector<int> expected(static_cast<std::size_t>(pitch) * c.getRows(), 0);
            for (int r = 0; r < ref.height; ++r) {
                for (int col = 0; col < ref.width; ++col) {
                    // In horizontal writing the glyph's left bearing is counted from the margin.
                    // Its top row lies ref.top pixels above the baseline, which is ascent pixels
                    // below the top margin.
                    int x = margins.left + ref.left + col;
                    int y = margins.top + f.metrics.ascent() - ref.top + r;
                    if (direction == 2) {
                        // For vertical writing the glyph is turned a quarter clockwise: its
                        // columns run down and its rows run from right to left. With height 16,
                        // ascent 14 and top 12, row 0 lands at 2 + 12 - 1 = 13 past the margin and
                        // row 1 at 12. The baseline becomes a vertical line height - ascent pixels
                        // from the left margin.
                        x = margins.left + f.metrics.height() - f.metrics.ascent() + ref.top - 1 - r;
                        y = margins.top + ref.left + col;
                    }
                    // This guards the write below and also checks that the built image has room
                    // for the whole glyph.
                    ASSERT_TRUE(x >= 0 && x < pitch && y >= 0 && y < c.getRows());
                    expected[static_cast<std::size_t>(y) * pitch + x] = ref.level(col, r);
                }
            }
            int differing = 0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const int got = c.getImage()[i];
                ASSERT_LE(got, 16);
                // Grey levels run from 0 to 16, and a difference of one is allowed for rounding
                // between the two renderers. Larger ones are counted, so a misplaced glyph gives
                // one failure instead of hundreds.
                if (std::abs(got - expected[i]) > 1) ++differing;
            }
            EXPECT_EQ(differing, 0);
            // The cell: the advance (or the cell height across) with the margins.
            const int across = direction == 1 ? ref.advance : f.metrics.height();
            EXPECT_EQ(c.getCellSize().width, across + margins.left + margins.right);
            // The area keeps the size of the cell built last, so it must agree with the character
            // just made.
            EXPECT_EQ(f.area.getLastCellSize().width, c.getCellSize().width);
        }
    }
}

// One-bit images are FreeType's black-and-white rendering (its own hinting),
// not a cut of the grey image: at 12 pixels the cut loses the left of an 8's
// lower bowl.
TEST(UxPrintableChar, OneBitImagesAreTheBlackAndWhiteRenderingInBothWritings) {
    GlyphFixture f;
    const auto margins = UxPrintableChar::cellMargins();
    struct Case {
        int size;
        int code;  // code page 932
        unsigned long unicode;
    };
    const Case cases[] = {{16, 0x8ABF, 0x6F22}, {12, '8', '8'}, {12, 0x82A0, 0x3042}};
    for (const Case& k : cases) {
        f.area.setFont(k.size, -1, -1, -1, -1, nullptr);
        // The fixture's metrics belong to the 16 pixel font, so each size reads its own. The scope
        // is opened after setFont so that its context has the new size.
        FCPrintArea::DrawScope scope(f.area);
        FCOutlineTextMetrics metrics;
        metrics.get(scope.dc());
        for (const int direction : {1, 8}) {
            SCOPED_TRACE(::testing::Message() << k.size << " px, code " << k.code << ", direction " << direction);
            // The last argument asks FreeType for its black-and-white rendering instead of the
            // grey one.
            const ReferenceGlyph ref = pf::testing::renderWithFreeType(f.ipaGothic, k.size, k.unicode, true);
            ASSERT_GT(ref.width, 0);
            UxPrintableChar c;
            ASSERT_TRUE(c.build(f.area, k.code, direction, pf::GGO_BITMAP, metrics));
            const int pitch = c.getPitch();
            std::vector<int> expected(static_cast<std::size_t>(pitch) * c.getRows(), 0);
            for (int r = 0; r < ref.height; ++r) {
                for (int col = 0; col < ref.width; ++col) {
                    int x = margins.left + ref.left + col;
                    int y = margins.top + metrics.ascent() - ref.top + r;
                    // Direction 8 turns the glyph in the same way as direction 2; the two differ
                    // in which way the pen moves.
                    if (direction == 8) {
                        x = margins.left + metrics.height() - metrics.ascent() + ref.top - 1 - r;
                        y = margins.top + ref.left + col;
                    }
                    ASSERT_TRUE(x >= 0 && x < pitch && y >= 0 && y < c.getRows());
                    // A set bit is stored as the full level 16, not as 1, so one-bit images use
                    // the same scale as grey ones.
                    expected[static_cast<std::size_t>(y) * pitch + x] = ref.at(col, r) != 0 ? 16 : 0;
                }
            }
            int inked = 0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // There is no tolerance here: a pixel is either set or not, so the images must
                // agree exactly.
                EXPECT_EQ(c.getImage()[i], expected[i]) << "pixel " << i % pitch << "," << i / pitch;
                inked += expected[i] != 0;
            }
            // An empty reference would agree with an empty image, so some ink is demanded as well.
            EXPECT_GT(inked, 10);
        }
    }
}

TEST(UxPrintableChar, BlankCharactersFailuresAndAdvance) {
    GlyphFixture f;
    const auto margins = UxPrintableChar::cellMargins();
    UxPrintableChar space;
    // A blank character counts as built: it has a cell to move the pen by, but no image, so
    // callers must check isBlank or the pointer before reading pixels.
    ASSERT_TRUE(space.build(f.area, ' ', 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    EXPECT_TRUE(space.isBlank());
    EXPECT_EQ(space.getImage(), nullptr);
    EXPECT_EQ(space.getCellSize().height, f.metrics.height() + margins.top + margins.bottom);
    UxPrintableChar wide;
    // 0x8140 is the full-width space of the code page. Written down, its cell is turned as well:
    // the width comes from the font height and the height from the advance of 16.
    ASSERT_TRUE(wide.build(f.area, 0x8140, 2, pf::GGO_GRAY4_BITMAP, f.metrics));
    EXPECT_TRUE(wide.isBlank());
    EXPECT_EQ(wide.getCellSize().width, f.metrics.height() + margins.left + margins.right);
    EXPECT_EQ(wide.getCellSize().height, 16 + margins.top + margins.bottom);

    FCPoint p(10, 10);
    // The pen moves by the cell without its margins. The wide space goes down 16 and direction 8
    // takes it back up. The half-width space goes 8 to the right, and direction 4 takes it back to
    // the left.
    wide.advance(p, 2);
    EXPECT_EQ(p.y, 26);
    wide.advance(p, 8);
    EXPECT_EQ(p.y, 10);
    space.advance(p, 1);
    EXPECT_EQ(p.x, 18);
    space.advance(p, 4);
    EXPECT_EQ(p.x, 10);

    // A code the transform cannot reach fails: code 0, not built.
    UxPrintableChar bad;
    EXPECT_FALSE(bad.build(f.area, 0x12345, 1, 99, f.metrics));
    EXPECT_EQ(bad.getCode(), 0);

    // measure gives the cell without an image.
    UxPrintableChar measured;
    ASSERT_TRUE(measured.measure(f.area, 0x82A0, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    EXPECT_EQ(measured.getImage(), nullptr);
    UxPrintableChar built;
    ASSERT_TRUE(built.build(f.area, 0x82A0, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    // Text can be laid out with measure and drawn with build later, so the two must agree on the
    // cell.
    EXPECT_EQ(measured.getCellSize().width, built.getCellSize().width);
    EXPECT_EQ(measured.getCellSize().height, built.getCellSize().height);
}

TEST(UxPrintableChar, ImagesGrowInKilobyteStepsAreReusedAndTrimmed) {
    GlyphFixture f;
    UxPrintableChar c;
    ASSERT_TRUE(c.build(f.area, 0x82A0, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    const std::size_t bytes = static_cast<std::size_t>(c.getPitch()) * c.getRows();
    // The capacity is a whole number of kilobytes and larger than the need: 700 bytes take 1024,
    // and exactly 1024 bytes take 2048.
    EXPECT_EQ(c.getCapacity(), ((bytes >> 10) + 1) * 1024);
    const pf::BYTE* first = c.getImage();
    // The half-width letter needs fewer bytes than the kana before it, so the buffer must not
    // move.
    ASSERT_TRUE(c.build(f.area, 0x41, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    EXPECT_EQ(c.getImage(), first);  // large enough: reused
    // A larger font needs a larger image.
    f.area.setFont(60, -1, -1, -1, -1, nullptr);
    FCOutlineTextMetrics large;
    {
        FCPrintArea::DrawScope scope(f.area);
        large.get(scope.dc());
    }
    f.area.setLayoutFlags(0x400);
    ASSERT_TRUE(c.build(f.area, 0x8ABF, 1, pf::GGO_GRAY4_BITMAP, large));
    // An outlined image has two halves of pitch × rows bytes, which doubles the need.
    const std::size_t outlinedBytes = 2 * static_cast<std::size_t>(c.getPitch()) * c.getRows();
    EXPECT_EQ(c.getCapacity(), ((outlinedBytes >> 10) + 1) * 1024);
    // A negative limit keeps the image, and so does a limit equal to its capacity. Only a buffer
    // above the limit is released, and then the pointer and the capacity are both reset. At 60
    // pixels the outlined image is well over 1024 bytes.
    c.trimImage(-1);
    EXPECT_NE(c.getImage(), nullptr);
    c.trimImage(static_cast<int>(c.getCapacity()));
    EXPECT_NE(c.getImage(), nullptr);
    c.trimImage(1024);
    EXPECT_EQ(c.getImage(), nullptr);
    EXPECT_EQ(c.getCapacity(), 0u);
}

TEST(UxPrintableChar, OutlinedImagesKeepTheGlyphInPlaceWithARing) {
    GlyphFixture f;
    UxPrintableChar plain;
    ASSERT_TRUE(plain.build(f.area, 0x82A0, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    f.area.setLayoutFlags(0x400);
    UxPrintableChar outlined;
    ASSERT_TRUE(outlined.build(f.area, 0x82A0, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    const std::size_t n = static_cast<std::size_t>(plain.getPitch()) * plain.getRows();
    // Equal pitches are needed before the byte comparisons mean anything. They also show that the
    // outline does not enlarge the image.
    ASSERT_EQ(outlined.getPitch(), plain.getPitch());
    // The second half holds the plain levels, the first the outlined values.
    EXPECT_EQ(std::memcmp(outlined.getImage() + n, plain.getImage(), n), 0);
    std::vector<pf::BYTE> ring(n);
    // The ring is made again from the plain image by the function tested on its own above, so this
    // checks that build applies it to the undecorated glyph levels.
    makeOutlineImage(plain.getImage(), ring.data(), plain.getPitch(), plain.getRows());
    EXPECT_EQ(std::memcmp(outlined.getImage(), ring.data(), n), 0);
}

TEST(UxPrintableChar, SideLineAndDecorationsOnBuiltImages) {
    GlyphFixture f;
    const auto margins = UxPrintableChar::cellMargins();
    f.area.setSideLine(true);
    f.area.setSideLineLevel(9);
    UxPrintableChar c;
    ASSERT_TRUE(c.build(f.area, 0x41, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    const int width = c.getCellSize().width;
    for (int x = 0; x < width; ++x) {
        const int got = c.getImage()[static_cast<std::size_t>(margins.top) * c.getPitch() + x];
        // The side line is dotted: it sets each second pixel of the first row below the top
        // margin, counted from the left margin and not from x 0. It runs on to the end of the
        // cell, right margin included.
        if (x >= margins.left && (x - margins.left) % 2 == 0) {
            EXPECT_EQ(got, 9) << x;
        } else {
            EXPECT_NE(got, 9) << x;
        }
    }
    // Decorations first are outlined with the glyph; afterwards they sit on
    // top at base 128.
    f.area.setSideLine(false);
    f.area.setSideDecorations(true);
    f.area.setLayoutFlags(0x400);
    f.area.setDecorationKind(2);
    ASSERT_TRUE(c.build(f.area, 0x41, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    // In horizontal writing the decoration line lies on the first row of the bottom margin. It
    // starts at x 0, so the first pixel of that row is enough to read its value.
    const int row = c.getRows() - margins.bottom;
    // Kind 2 is drawn after the outline, so the line's 8 is added to base 128 and gets no ring.
    EXPECT_EQ(c.getImage()[static_cast<std::size_t>(row) * c.getPitch()], 136);
    f.area.setDecorationKind(3);
    // Kind 3 is the line of kind 2 with bit 0 set, which draws it before the outline is made. The
    // line is then treated like glyph pixels: 8 becomes 127 + 8 = 135, and the pixel above it gets
    // the ring value 8 - 1 = 7.
    ASSERT_TRUE(c.build(f.area, 0x41, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    EXPECT_EQ(c.getImage()[static_cast<std::size_t>(row) * c.getPitch()], 8 + 127);
    EXPECT_EQ(c.getImage()[static_cast<std::size_t>(row - 1) * c.getPitch()], 7);  // the ring above it
}

// ---- Glyph text output ----

// The level a target index stands for in plain output at slot 0.
int plainLevel(int index) { return index >= 0 && index < 16 ? index + 1 : 0; }

TEST(FCPrintAreaGlyphText, PlainOutputAgreesWithFreeType) {
    GlyphFixture f;
    // 200 lies outside the indexes 0 to 15 that slot 0 writes, so untouched pixels can be told
    // from the faintest glyph level.
    f.target.fill(200);
    f.area.setGlyphMode(true);
    // The two bytes are code 0x82A0, the same character as U+3042 in the reference. With glyph
    // mode on, textOut takes the glyph path.
    f.area.textOut(4, 6, "\x82\xA0", 2);
    const ReferenceGlyph ref = pf::testing::renderWithFreeType(f.ipaGothic, 16, 0x3042);
    int differing = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // This turns the placement round: from a target pixel back to the reference bitmap,
            // with the pen at (4, 6). Unlike in the built images no margins are added. Pixels
            // outside the bitmap must be empty.
            const int col = x - 4 - ref.left;
            const int r = y - 6 - f.metrics.ascent() + ref.top;
            const int want = (col >= 0 && r >= 0 && col < ref.width && r < ref.height) ? ref.level(col, r) : 0;
            const int index = f.target.getPixel(x, y);
            const int got = index == 200 ? 0 : plainLevel(index);
            if (std::abs(got - want) > 1) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(FCPrintAreaGlyphText, OutlinedOutputStandsTwoRightAndOneDown) {
    GlyphFixture plain;
    // 250 is not among the indexes that slot 1 writes in either layout, so it marks pixels left
    // alone.
    plain.target.fill(250);
    plain.area.setGlyphMode(true);
    plain.area.setColorIndex(1);
    plain.area.drawGlyphText(4, 4, "\x8A\xBF", 2);
    GlyphFixture outlined;
    outlined.target.fill(250);
    outlined.area.setGlyphMode(true);
    outlined.area.setColorIndex(1);
    outlined.area.setLayoutFlags(0x400);
    outlined.area.drawGlyphText(4, 4, "\x8A\xBF", 2);
    int glyphPixels = 0;
    int ringPixels = 0;
    // The loops stop two columns and one row short, because the outlined target is read at (x + 2,
    // y + 1) and must stay within 64 × 48.
    for (int y = 0; y < 47; ++y) {
        for (int x = 0; x < 62; ++x) {
            const int p = plain.target.getPixel(x, y);
            const int o = outlined.target.getPixel(x + 2, y + 1);
            if (p != 250) {
                ++glyphPixels;
                // A plain index p stands for level p - 16 + 1, and the outlined index of a level
                // is 127 + 16 + level. Level 16 is 31 in the plain target and 159 in the outlined
                // one.
                EXPECT_EQ(o, 127 + 16 + (p - 16 + 1)) << x << "," << y;
            } else if (o != 250) {
                ++ringPixels;
                EXPECT_TRUE(o >= 16 && o < 32) << o;  // the outline's solid entries
            }
        }
    }
    // The checks above run only for inked pixels, so these counts make sure that there was a glyph
    // and a ring to check.
    EXPECT_GT(glyphPixels, 40);
    EXPECT_GT(ringPixels, 20);
}

TEST(FCPrintAreaGlyphText, SpacesMoveThePenAndTheBoxFillsTheCell) {
    GlyphFixture once;
    GlyphFixture twice;
    for (GlyphFixture* f : {&once, &twice}) {
        f->target.fill(250);
        f->area.setGlyphMode(true);
    }
    pf::SIZE a{}, space{}, wide{};
    {
        // The widths come from GDI with the area's font in the context, so the pen steps of the
        // glyph output are held against an independent measure.
        FCPrintArea::DrawScope scope(once.area);
        pf::GetTextExtentPoint32A(scope.dc(), "A", 1, &a);
        pf::GetTextExtentPoint32A(scope.dc(), " ", 1, &space);
        pf::GetTextExtentPoint32A(scope.dc(), "\x81\x40", 2, &wide);
    }
    // The literal is split because "\x40A" would be read as one hexadecimal escape. The string is
    // 6 bytes: A, a space, A, the two bytes of the full-width space, and A.
    once.area.drawGlyphText(1, 1, "A A\x81\x40" "A", 6);
    twice.area.drawGlyphText(1, 1, "A", 1);
    // The same letters are placed by hand. The second A starts after one letter and one space, the
    // third after two letters, the space and the full-width space. Equal targets then prove that
    // blanks move the pen and draw nothing.
    twice.area.drawGlyphText(1 + a.cx + space.cx, 1, "A", 1);
    twice.area.drawGlyphText(1 + 2 * a.cx + space.cx + wide.cx, 1, "A", 1);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) ASSERT_EQ(once.target.getPixel(x, y), twice.target.getPixel(x, y)) << x << "," << y;
    }

    // The background box: the cell plus two pixels, at entry 112 + L.
    GlyphFixture box;
    box.target.fill(250);
    box.area.setGlyphMode(true);
    box.area.setLayoutFlags(0x800);
    box.area.drawGlyphText(3, 2, "A", 1);
    pf::GLYPHMETRICS gm{};
    {
        FCPrintArea::DrawScope scope(box.area);
        // GGO_METRICS asks for the cell's measures alone, so no buffer is passed. The transform is
        // still required by GDI.
        pf::GetGlyphOutlineA(scope.dc(), 'A', pf::GGO_METRICS, &gm, 0, nullptr, &UxPrintableChar::identityTransform());
    }
    const int boxWidth = gm.gmCellIncX + 2;  // origin x of "A" is not negative
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The box starts at the text position and is two pixels wider and higher than the
            // cell.
            const bool inBox = x >= 3 && x < 3 + boxWidth && y >= 2 && y < 2 + box.metrics.height() + 2;
            const int p = box.target.getPixel(x, y);
            if (inBox) {
                EXPECT_NE(p, 250) << x << "," << y;
            } else {
                // Outside the box nothing may change, so the filling must be intact up to its
                // edges.
                EXPECT_EQ(p, 250) << x << "," << y;
            }
        }
    }
    // The corner holds no ink and shows the bare background. No background colour was set here, so
    // 118 = 112 + 6 also shows that the entry starts out as 6.
    EXPECT_EQ(box.target.getPixel(3, 2), 118);
}

TEST(FCPrintAreaGlyphText, NothingIsWrittenOutsideTheTarget) {
    FCVSurface small(12, 10, 250);
    FCPrintArea area;
    area.setSurface(&small);
    area.setGlyphMode(true);
    area.setLayoutFlags(0xC00);
    // The first text begins left of and above the 12 × 10 target and runs past its right edge; the
    // second leaves it at the right and bottom. Both overlap it, so clipping must still leave some
    // pixels written.
    area.drawGlyphText(-5, -6, "\x8A\xBF\x8A\xBF", 4);
    area.drawGlyphText(8, 4, "\x8A\xBF", 2);
    int written = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) written += small.getPixel(x, y) != 250;
    }
    EXPECT_GT(written, 0);
}

TEST(FCPrintAreaGlyphText, WithoutGlyphModeGdiDrawsTheText) {
    GlyphFixture f;
    f.target.fill(0);
    // Index i is grey i, so white text over black leaves indexes above 0 wherever GDI puts ink.
    // Glyph mode stays off in this test.
    for (int i = 0; i < 256; ++i) f.target.setPaletteEntry(i, i, i, i);
    f.area.setColor(0, 0xFFFFFF, 0);
    f.area.textOut(2, 2, "\x8A\xBF", 2);
    int inked = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) inked += f.target.getPixel(x, y) != 0;
    }
    EXPECT_GT(inked, 20);
}

// ---- Prepared characters on a layer ----

struct LayerFixture {
    FCLayerSurface layer;
    FCPrintArea area;
    FCOutlineTextMetrics metrics;

    LayerFixture() {
        layer.create(1, 80, 40, 0, 0, 80, 40, -2, 16, false);
        // The layer's picture is shown at (100, 50). Dirty rectangles are reported there, so the
        // tests below add this offset to positions in the area.
        layer.setRects(0, 0, 80, 40, 100, 50, 80, 40);
        area.setLayer(&layer, false);
        // The area's target comes from the layer, so it can be filled only after setLayer. 250
        // again marks untouched pixels.
        area.getTarget()->fill(250);
        area.setArea(FCRect(0, 0, 80, 40));
        area.home();
        FCPrintArea::DrawScope scope(area);
        metrics.get(scope.dc());
    }
};

TEST(FCPrintAreaDrawChar, DrawsTheImageMovesOnAndReportsTheDirtyRectangle) {
    LayerFixture f;
    f.area.setColorIndex(2);
    UxPrintableChar c;
    ASSERT_TRUE(c.build(f.area, 0x82A0, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    f.area.setPosition(FCPoint(5, 3));
    f.area.setRecordNextPosition(true);
    FCRect dirty;
    f.area.drawChar(c, dirty);
    // The pen moves by the advance, not by the image's pitch, which includes the margins.
    EXPECT_EQ(f.area.getPosition().x, 5 + c.advanceWidth());
    // The request to record holds for one character: the position before it is kept, and the flag
    // is cleared by the drawing.
    EXPECT_EQ(f.area.getRecordedPosition().x, 5);
    EXPECT_FALSE(f.area.isRecordingNextPosition());
    // The rectangle covers the whole image, blank pixels included, moved by the layer's place: 100
    // + 5 and 50 + 3.
    EXPECT_EQ(dirty, FCRect(105, 53, 105 + c.getPitch(), 53 + c.getRows()));
    const FCVSurface& target = *f.area.getTarget();
    for (int y = 0; y < c.getRows(); ++y) {
        for (int x = 0; x < c.getPitch(); ++x) {
            const int v = c.getImage()[static_cast<std::size_t>(y) * c.getPitch() + x];
            // Slot 2 starts at entry 32, so level 1 gives 32 and level 16 gives 47. Level 0 is
            // transparent.
            ASSERT_EQ(target.getPixel(5 + x, 3 + y), v == 0 ? 250 : 32 + v - 1) << x << "," << y;
        }
    }
    // A character that would leave the area is not drawn.
    f.area.setPosition(FCPoint(79 - c.advanceWidth() + 1, 20));
    // The position plus the advance is 79 + 1 = 80, exactly the area's right edge, and that
    // already counts as leaving it. Nothing is drawn, the dirty rectangle stays empty and the pen
    // stays put.
    const FCPoint before = f.area.getPosition();
    FCRect untouched;
    f.area.drawChar(c, untouched);
    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_EQ(f.area.getPosition().x, before.x);
}

TEST(FCPrintAreaDrawChar, OutlinedAndBoxedImagesTakeTheirIndexes) {
    LayerFixture f;
    f.area.setLayoutFlags(0xC00);
    f.area.setColor(2, 0, 6);
    f.area.setColorIndex(1);
    UxPrintableChar c;
    ASSERT_TRUE(c.build(f.area, 0x8ABF, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    f.area.setPosition(FCPoint(2, 2));
    FCRect dirty;
    f.area.drawChar(c, dirty);
    const FCVSurface& target = *f.area.getTarget();
    int ring = 0, boxed = 0;
    for (int y = 0; y < c.getRows(); ++y) {
        for (int x = 0; x < c.getPitch(); ++x) {
            // The first half of an outlined image is read: values from 128 up are the glyph, 1 to
            // 15 the ring.
            const int v = c.getImage()[static_cast<std::size_t>(y) * c.getPitch() + x];
            const int got = target.getPixel(2 + x, 2 + y);
            if (v >= 16) {
                // The glyph's value already contains the 127, so adding slot 1's base of 16 is
                // enough: full level 143 becomes 159, the end of the ramp.
                EXPECT_EQ(got, 16 + v);
            } else if (v > 6) {
                // Ring values above the background entry 6 take the slot's solid entries. Here the
                // base is added without taking one off, so 7 becomes 23, while levelToIndex gives
                // 22 for the same value.
                EXPECT_EQ(got, 16 + v);
                ++ring;
            } else if (v > 0) {
                // Ring values from 1 to 6 are no stronger than the background entry and take the
                // background itself, 112 + 6.
                EXPECT_EQ(got, 118);
                ++boxed;
            } else {
                // Zero pixels are left alone even with the box flag set; drawChar does not fill
                // the cell as drawGlyphText does.
                EXPECT_EQ(got, 250);
            }
        }
    }
    // Both kinds of ring pixel must have occurred, or the branches above would have checked
    // nothing.
    EXPECT_GT(ring, 0);
    EXPECT_GT(boxed, 0);

    // Vertical writing places the cell left of the position.
    LayerFixture v;
    v.area.setDirection(2);
    UxPrintableChar vc;
    ASSERT_TRUE(vc.build(v.area, 0x82A0, 2, pf::GGO_GRAY4_BITMAP, v.metrics));
    v.area.setPosition(FCPoint(60, 4));
    FCRect vdirty;
    v.area.drawChar(vc, vdirty);
    // In vertical writing the position is the cell's top right corner: the image ends at 100 + 60
    // = 160 and reaches left by its pitch. Its top is at 50 + 4 = 54, and the pen then moves down
    // by the advance.
    EXPECT_EQ(vdirty, FCRect(160 - vc.getPitch(), 54, 160, 54 + vc.getRows()));
    EXPECT_EQ(v.area.getPosition().y, 4 + vc.advanceHeight());
}

TEST(FCPrintAreaDrawChar, TheShadowFollowsTheCharacter) {
    LayerFixture f;
    f.area.setShadow(true);
    UxPrintableChar c;
    ASSERT_TRUE(c.build(f.area, 0x82A0, 1, pf::GGO_GRAY4_BITMAP, f.metrics));
    f.area.setPosition(FCPoint(5, 3));
    FCRect dirty;
    f.area.drawChar(c, dirty);
    // The shadow makes the dirty rectangle two pixels wider and higher to the right and below; the
    // top left corner stays that of the character.
    EXPECT_EQ(dirty, FCRect(105, 53, 105 + c.getPitch() + 2, 53 + c.getRows() + 2));
    // The shadow lives in an 8-bit overlay of the same layer, found by the id that the area keeps.
    FCOverlaySurface* shadow = f.layer.getOverlays().findOverlay(f.area.getShadowOverlayId());
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(shadow->picture8(), nullptr);
    const FCVSurface& target = *f.area.getTarget();
    for (int y = 3; y < 3 + c.getRows(); ++y) {
        // The shadow's picture holds the same indexes at the same coordinates as the target,
        // untouched 250 included. The shift of two pixels is therefore not part of the picture.
        for (int x = 5; x < 5 + c.getPitch(); ++x) ASSERT_EQ(shadow->picture8()->getPixel(x, y), target.getPixel(x, y));
    }
}

}  // namespace
