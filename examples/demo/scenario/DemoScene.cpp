// The demo game's scenario module. Its scene "opening" runs the game's
// scripts: the system object of the run, which the engine's start entry
// made, loads "kbq\start.kbq" and carries it out to its end (the scripts
// change to their other files themselves). The scene "_posit", where the
// program starts in the position editor's mode (/E 1), runs
// "kbq\posit.kbq", the developer's tools. No next scene is named, so the
// game ends with the scripts.
#include "host/FCScenario.h"
#include "system/PelorinSystem.h"

#define DEMO_SCENE extern "C" __attribute__((visibility("default")))

namespace {

// The scripts the game and the developer run start with, and the system
// object's slot.
constexpr char kDemoStartScript[] = "kbq\\start.kbq";
constexpr char kDemoPositScript[] = "kbq\\posit.kbq";
constexpr int kDemoSystemSlot = 0;

// The script run to its end by the run's system object.
void runDemoScript(FCScenario* scenario, const char* script) {
    scenario->clearNextScene();
    auto* system = dynamic_cast<PelorinSystem*>(scenario->getSystemObject(kDemoSystemSlot));
    if (system == nullptr) return;
    system->liteExec(script, 0, 0, 0);
}

}  // namespace

DEMO_SCENE void opening(FCScenario* scenario) { runDemoScript(scenario, kDemoStartScript); }

DEMO_SCENE void _posit(FCScenario* scenario) { runDemoScript(scenario, kDemoPositScript); }
