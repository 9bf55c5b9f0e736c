// Standard MIDI Files through the player on the MIDI log: loading, delta
// times, running status, the event kinds and their debug lines, and files
// that end early or hold what cannot be played.
#include "audio/FCMidiTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MidiTestSupport.h"
#include "audio/FCMidi.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/MidiLog.h"
#include "platform/testing/DebugCapture.h"

namespace {

using miditest::Bytes;
using miditest::msg;
using miditest::PlayerBench;
using miditest::Sent;
using miditest::Track;

// Returns the captured lines that begin with start, in the order they were written. Each keeps its
// trailing newline, so the strings the tests expect end in \n as well.
std::vector<std::string> linesStartingWith(const platform::testing::DebugCapture& capture, const std::string& start) {
    std::vector<std::string> out;
    for (const std::string& line : capture.lines()) {
        // Searching backwards from position 0 can match only at the very start of the line, so
        // this is a prefix test. A line that merely holds the text further on is left out.
        if (line.rfind(start, 0) == 0) out.push_back(line);
    }
    return out;
}

// Builds the 14 bytes of an MThd chunk by hand, numbers high byte first and the format fixed at 1.
// The length is written as given and adds no data: a caller that passes 10 must append the four
// extra bytes itself. That freedom is what lets the tests claim false lengths.
Bytes header(std::uint32_t length, std::uint16_t tracks, std::uint16_t division) {
    return {'M', 'T', 'h', 'd', static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), 0, 1,
            static_cast<std::uint8_t>(tracks >> 8), static_cast<std::uint8_t>(tracks),
            static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)};
}

