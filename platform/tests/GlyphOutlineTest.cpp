// GetGlyphOutlineA: formats, levels, pitches, buffer sizes, code pages and
// the end-user-defined characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/gdi/Font.h"
#include "platform/testing/TempDrive.h"
#include "platform/tests/FontTestSupport.h"
#include "platform/tests/GdiTestSurface.h"

namespace platform {
namespace {

using test::identity;
using test::logFont;
using test::SelectedFont;
using test::TestSurface;

// The same glyph in both bitmap formats, with separate metrics because the two black boxes may
// differ.
struct Bitmaps {
    GLYPHMETRICS gray{};
    GLYPHMETRICS mono{};
    std::vector<BYTE> grayBits;
    std::vector<BYTE> monoBits;
};

// Asks for both sizes with a null buffer, then fetches the bits into buffers of exactly those
// sizes. After a failure the bit vectors stay empty, which checkLayout catches with its first
// assertion.
Bitmaps bothBitmaps(HDC dc, UINT code) {
    Bitmaps b;
    const DWORD graySize = GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &b.gray, 0, nullptr, &identity());
    const DWORD monoSize = GetGlyphOutlineA(dc, code, GGO_BITMAP, &b.mono, 0, nullptr, &identity());
    EXPECT_NE(graySize, GDI_ERROR);
    EXPECT_NE(monoSize, GDI_ERROR);
    // GDI_ERROR is the largest DWORD, so resizing to it would ask for about 4 GB.
    if (graySize == GDI_ERROR || monoSize == GDI_ERROR) return b;
    b.grayBits.resize(graySize);
    b.monoBits.resize(monoSize);
    EXPECT_EQ(GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &b.gray, graySize, b.grayBits.data(), &identity()),
              graySize);
    EXPECT_EQ(GetGlyphOutlineA(dc, code, GGO_BITMAP, &b.mono, monoSize, b.monoBits.data(), &identity()),
              monoSize);
    return b;
}

// Levels 0-16 only, the pitches of both formats (each after its own black
// box), zero padding and ink in both.
void checkLayout(HDC dc, UINT code) {
    const Bitmaps b = bothBitmaps(dc, code);
    // Grey rows hold a byte per pixel and 1-bit rows a bit per pixel, each rounded up to a
    // multiple of 4 bytes. A box 10 wide has a pitch of 12 grey and 4 mono; one 33 wide has 36 and
    // 8.
    const UINT grayPitch = (b.gray.gmBlackBoxX + 3) & ~3u;
    const UINT monoPitch = (b.mono.gmBlackBoxX + 31) / 32 * 4;
    ASSERT_GT(b.grayBits.size(), 0u);
    ASSERT_EQ(b.grayBits.size(), grayPitch * b.gray.gmBlackBoxY);
    ASSERT_EQ(b.monoBits.size(), monoPitch * b.mono.gmBlackBoxY);
    int grayInk = 0;
    for (UINT y = 0; y < b.gray.gmBlackBoxY; ++y) {
        for (UINT x = 0; x < grayPitch; ++x) {
            const int level = b.grayBits[y * grayPitch + x];
            ASSERT_LE(level, 16);
            if (x >= b.gray.gmBlackBoxX) {
                EXPECT_EQ(level, 0) << "padding";
            }
            // Level 8 of 16 is half coverage, so faint edge pixels alone do not count as ink.
            grayInk += level >= 8;
        }
    }
    int monoInk = 0;
    for (UINT y = 0; y < b.mono.gmBlackBoxY; ++y) {
        // Goes over the whole pitch, so the padding bits are checked too.
        for (UINT x = 0; x < monoPitch * 8; ++x) {
            // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, shifted
            // right by 7 - 2 = 5.
            const bool bit = (b.monoBits[y * monoPitch + x / 8] >> (7 - x % 8)) & 1;
            if (x >= b.mono.gmBlackBoxX) {
                EXPECT_FALSE(bit) << "padding";
            }
            monoInk += bit;
        }
    }
    EXPECT_GT(grayInk, 0);
    EXPECT_GT(monoInk, 0);
}

