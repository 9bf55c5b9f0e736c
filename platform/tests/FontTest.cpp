// Font objects: face resolution, metrics, extents, outline metrics, private
// font files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/detail/FaceResolver.h"
#include "platform/testing/TempDrive.h"
#include "platform/tests/FontTestSupport.h"
#include "platform/tests/GdiTestSurface.h"

namespace platform {
namespace {

using test::logFont;
using test::SelectedFont;
using test::TestSurface;

struct AliasCase {
    const char* face;
    const char* family;
};

// Two faces may lead to one family: the proportional Gothic and the last entry of the first row
// both end at IPAPGothic.
constexpr AliasCase kAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"メイリオ", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},     {"ＭＳ Ｐ明朝", "IPAPMincho"},
};

// Checks each alias twice: the resolver's file against the one fc-match picks for the expected
// family, then the family seen through a device context with the font selected.
TEST(FontFaces, TheAliasTableAgreesWithFcMatchOnTheInstalledIpaFiles) {
    TestSurface s(4, 4, 32);
    for (const AliasCase& alias : kAliases) {
        SCOPED_TRACE(alias.face);
        // Starts as a failure, so that a command which never sets it is not taken for a success.
        int status = -1;
        const std::string fcFile =
            test::commandOutput(std::string("fc-match -f '%{file}' '") + alias.family + "'", &status);
        ASSERT_EQ(status, 0);
        const font::FaceFile face = font::resolveFace(logFont(alias.face, -16));
        // Real paths are compared because the same file may be reached through different links.
        EXPECT_EQ(test::realPath(face.path), test::realPath(fcFile));
        SelectedFont f(s.dc(), logFont(alias.face, -16));
        EXPECT_EQ(test::familyOf(s.dc()), alias.family);
    }
}

TEST(FontFaces, MissingFacesFallBackByLanguageAndPitch) {
    TestSurface s(4, 4, 32);
    struct Case {
        BYTE charSet;
        BYTE pitchAndFamily;
        const char* family;
    };
    // The family bits choose between Gothic and Mincho, the pitch between the fixed and the
    // proportional cut: fixed pitch with FF_ROMAN gives IPAMincho, variable pitch with FF_ROMAN
    // gives IPAPMincho.
    const Case cases[] = {
        {SHIFTJIS_CHARSET, FIXED_PITCH, "IPAGothic"},
        {SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS, "IPAPGothic"},
        {SHIFTJIS_CHARSET, FIXED_PITCH | FF_ROMAN, "IPAMincho"},
        {SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_ROMAN, "IPAPMincho"},
    };
    for (const Case& c : cases) {
        SelectedFont f(s.dc(), logFont("No Such Face", -16, c.charSet, c.pitchAndFamily));
        EXPECT_EQ(test::familyOf(s.dc()), c.family) << int(c.pitchAndFamily);
    }
    // Simplified Chinese asks fontconfig for a face that covers the language:
    // "说" (U+8BF4, not in the IPA fonts) then has pixels.
    ASSERT_TRUE(setActiveCodePage(CP_CHINESE_SIMPLIFIED));
    SelectedFont chinese(s.dc(), logFont("No Such Face", -16, GB2312_CHARSET, VARIABLE_PITCH));
    const std::string shuo = test::inCodePage(CP_CHINESE_SIMPLIFIED, "说");
    ASSERT_EQ(shuo.size(), 2u);
    // The code has the lead byte in its upper half: bytes CB B5 give 0xCBB5. The casts to BYTE
    // come first because a signed char above 0x7F would otherwise be extended with one bits and
    // spoil the code.
    const auto glyph = test::grayGlyph(s.dc(), (BYTE(shuo[0]) << 8) | BYTE(shuo[1]));
    EXPECT_GT(glyph.size, 0u);
    EXPECT_NE(test::familyOf(s.dc()), "");
    // An empty face and an English one resolve too.
    ASSERT_TRUE(setActiveCodePage(CP_WESTERN));
    // Which family answers depends on the installed fonts, so the check asks only that there is
    // one.
    for (const char* face : {"", "Arial"}) {
        SelectedFont f(s.dc(), logFont(face, -16, ANSI_CHARSET, VARIABLE_PITCH));
        EXPECT_NE(test::familyOf(s.dc()), "") << face;
    }
}

