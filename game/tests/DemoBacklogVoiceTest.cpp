// The demo's backlog plays a message's voice again: at Hana's last line,
// her voice played out, B opens the backlog of the three messages before
// it, each block showing its text, and a click on the
// second block's voice button plays that message's voice once more, which
// the capture back-end hears (python3 matches the capture after the click,
// a tenth of a second at a time, against the voice file as oggdec decodes
// it); Esc closes the backlog and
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
// The capture after the click before the player goes on: four seconds of
// the clock (44100 Hz, 16-bit stereo), enough for the voice to start and
// play on. The music plays all along, so the sound itself tells nothing.
constexpr std::size_t kAfterClickBytes = 4 * 44100 * 4;

std::size_t capturedBytes() { return pf::capturedSound(pf::SoundStream::WaveOut).size(); }

std::string voiceFile(int message) {
    char name[32];
    std::snprintf(name, sizeof name, "/demo/res/s/v/00/%05d.v", message);
    return std::string(GAME_DIR) + name;
}

// Which voice each tenth of a second of the capture is: every window of
// 4410 samples that sounds, matched by normalized cross-correlation
// against every voice as oggdec decodes it; prints a line a window, its
// length in samples and its best match with each voice. Windows, not the
// capture's runs of sound: the music under the voice changes how well a
// long stretch matches, and the mixer may leave a gap of silence where it
// fell behind the clock, which shifts the voice within a run.
constexpr char kVoiceWindowsScript[] = R"PY(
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
window = 4410
for a in range(0, len(cap) - window + 1, window):
    piece = cap[a:a + window]
    if np.count_nonzero(piece) >= window // 2:
        print(window, ' '.join('%.3f' % best(piece, ref) for ref in refs))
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
             heardFrom = capturedBytes();
             clicked = true;
             p.click(kVoiceButtonX, kVoiceButtonY);
         },
         [&] { return clicked && capturedBytes() - heardFrom >= kAfterClickBytes; }},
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
        script << kVoiceWindowsScript;
    }
    const int voices[] = {kSecondBlockMessage, 1, 4, 5};
    std::string files;
    for (int message : voices) {
        const std::string raw = host + "voice" + std::to_string(message) + ".raw";
        ASSERT_EQ(std::system(("oggdec -Q -R -b 16 -e 0 -s 1 -o '" + raw + "' '" + voiceFile(message) + "'").c_str()), 0);
        files += " '" + raw + "'";
    }
    // After the click: windows of her second line's voice (it comes first
    // in the list), each matching it closely and no other voice as well, a
    // quarter of a second of them at least.
    std::istringstream windows(commandOutput("/usr/bin/python3 '" + host + "voices.py' '" + host + "after.raw'" + files));
    std::string all;
    long heard = 0;
    for (std::string line; std::getline(windows, line);) {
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
