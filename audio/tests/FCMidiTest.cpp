// The MIDI player: its thread and commands, the timer with fades and the
// loop point, waiting for the end, and the state a save carries.
#include "audio/FCMidi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "MidiTestSupport.h"
#include "foundation/FCEvent.h"
#include "foundation/FCFile.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/sound/MidiLog.h"
#include "platform/sound/MultimediaTimer.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/LargestAllocation.h"
#include "platform/testing/MessageBoxScript.h"

namespace {

using miditest::msg;
using miditest::PlayerBench;
using miditest::Sent;
using miditest::Track;

using Bytes = std::vector<unsigned char>;

// Reads the whole file from its start wherever the position was, and leaves the position at the
// end, so a caller that reads on must seek first.
Bytes contentOf(FCFile& file) {
    Bytes bytes(file.getSize());
    file.seek(pf::FILE_BEGIN, 0);
    file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    return bytes;
}

// The messages stamped with exactly this time, in the order sent; empty when that tick sent
// nothing.
std::vector<pf::DWORD> sentAt(pf::DWORD time) {
    std::vector<pf::DWORD> out;
    for (const Sent& sent : miditest::shortMessages(pf::midiLog())) {
        if (sent.time == time) out.push_back(sent.message);
    }
    return out;
}

// Controller 7, the channel volume, for the 16 channels in order: 0xB0 for the first up to 0xBF
// for the last.
std::vector<pf::DWORD> volumesOf(int value) {
    std::vector<pf::DWORD> out;
    for (pf::DWORD c = 0; c < 16; ++c) out.push_back(msg(0xB0 + c, 7, static_cast<pf::DWORD>(value)));
    return out;
}

int count(const std::vector<pf::MidiLogEntry>& log, pf::MidiOutCall call) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& entry) { return entry.call == call; }));
}

// A song of `ms` milliseconds with one held note.
Bytes longSong(std::uint32_t ms) {
    // The song never releases its note, so a note-off in the log comes from the player's own stop.
    return miditest::song(miditest::kMsDivision, {Track().event(0, {0x90, 60, 100}).end(ms)});
}

TEST(FCMidi, WithoutADeviceThePlayerIgnoresCommands) {
    // A sound font that cannot be found leaves the player without a device.
    pf::setMidiSoundFont("/nonexistent/none.sf2");
    // The count is taken before the player exists and compared afterwards, so periods held
    // elsewhere do not matter.
    const pf::UINT periods = pf::timePeriodCount(1);
    FCMidi midi;
    EXPECT_FALSE(midi.isAvailable());
    EXPECT_EQ(pf::timePeriodCount(1), periods) << "no timer period is held";
    midi.play("bgm.mid", 4, 2000, true);
    midi.stop(5, 1000);
    midi.setVolume(20);
    EXPECT_EQ(midi.getMasterVolume(), 100);
    EXPECT_FALSE(midi.isPlaying());
    EXPECT_TRUE(midi.getFileName().isEmpty());
    EXPECT_EQ(midi.waitEnd(nullptr), pf::WAIT_TIMEOUT);
    // The last argument asks to wait for the acknowledgement; with nothing posted that wait would
    // have no end, so the call answers 0 at once.
    EXPECT_EQ(midi.postCommand(FCMidi::kStopMessage, 0, 0, true), 0u) << "not posted, so not waited for";
}

TEST(FCMidi, AnAvailablePlayerHoldsTheTimerPeriodAndAcknowledgesEveryCommand) {
    pf::setMidiBackend(pf::MidiBackend::Log);
    const pf::UINT periods = pf::timePeriodCount(1);
    {
        FCMidi midi;
        EXPECT_TRUE(midi.isAvailable());
        EXPECT_EQ(pf::timePeriodCount(1), periods + 1);
        pf::clearMidiLog();
        // A stop on a closed device does nothing and still acknowledges.
        EXPECT_EQ(midi.postCommand(FCMidi::kStopMessage, 0, 0, true), pf::WAIT_OBJECT_0);
        midi.stop(FCMidi::kFadeOutMode, 1000);
        EXPECT_EQ(midi.postCommand(FCMidi::kResendMessage, 0, 0, true), pf::WAIT_OBJECT_0);
        // Without waiting, the answer 1 means that the command was posted, where the unavailable
        // player above answers 0.
        EXPECT_EQ(midi.postCommand(1600, 0, 0, false), 1u);
        EXPECT_EQ(midi.waitEnd(nullptr), pf::WAIT_TIMEOUT);
        EXPECT_TRUE(pf::midiLog().empty());
    }
    EXPECT_EQ(pf::timePeriodCount(1), periods);
}

