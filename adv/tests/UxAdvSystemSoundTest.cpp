// The adventure system's sound settings in the system registers (volumes,
// corrections, mutes, music on voice, the movie settings), and the whole
// sound state taken out and stopped.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "adv/AdvServices.h"
#include "adv/tests/TestAdvSystem.h"
#include "host/FCScenario.h"

namespace {

using adv::test::AdvSystemFixture;
using adv::test::TestAdvSystem;

// A character manager with the test system's characters.
class SoundTestCharacters : public AdvServices::CharacterManager {
public:
    void exitEntry(int) override {}
    int getCharacterCount() const override { return TestAdvSystem::kCharacters; }
};

// The system argument is ignored, because the stub needs nothing from it.
std::unique_ptr<AdvServices::CharacterManager> makeSoundTestCharacters(UxAdvSystem&) {
    return std::make_unique<SoundTestCharacters>();
}

class AdvSystemSound : public AdvSystemFixture {
protected:
    // The maker is installed in the initialiser list, before the body builds the system, so the
    // system is built with the stub's maker in place. The maker that was there before is kept for
    // the destructor.
    AdvSystemSound() : previous_(AdvServices::installCharacterManagerMaker(makeSoundTestCharacters)) {
        makeSystem(800, 600, true);
    }
    ~AdvSystemSound() override {
        // The system goes first, on the scenario thread, and only then is the earlier maker put
        // back, so no system of this test is left when the maker changes.
        onScenario([&] { system_.reset(); });
        AdvServices::installCharacterManagerMaker(previous_);
    }

    // Registers are read and written directly, past the system's own setters and getters, so each
    // side can be judged alone. The index must be a valid one, since the item pointer is used
    // without a check.
    int sys(int i) { return *scenario_->getSysReg().item(i); }
    void setSys(int i, int v) { *scenario_->getSysReg().item(i) = v; }

