// The test voice as heard: a voice of two tones in the engine's block
// stream, played by testVoice on the capture backend, and python3 counting
// how often the capture begins it again.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "adv/tests/CapturedSoundFixture.h"
#include "audio/FCWaveBlock.h"
#include "host/FCScenario.h"

namespace {

// Voice 7: 100 ms of 500 Hz, then 100 ms of 1000 Hz; a loop lasts its
// five blocks, the last one filled up with silence.
constexpr int kTestVoiceLoops = 3;
constexpr long kTestVoiceFrames = 2 * 4410;

// The loops heard: windows of 10 ms of the capture's left channel, each
// 500 Hz or 1000 Hz by its zero crossings (silent ones left out); runs of
// five or more 500 Hz windows after the first 1000 Hz one are the voice
// begun again.
constexpr char kTestVoiceScript[] = R"PY(
import sys
from array import array
samples = array('h')
with open(sys.argv[1], 'rb') as f:
    samples.frombytes(f.read())
left = samples[0::2]
labels = []
for w in range(len(left) // 441):
    x = left[w * 441:(w + 1) * 441]
    if max(abs(v) for v in x) < 500:
        continue
    crossings = sum(1 for a, b in zip(x, x[1:]) if (a < 0) != (b < 0))
    labels.append(500 if crossings < 15 else 1000)
runs = []
for label in labels:
    if runs and runs[-1][0] == label:
        runs[-1][1] += 1
    else:
        runs.append([label, 1])
high = [i for i, r in enumerate(runs) if r[0] == 1000 and r[1] >= 5]
print(sum(1 for r in runs[high[0]:] if r[0] == 500 and r[1] >= 5) if high else 0)
)PY";

std::string testVoiceLe16(unsigned value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Raw 16-bit stereo frames as a block stream: full blocks of code 2 (raw
// stereo), the rest as the last block of f frames.
std::string testVoiceStream(const std::string& frames) {
    const std::size_t blockBytes = FCWaveBlock::kBytes;
    const std::size_t full = frames.size() / blockBytes;
    const std::size_t rest = frames.size() % blockBytes;
    std::string out = "VSTR" + testVoiceLe16(static_cast<unsigned>(full + (rest != 0 ? 1 : 0))) +
                      testVoiceLe16(static_cast<unsigned>(rest / 4));
    for (std::size_t i = 0; i < full; ++i) out += '\x02' + frames.substr(i * blockBytes, blockBytes);
    if (rest != 0) out += '\x02' + frames.substr(full * blockBytes);
    return out;
}

class AdvSystemTestVoice : public adv::test::CapturedSoundFixture {
protected:
    AdvSystemTestVoice() {
        startCaptured({}, 1);
        EXPECT_TRUE(host::test::run("sox -n -r 44100 -c 2 -b 16 -e signed -t raw '" + drive_.hostPath("low.raw") +
                                    "' synth 0.1 sine 500 gain -6"));
        EXPECT_TRUE(host::test::run("sox -n -r 44100 -c 2 -b 16 -e signed -t raw '" + drive_.hostPath("high.raw") +
                                    "' synth 0.1 sine 1000 gain -6"));
        std::filesystem::create_directories(drive_.hostPath("res/s/v/00"));
        drive_.writeFile("res/s/v/00/00007.v", testVoiceStream(drive_.readFile("low.raw") + drive_.readFile("high.raw")));
        onScenario([&] { system_->sreg(UxAdvSystem::kRegVoiceVolume, (256 << 16) | 256); });
    }
    // How often python3 hears the voice begin again in the capture.
    int loopsHeard() {
        const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
        drive_.writeFile("testvoice.raw", std::string(bytes.begin(), bytes.end()));
        drive_.writeFile("testvoice.py", kTestVoiceScript);
        std::istringstream out(host::test::commandOutput("python3 '" + drive_.hostPath("testvoice.py") + "' '" +
                                                         drive_.hostPath("testvoice.raw") + "'"));
        int again = -1;
        out >> again;
        return again;
    }
};

TEST_F(AdvSystemTestVoice, PlaysOnThroughThreeLoopsUntilStopped) {
    useFakeClock();
    timedOnScenario([&] { system_->testVoice(7, -1); });
    // Until four whole voices are heard: counted by their sounding frames
    // (but the few where a tone crosses 0), since the output plays silence
    // wherever the device's ring of buffers was not filled in time, as
    // when the voice began or a loaded machine held the device back.
    const long heard = (kTestVoiceLoops + 1) * (kTestVoiceFrames - 16);
    EXPECT_TRUE(advanceUntil([&] { return soundingFrames() >= heard; }));
    timedOnScenario([&] {
        EXPECT_TRUE(scenario_->isChannelPlaying(2)) << "the test voice still plays";
        system_->stopVoice(UxAdvSystem::kVoiceSlot);
        EXPECT_FALSE(scenario_->isChannelPlaying(2));
    });
    EXPECT_GE(loopsHeard(), kTestVoiceLoops) << "the voice began again fewer times";
}

}  // namespace