TEST(GlyphOutline, LevelsAndPitchesInEachCodePage) {
    // The surface only supplies a context; the glyphs go into buffers, so its size does not
    // matter.
    TestSurface s(4, 4, 32);
    struct Case {
        UINT codePage;
        const char* face;
        BYTE charSet;
        const char* text;
    };
    const Case cases[] = {
        {CP_JAPANESE, "ＭＳ ゴシック", SHIFTJIS_CHARSET, "かなカナ漢字鬱ｱW"},
        {CP_JAPANESE, "ＭＳ Ｐ明朝", SHIFTJIS_CHARSET, "ぁゐヴ龠"},
        {CP_CHINESE_SIMPLIFIED, "SimHei", GB2312_CHARSET, "简体说书"},
        {CP_WESTERN, "Arial", ANSI_CHARSET, "ÇéàÆøß"},
    };
    for (const Case& c : cases) {
        // Comes before the glyph calls, because they read their codes in the active code page.
        ASSERT_TRUE(setActiveCodePage(c.codePage));
        for (LONG height : {-11, -24}) {
            SelectedFont f(s.dc(), logFont(c.face, height, c.charSet, VARIABLE_PITCH));
            const std::string bytes = test::inCodePage(c.codePage, c.text);
            // Steps by whole characters, since one may take one or two bytes, and _mbsnextc joins
            // a pair into one code: the bytes 8A BF become 0x8ABF.
            for (const char* p = bytes.c_str(); *p != '\0'; p = CharNextExA(c.codePage, p)) {
                SCOPED_TRACE(::testing::Message() << c.text << " " << height << " code " << std::hex
                                                  << _mbsnextc(c.codePage, p));
                checkLayout(s.dc(), _mbsnextc(c.codePage, p));
            }
        }
    }
}

// A black-and-white glyph as rows of '#' and ' ', cut to its ink.
using InkRows = std::vector<std::string>;

// Cuts blank rows and columns from the edges but keeps those inside, so two renderings can be
// compared whatever margins they came with. The rows must have equal widths; a picture without ink
// becomes empty.
InkRows trimmedInk(InkRows rows) {
    auto blank = [](const std::string& row) { return row.find('#') == std::string::npos; };
    while (!rows.empty() && blank(rows.back())) rows.pop_back();
    while (!rows.empty() && blank(rows.front())) rows.erase(rows.begin());
    if (rows.empty()) return rows;
    // npos is the largest value, so the first row with ink replaces it in the minimum.
    std::size_t first = std::string::npos;
    std::size_t end = 0;
    for (const std::string& row : rows) {
        first = std::min(first, row.find('#'));
        // For a blank row inside the glyph, such as the gap under the dot of an i, rfind gives
        // npos and adding 1 wraps to 0, which leaves the maximum alone. The rows "  # " and " ## "
        // give first 1 and end 3, and so become " #" and "##".
        end = std::max(end, row.rfind('#') + 1);
    }
    for (std::string& row : rows) row = row.substr(first, end - first);
    return rows;
}

// The GGO_BITMAP image of a code in the context's font.
InkRows oneBitInk(HDC dc, UINT code) {
    GLYPHMETRICS gm{};
    const DWORD size = GetGlyphOutlineA(dc, code, GGO_BITMAP, &gm, 0, nullptr, &identity());
    // A failure and a glyph without pixels both come back as no rows.
    if (size == GDI_ERROR || size == 0) return {};
    std::vector<BYTE> bits(size);
    if (GetGlyphOutlineA(dc, code, GGO_BITMAP, &gm, size, bits.data(), &identity()) != size) return {};
    const UINT pitch = (gm.gmBlackBoxX + 31) / 32 * 4;
    InkRows rows(gm.gmBlackBoxY, std::string(gm.gmBlackBoxX, ' '));
    for (UINT y = 0; y < gm.gmBlackBoxY; ++y) {
        for (UINT x = 0; x < gm.gmBlackBoxX; ++x) {
            if ((bits[y * pitch + x / 8] >> (7 - x % 8)) & 1) rows[y][x] = '#';
        }
    }
    return trimmedInk(rows);
}

