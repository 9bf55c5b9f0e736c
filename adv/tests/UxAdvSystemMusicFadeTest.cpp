// The adventure system's music and loop effects as heard: the wave device
// on the capture backend, paced by the fake clock, which the test moves
// while the scenario thread waits for a fade. A 2000 ms cross-fade between
// two pieces measured by numpy against python3's stepped levels, and the
// lengths of the stops while skipping and not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/tests/CapturedSoundFixture.h"
#include "audio/FCWaveChannel.h"
#include "host/FCScenario.h"
#include "host/tests/ShellCommands.h"

namespace {


// The Debian python3, which has numpy.
const char* musicFadePython() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// numpy fits, per block of 2048 frames and per 100 ms window of the
// capture, the amplitudes of 440 and 660 Hz (the source's own amplitude,
// measured in the sox file, is 256). python3 steps the levels as the
// device fades: the corrected volume through the device's curve, moved in
// 21 steps of 100 ms; the fade's start and its step (100 ms, or up to a
// third more where the device thread took its timer late) are the best fit
// over the blocks.
// Each window must lie within 3 levels of the model; before the fade only
// 440 Hz sounds at the full level, after it only 660 Hz.
constexpr char kMusicFadeScript[] = R"PY(
import sys
import numpy as np
raw, source, register, curve, fade = sys.argv[1], sys.argv[2], int(sys.argv[3], 0), sys.argv[4], int(sys.argv[5])
curve = [int(v) for v in curve.split(',')]
rate, block, window, step = 44100, 2048, 4410, 4410
level = curve[256 * (register >> 16) // 256]
steps = fade // 100 + 1
def trunc_div(a, b):
    return -((-a) // b) if a < 0 else a // b
old_levels = [level + trunc_div((0 - level) * k, steps) for k in range(steps + 1)]
new_levels = [trunc_div(level * k, steps) for k in range(steps + 1)]
def amplitudes(x, start):
    t = (np.arange(len(x)) + start) / rate
    basis = np.column_stack([np.sin(2 * np.pi * 440 * t), np.cos(2 * np.pi * 440 * t),
                             np.sin(2 * np.pi * 660 * t), np.cos(2 * np.pi * 660 * t)])
    c, *_ = np.linalg.lstsq(basis, x, rcond=None)
    return np.hypot(c[0], c[1]), np.hypot(c[2], c[3])
with open(source, 'rb') as f:
    data = f.read()
pos = data.index(b'data') + 8
src = np.frombuffer(data[pos:pos + 4 * 44100], dtype='<i2').astype(float)[0::2]
full = max(amplitudes(src, 0))
frames = np.fromfile(raw, dtype='<i2').reshape(-1, 2)
# Silence inside the sound is the output running dry on a loaded machine
# (all zeros in both channels, 64 frames or more): dropped.
zero = (frames == 0).all(axis=1)
heard = np.nonzero(~zero)[0]
keep = np.ones(len(frames), bool)
edges = np.diff(np.concatenate(([0], zero[heard[0]:heard[-1] + 1].astype(int), [0])))
for a, b in zip(np.nonzero(edges == 1)[0], np.nonzero(edges == -1)[0]):
    if b - a >= 64:
        keep[heard[0] + a:heard[0] + b] = False
# Where a gap was taken out the sine jumps: no window is judged across it.
splices = np.cumsum(keep)[np.nonzero(np.diff(keep.astype(int)) == 1)[0]]
x = frames[keep][:, 0].astype(float)
blocks = len(x) // block
meas = np.array([amplitudes(x[b * block:(b + 1) * block], b * block) for b in range(blocks)]) * 256 / full
def model(start, period, frames):
    k = np.clip(np.floor((frames - start) / period).astype(int), 0, steps)
    return np.array(old_levels)[k], np.array(new_levels)[k]
block_frames = np.arange(blocks) * block
best = None
starts = np.arange(0, blocks * block, 64)
for period in np.arange(step, step * 1.3, step / 200):
    o, n = model(starts[:, None], period, block_frames[None, :])
    errors = np.abs(meas[None, :, 0] - o).sum(axis=1) + np.abs(meas[None, :, 1] - n).sum(axis=1)
    i = int(np.argmin(errors))
    if best is None or errors[i] < best[0]:
        best = (errors[i], starts[i], period)
_, start, period = best
frame_levels = model(start, period, (np.arange(blocks * block) // block) * block)
bad = []
sounding = np.nonzero(x != 0)[0]
first, last = sounding[0], sounding[-1] + 1
windows = 0
for w in range((blocks * block) // window):
    a, b = w * window, (w + 1) * window
    if a < first or b > last or ((splices >= a) & (splices < b)).any():
        continue
    windows += 1
    m440, m660 = (v * 256 / full for v in amplitudes(x[a:b], a))
    e440, e660 = frame_levels[0][a:b].mean(), frame_levels[1][a:b].mean()
    if abs(m440 - e440) > 3 or abs(m660 - e660) > 3:
        bad.append('window %d: 440 %.1f/%.1f 660 %.1f/%.1f' % (w, m440, e440, m660, e660))
if start - first < 3 * window or last - (start + steps * period) < 3 * window:
    bad.append('the capture does not hold 3 windows before and after the fade')
both = int(((meas[:, 0] > 2) & (meas[:, 1] > 2)).sum())
expected_both = (steps - 1) * period / block
if abs(both - expected_both) > 3:
    bad.append('both pitches in %d blocks, expected %.1f' % (both, expected_both))
print('ok' if not bad else '\n'.join(bad[:10]))
)PY";

class AdvSystemMusicFade : public adv::test::CapturedSoundFixture {
protected:
    // m01 at 440 Hz, m02 at 660 Hz, the loop effect 012 at 880 Hz: eight
    // seconds each.
    AdvSystemMusicFade() {
        startWithPieces({{"m/m01", 440}, {"m/m02", 660}, {"e/012", 880}}, 8);
        useFakeClock();
    }
};

TEST_F(AdvSystemMusicFade, TwoSecondCrossFadeIsHeardInStepsAndClosesTheOldChannel) {
    timedOnScenario([&] { EXPECT_EQ(system_->playMusic(1, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed); });
    advanceFor(600);
    const unsigned elapsed = timedOnScenario([&] {
        EXPECT_EQ(system_->playMusic(2, 2000, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
    });
    // The call returns once the old piece's 21 steps of 100 ms are done
    // (each a little later where the device thread took its timer late).
    EXPECT_GE(elapsed, 2100U);
    EXPECT_LE(elapsed, 2100U * 13 / 10);
    FCWaveDevice& device = scenario_->getWaveDevice();
    EXPECT_FALSE(device.getChannel(0)->hasDecoder()) << "the old channel is closed";
    EXPECT_TRUE(device.getChannel(1)->isPlaying());
    EXPECT_EQ(system_->playingMusic(), 2);
    advanceFor(600);
    timedOnScenario([&] { system_->stopMusic(0, -1); });
    advanceFor(500);

    const std::vector<pf::BYTE> bytes = pf::capturedSound(pf::SoundStream::WaveOut);
    const std::string raw = drive_.hostPath("capture.raw");
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    const std::string script = drive_.hostPath("fade.py");
    std::ofstream(script) << kMusicFadeScript;
    std::string curve;
    for (int i = 0; i <= 256; ++i) curve += (i > 0 ? "," : "") + std::to_string(FCWaveChannel::curveVolume(i));
    const std::string output = host::test::commandOutput(
        std::string(musicFadePython()) + " '" + script + "' '" + raw + "' '" + drive_.hostPath("res/s/m/m01.wav") +
        "' " +
        std::to_string(system_->sreg(UxAdvSystem::kRegMusicVolume)) + " " + curve + " 2000 2>&1");
    EXPECT_EQ(output, "ok\n");
}

TEST_F(AdvSystemMusicFade, SkippingCapsTheLoopFadeAndCutsTheMusic) {
    struct Case {
        bool music;
        bool skipping;
        int fade;
        unsigned clock;  // the fade's steps of 100 ms, one more than its length
    };
    const Case cases[] = {
        {false, true, 3000, 600},  // a loop effect fades 500 ms while skipping
        {true, true, 3000, 0},     // music stops at once
        {false, false, 300, 400},
        {true, false, 300, 400},
    };
    for (const Case& c : cases) {
        timedOnScenario([&] {
            if (c.music) {
                EXPECT_EQ(system_->playMusic(1, 0, 256, 256, true, false, 0, 0, 0), UxAdvSystem::kMusicPlayed);
            } else {
                system_->playLoopEffect(12, 0, 256, 256, UxAdvSystem::kLoopOgg);
            }
        });
        advanceFor(200);
        const int channel = c.music ? system_->soundChannels().musicChannel() : system_->soundChannels().loopChannel();
        const unsigned elapsed = timedOnScenario([&] {
            if (c.skipping) system_->enterSkip();
            if (c.music) {
                system_->stopMusic(c.fade, -1);
            } else {
                system_->stopLoopEffect(c.fade, -1);
            }
            if (c.skipping) system_->leaveSkip();
        });
        EXPECT_GE(elapsed, c.clock) << c.music << " " << c.skipping;
        // The clock also moves while the scenario thread stops the channel.
        EXPECT_LE(elapsed, c.clock * 13 / 10 + 200) << c.music << " " << c.skipping;
        EXPECT_FALSE(scenario_->getWaveDevice().getChannel(channel)->hasDecoder()) << c.music << " " << c.skipping;
        EXPECT_EQ(c.music ? system_->playingMusic() : system_->playingLoop(), -1);
    }
}

}  // namespace
