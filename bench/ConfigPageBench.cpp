// Page 2 of the built-in configuration screen with all fifteen voice
// groups (a 200 x 12 slider, two check boxes and a panel each) built from
// the default layout and the settings, shown, and taken down again; paired
// in the same run with copying the same pictures into the same layers:
// the sub-menu background and the page loaded and shown, and one look of
// each widget's picture loaded and blitted at its place.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "foundation/UxZpw.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/PathMap.h"
#include "screens/PelorinConfigViewParam.h"
#include "screens/ScreensStartup.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kConfigBenchSystemRegisters = 300;
constexpr int kConfigBenchPage = 2;
constexpr int kConfigBenchGroups = 15;
constexpr int kConfigBenchMainBg = 186;
constexpr int kConfigBenchMain = 187;
constexpr int kConfigBenchShown = 16;
constexpr int kConfigBenchNoKey = -2;
// The looks side by side in each kind's picture: panel, -, check box; a
// slider's background holds four looks above one another.
constexpr int kConfigBenchLooks[] = {1, 3, 6, 4, 1};

// The default pictures of the screen in a temporary game folder (as a
// path of drive C:, the host's root); empty when ImageMagick failed.
struct ConfigBenchFolder {
    ConfigBenchFolder() {
        char pattern[] = "/tmp/configpage-bench-XXXXXX";
        folder = mkdtemp(pattern);
        const std::string pictures = folder + "/res/g/sy/04";
        std::filesystem::create_directories(pictures);
        std::filesystem::create_directories(folder + "/user");
        const std::string make =
            "cd '" + pictures +
            "' && convert -size 700x590 xc:'#336699' PNG24:04_003.gyu && "
            "convert -size 640x500 xc:'#224466' PNG24:04_025.gyu && "
            "convert -size 200x48 xc:'#0000ff' PNG24:04_023.gyu && convert -size 32x12 xc:white PNG24:04_022.gyu && "
            "convert -size 80x20 xc:'#00aa00' PNG24:04_006.gyu && cp 04_006.gyu 04_005.gyu && "
            "convert -size 180x20 xc:'#aa2222' PNG24:04_002.gyu";
        made = std::system(make.c_str()) == 0;
        pf::SetCurrentDirectoryA(("C:" + folder).c_str());
    }
    ~ConfigBenchFolder() { std::filesystem::remove_all(folder); }
    std::string folder;
    bool made = false;
};

// The system object over the benchmarks' view, its page 2 defined with all
// fifteen voice groups (groups 3 to 14 laid out like the defaults' first
// three, each with its panel).
struct ConfigBenchSystem {
    ConfigBenchSystem() { ready = bench::tryStart([this] { return start(); }); }
    bool start() {
        bench::BenchScenarioView& view = scope.view;
        if (view.scenario->getSysReg().getCount() < kConfigBenchSystemRegisters)
            view.scenario->getSysReg().create(kConfigBenchSystemRegisters);
        ScreensStartup::install();
        system = std::make_unique<PelorinSystem>(*view.scenario, bench::BenchScenarioView::kWidth,
                                                 bench::BenchScenarioView::kHeight);
        UxZpw settings;
        settings.parse(FCString(bench::kSmallGameRunParam), false);
        system->setPelorinParam(settings);
        system->initScenario(0, 0, 0);
        system->defConfig();
        SystemServices::ConfigView& layout = *system->configView();
        for (int g = 0; g < kConfigBenchGroups; ++g) {
            const int y = 55 + 30 * g;
            layout.prepareItem(kConfigBenchPage, 4 * g, SystemServices::ConfigView::kSlider,
                               "res\\g\\sy\\04\\04_023.gyu", 112, y, 0);
            layout.prepareSlider(kConfigBenchPage, 4 * g, 200, 12, "res\\g\\sy\\04\\04_022.gyu", 0, 0, 200, 0, 4,
                                 -1, 0, 256, 16);
            layout.prepareItem(kConfigBenchPage, 4 * g + 1, SystemServices::ConfigView::kCheck,
                               "res\\g\\sy\\04\\04_006.gyu", 18, y - 2, 1);
            layout.prepareItem(kConfigBenchPage, 4 * g + 2, SystemServices::ConfigView::kCheck,
                               "res\\g\\sy\\04\\04_005.gyu", 340, y - 2, -1);
            layout.prepareItem(kConfigBenchPage, 4 * g + 3, SystemServices::ConfigView::kPanel,
                               "res\\g\\sy\\04\\04_002.gyu", 400, y - 2, g < 3 ? 0 : g - 3);
        }
        return true;
    }
    ~ConfigBenchSystem() {
        if (system == nullptr || !ready) return;
        system->destroyConfigPageItem(-1);
        for (int layer : {kConfigBenchMainBg, kConfigBenchMain}) system->view()->releaseLayer(layer, true);
    }
    bench::ScenarioScope scope;
    std::unique_ptr<PelorinSystem> system;
    bool ready = false;
};

