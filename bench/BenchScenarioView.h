// The scenario object the effect benchmarks share: the engine manager over
// a host window of the benchmark's thread, its scenario, and "view.main"
// (1280 x 720) made through it, tiled with 224 layers of 80 x 51 pixels
// (16 a row) over a base picture of the view's size. One for the whole
// program: "view.main" exists once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/kernel/Types.h"

class FCLayerViewport;
class FCScenario;
class FCUlvex;
class scobjLayerViewport;

namespace bench {

// The run parameters of a small game, for benchmarks that start a system
// object on the view: the system registers its start asks for.
inline constexpr char kSmallGameRunParam[] = "N_MESSAGE=3072\nN_CG=0\nN_SCENE=0\nN_SOUND=0\nN_LOCREG=8\nN_SYSREG=300\n";

struct BenchScenarioView {
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr int kLayerCount = 224;
    static constexpr int kTileColumns = 16;
    static constexpr int kTileWidth = kWidth / kTileColumns;
    static constexpr int kTileHeight = kHeight / (kLayerCount / kTileColumns);

    BenchScenarioView();
    ~BenchScenarioView();

    // Layers first .. first + count − 1 made (again) as full-colour tiles
    // of level 0, shown; for benchmarks that borrow layers to put back.
    void makeTiles(int first, int count);

    // Where layer n's tile lies in the view.
    static int tileX(int n) { return (n % kTileColumns) * kTileWidth; }
    static int tileY(int n) { return (n / kTileColumns) * kTileHeight; }

    pf::HWND host = nullptr;
    std::unique_ptr<FCUlvex> manager;
    std::unique_ptr<FCScenario> scenario;
    std::unique_ptr<scobjLayerViewport> view;
    // Null when "view.main" could not be made.
    FCLayerViewport* viewport = nullptr;
};

// Made on first use, kept to the end of the program.
BenchScenarioView& benchScenarioView();

// The benchmarks' scenario object current while the scope lasts, and what
// was current before put back at its end: every benchmark that uses the
// view holds one, so that the order the benchmarks run in does not matter.
class ScenarioScope {
public:
    ScenarioScope();
    ~ScenarioScope();
    ScenarioScope(const ScenarioScope&) = delete;
    ScenarioScope& operator=(const ScenarioScope&) = delete;

    BenchScenarioView& view;

private:
    FCScenario* previous_;
};

// The host folder (as a path of drive C:, the host's root) made the current
// one. Repetitions of different benchmarks interleave at random, so each
// benchmark that reads files by relative names enters its folder on every
// run, not only when the folder is made.
void enterFolder(const std::string& hostFolder);

// What a system object's start answers; false where it throws, as a start
// the run parameters refuse does (the run is then skipped).
bool tryStart(const std::function<bool()>& start);

}  // namespace bench
