// One 400-character Japanese page (code page 932, IPA Gothic at 24 pixels,
// lines broken by the area) printed by TmAsyncPrint::exec into the 8-bit
// picture of a 640 x 480 layer: all at once on one frame, and one character
// per frame; each paired in the same run with memcpy of the same glyph
// image bytes. Items are characters, so the report shows the time per
// character.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "PairedRatios.h"
#include "effects/TmAsyncPrint.h"
#include "foundation/FCCodePageGuard.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/UxPrintData.h"
#include "viewport/UxPrintableChar.h"

namespace {

constexpr int kChars = 400;

// Hiragana and the first kanji of code page 932 in turn.
std::string japanesePage() {
    std::string text;
    for (int i = 0; i < kChars; ++i) {
        const int lead = i % 2 == 0 ? 0x82 : 0x88;
        const int trail = i % 2 == 0 ? 0x9F + (i / 2) % 83 : 0x9F + (i / 2) % 93;
        text += static_cast<char>(lead);
        text += static_cast<char>(trail);
    }
    return text;
}

struct Page {
    Page() {
        codePage.set(932);
        layer.create(1, 640, 480, 0, 0, 640, 480, -2, 16, false);
        area.setLayer(&layer, false);
        area.setArea(FCRect(0, 0, 640, 480));
        area.setFont(24, -1, -1, -1, -1, nullptr);
        area.setLinePitch(26);
        area.setGlyphMode(true);
    }
    // The job set to the page from its start, on a cleared area.
    void reset() {
        area.clear(0);
        job.setText(text.c_str());
    }
    // The bytes of the glyph images of the page, line by line.
    std::size_t imageBytes() {
        reset();
        std::size_t bytes = 0;
        for (int result = 2; result == 2;) {
            result = job.prepare();
            auto* node = job.getLine().getFirstNode();
            for (int i = 0; i < job.getLine().getCount(); ++i, node = node->getNext()) {
                const UxPrintableChar* c = node->getElement();
                bytes += static_cast<std::size_t>(c->getPitch()) * c->getRows();
            }
            job.newLine();
        }
        return bytes;
    }

    FCCodePageGuard codePage;
    std::string text = japanesePage();
    FCLayerSurface layer;
    FCPrintArea area;
    UxPrintData job{&area};
};

void printPage(benchmark::State& state, pf::DWORD charWait) {
    Page page;
    for (auto _ : state) {
        page.reset();
        TmAsyncPrint print(&page.job, charWait, TmAsyncPrint::kNoSkip, 0);
        print.enableExec();
        for (pf::DWORD now = 0; print.isExec(); now += charWait) print.exec(nullptr, now);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kChars);
}

void BM_PrintPageAtOnce(benchmark::State& state) { printPage(state, 0); }
BENCHMARK(BM_PrintPageAtOnce);

void BM_PrintPageCharPerFrame(benchmark::State& state) { printPage(state, 1); }
BENCHMARK(BM_PrintPageCharPerFrame);

void BM_MemcpyPageGlyphImages(benchmark::State& state) {
    Page page;
    const std::size_t bytes = page.imageBytes();
    std::vector<unsigned char> from(bytes, 9), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kChars);
}
BENCHMARK(BM_MemcpyPageGlyphImages);

BENCH_RATIO("print a 400-character page at once vs memcpy of its glyph images", BM_PrintPageAtOnce,
            BM_MemcpyPageGlyphImages);
BENCH_RATIO("print a 400-character page a character per frame vs memcpy of its glyph images",
            BM_PrintPageCharPerFrame, BM_MemcpyPageGlyphImages);

}  // namespace
