/*
 * Drives the MIDI output calls from opening to closing and checks return codes, callbacks, logged
 * calls and sound. The log backend records calls with their time and can make chosen ones fail.
 * With a sound font the synth's output is captured and reduced to a loudness envelope, which is
 * measured against a rendering by the fluidsynth program or against fixed levels. Where time
 * matters a fake clock is installed before the device opens, and the length of the captured sound
 * follows its advances.
 */
#include "platform/sound/MidiOut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SoundTestTools.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/MidiLog.h"
#include "platform/sound/SoundBackend.h"

namespace {

using soundtest::CallbackRecorder;
// The header calls take the structure's size as an argument, as in the Windows multimedia API.
constexpr pf::UINT kHeaderSize = sizeof(pf::MIDIHDR);

class MidiOut : public ::testing::Test {
protected:
    // Returns null when the opening fails. The check does not stop the test, so callers that need
    // a device assert on the result themselves.
    pf::HMIDIOUT open(pf::MMRESULT expected = pf::MMSYSERR_NOERROR) {
        pf::HMIDIOUT device = nullptr;
        EXPECT_EQ(pf::midiOutOpen(&device, pf::MIDI_MAPPER, CallbackRecorder::midiProc(), recorder.instance(),
                                  pf::CALLBACK_FUNCTION),
                  expected);
        return device;
    }

