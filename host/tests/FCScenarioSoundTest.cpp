// The scenario object's sound by name: how often a file plays, which named
// object a channel drives for lip sync, the layer viewport told of a stop;
// and the hit wait with and without a hit-wait area.
#include "host/FCScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "audio/FCWaveChannel.h"
#include "audio/FCWaveNotify.h"
#include "host/FCSCObjects.h"
#include "host/HostServices.h"
#include "host/ScenarioAnimation.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/windows/InputRouter.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/TempDrive.h"
#include "viewport/FCHitret.h"
#include "viewport/FCLayerViewport.h"

namespace {

using host::test::serveUntil;
using host::test::waveFile;
using platform::testing::TempDrive;

// The level is not zero, so a sample of the file can be told from silence in the capture.
constexpr int kFrames = 4410;
constexpr std::int16_t kLevel = 1000;

// The sounding samples captured since the last clear.
std::size_t soundingSamples() {
    // The capture is a row of bytes with two to a sample. A sample counts as sounding when either
    // byte is not zero, and the loop's bound leaves out a single byte at the end.
    const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) count += (bytes[i] | bytes[i + 1]) != 0 ? 1 : 0;
    return count;
}

// A lip-sync listener: counts the blocks it hears.
class Mouth : public FCWaveNotify {
public:
    void onSound(int) override { ++sounds; }
    // Atomic, so that the count may be raised on one thread while the test reads it on another.
    std::atomic<int> sounds{0};
};

// The area maker is a plain function pointer and has no state, so the areas reach the fixture's
// listener through this pointer.
Mouth* theMouth = nullptr;

// An otherwise quiet area that offers a listener for lip sync. Areas made while a fixture lives
// share that fixture's one Mouth.
class MouthArea : public host::test::QuietAnimationArea {
public:
    explicit MouthArea(const char* name) : QuietAnimationArea(name) {}
    FCWaveNotify* waveNotify() override { return theMouth; }
};

ScenarioAnimationArea* makeMouthArea(const char* name) { return new MouthArea(name); }

// Sound is captured as fast as the mixer makes it, from the scenario's wave
// device on: the backend is chosen before the fixture makes the device.
struct CaptureFirst {
    CaptureFirst() {
        pf::setSoundBackend(pf::SoundBackend::Capture);
        pf::setCaptureFast(true);
    }
};

// Bases are constructed in the order of this list. With the two exchanged, the fixture would make
// its wave device before the capture backend is chosen.
class ScenarioSound : private CaptureFirst, public host::test::ScenarioFixture {
protected:
    ScenarioSound() {
        // The members are complete before this body runs, so the drive is there to take the file.
        drive_.writeFile("voice.wav", waveFile(kFrames, kLevel));
        previousSequenceMaker_ = HostServices::installAnimationSequenceMaker(nullptr);
        previousAreaMaker_ = HostServices::installAnimationAreaMaker(&makeMouthArea);
        theMouth = &mouth_;
        setCurrentScenario(scenario_.get());
    }
    ~ScenarioSound() override {
        // Done in the destructor's body, while mouth_ and drive_ still exist: a channel may still
        // be connected to the listener and must be gone before it.
        onScenario([&] {
            scenario_->stopSound(-1);
            scenario_.reset();
        });
        // The pointer set in the constructor is not an owner, so it is cleared once the scenario
        // is gone.
        setCurrentScenario(nullptr);
        HostServices::installAnimationSequenceMaker(previousSequenceMaker_);
        HostServices::installAnimationAreaMaker(previousAreaMaker_);
        theMouth = nullptr;
        pf::resetSoundSettings();
    }

    // Looks the channel up at each call and dereferences it unchecked, so the id must be one the
    // device has.
    FCWaveChannel& channel(int id) { return *scenario_->getWaveDevice().getChannel(id); }
    // Serves the host while it waits. The sound must already have been started, or the wait would
    // be over at once.
    bool waitForEnd(int id) {
        return serveUntil([&] { return !channel(id).isPlaying(); });
    }

