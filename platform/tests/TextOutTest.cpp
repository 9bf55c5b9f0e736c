// TextOutA and the text attributes: 8-bit and 32-bit targets, background
// modes, alignment, lines across the text, clipping, window captions and
// ink boxes against ImageMagick.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/detail/CoverageBlend.h"
#include "platform/tests/FontTestSupport.h"
#include "platform/tests/GdiTestSurface.h"

namespace platform {
namespace {

using test::logFont;
using test::SelectedFont;
using test::TestSurface;

// The box of pixels that differ from a background value.
struct InkBox {
    // The box is half-open: ink covering only column 3 gives left 3 and right 4, so width is a
    // plain difference.
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    // Also true for the inverted box that inkBox returns when it finds no ink.
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// Starts from an inverted box, with left and top at the picture's size and right and bottom at 0,
// and stretches it over each differing pixel. A single pixel at (3, 4) gives 3, 4, 4, 5. Without
// any differing pixel the box stays inverted, so check empty() before trusting its sides.
InkBox inkBox(const TestSurface& s, DWORD background) {
    InkBox box{s.width(), s.height(), 0, 0};
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (s.pixel(x, y) == background) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box;
}

// RGBQUAD stores blue, green, red, so the third value, 250, is the red one. With greys everywhere
// else, index 200 is the only reddish entry that a colour match can pick.
std::vector<RGBQUAD> paletteWithRed() {
    std::vector<RGBQUAD> colors = test::greyRamp();
    colors[200] = RGBQUAD{0, 0, 250, 0};  // the nearest entry to pure red
    return colors;
}

// Draws red text on index 7 and first requires that only 7 and 200 occur, which rules out blended
// edge colours. Then it fetches the same glyph as a one-bit bitmap and compares every pixel of the
// picture with it, which also pins the position.
TEST(TextOut, EightBitTargetsTakeTheNearestIndexWithoutSmoothing) {
    TestSurface s(64, 40, 8, false, paletteWithRed());
    s.fill(7);
    SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", -24));
    SetBkMode(s.dc(), TRANSPARENT);
    SetTextColor(s.dc(), RGB(255, 0, 0));
    ASSERT_TRUE(TextOutA(s.dc(), 10, 5, "\x8A\xBF", 2));  // 漢
    std::set<DWORD> values;
    for (DWORD v : s.pixels()) values.insert(v);
    EXPECT_EQ(values, (std::set<DWORD>{7, 200}));

    // The inked pixels are the glyph's GGO_BITMAP bits at its origin.
    GLYPHMETRICS gm{};
    // The call without a buffer returns the bytes needed; the second call fills a buffer of that
    // size. The character code is the two text bytes with the lead byte high.
    const DWORD size = GetGlyphOutlineA(s.dc(), 0x8ABF, GGO_BITMAP, &gm, 0, nullptr, &test::identity());
    std::vector<BYTE> bits(size);
    GetGlyphOutlineA(s.dc(), 0x8ABF, GGO_BITMAP, &gm, size, bits.data(), &test::identity());
    // Bitmap rows are padded to whole 32-bit words: a glyph 23 pixels wide takes 4 bytes a row,
    // one of 33 takes 8.
    const int pitch = (gm.gmBlackBoxX + 31) / 32 * 4;
    const int originX = 10 + gm.gmptGlyphOrigin.x;
    // The glyph origin's y counts upwards from the baseline to the top of the black box, while
    // picture rows count downwards. The text's y is the top of the cell, so the baseline lies at 5
    // plus the ascent and the origin is subtracted from it.
    const int originY = 5 + f.metrics().tmAscent - gm.gmptGlyphOrigin.y;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            const int gx = x - originX, gy = y - originY;
            bool bit = false;
            // Pixels outside the black box must keep the background and must not index bits. The
            // casts keep the comparison signed, as the box sizes are unsigned.
            if (gx >= 0 && gy >= 0 && gx < int(gm.gmBlackBoxX) && gy < int(gm.gmBlackBoxY)) {
                // The leftmost pixel is the highest bit: gx 10 reads byte 1, shifted right by 5.
                bit = (bits[gy * pitch + gx / 8] >> (7 - gx % 8)) & 1;
            }
            EXPECT_EQ(s.pixel(x, y), bit ? 200u : 7u) << x << "," << y;
        }
    }
}

// Black on white makes every blended pixel a grey, so equal channels and a clear top byte are
// enough to check the blend without knowing the exact coverage.
TEST(TextOut, ThirtyTwoBitTargetsBlendTheEdges) {
    TestSurface s(64, 40, 32);
    s.fill(0x00FFFFFF);
    SelectedFont f(s.dc(), logFont("ＭＳ 明朝", -24));
    SetBkMode(s.dc(), TRANSPARENT);
    SetTextColor(s.dc(), RGB(0, 0, 0));
    ASSERT_TRUE(TextOutA(s.dc(), 4, 4, "\x82\xA0", 2));  // あ
    std::set<DWORD> values;
    for (DWORD v : s.pixels()) values.insert(v);
    EXPECT_TRUE(values.count(0));
    EXPECT_GT(values.size(), 4u);  // greys between
    for (DWORD v : values) {
        EXPECT_EQ(v >> 24, 0u);
        EXPECT_EQ(v & 0xFF, (v >> 8) & 0xFF);  // grey: blended towards black
    }

    // Without smoothing only two values appear.
    LOGFONTA sharp = logFont("ＭＳ 明朝", -24);
    // The same target and text with only the quality changed, so the missing greys come from the
    // font's setting and not from the pixel depth.
    sharp.lfQuality = NONANTIALIASED_QUALITY;
    SelectedFont g(s.dc(), sharp);
    // Both the picture and the set of values must start afresh, or the greys of the smoothed glyph
    // would still be counted.
    s.fill(0x00FFFFFF);
    ASSERT_TRUE(TextOutA(s.dc(), 4, 4, "\x82\xA0", 2));
    values.clear();
    for (DWORD v : s.pixels()) values.insert(v);
    EXPECT_EQ(values, (std::set<DWORD>{0, 0x00FFFFFF}));
}

// Every background byte under every coverage, for colours with low, high
// and mixed bytes, against the formula pixel by pixel; the row lengths leave
// pixels over after the groups of four.
TEST(TextOut, CoverageBlendFollowsItsFormulaForEveryByteAndCoverage) {
    for (DWORD colour : {0x00000000u, 0x00FFFFFFu, 0x0080FF01u, 0x00123456u}) {
        // 256 pixels split evenly into groups of four; 255 leave three over.
        for (int length : {256, 255}) {
            std::vector<DWORD> row(static_cast<std::size_t>(length));
            std::vector<BYTE> coverage(static_cast<std::size_t>(length));
            for (int d = 0; d < 256; ++d) {
                for (int i = 0; i < length; ++i) {
                    // Each channel a different background byte; the fourth 0xA5.
                    row[static_cast<std::size_t>(i)] = 0xA5000000u | static_cast<DWORD>(d) << 16 |
                                                       static_cast<DWORD>((d + i) & 0xFF) << 8 |
                                                       static_cast<DWORD>((255 - d + 3 * i) & 0xFF);
                    // 97 is odd, so across 256 pixels i * 97 + d takes each byte value once. The
                    // red byte is d for the whole row, so each red background meets each coverage.
                    coverage[static_cast<std::size_t>(i)] = static_cast<BYTE>((i * 97 + d) & 0xFF);
                }
                // The blend works in place, so the backgrounds are kept here for the formula.
                const std::vector<DWORD> before = row;
                font::blendCoverageRow(reinterpret_cast<BYTE*>(row.data()), coverage.data(), length, colour);
                for (int i = 0; i < length; ++i) {
                    const DWORD under = before[static_cast<std::size_t>(i)];
                    const int c = coverage[static_cast<std::size_t>(i)];
                    DWORD expected = under;
                    // The top byte tells the three cases apart: coverage 0 leaves the pixel whole
                    // with its 0xA5, while full coverage stores the colour with its zero top byte.
                    if (c == 255) {
                        expected = colour;
                    } else if (c != 0) {
                        // The loop fills only the three colour bytes, so a partly covered pixel
                        // ends with a zero top byte.
                        expected = 0;
                        for (int shift = 0; shift < 24; shift += 8) {
                            const int b = static_cast<int>((under >> shift) & 0xFF);
                            const int t = static_cast<int>((colour >> shift) & 0xFF);
                            // The division truncates towards zero, also when the target is darker
                            // than the background. With b 255, t 0 and c 128 it is -32513 / 255 =
                            // -127, giving 128; an implementation that rounds down, as an
                            // arithmetic shift does, would give 127 and fail.
                            expected |= static_cast<DWORD>(b + ((t - b) * c + 127) / 255) << shift;
                        }
                    }
                    ASSERT_EQ(row[static_cast<std::size_t>(i)], expected)
                        << std::hex << "colour " << colour << " under " << under << " coverage " << std::dec << c;
                }
            }
        }
    }
}

// The filled cell must match what GetTextExtentPoint32A measures, so the test takes the extent
// first and compares the painted box with it.
TEST(TextOut, OpaqueModeFillsTheCellWithTheBackgroundColour) {
    TestSurface s(80, 40, 32);
    SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", -16));
    const std::string text = "Ab\x8A\xBF";
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(s.dc(), text.data(), int(text.size()), &size));
    // The setter returns the previous colour, which shows that a new context starts with a white
    // background.
    EXPECT_EQ(SetBkColor(s.dc(), RGB(0, 0, 255)), RGB(255, 255, 255));
    SetTextColor(s.dc(), RGB(255, 255, 0));
    EXPECT_EQ(SetBkMode(s.dc(), OPAQUE), OPAQUE);
    // A fill that is neither the text nor the background colour, so the whole painted cell counts
    // as ink.
    s.fill(0x00123456);
    ASSERT_TRUE(TextOutA(s.dc(), 5, 7, text.data(), int(text.size())));
    const InkBox box = inkBox(s, 0x00123456);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 7);
    EXPECT_EQ(box.width(), size.cx);
    EXPECT_EQ(box.height(), size.cy);
    EXPECT_EQ(s.pixel(5, 7), 0x000000FFu);  // background in 0x00RRGGBB

    // Transparent mode draws only the glyphs.
    SetBkMode(s.dc(), TRANSPARENT);
    // Without this fill the opaque cell from before would still be measured.
    s.fill(0x00123456);
    ASSERT_TRUE(TextOutA(s.dc(), 5, 7, text.data(), int(text.size())));
    const InkBox glyphs = inkBox(s, 0x00123456);
    EXPECT_GT(glyphs.top, 7);
    EXPECT_EQ(s.pixel(5, 7), 0x00123456u);
    EXPECT_EQ(SetBkColor(nullptr, 0), CLR_INVALID);
}

