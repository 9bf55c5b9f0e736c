// What the test modules of the scenario thread share: their record of what
// ran goes to the debugger output with a prefix the test looks for, and the
// test's wishes come through the engine manager's init argument,
// "mode|scenario module A|scenario module B".
#pragma once

#include <string>

#include "host/FCUlvex.h"
#include "platform/system/Debug.h"

namespace scenariotest {

constexpr char kPrefix[] = "scene: ";

inline void log(const std::string& text) { pf::OutputDebugStringA((kPrefix + text).c_str()); }

// The n-th field of the init argument; empty when there is none.
inline std::string argument(int n) {
    FCUlvex* manager = FCUlvex::instance();
    if (manager == nullptr) return {};
    std::string text = manager->getInitArgument().getText();
    for (int i = 0; i < n; ++i) {
        const std::size_t bar = text.find('|');
        if (bar == std::string::npos) return {};
        text = text.substr(bar + 1);
    }
    return text.substr(0, text.find('|'));
}

}  // namespace scenariotest

#define SCENARIO_TEST_ENTRY extern "C" __attribute__((visibility("default")))