TEST(FontFaces, FaceNamesAreCodePage932WhateverTheActiveCodePage) {
    // Under the Western code page the Japanese name still has to resolve, which it could not if
    // its bytes were read in the active code page.
    ASSERT_TRUE(setActiveCodePage(CP_WESTERN));
    TestSurface s(4, 4, 32);
    SelectedFont f(s.dc(), logFont("ＭＳ 明朝", -16));
    EXPECT_EQ(test::familyOf(s.dc()), "IPAMincho");
}

// A negative height fixes the em, which is the cell less the internal leading: -16 gives tmHeight
// - tmInternalLeading = 16. A positive height fixes the whole cell: 17 gives tmHeight = 17.
TEST(FontMetrics, NegativeHeightsAreTheEmAndPositiveOnesTheCell) {
    TestSurface s(4, 4, 32);
    for (LONG height : {-9, -16, -25, -48}) {
        SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", height));
        const TEXTMETRICA tm = f.metrics();
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << height;
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height) << height;
        // IPAGothic's full-width characters are one em wide.
        GLYPHMETRICS gm{};
        // With GGO_METRICS there is no bitmap to size, so 0 is success here and GDI_ERROR would be
        // the failure.
        ASSERT_EQ(GetGlyphOutlineA(s.dc(), 0x8ABF, GGO_METRICS, &gm, 0, nullptr, &test::identity()), 0u);
        EXPECT_EQ(gm.gmCellIncX, -height) << height;
    }
    for (LONG height : {10, 17, 20, 33}) {
        SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", height));
        EXPECT_EQ(f.metrics().tmHeight, height);
    }
    // Height 0 asks for the default size, which has to equal that of -16. Both metrics are kept
    // outside their blocks so that they can be compared after the fonts are gone.
    TEXTMETRICA zero{}, sixteen{};
    {
        SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", 0));
        zero = f.metrics();
    }
    {
        SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", -16));
        sixteen = f.metrics();
    }
    EXPECT_EQ(zero.tmHeight, sixteen.tmHeight);
}

TEST(FontMetrics, StyleFieldsComeFromTheLogicalFont) {
    TestSurface s(4, 4, 32);
    // The requested weight, slant, lines and character set have to come back in the metrics,
    // whatever the resolved font file says of itself.
    LOGFONTA lf = logFont("ＭＳ Ｐゴシック", -20, SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS, FW_BOLD);
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    SelectedFont f(s.dc(), lf);
    const TEXTMETRICA tm = f.metrics();
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmItalic, 1);
    EXPECT_EQ(tm.tmUnderlined, 1);
    EXPECT_EQ(tm.tmStruckOut, 1);
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    // The upper four bits hold the family and the lower ones pitch and technology flags, so the
    // two halves are masked and checked apart.
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_EQ(tm.tmPitchAndFamily & 0x6, 0x6);  // a TrueType outline font
}

TEST(FontMetrics, ContextsStartWithTheDefaultFont) {
    TestSurface s(4, 4, 32);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(s.dc(), &tm));
    // A context nobody has selected a font into works with an em of 12 pixels, not with the 16
    // that a height of 0 gives.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);
    EXPECT_EQ(test::familyOf(s.dc()), "IPAPGothic");
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), defaultFont());
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), defaultFont());
    // Selecting a font gives the default font back, and the default font is
    // never deleted.
    const LOGFONTA large = logFont("ＭＳ ゴシック", -30);
    HFONT font = CreateFontIndirectA(&large);
    EXPECT_EQ(SelectObject(s.dc(), font), defaultFont());
    // The refused deletion must leave the font intact: the next line still gets its handle back
    // from the context, and only then does deletion succeed.
    EXPECT_EQ(DeleteObject(font), FALSE);  // selected
    EXPECT_EQ(SelectObject(s.dc(), defaultFont()), font);
    EXPECT_EQ(DeleteObject(font), TRUE);
    // Deleting the default font reports success yet has no effect; the metrics call that follows
    // still finds it usable.
    EXPECT_EQ(DeleteObject(defaultFont()), TRUE);
    ASSERT_TRUE(GetTextMetricsA(s.dc(), &tm));
    EXPECT_EQ(GetTextMetricsA(nullptr, &tm), FALSE);
}