    // Handed to midiOutOpen for the callbacks, so it has to outlive the device; tests that get a
    // device close it before the fixture goes.
    CallbackRecorder recorder;
};

// The log keeps every call in order with the time it came.
TEST_F(MidiOut, TheLogKeepsEveryCallInOrder) {
    pf::setMidiBackend(pf::MidiBackend::Log);
    pf::installFakeClock(500);
    ASSERT_EQ(pf::midiOutGetNumDevs(), 1u);
    pf::MIDIOUTCAPSA caps{};
    ASSERT_EQ(pf::midiOutGetDevCapsA(pf::MIDI_MAPPER, &caps, sizeof caps), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(caps.wChannelMask, 0xFFFF);
    pf::HMIDIOUT device = open();
    pf::HMIDIOUT second = nullptr;
    // The device can be open only once; a second opening is refused while the first handle lives.
    EXPECT_EQ(pf::midiOutOpen(&second, 0, 0, 0, pf::CALLBACK_NULL), pf::MMSYSERR_ALLOCATED);

    // A short message is packed from the low byte up: status 0x90 (note on, first channel), note
    // 0x3C, velocity 0x7F. The next one, 0x003C80, is the matching note off.
    EXPECT_EQ(pf::midiOutShortMsg(device, 0x7F3C90), pf::MMSYSERR_NOERROR);
    pf::advanceFakeClock(16);
    EXPECT_EQ(pf::midiOutShortMsg(device, 0x003C80), pf::MMSYSERR_NOERROR);
    // The two trailing letters lie beyond the six bytes sent, so reading too far would show up in
    // the logged bytes. They also keep the length of 7 tried below inside the array.
    char sysex[] = {'\xF0', '\x7E', '\x7F', '\x09', '\x01', '\xF7', 'x', 'x'};
    pf::MIDIHDR header{};
    header.lpData = sysex;
    header.dwBufferLength = 6;
    EXPECT_EQ(pf::midiOutLongMsg(device, &header, kHeaderSize), pf::MIDIERR_UNPREPARED);
    ASSERT_EQ(pf::midiOutPrepareHeader(device, &header, kHeaderSize), pf::MMSYSERR_NOERROR);
    header.dwBufferLength = 7;  // beyond the prepared length
    EXPECT_EQ(pf::midiOutLongMsg(device, &header, kHeaderSize), pf::MMSYSERR_INVALPARAM);
    header.dwBufferLength = 6;
    pf::advanceFakeClock(4);
    EXPECT_EQ(pf::midiOutLongMsg(device, &header, kHeaderSize), pf::MMSYSERR_NOERROR);
    // With the log backend the long message is finished when the call returns: done is set and
    // in-queue is clear, so the header can be unprepared at once.
    EXPECT_EQ(header.dwFlags & (pf::MHDR_DONE | pf::MHDR_INQUEUE), pf::MHDR_DONE);
    EXPECT_EQ(pf::midiOutUnprepareHeader(device, &header, kHeaderSize), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(pf::midiOutReset(device), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(pf::midiOutClose(device), pf::MMSYSERR_NOERROR);
    EXPECT_EQ(pf::midiOutShortMsg(device, 0x90), pf::MMSYSERR_INVALHANDLE);

    // Opening, the finished long message and closing bring one notice each; short messages, the
    // reset and refused calls bring none.
    ASSERT_TRUE(recorder.waitFor(3));
    std::vector<CallbackRecorder::Notice> notices = recorder.notices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].message, pf::MOM_OPEN);
    EXPECT_EQ(notices[1].message, pf::MOM_DONE);
    // The done notice carries the header's address, by which a player can tell which buffer is
    // free again.
    EXPECT_EQ(notices[1].param1, reinterpret_cast<pf::DWORD_PTR>(&header));
    EXPECT_EQ(notices[2].message, pf::MOM_CLOSE);

    std::vector<pf::MidiLogEntry> log = pf::midiLog();
    struct Expected {
        pf::DWORD time;
        pf::MidiOutCall call;
        pf::DWORD message;
    };
    // Calls turned away before they reach the backend leave no entry: the second opening, both bad
    // long messages and the short message on the closed handle. The device count and the prepare
    // call are not listed either. Times are 500, then 500 + 16 = 516, then 516 + 4 = 520.
    const Expected expected[] = {
        {500, pf::MidiOutCall::GetDevCaps, 0}, {500, pf::MidiOutCall::Open, 0},
        {500, pf::MidiOutCall::ShortMsg, 0x7F3C90}, {516, pf::MidiOutCall::ShortMsg, 0x003C80},
        {520, pf::MidiOutCall::LongMsg, 0}, {520, pf::MidiOutCall::Unprepare, 0}, {520, pf::MidiOutCall::Reset, 0},
        {520, pf::MidiOutCall::Close, 0},
    };
    // Must stop the test on a mismatch, as the loop indexes both lists by the log's size.
    ASSERT_EQ(log.size(), std::size(expected));
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].time, expected[i].time) << i;
        EXPECT_EQ(log[i].call, expected[i].call) << i;
        EXPECT_EQ(log[i].message, expected[i].message) << i;
    }
    EXPECT_EQ(log[4].bytes, (std::vector<pf::BYTE>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
}

TEST_F(MidiOut, TheLogFailsAChosenCall) {
    pf::setMidiBackend(pf::MidiBackend::Log);
    // Without a count the failure applies to one call, so the second opening below succeeds. With
    // a count of 2, as for the short messages, the third call goes through.
    pf::failMidiOutCall(pf::MidiOutCall::Open, pf::MIDIERR_NODEVICE);
    open(pf::MIDIERR_NODEVICE);
    pf::HMIDIOUT device = open();
    pf::failMidiOutCall(pf::MidiOutCall::ShortMsg, pf::MIDIERR_NOTREADY, 2);
    EXPECT_EQ(pf::midiOutShortMsg(device, 0x90), pf::MIDIERR_NOTREADY);
    EXPECT_EQ(pf::midiOutShortMsg(device, 0x90), pf::MIDIERR_NOTREADY);
    EXPECT_EQ(pf::midiOutShortMsg(device, 0x90), pf::MMSYSERR_NOERROR);
    char sysex[] = {'\xF0', '\xF7'};
    pf::MIDIHDR header{};
    header.lpData = sysex;
    header.dwBufferLength = 2;
    ASSERT_EQ(pf::midiOutPrepareHeader(device, &header, kHeaderSize), pf::MMSYSERR_NOERROR);
    pf::failMidiOutCall(pf::MidiOutCall::Unprepare, pf::MIDIERR_STILLPLAYING);
    EXPECT_EQ(pf::midiOutUnprepareHeader(device, &header, kHeaderSize), pf::MIDIERR_STILLPLAYING);
    // The failed attempt left the header prepared, so trying again works. The close below behaves
    // the same way: after a failure the handle stays valid.
    EXPECT_EQ(pf::midiOutUnprepareHeader(device, &header, kHeaderSize), pf::MMSYSERR_NOERROR);
    pf::failMidiOutCall(pf::MidiOutCall::Close, pf::MIDIERR_STILLPLAYING);
    EXPECT_EQ(pf::midiOutClose(device), pf::MIDIERR_STILLPLAYING);
    EXPECT_EQ(pf::midiOutClose(device), pf::MMSYSERR_NOERROR);
    // Two openings, three short messages, two unprepares and two closes make 9; the prepare call
    // is not counted.
    EXPECT_EQ(pf::midiLog().size(), 9u);  // failed calls are logged too
}

TEST_F(MidiOut, WithoutASoundFontThereIsNoDevice) {
    pf::setMidiSoundFont("/nonexistent/none.sf2");
    EXPECT_EQ(pf::midiOutGetNumDevs(), 0u);
    pf::MIDIOUTCAPSA caps{};
    // The mapper is no way round the missing device: without a font it is refused like any bad id.
    EXPECT_EQ(pf::midiOutGetDevCapsA(pf::MIDI_MAPPER, &caps, sizeof caps), pf::MMSYSERR_BADDEVICEID);
    open(pf::MMSYSERR_BADDEVICEID);
}

// Asking about the device reads only the font's header; the font loads when
// the device first opens, and a font that then fails to load fails the
// opening. Each font goes by a name of its own, as the synth is kept by name.
TEST_F(MidiOut, TheFontLoadsWhenTheDeviceFirstOpens) {
    soundtest::ScratchFolder folder;
    const std::string linked = folder.path("general.sf2");
    ASSERT_TRUE(soundtest::run("ln -s /usr/share/sounds/sf2/FluidR3_GM.sf2 " + linked));
    // A RIFF "sfbk" header over a body that is no sound font.
    std::ofstream(folder.path("broken.sf2"), std::ios::binary).write("RIFF\x20\0\0\0sfbkLIST\x04\0\0\0INFO", 24);
    // Has no RIFF header, so the look at the header already rules it out and no device is counted.
    std::ofstream(folder.path("text.sf2"), std::ios::binary) << "not a sound font at all";
    // The device count comes from the header alone, while opened and loaded tell what the real
    // load does. The two part ways for broken.sf2: it counts as a device, yet opening it fails.
    struct Case {
        std::string font;
        pf::UINT devices;
        pf::MMRESULT opened;
        bool loaded;
    };
    const Case cases[] = {
        {linked, 1, pf::MMSYSERR_NOERROR, true},
        {folder.path("broken.sf2"), 1, pf::MMSYSERR_BADDEVICEID, false},
        {folder.path("text.sf2"), 0, pf::MMSYSERR_BADDEVICEID, false},
    };
    pf::setSoundBackend(pf::SoundBackend::Null);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        pf::setMidiSoundFont(c.font);
        EXPECT_EQ(pf::midiOutGetNumDevs(), c.devices);
        pf::MIDIOUTCAPSA caps{};
        EXPECT_EQ(pf::midiOutGetDevCapsA(pf::MIDI_MAPPER, &caps, sizeof caps),
                  c.devices == 1 ? pf::MMSYSERR_NOERROR : pf::MMSYSERR_BADDEVICEID);
        // Neither the count nor the capabilities query may have loaded the font.
        EXPECT_FALSE(pf::midiSoundFontLoaded());
        pf::HMIDIOUT device = open(c.opened);
        EXPECT_EQ(pf::midiSoundFontLoaded(), c.loaded);
        // Only the good font yields a device; for the other two the handle stays null.
        if (device != nullptr) {
            EXPECT_EQ(pf::midiOutShortMsg(device, 0x7F3C90), pf::MMSYSERR_NOERROR);
            EXPECT_EQ(pf::midiOutClose(device), pf::MMSYSERR_NOERROR);
            EXPECT_TRUE(pf::midiSoundFontLoaded()) << "kept once loaded";
        }
    }
}

