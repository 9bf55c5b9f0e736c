// Fireworks through the scheduler's fireworks slot, pass by pass on the fake
// clock, with the scenario's sound captured: the sort key and getters,
// pending bursts in the manual mode (never in the automatic one), the burst
// sounds and the rules that drop them, the stop, and an effect without
// generators.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "SchedulerFixture.h"
#include "audio/FCWaveChannel.h"
#include "audio/FCWaveDevice.h"
#include "effects/TmAsyncFireworks.h"
#include "host/FCScenario.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/TempDrive.h"

namespace effects::test {
namespace {

constexpr int kFireworksFrames = 2205;
constexpr int kFireworksLid = 10;
constexpr int kFireworksChannel = 4;

// The sample value of sound file k.
std::int16_t fireworksLevel(int k) { return static_cast<std::int16_t>((k + 1) * 500); }

// Sound is captured at the pace of the fake clock, from the scenario's wave
// device on: the backend is chosen before the fixture makes the device.
struct FireworksCapture {
    FireworksCapture() { pf::setSoundBackend(pf::SoundBackend::Capture); }
};

class MutingLink : public TestSystemLink {
public:
    bool isMuteEffect(UxAdvSystem& /*system*/, int kind) override { return kind == 16; }
};

class Fireworks : private FireworksCapture, public SchedulerFixture {
protected:
    Fireworks() {
        pf::installFakeClock(1000);
        for (int layer = kFireworksLid; layer < kFireworksLid + 3; ++layer) {
            viewport_->createLayer(layer, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, -2,
                                   16, -1, 0);
        }
        for (int k = 0; k < 8; ++k) {
            drive_.writeFile("s" + std::to_string(k) + ".wav", host::test::waveFile(kFireworksFrames, fireworksLevel(k)));
            names_.push_back(drive_.root() + "s" + std::to_string(k) + ".wav");
        }
        startWithoutRenderThread();
        tick();
    }
    ~Fireworks() override {
        scheduler_->tmAllExitFireworks();
        onScenario([&] { scenario_->stopSound(-1); });
        pf::removeFakeClock();
        pf::resetSoundSettings();
    }

    // count generators from layer 10, sounds on channelCount channels from
    // channel 4 (none for 0).
    void init(int count, int channelCount) {
        const auto name = [&](int k) { return channelCount > 0 ? names_[k].c_str() : nullptr; };
        scheduler_->tmInitFireworks(0, kFireworksLid, count, 0, 0, kWidth, kHeight, kFireworksChannel, channelCount,
                                    name(0), name(1), name(2), name(3), name(4), name(5), name(6), name(7));
    }
    // A burst of count chips rising from (32, 40) that burns a few passes.
    void burst(int index, int count, int sound, int x = 32, int y = 40) {
        scheduler_->tmPrepareFireworks(0, index, count, x, y, 0, sound);
        scheduler_->tmPrepareFireworksChips(0, index, 0, count, 1, 3, 0, 1, 0, 0, 10.0f, 0.0f, 0.5f, 0.0f, 0, -1);
    }
    FCEFFireworks& generator(int index) { return *scheduler_->fireworksAt(0)->generator(index); }
    void pass() {
        pf::advanceFakeClock(TmAsyncFireworks::kPassInterval);
        tick();
    }
    // The capture played on by steps of the clock until `done` holds. The
    // mixer is a thread of its own that a loaded machine may keep waiting,
    // so the bound is generous real time, not a count of steps.
    bool stepUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            pf::advanceFakeClock(20);
            pf::settleSoundOutputs();
        }
        return true;
    }
    // Played on until no channel sounds and every buffer the mixer wrote
    // has been heard.
    void drain() {
        EXPECT_TRUE(stepUntil([&] {
            FCWaveDevice& device = scenario_->getWaveDevice();
            return !anyChannelPlaying() && (!device.isOpen() || device.isResting());
        })) << "the sounds did not end";
    }
    bool anyChannelPlaying() {
        for (int channel = 0; channel < 64; ++channel) {
            if (scenario_->isChannelPlaying(channel)) return true;
        }
        return false;
    }
    // The sample values heard since the last clear, and how many samples
    // sounded.
    std::set<int> heard(std::size_t* sounding = nullptr) {
        const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
        std::set<int> values;
        std::size_t count = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto value = static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8));
            if (value == 0) continue;
            values.insert(value);
            ++count;
        }
        if (sounding != nullptr) *sounding = count;
        return values;
    }

    platform::testing::TempDrive drive_{'W'};
    std::vector<std::string> names_;
};

