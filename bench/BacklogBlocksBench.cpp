// The blocks backlog's first page: 20 blocks (a 1180 x 32 block each with
// its name and message rectangles and a voice mark of two 48 x 32 looks)
// over a 1280 x 720 background, 30 entries of history; the view loaded
// from its layout, its layers made, the message and name areas prepared,
// the marks attached, the newest 20 entries printed into the blocks and the
// view shown, then taken down, as the screen opens and closes. Paired in
// the same run with the same pictures (background and marks), decoded once
// beforehand, copied into the same two layers at their places and shown.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchScreenGame.h"
#include "PairedRatios.h"
#include "adv/state/LocalHolder.h"
#include "foundation/FCCodePageGuard.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/BacklogBlockDraw.h"
#include "message/PelorinPrintManager.h"
#include "screens/PelorinSelectView.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "widgets/FCLSIConditionPanel.h"

namespace {

constexpr int kBlocksBenchSystemRegisters = 300;
constexpr int kBlocksBenchRegisters = 40;
constexpr int kBlocksBenchTextRegisters = 256;
// The backlog's view and its mode, as the screen sets them.
constexpr int kBlocksBenchViewId = 104;
constexpr int kBlocksBenchViewMode = 5;
// The background (full colour, from its picture) and the blocks' layer
// (8 bits, blank) above it; ids 87 to 288 name their own slots.
constexpr int kBlocksBenchBg = 160;
constexpr int kBlocksBenchText = 161;
constexpr int kBlocksBenchLayers = 2;
constexpr int kBlocksBenchShown = 16;
// The page: 20 blocks down the screen, each a name and a message beside
// its voice mark (items 20 to 39 on the blocks' layer).
constexpr int kBlocksBenchRows = 20;
constexpr int kBlocksBenchEntries = 30;
constexpr int kBlocksBenchLeft = 50;
constexpr int kBlocksBenchTop = 10;
constexpr int kBlocksBenchWidth = 1180;
constexpr int kBlocksBenchHeight = 32;
constexpr int kBlocksBenchStep = 35;
constexpr int kBlocksBenchNameWidth = 160;
constexpr int kBlocksBenchMarkWidth = 48;
constexpr int kBlocksBenchMarkLooks = 2;
constexpr int kBlocksBenchFirstItem = 20;
// The first print of the blocks, as the screen makes it.
constexpr pf::ULONG kBlocksBenchFirstPrint = 0x80;
constexpr char kBlocksBenchMessage[] = "The quick brown fox jumps over the lazy dog.";

constexpr char kBlocksBenchBgFile[] = "res\\b\\bg.gyu";
constexpr char kBlocksBenchMarkFile[] = "res\\b\\mark.gyu";
constexpr char kBlocksBenchLayoutFile[] = "res\\b\\backlog.layout.zpw";

int blockY(int n) { return kBlocksBenchTop + n * kBlocksBenchStep; }

std::string blocksBenchLayout() {
    const std::string bg = std::to_string(kBlocksBenchBg);
    const std::string text = std::to_string(kBlocksBenchText);
    const std::string screen =
        std::to_string(bench::BenchScenarioView::kWidth) + "," + std::to_string(bench::BenchScenarioView::kHeight);
    std::string layout = "preset=backlog\ntype=1\nlayers=" + bg + "-" + text + "\n";
    layout += "layer." + bg + ".create=1,0,0," + kBlocksBenchBgFile + ",16,-2,0x20000000,0,0,0,0,0\n";
    layout += "layer." + text + ".create=2,0,0," + screen + ",0,000000,16,0,0,0\n";
    layout += "backlog.layer.bg=" + bg + "\nbacklog.layer.select=" + text + "\n";
    for (const char* area : {"pa", "paName"}) {
        const std::string key = std::string("backlog.") + area + ".";
        layout += key + "lid=" + text + "\n" + key + "fontName=IPAGothic\n" + key + "fontSize=16\n" + key +
                  "lineHeight=20\n" + key + "fontColor=0xffffff,0\n";
    }
    layout += "backlog.blocks=" + std::to_string(kBlocksBenchRows) + "\n";
    for (int n = 0; n < kBlocksBenchRows; ++n) {
        const std::string key = "backlog.block." + std::to_string(n) + ".";
        const std::string y = std::to_string(blockY(n));
        const std::string h = std::to_string(kBlocksBenchHeight);
        const int nameX = kBlocksBenchLeft + kBlocksBenchMarkWidth;
        const int messageX = nameX + kBlocksBenchNameWidth;
        layout += key + "layer=" + text + "\n";
        layout += key + "area=" + std::to_string(kBlocksBenchLeft) + "," + y + "," +
                  std::to_string(kBlocksBenchWidth) + "," + h + "\n";
        layout += key + "mark=0,0," + std::to_string(kBlocksBenchMarkWidth) + "," + h + "\n";
        layout += key + "name=" + std::to_string(nameX) + "," + y + "," + std::to_string(kBlocksBenchNameWidth) +
                  "," + h + "\n";
        layout += key + "message=" + std::to_string(messageX) + "," + y + "," +
                  std::to_string(kBlocksBenchLeft + kBlocksBenchWidth - messageX) + "," + h + "\n";
        layout += key + "item=" + std::to_string(kBlocksBenchFirstItem + n) + "\n";
        layout += key + "itemName=" + kBlocksBenchMarkFile + "\n";
    }
    return layout;
}

// The game folder, which becomes the current one: the background, the
// mark's looks and the layout.
bench::ScreenGameFolder& blocksBenchFolder() {
    static bench::ScreenGameFolder folder(
        "backlog-blocks-bench",
        {{kBlocksBenchBgFile, bench::BenchScenarioView::kWidth, bench::BenchScenarioView::kHeight, 3, 5},
         {kBlocksBenchMarkFile, kBlocksBenchMarkLooks * kBlocksBenchMarkWidth, kBlocksBenchHeight, 17, 5}},
        kBlocksBenchLayoutFile, blocksBenchLayout());
    bench::enterFolder(folder.folder);
    return folder;
}

// 30 entries of history of two speakers.
bool prepareBlocksHistory(bench::ScreenSystem& made) {
    PelorinPrintManager* printer = PelorinPrintManager::of(*made.system);
    if (printer == nullptr) return false;
    printer->historyData().create(64, false);
    for (int i = 0; i < kBlocksBenchEntries; ++i)
        printer->setHistory(-1, 4 + i % 2, i % 2 == 0 ? "Aya" : "Ben", kBlocksBenchMessage, 0);
    return printer->numberOfItem() == kBlocksBenchEntries;
}

// The pictures made, then the system object started with its history;
// false (the run skipped) when the pictures, the view or the history are
// missing.
bool blocksBenchReady(benchmark::State& state, std::optional<bench::ScreenSystem>& made) {
    const bench::ScreenSystemSpec spec{kBlocksBenchSystemRegisters,
                                       kBlocksBenchRegisters,
                                       kBlocksBenchTextRegisters,
                                       kBlocksBenchBg,
                                       kBlocksBenchLayers,
                                       nullptr,
                                       prepareBlocksHistory};
    return bench::screenBenchReady(state, blocksBenchFolder(), made, spec,
                                   "the system object did not start with its history");
}

// One opening of the first page; the blocks that show an entry.
int openBlocksPage(PelorinSystem& system, LocalHolder& holder) {
    FCLayerViewport& viewport = *system.view()->getViewport();
    std::unique_ptr<SystemServices::SelectView> made = SystemServices::makeSelectView(system);
    PelorinSelectView* view = made != nullptr ? made->asPelorinView() : nullptr;
    if (view == nullptr || !view->loadLayout(kBlocksBenchViewId, kBlocksBenchLayoutFile)) return 0;
    view->createLayers(holder, false, 0, 0);
    view->setMode(kBlocksBenchViewMode);
    const BacklogSettings& settings = view->getDefinition().backlog;
    scobjPrintArea message(settings.paName.getText(), 0);
    scobjPrintArea name(settings.nameName.getText(), 0);
    view->prepareInfoArea(message, "hit", 0, false, false);
    view->prepareInfoArea(name, "hit", 0, true, false);
    const int rows = view->backlogPageSize();
    std::vector<BacklogBlockDraw> blocks(static_cast<std::size_t>(rows));
    std::vector<std::unique_ptr<FCLSIConditionPanel>> panels;
    for (int i = 0; i < rows; ++i) {
        const BacklogBlock& block = settings.blocks[static_cast<std::size_t>(i)];
        auto panel = std::make_unique<FCLSIConditionPanel>();
        panel->loadImage(block.itemName.getText(), kBlocksBenchMarkLooks, -2);
        viewport.setSelectItem(view->lidToLayer(block.itemLayer), block.markId, panel.get(),
                               block.area.getLeft() + block.markArea.getLeft(),
                               block.area.getTop() + block.markArea.getTop(), FCLayerSelectItem::kAttachDisabled);
        panel->setState(1, false);
        blocks[static_cast<std::size_t>(i)].block = &block;
        blocks[static_cast<std::size_t>(i)].item = panel.get();
        panels.push_back(std::move(panel));
    }
    {
        FCLock hold(viewport.getViewportLock());
        PelorinPrintManager::of(system)->printHistory(rows, blocks.data(), message, name, kBlocksBenchFirstPrint, 0,
                                                      &settings.sectionOfCharacter);
    }
    view->show(0, SystemServices::SelectView::kViewFadeSlot, -1);
    int filled = 0;
    for (const BacklogBlockDraw& block : blocks) filled += block.isFilled() ? 1 : 0;
    view->hide(0, SystemServices::SelectView::kViewFadeSlot);
    panels.clear();
    message.getArea()->unbind();
    name.getArea()->unbind();
    view->destroyLayers();
    return filled;
}

void BM_BacklogBlocksFirstPage(benchmark::State& state) {
    FCCodePageGuard codePage;
    codePage.set(932);
    std::optional<bench::ScreenSystem> made;
    if (!blocksBenchReady(state, made)) return;
    int filled = 0;
    for (auto _ : state) filled = openBlocksPage(*made->system, *made->holder);
    if (filled != kBlocksBenchRows) state.SkipWithError("the page did not show 20 entries");
}
BENCHMARK(BM_BacklogBlocksFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BacklogBlocksPicturesCopied(benchmark::State& state) {
    std::optional<bench::ScreenSystem> made;
    if (!blocksBenchReady(state, made)) return;
    FCLayerViewport& viewport = *made->scene.viewport;
    FCVSurface24 background;
    background.load(kBlocksBenchBgFile, 0, 0);
    FCVSurface24 mark;
    mark.load(kBlocksBenchMarkFile, 0, 0);
    if (background.getWidth() != bench::BenchScenarioView::kWidth ||
        mark.getWidth() != kBlocksBenchMarkLooks * kBlocksBenchMarkWidth) {
        state.SkipWithError("the pictures could not be read");
        return;
    }
    const int w = bench::BenchScenarioView::kWidth;
    const int h = bench::BenchScenarioView::kHeight;
    for (auto _ : state) {
        for (int layer : {kBlocksBenchBg, kBlocksBenchText})
            viewport.createLayer(layer, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, FCLayerSurface::kNoTransparentColour, 0,
                                 -1, FCLayerViewport::kLayerFullColour);
        {
            FCLock hold(viewport.getViewportLock());
            background.bltToLayer(viewport.getLayer(kBlocksBenchBg)->getSurface(), 0, 0, 0, 0, w, h);
            UxLayerSurface& blocks = viewport.getLayer(kBlocksBenchText)->getSurface();
            for (int n = 0; n < kBlocksBenchRows; ++n)
                mark.bltToLayer(blocks, kBlocksBenchLeft, blockY(n), kBlocksBenchMarkWidth, 0, kBlocksBenchMarkWidth,
                                kBlocksBenchHeight);
        }
        for (int layer : {kBlocksBenchBg, kBlocksBenchText})
            viewport.showLayer(layer, FCLayerViewport::kNoTransition, kBlocksBenchShown);
        for (int layer : {kBlocksBenchBg, kBlocksBenchText}) viewport.releaseLayer(layer, true);
    }
}
BENCHMARK(BM_BacklogBlocksPicturesCopied)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_WALL_RATIO("the blocks backlog's first page (20 entries) opened vs its pictures copied into its layers",
                 BM_BacklogBlocksFirstPage, BM_BacklogBlocksPicturesCopied);

}  // namespace
