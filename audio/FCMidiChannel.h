// FCMidiChannel: what the MIDI player has sent on one of the 16 channels,
// so that it can silence the sounding notes, and restore or re-send the
// channel's state after a stop or at a loop.
//
// The remembered messages are packed short messages (status in the low
// byte, then the data bytes); kNone means none was sent.
#pragma once

#include "foundation/FCBit.h"
#include "platform/kernel/Types.h"

class FCMidi;

class FCMidiChannel {
public:
    static constexpr pf::LONG kNone = -1;
    static constexpr int kNotes = 128;
    static constexpr pf::BYTE kInitialVolume = 100;

    // Channel 0 in its initial state.
    FCMidiChannel();
    virtual ~FCMidiChannel();

    FCMidiChannel(const FCMidiChannel&) = delete;
    FCMidiChannel& operator=(const FCMidiChannel&) = delete;

    // No note sounding, volume 100, the pitch bend at its centre, pressure 0
    // and no other message remembered.
    void reset(pf::BYTE channel);
    // Takes the other's channel, volume, pitch bend and pressure, and each of
    // the other slots that the other has; the note flags stay.
    void copyFrom(const FCMidiChannel& other);
    // A note-on of velocity 0 for every sounding note.
    void silence(FCMidi& midi);
    // Controller 7 with the volume, then the remembered messages in the
    // order pitch bend, pressure, program, sustain, modulation, pan and
    // expression.
    void resend(FCMidi& midi);

    pf::BYTE getChannel() const { return channel_; }
    pf::BYTE getVolume() const { return volume_; }
    void setVolume(pf::BYTE volume) { volume_ = volume; }
    pf::LONG getPitchBend() const { return pitchBend_; }
    void setPitchBend(pf::LONG message) { pitchBend_ = message; }
    pf::LONG getPressure() const { return pressure_; }
    void setPressure(pf::LONG message) { pressure_ = message; }
    pf::LONG getProgram() const { return program_; }
    void setProgram(pf::LONG message) { program_ = message; }
    pf::LONG getSustain() const { return sustain_; }
    void setSustain(pf::LONG message) { sustain_ = message; }
    pf::LONG getModulation() const { return modulation_; }
    void setModulation(pf::LONG message) { modulation_ = message; }
    pf::LONG getPan() const { return pan_; }
    void setPan(pf::LONG message) { pan_ = message; }
    pf::LONG getExpression() const { return expression_; }
    void setExpression(pf::LONG message) { expression_ = message; }

    // Note flags; the note number is taken modulo 128.
    bool isSounding(pf::BYTE note) const { return notes_.test(note & 0x7F) != 0; }
    void setSounding(pf::BYTE note, bool sounding);
    void clearNotes() { notes_.clearAll(); }

private:
    FCBit notes_{kNotes};
    pf::BYTE channel_ = 0;
    pf::BYTE volume_ = kInitialVolume;
    pf::LONG pitchBend_ = 0;
    pf::LONG pressure_ = 0;
    pf::LONG program_ = kNone;
    pf::LONG sustain_ = kNone;
    pf::LONG modulation_ = kNone;
    pf::LONG pan_ = kNone;
    pf::LONG expression_ = kNone;
};