// Draws the same text at (60, 40) under each alignment and finds the cell's corner from the
// painted background.
TEST(TextOut, AlignmentMovesTheReferencePoint) {
    TestSurface s(120, 80, 32);
    SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", -20));
    const TEXTMETRICA tm = f.metrics();
    SetBkMode(s.dc(), OPAQUE);  // the ink box is then the cell
    SetBkColor(s.dc(), RGB(0, 0, 0));
    const std::string text = "\x8A\xBF\x8E\x9A";  // 漢字
    SIZE size{};
    GetTextExtentPoint32A(s.dc(), text.data(), int(text.size()), &size);
    struct Case {
        // left and top are the expected corner of the cell. With a width of 40, right alignment
        // would start at 20 and centring at 40.
        UINT align;
        int left, top;
    };
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 60, 40},
        {TA_RIGHT | TA_TOP, 60 - size.cx, 40},
        {TA_CENTER | TA_TOP, 60 - size.cx / 2, 40},
        {TA_LEFT | TA_BOTTOM, 60, 40 - tm.tmHeight},
        {TA_LEFT | TA_BASELINE, 60, 40 - tm.tmAscent},
        {TA_CENTER | TA_BASELINE, 60 - size.cx / 2, 40 - tm.tmAscent},
    };
    // Zero is TA_LEFT with TA_TOP, the alignment of a new context. Each later pass expects the
    // value set by the pass before.
    UINT previous = 0;
    for (const Case& c : cases) {
        s.fill(0x00FFFFFF);
        EXPECT_EQ(SetTextAlign(s.dc(), c.align), previous);
        previous = c.align;
        ASSERT_TRUE(TextOutA(s.dc(), 60, 40, text.data(), int(text.size())));
        const InkBox box = inkBox(s, 0x00FFFFFF);
        EXPECT_EQ(box.left, c.left) << c.align;
        EXPECT_EQ(box.top, c.top) << c.align;
    }
    EXPECT_EQ(SetTextAlign(s.dc(), 1 /* TA_UPDATECP */), GDI_ERROR);
    EXPECT_EQ(SetTextAlign(s.dc(), 4), GDI_ERROR);
    EXPECT_EQ(SetTextAlign(nullptr, TA_LEFT), GDI_ERROR);
}

