// An engine module for the tests of the scenario thread: its three entries
// record that they ran; the start attaches the scenario object and opens
// the windows the end of the game must take down.
#include <cstdint>
#include <string>

#include "host/FCScenario.h"
#include "ScenarioTestLog.h"

SCENARIO_TEST_ENTRY int INIT_ENTRY(FCScenario* scenario, std::intptr_t argument, int, int, int) {
    const char* text = reinterpret_cast<const char*>(argument);
    scenariotest::log(std::string("INIT ") + (text != nullptr ? text : "(null)"));
    setCurrentScenario(scenario);
    scenario->attach(scenario->getOwner(), "ScenarioTest", 8, 4, 8, 0, text);
    scenario->createLayerViewportWindow("main", nullptr, FCRect(0, 0, 64, 48), nullptr, 0, 1);
    scenario->createPopupWindow("pop", nullptr, FCRect(0, 0, 40, 30), nullptr, 0, 1, 6);
    scenario->createViewportWindow("view", nullptr, FCRect(0, 0, 8, 8), nullptr, 0, 1);
    scenario->createScreenWindow("screen", nullptr);
    return 0;
}

SCENARIO_TEST_ENTRY int EXCEPTION_ENTRY(FCScenario*, std::intptr_t, int, int, int) {
    scenariotest::log("EXCEPTION");
    return 0;
}

SCENARIO_TEST_ENTRY int EXIT_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int) {
    const std::string scene = scenario->currentScene().getText();
    scenariotest::log(scene.empty() ? "EXIT" : "EXIT " + scene);
    setCurrentScenario(nullptr);
    return 0;
}