TEST_F(Fireworks, SortKeyLayersAreaAndTheIdsThatHaveNoEffect) {
    scheduler_->tmInitFireworks(0, kFireworksLid, 3, 40, 30, -20, 10, 0, 0, nullptr);
    scheduler_->tmInitFireworks(1, kFireworksLid, 3, 40, 30, -20, 10, 0, 0, nullptr);
    EXPECT_EQ(scheduler_->fireworksAt(1), nullptr);
    scheduler_->tmExecFireworks(0, true);
    EXPECT_EQ(scheduler_->fireworksAt(0)->getCmpValue(), 12);
    int lid = 0;
    int count = 0;
    scheduler_->fireworksAt(0)->getLayerData(lid, count);
    EXPECT_EQ(lid, 10);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(scheduler_->tmGetLidFireworks(0), 10);
    EXPECT_EQ(scheduler_->tmGetLidFireworks(1), 0);
    FCRect area;
    EXPECT_TRUE(scheduler_->tmGetAreaFireworks(0, area));
    EXPECT_EQ(area.getLeft(), 20);
    EXPECT_EQ(area.getRight(), 40);
    EXPECT_EQ(area.getBottom(), 40);
    FCRect untouched;
    EXPECT_FALSE(scheduler_->tmGetAreaFireworks(1, untouched));

    // Each generator draws into its own layer.
    burst(2, 4, -1);
    tick();
    pass();
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) drawn += scheduler_->view()->getLayerSurface(12)->getPixel(x, y) != 0 ? 1 : 0;
    }
    EXPECT_GT(drawn, 0);
}

TEST_F(Fireworks, WithoutGeneratorsTheEffectDoesNothingUntilItsStop) {
    for (int count : {0, 30, -1}) {
        SCOPED_TRACE(count);
        scheduler_->tmInitFireworks(0, kFireworksLid, count, 0, 0, 64, 48, 0, 0, nullptr);
        EXPECT_EQ(scheduler_->fireworksAt(0)->getLayerCount(), 0);
        scheduler_->tmPrepareFireworks(0, 0, 4, 10, 10, 0, 3);
        scheduler_->tmExecFireworks(0, true);
        tick();
        for (int i = 0; i < 3; ++i) pass();
        EXPECT_TRUE(scheduler_->fireworksAt(0)->isExec());
        scheduler_->tmStopFireworks(0);
        pass();
        EXPECT_FALSE(scheduler_->fireworksAt(0)->isExec());
        scheduler_->tmExitFireworks(0, true, false);
        EXPECT_EQ(scheduler_->fireworksAt(0), nullptr);
    }
}

TEST_F(Fireworks, ManualModeFiresAPendingBurstOnceTheGeneratorIsIdleAndRepeatsIt) {
    init(1, 0);
    burst(0, 4, -1);
    scheduler_->tmExecFireworks(0, true);
    tick();
    pass();
    ASSERT_EQ(generator(0).state(), FCEFFireworks::kBurning);
    burst(0, 6, -1, 10, 20);
    EXPECT_TRUE(generator(0).isPreparing());
    EXPECT_EQ(generator(0).getChipCount(), 4) << "held while the first burst burns";
    scheduler_->tmPrepareFireworksChipsEnd(0, 0);
    int passes = 0;
    while (generator(0).getChipCount() != 6 && passes++ < 50) pass();
    EXPECT_EQ(generator(0).getX(), 10);
    EXPECT_EQ(generator(0).getY(), 20);
    EXPECT_EQ(generator(0).getGroupCount(), 1);
    EXPECT_EQ(generator(0).getPendingCount(), -1);

    // Once it has burned out, the recorded groups fire again elsewhere.
    passes = 0;
    while (generator(0).getX() == 10 && passes++ < 50) pass();
    EXPECT_NE(generator(0).getX(), 10);
    EXPECT_EQ(generator(0).getChipCount(), 6);
}

TEST_F(Fireworks, AutomaticModeNeverFiresAPendingBurst) {
    init(1, 0);
    burst(0, 4, TmAsyncFireworks::kBurstSound);
    scheduler_->tmExecFireworks(0, true);
    tick();
    pass();
    burst(0, 6, TmAsyncFireworks::kBurstSound, 10, 20);
    scheduler_->tmPrepareFireworksChipsEnd(0, 0);
    for (int i = 0; i < 30; ++i) pass();
    EXPECT_EQ(generator(0).getChipCount(), 4);
    EXPECT_EQ(generator(0).getPendingCount(), 6);
}

TEST_F(Fireworks, EachBurstStartsItsSoundAndASecondWithin100MsOrIndexMinusOneStaysSilent) {
    init(3, 2);
    burst(0, 4, 3);
    burst(1, 4, 5);
    burst(2, 4, -1);
    pf::clearCapturedSound();
    scheduler_->tmExecFireworks(0, true);
    tick();
    int bursts = 0;
    for (int i = 0; i < 20; ++i) {
        if (generator(0).state() != FCEFFireworks::kIdle && generator(0).getTime() == 0.0f) ++bursts;
        pass();
        drain();
    }
    ASSERT_GE(bursts, 2) << "the first burst and at least one repeat";
    std::size_t sounding = 0;
    EXPECT_EQ(heard(&sounding), (std::set<int>{fireworksLevel(3)}));
    EXPECT_EQ(sounding, static_cast<std::size_t>(bursts) * kFireworksFrames * 2);
}