    TempDrive drive_{'W'};
    Mouth mouth_;
    HostServices::AnimationSequenceMaker previousSequenceMaker_ = nullptr;
    HostServices::AnimationAreaMaker previousAreaMaker_ = nullptr;
};

TEST_F(ScenarioSound, AFileCountedBelowTwoPlaysOnceElseOneMoreTimeThanItsCount) {
    struct Case {
        int count;
        int plays;
    };
    // Counts 0 and 1 both give one play, and a larger count gives one more than itself, so 3 gives
    // 4.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 4}}) {
        SCOPED_TRACE(c.count);
        // Clears the capture so that each case counts its own samples only.
        pf::clearCapturedSound();
        onScenario([&] { scenario_->playSoundFile("W:\\voice.wav", c.count, 0, nullptr); });
        ASSERT_TRUE(waitForEnd(0));
        // The channel can be done before its last samples are captured, so the output is settled
        // before counting.
        pf::settleSoundOutputs();
        // Each frame appears as two samples in the capture. One play gives 4410 * 2 = 8820, and
        // four give 35280.
        EXPECT_EQ(soundingSamples(), static_cast<std::size_t>(kFrames) * 2 * c.plays);
    }
    // The player's wave code plays the file the same way, once.
    pf::clearCapturedSound();
    onScenario([&] { scenario_->playPlayerFile(FCScenario::kPlayerWave, "W:\\voice.wav"); });
    ASSERT_TRUE(waitForEnd(0));
    pf::settleSoundOutputs();
    EXPECT_EQ(soundingSamples(), static_cast<std::size_t>(kFrames) * 2);
}

TEST_F(ScenarioSound, OnlyAnAnimationAreaNamedForLipSyncIsDriven) {
    onScenario([&] {
        ASSERT_NE(scenario_->create("mouth", FCSCType::kAnimationArea, 0, 0, 0, 0, 0, 0, 0), nullptr);
        ASSERT_NE(scenario_->create("picture", FCSCType::kSurface, 0, 0, 0, 0, 0, 0, 0), nullptr);
        scenario_->playSoundChannel(2, "W:\\voice.wav", "picture", 0, 0);
    });
    // detachNotify answers true when the slot held nothing and false when it held a listener. The
    // tests below read slots 0 and 1 in the same way.
    EXPECT_TRUE(channel(2).detachNotify(0)) << "a surface's name attaches nothing";
    ASSERT_TRUE(waitForEnd(2));
    EXPECT_EQ(mouth_.sounds.load(), 0);

    onScenario([&] { scenario_->playSoundChannel(1, "W:\\voice.wav", "mouth", 0, 0); });
    EXPECT_EQ(mouth_.getChannel(), &channel(1));
    ASSERT_TRUE(waitForEnd(1));
    // How many blocks a file is cut into is left open, so any number above zero will do.
    EXPECT_GT(mouth_.sounds.load(), 0);

    // The full form takes the area by the same rule, and its notify object.
    Mouth told;
    onScenario([&] {
        // Carries two listeners at once: the notify object goes to slot 0 and the named area's
        // listener to slot 1.
        scenario_->loadSoundFull(3, "W:\\voice.wav", &told, "missing", 0, 0, 20, nullptr, 0, 0, 0, 0, 0, 0);
    });
    EXPECT_EQ(told.getChannel(), &channel(3));
    EXPECT_FALSE(channel(3).detachNotify(0)) << "the notify object is set";
    EXPECT_TRUE(channel(3).detachNotify(1)) << "and no area for a missing name";

    // The music open takes the area by the same rule.
    onScenario([&] {
        const pf::ULONG keys[3] = {0, 0, 0};
        scenario_->openMusic(6, "W:\\voice.wav", nullptr, "mouth", 0, 0, 20, nullptr, keys, 0, 0, 0);
    });
    // The same listener was connected to channel 1 above. It knows one channel at a time, and now
    // that is 6.
    EXPECT_EQ(mouth_.getChannel(), &channel(6));
    EXPECT_TRUE(channel(6).hasDecoder());
}