TEST(FontMetrics, CreateFontAFillsTheLogicalFont) {
    TestSurface s(4, 4, 32);
    const std::string face = test::inCodePage(CP_JAPANESE, "ＭＳ 明朝");
    // The arguments are told apart by position alone. After the weight come italic, underline and
    // strikeout, so the single 1 asks for an underline, which is checked below.
    HFONT font = CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 1, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH, face.c_str());
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(s.dc(), font);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(s.dc(), &tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 24);
    EXPECT_EQ(tm.tmUnderlined, 1);
    EXPECT_EQ(test::familyOf(s.dc()), "IPAMincho");
    // The old font goes back in first, because a font that is still selected cannot be deleted.
    SelectObject(s.dc(), previous);
    DeleteObject(font);
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

// Every glyph lies inside the cell the metrics describe, so a buffer sized
// from them always holds it.
TEST(FontMetrics, EveryGlyphFitsTheReportedMetrics) {
    TestSurface s(4, 4, 32);
    // Picks shapes that reach the edges of the cell: descenders, the bar and the underscore,
    // half-width kana, brackets, the long dash and wide letters.
    const char* text = "Agjy|_^あ漢字ｱ「」、。ー〜＿｜仝Ｗ";
    const std::string bytes = test::inCodePage(CP_JAPANESE, text);
    struct Style {
        const char* face;
        LONG weight;
        BYTE italic;
    };
    // Bold and italic styles are included because thickening and slanting can push ink beyond the
    // upright outline.
    const Style styles[] = {{"ＭＳ ゴシック", FW_NORMAL, 0}, {"ＭＳ Ｐ明朝", FW_BOLD, 0},
                            {"ＭＳ Ｐゴシック", FW_NORMAL, 1}, {"メイリオ", FW_HEAVY, 1}};
    for (const Style& style : styles) {
        for (LONG height : {-7, -12, -16, -23, -40, 19}) {
            LOGFONTA lf = logFont(style.face, height, SHIFTJIS_CHARSET, FIXED_PITCH, style.weight);
            lf.lfItalic = style.italic;
            SelectedFont f(s.dc(), lf);
            const TEXTMETRICA tm = f.metrics();
            // Bitmap rows are padded to four bytes, and two spare rows are allowed. A width of 17
            // and a height of 16 give ((17 + 3) & ~3) * 18 = 20 * 18 = 360 bytes.
            const DWORD capacity = static_cast<DWORD>(((tm.tmMaxCharWidth + 3) & ~3) * (tm.tmHeight + 2));
            // Steps by whole characters, one or two bytes at a time, so that a trail byte is not
            // measured as a character of its own.
            for (const char* p = bytes.c_str(); *p != '\0'; p = CharNextExA(CP_JAPANESE, p)) {
                const UINT code = _mbsnextc(CP_JAPANESE, p);
                SCOPED_TRACE(::testing::Message() << style.face << " " << height << " code " << std::hex << code);
                GLYPHMETRICS gm{};
                // Without a buffer the call returns the number of bytes the bitmap needs.
                const DWORD size = GetGlyphOutlineA(s.dc(), code, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &test::identity());
                ASSERT_NE(size, GDI_ERROR);
                EXPECT_LE(size, capacity);
                // Size 0 means a glyph without ink, such as a blank, which has no box to check.
                if (size == 0) continue;
                EXPECT_LE(gm.gmBlackBoxX, static_cast<UINT>(tm.tmMaxCharWidth));
                EXPECT_LE(gm.gmptGlyphOrigin.y, tm.tmAscent);
                // The origin is the box's top, counted upwards from the baseline, so subtracting
                // the box's height gives its bottom: 14 - 16 = -2 fits a descent of 3. The cast
                // keeps the subtraction signed; the unsigned height would make it wrap instead of
                // going below zero.
                EXPECT_GE(gm.gmptGlyphOrigin.y - static_cast<LONG>(gm.gmBlackBoxY), -tm.tmDescent);
            }
        }
    }
}

