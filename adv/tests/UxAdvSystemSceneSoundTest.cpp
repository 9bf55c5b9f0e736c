// The sounds of scene changes on the capture backend with sox pieces:
// looping music faded and stopped within the fade (never held until its
// end), stopped at once with no time or while skipping, and the change
// scene's next music at 196/196; sound effects faded behind the covered
// screen only over 100 ms or more, else played on until they are stopped.
#include <gtest/gtest.h>


#include "adv/UxSettleEffectsFlag.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "audio/FCWaveChannel.h"
#include "host/FCScenario.h"

namespace {

using adv::test::CapturedSoundFixture;

class AdvSystemSceneSound : public CapturedSoundFixture {
protected:
    void SetUp() override {
        startCaptured({{"m/m01", 440}, {"m/m02", 660}}, 3);
        useFakeClock();
    }
    void playLoopingMusic() {
        timedOnScenario([&] {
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

// With no time nothing is left to wait for: the next music fading in over
// 1500 ms does not hold the change scene.
TEST_F(AdvSystemSceneSound, ChangeSceneWithoutTimeWaitsForNothing) {
    playLoopingMusic();
    const unsigned elapsed = timedOnScenario([&] { system_->changeScene(0x1, 0, 0x1, 2, 1500); });
    EXPECT_LT(elapsed, 1000U);
    EXPECT_EQ(system_->playingMusic(), 2);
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

// Effect 020 (three seconds) on effect channel 0. A sound time of 50 does
// not fade it: 400 ms into the entry it still plays at its level; there is
// no fade to wait for, and it is stopped. Over 1500 ms it fades behind the
// covered screen (still sounding at the entry, not waited for before it)
// and the end of the fade is waited for before the stop.
TEST_F(AdvSystemSceneSound, SoundEffectsFadeOnlyOverTheShortestEffectFade) {
    makeEffect("020", "3", 550);
    struct Case {
        unsigned soundTime;
        bool kept;
        unsigned atLeast;
        unsigned below;
    };
    const Case cases[] = {{50, true, 400, 1400}, {1500, false, 1300, 2900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundTime);
        FCWaveChannel* channel = nullptr;
        int before = -1;
        int atEntry = -1;
        int later = -1;
        timedOnScenario([&] {
            system_->enterEffect(20, 256, 256, 0, ".wav");
            channel = scenario_->getWaveDevice().getChannel(system_->getRawEffectChannel(0));
            ASSERT_NE(channel, nullptr);
            ASSERT_TRUE(channel->isPlaying());
            before = channel->getLeftVolume();
        });
        ASSERT_NE(channel, nullptr);
        system_->onSceneEntryRecord = [&](const UxSettleEffectsFlag&) {
            atEntry = channel->getLeftVolume();
            // 400 ms of the clock that the test moves (a fake sleep waits
            // for the test's moves).
            pf::Sleep(400);
            later = channel->getLeftVolume();
        };
        UxSettleEffectsFlag settle;
        settle.setFlag(UxSettleEffectsFlag::kSoundEffects);
        const unsigned elapsed = timedOnScenario([&] { system_->sceneFadeOut(0, settle, c.soundTime, 0, -1, 0); });
        EXPECT_GT(before, 0);
        EXPECT_GT(atEntry, 0);
        EXPECT_EQ(later == before, c.kept) << before << " " << later;
        EXPECT_GE(elapsed, c.atLeast);
        EXPECT_LT(elapsed, c.below);
        EXPECT_FALSE(channel->isPlaying());
        system_->onSceneEntryRecord = nullptr;
    }
}

}  // namespace
