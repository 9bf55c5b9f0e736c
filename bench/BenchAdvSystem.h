// The least system object of the benchmarks that need an adventure
// system: the pure operations answered plainly, the bench view's size.
#pragma once

#include "BenchScenarioView.h"
#include "adv/UxAdvSystem.h"

namespace bench {

class BenchAdvSystem : public UxAdvSystem {
public:
    explicit BenchAdvSystem(FCScenario& scenario)
        : UxAdvSystem(scenario, BenchScenarioView::kWidth, BenchScenarioView::kHeight) {}
    void initEntry(int) override {}
    int save(int, int, int) override { return 0; }
    int load(int, int, int) override { return 0; }
    bool isValidLoadIndex() const override { return false; }
    void printEngine(PE_PARAMS&) override {}
};

}  // namespace bench
