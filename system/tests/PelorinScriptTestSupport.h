// What the tests of assignments, conditions and expressions share: a
// system object with a pass's holder, the local registers from a known
// base, and the text code page set for a scope.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCString.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace script_test {

// The code page of FCString (the engine's) for the object's life.
class ScopedCodePage {
public:
    explicit ScopedCodePage(pf::UINT codePage) : saved_(FCString::getCodePage()) { FCString::setCodePage(codePage); }
    ~ScopedCodePage() { FCString::setCodePage(saved_); }
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;

private:
    pf::UINT saved_;
};

class ScriptFixture : public exec_test::ExecFixture {
protected:
    // The local system registers start here: 50 of them.
    static constexpr int kLocalBase = 150;

    ~ScriptFixture() override {
        onScenario([&] { holder_.reset(); });
    }

    // The system object, a holder of its own, the local base and marks
    // for 64 messages and 20 CGs, scenes and sounds.
    void makeScript() {
        makePelorin();
        onScenario([&] {
            holder_ = std::make_unique<LocalHolder>(*pelorin_, false);
            pelorin_->sreg(UxAdvSystem::kRegLocalBase, kLocalBase);
            pelorin_->resourceManager().create(64, 20, 20, 20);
        });
    }
    int expression(const std::string& text) {
        int result = 0;
        onScenario([&] {
            FCString t(text.c_str());
            result = pelorin_->calcExpression(t, *holder_);
        });
        return result;
    }
    bool condition(const std::string& text) {
        bool result = false;
        onScenario([&] { result = pelorin_->liteCheckCondition(FCString(text.c_str()), *holder_); });
        return result;
    }
    void assign(const std::string& list) {
        onScenario([&] { pelorin_->liteSetReg(list.c_str(), *holder_); });
    }
    // Register n as the pass sees it.
    int reg(int n) {
        int value = 0;
        onScenario([&] { value = holder_->getReg(n); });
        return value;
    }
    void setReg(int n, int value) {
        onScenario([&] { holder_->setReg(n, value); });
    }
    std::string treg(int n) {
        std::string text;
        onScenario([&] { text = pelorin_->treg(n).getText(); });
        return text;
    }
    void setTreg(int n, const std::string& text) {
        onScenario([&] { pelorin_->treg(n, text.c_str()); });
    }

    std::unique_ptr<LocalHolder> holder_;
};

}  // namespace script_test
