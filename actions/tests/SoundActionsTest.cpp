// The sound and voice actions on the capture back-end: the volume modes
// and their conversion word, the effect masks, the mutes, the saved sound
// state and the system sound effects.
#include "actions/SoundActions.h"

#include <gtest/gtest.h>

#include "actions/ActionsStartup.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/PelorinSystem.h"

namespace {

constexpr int kMusic = 1;

class SoundActionsTest : private adv::test::CaptureBackendFirst, public StartedSystemFixture<PelorinSystem> {
protected:
    // Real time: the music plays into the capture.
    SoundActionsTest() : StartedSystemFixture(false), previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        runInDrive("mkdir -p game/res/s/m && cd game/res/s/m && "
                   "sox -n -r 44100 -c 2 -b 16 m01.wav synth 20 sine 440 gain -6 && oggenc -Q -o m01.ogg m01.wav");
        start(kbq_test::kSmallRunParam, nullptr);
    }
    ~SoundActionsTest() override {
        onScenario([&] { owner_.reset(); });
        pf::resetSoundSettings();
        SystemServices::installActionRows(previousRows_);
    }

    int run(int aid, int p0, int p1 = 0, int p2 = 0, int p3 = 0) {
        int result = 0;
        onScenario([&] { result = owner_->action(aid, 1, p0, p1, p2, p3, nullptr, nullptr, nullptr, nullptr); });
        return result;
    }
    void playMusic() {
        onScenario([&] {
            ASSERT_EQ(owner_->playMusic(kMusic, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
        });
    }
    template <class F>
    void on(F f) {
        onScenario([&] { f(*owner_); });
    }

    SystemServices::ActionRows previousRows_;
};

TEST(SoundActionsConversion, SliderConversionWord) {
    struct Case {
        int value, word, expected;
    };
    const Case cases[] = {
        {50, (256 << 16) | 1, 128},  // 50 percent of 256
        {30, (256 << 16) | 2, 179},  // inverted: 70 percent, 179.2
        {5, (10 << 16) | 1, 1},      // 0.5 rounds up
        {77, 256 << 16, 77},         // no conversion
        {50, (256 << 16) | 7, 50},   // an unknown one converts nothing
    };
    for (const Case& c : cases) EXPECT_EQ(SoundActions::convertSlider(c.value, c.word), c.expected) << c.value;
}

TEST_F(SoundActionsTest, VolumeModesAndEffectMasks) {
    on([](PelorinSystem& s) { s.set_music_volume(100, -1); });
    // Nothing plays: the step changes nothing.
    run(315, -3, 16, 256);
    on([](PelorinSystem& s) { EXPECT_EQ(s.get_music_volume(), 100); });
    playMusic();
    run(315, -3, 16, 256);
    on([](PelorinSystem& s) { EXPECT_EQ(s.get_music_volume(), 116); });
    run(315, -2, 1, 2);
    on([](PelorinSystem& s) { EXPECT_EQ(s.get_music_volume(), 58); });
    run(315, -3, 1000, 256);
    on([](PelorinSystem& s) { EXPECT_EQ(s.get_music_volume(), 256) << "clamped"; });
    run(315, 40);
    on([](PelorinSystem& s) { EXPECT_EQ(s.get_music_volume(), 40); });

    run(317, 200, 0, 0, 1);
    run(317, 300, 0, 0, 1);
    on([](PelorinSystem& s) {
        EXPECT_EQ(s.get_effect_volume(UxAdvSystem::kSystemEffectKind), 200);
        EXPECT_EQ(s.get_effect_volume(UxAdvSystem::kPlainEffectKind), 256);
    });
    run(336, 90, 0, 0, 1);
    run(336, 70);
    on([](PelorinSystem& s) {
        EXPECT_EQ(s.sreg(UxAdvSystem::kRegEnvVoiceMinVolume), (90 << 16) | 90);
        EXPECT_EQ(s.sreg(UxAdvSystem::kRegEnvVoiceVolume), (70 << 16) | 70);
    });
}

TEST_F(SoundActionsTest, MutesSwitchAndMusicMuteStopsThePiece) {
    for (int mask : {0, 1}) {
        const int kind = mask == 1 ? UxAdvSystem::kSystemEffectKind : UxAdvSystem::kPlainEffectKind;
        bool first = false;
        on([&](PelorinSystem& s) { first = s.isMuteEffect(kind); });
        run(326, -1, mask);
        on([&](PelorinSystem& s) { EXPECT_NE(s.isMuteEffect(kind), first); });
        run(326, -1, mask);
        on([&](PelorinSystem& s) { EXPECT_EQ(s.isMuteEffect(kind), first); });
    }
    run(325, 1);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.isMuteEnv()); });
    run(325, 0);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.isMuteEnv()); });

    playMusic();
    run(324, 1, 1);
    on([](PelorinSystem& s) {
        EXPECT_FALSE(s.isPlayMusic());
        EXPECT_TRUE(s.isMuteMusic());
    });
    run(324, 1, 1);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.isMuteMusic()) << "stays muted"; });
    run(324, -1, 0);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.isMuteMusic()); });
}

TEST_F(SoundActionsTest, SavedSoundStateStopsAndRestarts) {
    playMusic();
    run(193, 0);
    on([](PelorinSystem& s) {
        EXPECT_FALSE(s.isPlayMusic());
        EXPECT_EQ(s.savedSoundInfo().entry(UxAdvSystem::SoundInfo::kMusic).id, kMusic);
    });
    run(194, 0);
    on([](PelorinSystem& s) { EXPECT_EQ(s.playingMusic(), kMusic); });
    run(193, 0);
    run(192, 0);
    on([](PelorinSystem& s) { EXPECT_EQ(s.savedSoundInfo().entry(UxAdvSystem::SoundInfo::kMusic).id, -1); });
    run(194, 0);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.isPlayMusic()) << "nothing saved, nothing played"; });
}

TEST_F(SoundActionsTest, SystemEffectOutsideTheSlotsPlaysNothing) {
    EXPECT_EQ(run(331, 150, 0), PelorinSystem::kActionNothing);
    EXPECT_EQ(run(331, -1, 0x80), PelorinSystem::kActionNothing);
    on([](PelorinSystem& s) {
        UxAdvSystem::SoundInfo info;
        s.copySoundInfo(info);
        EXPECT_EQ(info.entry(UxAdvSystem::SoundInfo::kSystemEffect).id, -1);
    });
}

}  // namespace