// ImageMagick's black-and-white rendering of one character (UTF-8) of a font
// file at a size in pixels (72 dpi), read back as a plain PBM.
InkRows imageMagickInk(const char* file, int size, const std::string& character) {
    // Starts as a failure, so output counts only once the command has reported success.
    int status = -1;
    // The character sits inside single quotes in a shell command, so it must not be a single quote
    // itself.
    const std::string pbm = test::commandOutput(std::string("/usr/bin/convert +antialias -background white -fill black") +
                                                    " -font " + file + " -density 72 -pointsize " +
                                                    std::to_string(size) + " 'label:" + character +
                                                    "' -compress none pbm:- 2>/dev/null",
                                                &status);
    std::istringstream in(pbm);
    std::string magic;
    int width = 0;
    int height = 0;
    // Plain PBM is text: the magic P1, the width, the height and then the pixels, which the stream
    // reads without regard to line breaks.
    if (status != 0 || !(in >> magic >> width >> height) || magic != "P1") return {};
    InkRows rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), ' '));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int bit = 0;
            // Output that ends early gives no rows, so the caller's check for an empty picture
            // covers it.
            if (!(in >> bit)) return {};
            // In PBM a 1 is black, which is the fill colour asked for above.
            if (bit == 1) rows[y][x] = '#';
        }
    }
    return trimmedInk(rows);
}

// Joins the rows into one string, so a failed comparison prints both glyphs as pictures; the bars
// make blanks at the row ends visible.
std::string pictureOf(const InkRows& rows) {
    std::string out = "\n";
    for (const std::string& row : rows) out += "|" + row + "|\n";
    return out;
}

// GGO_BITMAP draws with the font's black-and-white hinting, as ImageMagick
// draws without anti-aliasing: at small sizes cutting the grey image at half
// coverage loses strokes (the left of an 8's lower bowl, where the 8 reads
// as an S). The 1-bit box stays within a pixel of the grey one.
TEST(GlyphOutline, OneBitGlyphsAreTheFontsBlackAndWhiteRendering) {
    TestSurface s(4, 4, 32);
    struct Case {
        const char* face;
        const char* file;
        int size;
        std::vector<std::string> characters;  // UTF-8
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", test::kIpaGothic, 12, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "S", "#", "i", "あ"}},
        {"ＭＳ ゴシック", test::kIpaGothic, 16, {"8", "g", "漢"}},
        {"ＭＳ 明朝", test::kIpaMincho, 12, {"8", "a", "字"}},
    };
    for (const Case& c : cases) {
        // A negative height sets the em size, not the cell height, in pixels, which matches a
        // point size at 72 dpi.
        SelectedFont f(s.dc(), logFont(c.face, -c.size));
        for (const std::string& character : c.characters) {
            SCOPED_TRACE(::testing::Message() << c.file << " " << c.size << " " << character);
            const std::string bytes = test::inCodePage(CP_JAPANESE, character);
            const UINT code = _mbsnextc(CP_JAPANESE, bytes.c_str());
            const InkRows theirs = imageMagickInk(c.file, c.size, character);
            // Without this check a missing converter would show up as a glyph mismatch.
            ASSERT_FALSE(theirs.empty()) << "ImageMagick's convert ran";
            EXPECT_EQ(pictureOf(oneBitInk(s.dc(), code)), pictureOf(theirs));
            const Bitmaps b = bothBitmaps(s.dc(), code);
            EXPECT_NEAR(b.mono.gmptGlyphOrigin.x, b.gray.gmptGlyphOrigin.x, 1);
            EXPECT_NEAR(b.mono.gmptGlyphOrigin.y, b.gray.gmptGlyphOrigin.y, 1);
            // The advance must be equal, not just close, so that text is spaced the same in either
            // format.
            EXPECT_EQ(b.mono.gmCellIncX, b.gray.gmCellIncX);
        }
    }
}