// A short Standard MIDI File: division 480, tempo 120 (one tick = 125/120 ms).
struct Song {
    // Ticks are absolute and must not go down from one event to the next, as smf() subtracts them
    // unsigned and a step back would wrap to a huge delta. The same holds for endTick after the
    // last event.
    struct Event {
        pf::DWORD tick;
        std::vector<pf::BYTE> bytes;
    };
    std::vector<Event> events;
    pf::DWORD endTick;

    // Builds the track first, because its length has to stand in front of it in the file.
    std::vector<pf::BYTE> smf() const {
        std::vector<pf::BYTE> track;
        pf::DWORD last = 0;
        // Writes a variable-length number: seven bits a byte, highest group first, with the top
        // bit set on all but the last byte. For 480 the low group is 0x60 and the rest is 3,
        // giving 0x83 0x60.
        auto delta = [&](pf::DWORD value) {
            std::vector<pf::BYTE> bytes{static_cast<pf::BYTE>(value & 0x7F)};
            while (value >>= 7) bytes.insert(bytes.begin(), static_cast<pf::BYTE>(0x80 | (value & 0x7F)));
            track.insert(track.end(), bytes.begin(), bytes.end());
        };
        for (const Event& event : events) {
            delta(event.tick - last);
            last = event.tick;
            track.insert(track.end(), event.bytes.begin(), event.bytes.end());
        }
        delta(endTick - last);
        // The end-of-track event, placed at endTick so that the file lasts beyond the final note.
        track.insert(track.end(), {0xFF, 0x2F, 0x00});
        // A header of 6 bytes: format 0, one track, division 0x01E0 = 480. No tempo event is
        // written, so the standard's default of 120 beats a minute applies.
        std::vector<pf::BYTE> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
        // The track length goes out as four bytes, highest first.
        for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<pf::BYTE>(track.size() >> shift));
        file.insert(file.end(), track.begin(), track.end());
        return file;
    }
    // Rounds down to whole milliseconds: tick 480 is 500 ms, tick 1300 is 1354 ms.
    static pf::DWORD ms(pf::DWORD tick) { return tick * 125 / 120; }
};

