// The sounds of scene changes on the capture backend with sox pieces:
// looping music faded and stopped within the fade (never held until its
// end), stopped at once with no time or while skipping, and the change
// scene's next music at 196/196.
#include <gtest/gtest.h>

#include "adv/UxSettleEffectsFlag.h"
#include "adv/tests/CapturedSoundFixture.h"

namespace {

using adv::test::CapturedSoundFixture;

class AdvSystemSceneSound : public CapturedSoundFixture {
protected:
    void SetUp() override { startCaptured({{"m/m01", 440}, {"m/m02", 660}}, 3); }
    void playLoopingMusic() {
        onScenario([&] {
            EXPECT_EQ(system_->playMusic(1, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
        });
    }
};

TEST_F(AdvSystemSceneSound, ChangeSceneWithoutTimeStopsAtOnce) {
    playLoopingMusic();
    const unsigned elapsed = timedOnScenario([&] { system_->changeScene(0x1, 0, 0, -1, 0); });
    EXPECT_LT(elapsed, 1000U);
    EXPECT_EQ(system_->playingMusic(), -1);
}

// The old music fades over 400 ms (the looping piece would never end) as
// the new one fades in over 400 ms at 196/196.
TEST_F(AdvSystemSceneSound, ChangeSceneWithTimeFadesAndPlaysTheNext) {
    playLoopingMusic();
    const unsigned elapsed = timedOnScenario([&] { system_->changeScene(0x1, 400, 0x1, 2, 400); });
    EXPECT_GE(elapsed, 300U);
    EXPECT_LT(elapsed, 2500U);
    EXPECT_EQ(system_->playingMusic(), 2);
    int left = 0;
    int right = 0;
    EXPECT_TRUE(system_->getMusicVolume(left, right));
    EXPECT_EQ(left, 196);
    EXPECT_EQ(right, 196);
}

// Looping music: the scene fade-out returns within the sound fade and
// stops it; while skipping, at once.
TEST_F(AdvSystemSceneSound, SceneFadeOutEndsLoopingMusicWithinTheFade) {
    struct Case {
        bool skipping;
        unsigned atLeast;
        unsigned below;
    };
    const Case cases[] = {{false, 300, 2500}, {true, 0, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skipping);
        playLoopingMusic();
        UxSettleEffectsFlag settle;
        settle.setFlag(UxSettleEffectsFlag::kMusic | UxSettleEffectsFlag::kSoundEffects);
        const unsigned elapsed = timedOnScenario([&] {
            if (c.skipping) system_->enterSkip();
            system_->sceneFadeOut(0, settle, 400, 0, -1, 0);
            if (c.skipping) system_->leaveSkip();
        });
        EXPECT_GE(elapsed, c.atLeast);
        EXPECT_LT(elapsed, c.below);
        EXPECT_EQ(system_->playingMusic(), -1);
    }
}

}  // namespace
