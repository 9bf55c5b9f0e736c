// A control's click sound as heard on the capture backend: the left and
// the right action of a control run with the sound playing, and the
// button's answer comes only once the sound has played out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "adv/tests/CapturedSoundFixture.h"
#include "system/SystemServices.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "system/tests/QuietLocalCtrl.h"

namespace {

// The click sounds' ids and length: 0.3 s at 44100 Hz.
constexpr int kLeftSoundId = 71;
constexpr int kRightSoundId = 72;
constexpr long kClickSoundFrames = 13230;
// The control's actions; they answer kClickAnswer.
constexpr int kLeftAction = 396;
constexpr int kRightAction = 397;
constexpr int kClickAnswer = 4150;

// Control 0 (menu item 210) with a left and a right action and a sound
// for each.
class ClickPanel : public exec_test::QuietLocalCtrl {
public:
    static std::unique_ptr<SystemServices::LocalCtrl> make() { return std::make_unique<ClickPanel>(); }
    int menu2index(int item) const override { return item == 210 ? 0 : -1; }
    bool getActionL(PelorinAction& out, int index) const override {
        if (index != 0) return false;
        out = PelorinAction(kLeftAction, 0, 0, 0, 0, nullptr);
        return true;
    }
    bool getActionR(PelorinAction& out, int index) const override {
        if (index != 0) return false;
        out = PelorinAction(kRightAction, 0, 0, 0, 0, nullptr);
        return true;
    }
    int index2wavL(int index) const override { return index == 0 ? kLeftSoundId : -1; }
    int index2wavR(int index) const override { return index == 0 ? kRightSoundId : -1; }
};

class ClickPelorin : public exec_test::ExecTestPelorin {
public:
    using ExecTestPelorin::ExecTestPelorin;
    int ran = -1;
    int action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text, int* out,
               PelorinSelectView* view, LocalHolder* holder) override {
        if (id != kLeftAction && id != kRightAction)
            return ExecTestPelorin::action(id, flags, a, b, c, d, text, out, view, holder);
        ran = id;
        return kClickAnswer;
    }
};

// The capture chosen before the scenario opens its device, and fast: what
// the mixer wrote is in the capture at once.
struct ClickCaptureFirst : adv::test::CaptureBackendFirst {
    ClickCaptureFirst() { pf::setCaptureFast(true); }
};

class PelorinButtonSound : private ClickCaptureFirst, public exec_test::ExecFixture {
protected:
    PelorinButtonSound() : previousPanel_(SystemServices::installLocalCtrlMaker(&ClickPanel::make)) {}
    ~PelorinButtonSound() override {
        onScenario([&] { exec_.reset(); });
        SystemServices::installLocalCtrlMaker(previousPanel_);
        pf::resetSoundSettings();
    }

    SystemServices::LocalCtrlMaker previousPanel_;
};

}  // namespace

TEST_F(PelorinButtonSound, TheAnswerComesOnceTheClickSoundHasPlayedOut) {
    runInDrive("mkdir -p game/res/s/e && sox -n -r 44100 -c 2 -b 16 game/res/s/e/071.wav synth 0.3 sine 440 gain -6"
               " && sox -n -r 44100 -c 2 -b 16 game/res/s/e/072.wav synth 0.3 sine 660 gain -6");
    makeStarted<ClickPelorin>();
    auto& system = static_cast<ClickPelorin&>(*exec_);
    onScenario([&] {
        system.createCtrl();
        system.set_effect_volume(256, 256, UxAdvSystem::kSystemEffectKind);
    });
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right" : "left");
        pf::clearCapturedSound();
        system.ran = -1;
        int result = 0;
        long frames = -1;
        onScenario([&] {
            result = right ? system.defaultRButtonInterface(160, 210, PelorinSystem::kSituationHitwait, nullptr, nullptr)
                           : system.defaultLButtonInterface(160, 210, PelorinSystem::kSituationHitwait, nullptr, nullptr);
            frames = adv::test::soundingWaveOutFrames();
        });
        EXPECT_EQ(system.ran, right ? kRightAction : kLeftAction);
        EXPECT_EQ(result, kClickAnswer);
        EXPECT_GE(frames, kClickSoundFrames * 9 / 10) << "the click sound ended first";
    }
}