// Mono envelope: the mean absolute sample of each block of 64 frames.
std::vector<double> envelope(const std::vector<pf::BYTE>& pcm) {
    std::vector<double> out;
    std::size_t frames = pcm.size() / 4;
    for (std::size_t block = 0; block + 64 <= frames; block += 64) {
        double sum = 0;
        for (std::size_t f = block; f < block + 64; ++f) {
            // The cast to 16 bits brings back the sign; without it negative samples would count as
            // large positive ones.
            auto sample = [&](std::size_t at) { return static_cast<std::int16_t>(pcm[at] | (pcm[at + 1] << 8)); };
            sum += std::abs(sample(f * 4)) + std::abs(sample(f * 4 + 2));
        }
        out.push_back(sum / 128);
    }
    return out;
}

// The block at which the envelope first rises above `level` from `from` on.
std::size_t onset(const std::vector<double>& env, std::size_t from, double level) {
    for (std::size_t i = from; i < env.size(); ++i)
        if (env[i] > level) return i;
    return env.size();
}

// The synth against the fluidsynth program rendering the same file with the
// same font: the same length within a block, the notes starting together.
TEST_F(MidiOut, TheSynthPlaysLikeFluidsynthOnTheFakeClock) {
    const std::string font = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    Song song;
    song.events = {
        {0, {0xC0, 12}},                 // marimba
        {0, {0x90, 60, 110}},   {240, {0x80, 60, 0}},
        {480, {0x90, 67, 110}}, {720, {0x80, 67, 0}},
        {1200, {0x90, 72, 110}}, {1300, {0x80, 72, 0}},
    };
    song.endTick = 1440;
    soundtest::ScratchFolder folder;
    {
        std::vector<pf::BYTE> smf = song.smf();
        std::ofstream(folder.path("song.mid"), std::ios::binary)
            .write(reinterpret_cast<const char*>(smf.data()), static_cast<std::streamsize>(smf.size()));
    }
    // Needs the fluidsynth program and this font on the machine; the test fails here without them.
    ASSERT_TRUE(soundtest::run("fluidsynth -ni -F " + folder.path("ref.wav") + " -r 44100 -o synth.lock-memory=0 " +
                               "-o synth.dynamic-sample-loading=1 " + font + " " + folder.path("song.mid")));
    soundtest::Wav reference = soundtest::readWav(folder.path("ref.wav"));
    // The frame and block arithmetic below is fixed to 44100 Hz stereo.
    ASSERT_EQ(reference.rate, 44100u);
    ASSERT_EQ(reference.channels, 2u);
    std::size_t referenceFrames = reference.data.size() / 4;

    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::setMidiSoundFont(font);
    pf::installFakeClock(0);
    pf::HMIDIOUT device = open();
    ASSERT_NE(device, nullptr);
    for (const Song::Event& event : song.events) {
        // Event times are absolute and the clock started at 0, so the step is what is left until
        // the event; the second event at tick 0 advances by nothing.
        pf::advanceFakeClock(Song::ms(event.tick) - pf::timeGetTime());
        // Status goes in the low byte with the data above it: {0x90, 60, 110} becomes 0x6E3C90. A
        // program change has only two bytes, so its third stays 0.
        pf::DWORD message = event.bytes[0] | (event.bytes[1] << 8) | (event.bytes.size() > 2 ? event.bytes[2] << 16 : 0);
        ASSERT_EQ(pf::midiOutShortMsg(device, message), pf::MMSYSERR_NOERROR);
    }
    // Played for as long as the reference lasts, then closed.
    pf::advanceFakeClock(static_cast<pf::DWORD>((referenceFrames * 1000 + 44099) / 44100) - pf::timeGetTime());
    ASSERT_EQ(pf::midiOutClose(device), pf::MMSYSERR_NOERROR);
    std::vector<pf::BYTE> captured = pf::capturedSound(pf::SoundStream::Midi);
    std::size_t capturedFrames = captured.size() / 4;
    // The sizes are unsigned, hence larger minus smaller instead of an absolute difference.
    EXPECT_LE(std::max(capturedFrames, referenceFrames) - std::min(capturedFrames, referenceFrames), 64u);

    std::vector<double> ours = envelope(captured);
    std::vector<double> theirs = envelope(reference.data);
    double peak = 0;
    for (double value : theirs) peak = std::max(peak, value);
    // Guards against a silent reference, for which the onset level of peak / 8 would mean nothing.
    ASSERT_GT(peak, 100.0);
    for (pf::DWORD tick : {0u, 480u, 1200u}) {
        // The search starts 20 blocks, about 29 ms, before the note is due, so an early onset is
        // found too. Tick 480 is 500 ms, frame 22050, block 344, so it starts at 324; tick 0 stays
        // at 0 instead of wrapping.
        std::size_t from = Song::ms(tick) * 44100 / 1000 / 64;
        from = from > 20 ? from - 20 : 0;
        std::size_t a = onset(ours, from, peak / 8);
        std::size_t b = onset(theirs, from, peak / 8);
        EXPECT_LE(std::max(a, b) - std::min(a, b), 1u) << "note at tick " << tick;
        // Two silent envelopes could agree on "not found"; this makes sure there was an onset.
        EXPECT_LT(a, ours.size());
    }
}

