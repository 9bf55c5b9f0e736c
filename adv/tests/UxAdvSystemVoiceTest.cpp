// The adventure system's voices: their file names, the voice archive and
// the patch voices, the voice slot and the second voice, the switches,
// character voices, the test voice that loops, and the environment voices
// that duck for the characters they name and notify the main viewport.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "adv/AdvServices.h"
#include "adv/tests/TestAdvSystem.h"
#include "audio/FCWaveChannel.h"
#include "foundation/UxArchiveBuildParams.h"
#include "host/FCScenario.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/TestWindow.h"
#include "viewport/FCLayerViewport.h"
#include "host/scobjLayerViewport.h"

namespace {

using adv::test::TestAdvSystem;

TEST(AdvSystemVoiceNames, GroupAndNumberArePaddedUpTo99999) {
    struct Case {
        int n;
        const char* name;
    };
    const Case cases[] = {{7, "res\\s\\v\\00\\00007.v"},
                          {12345, "res\\s\\v\\12\\12345.v"},
                          {99999, "res\\s\\v\\99\\99999.v"},
                          {100000, "res\\s\\v\\100\\100000.v"},
                          {1234567, "res\\s\\v\\1234\\1234567.v"}};
    for (const Case& c : cases) {
        FCString out("old");
        UxAdvSystem::createVoiceFilename(out, c.n);
        EXPECT_STREQ(out.getText(), c.name) << c.n;
    }
}

// A character of the voice tests: every one speaks with voices but 2.
class VoiceTestCharacter : public AdvServices::Character {
public:
    explicit VoiceTestCharacter(int id) : id_(id) {}
    void leave(int, int, int, int, int) override {}
    bool isValidVoice() const override { return id_ != 2; }

private:
    int id_;
};

class VoiceTestCharacters : public AdvServices::CharacterManager {
public:
    static constexpr int kCount = 4;
    VoiceTestCharacters() {
        for (int id = 0; id < kCount; ++id) characters_[id] = std::make_unique<VoiceTestCharacter>(id);
    }
    void exitEntry(int) override {}
    int getCharacterCount() const override { return kCount; }
    AdvServices::Character* character(int id) override {
        return id >= 0 && id < kCount ? characters_[id].get() : nullptr;
    }

private:
    std::unique_ptr<VoiceTestCharacter> characters_[kCount];
};

std::unique_ptr<AdvServices::CharacterManager> makeVoiceTestCharacters(UxAdvSystem&) {
    return std::make_unique<VoiceTestCharacters>();
}

// Voices made by sox as WAV data under their ".v" names (a ".v" file is
// read as a block stream, so they play as long noise: these tests watch
// channels and status only; UxAdvSystemTestVoiceTest hears a real block
// stream), the environment voice's effect "res/s/e/020.wav",
// and optionally an archive of set 32 in "res/" built from a separate
// folder.
class AdvSystemVoice : public adv::test::AdvSystemFixture {
protected:
    static constexpr double kVoiceSeconds = 0.25;
    // Files of this size or more stay out of the archive.
    static constexpr pf::DWORD kArchiveSizeLimit = 1000000;

    AdvSystemVoice() : previous_(AdvServices::installCharacterManagerMaker(makeVoiceTestCharacters)) {
        previousFolder_ = adv::test::currentFolder();
    }
    ~AdvSystemVoice() override {
        onScenario([&] {
            system_.reset();
            scenario_->stopSound(-1);
        });
        AdvServices::installCharacterManagerMaker(previous_);
        if (!previousFolder_.empty()) pf::SetCurrentDirectoryA(previousFolder_.c_str());
    }

