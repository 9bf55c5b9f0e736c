// The demo game's system screens (its "res\c\*.layout.zpw": the system
// menu, the save and load screens, the backlog and the configuration
// screen, with the pictures its build made) each opened on the 1280 x 720
// view as the screen opens it, from its layout file to the first composed
// frame: the layout read, its layers and items made, the screen's own
// first prints (the save slots' lines and marks, the configuration page's
// prints), the view shown at once and the frame composed; then taken down.
// Paired in the same run with the screen's pictures, decoded once
// beforehand, copied into the same layers made at their sizes (a button's
// first look at its place on its layer), shown and composed.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <system_error>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchScreenGame.h"
#include "PairedRatios.h"
#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCCodePageGuard.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kDemoBenchSystemRegisters = 300;
constexpr int kDemoBenchRegisters = 40;
constexpr int kDemoBenchTextRegisters = 256;
// The demo's screens use layers 145 to 192.
constexpr int kDemoBenchFirstLayer = 145;
constexpr int kDemoBenchLayers = 48;
constexpr int kDemoBenchShown = 16;
constexpr int kDemoBenchNoKey = -2;
// A button strip holds three looks side by side.
constexpr int kDemoBenchLooks = 3;

// What opens a screen after its layers: nothing more (the menu and the
// backlog), the save slots (save and load) or the page's prints
// (configuration).
enum class DemoOpening { kPlain, kSaveList, kPagePrints };

struct DemoScreen {
    const char* file;
    int viewId;
    int mode;
    DemoOpening opening;
};
// The view ids and modes the game's screens give them.
constexpr std::array<DemoScreen, 5> kDemoScreens = {{
    {"res\\c\\menu.layout.zpw", 103, 4, DemoOpening::kPlain},
    {"res\\c\\save.layout.zpw", 100, SystemServices::SelectView::kSaveMode, DemoOpening::kSaveList},
    {"res\\c\\load.layout.zpw", 101, SystemServices::SelectView::kLoadMode, DemoOpening::kSaveList},
    {"res\\c\\backlog.layout.zpw", 104, 5, DemoOpening::kPlain},
    {"res\\c\\settings.layout.zpw", 102, 3, DemoOpening::kPagePrints},
}};

