// The sound and voice actions on the capture back-end: the volume modes
// and their conversion word, the effect masks, the mutes, the saved sound
// state and the system sound effects.
#include "actions/SoundActions.h"

#include <gtest/gtest.h>

#include "actions/ActionsStartup.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "screens/tests/StartedSystemFixture.h"
#include "host/FCScenario.h"
#include "screens/UxLocalCtrl.h"
#include "screens/UxSystemSE.h"
#include "system/PelorinSystem.h"

namespace {

// Drives the sound actions by number through a started system and checks what each one leaves
// behind in volumes, mutes, registers, saved state and playing channels. A call goes from run or
// runText through onScenario into the system's action method, and the checks go back the same way
// through on. The fixture makes its own sound files first, nearly all 20 seconds long, so a sound
// that has gone silent was stopped by the action and did not run out. Steps within a test build on
// each other, so their order matters. The slider conversion alone is checked without a system.
constexpr int kMusic = 1;
// A short effect (res/s/e/012.wav) and voice 7 (res/s/v/00/00007.v).
constexpr int kEffect = 12;
constexpr int kVoice = 7;
constexpr int kSpeaker = 40;

// CaptureBackendFirst is listed before the started system because bases are constructed in that
// order and destroyed in reverse, so it is in place before the system fixture is built and
// outlives it.
class SoundActionsTest : private adv::test::CaptureBackendFirst, public StartedSystemFixture<PelorinSystem> {
protected:
    // Real time: the music plays into the capture.
    SoundActionsTest()
        : StartedSystemFixture(false),
          previousRows_(SystemServices::installActionRows(nullptr)),
          previousCtrl_(SystemServices::installLocalCtrlMaker(&UxLocalCtrl::make)) {
        // The member initialisers have already put the earlier rows and control maker aside, so
        // whatever is installed here does not overwrite what the destructor puts back.
        ActionsStartup::install();
        runInDrive("mkdir -p game/res/s/m && cd game/res/s/m && "
                   "sox -n -r 44100 -c 2 -b 16 m01.wav synth 20 sine 440 gain -6 && oggenc -Q -o m01.ogg m01.wav");
        // The type is given with -t wav for the voice because sox otherwise picks the format from
        // the file extension, and .v names no WAV. Sound 13 lasts only 0.3 seconds so that a test
        // can wait for its natural end.
        runInDrive("mkdir -p game/res/s/e game/res/s/v/00 && "
                   "sox -n -r 44100 -c 2 -b 16 game/res/s/e/012.wav synth 20 sine 660 gain -6 && "
                   "sox -n -t wav -r 44100 -c 2 -b 16 game/res/s/v/00/00007.v synth 20 sine 330 gain -6 && "
                   "sox -n -r 44100 -c 2 -b 16 game/res/s/e/013.wav synth 0.3 sine 880 gain -6");
        // Characters 0 to 12; the voices below speak for none of them.
        start(std::string(kbq_test::kSmallRunParam) + "CHARACTERS=10\n", nullptr);
    }
    // The system is destroyed first, inside onScenario, while the control maker and action rows it
    // ran with are still installed. Only then are the settings reset and the two hooks restored.
    ~SoundActionsTest() override {
        onScenario([&] { owner_.reset(); });
        pf::resetSoundSettings();
        SystemServices::installLocalCtrlMaker(previousCtrl_);
        SystemServices::installActionRows(previousRows_);
    }

