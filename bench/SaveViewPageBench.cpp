// A data-driven save view's first page: eight slots in three columns (a
// 400 x 220 slot button each, its 160 x 120 thumbnail and its number, memo
// and date printed in three column rectangles) over a 1280 x 720
// background, built from its layout text by the system object, shown, the
// save list printed and the thumbnails drawn, then taken down; paired in
// the same run with the same pictures (background, slot buttons,
// thumbnails), decoded once beforehand, copied into the same layer at their
// places and shown (the information layer holds no picture). Every slot
// holds a save written by the system with its thumbnail.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchScreenGame.h"
#include "PairedRatios.h"
#include "adv/save/SnapShotParams.h"
#include "adv/state/LocalHolder.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "screens/PelorinSelectView.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"

namespace {

// A small game: 3 characters, 8 local registers, no resources counted,
// its system registers those of the scenario; the scenario's banks made
// at least this big.
constexpr int kSaveViewBenchSystemRegisters = 300;
constexpr int kSaveViewBenchRegisters = 40;
constexpr int kSaveViewBenchTextRegisters = 256;
constexpr int kSaveViewBenchId = 9;
// The view's layers; ids 87 to 288 name their own slots, so each id is
// the layer itself. The background holds the slot buttons and the
// thumbnails (overlays drawn over its picture); the information is printed
// on a layer keyed on its colour 0 above it.
constexpr int kSaveViewBenchBg = 160;
constexpr int kSaveViewBenchInfoLayer = 161;
constexpr int kSaveViewBenchLayers = 2;
constexpr int kSaveViewBenchShown = 16;
// The page: eight slots (items 10 to 17, saves 0 to 7) three to a row.
constexpr int kSaveViewBenchSlots = 8;
constexpr int kSaveViewBenchColumns = 3;
constexpr int kSaveViewBenchFirstItem = 10;
// A cell of the grid, the slot button's picture (three looks side by side)
// in it, the thumbnail's place and the text row in the slot.
constexpr int kSaveViewBenchLeft = 30;
constexpr int kSaveViewBenchTop = 20;
constexpr int kSaveViewBenchCellWidth = 420;
constexpr int kSaveViewBenchCellHeight = 230;
constexpr int kSaveViewBenchSlotWidth = 400;
constexpr int kSaveViewBenchSlotHeight = 220;
constexpr int kSaveViewBenchLooks = 3;
constexpr int kSaveViewBenchThumbX = 12;
constexpr int kSaveViewBenchThumbY = 12;
constexpr int kSaveViewBenchThumbWidth = 160;
constexpr int kSaveViewBenchThumbHeight = 120;
constexpr int kSaveViewBenchTextY = 150;
// How far each slot's thumbnail is taken further right in the background.
constexpr int kSaveViewBenchThumbShift = 40;
// A full-colour layer of the layout.
constexpr char kSaveViewBenchFullColour[] = "0x20000000";

constexpr char kSaveViewBenchBgFile[] = "res\\v\\bg.gyu";
constexpr char kSaveViewBenchSlotFile[] = "res\\v\\slot.gyu";
constexpr char kSaveViewBenchLayoutFile[] = "res\\v\\save.layout.zpw";

int slotX(int slot) { return kSaveViewBenchLeft + (slot % kSaveViewBenchColumns) * kSaveViewBenchCellWidth; }
int slotY(int slot) { return kSaveViewBenchTop + (slot / kSaveViewBenchColumns) * kSaveViewBenchCellHeight; }

// The layout: the two layers, the slot buttons, the save page, the
// information in three columns and the thumbnails.
std::string saveViewBenchLayout() {
    const std::string full = kSaveViewBenchFullColour;
    const std::string bg = std::to_string(kSaveViewBenchBg);
    const std::string& slots = bg;
    const std::string& thumbs = bg;
    const std::string info = std::to_string(kSaveViewBenchInfoLayer);
    const std::string screen =
        std::to_string(bench::BenchScenarioView::kWidth) + "," + std::to_string(bench::BenchScenarioView::kHeight);
    const std::string items = std::to_string(kSaveViewBenchFirstItem) + "-" +
                              std::to_string(kSaveViewBenchFirstItem + kSaveViewBenchSlots - 1);
    std::string text = "layers=" + bg + "-" + info + "\n";
    text += "layer." + bg + ".create=1,0,0," + kSaveViewBenchBgFile + ",16,-2," + full + ",0,0,0,0,0\n";
    text += "layer." + info + ".create=2,0,0," + screen + ",0,000000,16,0,0,0\n";
    text += "layer." + slots + ".items=" + items + "\n";
    for (int slot = 0; slot < kSaveViewBenchSlots; ++slot) {
        const std::string item = std::to_string(kSaveViewBenchFirstItem + slot);
        const std::string key = "layer." + slots + ".item." + item;
        text += key + ".create=0,*,," + item + "," + std::to_string(slotX(slot)) + "," + std::to_string(slotY(slot)) +
                "," + kSaveViewBenchSlotFile + ",-2,0,1,0,-1,-2,\n";
        text += key + ".action=-1\n";
    }
    text += "preset=save\npages=1\npage.0=0," + std::to_string(kSaveViewBenchSlots) + "\nsave.usave=0,99\n";
    text += "save.items=" + std::to_string(kSaveViewBenchFirstItem) + "," +
            std::to_string(kSaveViewBenchFirstItem + kSaveViewBenchSlots - 1) + "\n";
    text += "lid.select=" + slots + "\nlid.info=" + info + "\n";
    text += "info.type=1\ninfo.create=1\ninfo.clip=0,0," + screen + "\n";
    text += "info.fontName=IPAGothic\ninfo.fontSize=16\ninfo.fontColor=0xffffff,0\ninfo.lineHeight=20\n";
    text += "info.clip.id=0,0,60,20,16,400,-1\ninfo.clip.memo=66,0,150,20,16,400,-1\n"
            "info.clip.date=222,0,170,20,14,400,-1\n";
    text += "info.clip.target=" + items + "\n";
    text += "tn.create=1," + std::to_string(kSaveViewBenchThumbWidth) + "," +
            std::to_string(kSaveViewBenchThumbHeight) + "\ntn.layer=" + thumbs +
            "\ntn.folder=thumbs\\\ntn.file=t%id%.png\ntn.target=" + items + "\n";
    for (int slot = 0; slot < kSaveViewBenchSlots; ++slot) {
        const std::string item = std::to_string(kSaveViewBenchFirstItem + slot);
        text += "info.clip." + item + "=" + std::to_string(slotX(slot) + 6) + "," +
                std::to_string(slotY(slot) + kSaveViewBenchTextY) + ",392,24\n";
        text += "tn." + item + ".settings=" + std::to_string(slot + 1) + "," +
                std::to_string(slotX(slot) + kSaveViewBenchThumbX) + "," +
                std::to_string(slotY(slot) + kSaveViewBenchThumbY) + ",0,0\n";
    }
    return text;
}

// The game folder, which becomes the current one: the background, the
// slot button's looks and the layout.
bench::ScreenGameFolder& saveViewBenchFolder() {
    static bench::ScreenGameFolder folder(
        "saveview-bench",
        {{kSaveViewBenchBgFile, bench::BenchScenarioView::kWidth, bench::BenchScenarioView::kHeight, 5, 7},
         {kSaveViewBenchSlotFile, kSaveViewBenchLooks * kSaveViewBenchSlotWidth, kSaveViewBenchSlotHeight, 11, 7}},
        kSaveViewBenchLayoutFile, saveViewBenchLayout());
    bench::enterFolder(folder.folder);
    return folder;
}

// The system object with its saves at hand.
class SaveViewBenchOwner : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    using PelorinSystem::saveEngine;
};

