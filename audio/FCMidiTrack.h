// FCMidiTrack: one track chunk of a loaded Standard MIDI File and its
// cursor. playUntil sends, through the player (FCMidi), every event that
// has fallen due at a song tick; the cursor can be saved at the loop point
// and restored there. System-exclusive messages go out through a message
// buffer of the track's own.
//
// Reads never pass the end of the chunk (nor of the file, for a chunk that
// claims more bytes than the file holds): the chunk's end, or an event cut
// short by it, ends the track as its end-of-track event would.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/FCMidiTrackCondition.h"
#include "platform/sound/MidiOut.h"
#include "platform/kernel/Types.h"

class FCMidi;

class FCMidiTrack {
public:
    // The size of the system-exclusive buffer.
    static constexpr pf::DWORD kBufferSize = 4096;

    FCMidiTrack();
    virtual ~FCMidiTrack();

    FCMidiTrack(const FCMidiTrack&) = delete;
    FCMidiTrack& operator=(const FCMidiTrack&) = delete;

    // Places the cursor on the chunk's first event (the chunk's header is 8
    // bytes; `chunkEnd` is the end of its data, or of the file's bytes when
    // the chunk claims more), not ended, at tick 0 with no running status,
    // and prepares the message buffer on the player's device. Out of
    // memory: NotEnoughMemoryException "FCMidi - loadMidi".
    void attach(FCMidi* midi, const pf::BYTE* chunk, const pf::BYTE* chunkEnd);
    // Sends the events due at `tick`: 0 when the track had already ended,
    // else 1. An event that is not due yet, or that the device is not
    // ready for, stays for a later call.
    int playUntil(pf::LONG tick);
    // The tick the track waits for (its condition's dueTick): a call to
    // playUntil with an earlier tick sends nothing.
    std::int64_t getDueTick() const { return live_.dueTick; }
    bool hasEnded() const { return live_.ended != 0; }
    void saveCursor() { saved_ = live_; }
    void restoreCursor() { live_ = saved_; }
    // Unprepares the message buffer (waiting while the device still plays
    // it) and frees it; a track without a buffer sends no system-exclusive
    // message any more.
    void releaseBuffer();

    const FCMidiTrackCondition& getCondition() const { return live_; }
    const FCMidiTrackCondition& getSavedCondition() const { return saved_; }
    const pf::BYTE* getChunk() const { return chunk_; }

private:
    enum class Outcome { Played, EndOfTrack, CutShort };

    // A variable-length number at the cursor; false when the file ends first.
    bool readNumber(pf::DWORD& value);
    // `count` bytes at the cursor, which moves past them; null when the
    // file ends first.
    const pf::BYTE* take(pf::DWORD count);
    // One event at the cursor; `result` is the device's answer to it.
    Outcome dispatch(pf::MMRESULT& result);
    Outcome dispatchChannel(pf::BYTE status, pf::MMRESULT& result);
    Outcome dispatchExclusive(pf::BYTE status, pf::MMRESULT& result);
    Outcome dispatchSystem(pf::DWORD dataBytes, pf::BYTE status, pf::MMRESULT& result);
    Outcome dispatchMeta();
    // The debug line of a meta event.
    static void traceMeta(pf::BYTE type, const pf::BYTE* data, pf::DWORD length, int tempo);

    FCMidiTrackCondition live_;
    FCMidiTrackCondition saved_;
    FCMidi* midi_ = nullptr;
    const pf::BYTE* chunk_ = nullptr;
    const pf::BYTE* end_ = nullptr;
    pf::MIDIHDR header_{};
    std::unique_ptr<char[]> buffer_;
};
