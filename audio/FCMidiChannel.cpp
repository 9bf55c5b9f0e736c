/*
 * Keeps one channel's latest messages already packed for sending, so they can be replayed as they
 * are. What silence and resend send passes through FCMidi::sendShort, which records it back into
 * the same channel state.
 */
#include "audio/FCMidiChannel.h"

#include "audio/FCMidi.h"

namespace {

// Pitch bend centre on channel 2: 0xE2, 0x00 and 0x40 pack to 0x4000E2.
pf::LONG channelMessageOf(pf::DWORD status, pf::DWORD data1, pf::DWORD data2) {
    return static_cast<pf::LONG>(status | (data1 << 8) | (data2 << 16));
}

}  // namespace

FCMidiChannel::FCMidiChannel() { reset(0); }

FCMidiChannel::~FCMidiChannel() = default;

void FCMidiChannel::reset(pf::BYTE channel) {
    notes_.clearAll();
    channel_ = channel & 0x0F;
    volume_ = kInitialVolume;
    pitchBend_ = channelMessageOf(0xE0u + channel_, 0x00, 0x40);
    pressure_ = channelMessageOf(0xD0u + channel_, 0, 0);
    program_ = kNone;
    sustain_ = kNone;
    modulation_ = kNone;
    pan_ = kNone;
    expression_ = kNone;
}

void FCMidiChannel::copyFrom(const FCMidiChannel& other) {
    channel_ = other.channel_;
    volume_ = other.volume_;
    pitchBend_ = other.pitchBend_;
    pressure_ = other.pressure_;
    for (auto slot : {&FCMidiChannel::program_, &FCMidiChannel::sustain_, &FCMidiChannel::modulation_,
                      &FCMidiChannel::pan_, &FCMidiChannel::expression_}) {
        // An empty slot in the other means nothing to restore, so this channel keeps its own
        // message.
        if (other.*slot != kNone) this->*slot = other.*slot;
    }
}

void FCMidiChannel::silence(FCMidi& midi) {
    for (pf::DWORD note = 0; note < kNotes; ++note) {
        // With the device open, sendShort clears the note's flag on velocity 0, so the loop
        // empties notes_ as it goes.
        if (notes_.test(note)) midi.sendShort(static_cast<pf::DWORD>(channelMessageOf(0x90u + channel_, note, 0)));
    }
}

void FCMidiChannel::resend(FCMidi& midi) {
    // Sent unscaled: sendShort scales it, so 100 at fade 50 and master 80 goes out as 40.
    midi.sendShort(static_cast<pf::DWORD>(channelMessageOf(0xB0u + channel_, 7, volume_)));
    for (pf::LONG message : {pitchBend_, pressure_, program_, sustain_, modulation_, pan_, expression_}) {
        if (message != kNone) midi.sendShort(static_cast<pf::DWORD>(message));
    }
}

void FCMidiChannel::setSounding(pf::BYTE note, bool sounding) {
    if (sounding)
        notes_.setFast(note & 0x7F);
    else
        notes_.resetFast(note & 0x7F);
}
