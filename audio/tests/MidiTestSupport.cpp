/*
 * Builds the bytes of MIDI files for tests and steps a player through them in fake time. Track
 * collects events as raw bytes, and song() wraps the finished tracks in chunks whose lengths it
 * takes from those bytes. PlayerBench writes such a file to its drive and moves the clock tick by
 * tick, waiting for the player after each one. What the player sent is then read from the MIDI
 * log, which shortMessages(), messagesOnly() and calls() reduce to values a test can compare.
 */
#include "MidiTestSupport.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/MultimediaTimer.h"
#include "platform/sound/SoundBackend.h"

namespace miditest {

// Seven bits go in each byte, lowest group last, and every byte but the last has its top bit set.
// 300 (0x12C) gives 0x2C first, then 0x82 is put in front: 82 2C. Zero still gives one byte.
Bytes number(std::uint32_t value) {
    Bytes bytes{static_cast<std::uint8_t>(value & 0x7F)};
    while (value >>= 7) bytes.insert(bytes.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    return bytes;
}

Track& Track::event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
    raw(number(delta));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

Track& Track::raw(const Bytes& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

Track& Track::meta(std::uint32_t delta, std::uint8_t type, const Bytes& data) {
    raw(number(delta));
    bytes_.push_back(0xFF);
    bytes_.push_back(type);
    raw(number(static_cast<std::uint32_t>(data.size())));
    return raw(data);
}

Track& Track::tempo(std::uint32_t delta, std::uint32_t microseconds) {
    // The tempo is three bytes, high byte first: 500000 (0x07A120) becomes 07 A1 20. Bits above
    // the 24th are dropped.
    return meta(delta, 0x51,
                {static_cast<std::uint8_t>(microseconds >> 16), static_cast<std::uint8_t>(microseconds >> 8),
                 static_cast<std::uint8_t>(microseconds)});
}

namespace {

// Writes the lowest `bytes` bytes of the value, high byte first, whatever the byte order of the
// host.
void appendBig(Bytes& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

Bytes song(std::uint16_t division, const std::vector<Track>& tracks) {
    Bytes out{'M', 'T', 'h', 'd'};
    appendBig(out, 6, 4);
    // Format 1: the tracks play together, so a tempo track can stand beside the note tracks.
    appendBig(out, 1, 2);
    appendBig(out, static_cast<std::uint32_t>(tracks.size()), 2);
    appendBig(out, division, 2);
    for (const Track& track : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        // The length counts just what the track holds. No end event is added here, so a test that
        // wants one calls end() itself.
        appendBig(out, static_cast<std::uint32_t>(track.bytes().size()), 4);
        out.insert(out.end(), track.bytes().begin(), track.bytes().end());
    }
    return out;
}

std::vector<Sent> shortMessages(const std::vector<pf::MidiLogEntry>& log) {
    std::vector<Sent> out;
    for (const pf::MidiLogEntry& entry : log) {
        if (entry.call == pf::MidiOutCall::ShortMsg) out.push_back({entry.time, entry.message});
    }
    return out;
}

std::vector<pf::DWORD> messagesOnly(const std::vector<Sent>& sent) {
    std::vector<pf::DWORD> out;
    for (const Sent& one : sent) out.push_back(one.message);
    return out;
}

std::vector<pf::MidiOutCall> calls(const std::vector<pf::MidiLogEntry>& log) {
    std::vector<pf::MidiOutCall> out;
    for (const pf::MidiLogEntry& entry : log) out.push_back(entry.call);
    return out;
}

PlayerBench::PlayerBench() : drive_('M') {
    // The log backend and the fake clock are in place before the player is made, so its
    // construction already runs on them.
    pf::setMidiBackend(pf::MidiBackend::Log);
    pf::installFakeClock(kStart);
    midi_ = std::make_unique<FCMidi>();
    // A test's log starts empty, whatever the construction may have logged.
    pf::clearMidiLog();
}

PlayerBench::~PlayerBench() { midi_.reset(); }

std::string PlayerBench::file(const std::string& name, const Bytes& bytes) {
    drive_.writeFile(name, std::string(bytes.begin(), bytes.end()));
    return drive_.root() + name;
}

void PlayerBench::ticks(int count) {
    for (int i = 0; i < count; ++i) {
        pf::advanceFakeClock(FCMidi::kTickMs);
        pf::settleTimers();
        // The tick is handled once neither flag is set, or, when a stop was requested, once the
        // player no longer plays.
        const bool handled = audiotest::waitUntil([&] {
            const pf::DWORD flags = midi_->getFlags();
            return (flags & (FCMidi::kLoopPending | FCMidi::kStopRequested)) == 0 ||
                   ((flags & FCMidi::kStopRequested) != 0 && !midi_->isPlaying());
        });
        // A fatal assertion returns from this function only; the caller goes on.
        ASSERT_TRUE(handled) << "the player's thread did not answer the timer";
    }
}

bool PlayerBench::runToEnd(int limit) {
    // Playing is checked before each tick, so a player that has already ended moves the clock no
    // further.
    for (int i = 0; i < limit && midi_->isPlaying(); ++i) ticks(1);
    return !midi_->isPlaying();
}

}  // namespace miditest