    // The lambda writes the answer into a local by reference, so this relies on onScenario
    // finishing the call before it returns.
    int run(int aid, int p0, int p1 = 0, int p2 = 0, int p3 = 0) {
        int result = 0;
        onScenario([&] { result = owner_->action(aid, 1, p0, p1, p2, p3, nullptr, nullptr, nullptr, nullptr); });
        return result;
    }
    int runText(int aid, int p0, int p1, int p2, int p3, const char* s0) {
        int result = 0;
        onScenario([&] { result = owner_->action(aid, 1, p0, p1, p2, p3, s0, nullptr, nullptr, nullptr); });
        return result;
    }
    bool voicePlays() {
        bool playing = false;
        on([&](PelorinSystem& s) {
            int channel = -1;
            {
                // The lock covers only the lookup of the voice channel; the inner scope releases
                // it before the channel is queried.
                FCLock hold(s.soundLock());
                channel = s.soundChannels().voiceChannel();
            }
            // A negative channel means no voice has one, and the short circuit keeps that number
            // away from isChannelPlaying.
            playing = channel >= 0 && s.scenarioPtr()->isChannelPlaying(channel);
        });
        return playing;
    }
    bool systemEffectPlays() {
        bool playing = false;
        on([&](PelorinSystem& s) {
            playing = s.scenarioPtr()->isChannelPlaying(s.getRawEffectChannel(SoundChannels::kSystemEffectChannel));
        });
        return playing;
    }
    void playMusic() {
        onScenario([&] {
            // A failed ASSERT returns from this lambda only, so the calling test carries on
            // without music and its later checks fail too.
            ASSERT_EQ(owner_->playMusic(kMusic, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
        });
    }
    template <class F>
    void on(F f) {
        onScenario([&] { f(*owner_); });
    }

    SystemServices::ActionRows previousRows_;
    SystemServices::LocalCtrlMaker previousCtrl_;
};

TEST(SoundActionsConversion, SliderConversionWord) {
    struct Case {
        // The word holds the full range in its upper 16 bits and the kind of conversion in the
        // lower ones. With (10 << 16) | 1 a value of 5 is 5 percent of 10, which is 0.5 and
        // becomes 1.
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
    // With p0 -3 the action adds p1 to the current volume, 100 + 16 = 116. With -2 it scales by p1
    // over p2, 116 * 1 / 2 = 58. A p0 that is no mode, such as 40 below, is the new volume itself.
    run(315, -3, 16, 256);
    on([](PelorinSystem& s) { EXPECT_EQ(s.get_music_volume(), 116); });
    run(315, -2, 1, 2);
    on([](PelorinSystem& s) { EXPECT_EQ(s.get_music_volume(), 58); });
    run(315, -3, 1000, 256);
    on([](PelorinSystem& s) { EXPECT_EQ(s.get_music_volume(), 256) << "clamped"; });
    run(315, 40);
    on([](PelorinSystem& s) { EXPECT_EQ(s.get_music_volume(), 40); });

    run(317, 200, 0, 0, 1);
    // 300 is above the maximum and is dropped, not clamped as the music step was: the system
    // effect kind keeps its 200. The plain kind still reads 256 because p3 1 addresses the system
    // effects only.
    run(317, 300, 0, 0, 1);
    on([](PelorinSystem& s) {
        EXPECT_EQ(s.get_effect_volume(UxAdvSystem::kSystemEffectKind), 200);
        EXPECT_EQ(s.get_effect_volume(UxAdvSystem::kPlainEffectKind), 256);
    });
    // p3 1 selects the minimum volume register and p3 0 the volume register. Either way the number
    // lands in both 16-bit halves, so 90 is stored as 0x005A005A.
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
        // The starting mute is read, not assumed, because -1 toggles: one call must give the
        // opposite and a second one the starting state again.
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
    // A repeated 1 sets the mute again and does not toggle it; the -1 that follows does toggle,
    // and so clears it.
    run(324, 1, 1);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.isMuteMusic()) << "stays muted"; });
    run(324, -1, 0);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.isMuteMusic()); });
}

TEST_F(SoundActionsTest, SavedSoundStateStopsAndRestarts) {
    playMusic();
    // 193 records what is playing and stops it, and 194 starts the recorded music again.
    run(193, 0);
    on([](PelorinSystem& s) {
        EXPECT_FALSE(s.isPlayMusic());
        EXPECT_EQ(s.savedSoundInfo().entry(UxAdvSystem::SoundInfo::kMusic).id, kMusic);
    });
    run(194, 0);
    on([](PelorinSystem& s) { EXPECT_EQ(s.playingMusic(), kMusic); });
    // The music restarted above is saved once more so that 192 has something to erase. An id of -1
    // marks an empty entry, and 194 then has nothing to start.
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
        // The snapshot is taken from the live sound state, where -1 means that no system effect is
        // running.
        UxAdvSystem::SoundInfo info;
        s.copySoundInfo(info);
        EXPECT_EQ(info.entry(UxAdvSystem::SoundInfo::kSystemEffect).id, -1);
    });
}

