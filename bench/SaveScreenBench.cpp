// The built-in save screen's first page (an 800 x 600 background, memo,
// page and mark pictures, 10 slot, 10 memo and 4 page buttons and the exit
// over their GYU strips, the 10 rows of the slot list printed in IPA
// Gothic 16) built from its layout on "view.main" and shown, then taken
// down; paired in the same run with its four pictures, decoded once
// beforehand, copied into the same layers made at their sizes and shown.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/PathMap.h"
#include "screens/PelorinSaveDataViewParam.h"
#include "screens/SelectItemContainer.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The screen's five layers from this one: background, memo, list, page
// picture, mark.
constexpr int kSaveBenchBg = 150;
// Layers 150 to 154, counted up from the background.
constexpr int kSaveBenchLayers = 5;
constexpr int kSaveBenchPages = 4;
constexpr int kSaveBenchItems = 10;
constexpr int kSaveBenchRow = 40;
constexpr int kSaveBenchShown = 16;

// One picture of the screen: its file, its layer and the rectangle it is
// shown in (its size).
struct SaveBenchPicture {
    const char* file;
    // The strips carry -1 because they are only written to disk from this table; their place
    // serves just to give the size.
    int layer;
    pf::RECT place;
    int width() const { return place.right - place.left; }
    int height() const { return place.bottom - place.top; }
};
// Layer 152, the list, is missing here because it has no picture: its content is printed. The
// order of the entries matters, as saveBenchLayout unpacks them by position.
constexpr std::array<SaveBenchPicture, 4> kSaveBenchPictures = {{
    {"res\\s\\bg.gyu", kSaveBenchBg, {0, 0, 800, 600}},
    {"res\\s\\memo.gyu", kSaveBenchBg + 1, {700, 80, 760, 480}},
    {"res\\s\\page.gyu", kSaveBenchBg + 3, {40, 520, 240, 560}},
    {"res\\s\\mark.gyu", kSaveBenchBg + 4, {10, 90, 30, 110}},
}};
// The button strips: three looks side by side.
constexpr std::array<SaveBenchPicture, 4> kSaveBenchStrips = {{
    {"res\\s\\item.gyu", -1, {0, 0, 3 * 300, 36}},
    {"res\\s\\memob.gyu", -1, {0, 0, 3 * 40, 30}},
    {"res\\s\\pageb.gyu", -1, {0, 0, 3 * 40, 30}},
    {"res\\s\\exit.gyu", -1, {0, 0, 3 * 80, 30}},
}};

// The pictures under a temporary folder, which becomes the current one (as
// a path of drive C:, the host's root).
struct SaveBenchFiles {
    SaveBenchFiles() {
        char pattern[] = "/tmp/savescreen-bench-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        folder = mkdtemp(pattern);
        // The folder has to exist before the first picture is saved into it.
        std::filesystem::create_directories(folder + "/res/s");
        // Each file gets its own seed, 3 to 6 for the pictures and 7 to 10 for the strips, so no
        // two share the same pixel sequence.
        unsigned seed = 3;
        for (const SaveBenchPicture& p : kSaveBenchPictures) write(p, seed++);
        for (const SaveBenchPicture& p : kSaveBenchStrips) write(p, seed++);
        // The tables name their files relative to this folder, so res\s\bg.gyu is found only while
        // it is the current one.
        pf::SetCurrentDirectoryA(("C:" + folder).c_str());
    }
    ~SaveBenchFiles() { std::filesystem::remove_all(folder); }

    // Pixels come in runs of five with one colour, hashed from the run's number and the seed, and
    // the mask clears the top bit of each channel. The first run with seed 3 is 0x266D13. The
    // result is the same in every run of the program.
    void write(const SaveBenchPicture& p, unsigned seed) const {
        FCVSurface24 picture(p.width(), p.height());
        auto* pixels = reinterpret_cast<pf::DWORD*>(picture.getBits());
        for (std::size_t i = 0; i < static_cast<std::size_t>(p.width()) * p.height(); ++i)
            pixels[i] = static_cast<pf::DWORD>((i / 5 + seed) * 2654435761u) & 0x7F7F7F;
        UxGyuImage::saveSurface(&picture, nullptr, ("C:" + folder + "\\" + p.file).c_str(), 0, 0, nullptr);
    }

    std::string folder;
};

// view.main with the pictures' files in place; null (the run skipped)
// without a viewport.
bench::BenchScenarioView* saveBenchScene(benchmark::State& state) {
    bench::BenchScenarioView& scene = bench::benchScenarioView();
    // Written at the first call only and shared by both benchmarks; the folder is removed when the
    // program ends.
    static SaveBenchFiles files;
    // The constructor above sets the current folder just once, so it is entered again on each call
    // in case something else has changed it since.
    bench::enterFolder(files.folder);
    if (scene.viewport != nullptr) return &scene;
    state.SkipWithError("no view.main");
    return nullptr;
}