// Goes through the combinations of size and buffer: either a null buffer or a size of 0 makes the
// call a size query, a short buffer is an error, and an exact one is filled. The 0xCD bytes show
// where anything was written.
TEST(GlyphOutline, SizeQueryShortBufferAndNothingWrittenPastTheSize) {
    TestSurface s(4, 4, 32);
    SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", -20));
    const UINT code = 0x8ABF;  // 漢
    for (UINT format : {GGO_GRAY4_BITMAP, GGO_BITMAP}) {
        SCOPED_TRACE(format);
        GLYPHMETRICS gm{};
        const DWORD size = GetGlyphOutlineA(s.dc(), code, format, &gm, 0, nullptr, &identity());
        ASSERT_NE(size, GDI_ERROR);
        ASSERT_GT(size, 0u);
        EXPECT_EQ(GetGlyphOutlineA(s.dc(), code, format, &gm, 1000, nullptr, &identity()), size);
        // The 8 extra bytes stand guard behind the glyph's own bits.
        std::vector<BYTE> buffer(size + 8, 0xCD);
        EXPECT_EQ(GetGlyphOutlineA(s.dc(), code, format, &gm, 0, buffer.data(), &identity()), size);
        EXPECT_EQ(buffer[0], 0xCD);
        EXPECT_EQ(GetGlyphOutlineA(s.dc(), code, format, &gm, size - 1, buffer.data(), &identity()), GDI_ERROR);
        // Comparing the whole buffer shows that the refused call did not write part of the glyph
        // first.
        EXPECT_EQ(buffer, std::vector<BYTE>(size + 8, 0xCD));
        EXPECT_EQ(GetGlyphOutlineA(s.dc(), code, format, &gm, size, buffer.data(), &identity()), size);
        for (DWORD i = size; i < size + 8; ++i) EXPECT_EQ(buffer[i], 0xCD);
    }
}

TEST(GlyphOutline, SpacesHaveNoPixelsButAnAdvance) {
    TestSurface s(4, 4, 32);
    SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", -16));
    for (UINT code : {0x20u, 0x8140u}) {
        for (UINT format : {GGO_GRAY4_BITMAP, GGO_BITMAP}) {
            GLYPHMETRICS gm{};
            EXPECT_EQ(GetGlyphOutlineA(s.dc(), code, format, &gm, 0, nullptr, &identity()), 0u);
            // Even a glyph without pixels reports a box of 1 x 1, so the box cannot be used to
            // tell that there is nothing to fetch; the size of 0 can.
            EXPECT_EQ(gm.gmBlackBoxX, 1u);
            EXPECT_EQ(gm.gmBlackBoxY, 1u);
            // In this fixed-pitch font of 16 pixels the one-byte space advances half an em and the
            // two-byte space 0x8140 a full one.
            EXPECT_EQ(gm.gmCellIncX, code == 0x20 ? 8 : 16);
        }
    }
}

TEST(GlyphOutline, MetricsMatchTheBitmapFormats) {
    TestSurface s(4, 4, 32);
    SelectedFont f(s.dc(), logFont("ＭＳ Ｐ明朝", -30));
    GLYPHMETRICS metrics{}, gray{};
    EXPECT_EQ(GetGlyphOutlineA(s.dc(), 'g', GGO_METRICS, &metrics, 0, nullptr, &identity()), 0u);
    ASSERT_GT(GetGlyphOutlineA(s.dc(), 'g', GGO_GRAY4_BITMAP, &gray, 0, nullptr, &identity()), 0u);
    // Comparing raw bytes works because both structures start zeroed and have no gaps between
    // their members.
    EXPECT_EQ(std::memcmp(&metrics, &gray, sizeof metrics), 0);
    // The origin's y is the height of the box's top above the baseline, so subtracting the box
    // height gives its bottom: a top of 15 and a height of 21 end at -6. The cast keeps the
    // subtraction signed; with a UINT the result could not be negative.
    EXPECT_LT(metrics.gmptGlyphOrigin.y - LONG(metrics.gmBlackBoxY), 0);  // the descender
}

