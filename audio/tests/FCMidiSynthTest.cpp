// The MIDI player on the FluidSynth backend through the sound capture,
// judged by the fluidsynth program rendering the same file with the same
// sound font: the notes start and stop, and the song lasts, as there. The
// player moves by whole 16 ms ticks and plays at a whole-number tempo, so
// its times may lag by a tick plus what the whole tempo gives away.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "MidiTestSupport.h"
#include "audio/FCMidi.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/MultimediaTimer.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/TempDrive.h"

namespace {

using miditest::Track;

constexpr char kSoundFont[] = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr int kRate = 44100;
// The envelope's block, in frames: 10 ms.
constexpr int kBlock = 441;

double blockMs() { return 1000.0 * kBlock / kRate; }

// The samples of a 16-bit stereo PCM WAV file.
std::vector<std::uint8_t> wavData(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return {};
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const auto size = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 4]) |
                                                     static_cast<std::uint8_t>(bytes[at + 5]) << 8 |
                                                     static_cast<std::uint8_t>(bytes[at + 6]) << 16 |
                                                     static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 7])) << 24);
        if (bytes.compare(at, 4, "data") == 0) {
            const std::size_t end = std::min<std::size_t>(bytes.size(), at + 8 + size);
            return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(end));
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// The mean absolute sample of each block.
std::vector<double> envelope(const std::vector<std::uint8_t>& pcm) {
    std::vector<double> out;
    const std::size_t frames = pcm.size() / 4;
    for (std::size_t block = 0; block + kBlock <= frames; block += kBlock) {
        double sum = 0;
        for (std::size_t f = block; f < block + kBlock; ++f) {
            for (std::size_t side = 0; side < 2; ++side) {
                const std::size_t at = f * 4 + side * 2;
                sum += std::abs(static_cast<std::int16_t>(pcm[at] | (pcm[at + 1] << 8)));
            }
        }
        out.push_back(sum / (2 * kBlock));
    }
    return out;
}

// The notes heard: runs of blocks above the threshold, in ms (start, end).
struct Heard {
    double start;
    double end;
};

std::vector<Heard> notesHeard(const std::vector<double>& env, double threshold) {
    std::vector<Heard> out;
    bool on = false;
    for (std::size_t i = 0; i < env.size(); ++i) {
        const bool loud = env[i] > threshold;
        if (loud && !on) out.push_back({static_cast<double>(i) * blockMs(), 0});
        if (!loud && on) out.back().end = static_cast<double>(i) * blockMs();
        on = loud;
    }
    if (on) out.back().end = static_cast<double>(env.size()) * blockMs();
    return out;
}

