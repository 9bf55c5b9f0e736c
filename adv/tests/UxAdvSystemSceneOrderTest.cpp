// The order in which a restored scene's sounds start again: the
// environment voices 3, 2, 1 and 0, then the environment sound, the loop
// effect and the music. Every kind is given the same device channel, so
// that each start takes the channel over from the one before, and each
// entry its own volume: after a restore the channel's volume names the
// entry that started last. Taking that entry out and restoring again names
// the one before it, down to the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adv/tests/SceneBlocks.h"
#include "adv/tests/TestAdvSystem.h"
#include "audio/FCWaveChannel.h"
#include "audio/FCWaveDevice.h"
#include "host/FCScenario.h"

namespace {

constexpr int kSharedSoundChannel = 30;

struct ReplayEntry {
    int index;   // in the sound record
    int id;
    int volume;  // both sides
    int flags;
};

// The sound record's text for the entries given; the others empty.
std::string replayBlocks(const std::vector<ReplayEntry>& entries) {
    std::string text = "{\"sound\":{\"base\":61,\"count\":9,\"entries\":[";
    for (int i = 0; i < 9; ++i) {
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const ReplayEntry& e) { return e.index == i; });
        if (i > 0) text += ",";
        if (found == entries.end()) {
            text += "{\"id\":-1,\"left\":0,\"right\":0}";
        } else {
            const std::string v = std::to_string(found->volume);
            text += "{\"id\":" + std::to_string(found->id) + ",\"left\":" + v + ",\"right\":" + v +
                    ",\"flags\":" + std::to_string(found->flags) + "}";
        }
    }
    return text + "]}}";
}

class AdvSceneReplayOrder : public adv::test::AdvSoundFixture {
protected:
    AdvSceneReplayOrder() {
        // Room for the sound block and string register 204.
        scenario_->init(kClassName, 200, 256, kSystemRegisters, 0, "U:\\");
        startWithPieces({{"m/m03", 440}, {"e/012", 500}, {"e/076", 560}, {"e/031", 620}, {"e/032", 680},
                         {"e/033", 740}, {"e/034", 800}},
                        1);
        onScenario([&] {
            UxAdvSystem& s = *system_;
            s.set_music_volume(256, 256);
            s.set_env_volume(256, 256);
            s.set_envVoice_volume(256, 256);
            s.set_effect_volume(256, 256, UxAdvSystem::kPlainEffectKind);
            SoundChannels& c = s.soundChannels();
            c.music = {kSharedSoundChannel, kSharedSoundChannel};
            c.loop = {kSharedSoundChannel, kSharedSoundChannel};
            for (auto& set : c.env) set = {kSharedSoundChannel, -1, -1, -1};
            for (auto& voice : c.envVoice) voice = {kSharedSoundChannel, kSharedSoundChannel};
            c.resetIndexes();
        });
    }
};

TEST_F(AdvSceneReplayOrder, VoicesThenEnvironmentLoopEffectAndMusic) {
    // Environment voices of ".wav" sounds 31 to 34, environment type 1001
    // (sound 76), the loop effect 12 and music 3.
    std::vector<ReplayEntry> left = {{8, 34, 10, 0x300}, {7, 33, 20, 0x300}, {5, 32, 30, 0x300}, {3, 31, 40, 0x300},
                                     {2, 1001, 50, 0x200}, {1, 12, 60, 0x101},  {0, 3, 70, 0x41}};
    // The entries from the last to start to the first.
    const int lastFirst[] = {0, 1, 2, 3, 5, 7, 8};
    // Each round's sound block, made before the scenario thread needs it.
    std::vector<std::string> descriptions;
    std::vector<ReplayEntry> remaining = left;
    for (const int expected : lastFirst) {
        descriptions.push_back(replayBlocks(remaining));
        std::erase_if(remaining, [&](const ReplayEntry& e) { return e.index == expected; });
    }
    const auto blocks = adv::test::makeSceneBlocks(drive_, descriptions);
    for (std::size_t round = 0; round < std::size(lastFirst); ++round) {
        const int expected = lastFirst[round];
        SCOPED_TRACE("entries left: " + std::to_string(left.size()));
        int started = -1;
        onScenario([&] {
            SoundInfo cleared;
            system_->stop_sound(cleared);
            adv::test::writeSceneBlocks(*system_, blocks[round]);
            system_->restoreScene(-2, -2, -1);
            const FCWaveChannel& channel = *scenario_->getWaveDevice().getChannel(kSharedSoundChannel);
            EXPECT_TRUE(channel.isPlaying());
            for (const ReplayEntry& e : left) {
                if (channel.getLeftVolume() == FCWaveChannel::curveVolume(e.volume)) started = e.index;
            }
        });
        EXPECT_EQ(started, expected) << "the entry that started last";
        left.erase(std::remove_if(left.begin(), left.end(), [&](const ReplayEntry& e) { return e.index == expected; }),
                   left.end());
    }
}

}  // namespace