SaveViewBenchOwner& saveViewOwner(bench::ScreenSystem& made) { return static_cast<SaveViewBenchOwner&>(*made.system); }

// Slot n's thumbnail: the background from n * 40 pixels on, shown on its
// layer and taken from that layer alone.
bool writeSaveViewThumbnail(bench::ScreenSystem& made, int slot, FCVSurface24& background) {
    FCLayerViewport& viewport = *made.scene.viewport;
    const int w = bench::BenchScenarioView::kWidth;
    const int h = bench::BenchScenarioView::kHeight;
    const int shift = slot * kSaveViewBenchThumbShift;
    viewport.createLayer(kSaveViewBenchBg, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, FCLayerSurface::kNoTransparentColour,
                         kSaveViewBenchShown, -1, FCLayerViewport::kLayerFullColour);
    {
        FCLock hold(viewport.getViewportLock());
        background.bltToLayer(viewport.getLayer(kSaveViewBenchBg)->getSurface(), 0, 0, shift, 0, w - shift, h);
    }
    viewport.showLayer(kSaveViewBenchBg, FCLayerViewport::kNoTransition, kSaveViewBenchShown);
    const unsigned long flags =
        SnapShotParams::kCreateFolder | SnapShotParams::kPng | FCLayerViewport::kSnapshotInclusive;
    const bool written = made.system->createSaveThumbnail(0, slot, kSaveViewBenchBg, flags, 0, nullptr);
    viewport.releaseLayer(kSaveViewBenchBg, false);
    return written;
}