TEST(FCMidi, PlayOpensTheDeviceAndTheSongEndsByItself) {
    PlayerBench bench;
    const std::string path = bench.file("song.mid", longSong(40));
    bench.midi().play(path.c_str(), 0, 0, false);
    EXPECT_TRUE(bench.midi().isPlaying());
    EXPECT_STREQ(bench.midi().getFileName().getText(), path.c_str());
    EXPECT_FALSE(bench.midi().isLooping());
    // Ticks are 16 ms: the third reaches 48 ms and passes the end at 40. The device is still open
    // then, because the stop is carried out on the fourth.
    bench.ticks(3);
    EXPECT_TRUE(bench.midi().isPlaying()) << "the end of track came at tick 40";
    EXPECT_EQ(bench.midi().getSongMs(), 48);
    bench.ticks(1);
    EXPECT_FALSE(bench.midi().isPlaying());
    EXPECT_EQ(miditest::calls(pf::midiLog()),
              (std::vector<pf::MidiOutCall>{pf::MidiOutCall::Open, pf::MidiOutCall::ShortMsg,
                                            pf::MidiOutCall::ShortMsg, pf::MidiOutCall::Reset,
                                            pf::MidiOutCall::Unprepare, pf::MidiOutCall::Close}));
    // The song holds its note to the end, so the stop releases it with velocity 0 before the
    // device is reset and closed.
    EXPECT_EQ(sentAt(PlayerBench::at(4)), std::vector<pf::DWORD>{msg(0x90, 60, 0)});
}

TEST(FCMidi, ADeviceThatDoesNotOpenOrAFileThatDoesNotLoadPlaysNothing) {
    PlayerBench bench;
    const std::string path = bench.file("song.mid", longSong(1000));
    // The injected failure hits one open: the last play of this test opens the same device and
    // succeeds.
    pf::failMidiOutCall(pf::MidiOutCall::Open, pf::MIDIERR_NODEVICE);
    bench.midi().play(path.c_str(), 0, 0, true);
    EXPECT_FALSE(bench.midi().isPlaying());

    // The missing file raises a message box, which the script answers with Cancel so that the test
    // does not wait for a user.
    platform::testing::messageBoxScript().expect(pf::IDCANCEL);
    bench.midi().play("M:\\missing.mid", 0, 0, true);
    EXPECT_FALSE(bench.midi().isPlaying());
    EXPECT_EQ(bench.midi().getTrackCount(), 0);
    // The two failed attempts together log a single open.
    EXPECT_EQ(count(pf::midiLog(), pf::MidiOutCall::Open), 1);

    bench.midi().play(path.c_str(), 0, 0, true);
    EXPECT_TRUE(bench.midi().isPlaying()) << "the thread goes on";
}

// 2000 ms: a step of 4 every fifth tick, 25 steps.
TEST(FCMidi, AFadeInRaisesTheLevelEveryFifthTick) {
    PlayerBench bench;
    const std::string path = bench.file("song.mid", longSong(5000));
    bench.midi().play(path.c_str(), FCMidi::kFadeInMode, 2000, false);
    EXPECT_EQ(bench.midi().getFadeLevel(), 0);
    // 2000 ms are 125 ticks of 16 ms, which makes 25 steps, and 100 / 25 = 4.
    EXPECT_EQ(bench.midi().getFadeStep(), 4);
    bench.ticks(4);
    EXPECT_EQ(bench.midi().getFadeLevel(), 0);
    bench.ticks(1);
    EXPECT_EQ(bench.midi().getFadeLevel(), 4);
    EXPECT_EQ(sentAt(PlayerBench::at(5)), volumesOf(4));
    // Tick 124 in all: 24 steps have been taken, so the level is 24 * 4 = 96, and tick 125 brings
    // the last one.
    bench.ticks(119);
    EXPECT_EQ(bench.midi().getFadeLevel(), 96);
    bench.ticks(1);
    EXPECT_EQ(bench.midi().getFadeLevel(), 100);
    EXPECT_EQ(bench.midi().getFadeStep(), 0) << "the fade has ended";
    EXPECT_EQ(sentAt(PlayerBench::at(125)), volumesOf(100));
    bench.ticks(5);
    EXPECT_TRUE(sentAt(PlayerBench::at(130)).empty());
}