// A reset ends a held note; without it the organ goes on.
TEST_F(MidiOut, ResetSilencesTheSynth) {
    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::installFakeClock(0);
    pf::HMIDIOUT device = open();
    ASSERT_NE(device, nullptr);
    // An organ keeps its level while the key is held, so a drop can only come from the reset and
    // not from natural decay.
    ASSERT_EQ(pf::midiOutShortMsg(device, 0x0013C0), pf::MMSYSERR_NOERROR);  // church organ
    ASSERT_EQ(pf::midiOutShortMsg(device, 0x7F3C90), pf::MMSYSERR_NOERROR);
    ASSERT_EQ(pf::midiOutShortMsg(device, 0x7F40), pf::MMSYSERR_NOERROR);  // running status: note 0x40 too
    pf::advanceFakeClock(1000);
    ASSERT_EQ(pf::midiOutShortMsg(device, 0x000000B0 | (121 << 8)), pf::MMSYSERR_NOERROR);  // controllers only
    pf::advanceFakeClock(1000);
    ASSERT_EQ(pf::midiOutReset(device), pf::MMSYSERR_NOERROR);
    // Leaves the release and any reverb three seconds to fade before the level is measured.
    pf::advanceFakeClock(3000);
    ASSERT_EQ(pf::midiOutClose(device), pf::MMSYSERR_NOERROR);

    std::vector<double> env = envelope(pf::capturedSound(pf::SoundStream::Midi));
    // 5000 ms at 44.1 frames each are 220500 frames, or 3445 full blocks. Multiplying before
    // dividing keeps this in integers.
    ASSERT_EQ(env.size(), 5000u * 441 / 10 / 64);
    // Turns seconds into a block index: 1.9 s is block 1309, and 4.9 s is block 3376, still inside
    // the envelope.
    auto level = [&](double seconds) { return env[static_cast<std::size_t>(seconds * 44100 / 64)]; };
    EXPECT_GT(level(1.9), 100.0);  // still held before the reset
    EXPECT_LT(level(4.9), 2.0);    // silent after it
}

}  // namespace