// The layout of a 4-page screen of 10 slots a page.
void saveBenchLayout(PelorinSaveDataViewParam& layout) {
    layout.create(kSaveBenchPages, kSaveBenchItems, kSaveBenchBg, kSaveBenchBg + 1, kSaveBenchBg + 2, kSaveBenchBg + 3,
                  kSaveBenchBg + 4);
    // Bound by position, so these names must follow the order of kSaveBenchPictures.
    const auto& [bg, memo, page, mark] = kSaveBenchPictures;
    layout.setBg(bg.file, bg.place.left, bg.place.top);
    layout.setMemo(memo.file, memo.place.left, memo.place.top);
    layout.setPage(page.file, page.place.left, page.place.top);
    layout.setMark(mark.file, mark.place.left, mark.place.top);
    // Ten rows of 40 make the list 400 high, from y = 80 to 480, the same span as the memo
    // picture.
    layout.setItemArea(360, 80, 320, kSaveBenchItems * kSaveBenchRow);
    layout.setMemoArea(25, 100, 0, 200, 30, 0, kSaveBenchRow);
    // The strips are taken by index: item, memo, page and exit, in the order of kSaveBenchStrips.
    layout.setSIItem(kSaveBenchStrips[0].file, 40, 80, 0, kSaveBenchRow);
    layout.setSIMemo(kSaveBenchStrips[1].file, 10, 0, 0, kSaveBenchRow);
    layout.setSIPage(kSaveBenchStrips[2].file, 40, 520, 50, 0);
    layout.setSIExit(kSaveBenchStrips[3].file, 700, 540);
    layout.setFont("IPAGothic", 400, 16, 20, 2, 128, FCPrintArea::kCutLines, 0xFFFFFF, 0);
}

// The rows of the first page: every third slot used.
std::vector<std::string> saveBenchRows() {
    // Slots 0, 3, 6 and 9 get the long text, the other six the placeholder. Row 3 ends in "chapter
    // 3" and has 06 as its seconds.
    std::vector<std::string> rows;
    for (int i = 0; i < kSaveBenchItems; ++i) {
        char text[80];
        if (i % 3 == 0)
            std::snprintf(text, sizeof text, "%03d 24/03/05 09:04:%02d       chapter %d", i, 2 * i, i);
        else
            std::snprintf(text, sizeof text, "%03d --/--/-- --:--:--", i);
        rows.emplace_back(text);
    }
    return rows;
}