// The test sounds of one shape: a number plays the sound, 0 stops it.
TEST_F(SoundActionsTest, TestSoundsPlayAndStop) {
    struct Case {
        int aid;
        int id;
        // Lambdas without captures convert to plain function pointers, so each row can carry its
        // own check. Environment and loop use the same sound file, and only this check tells them
        // apart.
        bool (*plays)(PelorinSystem&);
    };
    const Case cases[] = {
        {319, kMusic, [](PelorinSystem& s) { return s.isPlayMusic(); }},
        {320, kEffect, [](PelorinSystem& s) { return s.isPlayEnv(); }},
        {321, kEffect, [](PelorinSystem& s) { return s.isPlayLoop(); }},
    };
    for (const Case& c : cases) {
        run(c.aid, c.id);
        on([&](PelorinSystem& s) { EXPECT_TRUE(c.plays(s)) << c.aid; });
        run(c.aid, 0);
        on([&](PelorinSystem& s) { EXPECT_FALSE(c.plays(s)) << c.aid; });
    }
}

// Voice volumes and mutes for a character and the list in s0 ("." between
// numbers and "-" ranges).
TEST_F(SoundActionsTest, VoiceVolumesAndMutesByCharacterList) {
    // Each of the characters with a volume and a mute of its own.
    on([](PelorinSystem& s) {
        s.enableIndividualVoice();
        // The checks below go up to character 9, so at least ten characters must exist.
        ASSERT_GE(s.characterCount(), 10);
    });
    // p3 names character 3 and the text adds 5, 7 and 8. Characters 4 and 6 lie in the gaps and 9
    // just past the range, which would show a list read too widely.
    runText(318, 100, 0, 0, 3, "5.7-8");
    on([](PelorinSystem& s) {
        for (int c : {3, 5, 7, 8}) EXPECT_EQ(s.get_voice_volume(c), 100) << c;
        for (int c : {4, 6, 9}) EXPECT_NE(s.get_voice_volume(c), 100) << c;
    });
    // Here the character is p1, not p3 as for the volume, and p0 is the mute to set.
    runText(327, 1, 3, 0, 0, "5.7-8");
    on([](PelorinSystem& s) {
        for (int c : {3, 5, 7, 8}) EXPECT_TRUE(s.isMuteVoice(c)) << c;
        for (int c : {4, 6}) EXPECT_FALSE(s.isMuteVoice(c)) << c;
    });
    runText(327, 0, 3, 0, 0, "5");
    on([](PelorinSystem& s) {
        for (int c : {3, 5}) EXPECT_FALSE(s.isMuteVoice(c)) << c;
        for (int c : {7, 8}) EXPECT_TRUE(s.isMuteVoice(c)) << c;
    });
}

// A test voice plays and stops (323) and is no message voice: action 259
// replays only the last voice a message played.
TEST_F(SoundActionsTest, TestVoiceAndTheLastMessageVoice) {
    run(323, kVoice, kSpeaker);
    EXPECT_TRUE(voicePlays());
    run(323, 0);
    EXPECT_FALSE(voicePlays());
    run(259, 0);
    EXPECT_FALSE(voicePlays()) << "no message voice yet";

    on([](PelorinSystem& s) {
        UxAdvSystem::UxPlayVoiceParam param;
        param.voice = kVoice;
        param.character = kSpeaker;
        param.left = UxAdvSystem::kMaxVolume;
        param.right = UxAdvSystem::kMaxVolume;
        // Played straight into the voice slot, this voice is recorded as the last one, which the
        // test voice of 323 was not.
        param.channel = UxAdvSystem::kVoiceSlot;
        ASSERT_TRUE(s.playVoice(param));
        int character = 0;
        int voice = 0;
        s.getLastVoice(character, voice);
        EXPECT_EQ(character, kSpeaker);
        EXPECT_EQ(voice, kVoice);
        // The voice is stopped before 259 runs, so a playing voice afterwards can only come from
        // the replay.
        s.stopVoice(UxAdvSystem::kAllVoices);
    });
    EXPECT_FALSE(voicePlays());
    run(259, 0);
    EXPECT_TRUE(voicePlays());
}

