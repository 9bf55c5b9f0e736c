// The first draw of a 400-character Japanese page (code page 932, IPA
// Gothic at 24 pixels, 20 lines of 20 different kanji) with TextOutA into a
// 640 x 480 32-bit DIB section, on a font instance that has drawn nothing
// yet (its font file opened before, as a game's is by the text it drew
// earlier), against FreeType in the same run: a new size of the open face,
// every glyph loaded and rendered with the same flags and blended by its
// coverage into a 32-bit picture of the same size.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "PairedRatios.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/text/CodePage.h"

namespace {

using namespace platform;

constexpr const char* kIpaGothicFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr int kPixels = 24;
constexpr int kLines = 20;
constexpr int kPerLine = 20;
constexpr int kLinePitch = 26;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFirstRuns = 40;

// The first 400 kanji of code page 932 (0x889F on), 20 to a line: no
// character is repeated, so that the page gains nothing from glyphs it drew
// itself.
std::vector<std::string> pageLines() {
    std::vector<std::string> lines(kLines);
    int i = 0;
    for (int lead = 0x88; i < kLines * kPerLine; ++lead) {
        for (int trail = lead == 0x88 ? 0x9F : 0x40; trail <= 0xFC && i < kLines * kPerLine; ++trail) {
            if (trail == 0x7F) continue;
            std::string& line = lines[static_cast<std::size_t>(i++ / kPerLine)];
            line += static_cast<char>(lead);
            line += static_cast<char>(trail);
        }
    }
    return lines;
}

HFONT gothic(LONG height) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = FIXED_PITCH;
    // "ＭＳ ゴシック" (IPA Gothic through the alias table).
    const char face[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
    std::memcpy(lf.lfFaceName, face, sizeof face);
    return CreateFontIndirectA(&lf);
}

// Uses fonts of as many other sizes as the process keeps idle instances,
// so that the next font of the page's size starts without glyphs.
void forgetIdleFonts(HDC dc) {
    for (LONG height = 8; height < 8 + 24; ++height) {
        HFONT font = gothic(-height);
        HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, previous);
        DeleteObject(font);
    }
}

void BM_FirstTextPage(benchmark::State& state) {
    const std::vector<std::string> lines = pageLines();
    // The page's bytes are code page 932, which TextOutA reads as the
    // process's active code page.
    const UINT previousCodePage = GetACP();
    setActiveCodePage(CP_JAPANESE);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    for (auto _ : state) {
        state.PauseTiming();
        forgetIdleFonts(dc);
        std::memset(bits, 0x20, static_cast<std::size_t>(kWidth) * kHeight * 4);
        HFONT font = gothic(-kPixels);
        HGDIOBJ previousFont = SelectObject(dc, font);
        state.ResumeTiming();
        for (int line = 0; line < kLines; ++line) {
            const std::string& text = lines[static_cast<std::size_t>(line)];
            TextOutA(dc, 0, line * kLinePitch, text.data(), static_cast<int>(text.size()));
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        SelectObject(dc, previousFont);
        DeleteObject(font);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
    SelectObject(dc, previousBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
    setActiveCodePage(previousCodePage);
}
BENCHMARK(BM_FirstTextPage)->Iterations(kFirstRuns)->Unit(benchmark::kMillisecond);

// The page's characters in Unicode, line by line.
std::vector<std::vector<FT_ULong>> pageCharacters() {
    std::vector<std::vector<FT_ULong>> out;
    for (const std::string& line : pageLines()) {
        const auto text = toUtf16(CP_JAPANESE, line);
        std::vector<FT_ULong> characters;
        if (text) characters.assign(text->begin(), text->end());
        out.push_back(std::move(characters));
    }
    return out;
}

// White blended over the picture by the glyph's coverage.
void blendGlyph(const FT_Bitmap& glyph, int left, int top, std::vector<std::uint32_t>& picture) {
    for (int r = 0; r < static_cast<int>(glyph.rows); ++r) {
        const int y = top + r;
        if (y < 0 || y >= kHeight) continue;
        const unsigned char* coverage = glyph.buffer + static_cast<std::ptrdiff_t>(r) * glyph.pitch;
        std::uint32_t* row = picture.data() + static_cast<std::size_t>(y) * kWidth;
        for (int c = 0; c < static_cast<int>(glyph.width); ++c) {
            const int x = left + c;
            const unsigned a = coverage[c];
            if (x < 0 || x >= kWidth || a == 0) continue;
            std::uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const unsigned d = (row[x] >> shift) & 0xFF;
                out |= (d + ((255 - d) * a + 127) / 255) << shift;
            }
            row[x] = out;
        }
    }
}

void BM_FreeTypeTextPage(benchmark::State& state) {
    const std::vector<std::vector<FT_ULong>> lines = pageCharacters();
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(kWidth) * kHeight);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kIpaGothicFile, 0, &face) != 0) {
        return state.SkipWithError("IPAGothic cannot be opened");
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(picture.data(), 0x20, picture.size() * 4);
        state.ResumeTiming();
        FT_Size size = nullptr;
        FT_New_Size(face, &size);
        FT_Activate_Size(size);
        FT_Set_Char_Size(face, 0, kPixels * 64, 72, 72);
        const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        for (int line = 0; line < kLines; ++line) {
            int pen = 0;
            for (FT_ULong c : lines[static_cast<std::size_t>(line)]) {
                if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
                    continue;
                }
                FT_GlyphSlot slot = face->glyph;
                if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
                blendGlyph(slot->bitmap, pen + slot->bitmap_left, line * kLinePitch + ascent - slot->bitmap_top,
                           picture);
                pen += static_cast<int>((slot->advance.x + 32) >> 6);
            }
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        FT_Done_Size(size);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeTextPage)->Iterations(kFirstRuns)->Unit(benchmark::kMillisecond);
BENCH_RATIO("first draw of a 400-character Japanese page at 24 px vs FreeType's load, render and blend",
            BM_FirstTextPage, BM_FreeTypeTextPage);

}  // namespace