TEST(FCMidiSynth, ThePlayerSoundsLikeFluidsynthWithinATickAndTheWholeTempo) {
    // 92.3 quarter notes a minute, which the player plays at 92; a square
    // lead, whose notes sound at once and stop soon after their release.
    const std::uint32_t microseconds = 650054;
    const double referenceTempo = 60000000.0 / microseconds;
    const double ourTempo = 92;
    Track track;
    track.tempo(0, microseconds)
        .event(0, {0xC0, 80})
        .event(0, {0x90, 60, 110})
        .event(480, {0x80, 60, 0})
        .event(480, {0x90, 67, 110})
        .event(480, {0x80, 67, 0})
        .event(480, {0x90, 72, 110})
        .event(240, {0x80, 72, 0})
        .event(720, {0x90, 64, 110})
        .event(960, {0x80, 64, 0})
        .end(480);
    const miditest::Bytes song = miditest::song(480, {track});

    platform::testing::TempDrive drive('M');
    drive.writeFile("song.mid", std::string(song.begin(), song.end()));
    const std::string reference = drive.hostPath("ref.wav");
    audiotest::run("fluidsynth -ni -F '" + reference + "' -r 44100 -o synth.lock-memory=0 " +
                   "-o synth.dynamic-sample-loading=1 " + kSoundFont + " '" + drive.hostPath("song.mid") +
                   "' >/dev/null 2>&1");
    const std::vector<std::uint8_t> theirs = wavData(drive.readFile("ref.wav"));
    ASSERT_FALSE(theirs.empty()) << "fluidsynth made no reference (tools/packages.txt installs it)";

    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::setMidiSoundFont(kSoundFont);
    pf::installFakeClock(0);
    std::vector<std::uint8_t> ours;
    {
        FCMidi midi;
        ASSERT_TRUE(midi.isAvailable());
        midi.play("M:\\song.mid", 0, 0, false);
        ASSERT_TRUE(midi.isPlaying());
        for (int i = 0; i < 2000 && midi.isPlaying(); ++i) {
            pf::advanceFakeClock(FCMidi::kTickMs);
            pf::settleTimers();
            pf::settleSoundOutputs();
            if ((midi.getFlags() & FCMidi::kStopRequested) != 0) {
                ASSERT_TRUE(audiotest::waitUntil([&] { return !midi.isPlaying(); }));
            }
        }
        ASSERT_FALSE(midi.isPlaying());
        ours = pf::capturedSound(pf::SoundStream::Midi);
    }

    // Lags allowed at a time t of the reference: a tick (two for the end,
    // which the player finds on the tick after the end-of-track event), the
    // whole tempo's drift, and a block of the envelope either way.
    const double drift = referenceTempo / ourTempo - 1;
    auto allowed = [&](double t, int ticks) { return ticks * 16.0 + t * drift + blockMs(); };

    // fluidsynth renders on past the end of the song while the sound dies
    // away; the song itself is 9 quarter notes at the file's tempo. The
    // capture ends when the player closes the device.
    const double songLength = 9 * 60000.0 / referenceTempo;
    const double ourLength = 1000.0 * static_cast<double>(ours.size() / 4) / kRate;
    EXPECT_GE(ourLength, songLength);
    EXPECT_LE(ourLength, songLength + allowed(songLength, 2));

    const std::vector<double> theirEnvelope = envelope(theirs);
    double peak = 0;
    for (double value : theirEnvelope) peak = std::max(peak, value);
    ASSERT_GT(peak, 100.0);
    const std::vector<Heard> theirNotes = notesHeard(theirEnvelope, peak / 10);
    const std::vector<Heard> ourNotes = notesHeard(envelope(ours), peak / 10);
    ASSERT_EQ(theirNotes.size(), 4u);
    ASSERT_EQ(ourNotes.size(), theirNotes.size());
    for (std::size_t i = 0; i < theirNotes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "note " << i << " at " << theirNotes[i].start << " ms");
        EXPECT_GE(ourNotes[i].start, theirNotes[i].start - blockMs());
        EXPECT_LE(ourNotes[i].start, theirNotes[i].start + allowed(theirNotes[i].start, 1));
        EXPECT_GE(ourNotes[i].end, theirNotes[i].end - blockMs());
        EXPECT_LE(ourNotes[i].end, theirNotes[i].end + allowed(theirNotes[i].end, 1));
        const double theirDuration = theirNotes[i].end - theirNotes[i].start;
        const double ourDuration = ourNotes[i].end - ourNotes[i].start;
        EXPECT_NEAR(ourDuration, theirDuration, allowed(theirDuration, 1));
    }
}

// The player made with the scenario object loads no sound font: the font
// loads when a song first plays, and that song is heard. The font goes by a
// name of its own here, since the synth is kept by the font's name.
TEST(FCMidiSynth, TheSoundFontLoadsAtTheFirstPlay) {
    Track track;
    track.event(0, {0xC0, 80}).event(0, {0x90, 60, 110}).event(480, {0x80, 60, 0}).end(0);
    const miditest::Bytes song = miditest::song(480, {track});
    platform::testing::TempDrive drive('M');
    drive.writeFile("song.mid", std::string(song.begin(), song.end()));
    const std::string font = drive.hostPath("lazy.sf2");
    audiotest::run(std::string("ln -s ") + kSoundFont + " '" + font + "'");

    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::setMidiSoundFont(font);
    pf::installFakeClock(0);
    FCMidi midi;
    ASSERT_TRUE(midi.isAvailable());
    EXPECT_FALSE(pf::midiSoundFontLoaded());
    midi.play("M:\\song.mid", 0, 0, false);
    ASSERT_TRUE(midi.isPlaying());
    EXPECT_TRUE(pf::midiSoundFontLoaded());
    for (int i = 0; i < 200 && midi.isPlaying(); ++i) {
        pf::advanceFakeClock(FCMidi::kTickMs);
        pf::settleTimers();
        pf::settleSoundOutputs();
        if ((midi.getFlags() & FCMidi::kStopRequested) != 0) {
            ASSERT_TRUE(audiotest::waitUntil([&] { return !midi.isPlaying(); }));
        }
    }
    ASSERT_FALSE(midi.isPlaying());
    double loudest = 0;
    for (double level : envelope(pf::capturedSound(pf::SoundStream::Midi))) loudest = std::max(loudest, level);
    EXPECT_GT(loudest, 100.0) << "the first song is heard";
}

}  // namespace