TEST(FCMidi, AFadeOutStopsTheSongWhenTheLevelReachesZero) {
    PlayerBench bench;
    const std::string path = bench.file("song.mid", longSong(5000));
    bench.midi().play(path.c_str(), 0, 0, false);
    bench.ticks(1);
    bench.midi().stop(FCMidi::kFadeOutMode, 800);
    EXPECT_TRUE(bench.midi().isPlaying());
    // 800 ms are 50 ticks, so 10 steps of -10 from the full level.
    EXPECT_EQ(bench.midi().getFadeStep(), -10);
    // The five-tick count runs from the stop at tick 1, so after 49 more ticks nine steps are done
    // and the level is 100 - 90 = 10. The tenth falls on tick 51.
    bench.ticks(49);
    EXPECT_EQ(bench.midi().getFadeLevel(), 10);
    EXPECT_TRUE(bench.midi().isPlaying());
    bench.ticks(1);
    EXPECT_FALSE(bench.midi().isPlaying());
    EXPECT_EQ(bench.midi().getFadeLevel(), 100) << "back to full for the next song";
    // The stopping tick first sends volume 0 to the 16 channels and then releases the held note.
    std::vector<pf::DWORD> last = volumesOf(0);
    last.push_back(msg(0x90, 60, 0));
    EXPECT_EQ(sentAt(PlayerBench::at(51)), last);
    EXPECT_EQ(bench.midi().getFlags() & FCMidi::kStopRequested, 0u);
}

TEST(FCMidi, AFadeOutAtLevelZeroStopsAtOnce) {
    PlayerBench bench;
    const std::string path = bench.file("song.mid", longSong(5000));
    bench.midi().play(path.c_str(), FCMidi::kFadeInMode, 2000, false);
    // The fade-in takes its first step on the fifth tick, so after two the level is still 0 and a
    // fade-out has nothing to lower.
    bench.ticks(2);
    bench.midi().stop(FCMidi::kFadeOutMode, 1000);
    EXPECT_FALSE(bench.midi().isPlaying());
}

TEST(FCMidi, TheMasterVolumeScalesEveryChannel) {
    PlayerBench bench;
    const std::string path = bench.file(
        "song.mid", miditest::song(miditest::kMsDivision, {Track().event(0, {0xB0, 7, 80}).end(5000)}));
    bench.midi().play(path.c_str(), 0, 0, false);
    // The song's own volume message for channel 0 goes out on this tick; before it the channel
    // would still be at its initial 100.
    bench.ticks(1);
    pf::clearMidiLog();
    bench.midi().setVolume(50);
    std::vector<pf::DWORD> expected = volumesOf(50);
    // Channel 0 is at 80, so half the master volume gives 80 * 50 / 100 = 40; the other channels
    // are at their initial 100 and get 50.
    expected[0] = msg(0xB0, 7, 40);
    EXPECT_EQ(miditest::messagesOnly(miditest::shortMessages(pf::midiLog())), expected);
}

// The loop point at 100 ms is taken on the first tick at or after it; when
// every track has ended the song goes back there and the thread re-sends
// every channel before the timer goes on.
TEST(FCMidi, ALoopingSongRestartsAtTheLoopPointWithEveryChannelResent) {
    PlayerBench bench;
    Track track;
    // The times are distances from the previous event: pressure at 50 ms, note on at 150, note off
    // at 200, end at 250.
    track.event(0, {0xC0, 5})
        .event(0, {0xB0, 10, 0x20})
        .event(50, {0xD0, 0x40})
        .event(100, {0x90, 60, 100})
        .event(50, {0x80, 60, 0})
        .end(50);
    const std::string path = bench.file("loop.mid", miditest::song(miditest::kMsDivision, {track}));
    bench.midi().setLoopStart(100);
    bench.midi().play(path.c_str(), 0, 0, true);
    EXPECT_TRUE(bench.midi().isLooping());
    EXPECT_FALSE(bench.midi().isLoopPointTaken());
    // Six ticks reach 96 ms, short of the loop point at 100; the seventh reaches 112 and takes it.
    bench.ticks(6);
    EXPECT_FALSE(bench.midi().isLoopPointTaken());
    bench.ticks(1);
    EXPECT_TRUE(bench.midi().isLoopPointTaken());
    EXPECT_EQ(bench.midi().getSavedChannel(0).getProgram(), static_cast<pf::LONG>(msg(0xC0, 5)));
    // Tick 16 reaches 256 ms, past the end at 250, and tick 17 puts the song back to 112, the time
    // at which the point was taken, not to 100.
    bench.ticks(10);
    EXPECT_EQ(bench.midi().getSongMs(), 112) << "back at the loop point";
    EXPECT_TRUE(bench.midi().isPlaying());

    // Channel 0 gets back the pressure from 50 ms, the program and the pan, as they stood at the
    // loop point. The other channels have no program or pan, so volume, bend and pressure are all
    // they send.
    std::vector<pf::DWORD> resent = {msg(0xB0, 7, 100), msg(0xE0, 0, 0x40), msg(0xD0, 0x40), msg(0xC0, 5),
                                     msg(0xB0, 10, 0x20)};
    for (pf::DWORD c = 1; c < 16; ++c) {
        resent.insert(resent.end(), {msg(0xB0 + c, 7, 100), msg(0xE0 + c, 0, 0x40), msg(0xD0 + c, 0)});
    }
    EXPECT_EQ(sentAt(PlayerBench::at(17)), resent);
    // From 112 ms three ticks lead to 160, the first tick past the note at 150.
    bench.ticks(3);
    EXPECT_EQ(sentAt(PlayerBench::at(20)), std::vector<pf::DWORD>{msg(0x90, 60, 100)}) << "150 ms again";

    // A new loop point is taken where the song is now.
    bench.midi().setLoopStart(0);
    bench.ticks(1);
    // One tick on from 160 ms. The new point at 0 is already behind the song, so this tick takes
    // it at once.
    EXPECT_EQ(bench.midi().getSongMs(), 176);
    EXPECT_TRUE(bench.midi().isLoopPointTaken());
}