TEST_F(Fireworks, ABurstSoundWithin100MsOfThePreviousIsDropped) {
    const int three = fireworksLevel(3);
    const int five = fireworksLevel(5);
    for (pf::DWORD gap : {80u, 120u}) {
        SCOPED_TRACE(gap);
        init(2, 2);
        burst(0, 4, 3);
        pf::clearCapturedSound();
        scheduler_->tmExecFireworks(0, true);
        tick();
        pass();
        // The second generator's burst starts at the next pass, gap ms on.
        burst(1, 4, 5);
        pf::advanceFakeClock(gap);
        tick();
        ASSERT_GT(generator(1).getTime(), 0.0f);
        drain();
        // The two may sound together in one block (their sum).
        const std::set<int> values = heard();
        EXPECT_TRUE(values.count(three) + values.count(three + five) > 0) << "sound 3";
        EXPECT_EQ(values.count(five) + values.count(three + five) > 0, gap >= 100) << "sound 5";
        scheduler_->tmExitFireworks(0, false, false);
        onScenario([&] { scenario_->stopSound(-1); });
        drain();
    }
}

TEST_F(Fireworks, ABurstFindingEveryChannelBusyOrSoundsMutedStaysSilent) {
    drive_.writeFile("long.wav", host::test::waveFile(44100 * 4, 77));
    onScenario([&] {
        scenario_->loadSoundEx(kFireworksChannel, (drive_.root() + "long.wav").c_str(), 0, 0, nullptr, 0, 20,
                               nullptr);
        scenario_->playSound(kFireworksChannel, true);
    });
    ASSERT_TRUE(scenario_->isChannelPlaying(kFireworksChannel));
    EXPECT_FALSE(scenario_->isChannelPlaying(-1));
    EXPECT_FALSE(scenario_->isChannelPlaying(64));
    init(1, 1);
    burst(0, 4, 3);
    pf::clearCapturedSound();
    scheduler_->tmExecFireworks(0, true);
    tick();
    pass();
    // On until the long sound is heard: the bursts have had their chance
    // to sound by then.
    EXPECT_TRUE(stepUntil([&] { return heard().count(77) != 0; }));
    EXPECT_EQ(heard(), (std::set<int>{77})) << "the long sound alone";
    onScenario([&] { scenario_->stopSound(kFireworksChannel); });
    drain();

    MutingLink muting;
    EffectsServices::installSystemLink(&muting);
    init(1, 2);
    burst(0, 4, 3);
    pf::clearCapturedSound();
    scheduler_->tmExecFireworks(0, true);
    tick();
    pass();
    drain();
    EXPECT_EQ(heard().count(fireworksLevel(3)), 0u);
    EffectsServices::installSystemLink(&link_);
}

TEST_F(Fireworks, TheAutomaticModeWithoutRecordedGroupsIsSilent) {
    init(2, 2);
    pf::clearCapturedSound();
    scheduler_->tmExecFireworks(0, true);
    tick();
    for (int i = 0; i < 10; ++i) {
        pass();
        drain();
    }
    EXPECT_TRUE(heard().empty());

    // With a burst, its start and each repeat sound.
    burst(0, 4, TmAsyncFireworks::kBurstSound);
    for (int i = 0; i < 20; ++i) {
        pass();
        drain();
    }
    EXPECT_EQ(heard(), (std::set<int>{fireworksLevel(0)}));
}

TEST_F(Fireworks, AfterTheStopNothingFiresAndTheEffectEndsWithItsLastBurst) {
    init(2, 0);
    burst(0, 4, -1);
    scheduler_->tmExecFireworks(0, true);
    tick();
    pass();
    scheduler_->tmStopFireworks(0);
    int passes = 0;
    int idlePasses = 0;
    while (scheduler_->fireworksAt(0)->isExec() && passes++ < 50) {
        idlePasses += generator(0).state() == FCEFFireworks::kIdle ? 1 : 0;
        pass();
    }
    EXPECT_EQ(idlePasses, 1) << "it ends in the first pass without sparks";
    EXPECT_FALSE(scheduler_->fireworksAt(0)->isExec());
    EXPECT_EQ(generator(0).state(), FCEFFireworks::kIdle);
    const float time = generator(0).getTime();
    pass();
    EXPECT_EQ(generator(0).getTime(), time) << "no repeat after the end";
    scheduler_->tmExitFireworks(0, true, true);
    EXPECT_EQ(scheduler_->fireworksAt(0), nullptr);
    EXPECT_EQ(scheduler_->view()->getLayerSurface(kFireworksLid), nullptr);
    EXPECT_EQ(scheduler_->view()->getLayerSurface(kFireworksLid + 1), nullptr);
    EXPECT_NE(scheduler_->view()->getLayerSurface(kFireworksLid + 2), nullptr);
}

}  // namespace
}  // namespace effects::test