// The thumbnails taken from the layout, every slot of the page saved with
// its thumbnail.
bool prepareSaveViewSaves(bench::ScreenSystem& made) {
    SaveViewBenchOwner& system = saveViewOwner(made);
    system.setThumbnailWork(kSaveViewBenchLayoutFile);
    if (!system.isThumbnailWork()) return false;
    FCVSurface24 background;
    background.load(kSaveViewBenchBgFile, 0, 0);
    if (background.getWidth() != bench::BenchScenarioView::kWidth) return false;
    for (int slot = 0; slot < kSaveViewBenchSlots; ++slot) {
        char memo[32];
        std::snprintf(memo, sizeof memo, "chapter %d", slot + 1);
        if (!system.saveEngine(0, slot, memo) || !writeSaveViewThumbnail(made, slot, background)) return false;
    }
    return true;
}

// Where the slot's thumbnail lies, as the view looks for it.
std::string saveViewThumbnailPath(PelorinSystem& system, int slot) {
    FCString file;
    system.createThumbnailFilename(file, 0, slot, true);
    if (FCFileUty::isFile(file.getText())) return file.getText();
    FCString user;
    system.getFolder(UxAdvSystem::kFolderUserData, user, 0, 0);
    return std::string(user.getText()) + file.getText();
}

// The pictures made, then the system object started with its saves; false
// (the run skipped) when the pictures, the view or the saves are missing.
bool saveViewBenchReady(benchmark::State& state, std::optional<bench::ScreenSystem>& made) {
    const bench::ScreenSystemSpec spec{kSaveViewBenchSystemRegisters,
                                       kSaveViewBenchRegisters,
                                       kSaveViewBenchTextRegisters,
                                       kSaveViewBenchBg,
                                       kSaveViewBenchLayers,
                                       [](FCScenario& scenario) -> std::unique_ptr<PelorinSystem> {
                                           return std::make_unique<SaveViewBenchOwner>(
                                               scenario, bench::BenchScenarioView::kWidth,
                                               bench::BenchScenarioView::kHeight);
                                       },
                                       prepareSaveViewSaves};
    return bench::screenBenchReady(state, saveViewBenchFolder(), made, spec,
                                   "the system object did not start or write the saves and their thumbnails");
}

// The slots' thumbnails shown on the background layer.
int shownThumbnails(FCLayerViewport& viewport) {
    FCLock hold(viewport.getViewportLock());
    if (!viewport.isLayerInUse(kSaveViewBenchBg)) return 0;
    FCOverlayLayers& overlays = viewport.getLayer(kSaveViewBenchBg)->getOverlays();
    int shown = 0;
    for (int slot = 0; slot < kSaveViewBenchSlots; ++slot) {
        const FCOverlaySurface* overlay = overlays.findOverlay(slot + 1);
        shown += overlay != nullptr && overlay->isShown() ? 1 : 0;
    }
    return shown;
}