TEST_F(ScenarioSound, TheViewsLayerViewportLearnsItsChannelAndAnEmptyViewNone) {
    onScenario([&] {
        scenario_->createLayerViewportWindow("layers", nullptr, FCRect(0, 0, 64, 48), nullptr, 0, 1);
    });
    // The wrapper finds its window by name, so the layer viewport has to be made first.
    scobjLayerViewport view("layers");
    ASSERT_NE(view.getViewport(), nullptr);
    onScenario([&] { scenario_->playSoundChannelNotify(4, "W:\\voice.wav", &view, nullptr, 0, 0); });
    EXPECT_EQ(view.getViewport()->getChannel(), &channel(4));
    EXPECT_FALSE(channel(4).detachNotify(0));
    ASSERT_TRUE(waitForEnd(4));

    // The wrapper itself exists but has no viewport behind it. Passing its address must work like
    // passing no view at all.
    scobjLayerViewport nothing("missing");
    onScenario([&] {
        scenario_->loadSoundNotifyView(5, "W:\\voice.wav", &nothing, nullptr, 0, 0, 20);
    });
    EXPECT_TRUE(channel(5).detachNotify(0));
    EXPECT_TRUE(channel(5).hasDecoder()) << "loaded, not started";
    EXPECT_FALSE(channel(5).isPlaying());
}

// The sum proves two things at once: that this callback ran and that the wait time reached it. A
// wait of 7 gives 1007.
int decideAfter(FCHitretDataContainer& data) { return 1000 + data.getWaitTime(); }

TEST_F(ScenarioSound, TheHitWaitIsTheAreasOrTheManagersDecideWait) {
    onScenario([&] {
        ASSERT_NE(scenario_->create("hit", FCSCType::kHitret, reinterpret_cast<std::intptr_t>(&decideAfter), 0, 0, 0,
                                    0, 0, 0),
                  nullptr);
        ASSERT_NE(scenario_->create("picture", FCSCType::kSurface, 0, 0, 0, 0, 0, 0, 0), nullptr);
        EXPECT_EQ(scenario_->waitHit("hit", 7), 1007);
        // An object that is not a hit-wait area answers 0 without waiting, and so does an unknown
        // name.
        EXPECT_EQ(scenario_->waitHit("picture", 7), 0);
        EXPECT_EQ(scenario_->waitHit("missing", 7), 0);
        scenario_->createViewportWindow("view", nullptr, FCRect(0, 0, 64, 48), nullptr, 0, 0);
    });

    // Without a name: a click on a viewport decides.
    FCVWin* view = scenario_->findWindow("view");
    ASSERT_NE(view, nullptr);
    int result = 0;
    std::atomic<bool> done{false};
    // The wait blocks until a click decides it, so it gets its own thread while this one serves
    // the window and sends the mouse input. done is set after result, and result is read only
    // after the join.
    std::thread scenario([&] {
        result = scenario_->waitHit(nullptr, 100);
        done = true;
    });
    // A click sent before the wait listens would be lost, and the wait would not see it.
    EXPECT_TRUE(serveUntil([&] { return manager_->isInputArmed(); }));
    // 10, 10 lies inside the 64 by 48 viewport. The router takes screen positions, hence the
    // conversion.
    pf::POINT point{10, 10};
    pf::ClientToScreen(view->getHwnd(), &point);
    pf::routeMouse(pf::WM_LBUTTONDOWN, point);
    pf::routeMouse(pf::WM_LBUTTONUP, point);
    EXPECT_TRUE(serveUntil([&] { return done.load(); }));
    scenario.join();
    EXPECT_EQ(result, 13);
}

// A scenario that was given no manager must answer at once instead of waiting, and must find no
// area to drive.
TEST(FCScenarioSoundAlone, WithoutAManagerTheHitWaitAnswersZero) {
    FCScenario scenario;
    EXPECT_EQ(scenario.waitHit(nullptr, 1), 0);
    EXPECT_EQ(scenario.findLipSyncArea("any"), nullptr);
}

}  // namespace
