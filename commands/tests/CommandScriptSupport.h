// What the command handlers' tests share: a system object whose command
// table holds the handlers' rows, with the local system registers from a
// known base and marks for 64 messages and 20 CGs, scenes and sounds;
// scenarios assembled by kbqtool and run through the executor, ended by a
// block entry that writes the pass's registers through.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "adv/state/PelorinResManager.h"
#include "commands/CommandsStartup.h"
#include "system/SystemServices.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace command_test {

class CommandScriptFixture : public exec_test::ExecFixture {
protected:
    // The local system registers start here: 50 of them.
    static constexpr int kLocalBase = 150;

    CommandScriptFixture() {
        previous_ = SystemServices::installCommandRowsFiller(nullptr);
        CommandsStartup::install();
    }
    ~CommandScriptFixture() override { SystemServices::installCommandRowsFiller(previous_); }

    void makeCommands() {
        makeExec();
        onScenario([&] {
            exec_->sreg(UxAdvSystem::kRegLocalBase, kLocalBase);
            exec_->resourceManager().create(64, 20, 20, 20);
        });
    }
    // The records (kbqtool's text form, one a line) as a scenario of their
    // own, run from its start.
    void runScript(const std::string& records) {
        assemble("script", records + "BLOCK 900 0\n");
        run("script");
    }
    int reg(int n) {
        int value = 0;
        onScenario([&] { value = exec_->reg(n); });
        return value;
    }
    void setReg(int n, int value) {
        onScenario([&] { exec_->reg(n, value); });
    }
    int sreg(int n) {
        int value = 0;
        onScenario([&] { value = exec_->sreg(n); });
        return value;
    }
    void setSreg(int n, int value) {
        onScenario([&] { exec_->sreg(n, value); });
    }
    std::string treg(int n) {
        std::string text;
        onScenario([&] { text = exec_->treg(n).getText(); });
        return text;
    }
    void setTreg(int n, const std::string& text) {
        onScenario([&] { exec_->treg(n, text.c_str()); });
    }

private:
    SystemServices::CommandRowsFiller previous_ = nullptr;
};

}  // namespace command_test