// Spaces have no ink of their own, so the box found is the line itself and its width is the
// advance of the text: two half-width spaces of 10 pixels at size 20.
TEST(TextOut, UnderlineAndStrikeOutSpanTheText) {
    TestSurface s(120, 40, 32);
    SetBkMode(s.dc(), TRANSPARENT);
    const std::string text = "  ";  // spaces: only the lines show
    for (int which = 0; which < 2; ++which) {
        LOGFONTA lf = logFont("ＭＳ ゴシック", -20);
        (which == 0 ? lf.lfUnderline : lf.lfStrikeOut) = 1;
        SelectedFont f(s.dc(), lf);
        const TEXTMETRICA tm = f.metrics();
        s.fill(0x00FFFFFF);
        ASSERT_TRUE(TextOutA(s.dc(), 10, 5, text.data(), int(text.size())));
        const InkBox box = inkBox(s, 0x00FFFFFF);
        EXPECT_EQ(box.left, 10);
        EXPECT_EQ(box.width(), 20);
        EXPECT_GE(box.height(), 1);
        const int baseline = 5 + tm.tmAscent;
        // An underline lies between the baseline and the cell's bottom; a strike-out stays above
        // the baseline but below the top quarter of the ascent.
        if (which == 0) {
            EXPECT_GE(box.top, baseline);
            EXPECT_LE(box.bottom, 5 + tm.tmHeight);
        } else {
            EXPECT_LT(box.bottom, baseline);
            EXPECT_GT(box.top, 5 + tm.tmAscent / 4);
        }
    }
}