// 16384 tracks, every one empty but the last, which holds a note of 2000
// ms: the timer once walked every track on every tick (its speed is the
// bench's). The song loads with no block larger than a few hundred bytes a
// track, and plays its note on time.
TEST(FCMidi, ASongOfManyEmptyTracksPlaysOnlyWhatItHolds) {
    constexpr int kTracks = 16384;
    PlayerBench bench;
    std::vector<Track> tracks(kTracks - 1);
    tracks.push_back(Track().event(0, {0x90, 60, 100}).event(2000, {0x80, 60, 0}).end());
    const std::string path = bench.file("many.mid", miditest::song(miditest::kMsDivision, tracks));
    // Created after the song has been built and written, so the test's own large buffers stay out
    // of the measurement.
    platform::testing::LargestAllocation largest;
    bench.midi().play(path.c_str(), 0, 0, false);
    // The limit is 16384 * 512 bytes, which is 8 MiB for a single block.
    EXPECT_LT(largest.bytes(), std::size_t{kTracks} * 512);
    EXPECT_EQ(bench.midi().getTrackCount(), kTracks);
    EXPECT_TRUE(bench.runToEnd(200));
    // The event at 0 ms goes out on the first tick, and 2000 ms is exactly tick 125.
    EXPECT_EQ(miditest::shortMessages(pf::midiLog()),
              (std::vector<Sent>{{PlayerBench::at(1), msg(0x90, 60, 100)}, {PlayerBench::at(125), msg(0x80, 60, 0)}}));
}

TEST(FCMidi, WaitEndWaitsWhileTheDeviceIsOpen) {
    PlayerBench bench;
    const std::string path = bench.file("song.mid", longSong(5000));
    FCEvent quit;
    quit.create(true, false);
    EXPECT_EQ(bench.midi().waitEnd(quit.getHandle()), pf::WAIT_TIMEOUT) << "nothing plays";
    bench.midi().play(path.c_str(), 0, 0, false);
    // The event is set before the wait, so waitEnd returns for the event while the song goes on
    // playing.
    quit.set();
    EXPECT_EQ(bench.midi().waitEnd(quit.getHandle()), pf::WAIT_OBJECT_0);
    EXPECT_TRUE(bench.midi().isPlaying());

    // Without a handle it sleeps (here: moves the fake clock) until the end.
    const std::string shortOne = bench.file("short.mid", longSong(100));
    bench.midi().play(shortOne.c_str(), 0, 0, false);
    // The end of the song gives the same answer as a player that was not playing, so WAIT_TIMEOUT
    // does not tell the two apart.
    EXPECT_EQ(bench.midi().waitEnd(nullptr), pf::WAIT_TIMEOUT);
    EXPECT_FALSE(bench.midi().isPlaying());
}

