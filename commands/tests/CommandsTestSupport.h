// What the handlers' tests share: the executor's test system object with
// the commands' rows in its table and message/'s character manager, its
// 800 x 600 main view started and its scheduler hand-ticked on a fake
// clock (the render thread stopped; a wait for an effect then ends at
// once, as if cut short), and scripts assembled by kbqtool and run by the
// executor.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/AdvServices.h"
#include "commands/CommandsStartup.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/MessageStartup.h"
#include "message/PelorinCharacterManager.h"
#include "platform/kernel/Clock.h"
#include "system/SystemServices.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "system/tests/QuietLocalCtrl.h"
#include "viewport/FCLayerViewport.h"

namespace commands_test {

using QuietLocalCtrl = exec_test::QuietLocalCtrl;

class CommandsFixture : public exec_test::ExecFixture {
protected:
    static constexpr int kViewWidth = 800;
    static constexpr int kViewHeight = 600;
    static constexpr pf::DWORD kClockStart = 1000;

    CommandsFixture()
        : previousRows_(SystemServices::installCommandRowsFiller(nullptr)),
          previousCharacters_(AdvServices::installCharacterManagerMaker(nullptr)),
          previousPrint_(AdvServices::installPrintManagerMaker(nullptr)) {
        CommandsStartup::install();
        MessageStartup::install();
        startHandTicked(kClockStart);
    }
    ~CommandsFixture() override {
        onScenario([&] { exec_.reset(); });
        UxAdvSystem::setCurrent(nullptr);
        pf::removeFakeClock();
        AdvServices::installPrintManagerMaker(previousPrint_);
        AdvServices::installCharacterManagerMaker(previousCharacters_);
        SystemServices::installCommandRowsFiller(previousRows_);
    }

    // The text assembled (version 2) and run from its start.
    void runScript(const std::string& name, const std::string& text) {
        assemble(name, text);
        run(name);
    }
    // Scripts assembled into one file (kbqtool starts once), script k as
    // block k + 1, which ends the run; runBlock runs one of them.
    void assembleBlocks(const std::string& name, const std::vector<std::string>& scripts) {
        std::string text;
        for (std::size_t k = 0; k < scripts.size(); ++k)
            text += "BLOCK " + std::to_string(k + 1) + " 0\n" + scripts[k] + "TERMINATE\n";
        assemble(name, text);
    }
    void runBlock(const std::string& name, int k) { run(name, k + 1); }
    PelorinCharacterManager* characters() { return PelorinCharacterManager::of(exec_.get()); }

private:
    SystemServices::CommandRowsFiller previousRows_;
    AdvServices::CharacterManagerMaker previousCharacters_;
    AdvServices::PrintManagerMaker previousPrint_;
};

}  // namespace commands_test
