// The demo's backlog plays a message's voice again: at Hana's last line,
// her voice played out, B opens the backlog of the three messages before
// it, each block showing its text, and a click on the
// second block's voice button plays that message's voice once more, which
// the capture back-end hears (python3 matches the capture after the click
// against the voice file as oggdec decodes it); Esc closes the backlog and
// the offer's "おわる" ends the game with 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/tests/DemoGameFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/CommandOutput.h"

namespace demo_backlog_voice {

using namespace demo_game;
using platform::testing::commandOutput;

// The backlog's second block, newest first: Hana's second line.
constexpr int kSecondBlock = 1;
constexpr int kSecondBlockMessage = 2;
// A block's voice button: 48 x 48, 16 and 40 into its block; the blocks
// 140 pixels apart from (90, 110).
constexpr int kVoiceButtonX = 90 + 16 + 24;
constexpr int kVoiceButtonY = 110 + 140 * kSecondBlock + 40 + 24;
// The sound after the click before the player goes on: a second and a
// half (44100 Hz, stereo), more than the screen's own short sounds.
constexpr std::size_t kVoiceHeard = 3 * 44100;

// The samples of the capture from `from` (bytes) on that are not silent.
std::size_t soundingAfter(std::size_t from) {
    const std::vector<pf::BYTE> sound = pf::capturedSound(pf::SoundStream::WaveOut);
    std::size_t sounding = 0;
    for (std::size_t at = from; at + 1 < sound.size(); at += 2)
        if (sound[at] != 0 || sound[at + 1] != 0) ++sounding;
    return sounding;
}

std::string voiceFile(int message) {
    char name[32];
    std::snprintf(name, sizeof name, "/demo/res/s/v/00/%05d.v", message);
    return std::string(GAME_DIR) + name;
}

// Which voice each stretch of the capture is: the capture cut into its
// runs of sound (the mixer leaves silence where it fell behind the clock),
// and each run of 50 ms or more matched by normalized cross-correlation
// against every voice as oggdec decodes it; prints a line a run, its
// length in samples and its best match with each voice.
constexpr char kVoiceRunsScript[] = R"PY(
import sys
import numpy as np
def left(path):
    return np.frombuffer(open(path, 'rb').read(), dtype='<i2').astype(np.float64)[0::2]
def best(piece, ref):
    if len(ref) < len(piece):
        piece, ref = ref, piece
    n = len(piece)
    size = 1
    while size < len(ref) + n:
        size *= 2
    corr = np.fft.irfft(np.fft.rfft(ref, size) * np.conj(np.fft.rfft(piece, size)), size)[:len(ref) - n + 1]
    energy = np.concatenate(([0.0], np.cumsum(ref * ref)))
    segment = np.sqrt(np.maximum(energy[n:] - energy[:-n], 1e-9))
    return np.max(corr / (segment * np.sqrt(np.sum(piece * piece)) + 1e-9))
cap = left(sys.argv[1])
refs = [left(path) for path in sys.argv[2:]]
sounding = np.nonzero(cap)[0]
if len(sounding):
    breaks = np.nonzero(np.diff(sounding) > 50)[0]
    starts = np.concatenate(([sounding[0]], sounding[breaks + 1]))
    ends = np.concatenate((sounding[breaks], [sounding[-1]])) + 1
    for a, b in zip(starts, ends):
        if b - a >= 2205:
            print(b - a, ' '.join('%.3f' % best(cap[a:b], ref) for ref in refs))
)PY";