TEST(FCMidi, TheSaveStateRestartsTheStoredFileOnlyWithResume) {
    PlayerBench bench;
    const std::string path = bench.file("song.mid", longSong(5000));
    bench.midi().play(path.c_str(), 0, 0, true);
    FCFile stored;
    ASSERT_EQ(stored.openMemory(64, nullptr), 0);
    bench.midi().write(stored);
    // Two 32-bit little-endian words, one each for playing and looping, both 1 here; the file name
    // follows in the form FCString saves.
    Bytes expected{1, 0, 0, 0, 1, 0, 0, 0};
    {
        FCFile name;
        ASSERT_EQ(name.openMemory(64, nullptr), 0);
        FCString(path.c_str()).save(name);
        const Bytes nameBytes = contentOf(name);
        expected.insert(expected.end(), nameBytes.begin(), nameBytes.end());
    }
    EXPECT_EQ(contentOf(stored), expected);

    // Stopped first, so that a playing song after a read is the work of that read.
    bench.midi().stop(0, 0);
    stored.seek(pf::FILE_BEGIN, 0);
    bench.midi().read(stored, false);
    EXPECT_FALSE(bench.midi().isPlaying()) << "without resume the music stays stopped";
    EXPECT_TRUE(bench.midi().isLooping());

    pf::clearMidiLog();
    // The read above moved the position, so the same state has to be rewound before it is read
    // again.
    stored.seek(pf::FILE_BEGIN, 0);
    bench.midi().read(stored, true);
    EXPECT_TRUE(bench.midi().isPlaying());
    EXPECT_TRUE(bench.midi().isLooping());
    EXPECT_STREQ(bench.midi().getFileName().getText(), path.c_str());
    EXPECT_EQ(count(pf::midiLog(), pf::MidiOutCall::Open), 1);

    // A stored stopped player stops a playing one and does not resume.
    FCFile stopped;
    ASSERT_EQ(stopped.openMemory(64, nullptr), 0);
    // The same bytes with both words at 0; clearing the low byte of each is enough, as the value
    // was 1.
    Bytes words = expected;
    words[0] = 0;
    words[4] = 0;
    stopped.write(words.data(), static_cast<pf::DWORD>(words.size()));
    stopped.seek(pf::FILE_BEGIN, 0);
    bench.midi().read(stopped, true);
    EXPECT_FALSE(bench.midi().isPlaying());
    EXPECT_FALSE(bench.midi().isLooping());
}

TEST(FCMidi, AStreamCutShortLeavesThePlayerAndThePosition) {
    pf::setMidiSoundFont("/nonexistent/none.sf2");
    // Whole, the state is 28 bytes: five 32-bit words, then seven characters with their closing
    // zero.
    const Bytes stored{1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 8, 0, 0, 0,
                       'a', '.', 'm', 'i', 'd', '?', '!', 0};
    FCFile in;
    ASSERT_EQ(in.openMemory(64, nullptr), 0);
    in.write(stored.data(), static_cast<pf::DWORD>(stored.size()));
    in.seek(pf::FILE_BEGIN, 0);
    FCMidi midi;
    midi.read(in, true);
    EXPECT_EQ(in.getPosition(), stored.size());
    EXPECT_STREQ(midi.getFileName().getText(), "a.mid?!");
    EXPECT_TRUE(midi.isLooping());
    EXPECT_FALSE(midi.isPlaying()) << "nothing plays without a device";

    FCFile cut;
    ASSERT_EQ(cut.openMemory(64, nullptr), 0);
    // Two bytes ahead of the state make its start differ from the file's start: a failed read must
    // go back to 2, not to 0.
    cut.write("..", 2);
    // 18 bytes end in the middle of the fifth word, after both flags. The flags are complete, yet
    // the player must take over neither them nor a name.
    cut.write(stored.data(), 18);
    cut.seek(pf::FILE_BEGIN, 2);
    FCMidi other;
    other.read(cut, false);
    EXPECT_EQ(cut.getPosition(), 2u);
    EXPECT_TRUE(other.getFileName().isEmpty());
    EXPECT_FALSE(other.isLooping());
}

TEST(FCMidi, DestructionStopsTheSongAndEndsTheThread) {
    pf::setMidiBackend(pf::MidiBackend::Log);
    pf::installFakeClock(PlayerBench::kStart);
    platform::testing::TempDrive drive('M');
    // The lambda keeps one vector for both iterators; two calls of longSong would give begin and
    // end of different objects.
    drive.writeFile("song.mid", [] {
        const Bytes bytes = longSong(5000);
        return std::string(bytes.begin(), bytes.end());
    }());
    {
        FCMidi midi;
        midi.play("M:\\song.mid", 0, 0, true);
        ASSERT_TRUE(midi.isPlaying());
        // One tick sends the note, so the destructor finds a sounding note to release.
        pf::advanceFakeClock(FCMidi::kTickMs);
        pf::settleTimers();
        pf::clearMidiLog();
    }
    // The log was cleared inside the scope, so these are the calls of the destructor: the note's
    // release, then reset, unprepare and close.
    EXPECT_EQ(miditest::calls(pf::midiLog()),
              (std::vector<pf::MidiOutCall>{pf::MidiOutCall::ShortMsg, pf::MidiOutCall::Reset,
                                            pf::MidiOutCall::Unprepare, pf::MidiOutCall::Close}));
}

}  // namespace
