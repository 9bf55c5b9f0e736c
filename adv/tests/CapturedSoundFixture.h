// The sound tests' system on the capture backend. A suite may hand the
// outputs to the fake clock (useFakeClock), which the test then moves in
// small steps while the scenario thread works (timedOnScenario, advanceFor);
// the scenario's own sleeps move it too, as far as they wait.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adv/tests/TestAdvSystem.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/FakeClockSteps.h"

namespace adv::test {

// The capture is chosen before the fixture's scenario opens its device (a
// first base of the fixture).
struct CaptureBackendFirst {
    CaptureBackendFirst() { pf::setSoundBackend(pf::SoundBackend::Capture); }
};

// Frames of the wave-out capture where either side is not silent.
inline long soundingWaveOutFrames() {
    const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
    long frames = 0;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 0 || bytes[i + 3] != 0) ++frames;
    }
    return frames;
}

class CapturedSoundFixture : private CaptureBackendFirst, public AdvSoundFixture {
protected:
    ~CapturedSoundFixture() override {
        // The real clock first: nothing of the shutdown waits for the test
        // to move the fake one.
        if (clock_) clock_->remove();
        onScenario([&] {
            system_.reset();
            scenario_->stopSound(-1);
        });
        pf::resetSoundSettings();
    }

    // The pieces made, the system started and the capture emptied.
    void startCaptured(std::initializer_list<SinePiece> pieces, int seconds) {
        startWithPieces(pieces, seconds);
        pf::clearCapturedSound();
    }
    // A stereo 16-bit sine of that length (sox) at "res/s/e/<name>.wav".
    void makeEffect(const std::string& name, const std::string& seconds, int pitch) {
        EXPECT_TRUE(host::test::run("sox -n -r 44100 -c 2 -b 16 '" + drive_.hostPath("res/s/e/" + name + ".wav") +
                                    "' synth " + seconds + " sine " + std::to_string(pitch) + " gain -6"));
    }
    // From here on the fake clock paces the outputs, the device's fades and
    // the effects, and only the test moves it: the scenario's sleeps wait
    // for it (a wait for a channel's end polls in sleeps, which would else
    // run the clock ahead of the output). Each step waits for the device's
    // thread to take the fade steps and refills it was handed. The capture
    // is emptied.
    void useFakeClock() {
        clock_.emplace();
        clock_->settleHandedOnWork();
        pf::clearCapturedSound();
    }
    // The work on a scenario thread; the milliseconds it took. On the fake
    // clock the test moves it in small steps meanwhile (at most 20 s of it),
    // and the result is the clock's advance during the work: work that
    // sleeps runs here, not in onScenario.
    unsigned timedOnScenario(const std::function<void()>& work) {
        if (clock_) return clock_->runPaced(work);
        unsigned elapsed = 0;
        onScenario([&] {
            const unsigned start = pf::timeGetTime();
            work();
            elapsed = pf::timeGetTime() - start;
        });
        return elapsed;
    }
    // The fake clock moved; the sleepers, the timers and the outputs have
    // each taken the move; the windows served.
    void advance(unsigned ms) { clock_->advance(ms); }
    void advanceFor(unsigned ms) { clock_->advanceFor(ms); }
    // Moves the fake clock until done answers true (at most 20 s of it).
    bool advanceUntil(const std::function<bool()>& done) { return clock_->advanceUntil(done); }
    static long soundingFrames() { return soundingWaveOutFrames(); }

private:
    std::optional<pf::testing::FakeClockSteps> clock_;
};

}  // namespace adv::test