TEST(TextOut, NothingOutsideThePictureOrTheFrameClipIsTouched) {
    TestSurface s(30, 20, 8);
    s.fill(3);
    SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", -32));
    SetTextColor(s.dc(), RGB(255, 255, 255));
    // Two positions cross the picture's edges and two lie far outside it; text that is wholly out
    // of view still counts as success.
    for (const POINT p : {POINT{-20, -20}, POINT{20, 10}, POINT{-1000000, 5}, POINT{5, 2000000000}}) {
        ASSERT_TRUE(TextOutA(s.dc(), p.x, p.y, "\x8A\xBF\x8E\x9A", 4));
    }
    // A negative length and a null context are refused, but a null string is accepted with length
    // 0.
    EXPECT_EQ(TextOutA(s.dc(), 0, 0, "x", -1), FALSE);
    EXPECT_EQ(TextOutA(nullptr, 0, 0, "x", 1), FALSE);
    ASSERT_TRUE(TextOutA(s.dc(), 0, 0, nullptr, 0));

    std::vector<DWORD> buffer(40 * 30, 0x00ABCDEF);
    HDC frame = createFrameDC(test::frameOver(buffer, 40, 30, POINT{10, 5}, RECT{12, 8, 30, 20}));
    ASSERT_NE(frame, nullptr);
    SetBkMode(frame, OPAQUE);
    ASSERT_TRUE(TextOutA(frame, -10, -5, "\x81\xA1\x81\xA1\x81\xA1", 6));  // ■■■
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The same half-open bounds as the rectangle given to frameOver.
            const bool inside = x >= 12 && x < 30 && y >= 8 && y < 20;
            if (!inside) {
                EXPECT_EQ(buffer[y * 40 + x], 0x00ABCDEFu) << x << "," << y;
            }
        }
    }
    // Column 15, row 10 lies inside the clip. Without this check a frame that drew nothing would
    // pass the loop above.
    EXPECT_NE(buffer[10 * 40 + 15], 0x00ABCDEFu);
    DeleteDC(frame);
}

