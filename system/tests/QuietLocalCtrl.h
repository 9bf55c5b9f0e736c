// A control panel for tests: there (created) and doing nothing; a test's
// own panel derives from it and overrides what it records.
#pragma once

#include "system/SystemServices.h"

namespace exec_test {

class QuietLocalCtrl : public SystemServices::LocalCtrl {
public:
    void create(PelorinSystem&) override {}
    bool isCreated() const override { return true; }
    void destroy() override {}
    void defParts(int, int, const char*, const char*, int, int, int) override {}
    void cnSkip(int, bool) override {}
    void cnAuto(int, bool) override {}
    void cnLog(int, bool) override {}
    bool isMode() const override { return false; }
    void destroyCtrlEffect(int) override {}
    void popProp(int, int, int) override {}
    void initControlPosition() override {}
    void initView() override {}
};

}  // namespace exec_test
