// What the executor's tests share: a system object whose command slot 2
// (COMMENT) and inline MESSAGE and QUESTION commands record where the run
// stands, scenarios assembled from kbqtool's text form into the game
// folder, and a scenario host with the text registers the executor uses.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace exec_test {

// One record the test system saw: the command, its index, registers 2
// and 5 as the pass sees them and the call stack's depth.
struct Step {
    char what = 0;
    int index = 0;
    int block = 0;
    int recordIndex = 0;
    int depth = 0;

    bool operator==(const Step&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Step& s) {
    return out << s.what << s.index << "(" << s.block << "," << s.recordIndex << "," << s.depth << ")";
}

class ExecTestPelorin : public PelorinSystem {
public:
    static constexpr int kTraceId = 2;

    using PelorinSystem::PelorinSystem;
    using PelorinSystem::loadEngine;
    using PelorinSystem::loadRequest;
    using PelorinSystem::saveEngine;

    // The table's default slots, COMMENT recording ('T').
    void installTrace() {
        createMethodTable();
        setCommandHandler(kTraceId, static_cast<CommandHandler>(&ExecTestPelorin::cmdTrace));
    }
    void cmdTrace(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
        note('T', record, holder);
        titles.push_back(treg(kTregBlockTitle).getText());
        if (onTrace) onTrace(*this, record);
    }
    // Asked after a COMMENT was recorded.
    std::function<void(ExecTestPelorin&, const CMD_DATA&)> onTrace;

    std::vector<Step> steps;
    // Text register 1 at each COMMENT.
    std::vector<std::string> titles;
    // Asked after a MESSAGE ('M') or QUESTION ('Q') was recorded (and,
    // with realMessages, after the message engine printed the MESSAGE).
    std::function<void(ExecTestPelorin&, const CMD_DATA&)> onInline;
    // MESSAGE records carried out by the message engine too.
    bool realMessages = false;
    // The ids of the actions asked for, and what answers them (nothing done
    // without it).
    std::vector<int> actions;
    std::function<int(ExecTestPelorin&, int)> onAction;
    int action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text, int* out,
               PelorinSelectView* view, LocalHolder* holder) override {
        actions.push_back(id);
        if (onAction) return onAction(*this, id);
        return PelorinSystem::action(id, flags, a, b, c, d, text, out, view, holder);
    }

    // The message engine's own MESSAGE, for its tests.
    void messageCommand(CMD_DATA& record, bool loadReplay, LocalHolder& holder) {
        PelorinSystem::cmdMessage(record, loadReplay, holder, corrector_, nullptr);
    }
    // The hit-wait's input (time-out, options) when set: the tests script
    // the player.
    std::function<int(int, int)> onHitInput;
    // The system's own input wait, for an onHitInput that watches it.
    int waitForInput(int timeout, int options) { return PelorinSystem::hitwaitInput(timeout, options); }

protected:
    void cmdMessage(CMD_DATA& record, bool loadReplay, LocalHolder& holder, LocalPosCorrector&,
                    SelectItemManager* const) override {
        note('M', record, holder);
        if (realMessages) PelorinSystem::cmdMessage(record, loadReplay, holder, corrector_, nullptr);
        if (onInline) onInline(*this, record);
    }
    void cmdQuestion(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) override {
        note('Q', record, holder);
        if (onInline) onInline(*this, record);
    }
    int hitwaitInput(int timeout, int options) override {
        return onHitInput ? onHitInput(timeout, options) : PelorinSystem::hitwaitInput(timeout, options);
    }

private:
    LocalPosCorrector corrector_;
    void note(char what, const CMD_DATA& record, LocalHolder& holder) {
        steps.push_back({what, record.index, holder.getReg(kRegBlockId), holder.getReg(kRegRecordIndex),
                         getCallDepth()});
    }
};

