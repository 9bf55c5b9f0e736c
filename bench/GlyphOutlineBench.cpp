// 1,000 kanji of code page 932 through GetGlyphOutlineA (GGO_GRAY4_BITMAP),
// at a size not drawn before (cold) and again (cached), against FreeType's
// own FT_Load_Glyph and FT_Render_Glyph of the same glyphs in the same run.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <cstring>
#include <string>
#include <vector>

#include "PairedRatios.h"
#include "platform/text/CodePage.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"

namespace {

using namespace platform;

constexpr const char* kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr int kPixels = 24;
// Fixed, so that both cold cases go through the same sizes: the height is raised before each use,
// giving 25 to 64 pixels over 40 runs.
constexpr int kColdRuns = 40;

// The first 1,000 double-byte codes from 0x889F on (the kanji).
std::vector<UINT> kanjiCodes() {
    std::vector<UINT> out;
    // Lead 0x88 gives the 94 codes from trail 0x9F to 0xFC, and each full lead byte 188. So 0x88
    // to 0x8C make 846, and the last 154 come from 0x8D.
    for (UINT lead = 0x88; out.size() < 1000; ++lead) {
        for (UINT trail = 0x40; trail <= 0xFC && out.size() < 1000; ++trail) {
            // 0x7F is never a trail byte in code page 932.
            if (trail == 0x7F || (lead == 0x88 && trail < 0x9F)) continue;
            out.push_back(lead << 8 | trail);
        }
    }
    return out;
}

// Each FIXED is {fraction, whole}, so {0, 1} is 1.0 and the matrix leaves the outlines unscaled
// and unrotated.
const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// A memory context with "ＭＳ ゴシック" (IPAGothic) of the given height.
class FontContext {
public:
    explicit FontContext(LONG height) {
        LOGFONTA lf{};
        // Callers pass a negative height, which GDI takes as the character height rather than the
        // cell height; that makes it comparable with FreeType's pixel size.
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        lf.lfQuality = PROOF_QUALITY;
        lf.lfPitchAndFamily = FIXED_PITCH;
        const char face[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
        // Copies 14 bytes, the terminating zero included, which fits the 32 bytes of lfFaceName.
        std::memcpy(lf.lfFaceName, face, sizeof face);
        dc_ = CreateCompatibleDC(nullptr);
        font_ = CreateFontIndirectA(&lf);
        previous_ = SelectObject(dc_, font_);
    }
    ~FontContext() {
        // The old font goes back first, as the one made here must not be selected when it is
        // deleted.
        SelectObject(dc_, previous_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

std::size_t drawAll(HDC dc, const std::vector<UINT>& codes, std::vector<BYTE>& buffer) {
    std::size_t bytes = 0;
    GLYPHMETRICS gm{};
    for (UINT code : codes) {
        // One buffer serves all glyphs, each overwriting the one before. 65,536 bytes is ample for
        // the largest size used, where a glyph of 64 x 64 pixels takes about 4096.
        const DWORD size = GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &gm, static_cast<DWORD>(buffer.size()),
                                            buffer.data(), &kIdentity);
        // A failed glyph returns GDI_ERROR, all bits set, which would swamp the sum if it were
        // added.
        if (size != GDI_ERROR) bytes += size;
    }
    return bytes;
}

void BM_GlyphOutlineCold(benchmark::State& state) {
    const std::vector<UINT> codes = kanjiCodes();
    std::vector<BYTE> buffer(256 * 256);
    LONG height = kPixels;
    for (auto _ : state) {
        // A size of its own for every run, so that no glyph is cached.
        state.PauseTiming();
        // Making the context and font is kept out of the time; the first run asks for -25.
        FontContext context(-(++height));
        state.ResumeTiming();
        benchmark::DoNotOptimize(drawAll(context.dc(), codes, buffer));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(codes.size()));
}
BENCHMARK(BM_GlyphOutlineCold)->Iterations(kColdRuns)->Unit(benchmark::kMillisecond);

void BM_GlyphOutlineCached(benchmark::State& state) {
    const std::vector<UINT> codes = kanjiCodes();
    std::vector<BYTE> buffer(256 * 256);
    FontContext context(-kPixels);
    // An untimed pass draws every glyph at this size once, so the timed passes find them cached.
    drawAll(context.dc(), codes, buffer);
    for (auto _ : state) benchmark::DoNotOptimize(drawAll(context.dc(), codes, buffer));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(codes.size()));
}
BENCHMARK(BM_GlyphOutlineCached)->Unit(benchmark::kMillisecond);

// FreeType alone: the same glyphs loaded and rendered with the same flags,
// at a new size of the open face for every run (cold: the engine keeps a
// font file's face open across its sizes too) or at one size (warm).
std::vector<FT_ULong> kanjiCharacters() {
    std::vector<FT_ULong> out;
    for (UINT code : kanjiCodes()) {
        // Lead byte first: 0x889F becomes 0x88, 0x9F.
        const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        const auto text = toUtf16(CP_JAPANESE, std::string_view(bytes, 2));
        // A code that does not convert becomes U+FFFD instead of being dropped, so the list keeps
        // one character for each code and both sides handle 1,000 items. One UTF-16 unit is enough
        // for these kanji.
        out.push_back(text && !text->empty() ? (*text)[0] : 0xFFFD);
    }
    return out;
}

std::size_t renderAll(FT_Face face, const std::vector<FT_ULong>& characters) {
    std::size_t pixels = 0;
    for (FT_ULong c : characters) {
        // FreeType returns 0 for success. Loading fills the face's single glyph slot and rendering
        // turns that slot into a bitmap, so the size must be read before the next load replaces
        // it.
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) continue;
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
        pixels += face->glyph->bitmap.rows * face->glyph->bitmap.width;
    }
    return pixels;
}

void BM_FreeTypeCold(benchmark::State& state) {
    const std::vector<FT_ULong> characters = kanjiCharacters();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kIpaGothic, 0, &face) != 0) {
        return state.SkipWithError("IPAGothic cannot be opened");
    }
    int pixels = kPixels;
    for (auto _ : state) {
        // FT_Set_Char_Size changes the face's active size, so the new size object has to be
        // activated before it is set.
        FT_Size size = nullptr;
        FT_New_Size(face, &size);
        FT_Activate_Size(size);
        // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: the first run sets 25 * 64 =
        // 1600, the 25 pixels of the first cold GDI run. A width of 0 means the same as the
        // height.
        FT_Set_Char_Size(face, 0, (++pixels) * 64, 72, 72);
        benchmark::DoNotOptimize(renderAll(face, characters));
        state.PauseTiming();
        // Each run frees its own size object, outside the time, so they do not pile up on the
        // face.
        FT_Done_Size(size);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(characters.size()));
    // The face belongs to the library, so it is closed first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeCold)->Iterations(kColdRuns)->Unit(benchmark::kMillisecond);

void BM_FreeTypeWarm(benchmark::State& state) {
    const std::vector<FT_ULong> characters = kanjiCharacters();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kIpaGothic, 0, &face) != 0) {
        return state.SkipWithError("IPAGothic cannot be opened");
    }
    // Set once, before timing: 24 pixels, the same as the cached GDI case.
    FT_Set_Char_Size(face, 0, kPixels * 64, 72, 72);
    for (auto _ : state) benchmark::DoNotOptimize(renderAll(face, characters));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(characters.size()));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeWarm)->Unit(benchmark::kMillisecond);
BENCH_RATIO("glyph outlines of 1,000 kanji at a size not drawn before vs FreeType", BM_GlyphOutlineCold,
            BM_FreeTypeCold);
BENCH_RATIO("glyph outlines of 1,000 kanji drawn before vs FreeType", BM_GlyphOutlineCached, BM_FreeTypeWarm);

}  // namespace
