// The system object's end and its per-run state: destroy plays the quit
// sound out (the wave-out capture) before the scenario ends, empties the
// slot and deletes the object; an empty slot is left alone; a new object
// starts from initLocal's values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adv/tests/CapturedSoundFixture.h"
#include "system/SystemServices.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace {

// The quit sound's id and length: 0.3 s at 44100 Hz.
constexpr int kQuitSoundId = 70;
constexpr long kQuitSoundFrames = 13230;

class TeardownSETable : public SystemServices::SystemSETable {
public:
    void setSlot(int, int, bool, const char*, const char*) override {}
    void clearSlots() override {}
    int getSlotSoundId(int slot) const override { return slot == PelorinSystem::kQuitSound ? kQuitSoundId : -1; }
    UxSystemSE* systemSE() override { return reinterpret_cast<UxSystemSE*>(this); }
};

// What the end saw, in order: the sounding frames of the capture when the
// scenario ended, and the object's deletion.
struct TeardownLog {
    std::vector<std::string> events;
    long framesAtExit = -1;
};

class TeardownPelorin : public exec_test::ExecTestPelorin {
public:
    using ExecTestPelorin::ExecTestPelorin;
    ~TeardownPelorin() override {
        if (log != nullptr) log->events.push_back("deleted");
    }
    void exitScenario() override {
        if (log != nullptr) {
            log->events.push_back("exitScenario");
            log->framesAtExit = adv::test::soundingWaveOutFrames();
        }
        ExecTestPelorin::exitScenario();
    }
    TeardownLog* log = nullptr;
};

// The capture chosen before the scenario opens its device, and fast: what
// the mixer wrote is in the capture at once.
struct FastCaptureFirst : adv::test::CaptureBackendFirst {
    FastCaptureFirst() { pf::setCaptureFast(true); }
};

class PelorinTeardown : private FastCaptureFirst, public exec_test::ExecFixture {
protected:
    PelorinTeardown() {
        SystemServices::installSystemSEMaker(
            []() -> std::unique_ptr<SystemServices::SystemSETable> { return std::make_unique<TeardownSETable>(); });
    }
    ~PelorinTeardown() override {
        onScenario([&] {
            for (int slot = 0; slot < 2; ++slot) {
                delete scenario_->getSystemObject(slot);
                scenario_->setSystemObject(slot, nullptr);
            }
        });
        SystemServices::installSystemSEMaker(previousSE_);
        pf::resetSoundSettings();
    }

    SystemServices::SystemSEMaker previousSE_ = SystemServices::installSystemSEMaker(nullptr);
};

TEST_F(PelorinTeardown, QuitSoundPlaysOutBeforeTheScenarioEnds) {
    runInDrive("mkdir -p game/res/s/e && sox -n -r 44100 -c 2 -b 16 game/res/s/e/070.wav synth 0.3 sine 440 gain -6");
    makeStarted<TeardownPelorin>();
    TeardownLog log;
    auto* system = static_cast<TeardownPelorin*>(exec_.release());
    system->log = &log;
    onScenario([&] {
        scenario_->setSystemObject(0, system);
        system->set_effect_volume(256, 256, UxAdvSystem::kSystemEffectKind);
    });

    // Another slot, empty: nothing happens.
    onScenario([&] { PelorinSystem::destroy(*scenario_, 1); });
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(scenario_->getSystemObject(0), system);

    pf::clearCapturedSound();
    onScenario([&] { PelorinSystem::destroy(*scenario_, 0); });
    EXPECT_EQ(log.events, (std::vector<std::string>{"exitScenario", "deleted"}));
    EXPECT_GE(log.framesAtExit, kQuitSoundFrames * 9 / 10) << "the quit sound ended first";
    EXPECT_EQ(scenario_->getSystemObject(0), nullptr);
    EXPECT_EQ(UxAdvSystem::current(), nullptr);
}

// initLocal's start values as a new object has them.
TEST_F(PelorinTeardown, LocalStateStartValues) {
    makeExec();
    const PelorinSystem& s = *exec_;
    const PelorinSnapshotSettings& shot = s.ssSettings();
    const struct {
        const char* what;
        long long value;
        long long expected;
    } rows[] = {
        {"message window open", s.isEnterMessage(), 0},
        {"skip key 0", s.getSkipKeys()[0], -1},
        {"skip key 3", s.getSkipKeys()[3], -1},
        {"wait-notice count", s.getDelayNotifyCount(), 0},
        {"register view 0 kind", s.getWatchEntry(0).kind, -1},
        {"register view 0 number", s.getWatchEntry(0).number, 0},
        {"register view 7 kind", s.getWatchEntry(7).kind, -1},
        {"register view 7 number", s.getWatchEntry(7).number, 0},
        {"load masks", s.isValidLoadMask(), 0},
        {"snapshot prepared", s.ssIsPrepare(), 0},
        {"snapshot shutter", shot.shutterSound, -1},
        {"snapshot cover layer", shot.coverLayer, -1},
        {"snapshot cover time", shot.coverTime, 300},
        {"key disabled", s.isDisableKey(), 0},
        {"debug index", s.getLastDebugIndex(), 0},
        {"action branch requested", s.isRequestActionBranch(), 0},
        {"action branch jump", s.isJumpActionBranch(), 0},
        {"action branch block", s.getBlockActionBranch(), -1},
        {"load index", s.getLoadIndex(), -1},
        {"load covered", s.isLoadCovered(), 0},
        {"previous talker", s.getPrevTalker(), -1},
        {"previous talker flags", s.getPrevTalkerFlags(), 0},
    };
    for (const auto& row : rows) EXPECT_EQ(row.value, row.expected) << row.what;
}

}  // namespace