class ExecFixture : public kbq_test::PelorinLoadFixture {
protected:
    ExecFixture() {
        scenario_->init(kClassName, kExecRegisters, kExecTextRegisters, kExecSystemRegisters, 0, "U:\\");
    }
    ~ExecFixture() override {
        onScenario([&] { exec_.reset(); });
        if (!handTicked_) return;
        UxAdvSystem::setCurrent(nullptr);
        pf::removeFakeClock();
    }

    static constexpr int kExecRegisters = 400;
    static constexpr int kExecTextRegisters = 256;
    static constexpr int kExecSystemRegisters = 200;

    // The text assembled by kbqtool into "kbq\<name>.kbq" of the game
    // folder (the game has no scenario key: the body stays plain).
    void assemble(const std::string& name, const std::string& text) {
        drive_.writeFile("src/" + name + ".txt", ".version 2\n" + text);
        const std::string command = std::string("'") + KBQTOOL_PATH + "' asm '" + drive_.hostPath("src/" + name + ".txt") +
                                    "' '" + drive_.hostPath("game/kbq/" + name + ".kbq") + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << text;
    }
    // System: ExecTestPelorin or a test's class derived from it.
    template <class System = ExecTestPelorin>
    void makeExec() {
        pf::SetCurrentDirectoryA(kGameFolder);
        onScenario([&] {
            exec_ = std::make_unique<System>(*scenario_, 800, 600, 0);
            exec_->installTrace();
        });
    }
    // The system made and started (the small run parameters) with its 800
    // x 600 main view; the system's start has made its scheduler and
    // started it on the view's render thread, so the scheduler is not made
    // again (which replaced its view and lock while that thread read them).
    template <class System = ExecTestPelorin>
    void makeStarted() {
        makeExec<System>();
        onScenario([&] {
            UxAdvSystem::setCurrent(exec_.get());
            kbq_test::setRunParam(*exec_, kbq_test::kSmallRunParam);
            exec_->initScenario(0, 0, 0);
        });
    }
    // The system made and started (the small run parameters) with its 800
    // x 600 main view and its scheduler hand-ticked on a fake clock: the
    // render thread stopped, so a wait for an effect ends at once, as if
    // cut short.
    template <class System = ExecTestPelorin>
    void startHandTicked(pf::DWORD clockStart) {
        handTicked_ = true;
        pf::installFakeClock(clockStart);
        makeStarted<System>();
        FCLayerViewport& v = viewport();
        {
            FCLock hold(v.getViewportLock());
            exec_->asyncSubsystem().start(50);
            exec_->asyncSubsystem().pause();
            v.renderLoop().requestStop();
        }
        v.renderLoop().join();
        tick();  // the first tick after a start runs no effect
    }
    FCLayerViewport& viewport() { return *exec_->view()->getViewport(); }
    // The viewport layer of a script layer id.
    int lid(int scriptId) {
        int layer = -1;
        onScenario([&] { layer = exec_->cmdLid2lid(scriptId); });
        return layer;
    }
    // A shown layer of the script id, w x h at (x, y) with the level and
    // the creation flags (FCLayerViewport::kLayerFullColour); its index.
    int makeScriptLayer(int scriptId, int w, int h, int x, int y, int level, int flags) {
        const int layer = lid(scriptId);
        onScenario([&] {
            exec_->view()->createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, -2, level, -1, flags);
            exec_->view()->showLayer(layer, FCLayerViewport::kNoTransition, -1);
        });
        return layer;
    }
    // One frame's work, under the viewport lock as the render thread does.
    void tick() {
        FCLock hold(viewport().getViewportLock());
        exec_->asyncSubsystem().asyncProc(&viewport());
    }
    // The clock moved on by ms, then one frame.
    void tickAfter(pf::DWORD ms) {
        pf::advanceFakeClock(ms);
        tick();
    }
    int run(const std::string& name, int startBlock = 0, int loadIndex = 0) {
        int result = 0;
        onScenario([&] { result = exec_->liteExec(("kbq\\" + name + ".kbq").c_str(), startBlock, 0, loadIndex); });
        return result;
    }

    std::unique_ptr<ExecTestPelorin> exec_;

private:
    bool handTicked_ = false;
};

}  // namespace exec_test
