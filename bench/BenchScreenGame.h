// What the benchmarks of the data-driven screens share: a small game's
// folder under a temporary folder (its pictures of noise-like colours as
// GYU and its layout), and a system object started on the benchmarks'
// view with the run parameters of a small game.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchScenarioView.h"

class FCScenario;
class LocalHolder;
class PelorinSystem;
class UxAdvSystem;

namespace bench {

// A picture of the game: pixel i is ((i / run + seed) × 2654435761) &
// 0x7F7F7F, so that runs of `run` pixels repeat.
struct NoisePicture {
    const char* file;  // relative to the game's folder, with '\'
    int width;
    int height;
    unsigned seed;
    int run;
};

// The game's folder: /tmp/<prefix>-XXXXXX with "user" and the folder of
// each file in it, the pictures and the layout written there. Removed
// with everything in it at the end.
struct ScreenGameFolder {
    ScreenGameFolder(const char* prefix, const std::vector<NoisePicture>& pictures, const char* layoutFile,
                     const std::string& layout);
    ~ScreenGameFolder();
    ScreenGameFolder(const ScreenGameFolder&) = delete;
    ScreenGameFolder& operator=(const ScreenGameFolder&) = delete;

    // As a path of the host's root, without drive.
    std::string folder;
    // Every file was written.
    bool made = false;
};

struct ScreenSystem;

// What a screen's system object needs: the sizes of the scenario's banks
// (each made at least this big), the layers of the view it borrows, the
// maker of the system object (for a class that opens more of the system
// to the benchmark; null: a PelorinSystem) and what gives it what the
// screen shows (null: nothing).
struct ScreenSystemSpec {
    int systemRegisters;
    int registers;
    int textRegisters;
    int firstLayer;
    int layerCount;
    std::function<std::unique_ptr<PelorinSystem>(FCScenario&)> make;
    std::function<bool(ScreenSystem&)> prepare;
};

// The system object over the benchmarks' view, made, current, started
// with the run parameters of a small game, then prepared. On destruction
// the script views go, the system object before it is current again and
// the layers the screen borrowed are made tiles again.
struct ScreenSystem {
    explicit ScreenSystem(const ScreenSystemSpec& spec);
    ~ScreenSystem();
    ScreenSystem(const ScreenSystem&) = delete;
    ScreenSystem& operator=(const ScreenSystem&) = delete;

    ScenarioScope scope;
    BenchScenarioView& scene;
    UxAdvSystem* previous;
    int firstLayer;
    int layerCount;
    std::unique_ptr<PelorinSystem> system;
    std::unique_ptr<LocalHolder> holder;
    // Started and prepared.
    bool ready = false;

private:
    bool start(const ScreenSystemSpec& spec);
};

// When the game's pictures were made, the system made into `made`; true
// when it is ready, otherwise the run is skipped, with `notReady` when the
// system did not start or prepare.
bool screenBenchReady(benchmark::State& state, const ScreenGameFolder& game, std::optional<ScreenSystem>& made,
                      const ScreenSystemSpec& spec, const char* notReady);

}  // namespace bench