TEST_F(DemoGame, TheBacklogsVoiceButtonPlaysItsMessagesVoiceAgain) {
    const std::string host = drive_.host() + "/";
    DemoFrame backlog;
    std::atomic<std::size_t> heardFrom{0};
    std::atomic<bool> clicked{false};
    DemoPlayer player({
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"answer 2", demoKeyAndClicks('2'), [] { return demoBlock() == kDemoNoBlockId; }},
        {"the last message", [](DemoPlayer& p) { p.click(kDemoMessageX, kDemoMessageY); },
         [] { return demoWaitingIn(kDemoLastMessage); }},
        // Her last voice played out, so that what sounds after the click is
        // the voice played again.
        {"her last voice played out", [](DemoPlayer&) {}, demoPrintedAt([] { return demoWaitingIn(kDemoLastMessage); })},
        {"B", [sent = false](DemoPlayer& p) mutable {
             if (!sent) p.key('B');
             sent = true;
         },
         [] { return demoLayerShown(kDemoBacklogLayer); }},
        {"the backlog shown whole", [](DemoPlayer&) {},
         [&] {
             if (!DemoPlayer::waiting() || !demoLayerOpaque(kDemoBacklogLayer)) return false;
             return demoTakeFrame(host + "backlog.png", drive_.root() + "backlog.png", backlog);
         }},
        {"the second block's voice button",
         [&](DemoPlayer& p) {
             if (clicked) return;
             heardFrom = pf::capturedSound(pf::SoundStream::WaveOut).size();
             clicked = true;
             // The sound goes to the capture as fast as it is mixed: the
             // player's clock would run ahead of the mixer.
             pf::setCaptureFast(true);
             p.click(kVoiceButtonX, kVoiceButtonY);
         },
         [&] {
             if (!clicked || soundingAfter(heardFrom) < kVoiceHeard) return false;
             pf::setCaptureFast(false);
             return true;
         }},
        {"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); },
         [] { return !demoLayerShown(kDemoBacklogLayer) && DemoPlayer::waiting(); }},
        {"the offer's \"no\"", demoKeyAndClicks('2'), [] { return false; }},
    });
    std::vector<pf::BYTE> sound;
    const int exitCode = runDemoGame(&sound);
    player.stop();
    EXPECT_GE(player.stepsReached(), 8u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    // Each of the three blocks shows a message.
    ASSERT_FALSE(backlog.path.empty());
    const std::string background = std::string(DEMO_PNG_DIR) + "/bbg.png";
    for (const char* message : kDemoBacklogMessages) {
        SCOPED_TRACE(message);
        EXPECT_GT(demoDifference(backlog.path, background, message, true), 100);
    }

    ASSERT_LE(heardFrom.load(), sound.size());
    {
        std::ofstream out(host + "after.raw", std::ios::binary);
        out.write(reinterpret_cast<const char*>(sound.data() + heardFrom.load()),
                  static_cast<std::streamsize>(sound.size() - heardFrom.load()));
        std::ofstream script(host + "voices.py");
        script << kVoiceRunsScript;
    }
    const int voices[] = {kSecondBlockMessage, 1, 4, 5};
    std::string files;
    for (int message : voices) {
        const std::string raw = host + "voice" + std::to_string(message) + ".raw";
        ASSERT_EQ(std::system(("oggdec -Q -R -b 16 -e 0 -s 1 -o '" + raw + "' '" + voiceFile(message) + "'").c_str()), 0);
        files += " '" + raw + "'";
    }
    // After the click: stretches of her second line's voice (it comes
    // first in the list), each matching it closely and no other voice as
    // well, a quarter of a second of them at least.
    std::istringstream runs(commandOutput("/usr/bin/python3 '" + host + "voices.py' '" + host + "after.raw'" + files));
    std::string all;
    long heard = 0;
    for (std::string line; std::getline(runs, line);) {
        all += line + "\n";
        std::istringstream fields(line);
        long length = 0;
        double match[4] = {0, 0, 0, 0};
        fields >> length >> match[0] >> match[1] >> match[2] >> match[3];
        if (match[0] >= 0.8 && match[0] > std::max({match[1], match[2], match[3]}) + 0.2) heard += length;
    }
    EXPECT_GE(heard, 44100 / 4) << all;
}

}  // namespace demo_backlog_voice