// A copy of the demo's "res" folder as its build made it, with a "user"
// folder, under a temporary folder that becomes the current one (the
// build's folder is left as it is); made = false without the demo.
struct DemoBenchFolder {
    DemoBenchFolder() {
        const std::filesystem::path demo = std::filesystem::path(DEMO_GAME_DIR) / "res";
        char pattern[] = "/tmp/demoscreens-bench-XXXXXX";
        if (!std::filesystem::is_regular_file(demo / "c" / "menu.layout.zpw") || mkdtemp(pattern) == nullptr) return;
        folder = pattern;
        std::error_code failed;
        std::filesystem::copy(demo, folder + "/res", std::filesystem::copy_options::recursive, failed);
        std::filesystem::create_directories(folder + "/user", failed);
        made = !failed;
    }
    ~DemoBenchFolder() {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    DemoBenchFolder(const DemoBenchFolder&) = delete;
    DemoBenchFolder& operator=(const DemoBenchFolder&) = delete;
    std::string folder;
    bool made = false;
};

bool enterDemoBenchFolder() {
    static DemoBenchFolder folder;
    if (folder.made) bench::enterFolder(folder.folder);
    return folder.made;
}

// The effect scheduler made on the view, not started, so that the views'
// fades and updates run on the calling thread.
bool makeDemoBenchScheduler(bench::ScreenSystem& made) {
    made.system->asyncSubsystem().create("view.main", made.system.get());
    return true;
}

// The system object started in the demo's folder, the screens' layers
// free; false (the run skipped) without the demo or the view.
bool demoBenchReady(benchmark::State& state, std::optional<bench::ScreenSystem>& made) {
    if (!enterDemoBenchFolder()) {
        state.SkipWithError("the demo's built folder is missing");
        return false;
    }
    made.emplace(bench::ScreenSystemSpec{kDemoBenchSystemRegisters, kDemoBenchRegisters, kDemoBenchTextRegisters,
                                         kDemoBenchFirstLayer, kDemoBenchLayers, nullptr, makeDemoBenchScheduler});
    if (made->scene.viewport == nullptr || !made->ready) {
        state.SkipWithError("the system object did not start");
        return false;
    }
    // The view's tiles in the screens' range go; they come back with the
    // system object.
    for (int layer = kDemoBenchFirstLayer; layer < kDemoBenchFirstLayer + kDemoBenchLayers; ++layer)
        made->scene.viewport->releaseLayer(layer, false);
    return true;
}

void composeFrame(FCLayerViewport& viewport) {
    FCLock hold(viewport.getViewportLock());
    viewport.compose(false);
}

// One screen opened to its first composed frame and taken down; false when
// its layout did not load.
bool openDemoScreen(PelorinSystem& system, LocalHolder& holder, const DemoScreen& screen) {
    std::unique_ptr<SystemServices::SelectView> view = SystemServices::makeSelectView(system);
    if (view == nullptr || !view->loadLayout(screen.viewId, screen.file)) return false;
    view->createLayers(holder, false, 0, 0);
    view->setMode(screen.mode);
    if (screen.opening == DemoOpening::kSaveList) {
        view->selectPageTab(view->findPageOfItem(view->startSlot(0)));
        view->printSaveList();
        view->initSaveSelectItems();
        view->drawMarks();
        view->refreshPageItems();
    } else if (screen.opening == DemoOpening::kPagePrints) {
        view->changePageLoopPrints(0, -1);
    }
    view->show(0, SystemServices::SelectView::kViewFadeSlot, -1);
    composeFrame(*system.view()->getViewport());
    view->hide(0, SystemServices::SelectView::kViewFadeSlot);
    view->changePage(-1);
    view->releaseInfoArea();
    view->destroyLayers();
    return true;
}

void BM_DemoScreensOpened(benchmark::State& state) {
    FCCodePageGuard codePage;
    codePage.set(932);
    std::optional<bench::ScreenSystem> made;
    if (!demoBenchReady(state, made)) return;
    int opened = 0;
    for (auto _ : state) {
        opened = 0;
        for (const DemoScreen& screen : kDemoScreens)
            opened += openDemoScreen(*made->system, *made->holder, screen) ? 1 : 0;
    }
    if (opened != static_cast<int>(kDemoScreens.size())) state.SkipWithError("a screen's layout did not load");
}
BENCHMARK(BM_DemoScreensOpened)->Unit(benchmark::kMillisecond)->UseRealTime();

// One picture of a screen: its layer, where it goes on the layer and the
// part of the picture (a button's first look).
struct DemoPicture {
    int layer;
    int x;
    int y;
    int width;
    int height;
    std::shared_ptr<FCVSurface24> picture;
};
// The pictures of one screen, by layer: its layers' pictures first, then
// its buttons'.
struct DemoScreenPictures {
    std::vector<DemoPicture> layers;
    std::vector<DemoPicture> buttons;
};

// The i-th comma-separated field of the text.
std::string demoField(const std::string& text, int index) {
    std::size_t from = 0;
    for (int n = 0; n < index; ++n) {
        from = text.find(',', from);
        if (from == std::string::npos) return std::string();
        ++from;
    }
    return text.substr(from, text.find(',', from) - from);
}

std::shared_ptr<FCVSurface24> demoPicture(const std::string& file) {
    auto picture = std::make_shared<FCVSurface24>();
    picture->load(file.c_str(), 0, 0);
    return picture->getWidth() > 0 ? picture : nullptr;
}

// The screen's pictures read from its layout: "layer.N.create" of kind 1
// (a picture at x, y) and each of the layer's "layer.N.item.M.create" of
// kind 0 (a button strip at x, y).
DemoScreenPictures demoScreenPictures(const DemoScreen& screen) {
    DemoScreenPictures out;
    UxZpw layout;
    layout.load(screen.file);
    for (int layer = kDemoBenchFirstLayer; layer < kDemoBenchFirstLayer + kDemoBenchLayers; ++layer) {
        const std::string key = "layer." + std::to_string(layer) + ".";
        FCString value;
        if (!layout.get(value, (key + "create").c_str())) continue;
        const std::string create = value.getText();
        if (demoField(create, 0) == "1") {
            if (auto picture = demoPicture(demoField(create, 3)))
                out.layers.push_back({layer, std::stoi(demoField(create, 1)), std::stoi(demoField(create, 2)),
                                      picture->getWidth(), picture->getHeight(), picture});
        }
        for (int item = 0; item < 256; ++item) {
            FCString itemValue;
            if (!layout.get(itemValue, (key + "item." + std::to_string(item) + ".create").c_str())) continue;
            const std::string button = itemValue.getText();
            if (demoField(button, 0) != "0") continue;
            if (auto picture = demoPicture(demoField(button, 6)))
                out.buttons.push_back({layer, std::stoi(demoField(button, 4)), std::stoi(demoField(button, 5)),
                                       picture->getWidth() / kDemoBenchLooks, picture->getHeight(), picture});
        }
    }
    return out;
}

void copyDemoPictures(FCLayerViewport& viewport, const DemoScreenPictures& screen) {
    for (const DemoPicture& p : screen.layers)
        viewport.createLayer(p.layer, p.width, p.height, 0, 0, p.width, p.height, p.x, p.y, p.width, p.height, 0, 0,
                             kDemoBenchNoKey, 0, -1, FCLayerViewport::kLayerFullColour);
    {
        FCLock hold(viewport.getViewportLock());
        for (const DemoPicture& p : screen.layers)
            p.picture->bltToLayer(viewport.getLayer(p.layer)->getSurface(), 0, 0, 0, 0, p.width, p.height);
        for (const DemoPicture& b : screen.buttons)
            if (viewport.isLayerInUse(b.layer))
                b.picture->bltToLayer(viewport.getLayer(b.layer)->getSurface(), b.x, b.y, 0, 0, b.width, b.height);
    }
    for (const DemoPicture& p : screen.layers)
        viewport.showLayer(p.layer, FCLayerViewport::kNoTransition, kDemoBenchShown);
    composeFrame(viewport);
    for (const DemoPicture& p : screen.layers) viewport.releaseLayer(p.layer, true);
}

void BM_DemoScreensPicturesCopied(benchmark::State& state) {
    std::optional<bench::ScreenSystem> made;
    if (!demoBenchReady(state, made)) return;
    std::vector<DemoScreenPictures> screens;
    for (const DemoScreen& screen : kDemoScreens) screens.push_back(demoScreenPictures(screen));
    for (const DemoScreenPictures& screen : screens) {
        if (screen.layers.empty()) {
            state.SkipWithError("a screen's pictures could not be read");
            return;
        }
    }
    FCLayerViewport& viewport = *made->scene.viewport;
    for (auto _ : state)
        for (const DemoScreenPictures& screen : screens) copyDemoPictures(viewport, screen);
}
BENCHMARK(BM_DemoScreensPicturesCopied)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_WALL_RATIO("the demo's five system screens each opened from its layout to the first composed frame vs their "
                 "pictures copied into their layers",
                 BM_DemoScreensOpened, BM_DemoScreensPicturesCopied);

}  // namespace
