// The adventure system's music and loop effects: the file names, what
// playMusic answers and records (a missing file, a muted kind, the piece
// that already plays, a forced restart on the other slot), stopping, the
// volume the music control changes without recording it, loop effects
// recorded with their kind, also when their file is missing, the
// environment sounds' types, the whole state taken out, restarted and
// renewed, a picture change that fades out and stops the sounds, and the
// music control changing the volume from another thread during
// cross-fades.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "adv/AdvStartup.h"
#include "adv/tests/TestAdvSystem.h"
#include "effects/EffectsServices.h"
#include "host/FCScenario.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/MessageBoxScript.h"

namespace {

using adv::test::TestAdvSystem;

std::string musicEntryText(UxAdvSystem& system) {
    SoundInfo info;
    system.copySoundInfo(info);
    FCString text;
    info.entry(SoundInfo::kMusic).appendText(text);
    return text.getText();
}

// m01, m07 and the loop effect 012: three seconds of 440, 660 and 880 Hz.
class AdvSystemMusic : public adv::test::AdvSoundFixture {
protected:
    AdvSystemMusic() { startWithPieces({{"m/m01", 440}, {"m/m07", 660}, {"e/012", 880}}, 3); }
};

TEST(AdvSystemMusicNames, PadOnlyWhenTheNumberFits) {
    struct Case {
        int n;
        int digits;
        const char* name;
    };
    const Case cases[] = {{5, 2, "res\\s\\m\\m05.ogg"},
                          {123, 2, "res\\s\\m\\m123.ogg"},
                          {12345, 2, "res\\s\\m\\m12345.ogg"},
                          {7, 6, "res\\s\\m\\m7.ogg"},
                          {7, 0, "res\\s\\m\\m7.ogg"}};
    for (const Case& c : cases) {
        FCString out("old");
        UxAdvSystem::createMusicFilename(out, c.n, c.digits, ".ogg");
        EXPECT_STREQ(out.getText(), c.name) << c.n << " " << c.digits;
    }
}

TEST_F(AdvSystemMusic, PlayAnswersAndRecords) {
    onScenario([&] {
        UxAdvSystem& s = *system_;
        const std::string unset = musicEntryText(s);
        EXPECT_EQ(s.playMusic(-1, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicFailed);
        EXPECT_EQ(s.playMusic(2, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicFailed);
        EXPECT_EQ(musicEntryText(s), unset);

        // Muted: recorded, not played.
        s.muteMusic(true);
        EXPECT_EQ(s.playMusic(7, 0, 200, -1, true, false, 500, 3, 4), UxAdvSystem::kMusicMuted);
        EXPECT_EQ(musicEntryText(s), "1,7,2.200.-1,65,0,4.500.3.4.0");
        EXPECT_EQ(s.playingMusic(), -1);
        EXPECT_EQ(s.soundChannels().musicIndex(), -1);
        s.muteMusic(false);

        EXPECT_EQ(s.playMusic(1, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
        EXPECT_EQ(s.playingMusic(), 1);
        EXPECT_EQ(s.soundChannels().musicChannel(), 0);
        // The same piece: nothing changes, nothing is recorded.
        EXPECT_EQ(s.playMusic(1, 0, 10, 10, false, false, 0, 0, 0), UxAdvSystem::kMusicAlreadyPlays);
        EXPECT_EQ(musicEntryText(s), "1,1,2.256.256,65,0,4.0.0.0.0");
        EXPECT_EQ(s.soundChannels().musicChannel(), 0);

        // Forced: played again on the other slot, the old channel stopped.
        PlayMusicParams again;
        again.id = 1;
        again.left = again.right = 100;
        again.flags = PlayMusicParams::kLoop | PlayMusicParams::kForce;
        EXPECT_EQ(s.playMusic(again), UxAdvSystem::kMusicPlayed);
        EXPECT_EQ(s.soundChannels().musicChannel(), 1);
        EXPECT_EQ(musicEntryText(s), "1,1,2.100.100,65,0,4.0.0.0.0");
        EXPECT_TRUE(s.resourceManager().isExperienceSound(1));

        // The music control's passing change is not recorded; a plain one is.
        s.volumeMusicEx(50, 50, 0, UxAdvSystem::kMusicVolumeNoRecord);
        int left = 0;
        int right = 0;
        EXPECT_TRUE(s.getMusicVolume(left, right));
        EXPECT_EQ(left, 100);
        s.volumeMusic(60, -1, 0, true);
        EXPECT_TRUE(s.getMusicVolume(left, right));
        EXPECT_EQ(right, 60);

        s.stopMusic(0, -1);
        EXPECT_EQ(s.playingMusic(), -1);
        EXPECT_FALSE(s.getMusicVolume(left, right));
        // The slot stays, so the next piece fades from it.
        EXPECT_EQ(s.soundChannels().musicIndex(), 1);
    });
}

TEST_F(AdvSystemMusic, LoopEffectsKeepTheirKindAndStayRecordedWithoutAFile) {
    onScenario([&] {
        UxAdvSystem& s = *system_;
        auto loopEntry = [&] {
            SoundInfo info;
            s.copySoundInfo(info);
            return info.entry(SoundInfo::kLoopEffect);
        };
        s.playLoopEffect(12, 0, 256, 256, UxAdvSystem::kLoopOgg);
        EXPECT_EQ(s.playingLoop(), 12);
        EXPECT_EQ(loopEntry().fileKind(), UxAdvSystem::kLoopOgg);
        EXPECT_EQ(s.soundChannels().loopChannel(), 12);
        s.playLoopEffect(12, 0, 10, 10, UxAdvSystem::kLoopWav);
        EXPECT_EQ(loopEntry().left, 256) << "the same effect is left as it plays";

        // A missing file: the channel's box, the request still recorded
        // (kind 5 taken as ".wav").
        platform::testing::messageBoxScript().expect(pf::IDOK, "FCString class", "013.wav");
        s.playLoopEffect(13, 0, 100, -1, 5);
        EXPECT_EQ(s.playingLoop(), 13);
        EXPECT_EQ(loopEntry().flags, 0x101U);
        EXPECT_EQ(s.soundChannels().loopChannel(), 13);

        // Muted: only recorded.
        s.muteEffect(true, UxAdvSystem::kPlainEffectKind);
        s.playLoopEffect(12, 0, 50, 50, UxAdvSystem::kLoopOgg);
        EXPECT_EQ(s.playingLoop(), -1);
        EXPECT_EQ(loopEntry().id, 12);
        EXPECT_EQ(s.soundChannels().loopChannel(), 13);
        s.muteEffect(false, UxAdvSystem::kPlainEffectKind);

        int left = 0;
        int right = 0;
        EXPECT_TRUE(s.getLoopVolume(left, right, UxAdvSystem::kPlainEffectKind));
        EXPECT_EQ(left, 50) << "the request recorded while muted";
        EXPECT_EQ(right, 50);
        EXPECT_FALSE(s.getLoopVolume(left, right, UxAdvSystem::kSystemEffectKind));
        s.stopLoopEffect(0, -1);
        EXPECT_EQ(loopEntry().id, -1);
        EXPECT_FALSE(s.isPlayLoop());
    });
}

TEST_F(AdvSystemMusic, EnvironmentTypesPlayTheirSoundOrOnlyRecord) {
    onScenario([&] {
        UxAdvSystem& s = *system_;
        auto envEntryText = [&] {
            SoundInfo info;
            s.copySoundInfo(info);
            FCString text;
            info.entry(SoundInfo::kEnv).appendText(text);
            return std::string(text.getText());
        };
        // Type 1001 names sound 76, whose file the drive lacks: the channel
        // reports it, the request stays recorded with the caller's volumes.
        platform::testing::messageBoxScript().expect(pf::IDOK, "FCString class", "res/s/e/076.wav");
        s.playEnv(1001, 0, -1, 300);
        EXPECT_EQ(s.playingEnv(), 1001);
        EXPECT_EQ(envEntryText(), "1,1001,2.-1.300,512,0,4.0.0.0.0");
        EXPECT_EQ(s.soundChannels().envChannel(0), 4);
        s.playEnv(1001, 0, 10, 10);
        EXPECT_EQ(s.soundChannels().envChannel(0), 4) << "the same type is left as it plays";

        // A type without a sound: the old one stopped, nothing played, the
        // type recorded on the other set.
        s.playEnv(1234, 0, -1, -1);
        EXPECT_EQ(s.playingEnv(), 1234);
        EXPECT_EQ(s.soundChannels().envChannel(0), 8);

        s.volumeEnv(40, -1, 0, false);
        EXPECT_EQ(envEntryText(), "1,1234,2.40.40,512,0,4.0.0.0.0");

        s.muteEnv(true);
        EXPECT_EQ(s.playingEnv(), -1);
        s.muteEnv(false);
        s.stopEnv(0, -1, -1);
        EXPECT_EQ(s.playingEnv(), -1);
        EXPECT_EQ(envEntryText(), "1,-1,2.-1.-1,512,0,4.0.0.0.0");
    });
}

TEST_F(AdvSystemMusic, RestartReplaysWhatStopTookOut) {
    onScenario([&] {
        UxAdvSystem& s = *system_;
        // Music 7 asked while muted, the .ogg loop effect 12, environment
        // type 1234 (no sound of its own).
        s.muteMusic(true);
        EXPECT_EQ(s.playMusic(7, 0, 200, 200, true, false, 0, 3, 4), UxAdvSystem::kMusicMuted);
        s.playLoopEffect(12, 0, 128, 128, UxAdvSystem::kLoopOgg);
        s.playEnv(1234, 0, -1, -1);
        SoundInfo before;
        s.copySoundInfo(before);

        SoundInfo out;
        s.stop_sound(out);
        EXPECT_EQ(out, before);
        EXPECT_EQ(s.playingLoop(), -1);
        EXPECT_EQ(s.soundChannels().loopIndex(), -1);

        // Unmuted, the restart plays the music; the loop effect reopens as
        // .ogg (a .wav would show the channel's missing-file box).
        s.muteMusic(false);
        s.restart_sound(out);
        EXPECT_EQ(s.playingMusic(), 7);
        EXPECT_EQ(s.playingLoop(), 12);
        EXPECT_EQ(s.playingEnv(), 1234);
        SoundInfo live;
        s.copySoundInfo(live);
        EXPECT_EQ(live, before) << "the replay records nothing of its own";
        SoundInfo cleared;
        cleared.clear();
        EXPECT_EQ(out, cleared);

        // Only the environment sound saved: music and loop effect stop.
        SoundInfo onlyEnv;
        onlyEnv.clear();
        onlyEnv.recordEnv(1234, 5, 6);
        SoundInfo expected = onlyEnv;
        s.restart_sound(onlyEnv);
        EXPECT_EQ(s.playingMusic(), -1);
        EXPECT_EQ(s.playingLoop(), -1);
        s.copySoundInfo(live);
        EXPECT_EQ(live, expected);
    });
}

TEST_F(AdvSystemMusic, RenewLeavesWhatAlreadyPlaysUnlessForced) {
    onScenario([&] {
        UxAdvSystem& s = *system_;
        EXPECT_EQ(s.playMusic(1, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
        s.playLoopEffect(12, 0, 128, 128, UxAdvSystem::kLoopOgg);
        SoundInfo same;
        s.copySoundInfo(same);

        s.renew_sound(same, false);
        EXPECT_EQ(s.soundChannels().musicChannel(), 0);
        EXPECT_EQ(s.soundChannels().loopChannel(), 12);

        s.renew_sound(same, true);
        EXPECT_EQ(s.soundChannels().musicChannel(), 1) << "forced music cross-fades to the other slot";
        EXPECT_EQ(s.soundChannels().loopChannel(), 13);
        EXPECT_EQ(s.playingLoop(), 12);

        // A stored state without music and with environment type 1234.
        SoundInfo other = same;
        other.recordNone(SoundInfo::kMusic);
        other.recordEnv(1234, -1, -1);
        s.renew_sound(other, false);
        EXPECT_EQ(s.playingMusic(), -1);
        EXPECT_EQ(s.playingEnv(), 1234);
        EXPECT_EQ(s.playingLoop(), 12);
    });
}

TEST_F(AdvSystemMusic, TheSceneStoreWritesTheSoundRecordIntoItsRegisters) {
    onScenario([&] {
        UxAdvSystem& s = *system_;
        scenario_->getReg().create(64);
        scenario_->getStrReg().create(256);
        EXPECT_EQ(s.playMusic(7, 0, 200, 100, true, false, 500, 3, 4), UxAdvSystem::kMusicPlayed);
        s.playLoopEffect(12, 0, 128, 128, UxAdvSystem::kLoopOgg);
        s.storeScene(-2, -2, -2);
        EXPECT_EQ(s.reg(61), 0);
        EXPECT_STREQ(scenario_->getStrReg().item(UxAdvSystem::kSoundTextRegister).getText(), "");

        // -1: the system object's register 61.
        s.storeScene(-2, -2, -1);
        EXPECT_EQ(s.reg(61), 0x830000);
        const std::string text = scenario_->getStrReg().item(UxAdvSystem::kSoundTextRegister).getText();
        EXPECT_EQ(text.rfind("9;1,7,2.200.100,65,0,4.500.3.4.0;1,12,2.128.128,321,0,4.0.0.0.0;", 0), 0U) << text;
        SoundInfo live;
        s.copySoundInfo(live);
        SoundInfo read;
        read.fromText(text.c_str());
        EXPECT_EQ(read, live);

        s.storeScene(-2, -2, 30);
        EXPECT_EQ(s.reg(30), 0x830000);
        s.stopMusic(0, -1);
        s.stopLoopEffect(0, -1);
    });
}

TEST_F(AdvSystemMusic, APictureChangeStopsTheSoundsItFades) {
    onScenario([&] {
        TestAdvSystem& s = *system_;
        s.asyncSubsystem().start(20);
        for (bool skipping : {true, false}) {
            EXPECT_EQ(s.playMusic(1, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
            s.playLoopEffect(12, 0, 128, 128, UxAdvSystem::kLoopOgg);
            if (skipping) s.enterSkip();
            // The screen redrawn at once; music and loop effect faded (over
            // 400 ms unless skipping) and stopped after it, though they loop.
            s.draw(-1, 1, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0x5, 0);
            if (skipping) s.leaveSkip();
            EXPECT_EQ(s.playingMusic(), -1) << skipping;
            EXPECT_EQ(s.playingLoop(), -1) << skipping;
        }
    });
}

TEST_F(AdvSystemMusic, TheMusicControlChangesTheVolumeDuringCrossFades) {
    AdvStartup::install();
    onScenario([&] {
        UxAdvSystem& s = *system_;
        EXPECT_EQ(s.playMusic(1, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
        std::atomic<bool> done{false};
        std::atomic<int> calls{0};
        // The render thread's part, through the effects' link: a passing
        // change each round, and the volume read back.
        std::thread control([&] {
            while (!done.load()) {
                EffectsServices::volumeMusicEx(&s, 80, 80, 0, EffectsServices::kMusicNoRecord);
                int left = 0;
                int right = 0;
                EffectsServices::getMusicVolume(&s, left, right);
                calls.fetch_add(1);
                std::this_thread::yield();
            }
        });
        PlayMusicParams again;
        again.id = 1;
        again.fade = 150;
        again.flags = PlayMusicParams::kLoop | PlayMusicParams::kForce;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.playMusic(again), UxAdvSystem::kMusicPlayed);
        s.stopMusic(100, -1);
        done.store(true);
        control.join();
        EXPECT_GT(calls.load(), 0);
        int left = 0;
        int right = 0;
        EXPECT_FALSE(s.getMusicVolume(left, right));
        EXPECT_EQ(left, 0) << "stopped music records nothing, the passing changes neither";
    });
}

}  // namespace