void BM_SaveViewFirstPageShown(benchmark::State& state) {
    std::optional<bench::ScreenSystem> made;
    if (!saveViewBenchReady(state, made)) return;
    SaveViewBenchOwner& system = saveViewOwner(*made);
    FCLayerViewport& viewport = *made->scene.viewport;
    if (!system.rsv_createDirect(kSaveViewBenchId, saveViewBenchLayout().c_str(), *made->holder)) {
        state.SkipWithError("the view could not be made");
        return;
    }
    auto* view = static_cast<PelorinSelectView*>(system.getSelectViewPtr(kSaveViewBenchId));
    view->setMode(SystemServices::SelectView::kSaveMode);
    int thumbnails = 0;
    int used = 0;
    for (auto _ : state) {
        system.rsv_show(kSaveViewBenchId, 0, *made->holder, -1, 0, 0);
        view->selectPageTab(0);
        view->printSaveList();
        view->drawThumbnails();
        thumbnails = shownThumbnails(viewport);
        used = 0;
        for (int slot = 0; slot < kSaveViewBenchSlots; ++slot) used += system.isSaveSlotUsed(slot) ? 1 : 0;
        view->releaseInfoArea();
        system.rsv_hide(kSaveViewBenchId, 0);
    }
    if (thumbnails != kSaveViewBenchSlots || used != kSaveViewBenchSlots)
        state.SkipWithError("the page did not show its eight saves with their thumbnails");
}
BENCHMARK(BM_SaveViewFirstPageShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// One picture copied into the background layer: the picture, where it
// goes and the part of it taken (from its top-left corner).
struct SaveViewBenchCopy {
    FCVSurface24* picture;
    int x;
    int y;
    int width;
    int height;
};

void BM_SaveViewPicturesCopied(benchmark::State& state) {
    std::optional<bench::ScreenSystem> made;
    if (!saveViewBenchReady(state, made)) return;
    FCLayerViewport& viewport = *made->scene.viewport;
    FCVSurface24 background;
    background.load(kSaveViewBenchBgFile, 0, 0);
    FCVSurface24 slotLooks;
    slotLooks.load(kSaveViewBenchSlotFile, 0, 0);
    std::array<FCVSurface24, kSaveViewBenchSlots> thumbnails;
    for (int slot = 0; slot < kSaveViewBenchSlots; ++slot)
        thumbnails[static_cast<std::size_t>(slot)].load(saveViewThumbnailPath(*made->system, slot).c_str(), 0, 0);
    bool read = background.getWidth() == bench::BenchScenarioView::kWidth &&
                slotLooks.getWidth() == kSaveViewBenchLooks * kSaveViewBenchSlotWidth;
    for (const FCVSurface24& thumbnail : thumbnails) read = read && thumbnail.getWidth() == kSaveViewBenchThumbWidth;
    if (!read) {
        state.SkipWithError("the pictures could not be read");
        return;
    }
    // The background, the slots' first looks over it, the thumbnails over
    // those.
    std::vector<SaveViewBenchCopy> copies;
    copies.push_back({&background, 0, 0, bench::BenchScenarioView::kWidth, bench::BenchScenarioView::kHeight});
    for (int slot = 0; slot < kSaveViewBenchSlots; ++slot)
        copies.push_back({&slotLooks, slotX(slot), slotY(slot), kSaveViewBenchSlotWidth, kSaveViewBenchSlotHeight});
    for (int slot = 0; slot < kSaveViewBenchSlots; ++slot)
        copies.push_back({&thumbnails[static_cast<std::size_t>(slot)], slotX(slot) + kSaveViewBenchThumbX,
                          slotY(slot) + kSaveViewBenchThumbY, kSaveViewBenchThumbWidth, kSaveViewBenchThumbHeight});
    const int w = bench::BenchScenarioView::kWidth;
    const int h = bench::BenchScenarioView::kHeight;
    for (auto _ : state) {
        viewport.createLayer(kSaveViewBenchBg, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, FCLayerSurface::kNoTransparentColour,
                             0, -1, FCLayerViewport::kLayerFullColour);
        {
            FCLock hold(viewport.getViewportLock());
            UxLayerSurface& layer = viewport.getLayer(kSaveViewBenchBg)->getSurface();
            for (const SaveViewBenchCopy& c : copies) c.picture->bltToLayer(layer, c.x, c.y, 0, 0, c.width, c.height);
        }
        viewport.showLayer(kSaveViewBenchBg, FCLayerViewport::kNoTransition, kSaveViewBenchShown);
        viewport.releaseLayer(kSaveViewBenchBg, true);
    }
}
BENCHMARK(BM_SaveViewPicturesCopied)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_WALL_RATIO("a data-driven save view's first page (8 slots, 3 columns, thumbnails) built and shown vs its "
                 "pictures copied into its layer",
                 BM_SaveViewFirstPageShown, BM_SaveViewPicturesCopied);

}  // namespace
