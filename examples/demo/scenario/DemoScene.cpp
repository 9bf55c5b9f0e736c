// The demo game's scenario module. Its one scene runs the game's scripts:
// the system object of the run, which the engine's start entry made, loads
// "kbq\start.kbq" and carries it out to its end (the scripts change to
// their other files themselves). No next scene is named, so the game ends
// with the scripts.
#include "host/FCScenario.h"
#include "system/PelorinSystem.h"

#define DEMO_SCENE extern "C" __attribute__((visibility("default")))

namespace {

// The script the game starts with, and the system object's slot.
constexpr char kDemoStartScript[] = "kbq\\start.kbq";
constexpr int kDemoSystemSlot = 0;

}  // namespace

DEMO_SCENE void opening(FCScenario* scenario) {
    scenario->clearNextScene();
    auto* system = dynamic_cast<PelorinSystem*>(scenario->getSystemObject(kDemoSystemSlot));
    if (system == nullptr) return;
    system->liteExec(kDemoStartScript, 0, 0, 0);
}