    AdvServices::CharacterManagerMaker previous_;
};

TEST_F(AdvSystemSound, SettersWriteTheirRegisters) {
    struct Case {
        const char* what;
        std::function<void(TestAdvSystem&)> act;
        int reg;
        int expected;
    };
    // A stereo volume is packed with left in the high word and right in the low word, each from 0
    // to 256, so (1, 2) gives 0x10002. Character 1 has its mute in register 45 and its volume in
    // 46. The row for the unknown character 2 plants a 7 in register 48 to show that it stays.
    const Case cases[] = {
        {"music: a negative right takes 300, both clamped", [](TestAdvSystem& s) { s.set_music_volume(300, -1); },
         31, 0x01000100},
        {"environment: negatives clamp to 0", [](TestAdvSystem& s) { s.set_env_volume(-5, 20); }, 32, 0x14},
        {"environment voice", [](TestAdvSystem& s) { s.set_envVoice_volume(1, 2); }, 35, 0x10002},
        {"ducked environment voice", [](TestAdvSystem& s) { s.set_envVoiceMin_volume(64, 64); }, 36, 0x400040},
        {"effect: both negative give full volume", [](TestAdvSystem& s) { s.set_effect_volume(-1, -1, 16); }, 33,
         0x01000100},
        {"effect: a negative left takes the right", [](TestAdvSystem& s) { s.set_effect_volume(-1, 90, 16); }, 33,
         0x5A005A},
        {"system effect", [](TestAdvSystem& s) { s.set_effect_volume(100, -1, 80); }, 37, 0x640064},
        {"voice, individual off: register 34", [](TestAdvSystem& s) { s.set_voice_volume(5, 77); }, 34, 0x4D004D},
        {"voice, individual on: the character's register",
         [](TestAdvSystem& s) { s.enableIndividualVoice(); s.set_voice_volume(1, 999); }, 46, 256},
        {"voice, individual on: an unknown character changes nothing",
         [](TestAdvSystem& s) { s.sreg(48, 7); s.enableIndividualVoice(); s.set_voice_volume(2, 10); }, 48, 7},
        {"voice master, individual off", [](TestAdvSystem& s) { s.set_voice_master_volume(10); }, 9, 0x8100},
        {"voice master, individual on",
         [](TestAdvSystem& s) { s.enableIndividualVoice(); s.set_voice_master_volume(300); }, 9, 0x8100},
        {"music on voice: times, the leave time kept",
         [](TestAdvSystem& s) {
             // The result 0x10AB7B00 holds one time per byte: 1234 is kept in tens as 123 (0x7B),
             // the leave time keeps its 0xAB, and 1550 is kept in hundreds, rounded up to 16
             // (0x10), replacing the old 0x80.
             s.setValueMusicOnVoice(static_cast<int>(0x80AB0000U));
             s.setTimeMusicOnVoice(1234, UxAdvSystem::kKeepMusicOnVoiceTime, 1550);
         },
         38, 0x10AB7B00},
        {"music on voice: percent clamped, other bits kept",
         [](TestAdvSystem& s) { s.setValueMusicOnVoice(0x1200); s.setPercentMusicOnVoice(150); }, 38, 0x1264},
        {"movie quality keeps the volume", [](TestAdvSystem& s) { s.qualityMovie(0x13); }, 24, 0x30DC},
        {"mute music", [](TestAdvSystem& s) { s.muteMusic(true); }, 30, 0x10000},
        {"mute effects and system effects",
         [](TestAdvSystem& s) { s.muteEffect(true, 16); s.muteEffect(true, 80); }, 30, 0x220000},
        {"mute voice, individual off", [](TestAdvSystem& s) { s.muteVoice(0, true); }, 30, 0x80000},
        {"mute voice, individual on", [](TestAdvSystem& s) { s.enableIndividualVoice(); s.muteVoice(1, true); }, 45,
         1},
    };
    for (const Case& c : cases) {
        onScenario([&] {
            makeSystem(800, 600, true);
            // The registers belong to the scenario and outlive the rebuilt system. Register 30
            // holds the individual voice switch and the mutes, so a row that set them would change
            // the rows after it.
            setSys(30, 0);
            // Zero means that the master volume was not set yet, which is why both master rows end
            // at 0x8100: the mark 0x8000 plus the volume 256.
            setSys(9, 0);
            c.act(*system_);
        });
        EXPECT_EQ(sys(c.reg), c.expected) << c.what;
    }
}

TEST_F(AdvSystemSound, GettersAndCorrections) {
    onScenario([&] {
        TestAdvSystem& s = *system_;
        // A correction multiplies by the stored volume and divides by 256, dropping the fraction:
        // 256 × 96 / 256 is 96, and 100 × 96 / 256 is 37.5, so 37.
        setSys(31, 0x600060);
        int left = 256;
        int right = 100;
        s.correctMusicVolume(left, right);
        EXPECT_EQ(left, 96);
        EXPECT_EQ(right, 37);
        EXPECT_EQ(s.get_music_volume(), 0x60);

        // Left is 128 and right 64, so 200 becomes 100 and 50. The getter returns a single number,
        // the left one.
        setSys(37, 0x800040);
        left = right = 200;
        s.correctEffectVolume(left, right, 80);
        EXPECT_EQ(left, 100);
        EXPECT_EQ(right, 50);
        EXPECT_EQ(s.get_effect_volume(80), 0x80);

        // The values may be negative and keep their sign: −256 × 64 / 256 is −64. The true
        // argument selects the ducked volume in register 36.
        setSys(36, 0x400040);
        left = right = -256;
        s.correctEnvVoiceVolume(true, left, right);
        EXPECT_EQ(left, -64);

        // Individual volumes: master × character / 65536; register 9 not yet
        // set reads 256 and is marked.
        setSys(30, 1);
        setSys(9, 0);
        setSys(46, 128);
        // With the master at 256 and the character at 128, 255 × 32768 / 65536 is 127.5, which is
        // cut to 127.
        left = right = 255;
        s.correctVoiceVolume(1, left, right);
        EXPECT_EQ(left, 127);
        EXPECT_EQ(sys(9), 0x8100);
        // Character 7 is unknown to the system, so it reads as full volume and not muted.
        EXPECT_EQ(s.get_voice_volume(7), 256);
        EXPECT_FALSE(s.isMuteVoice(7));
        setSys(9, 0x8040);
        EXPECT_EQ(s.get_voice_master_volume(), 64);
        s.disableIndividualVoice();
        // With individual voices off the master reads as full, although 64 was stored just before.
        EXPECT_EQ(s.get_voice_master_volume(), 256);

        // The decoders below are static and work on the word they are given: 0x10 is 16 hundreds,
        // 0x7B is 123 tens and 0xAB is 171 tens. The register's own value is compared at the end
        // to show that they left it alone.
        const int value = s.getValueMusicOnVoice();
        EXPECT_EQ(UxAdvSystem::getDelayTimeMusicOnVoice(0x10AB7B00), 1600);
        EXPECT_EQ(UxAdvSystem::getEnterTimeMusicOnVoice(0x10AB7B00), 1230);
        EXPECT_EQ(UxAdvSystem::getLeaveTimeMusicOnVoice(0x10AB7B00), 1710);
        EXPECT_EQ(UxAdvSystem::getPercentVolumeMusicOnVoice(0x10AB7BE4), 100);
        EXPECT_EQ(s.getValueMusicOnVoice(), value);
    });
}

TEST_F(AdvSystemSound, SystemEffectSettingsReachTheHost) {
    onScenario([&] {
        // Type 80 is the system effect and 16 the ordinary one. Muting the first must reach the
        // scenario's engine sound and leave the second unmuted.
        system_->muteEffect(true, 80);
        EXPECT_TRUE(scenario_->isEngineSoundMuted());
        EXPECT_TRUE(system_->isMuteEffect(80));
        EXPECT_FALSE(system_->isMuteEffect(16));
        system_->muteEffect(false, 80);
        EXPECT_FALSE(scenario_->isEngineSoundMuted());

        EXPECT_FALSE(system_->isSystemMute());
        // This mute is set on the wave device itself, not in the registers, and it is taken back
        // so that the scenario's device does not stay muted.
        scenario_->getWaveDevice().setMuted(true);
        EXPECT_TRUE(system_->isSystemMute());
        scenario_->getWaveDevice().setMuted(false);
    });
}

TEST_F(AdvSystemSound, StopSoundTakesOutTheRecordAndFreesTheSlots) {
    onScenario([&] {
        TestAdvSystem& s = *system_;
        SoundChannels& channels = s.soundChannels();
        // A music channel is taken first, so that the plain stop has one to give up; afterwards
        // the channel reads −1.
        EXPECT_EQ(channels.toggleMusic(), 0);

        // The live record stays through the plain stop.
        SoundInfo copy;
        s.copySoundInfo(copy);
        EXPECT_EQ(copy.entry(SoundInfo::kMusic).id, -1);

        s.stop_sound();
        EXPECT_EQ(channels.musicChannel(), -1);

        SoundInfo out;
        // An entry is put into the target beforehand, so the equality below shows that the stop
        // replaces the whole record and does not merge into it. It also shows that the plain stop
        // left the live record as it was copied.
        out.recordEnv(3, 1, 1);
        s.stop_sound(out);
        EXPECT_EQ(out, copy);
        SoundInfo after;
        // The live record is read again after it was taken out, to check the state in which the
        // stop leaves it: −1 for the environment's left volume and 0 for the music's.
        s.copySoundInfo(after);
        EXPECT_EQ(after.entry(SoundInfo::kEnv).left, -1);
        EXPECT_EQ(after.entry(SoundInfo::kMusic).left, 0);
    });
}

}  // namespace
