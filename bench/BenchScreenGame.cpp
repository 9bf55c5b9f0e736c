/*
 * Prepares what a screen benchmark runs on, and undoes it afterwards. A ScreenGameFolder writes
 * the pictures and layout to disk; screenBenchReady checks it, then builds a ScreenSystem, whose
 * constructor runs start under tryStart. Failures end up in the made and ready flags, which become
 * a skipped run.
 */
#include "BenchScreenGame.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "adv/state/LocalHolder.h"
#include "foundation/UxZpw.h"
#include "host/FCScenario.h"
#include "screens/ScreensStartup.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "system/PelorinSystem.h"

namespace bench {

namespace {

// The index runs on across row ends, treating the picture as 32-bit pixels without gaps. With seed
// 3 and run 5, pixels 0 to 4 multiply 3 and pixels 5 to 9 multiply 4. The mask keeps each colour
// byte below 128.
bool writeNoisePicture(const std::string& path, const NoisePicture& p) {
    FCVSurface24 picture(p.width, p.height);
    auto* pixels = reinterpret_cast<pf::DWORD*>(picture.getBits());
    for (std::size_t i = 0; i < static_cast<std::size_t>(p.width) * p.height; ++i)
        pixels[i] = static_cast<pf::DWORD>((i / static_cast<std::size_t>(p.run) + p.seed) * 2654435761u) & 0x7F7F7F;
    return UxGyuImage::saveSurface(&picture, nullptr, path.c_str(), 0, 0, nullptr);
}

// The host path of a file named relative to the folder with '\'.
std::string hostPath(const std::string& folder, const char* file) {
    std::string path = folder + "/" + file;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace

ScreenGameFolder::ScreenGameFolder(const char* prefix, const std::vector<NoisePicture>& pictures,
                                   const char* layoutFile, const std::string& layout) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp fills in the X's in place. On failure the folder stays empty, which tells the
    // destructor to remove nothing.
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    std::filesystem::create_directories(folder + "/user");
    made = true;
    for (const NoisePicture& picture : pictures) {
        std::filesystem::create_directories(std::filesystem::path(hostPath(folder, picture.file)).parent_path());
        // After one failed picture the rest are not written, and made stays false.
        made = made && writeNoisePicture("C:" + folder + "\\" + picture.file, picture);
    }
    std::filesystem::create_directories(std::filesystem::path(hostPath(folder, layoutFile)).parent_path());
    std::ofstream out(hostPath(folder, layoutFile), std::ios::binary);
    out << layout;
    made = made && static_cast<bool>(out);
}

ScreenGameFolder::~ScreenGameFolder() {
    if (!folder.empty()) std::filesystem::remove_all(folder);
}

// The scope is the first member, so the view exists and its scenario is current before the rest is
// set. A start that throws is caught here, so the destructor still runs and cleans up a
// half-started system.
ScreenSystem::ScreenSystem(const ScreenSystemSpec& spec)
    : scene(scope.view),
      previous(UxAdvSystem::current()),
      firstLayer(spec.firstLayer),
      layerCount(spec.layerCount) {
    if (scene.viewport != nullptr) ready = tryStart([&] { return start(spec); });
}

// The order matters: the holder was built on the system and goes before it, and the previous
// system is current again before this one is freed. The scope ends last, after the tiles are back.
ScreenSystem::~ScreenSystem() {
    if (system != nullptr) system->rsv_destroy(-1);
    holder.reset();
    UxAdvSystem::setCurrent(previous);
    system.reset();
    scene.makeTiles(firstLayer, layerCount);
}

bool ScreenSystem::start(const ScreenSystemSpec& spec) {
    FCScenario& scenario = *scene.scenario;
    // The scenario outlives this system, so its banks only grow; one already large enough keeps
    // its contents.
    if (scenario.getSysReg().getCount() < spec.systemRegisters) scenario.getSysReg().create(spec.systemRegisters);
    if (scenario.getReg().getCount() < spec.registers) scenario.getReg().create(spec.registers);
    if (scenario.getStrReg().getCount() < spec.textRegisters) scenario.getStrReg().create(spec.textRegisters);
    ScreensStartup::install();
    system = spec.make ? spec.make(scenario)
                       : std::make_unique<PelorinSystem>(scenario, BenchScenarioView::kWidth, BenchScenarioView::kHeight);
    UxAdvSystem::setCurrent(system.get());
    UxZpw settings;
    settings.parse(FCString(kSmallGameRunParam), false);
    system->setPelorinParam(settings);
    system->initScenario(0, 0, 0);
    holder = std::make_unique<LocalHolder>(*system, false);
    // Preparation comes last because it may use the started system and the holder.
    return !spec.prepare || spec.prepare(*this);
}

bool screenBenchReady(benchmark::State& state, const ScreenGameFolder& game, std::optional<ScreenSystem>& made,
                      const ScreenSystemSpec& spec, const char* notReady) {
    if (!game.made) {
        state.SkipWithError("the pictures could not be made");
        return false;
    }
    // A system that turns out not ready stays in the optional, and is undone when the caller's
    // optional ends.
    made.emplace(spec);
    if (made->scene.viewport == nullptr) {
        state.SkipWithError("no view.main");
        return false;
    }
    if (!made->ready) {
        state.SkipWithError(notReady);
        return false;
    }
    return true;
}

}  // namespace bench
