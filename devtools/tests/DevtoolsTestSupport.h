// What the developer tools' tests share: a system object started over an
// 800 x 600 main view whose render thread is stopped, so that the tests
// read its layers as the tools leave them, and the console's expected
// texts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/FCLock.h"
#include "host/tests/ShellCommands.h"
#include "host/scobjLayerViewport.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace devtools_test {

// The text console_golden.py gives for the arguments: the game's code page
// bytes, written without the engine.
inline std::string consoleGolden(const std::string& arguments) {
    return host::test::commandOutput("python3 '" DEVTOOLS_TESTS_DIR "/console_golden.py' " + arguments);
}

class StartedSystemFixture : public kbq_test::PelorinLoadFixture {
protected:
    static constexpr int kViewWidth = 800;
    static constexpr int kViewHeight = 600;

    StartedSystemFixture() {
        // The registers, text registers and system registers a run's start
        // needs.
        scenario_->init(kClassName, 400, 256, 200, 0, "U:\\");
        makePelorin();
        onScenario([&] {
            UxAdvSystem::setCurrent(pelorin_.get());
            kbq_test::setRunParam(*pelorin_, kbq_test::kSmallRunParam);
            pelorin_->initScenario(0, 0, 0);
        });
        FCLayerViewport& v = viewport();
        {
            FCLock hold(v.getViewportLock());
            v.renderLoop().requestStop();
        }
        v.renderLoop().join();
    }
    ~StartedSystemFixture() override {
        onScenario([&] { pelorin_.reset(); });
        UxAdvSystem::setCurrent(nullptr);
    }

    FCLayerViewport& viewport() { return *pelorin_->view()->getViewport(); }
};

}  // namespace devtools_test