TEST(FontStyles, WeightFromSixHundredEmboldens) {
    TestSurface s(4, 4, 32);
    // Adds up the gray levels of the letter as a measure of its ink, and returns that sum with the
    // advance width, so one comparison covers both.
    auto inkOf = [&](LONG weight) {
        SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", -32, SHIFTJIS_CHARSET, FIXED_PITCH, weight));
        const auto glyph = test::grayGlyph(s.dc(), 'l');
        int ink = 0;
        for (const auto& row : glyph.levels) {
            for (int level : row) ink += level;
        }
        return std::make_pair(ink, int(glyph.metrics.gmCellIncX));
    };
    const auto normal = inkOf(FW_NORMAL);
    const auto below = inkOf(599);
    // 599 must give exactly the normal glyph, which places the change at 600 and not gradually
    // below it.
    EXPECT_EQ(below, normal);
    for (LONG weight : {FW_SEMIBOLD, FW_BOLD, FW_HEAVY}) {
        const auto bold = inkOf(weight);
        // Bold needs more than a quarter of extra ink: if the normal letter sums to 400, the bold
        // one has to exceed 500. The advance has to grow as well.
        EXPECT_GT(bold.first, normal.first * 5 / 4) << weight;
        EXPECT_GT(bold.second, normal.second) << weight;
    }
}

TEST(FontStyles, ItalicShearsToTheRight) {
    TestSurface s(4, 4, 32);
    // The middle of the ink on a glyph's top row against its bottom row.
    auto slant = [&](BYTE italic) {
        LOGFONTA lf = logFont("ＭＳ ゴシック", -40);
        lf.lfItalic = italic;
        SelectedFont f(s.dc(), lf);
        const auto glyph = test::grayGlyph(s.dc(), 'l');
        // The mean column of a row, weighted by gray level: {0, 2, 2} gives (0 + 2 + 4) / 4 = 1.5.
        // A row without ink gives 0 instead of dividing by zero.
        auto centre = [](const std::vector<int>& row) {
            int sum = 0, weight = 0;
            for (int x = 0; x < int(row.size()); ++x) {
                sum += x * row[x];
                weight += row[x];
            }
            return weight == 0 ? 0.0 : double(sum) / weight;
        };
        return centre(glyph.levels.front()) + glyph.metrics.gmptGlyphOrigin.x -
               (centre(glyph.levels.back()) + glyph.metrics.gmptGlyphOrigin.x);
    };
    // The upright letter's own slant is subtracted, so that an uneven shape, such as a foot to one
    // side, does not count as italic.
    EXPECT_GT(slant(1) - slant(0), 4.0);
}

// Measures a text character by character through the glyph metrics and expects the extent calls to
// reach the same widths, in a Japanese, a Chinese and a Western code page. Equality with the plain
// sum also means that no kerning enters.
TEST(FontExtents, CellIncrementsAddUpToTheExtent) {
    TestSurface s(4, 4, 32);
    struct Case {
        UINT codePage;
        const char* face;
        BYTE charSet;
        const char* text;
    };
    const Case cases[] = {
        {CP_JAPANESE, "ＭＳ Ｐゴシック", SHIFTJIS_CHARSET, "かなカナ漢字 and ASCII, ｶﾀｶﾅ！"},
        {CP_CHINESE_SIMPLIFIED, "SimSun", GB2312_CHARSET, "简体中文的说明书"},
        {CP_WESTERN, "Arial", ANSI_CHARSET, "Ça déjà été, naïve Ærø"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set before the font and the text are used, since the extent calls take no code page of
        // their own.
        ASSERT_TRUE(setActiveCodePage(c.codePage));
        SelectedFont f(s.dc(), logFont(c.face, -18, c.charSet, VARIABLE_PITCH));
        const std::string bytes = test::inCodePage(c.codePage, c.text);
        int sum = 0;
        // Holds one running width per byte, the form in which the extents come back. A double-byte
        // character enters its end twice: advances of 9 and 18 for a one-byte and a two-byte
        // character give {9, 27, 27}.
        std::vector<int> ends;
        for (const char* p = bytes.c_str(); *p != '\0'; p = CharNextExA(c.codePage, p)) {
            GLYPHMETRICS gm{};
            ASSERT_EQ(GetGlyphOutlineA(s.dc(), _mbsnextc(c.codePage, p), GGO_METRICS, &gm, 0, nullptr,
                                       &test::identity()),
                      0u);
            EXPECT_GT(gm.gmCellIncX, 0);
            sum += gm.gmCellIncX;
            ends.push_back(sum);
            if (CharNextExA(c.codePage, p) - p == 2) ends.push_back(sum);
        }
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(s.dc(), bytes.data(), int(bytes.size()), &size));
        EXPECT_EQ(size.cx, sum);
        EXPECT_EQ(size.cy, f.metrics().tmHeight);
        std::vector<int> extents(bytes.size());
        int fit = -1;
        // The limit is exactly the full width, so the whole text has to fit, with the count given
        // in bytes and not in characters.
        ASSERT_TRUE(GetTextExtentExPointA(s.dc(), bytes.data(), int(bytes.size()), sum, &fit,
                                          extents.data(), &size));
        EXPECT_EQ(fit, int(bytes.size()));
        EXPECT_EQ(extents, ends);
    }
}

