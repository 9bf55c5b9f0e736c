// The MIDI log backend (platform/sound/SoundBackend.h, MidiBackend::Log): every
// call on MIDI out but the preparing of a header is recorded with its time
// (timeGetTime()), and a chosen call can be made to fail with a chosen code.
#pragma once

#include <vector>

#include "platform/sound/Multimedia.h"

namespace platform {

enum class MidiOutCall { GetDevCaps, Open, ShortMsg, LongMsg, Unprepare, Reset, Close };

struct MidiLogEntry {
    DWORD time;
    MidiOutCall call;
    DWORD message;            // ShortMsg: the message as given
    std::vector<BYTE> bytes;  // LongMsg: the buffer
};

std::vector<MidiLogEntry> midiLog();
void clearMidiLog();

// The next `count` calls of `call` fail with `code` (a failed call is
// logged too, and does nothing else).
void failMidiOutCall(MidiOutCall call, MMRESULT code, int count = 1);
void clearMidiOutFailures();

}  // namespace platform
