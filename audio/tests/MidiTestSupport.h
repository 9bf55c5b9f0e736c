// Test support of the MIDI player: Standard MIDI Files built byte by byte,
// and a player on the MIDI log under the fake clock, moved on one timer
// tick at a time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "audio/FCMidi.h"
#include "platform/sound/MidiLog.h"
#include "platform/testing/TempDrive.h"

namespace miditest {

using Bytes = std::vector<std::uint8_t>;

// A variable-length number.
Bytes number(std::uint32_t value);

// The events of one track chunk, each after its delta time.
class Track {
public:
    Track& event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes);
    Track& raw(const Bytes& bytes);
    Track& meta(std::uint32_t delta, std::uint8_t type, const Bytes& data);
    Track& tempo(std::uint32_t delta, std::uint32_t microseconds);
    Track& end(std::uint32_t delta = 0) { return meta(delta, 0x2F, {}); }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// "MThd" with a header of 6 bytes, then one "MTrk" chunk per track.
Bytes song(std::uint16_t division, const std::vector<Track>& tracks);
// Division 500 at the initial tempo of 120: one tick is one millisecond.
constexpr std::uint16_t kMsDivision = 500;

// A short message of the log with its time.
struct Sent {
    pf::DWORD time;
    pf::DWORD message;
    bool operator==(const Sent& other) const = default;
};
std::vector<Sent> shortMessages(const std::vector<pf::MidiLogEntry>& log);
std::vector<pf::DWORD> messagesOnly(const std::vector<Sent>& sent);
// The calls of the log, in order.
std::vector<pf::MidiOutCall> calls(const std::vector<pf::MidiLogEntry>& log);
// Packs status and data bytes as the device takes them.
constexpr pf::DWORD msg(pf::DWORD status, pf::DWORD data1 = 0, pf::DWORD data2 = 0) {
    return status | (data1 << 8) | (data2 << 16);
}

// A player on the MIDI log with the fake clock at kStart, its files on a
// temporary drive "M:".
class PlayerBench {
public:
    static constexpr pf::DWORD kStart = 1000;

    PlayerBench();
    ~PlayerBench();

    // The Windows path of a file written to the drive.
    std::string file(const std::string& name, const Bytes& bytes);
    // Moves the clock `count` timer ticks, one at a time, and after each
    // waits until the player's thread has handled what the timer posted.
    void ticks(int count);
    // Ticks until the device has closed; false when it has not within
    // `limit` ticks.
    bool runToEnd(int limit = 2000);
    // The fake time after `count` ticks from the start of the clock.
    static pf::DWORD at(int count) { return kStart + count * FCMidi::kTickMs; }

    FCMidi& midi() { return *midi_; }

private:
    platform::testing::TempDrive drive_;
    std::unique_ptr<FCMidi> midi_;
};

}  // namespace miditest
