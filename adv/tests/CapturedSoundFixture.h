// The sound tests' system on the capture backend, paced by the real clock:
// the scenario's waits for the end of a channel sleep in rounds of 100 ms,
// which under the fake clock would move it ahead of the output without
// bound.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "adv/tests/TestAdvSystem.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"

namespace adv::test {

// The capture is chosen before the fixture's scenario opens its device.
struct CaptureBackendFirst {
    CaptureBackendFirst() { pf::setSoundBackend(pf::SoundBackend::Capture); }
};

class CapturedSoundFixture : private CaptureBackendFirst, public AdvSoundFixture {
protected:
    ~CapturedSoundFixture() override {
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
    // The work on the scenario thread; the milliseconds it took.
    unsigned timedOnScenario(const std::function<void()>& work) {
        unsigned elapsed = 0;
        onScenario([&] {
            const unsigned start = pf::timeGetTime();
            work();
            elapsed = pf::timeGetTime() - start;
        });
        return elapsed;
    }
    // Frames of the wave-out capture where either side is not silent.
    static long soundingFrames() {
        const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
        long frames = 0;
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
            if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 0 || bytes[i + 3] != 0) ++frames;
        }
        return frames;
    }
    // Waits until done answers true, asking it again as the capture grows
    // (the open output adds to it every few milliseconds, silence too); 30 s
    // at most, only so that a fault fails instead of hanging.
    static bool waitUntil(const std::function<bool()>& done) {
        return pf::waitForCapture(done, std::chrono::seconds(30));
    }
};

}  // namespace adv::test