    void makeSine(const std::string& relative, double seconds, int pitch) {
        const std::string path = drive_.hostPath(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(host::test::run("sox -n -t wav -r 44100 -c 2 -b 16 '" + path + "' synth " +
                                    std::to_string(seconds) + " sine " + std::to_string(pitch) + " gain -6"));
    }
    // Loose voices in res/s/v/, the environment effect, the system started.
    void start(std::initializer_list<int> looseVoices, std::initializer_list<int> archivedVoices) {
        for (int n : looseVoices) {
            FCString name;
            UxAdvSystem::createVoiceFilename(name, n);
            std::string relative = name.getText();
            for (char& c : relative)
                if (c == '\\') c = '/';
            makeSine(relative, kVoiceSeconds, 300 + n % 1000);
        }
        for (int n : archivedVoices) makeSine("voice/" + std::to_string(n) + ".v", kVoiceSeconds, 500);
        if (archivedVoices.size() != 0) {
            UxArchiveIdFile built;
            EXPECT_EQ(built.build("U:\\res", UxAdvSystem::kVoiceArchiveType, "U:\\voice",
                                  UxArchiveBuildParams::kCreateOutput, -1, kArchiveSizeLimit, 0, 0),
                      1);
        }
        makeSine("res/s/e/020.wav", 2, 700);
        pf::SetCurrentDirectoryA("U:\\");
        makeSystem(800, 600, true);
    }
    bool plays(int channel) { return scenario_->isChannelPlaying(channel); }
    int leftVolume(int channel) { return scenario_->getWaveDevice().getChannel(channel)->getLeftVolume(); }
    pf::DWORD status(int channel) { return scenario_->getWaveDevice().getChannel(channel)->getStatusWord(); }
    // The level a channel keeps for a volume (the channel's curve), taken
    // from a spare channel.
    int curved(int volume) {
        FCWaveChannel* spare = scenario_->getWaveDevice().getChannel(kSpareChannel);
        spare->setVolume(volume, volume);
        return spare->getLeftVolume();
    }
    static constexpr int kSpareChannel = 60;

    AdvServices::CharacterManagerMaker previous_;
    std::string previousFolder_;
};

TEST_F(AdvSystemVoice, SecondVoicePlaysBesideTheFirstAndStopsAlone) {
    start({7, 8}, {});
    onScenario([&] {
        UxAdvSystem& s = *system_;
        EXPECT_FALSE(s.isVoiceArchiveOpen());
        EXPECT_TRUE(s.isExistVoiceFile(7));
        EXPECT_FALSE(s.isExistVoiceFile(9));
        EXPECT_FALSE(s.isArchiveVoice(7)) << "no archive";

        EXPECT_TRUE(s.playVoice2(5, 7, nullptr, 256, 256, UxAdvSystem::kVoiceSlot, true, true, nullptr, false));
        EXPECT_TRUE(plays(2));
        EXPECT_TRUE(s.playVoice2(6, 8, nullptr, 256, 256, UxAdvSystem::kSecondVoice, true, true, nullptr, false));
        EXPECT_TRUE(plays(2)) << "the first voice plays on";
        EXPECT_TRUE(plays(3));
        EXPECT_EQ(s.soundChannels().voiceCharacter, 5);
        EXPECT_EQ(s.soundChannels().secondVoiceCharacter, 6);

        // A voice that must exist and does not: false, nothing stopped.
        EXPECT_FALSE(s.playVoice(9, nullptr, 256, 256, UxAdvSystem::kVoiceSlot, true, false, nullptr));
        EXPECT_TRUE(plays(2));

        s.stopVoice(UxAdvSystem::kSecondVoice);
        EXPECT_FALSE(plays(3));
        EXPECT_TRUE(plays(2));
        EXPECT_EQ(s.soundChannels().voiceCharacter, 5);
        EXPECT_EQ(s.soundChannels().secondVoiceCharacter, -1);

        s.stopVoice(UxAdvSystem::kAllVoices);
        EXPECT_FALSE(plays(2));
        EXPECT_EQ(s.soundChannels().voiceCharacter, -1);
    });
}

TEST_F(AdvSystemVoice, DisabledVoicesRefuseTheSlotButNotADeviceChannel) {
    start({7}, {});
    onScenario([&] {
        UxAdvSystem& s = *system_;
        EXPECT_TRUE(s.playVoice(7, nullptr, 256, 256, UxAdvSystem::kVoiceSlot, true, true, nullptr));
        s.disableVoice();
        EXPECT_TRUE(s.isDisableVoice());
        EXPECT_TRUE(s.checkCondition(0x2));
        EXPECT_FALSE(plays(2)) << "disabling stops the voices";
        EXPECT_FALSE(s.playVoice(7, nullptr, 256, 256, UxAdvSystem::kVoiceSlot, true, true, nullptr));
        EXPECT_FALSE(plays(2));
        // A device channel opens looping whatever the flags say.
        EXPECT_TRUE(s.playVoice(7, nullptr, 256, 256, 30, true, false, nullptr));
        EXPECT_TRUE(plays(30));
        EXPECT_NE(scenario_->getWaveDevice().getChannel(30)->getStatus() & FCWaveChannel::kLoop, 0U);
        s.stopVoice(30);
        EXPECT_FALSE(plays(30));
        s.enableVoice();
        EXPECT_FALSE(s.isDisableVoice());

        s.setSvdSkip(true);
        EXPECT_TRUE(s.isSvdSkip());
        EXPECT_TRUE(s.isDoSkip());
        s.setSvdSkip(false);
        EXPECT_FALSE(s.isDoSkip());
        EXPECT_FALSE(s.isSyncVoice());
        s.setSyncVoice(0);
        EXPECT_TRUE(s.isSyncVoice());
    });
}

TEST_F(AdvSystemVoice, TestVoiceRepeatsUntilStopped) {
    start({7, 8}, {});
    onScenario([&] {
        system_->testVoice(7, 3);
        EXPECT_TRUE(system_->playVoice(8, nullptr, 256, 256, UxAdvSystem::kSecondVoice, true, false, nullptr));
        EXPECT_TRUE(plays(2));
        EXPECT_NE(status(2) & FCWaveChannel::kLoop, 0U) << "the test voice loops";
        EXPECT_EQ(status(3) & FCWaveChannel::kLoop, 0U) << "a plain voice does not";
        EXPECT_EQ(system_->soundChannels().voiceCharacter, 3);
        system_->stopVoice(UxAdvSystem::kVoiceSlot);
        EXPECT_FALSE(plays(2));
    });
}

TEST_F(AdvSystemVoice, CharacterVoicesNeedASpeakerWithVoices) {
    start({7}, {});
    onScenario([&] {
        UxAdvSystem& s = *system_;
        struct Case {
            int character;
            int voice;
            bool played;
        };
        const Case cases[] = {
            {1, 7, false},   // below the speakers, though the voice exists
            {0, 7, false},   //
            {3, 7, true},    // a character with voices
            {2, 7, false},   // a character without voices
            {3, -1, false},  // no voice
            {10, 7, true},   // outside the manager: the file decides
            {10, 9, false},
        };
        for (const Case& c : cases) {
            s.stopVoice(UxAdvSystem::kAllVoices);
            EXPECT_EQ(s.playCharacterVoice(c.character, c.voice, 256, 256, nullptr), c.played)
                << c.character << " " << c.voice;
            EXPECT_EQ(plays(2), c.played) << c.character << " " << c.voice;
            if (c.played) {
                EXPECT_EQ(s.soundChannels().voiceCharacter, c.character);
            }
        }
    });
}

TEST_F(AdvSystemVoice, ArchiveVoicesAndPatchVoices) {
    start({7}, {7, 12345});
    onScenario([&] {
        UxAdvSystem& s = *system_;
        ASSERT_TRUE(s.isVoiceArchiveOpen());
        EXPECT_TRUE(s.isExistVoiceFile(12345));
        EXPECT_FALSE(s.isExistVoiceFile(8));
        EXPECT_TRUE(s.isArchiveVoice(7));
        s.setValidPatchVoice(true);
        EXPECT_TRUE(s.isValidPatchVoice());
        EXPECT_FALSE(s.isArchiveVoice(7)) << "the loose file is a patch";
        EXPECT_TRUE(s.isArchiveVoice(12345));
        s.setValidPatchVoice(false);

        // 12345 has no loose file: it plays from the archive.
        EXPECT_TRUE(s.playVoice(12345, nullptr, 256, 256, UxAdvSystem::kVoiceSlot, true, false, nullptr));
        EXPECT_TRUE(plays(2));
        // Missing from the archive: false, the current voice plays on.
        EXPECT_FALSE(s.playVoice(8, nullptr, 256, 256, UxAdvSystem::kVoiceSlot, false, false, nullptr));
        EXPECT_TRUE(plays(2));

        // An environment voice of kind 2 from the archive.
        s.playEnvVoiceEx(2, 7, 0, 256, 256, UxAdvSystem::kEnvVoiceVoice, nullptr);
        EXPECT_EQ(s.playingEnvVoice(2), 7);
        EXPECT_TRUE(plays(s.soundChannels().envVoiceChannel(2)));
        // A voice the archive lacks plays nothing, and the one before it
        // does not play on out of reach.
        const int old = s.soundChannels().envVoiceChannel(2);
        s.playEnvVoiceEx(2, 8, 0, 256, 256, UxAdvSystem::kEnvVoiceVoice, nullptr);
        EXPECT_FALSE(plays(old));
        EXPECT_FALSE(plays(s.soundChannels().envVoiceChannel(2)));
    });
}

TEST_F(AdvSystemVoice, EnvironmentVoicesDuckForTheirCharacters) {
    start({7}, {});
    onScenario([&] {
        TestAdvSystem& s = *system_;
        s.set_envVoice_volume(256, 256);
        s.set_envVoiceMin_volume(64, 64);
        s.playEnvVoiceEx(0, 20, 0, 200, 200, UxAdvSystem::kEnvVoiceWav, "3.7.-1");
        ASSERT_TRUE(s.isPlayEnvVoiceEx(0));
        const int channel = s.soundChannels().envVoiceChannel(0);
        const int full = curved(200);
        EXPECT_EQ(leftVolume(channel), full);

        // A voice of character 3 that ducks: register 36's level at once,
        // the notice with reason 2 on the voice channel.
        EXPECT_TRUE(s.playVoice2(3, 7, nullptr, 256, 256, UxAdvSystem::kVoiceSlot, true, false, nullptr, true));
        EXPECT_EQ(leftVolume(channel), curved(50));
        EXPECT_TRUE(s.isEnterEnvVoiceEx(0));
        ASSERT_EQ(s.voiceNotices.size(), 1U);
        EXPECT_EQ(s.voiceNotices[0], std::make_pair(2, 2));
        EXPECT_FALSE(s.enterEnvVoiceEx(0, 3)) << "entered already";

        FCLayerViewport* viewport = s.view()->getViewport();
        viewport->input().setPendingRequest(0xA00002);
        viewport->pendingResult().store(1);
        s.leaveEnvVoiceEx(-1);
        EXPECT_EQ(leftVolume(channel), full);
        EXPECT_FALSE(s.isEnterEnvVoiceEx(0));
        EXPECT_EQ(viewport->input().getPendingRequest(), -1);
        EXPECT_EQ(viewport->pendingResult().load(), 0);

        // Character 5 is not named: no ducking, no notice.
        EXPECT_TRUE(s.playVoice2(5, 7, nullptr, 256, 256, UxAdvSystem::kVoiceSlot, true, false, nullptr, true));
        EXPECT_EQ(leftVolume(channel), full);
        EXPECT_EQ(s.voiceNotices.size(), 1U);

        // Passing volume changes: the voice through the voice volume, the
        // environment voice through register 36 when ducked, unrecorded.
        s.set_voice_volume(5, 128);
        s.volumeCharacterVoice(5, 128, 128, 0, true);
        EXPECT_EQ(leftVolume(2), curved(64));
        s.volumeEnvVoiceEx(0, true, 256, 256, 0, true);
        EXPECT_EQ(leftVolume(channel), curved(64));
        int left = 0;
        int right = 0;
        EXPECT_TRUE(s.getEnvVoiceVolumeEx(0, left, right));
        EXPECT_EQ(left, 200);

        // Nothing entered: the viewport's notice is still reset.
        viewport->input().setPendingRequest(0x900002);
        viewport->pendingResult().store(1);
        s.leaveEnvVoiceEx(-1);
        EXPECT_EQ(viewport->input().getPendingRequest(), -1);
        EXPECT_EQ(viewport->pendingResult().load(), 0);
    });
}

TEST_F(AdvSystemVoice, EnvironmentVoicesAreRecordedStoppedAndMuted) {
    start({}, {});
    onScenario([&] {
        UxAdvSystem& s = *system_;
        auto entry = [&](int n) {
            SoundInfo info;
            s.copySoundInfo(info);
            return info.entry(SoundInfo::envVoiceEntry(n));
        };
        // Voice 9 is voice 1, kind 5 is ".wav".
        s.playEnvVoiceEx(9, 20, 0, 100, 120, 5, "4.-1");
        EXPECT_EQ(s.playingEnvVoice(1), 20);
        EXPECT_EQ(entry(1).flags, 0x301U);
        EXPECT_EQ(entry(1).keys, std::vector<std::int32_t>{4});
        int left = 0;
        int right = 0;
        EXPECT_TRUE(s.getEnvVoiceVolumeEx(1, left, right));
        EXPECT_EQ(right, 120);
        EXPECT_FALSE(s.getEnvVoiceVolumeEx(0, left, right));

        // The same id again changes nothing.
        s.playEnvVoiceEx(1, 20, 0, 10, 10, UxAdvSystem::kEnvVoiceWav, nullptr);
        EXPECT_EQ(entry(1).left, 100);

        const int channel = s.soundChannels().envVoiceChannel(1);
        s.stopEnvVoiceEx(1, 0, -1);
        EXPECT_FALSE(plays(channel));
        EXPECT_EQ(entry(1).id, -1);
        EXPECT_EQ(s.playingEnvVoice(1), -1);

        // Muted: recorded only.
        s.muteEnvVoice(true);
        s.playEnvVoiceEx(3, 20, 0, 100, 100, UxAdvSystem::kEnvVoiceOgg, nullptr);
        EXPECT_EQ(entry(3).id, 20);
        EXPECT_EQ(entry(3).fileKind(), UxAdvSystem::kEnvVoiceOgg);
        EXPECT_EQ(s.soundChannels().envVoiceChannel(3), -1);
        EXPECT_EQ(s.playingEnvVoice(3), -1);
    });
}

TEST_F(AdvSystemVoice, RestartAndRenewBringEnvironmentVoicesBack) {
    start({}, {});
    onScenario([&] {
        UxAdvSystem& s = *system_;
        s.playEnvVoiceEx(2, 20, 0, 100, 90, UxAdvSystem::kEnvVoiceWav, "3.-1");
        SoundInfo saved;
        s.stop_sound(saved);
        EXPECT_FALSE(s.isPlayEnvVoiceEx(2));
        EXPECT_EQ(saved.entry(SoundInfo::envVoiceEntry(2)).keys, std::vector<std::int32_t>{3});

        s.restart_sound(saved);
        EXPECT_EQ(s.playingEnvVoice(2), 20);
        EXPECT_TRUE(plays(s.soundChannels().envVoiceChannel(2)));
        SoundInfo live;
        s.copySoundInfo(live);
        EXPECT_EQ(live.entry(SoundInfo::envVoiceEntry(2)).keys, std::vector<std::int32_t>{3});
        EXPECT_EQ(live.entry(SoundInfo::envVoiceEntry(2)).right, 90);

        // A record without it stops it; the record with it plays it again.
        const int channel = s.soundChannels().envVoiceChannel(2);
        s.renew_sound(SoundInfo(), false);
        EXPECT_EQ(s.playingEnvVoice(2), -1);
        EXPECT_FALSE(plays(channel));
        s.renew_sound(live, false);
        EXPECT_EQ(s.playingEnvVoice(2), 20);
    });
}

}  // namespace
