// MIDI out: one device (MIDI_MAPPER or 0) that plays short messages and
// system-exclusive buffers. Behind it stands a FluidSynth synth with its own
// sound output, or a log for tests (platform/sound/SoundBackend.h, MidiLog.h).
#pragma once

#include "platform/sound/Multimedia.h"

namespace platform {

struct MidiOutObject;
using HMIDIOUT = MidiOutObject*;

constexpr UINT MIDI_MAPPER = 0xFFFFFFFF;

constexpr WORD MOD_SWSYNTH = 7;

struct MIDIOUTCAPSA {
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    CHAR szPname[32];
    WORD wTechnology;
    WORD wVoices;
    WORD wNotes;
    WORD wChannelMask;
    DWORD dwSupport;
};

struct MIDIHDR {
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    MIDIHDR* lpNext;
    DWORD_PTR reserved;
    DWORD dwOffset;
    DWORD_PTR dwReserved[8];
};

constexpr DWORD MHDR_DONE = 0x00000001;
constexpr DWORD MHDR_PREPARED = 0x00000002;
constexpr DWORD MHDR_INQUEUE = 0x00000004;

// Messages to a CALLBACK_FUNCTION: (device, message, instance, param1, 0);
// MOM_DONE carries the finished MIDIHDR* as param1.
constexpr UINT MOM_OPEN = 0x3C7;
constexpr UINT MOM_CLOSE = 0x3C8;
constexpr UINT MOM_DONE = 0x3C9;

using MIDIOUTPROC = void (*)(HMIDIOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                             DWORD_PTR param2);

// 1 when MIDI out is available (the log, or a synth whose sound font file
// is a sound font; asking loads no font).
UINT midiOutGetNumDevs();
// MMSYSERR_BADDEVICEID when MIDI out is not available or the id is neither
// MIDI_MAPPER nor 0.
MMRESULT midiOutGetDevCapsA(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size);

// One open handle at a time (MMSYSERR_ALLOCATED for a second). `flags` is
// CALLBACK_NULL or CALLBACK_FUNCTION (MMSYSERR_INVALFLAG otherwise). MOM_*
// notices reach the callback in order, on a thread of the layer and outside
// its locks.
MMRESULT midiOutOpen(HMIDIOUT* device, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);

// A channel message in the low three bytes (status first); a data byte in
// the lowest byte reuses the previous status (running status).
MMRESULT midiOutShortMsg(HMIDIOUT device, DWORD message);

// Preparing fixes the buffer and its length, as for wave-out.
MMRESULT midiOutPrepareHeader(HMIDIOUT device, MIDIHDR* header, UINT size);
MMRESULT midiOutUnprepareHeader(HMIDIOUT device, MIDIHDR* header, UINT size);
// Sends a system-exclusive message (F0 ... F7) of dwBufferLength bytes:
// MIDIERR_UNPREPARED for a header not prepared, MMSYSERR_INVALPARAM when the
// buffer or length goes beyond what was prepared. It is played before the
// call returns; MHDR_DONE is set and MOM_DONE follows.
MMRESULT midiOutLongMsg(HMIDIOUT device, MIDIHDR* header, UINT size);

// Turns every note off and resets the controllers on all 16 channels.
MMRESULT midiOutReset(HMIDIOUT device);
MMRESULT midiOutClose(HMIDIOUT device);

}  // namespace platform