TEST(FontExtents, TheFitCountStopsAtTheExactBoundary) {
    TestSurface s(4, 4, 32);
    SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", -16));
    const std::string text = test::inCodePage(CP_JAPANESE, "AB漢字C");  // 1, 1, 2, 2, 1 bytes
    std::vector<int> extents(text.size());
    SIZE size{};
    // Without a fit count to fill, the limit of 0 cuts nothing off: the extents of the whole text
    // are still delivered, and the cases below are built from them.
    ASSERT_TRUE(GetTextExtentExPointA(s.dc(), text.data(), int(text.size()), 0, nullptr, extents.data(), &size));
    // Exactly the end of a character fits it; one pixel less does not.
    const struct {
        int maxExtent;
        int fit;
    } cases[] = {
        {extents[0], 1}, {extents[0] - 1, 0}, {extents[3], 4},   {extents[3] - 1, 2},
        {extents[5], 6}, {extents[6] - 1, 6}, {size.cx, 7},      {size.cx + 100, 7},
        {0, 0},          {-5, 0},
    };
    // The fit counts bytes and moves by whole characters. If half-width cells are 8 pixels wide
    // and full-width ones 16, the third character ends at 32: a limit of 32 fits 4 bytes, while 31
    // fits 2, never 3. Zero and negative limits fit nothing.
    for (const auto& c : cases) {
        int fit = -1;
        ASSERT_TRUE(GetTextExtentExPointA(s.dc(), text.data(), int(text.size()), c.maxExtent, &fit, nullptr, nullptr));
        EXPECT_EQ(fit, c.fit) << c.maxExtent;
    }
    // A lead byte at the end of the count is a character of its own.
    int fit = -1;
    // Three bytes cut the first double-byte character after its lead byte; the call still succeeds
    // and counts that byte.
    ASSERT_TRUE(GetTextExtentExPointA(s.dc(), text.data(), 3, 10000, &fit, nullptr, &size));
    EXPECT_EQ(fit, 3);
    // A negative count is an error, while a count of zero is a valid text of width 0.
    EXPECT_EQ(GetTextExtentPoint32A(s.dc(), text.data(), -1, &size), FALSE);
    ASSERT_TRUE(GetTextExtentPoint32A(s.dc(), "", 0, &size));
    EXPECT_EQ(size.cx, 0);
}

