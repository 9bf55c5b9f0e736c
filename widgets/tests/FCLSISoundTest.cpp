// A widget's event sounds reach the scenario object's engine-sound path as
// widget sounds: channel and volume from the sound's id, the file (or the
// channel's loaded sound) rewound, scaled and muted as widget sounds are.
#include "widgets/FCLSISound.h"

#include <gtest/gtest.h>

#include "audio/FCWaveChannel.h"
#include "host/FCScenario.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/TempDrive.h"

namespace {

using host::test::waveFile;
using platform::testing::TempDrive;

// Channel in the low 16 bits, volume in the high 16 bits.
constexpr pf::LONG soundId(int channel, int volume) { return (volume << 16) | channel; }

class WidgetSound : public ::testing::Test {
protected:
    WidgetSound() : drive_('T') {
        pf::setSoundBackend(pf::SoundBackend::Capture);
        drive_.writeFile("se/Click.wav", waveFile(44100, 2000));
    }
    ~WidgetSound() override { scenario_.stopSound(-1); }

    FCWaveChannel& channel(int number) { return *scenario_.getWaveDevice().getChannel(number); }

    TempDrive drive_;
    FCScenario scenario_;
};

TEST_F(WidgetSound, AnEventPlaysItsFileOnTheChannelAtTheVolumeOfItsId) {
    FCLSISound sounds;
    sounds.setSound(7, soundId(3, 200), "T:\\se\\Click.wav", &scenario_);
    EXPECT_EQ(sounds.play(1), 0) << "no sound for the event";
    EXPECT_FALSE(channel(3).isPlaying());

    sounds.play(7);
    EXPECT_TRUE(channel(3).isPlaying());
    FCIdString loaded;
    ASSERT_TRUE(scenario_.getSoundFile(3, loaded));
    EXPECT_STREQ(loaded.getText(), "click.wav");
    EXPECT_EQ(loaded.getId(), 200);

    // A widget sound is silenced by the engine-sound mute.
    scenario_.setEngineSoundMute(true);
    sounds.play(7);
    EXPECT_FALSE(channel(3).isPlaying());
}

TEST_F(WidgetSound, ASoundWithoutAFileRestartsTheChannelScaledByTheEngineSoundVolume) {
    FCLSISound sounds;
    sounds.setSound(7, soundId(3, 64), "T:\\se\\Click.wav", &scenario_);
    sounds.setSound(2, soundId(3, 200), nullptr, &scenario_);
    sounds.play(7);
    scenario_.setEngineSoundScale(128, 256);
    sounds.play(2);
    EXPECT_TRUE(channel(3).isPlaying()) << "the sound loaded on the channel";
    EXPECT_EQ(channel(3).getLeftVolume(), FCWaveChannel::curveVolume(100));
    EXPECT_EQ(channel(3).getRightVolume(), FCWaveChannel::curveVolume(200));
    FCIdString loaded;
    ASSERT_TRUE(scenario_.getSoundFile(3, loaded));
    EXPECT_EQ(loaded.getId(), 64) << "the file's entry stays as it was";
}

TEST_F(WidgetSound, TheFirstPlayerStaysAndEventsPastSevenAreIgnored) {
    FCScenario other;
    FCLSISound sounds;
    EXPECT_EQ(sounds.play(0), 0) << "no player";
    sounds.setSound(8, soundId(3, 200), "T:\\se\\Click.wav", &scenario_);
    EXPECT_EQ(sounds.getPlayer(), &scenario_) << "the player is taken even for an ignored event";
    sounds.play(8);
    EXPECT_FALSE(channel(3).isPlaying());

    sounds.setSound(0, soundId(4, 100), "T:\\se\\Click.wav", &other);
    EXPECT_EQ(sounds.getPlayer(), &scenario_);
    sounds.play(0);
    EXPECT_TRUE(channel(4).isPlaying());
    EXPECT_FALSE(other.getWaveDevice().getChannel(4)->isPlaying());

    // A later sound for the event replaces the earlier one.
    sounds.setSound(0, soundId(5, 100), "T:\\se\\Click.wav", nullptr);
    sounds.play(0);
    EXPECT_TRUE(channel(5).isPlaying());
}

}  // namespace
