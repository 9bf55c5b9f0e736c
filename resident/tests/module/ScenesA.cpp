// The first scenario module of the tests of the scenario thread. Its
// opening scene does what the mode of the init argument asks.
#include <stdexcept>
#include <string>

#include "foundation/Diagnostic.h"
#include "host/FCScenario.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/MessageQueue.h"
#include "ScenarioTestLog.h"

namespace {

void next(FCScenario* scenario, const char* scene, const std::string& module) {
    scenario->nextScene() = scene;
    scenario->nextModule() = module.c_str();
    scenario->updateSceneNames();
}

}  // namespace

SCENARIO_TEST_ENTRY void opening(FCScenario* scenario) {
    const std::string mode = scenariotest::argument(0);
    const FCDll* engine = scenario->getEngineModule();
    scenariotest::log("A.opening " + std::string(engine != nullptr ? engine->getName().getText() : "-"));
    const std::string self = scenario->currentModule().getText();
    if (mode == "chain") {
        next(scenario, "middle", self);
    } else if (mode == "quit") {
        throw ExitScenarioException();
    } else if (mode == "runtime") {
        throw std::runtime_error("a broken scene");
    } else if (mode == "unknown") {
        next(scenario, "nowhere", self);
    } else if (mode == "missing") {
        next(scenario, "distant", scenariotest::argument(1) + ".missing.dll");
    } else if (mode == "loop") {
        // Runs until the test has posted to this thread; the names stay,
        // so only the message ends the game.
        pf::MSG message{};
        for (int i = 0; i < 500 && !pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_NOREMOVE); ++i)
            pf::Sleep(10);
    } else {
        scenario->clearNextScene();
    }
}

SCENARIO_TEST_ENTRY void middle(FCScenario* scenario) {
    scenariotest::log("A.middle");
    next(scenario, "distant", scenariotest::argument(2));
}

SCENARIO_TEST_ENTRY void closing(FCScenario* scenario) {
    scenariotest::log("A.closing " + std::string(scenario->currentModule().getText()));
    scenario->clearNextScene();
}