TEST(GlyphOutline, RefusesWhatItCannotDraw) {
    TestSurface s(4, 4, 32);
    GLYPHMETRICS gm{};
    MAT2 doubled = identity();
    doubled.eM11.value = 2;
    MAT2 fraction = identity();
    // A fract of 1 is 1/65536, the smallest possible step away from the identity, so this shows
    // that even a tiny shear is refused.
    fraction.eM12.fract = 1;
    EXPECT_EQ(GetGlyphOutlineA(s.dc(), 'A', GGO_GRAY4_BITMAP, &gm, 0, nullptr, &doubled), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(s.dc(), 'A', GGO_GRAY4_BITMAP, &gm, 0, nullptr, &fraction), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(s.dc(), 'A', GGO_GRAY4_BITMAP, &gm, 0, nullptr, nullptr), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(s.dc(), 'A', 6 /* GGO_GRAY8_BITMAP */, &gm, 0, nullptr, &identity()), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(s.dc(), 'A', GGO_GRAY4_BITMAP, nullptr, 0, nullptr, &identity()), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(nullptr, 'A', GGO_GRAY4_BITMAP, &gm, 0, nullptr, &identity()), GDI_ERROR);
    // Codes the code page lacks still draw (the font's missing-glyph box).
    EXPECT_NE(GetGlyphOutlineA(s.dc(), 0x8190FFFFu, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &identity()), GDI_ERROR);
    EXPECT_NE(GetGlyphOutlineA(s.dc(), 0x85A0, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &identity()), GDI_ERROR);
}

TEST(GlyphOutline, EndUserCharactersComeFromTheEudcFont) {
    ASSERT_FALSE(test::testFontFile().empty());
    TestSurface s(4, 4, 32);
    SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", -24));
    // Taken before a file is set, as the reference for the last check, where the setting is off
    // again.
    const auto before = test::grayGlyph(s.dc(), 0xF040);
    const auto hiragana = test::grayGlyph(s.dc(), 0x82A0);  // あ
    ASSERT_GT(hiragana.size, 0u);
    // Makes sure the two glyphs differ beforehand; otherwise the match after setEudcFont would
    // prove nothing.
    EXPECT_NE(before.levels, hiragana.levels);

    testing::TempDrive drive;
    {
        FILE* in = std::fopen(test::testFontFile().c_str(), "rb");
        ASSERT_NE(in, nullptr);
        std::string bytes(1 << 20, '\0');
        // Shrinks the 1 MiB buffer to the bytes read, so the font file must fit into that size.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
        drive.writeFile("eudc.tte", bytes);
    }
    ASSERT_TRUE(setEudcFont((drive.root() + "eudc.tte").c_str()));
    // The font was selected and this code already drawn before the setting changed, so the new
    // file has to take effect without another selection and no earlier glyph may be reused.
    const auto eudc = test::grayGlyph(s.dc(), 0xF040);
    EXPECT_EQ(eudc.levels, hiragana.levels);
    EXPECT_EQ(eudc.metrics.gmCellIncX, hiragana.metrics.gmCellIncX);
    // Other codes of the range that the file lacks, and other code pages,
    // are not drawn from it.
    EXPECT_NE(test::grayGlyph(s.dc(), 0xF041).levels, hiragana.levels);
    ASSERT_TRUE(setActiveCodePage(CP_CHINESE_SIMPLIFIED));
    EXPECT_NE(test::grayGlyph(s.dc(), 0xF040).levels, hiragana.levels);
    // The checks below read 0xF040 as a Japanese code again.
    ASSERT_TRUE(setActiveCodePage(CP_JAPANESE));

    // A file without a font keeps the setting; null switches it off.
    drive.writeFile("broken.tte", "no font here");
    EXPECT_FALSE(setEudcFont((drive.root() + "broken.tte").c_str()));
    EXPECT_FALSE(setEudcFont((drive.root() + "missing.tte").c_str()));
    // Still the glyph from eudc.tte, so neither failed call disturbed the setting.
    EXPECT_EQ(test::grayGlyph(s.dc(), 0xF040).levels, hiragana.levels);
    // Also leaves no end-user font set for tests that run later in the same process.
    ASSERT_TRUE(setEudcFont(nullptr));
    EXPECT_EQ(test::grayGlyph(s.dc(), 0xF040).levels, before.levels);
}

}  // namespace
}  // namespace platform
