// What the handlers' tests share: the executor's test system, started so
// that it has its main view and scheduler, with the command rows in its
// table; scenarios are assembled by kbqtool and run by the executor, and
// the results are read from the view's layers and the scheduler's slots.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "commands/CommandsStartup.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace command_test {

class HandlerFixture : public exec_test::ExecFixture {
protected:
    HandlerFixture() {
        CommandsStartup::install();
        // The scheduler over the main view, not started: the tests read
        // its slots and no render thread changes them meanwhile.
        makeStarted();
    }

    // The text assembled and run from its first record.
    void runScript(const std::string& name, const std::string& text) {
        assemble(name, text);
        EXPECT_EQ(run(name), 0) << text;
    }

    FCLayerViewport& viewport() const { return *exec_->view()->getViewport(); }
    bool layerInUse(int layer) const {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }
    // Asked of the layer's picture under the view's lock; null when the
    // layer is not in use.
    template <class F>
    auto withSurface(int layer, F&& ask) const {
        FCLock hold(viewport().getViewportLock());
        return ask(exec_->view()->getLayerSurface(layer));
    }
    UxAsyncSubsystem& scheduler() const { return exec_->asyncSubsystem(); }
};

}  // namespace command_test