TEST(TextOut, CaptionTextKeepsTheContextsAttributes) {
    TestSurface s(200, 24, 32);
    s.fill(0x00FFFFFF);
    // Distinctive values, read back at the end to show that drawing a caption in another colour
    // leaves them alone.
    SetTextColor(s.dc(), RGB(1, 2, 3));
    SetBkMode(s.dc(), OPAQUE);
    const RECT caption{10, 2, 100, 22};
    const std::string title = test::inCodePage(CP_JAPANESE, "ゲーム画面のタイトル");
    ASSERT_TRUE(drawCaptionText(s.dc(), caption, title.c_str(), RGB(255, 0, 0)));
    const InkBox box = inkBox(s, 0x00FFFFFF);
    ASSERT_FALSE(box.empty());
    // The text starts at least 4 pixels in from the caption's left edge at 10.
    EXPECT_GE(box.left, 14);
    EXPECT_LE(box.right, 100);  // clipped to the caption
    EXPECT_GE(box.top, 2);
    EXPECT_LE(box.bottom, 22);
    // Compares the gaps above and below the ink: ink from row 6 to 19 leaves 4 and 3.
    EXPECT_LT(std::abs((box.top - 2) - (22 - box.bottom)), 5);  // centred
    // The setters return the previous value, so they serve here to read the attributes.
    EXPECT_EQ(SetTextColor(s.dc(), 0), RGB(1, 2, 3));
    EXPECT_EQ(SetBkMode(s.dc(), OPAQUE), OPAQUE);
}

// The ink of a text at a pixel size against ImageMagick's rendering of the
// same font file at the same point size (72 dpi: points are pixels).
TEST(TextOut, InkBoxesAgreeWithImageMagickWithinAPixel) {
    struct Case {
        const char* face;
        const char* file;
        int size;
        const char* text;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", test::kIpaGothic, 16, "漢字かなカナ"},
        {"ＭＳ ゴシック", test::kIpaGothic, 32, "日本語のテキスト"},
        {"ＭＳ 明朝", test::kIpaMincho, 24, "明朝体の見出し"},
        {"ＭＳ ゴシック", test::kIpaGothic, 40, "Hamburg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " " << c.size);
        int status = -1;
        // The format '%@' prints the trimmed box as width x height + x + y, which sscanf takes
        // apart below.
        const std::string geometry = test::commandOutput(
            std::string("convert -font ") + c.file + " -pointsize " + std::to_string(c.size) + " 'label:" +
                c.text + "' -format '%@' info: 2>/dev/null",
            &status);
        ASSERT_EQ(status, 0) << geometry;
        int w = 0, h = 0, x = 0, y = 0;
        ASSERT_EQ(std::sscanf(geometry.c_str(), "%dx%d+%d+%d", &w, &h, &x, &y), 4) << geometry;

        // Twelve sizes of width hold the longest text, eight full-width characters, after its
        // offset of one size.
        TestSurface s(c.size * 12, c.size * 3, 32);
        s.fill(0x00FFFFFF);
        // A negative height asks for the em size, as -pointsize does; a positive one would mean
        // the cell height.
        SelectedFont f(s.dc(), logFont(c.face, -c.size));
        SetBkMode(s.dc(), TRANSPARENT);
        const std::string text = test::inCodePage(CP_JAPANESE, c.text);
        ASSERT_TRUE(TextOutA(s.dc(), c.size, c.size / 2, text.data(), int(text.size())));
        const InkBox box = inkBox(s, 0x00FFFFFF);
        // Only the sizes are compared, as the two pictures place the text at different offsets.
        EXPECT_NEAR(box.width(), w, 1);
        EXPECT_NEAR(box.height(), h, 1);
    }
}

}  // namespace
}  // namespace platform