// The system sound effect ended at once (332 with 0) or waited for (332
// with 1), and a slot's mute switched (333; slots outside 0-99 ignored).
TEST_F(SoundActionsTest, SystemEffectEndsAndSlotsMute) {
    run(331, kEffect, 0x81);
    EXPECT_TRUE(systemEffectPlays());
    run(332, 0);
    EXPECT_FALSE(systemEffectPlays());
    // Sound 13 is the 0.3 second file; waiting on sound 12 would hold the test for up to 20
    // seconds.
    run(331, kEffect + 1, 0x81);
    run(332, 1);
    EXPECT_FALSE(systemEffectPlays()) << "waited for its end";

    on([](PelorinSystem& s) {
        UxSystemSE* table = s.getSystemSEObject();
        ASSERT_NE(table, nullptr);
        table->setSlot(5, kEffect, false, nullptr, nullptr);
    });
    for (const auto& [p1, muted] : {std::pair{1, true}, std::pair{0, false}}) {
        run(333, 5, p1);
        // The two slots outside the range are sent after the valid call, so in the second round a
        // mute that strayed onto slot 5 would show against the expected false.
        run(333, 100, 1);
        run(333, -1, 1);
        // The init-capture makes a copy because C++17 does not let a lambda capture a structured
        // binding directly.
        on([muted = muted](PelorinSystem& s) { EXPECT_EQ(s.getSystemSEObject()->isMuted(5), muted); });
    }
}

// The mute-all switch toggled, set and cleared; with p1 bit 0 a change
// shows on the panel's control p2.
TEST_F(SoundActionsTest, MuteAllSwitchAndItsControl) {
    // Control 3: a toggle of two 20 x 20 looks (six columns) on layer 40.
    runInDrive("mkdir -p game/res/c && cd game/res/c && convert -size 20x20 xc:'#aa0000' xc:'#00aa00' xc:'#0000aa' "
               "xc:'#aa00aa' xc:'#aaaa00' xc:'#00aaaa' +append PNG24:toggle.png && "
               "convert -size 20x20 xc:'#000000' PNG24:base.png");
    on([](PelorinSystem& s) {
        s.createCtrl();
        SystemServices::LocalCtrl* panel = s.localCtrl();
        ASSERT_NE(panel, nullptr);
        panel->createControl_0(3, 7, 40, 0);
        panel->createControl_1(3, "res\\c\\base.png", 0, 0, "res\\c\\toggle.png", 0, 0, UxLocalCtrl::kToggle, -1,
                               -1, PelorinAction(), PelorinAction());
        panel->instantiateControl(3, 0);
    });
    const auto state = [&](bool& muted, bool& shown) {
        on([&](PelorinSystem& s) {
            muted = s.scenarioPtr()->isEngineSoundMuted();
            // The cast holds because the fixture installed UxLocalCtrl::make as the maker before
            // createCtrl ran. Pattern 0 is the toggle's off look.
            shown = static_cast<UxLocalCtrl*>(s.localCtrl())->getPattern(3) != 0;
        });
    };
    struct Step {
        int p0, p1;
        bool muted, shown;
    };
    // Each step starts from the state the one before it left. After the third the sound is on
    // while the control still shows the mute, so the fourth brings the two back in line and the
    // fifth is the first to switch the control off.
    const Step steps[] = {
        {0, 1, true, true},    // toggled on, shown
        {1, 1, true, true},    // already set: nothing to show
        {2, 0, false, true},   // cleared without p1: the control keeps its state
        {0, 1, true, true},    // toggled on
        {2, 1, false, false},  // cleared and shown
        {7, 1, false, false},  // another value changes nothing
    };
    for (const Step& step : steps) {
        run(268, step.p0, step.p1, 3);
        bool muted = false;
        bool shown = false;
        state(muted, shown);
        EXPECT_EQ(muted, step.muted) << step.p0 << "," << step.p1;
        EXPECT_EQ(shown, step.shown) << step.p0 << "," << step.p1;
    }
}

}  // namespace