// Builds a track chunk whose length field is independent of the data that follows. chunk(4,
// endOnly) is consistent, while chunk(1000, endOnly) claims 996 bytes more than it holds.
Bytes chunk(std::uint32_t length, const Bytes& data) {
    Bytes out{'M', 'T', 'r', 'k', static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
              static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Takes the left side by value, so appending changes a copy and shared pieces such as endOnly or
// note can be used in many cases.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Loads one file after another into the same player. A rejected file that follows a good one must
// therefore bring the track count back to 0, not leave the earlier tracks in place.
TEST(FCMidiLoad, TracksAreTheChunksThatTheFileHolds) {
    PlayerBench bench;
    // Four bytes: delta time 0 and then FF 2F 00, which is why the chunks built from it give 4 as
    // their length.
    const Bytes endOnly = Track().end().bytes();
    struct Case {
        const char* name;
        Bytes file;
        int tracks;
        int division;
    };
    // The track count is what the walk over the chunks finds, with the header's count as the upper
    // limit: 3 counted and one held gives 1. A chunk that claims 1000 bytes still counts as a
    // track, but it swallows the chunk behind it, so two counted also gives 1. The header length
    // 0xFFFFFFF0 would be -16 as a signed 32-bit number, so a careless addition would step
    // backwards instead of past the end.
    const Case cases[] = {
        {"two tracks", miditest::song(480, {Track().event(0, {0x90, 60, 100}).end(), Track().end()}), 2, 480},
        {"any chunk type is a track", header(6, 2, 96) + chunk(4, endOnly) + Bytes{'X', 'Y', 'Z', 'W', 0, 0, 0, 4} +
                                          endOnly, 2, 96},
        {"a longer header is skipped", header(10, 1, 96) + Bytes{1, 2, 3, 4} + chunk(4, endOnly), 1, 96},
        {"not a MIDI file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96} + chunk(4, endOnly), 0, 0},
        {"a file shorter than its tag", Bytes{'M', 'T'}, 0, 0},
        {"a header cut short", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1}, 0, 0},
        {"division 0", header(6, 1, 0) + chunk(4, endOnly), 0, 0},
        {"SMPTE division", header(6, 1, 0xE728) + chunk(4, endOnly), 0, 0xE728},
        {"more tracks counted than held", header(6, 3, 96) + chunk(4, endOnly), 1, 96},
        {"a chunk longer than the file", header(6, 2, 96) + chunk(1000, endOnly) + chunk(4, endOnly), 1, 96},
        {"a header length beyond the file", header(0xFFFFFFF0u, 1, 96) + chunk(4, endOnly), 0, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = bench.file("load.mid", c.file);
        bench.midi().loadMidi(path.c_str());
        // Must stop the test on a mismatch, because the loop below uses the expected count to
        // index the player's tracks.
        ASSERT_EQ(bench.midi().getTrackCount(), c.tracks);
        // The division is compared only when tracks were loaded. For refused files the table's
        // division column is not checked.
        if (c.tracks > 0) {
            EXPECT_EQ(bench.midi().getDivision(), c.division);
        }
        for (int i = 0; i < c.tracks; ++i) {
            const FCMidiTrackCondition& condition = bench.midi().getTrack(i).getCondition();
            // Playing starts behind the chunk's own header, four bytes of type and four of length.
            EXPECT_EQ(condition.cursor, bench.midi().getTrack(i).getChunk() + 8);
            EXPECT_EQ(condition.ended, 0);
            EXPECT_EQ(condition.ticks, 0);
            EXPECT_EQ(condition.runningStatus, 0);
            EXPECT_EQ(bench.midi().getTrack(i).getSavedCondition().ended, 1) << "nothing saved yet";
        }
    }
}

// One tick of the song is one millisecond; the timer plays every 16 ms.
TEST(FCMidiTrack, DeltaTimesRunningStatusAndDataBytes) {
    PlayerBench bench;
    Track track;
    // A delta time holds seven bits in each byte, high part first, with the top bit set on all but
    // the last: 0x81 0x00 is 1 × 128 + 0. It is written raw so that the test does not rely on the
    // helper's own encoding.
    track.raw({0x81, 0x00, 0x90, 60, 100})  // 128 ticks
        .event(0, {62, 100})                 // running status
        .event(10, {0xC0, 5})
        .event(0, {6})  // running status with one data byte
        .event(0, {0xD0, 0x22})
        .event(0, {0xA0, 60, 0x10})
        .end(20);
    const std::string path = bench.file("song.mid", miditest::song(miditest::kMsDivision, {track}));
    bench.midi().play(path.c_str(), 0, 0, false);
    ASSERT_TRUE(bench.midi().isPlaying());
    // Seven timer ticks are 112 ms, still short of song tick 128. The eighth falls on 128 ms
    // exactly and must already send the note.
    bench.ticks(7);
    EXPECT_TRUE(miditest::shortMessages(pf::midiLog()).empty()) << "0x81 0x00 is 128 ticks";
    ASSERT_TRUE(bench.runToEnd());
    // The events ten song ticks later, at 138, wait for the ninth timer tick at 144 ms. The end of
    // track at 158 is reached on the tenth, at 160 ms, and the stop follows on the eleventh.
    const std::vector<Sent> expected = {
        {PlayerBench::at(8), msg(0x90, 60, 100)}, {PlayerBench::at(8), msg(0x90, 62, 100)},
        {PlayerBench::at(9), msg(0xC0, 5)},       {PlayerBench::at(9), msg(0xC0, 6)},
        {PlayerBench::at(9), msg(0xD0, 0x22)},    {PlayerBench::at(9), msg(0xA0, 60, 0x10)},
        // The stop silences the two notes, on the tick after the end of track.
        {PlayerBench::at(11), msg(0x90, 60, 0)},  {PlayerBench::at(11), msg(0x90, 62, 0)},
    };
    EXPECT_EQ(miditest::shortMessages(pf::midiLog()), expected);
    // The channel keeps the whole packed message, status byte included, and not just the program
    // number. The second change, sent by running status, has replaced the first.
    EXPECT_EQ(bench.midi().getChannel(0).getProgram(), static_cast<pf::LONG>(msg(0xC0, 6)));
}

// Covers both ways to end a note: a note-on of velocity 0 for note 60 and a real note-off for note
// 64 on channel 1. Only note 67 is left sounding, so the stop has exactly one note to silence.
TEST(FCMidiTrack, ANoteOnOfVelocityZeroIsNotSilencedAtStop) {
    PlayerBench bench;
    Track track;
    track.event(0, {0x90, 60, 100}).event(0, {0x91, 64, 100}).event(0, {0x90, 67, 100});
    track.event(10, {0x90, 60, 0}).event(0, {0x81, 64, 0}).end(1000);
    const std::string path = bench.file("song.mid", miditest::song(miditest::kMsDivision, {track}));
    bench.midi().play(path.c_str(), 0, 0, false);
    // 32 ms takes the song past the note-offs at tick 10 but far from its end at 1010, so the stop
    // below is the test's own.
    bench.ticks(2);
    EXPECT_FALSE(bench.midi().getChannel(0).isSounding(60));
    EXPECT_TRUE(bench.midi().getChannel(0).isSounding(67));
    // Drops the notes played so far, so that the checks below see just what the stop sends.
    pf::clearMidiLog();
    bench.midi().stop(0, 0);
    EXPECT_FALSE(bench.midi().isPlaying());
    EXPECT_EQ(miditest::messagesOnly(miditest::shortMessages(pf::midiLog())),
              std::vector<pf::DWORD>{msg(0x90, 67, 0)});
    // The order matters: notes are silenced while the device can still take messages, and the
    // buffer is unprepared before the close, since that call needs the open device.
    EXPECT_EQ(miditest::calls(pf::midiLog()),
              (std::vector<pf::MidiOutCall>{pf::MidiOutCall::ShortMsg, pf::MidiOutCall::Reset,
                                            pf::MidiOutCall::Unprepare, pf::MidiOutCall::Close}));
}

// Controller 7 goes out as min(127, fade level × master volume × value / 10000).
TEST(FCMidiTrack, ControllerSevenIsScaledByFadeAndMasterVolume) {
    struct Case {
        int master;
        int mode;
        std::uint8_t value;
        pf::DWORD sent;
    };
    // Worked through: 100 × 200 × 100 / 10000 is 200 and is capped at 127, and 100 × 33 × 90 /
    // 10000 is 29.7 and is cut to 29. With the fade-in the level is still 0 on the first tick, so
    // 0 is sent.
    const Case cases[] = {
        {100, 0, 100, 100}, {50, 0, 100, 50}, {100, FCMidi::kFadeInMode, 100, 0},
        {100, 0, 127, 127}, {200, 0, 100, 127}, {33, 0, 90, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "master " << c.master << " mode " << c.mode << " value " << int{c.value});
        PlayerBench bench;
        const std::string path =
            bench.file("song.mid", miditest::song(miditest::kMsDivision,
                                                  {Track().event(0, {0xB3, 7, c.value}).end(1000)}));
        bench.midi().setVolume(c.master);
        EXPECT_EQ(bench.midi().getMasterVolume(), c.master);
        bench.midi().play(path.c_str(), c.mode, 2000, false);
        bench.ticks(1);
        EXPECT_EQ(miditest::messagesOnly(miditest::shortMessages(pf::midiLog())),
                  std::vector<pf::DWORD>{msg(0xB3, 7, c.sent)});
        // The channel stores the unscaled value, 90 and not 29 in the last case, so the volume
        // settings are applied on the way out and do not build up in what is stored.
        EXPECT_EQ(bench.midi().getChannel(3).getVolume(), c.value) << "the value as the file gave it";
    }
}

// The tempo of a tempo event is 60000000 / microseconds, whole; 0 is
// ignored. The note 100 ticks after it comes on the first timer tick at
// which the song has reached tick 100.
TEST(FCMidiTrack, TempoEventsChangeTheSongClock) {
    struct Case {
        pf::DWORD microseconds;
        int tempo;
        int noteTick;  // the timer tick that sends the note
    };
    // In the second case the first timer tick has already played 16 song ticks at 120. The other
    // 84 take 2 ms each at 60, which makes 16 + 168 = 184 ms, and the first timer tick at or after
    // that is the twelfth, at 192 ms.
    const Case cases[] = {
        {500000, 120, 7},   // 100 ms
        {1000000, 60, 12},  // from tick 16 at 16 ms: 184 ms
        {650054, 92, 8},    // 92.3 quarter notes a minute run at 92: 125.6 ms
        {0, 120, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.microseconds);
        PlayerBench bench;
        // Made anew for each case, so that the single tempo line expected below is this case's
        // own.
        platform::testing::DebugCapture capture;
        Track track;
        track.tempo(0, c.microseconds).event(100, {0x90, 60, 1}).end();
        const std::string path = bench.file("song.mid", miditest::song(miditest::kMsDivision, {track}));
        bench.midi().play(path.c_str(), 0, 0, false);
        bench.ticks(1);
        EXPECT_EQ(bench.midi().getTempo(), c.tempo);
        ASSERT_TRUE(bench.runToEnd());
        const std::vector<Sent> sent = miditest::shortMessages(pf::midiLog());
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0], (Sent{PlayerBench::at(c.noteTick), msg(0x90, 60, 1)}));
        const std::vector<std::string> lines = linesStartingWith(capture, "meta event: code = 0x51");
        ASSERT_EQ(lines.size(), 1u);
        // The debug line shows the tempo worked out from the event, which is 0 for zero
        // microseconds, although the player itself stays at 120. The 3 is the event's data length,
        // padded to three places.
        EXPECT_EQ(lines[0], "meta event: code = 0x51: テンポ設定:  3: " + std::to_string(c.microseconds ? c.tempo : 0) +
                                "\n");
    }
}

// Tempo changes carry the ticks played so far: 100 ticks at 120, then 100
// ticks at 60 (200 ms more).
TEST(FCMidiTrack, ATempoChangeMidSongKeepsTheTicksPlayed) {
    // The second note is due at 112 + 176 = 288 ms, exactly the eighteenth timer tick. Losing even
    // one played tick in the change of tempo would push it to the nineteenth.
    PlayerBench bench;
    Track track;
    track.event(100, {0x90, 60, 1}).tempo(0, 1000000).event(100, {0x90, 62, 1}).end();
    const std::string path = bench.file("song.mid", miditest::song(miditest::kMsDivision, {track}));
    bench.midi().play(path.c_str(), 0, 0, false);
    ASSERT_TRUE(bench.runToEnd());
    const std::vector<Sent> sent = miditest::shortMessages(pf::midiLog());
    // The stop's own messages may follow in the log, so just the first two entries are looked at
    // and a larger count is accepted.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Sent{PlayerBench::at(7), msg(0x90, 60, 1)}));
    // The tempo took effect at 112 ms (tick 112, 12 past the event): tick
    // 200 is 88 ticks on at 60, 176 ms later.
    EXPECT_EQ(sent[1], (Sent{PlayerBench::at(18), msg(0x90, 62, 1)}));
}

// Types 0x01 to 0x07 are printed as text, the other known ones as hex bytes, and types without a
// name of their own, here 0x21 and 0x0A, share one label. An event of length 0 still gets its
// line. The end of track has a format of its own.
TEST(FCMidiTrack, MetaEventsAreWrittenToTheDebugOutput) {
    PlayerBench bench;
    platform::testing::DebugCapture capture;
    Track track;
    track.meta(0, 0x03, {'P', 'i', 'a', 'n', 'o'})
        .meta(0, 0x01, {'a', 'b'})
        .meta(0, 0x02, {'c'})
        .meta(0, 0x04, {})
        .meta(0, 0x05, {'l', 'a'})
        .meta(0, 0x06, {'A'})
        .meta(0, 0x07, {'Q'})
        .meta(0, 0x20, {0x09})
        .meta(0, 0x54, {0x60, 0, 3, 0, 0})
        .meta(0, 0x58, {4, 2, 0x18, 8})
        .meta(0, 0x59, {0xFE, 0})
        .meta(0, 0x7F, {0x43, 0x7B, 0x0C})
        .meta(0, 0x21, {0x01})
        .meta(0, 0x0A, Bytes(12, 'x'))
        .end();
    const std::string path = bench.file("song.mid", miditest::song(miditest::kMsDivision, {track}));
    bench.midi().play(path.c_str(), 0, 0, false);
    ASSERT_TRUE(bench.runToEnd());
    const std::vector<std::string> expected = {
        "meta event: code = 0x03: トラック名テキスト:  5: Piano\n",
        "meta event: code = 0x01: 任意テキスト:  2: ab\n",
        "meta event: code = 0x02: 著作権表示テキスト:  1: c\n",
        "meta event: code = 0x04: 楽器名テキスト:  0: \n",
        "meta event: code = 0x05: 歌詞テキスト:  2: la\n",
        "meta event: code = 0x06: マーカーテキスト:  1: A\n",
        "meta event: code = 0x07: キューポイント:  1: Q\n",
        "meta event: code = 0x20: チャンネルプリフィクス:  1: 0x09 \n",
        "meta event: code = 0x54: SMTPE offset:  5: 0x60 0x00 0x03 0x00 0x00 \n",
        "meta event: code = 0x58: 拍子イベント:  4: 0x04 0x02 0x18 0x08 \n",
        "meta event: code = 0x59: 調イベント:  2: 0xFE 0x00 \n",
        "meta event: code = 0x7F: シーケンサ固有イベント:  3: 0x43 0x7B 0x0C \n",
        "meta event: code = 0x21: 謎:  1: 0x01 \n",
        "meta event: code = 0x0A: 謎: 12: 0x78 0x78 0x78 0x78 0x78 0x78 0x78 0x78 0x78 0x78 0x78 0x78 \n",
        "meta event: code = 0x2F: トラック終端 0\n",
    };
    // Compares the whole list, so a missing, extra or reordered line fails as well as a wrong one.
    EXPECT_EQ(linesStartingWith(capture, "meta event"), expected);
    EXPECT_TRUE(miditest::shortMessages(pf::midiLog()).empty());
}

// A message that starts with F0 is sent with that byte put in front of its data, while one that
// starts with F7 is sent as its data alone. Both are built in the track's buffer, so the buffer's
// size limits what can be sent.
TEST(FCMidiTrack, SystemExclusiveMessagesGoThroughTheTrackBuffer) {
    PlayerBench bench;
    platform::testing::DebugCapture capture;
    // The F0 is not part of the length in the file but takes a place in the buffer: 4095 data
    // bytes and the F0 fill all 4096.
    Bytes fits(FCMidiTrack::kBufferSize - 1, 0x11);  // with the leading F0: the whole buffer
    fits.back() = 0xF7;
    // One data byte more than fits, since the leading F0 makes it 4097. It stands before the
    // largest message that fits, so that message and the note show that reading goes on at the
    // right byte.
    Bytes tooLong(FCMidiTrack::kBufferSize, 0x22);
    Track track;
    // The two long messages are written raw, because their lengths, 4096 and 4095, need two bytes
    // in the file's number format. Each number(0) is a delta time.
    track.event(0, {0xF0, 5, 0x7E, 0x7F, 0x09, 0x01, 0xF7})
        .event(0, {0xF7, 3, 0x43, 0x12, 0xF7})
        .raw(miditest::number(0))
        .raw({0xF0})
        .raw(miditest::number(static_cast<std::uint32_t>(tooLong.size())))
        .raw(tooLong)
        .raw(miditest::number(0))
        .raw({0xF0})
        .raw(miditest::number(static_cast<std::uint32_t>(fits.size())))
        .raw(fits)
        .event(0, {0x90, 60, 1})
        .end();
    const std::string path = bench.file("song.mid", miditest::song(miditest::kMsDivision, {track}));
    bench.midi().play(path.c_str(), 0, 0, false);
    ASSERT_TRUE(bench.runToEnd());

    std::vector<Bytes> sent;
    for (const pf::MidiLogEntry& entry : pf::midiLog()) {
        if (entry.call == pf::MidiOutCall::LongMsg) sent.push_back(entry.bytes);
    }
    Bytes whole{0xF0};
    whole.insert(whole.end(), fits.begin(), fits.end());
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    EXPECT_EQ(sent[1], (Bytes{0x43, 0x12, 0xF7}));
    EXPECT_EQ(sent[2], whole);
    EXPECT_EQ(miditest::messagesOnly(miditest::shortMessages(pf::midiLog()))[0], msg(0x90, 60, 1))
        << "the skipped message was consumed";

    // The debug line gives the full length but lists just the first bytes of a long message. The
    // skipped message gets no such line and is reported by its own text instead.
    const std::vector<std::string> expected = {
        "len: 6 code: F0, 7E, 7F, 09, 01, F7, \n",
        "len: 3 code: 43, 12, F7, \n",
        "len: 4096 code: F0, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, \n",
    };
    EXPECT_EQ(linesStartingWith(capture, "len: "), expected);
    EXPECT_EQ(linesStartingWith(capture, "long message skipped").size(), 1u);
}

// The number of data bytes depends on the status: one for F1 and F3, two for F2, none for F6. If
// F4 took a byte, it would swallow the next delta time and the note behind it would be misread.
TEST(FCMidiTrack, SystemMessagesAreShortMessagesAndUnknownStatusesAreSkipped) {
    PlayerBench bench;
    Track track;
    track.event(0, {0xF1, 0x12})
        .event(0, {0xF2, 0x01, 0x02})
        .event(0, {0xF3, 0x05})
        .event(0, {0xF6})
        .event(0, {0xF4})  // nothing sent or consumed
        .event(0, {0x90, 60, 1})
        .end();
    const std::string path = bench.file("song.mid", miditest::song(miditest::kMsDivision, {track}));
    bench.midi().play(path.c_str(), 0, 0, false);
    // One tick plays all events, which have delta time 0, and ends before the stop adds its
    // message for the sounding note.
    bench.ticks(1);
    EXPECT_EQ(miditest::messagesOnly(miditest::shortMessages(pf::midiLog())),
              (std::vector<pf::DWORD>{msg(0xF1, 0x12), msg(0xF2, 1, 2), msg(0xF3, 5), msg(0xF6), msg(0x90, 60, 1)}));
}

// Files that end inside an event, and songs that could never move on, end
// cleanly: what was whole is played and the device closes.
TEST(FCMidiTrack, BrokenFilesEndCleanly) {
    struct Case {
        const char* name;
        Bytes file;
        std::vector<pf::DWORD> sent;
        // Most cases leave this out and play once. The looping ones check that a song with nothing
        // to play ends instead of starting over without end.
        bool loop = false;
    };
    // Delta time 0 and a note-on, four bytes, so chunk(4, note) has a true length. The cases with
    // chunk(100, ...) claim more than the file holds, so there the end of the file cuts the event
    // short and not the end of the chunk.
    const Bytes note{0x00, 0x90, 60, 100};
    const Case cases[] = {
        {"an event cut short", header(6, 1, 500) + chunk(100, note + Bytes{0x00, 0x90, 62}), {msg(0x90, 60, 100)}},
        {"a delta time cut short", header(6, 1, 500) + chunk(100, note + Bytes{0x81}), {msg(0x90, 60, 100)}},
        {"a meta event cut short", header(6, 1, 500) + chunk(100, note + Bytes{0x00, 0xFF, 0x01, 0x05, 'a'}),
         {msg(0x90, 60, 100)}},
        {"a system exclusive message cut short", header(6, 1, 500) + chunk(100, note + Bytes{0x00, 0xF0, 0x10, 1}),
         {msg(0x90, 60, 100)}},
        {"no end of track", header(6, 1, 500) + chunk(4, note), {msg(0x90, 60, 100)}},
        {"an empty chunk", header(6, 1, 500) + chunk(0, {}), {}},
        {"division 0", header(6, 1, 0) + chunk(4, note), {}},
        {"division 0, looping", header(6, 1, 0) + chunk(4, note), {}, true},
        {"SMPTE division", header(6, 1, 0xE728) + chunk(4, note), {}},
        {"no tracks", header(6, 0, 500), {}},
        {"no tracks, looping", header(6, 0, 500), {}, true},
        {"a zero tempo", miditest::song(500, {Track().tempo(0, 0).event(50, {0x90, 60, 100}).end()}),
         {msg(0x90, 60, 100)}},
        {"a short tempo event", miditest::song(500, {Track().meta(0, 0x51, {0}).event(50, {0x90, 60, 100}).end()}),
         {msg(0x90, 60, 100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerBench bench;
        const std::string path = bench.file("broken.mid", c.file);
        bench.midi().play(path.c_str(), 0, 0, c.loop);
        // The small limit turns a song that cannot move on into a failure. The latest note, at
        // song tick 50, comes on the fourth timer tick, so 20 leaves ample room.
        ASSERT_TRUE(bench.runToEnd(20));
        std::vector<pf::DWORD> sent = miditest::messagesOnly(miditest::shortMessages(pf::midiLog()));
        // The stop silences what still sounds.
        if (!c.sent.empty()) {
            // Every case that sends anything sends note 60 alone, so the stop adds one message. It
            // is checked and taken off before the rest is compared.
            ASSERT_EQ(sent.size(), c.sent.size() + 1);
            EXPECT_EQ(sent.back(), msg(0x90, 60, 0));
            sent.pop_back();
        }
        EXPECT_EQ(sent, c.sent);
        // Neither a tempo of zero nor a tempo event with too little data may change the starting
        // tempo.
        EXPECT_EQ(bench.midi().getTempo(), 120);
    }
}

// A track ends with its chunk even without an end-of-track event: the
// next chunk's header is not read as events, and the song lasts as long as
// its notes.
TEST(FCMidiTrack, ATrackWithoutEndOfTrackEndsWithItsChunk) {
    // Both tracks last 1000 song ticks, but only the second says so with an end-of-track event.
    // Swapping them puts the chunk without that event once before another chunk and once at the
    // end of the file.
    PlayerBench bench;
    Track first;
    first.event(0, {0x90, 60, 100}).event(1000, {0x80, 60, 0});  // no FF 2F 00
    Track second;
    second.event(0, {0x90, 64, 100}).event(500, {0x80, 64, 0}).end(500);
    for (const bool lastWithoutEnd : {false, true}) {
        SCOPED_TRACE(lastWithoutEnd ? "the last track without its end" : "the first track without its end");
        pf::clearMidiLog();
        const std::vector<Track> tracks =
            lastWithoutEnd ? std::vector<Track>{second, first} : std::vector<Track>{first, second};
        const std::string path = bench.file("song.mid", miditest::song(miditest::kMsDivision, tracks));
        bench.midi().play(path.c_str(), 0, 0, false);
        // The bench is used twice and its clock runs on, so each round measures from its own
        // start.
        const pf::DWORD start = pf::timeGetTime();
        ASSERT_TRUE(bench.runToEnd(200));
        // 1000 ms: the last note ends on the 63rd timer tick (1008 ms), the
        // song on the next.
        EXPECT_EQ(pf::timeGetTime() - start, 64u * FCMidi::kTickMs);
        std::vector<Sent> sent = miditest::shortMessages(pf::midiLog());
        // Moves the times back as if this round had begun at the bench's start: a message 16 ms
        // after the second play becomes at(1), and one list of expected times serves both rounds.
        for (Sent& one : sent) one.time -= start - PlayerBench::kStart;
        // Notes due on the same timer tick go out in track order, so the track that stands first
        // in the file decides which note is sent first.
        const pf::DWORD firstOn = lastWithoutEnd ? 64 : 60;
        const pf::DWORD secondOn = lastWithoutEnd ? 60 : 64;
        // The note-off at 500 ms waits for tick 32, at 512 ms. Both notes are already off when the
        // song ends, so the stop adds nothing to the list.
        const std::vector<Sent> expected = {
            {PlayerBench::at(1), msg(0x90, firstOn, 100)},
            {PlayerBench::at(1), msg(0x90, secondOn, 100)},
            {PlayerBench::at(32), msg(0x80, 64, 0)},
            {PlayerBench::at(63), msg(0x80, 60, 0)},
        };
        EXPECT_EQ(sent, expected);
    }
}

// Being not ready is treated as passing: the event is not consumed and the track's position stays
// where it was. Other errors are written out and the event counts as done.
TEST(FCMidiTrack, ADeviceNotReadyHasTheEventTriedAgainOnTheNextTick) {
    PlayerBench bench;
    platform::testing::DebugCapture capture;
    Track track;
    track.event(0, {0x90, 60, 100}).event(20, {0x90, 62, 100}).end(100);
    const std::string path = bench.file("song.mid", miditest::song(miditest::kMsDivision, {track}));
    bench.midi().play(path.c_str(), 0, 0, false);
    // Makes just the next short message fail, the one that sends the first note.
    pf::failMidiOutCall(pf::MidiOutCall::ShortMsg, pf::MIDIERR_NOTREADY);
    bench.ticks(1);
    EXPECT_EQ(bench.midi().getTrack(0).getCondition().ticks, 0);
    bench.ticks(1);
    // At 32 ms the repeated note and the one due at song tick 20 both go out, so one refusal does
    // not delay the rest of the track.
    EXPECT_EQ(bench.midi().getTrack(0).getCondition().ticks, 20);
    // Another error is written out and the song goes on.
    pf::failMidiOutCall(pf::MidiOutCall::ShortMsg, pf::MMSYSERR_ERROR);
    ASSERT_TRUE(bench.runToEnd());
    // The log holds failed calls too, so note 60 appears at ticks 1 and 2. The track ends at 120
    // ms, on tick 8, and the stop on tick 9 meets the second failure.
    const std::vector<Sent> expected = {
        {PlayerBench::at(1), msg(0x90, 60, 100)}, {PlayerBench::at(2), msg(0x90, 60, 100)},
        {PlayerBench::at(2), msg(0x90, 62, 100)},
        {PlayerBench::at(9), msg(0x90, 60, 0)},  // fails, and is written out
        {PlayerBench::at(9), msg(0x90, 62, 0)},
    };
    EXPECT_EQ(miditest::shortMessages(pf::midiLog()), expected);
    // The message is packed with the status in the lowest byte: 0x3C90 is status 0x90, note 0x3C
    // (60) and velocity 0. It is the stop's message for the first note.
    EXPECT_EQ(linesStartingWith(capture, "short message error"),
              std::vector<std::string>{"short message error: error = 0x0001code: 0x3C90\n"});
}

// Separates two refusals: a valid message while the device is closed, and a message whose lowest
// byte, 0x3C, has its top bit clear and so is no status. The second is sent after play has opened
// the device, so the closed device cannot be the reason.
TEST(FCMidiTrack, AMessageWithoutStatusIsRefused) {
    PlayerBench bench;
    platform::testing::DebugCapture capture;
    const std::string path = bench.file("song.mid", miditest::song(miditest::kMsDivision, {Track().end(1000)}));
    EXPECT_EQ(bench.midi().sendShort(msg(0x90, 60, 1)), pf::MMSYSERR_INVALHANDLE) << "the device is closed";
    bench.midi().play(path.c_str(), 0, 0, false);
    EXPECT_NE(bench.midi().sendShort(0x7F3C), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(linesStartingWith(capture, "scan error!"), std::vector<std::string>{"scan error!: code = 0x7F3C\n"});
    // Neither message reached the device, and no timer tick has run that could have played
    // anything.
    EXPECT_TRUE(miditest::shortMessages(pf::midiLog()).empty());
}

// The stop itself does the waiting: it repeats the release until the device gives the buffer back,
// and has finished when it returns.
TEST(FCMidiTrack, ReleasingTheBufferWaitsWhileTheDeviceStillPlaysIt) {
    PlayerBench bench;
    const std::string path = bench.file("song.mid", miditest::song(miditest::kMsDivision, {Track().end(1000)}));
    bench.midi().play(path.c_str(), 0, 0, false);
    bench.ticks(1);
    pf::clearMidiLog();
    // Two failures and then success, so three attempts are expected in the log.
    pf::failMidiOutCall(pf::MidiOutCall::Unprepare, pf::MIDIERR_STILLPLAYING, 2);
    bench.midi().stop(0, 0);
    std::vector<pf::DWORD> unprepared;
    for (const pf::MidiLogEntry& entry : pf::midiLog()) {
        if (entry.call == pf::MidiOutCall::Unprepare) unprepared.push_back(entry.time);
    }
    // No timer tick runs after the first one, so the later times come from the pauses of 10 ms
    // between attempts.
    const pf::DWORD now = PlayerBench::at(1);
    EXPECT_EQ(unprepared, (std::vector<pf::DWORD>{now, now + 10, now + 20}));
    EXPECT_FALSE(bench.midi().isPlaying());
}

}  // namespace