ConfigBenchFolder& configBenchFolder() {
    static ConfigBenchFolder folder;
    bench::enterFolder(folder.folder);
    return folder;
}

// The pictures made, then the system object started; false (the run
// skipped) when either failed.
bool configBenchReady(benchmark::State& state, std::optional<ConfigBenchSystem>& bench) {
    if (!configBenchFolder().made) {
        state.SkipWithError("the pictures could not be made");
        return false;
    }
    bench.emplace();
    if (!bench->ready) {
        state.SkipWithError("the system object did not start");
        return false;
    }
    return true;
}

// The sub-menu background and the page made and shown.
void showConfigBenchLayers(PelorinSystem& system, scobjLayerViewport& view) {
    system.configView()->createSubMenuLayers(view, kConfigBenchPage);
    view.showLayer(kConfigBenchMainBg, FCLayerViewport::kNoTransition, kConfigBenchShown);
    view.showLayer(kConfigBenchMain, FCLayerViewport::kNoTransition, kConfigBenchShown);
}

void BM_ConfigVoicePageBuilt(benchmark::State& state) {
    std::optional<ConfigBenchSystem> bench;
    if (!configBenchReady(state, bench)) return;
    PelorinSystem& system = *bench->system;
    scobjLayerViewport& view = *system.view();
    int widgets = 0;
    for (auto _ : state) {
        showConfigBenchLayers(system, view);
        system.createConfigPageItem(kConfigBenchPage, kConfigBenchMainBg, kConfigBenchMain, 0);
        {
            FCLayerViewport& viewport = *view.getViewport();
            FCLock hold(viewport.getViewportLock());
            widgets = 0;
            for (int id = 100; id < 180; ++id)
                for (int layer : {kConfigBenchMainBg, kConfigBenchMain})
                    widgets += viewport.getLayer(layer)->getSelectItem(id) != nullptr ? 1 : 0;
        }
        system.destroyConfigPageItem(kConfigBenchPage);
    }
    if (widgets != 4 * kConfigBenchGroups) state.SkipWithError("the page did not hold its 60 widgets");
}
BENCHMARK(BM_ConfigVoicePageBuilt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConfigVoicePagePicturesCopied(benchmark::State& state) {
    std::optional<ConfigBenchSystem> bench;
    if (!configBenchReady(state, bench)) return;
    PelorinSystem& system = *bench->system;
    scobjLayerViewport& view = *system.view();
    const auto& layout = static_cast<const PelorinConfigViewParam&>(*system.configView());
    for (auto _ : state) {
        showConfigBenchLayers(system, view);
        FCLayerViewport& viewport = *view.getViewport();
        for (int index = 0; index < 4 * kConfigBenchGroups; ++index) {
            const PelorinSIContainer* item = layout.item(kConfigBenchPage, index);
            UxLayerSurface picture;
            if (!picture.load(0, item->fname().getText(), 0, 0, nullptr)) continue;
            int w = picture.width();
            int h = picture.height();
            if (item->kind() == SystemServices::ConfigView::kSlider)
                h /= kConfigBenchLooks[item->kind()];
            else
                w /= kConfigBenchLooks[item->kind()];
            const int layer = index % 4 == 2 ? kConfigBenchMainBg : kConfigBenchMain;
            FCLock hold(viewport.getViewportLock());
            FCLayerSurface* surface = viewport.getLayer(layer);
            if (UxLayerVSurface24* target = surface->getSurface().surface24())
                picture.blt(*target, item->dx(), item->dy(), 0, 0, w, h, kConfigBenchNoKey);
            const FCRect place(item->dx(), item->dy(), item->dx() + w, item->dy() + h);
            surface->invalidate(&place);
        }
    }
}
BENCHMARK(BM_ConfigVoicePagePicturesCopied)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCH_WALL_RATIO("configuration page 2 with 15 voice groups built and shown vs its pictures copied into its layers",
                 BM_ConfigVoicePageBuilt, BM_ConfigVoicePagePicturesCopied);

}  // namespace