// Layout and row texts are prepared once; each iteration then makes the layers, attaches the
// buttons, prints the list, shows the result and takes it all down, so every pass starts without
// the screen's layers.
void BM_SaveScreenFirstPage(benchmark::State& state) {
    bench::BenchScenarioView* made = saveBenchScene(state);
    if (made == nullptr) return;
    bench::BenchScenarioView& scene = *made;
    FCLayerViewport& viewport = *scene.viewport;
    PelorinSaveDataViewParam layout;
    saveBenchLayout(layout);
    const std::vector<std::string> rows = saveBenchRows();
    // Makes one button from its strip; the caller keeps the returned object for as long as the
    // button is in use.
    const auto panel = [](const FCString& strip) {
        std::unique_ptr<SystemServices::SelectItem> made = SelectItemContainer::make();
        made->createPanel(strip.getText(), -2);
        return made;
    };
    for (auto _ : state) {
        layout.createLayers(*scene.view, 0, 0);
        // parts owns the 25 button objects (10 + 10 + 4 + 1), while the three vectors below only
        // hold the pointers got from them, in slot or page order.
        std::vector<std::unique_ptr<SystemServices::SelectItem>> parts;
        std::vector<FCLayerSelectItem*> items;
        std::vector<FCLayerSelectItem*> memos;
        std::vector<FCLayerSelectItem*> pages;
        for (int i = 0; i < kSaveBenchItems; ++i) {
            parts.push_back(panel(layout.siItemName()));
            items.push_back(parts.back()->getItem());
            parts.push_back(panel(layout.siMemoName()));
            memos.push_back(parts.back()->getItem());
        }
        for (int p = 0; p < kSaveBenchPages; ++p) {
            parts.push_back(panel(layout.siPageName()));
            pages.push_back(parts.back()->getItem());
        }
        parts.push_back(panel(layout.siExitName()));
        // The exit was pushed last, so parts.back() is it; a part added after it would be passed
        // as the exit instead.
        layout.attachSelectItems(viewport, items.data(), memos.data(), pages.data(), parts.back()->getItem());
        {
            // The lock covers fetching the list layer and all printing into it, and the block ends
            // it before the layers are shown.
            FCLock hold(viewport.getViewportLock());
            FCLayerSurface* list = viewport.getLayer(layout.lidStr());
            FCPrintArea area;
            area.setLayer(list, false);
            // The area is in the layer's own coordinates, so the first row starts at y = 0 and not
            // at the list's place on the screen.
            area.setArea(FCRect(0, 0, list->getSurface().width(), list->getSurface().height()));
            const FontProperty& font = layout.font();
            area.setLayoutFlags(font.flags);
            area.setLinePitch(font.linePitch);
            area.setFont(font.size, font.weight, -1, font.pitchAndFamily, font.charset, font.face.getText());
            area.setTextColor(0, font.textColour);
            area.setColorIndex(0);
            for (int i = 0; i < kSaveBenchItems; ++i) {
                // Each row is a band of 40 across the whole layer, row 3 being y = 120 to 160, and
                // is cleared before its text is printed at its top left.
                const FCRect row(0, i * kSaveBenchRow, list->getSurface().width(), (i + 1) * kSaveBenchRow);
                list->fill(0, &row, nullptr);
                area.printAt(rows[static_cast<std::size_t>(i)].c_str(), 0, i * kSaveBenchRow, false);
            }
            // The area lets go of the layer while the lock is still held and the layer still
            // exists.
            area.unbind();
        }
        for (int layer : {layout.lidMemo(), layout.lidPage(), layout.lidStr()})
            scene.view->showLayer(layer, FCLayerViewport::kNoTransition, kSaveBenchShown);
        // The buttons go before the layers they were attached to; the pointers in items, memos and
        // pages must not be used from here on.
        parts.clear();
        layout.destroyLayers(*scene.view);
    }
    // Outside the timed loop, once the layers of the last pass are gone.
    scene.makeTiles(kSaveBenchBg, kSaveBenchLayers);
}
// Measured by the wall clock, so waits and work done on other threads count too, which the CPU
// time of this thread would leave out.
BENCHMARK(BM_SaveScreenFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveScreenPicturesCopied(benchmark::State& state) {
    bench::BenchScenarioView* made = saveBenchScene(state);
    if (made == nullptr) return;
    bench::BenchScenarioView& scene = *made;
    FCLayerViewport& viewport = *scene.viewport;
    std::vector<std::unique_ptr<FCVSurface24>> pictures;
    for (const SaveBenchPicture& p : kSaveBenchPictures) {
        pictures.push_back(std::make_unique<FCVSurface24>());
        // Loaded before the loop, so decoding is not timed. The relative name resolves because
        // saveBenchScene has entered the folder.
        pictures.back()->load(p.file, 0, 0);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < kSaveBenchPictures.size(); ++i) {
            const SaveBenchPicture& p = kSaveBenchPictures[i];
            const int w = p.width();
            const int h = p.height();
            // Layer and shown size both equal the picture's, so the copy below needs no scaling;
            // the mark, for one, is 20 x 20 at (10, 90).
            viewport.createLayer(p.layer, w, h, 0, 0, w, h, p.place.left, p.place.top, w, h, 0, 0, -2, 0, -1, 0);
            {
                // Held for the copy only and released before showLayer, as in the benchmark above.
                FCLock hold(viewport.getViewportLock());
                pictures[i]->bltToLayer(viewport.getLayer(p.layer)->getSurface(), 0, 0, 0, 0, w, h);
            }
            viewport.showLayer(p.layer, FCLayerViewport::kNoTransition, kSaveBenchShown);
        }
        // Released only after all four are shown, so the layers exist side by side in each pass as
        // they do on the built screen.
        for (const SaveBenchPicture& p : kSaveBenchPictures) viewport.releaseLayer(p.layer, true);
    }
    // The same five layers as after the other benchmark, although this one leaves 152 unused.
    scene.makeTiles(kSaveBenchBg, kSaveBenchLayers);
}
BENCHMARK(BM_SaveScreenPicturesCopied)->Unit(benchmark::kMillisecond)->UseRealTime();

// The buttons, the printed list and the layout's own work have no counterpart in the second
// benchmark, so the ratio shows what they add to plain copying.
BENCH_WALL_RATIO("the built-in save screen's first page built and shown vs its pictures copied into its layers",
                 BM_SaveScreenFirstPage, BM_SaveScreenPicturesCopied);

}  // namespace
