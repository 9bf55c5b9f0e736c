// The second scenario module of the tests of the scenario thread: its scene
// hands the game back to the first module.
#include <string>

#include "host/FCScenario.h"
#include "ScenarioTestLog.h"

SCENARIO_TEST_ENTRY void distant(FCScenario* scenario) {
    scenariotest::log("B.distant " + std::string(scenario->currentModule().getText()));
    scenario->nextScene() = "closing";
    scenario->nextModule() = scenariotest::argument(1).c_str();
    scenario->updateSceneNames();
}
