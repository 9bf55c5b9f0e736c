// A built-in environment type with its sound present: type 1001 opens
// sound 76 ("res\s\e\076.wav", made by sox) on the first channel of the new
// set, looping, with the type's default volume 96 on each side the caller
// leaves negative, then corrected by the environment volume of register 32
// and taken through the channel's volume curve.
#include <gtest/gtest.h>

#include "adv/tests/TestAdvSystem.h"
#include "audio/FCWaveChannel.h"
#include "audio/FCWaveDevice.h"
#include "host/FCScenario.h"
#include "platform/testing/ScopedFileOpenCount.h"

namespace {

class AdvSystemEnvType : public adv::test::AdvSoundFixture {
protected:
    AdvSystemEnvType() { startWithPieces({{"e/076", 440}}, 3); }
};

TEST_F(AdvSystemEnvType, Type1001PlaysSound76AtItsDefaultVolume) {
    struct Case {
        const char* what;
        int left, right;            // asked
        int envLeft, envRight;      // register 32
        int wantLeft, wantRight;    // before the curve
    };
    const Case cases[] = {
        {"(-1, 300) at full environment volume", -1, 300, 256, 256, 96, 300},
        {"(-1, 300) at half and quarter volume", -1, 300, 128, 64, 48, 75},
        {"(200, -1)", 200, -1, 256, 256, 200, 96},
    };
    onScenario([&] {
        UxAdvSystem& s = *system_;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            s.set_env_volume(c.envLeft, c.envRight);
            {
                platform::testing::ScopedFileOpenCount opens("U:\\res\\s\\e\\076.wav");
                s.playEnv(1001, 0, c.left, c.right);
                EXPECT_GE(opens.opens(), 1u) << "sound 76 opened";
            }
            EXPECT_EQ(s.playingEnv(), 1001);
            const int channel = s.soundChannels().envChannel(0);
            ASSERT_GE(channel, 0);
            const FCWaveChannel& sound = *scenario_->getWaveDevice().getChannel(channel);
            EXPECT_TRUE(sound.isPlaying());
            EXPECT_NE(sound.getStatusWord() & FCWaveChannel::kLoop, 0u) << "looping";
            EXPECT_EQ(sound.getLeftVolume(), FCWaveChannel::curveVolume(c.wantLeft));
            EXPECT_EQ(sound.getRightVolume(), FCWaveChannel::curveVolume(c.wantRight));
            s.stopEnv(0, -1, -1);
            EXPECT_FALSE(sound.isPlaying());
        }
    });
}

}  // namespace