TEST(FontOutlineMetrics, SizeQueryThenTheRecord) {
    TestSurface s(4, 4, 32);
    SelectedFont f(s.dc(), logFont("ＭＳ ゴシック", -20));
    // Without a buffer the call returns the size of the record together with the names behind it,
    // hence more than the bare structure.
    const UINT size = GetOutlineTextMetricsA(s.dc(), 0, nullptr);
    ASSERT_GT(size, sizeof(OUTLINETEXTMETRICA));
    // Sixteen extra bytes with a known fill stand behind the record, so that a write past the
    // stated size shows.
    std::vector<char> block(size + 16, '\x7F');
    auto* otm = reinterpret_cast<OUTLINETEXTMETRICA*>(block.data());
    ASSERT_EQ(GetOutlineTextMetricsA(s.dc(), size, otm), size);
    EXPECT_EQ(otm->otmSize, size);
    const TEXTMETRICA tm = f.metrics();
    // The embedded metrics have to equal those of GetTextMetricsA byte for byte.
    EXPECT_EQ(std::memcmp(&otm->otmTextMetrics, &tm, sizeof tm), 0);
    // The em square is in the font's design units and does not depend on the requested height of
    // 20 pixels.
    EXPECT_EQ(otm->otmEMSquare, 2048u);
    EXPECT_GT(otm->otmAscent, 0);
    // Here the descent is negative, measured upwards from the baseline, while tmDescent in the
    // text metrics is positive.
    EXPECT_LT(otm->otmDescent, 0);
    EXPECT_GT(otm->otmsUnderscoreSize, 0);
    EXPECT_LT(otm->otmsUnderscorePosition, 0);
    EXPECT_GT(otm->otmsStrikeoutPosition, 0);
    // The name fields hold offsets from the start of the record, so they are added to the block's
    // address to reach the text.
    EXPECT_STREQ(block.data() + otm->otmpFamilyName, "IPAGothic");
    EXPECT_STREQ(block.data() + otm->otmpStyleName, "Regular");
    EXPECT_STREQ(block.data() + otm->otmpFullName, "IPAGothic Regular");
    EXPECT_EQ(block[size], '\x7F');  // nothing past the size
    // Room for the record alone: the names are left out; less fails.
    std::vector<char> small(sizeof(OUTLINETEXTMETRICA));
    auto* bare = reinterpret_cast<OUTLINETEXTMETRICA*>(small.data());
    EXPECT_EQ(GetOutlineTextMetricsA(s.dc(), sizeof(OUTLINETEXTMETRICA), bare), sizeof(OUTLINETEXTMETRICA));
    // An offset of 0 marks a name that was left out; the rest of the record is filled as before.
    EXPECT_EQ(bare->otmpFamilyName, 0u);
    EXPECT_EQ(bare->otmTextMetrics.tmHeight, tm.tmHeight);
    EXPECT_EQ(GetOutlineTextMetricsA(s.dc(), sizeof(OUTLINETEXTMETRICA) - 1, bare), 0u);
    EXPECT_EQ(GetOutlineTextMetricsA(nullptr, 0, nullptr), 0u);
}

TEST(FontFiles, PrivateFontsAreFoundByFamilyUntilRemoved) {
    // The file is opened and copied below, so the test stops here when there is none to use.
    ASSERT_FALSE(test::testFontFile().empty());
    testing::TempDrive drive;
    // Copies the font onto the temporary drive, so that it is added through a drive path with
    // backslashes. It is read in binary and in pieces until fread returns 0.
    drive.writeFile("fonts\\face.ttf", [] {
        FILE* in = std::fopen(test::testFontFile().c_str(), "rb");
        std::string bytes;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
        std::fclose(in);
        return bytes;
    }());
    const std::string path = drive.root() + "fonts\\face.ttf";
    TestSurface s(4, 4, 32);
    // Creates the font anew at each call, so the face is resolved against the fonts known at that
    // moment. An unknown face falls back to another family, which is why the checks look for a
    // different name and not for an empty one.
    auto family = [&] {
        SelectedFont f(s.dc(), logFont("VantrelTestFace", -16));
        return test::familyOf(s.dc());
    };
    EXPECT_NE(family(), "VantrelTestFace");
    // The result is the number of fonts added, so 1 is success. Adding the same file again gives 0
    // and needs no second removal: one removal makes the family disappear, and the next one fails.
    EXPECT_EQ(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 1);
    EXPECT_EQ(family(), "VantrelTestFace");
    EXPECT_EQ(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 0);  // already there
    EXPECT_EQ(RemoveFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), TRUE);
    EXPECT_NE(family(), "VantrelTestFace");
    EXPECT_EQ(RemoveFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), FALSE);
    // Missing files and files that hold no font add nothing.
    drive.writeFile("fonts\\not-a-font.ttf", "plain text");
    EXPECT_EQ(AddFontResourceExA((drive.root() + "fonts\\missing.ttf").c_str(), FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(AddFontResourceExA((drive.root() + "fonts\\not-a-font.ttf").c_str(), FR_PRIVATE, nullptr), 0);
}

}  // namespace
}  // namespace platform
