// Wave-out: 16-bit or 8-bit PCM played through queued buffers, each handed
// back with WOM_DONE once played. Which output stands behind the devices
// (SDL audio, a paced null output or a capture) is the harness's choice
// (platform/sound/SoundBackend.h).
#pragma once

#include "platform/sound/Multimedia.h"

namespace platform {

struct WaveOutObject;
using HWAVEOUT = WaveOutObject*;

// WAVE_MAPPER is the default device.
constexpr UINT WAVE_MAPPER = 0xFFFFFFFF;

constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct WAVEHDR {
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

constexpr DWORD WHDR_DONE = 0x00000001;
constexpr DWORD WHDR_PREPARED = 0x00000002;
constexpr DWORD WHDR_BEGINLOOP = 0x00000004;
constexpr DWORD WHDR_ENDLOOP = 0x00000008;
constexpr DWORD WHDR_INQUEUE = 0x00000010;

// Formats a device plays (dwFormats): rate kHz, mono or stereo, 8 or 16 bit.
constexpr DWORD WAVE_FORMAT_1M08 = 0x00000001;
constexpr DWORD WAVE_FORMAT_1S08 = 0x00000002;
constexpr DWORD WAVE_FORMAT_1M16 = 0x00000004;
constexpr DWORD WAVE_FORMAT_1S16 = 0x00000008;
constexpr DWORD WAVE_FORMAT_2M08 = 0x00000010;
constexpr DWORD WAVE_FORMAT_2S08 = 0x00000020;
constexpr DWORD WAVE_FORMAT_2M16 = 0x00000040;
constexpr DWORD WAVE_FORMAT_2S16 = 0x00000080;
constexpr DWORD WAVE_FORMAT_4M08 = 0x00000100;
constexpr DWORD WAVE_FORMAT_4S08 = 0x00000200;
constexpr DWORD WAVE_FORMAT_4M16 = 0x00000400;
constexpr DWORD WAVE_FORMAT_4S16 = 0x00000800;

// Support bits (dwSupport).
constexpr DWORD WAVECAPS_PITCH = 0x0001;
constexpr DWORD WAVECAPS_PLAYBACKRATE = 0x0002;
constexpr DWORD WAVECAPS_VOLUME = 0x0004;
constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;
constexpr DWORD WAVECAPS_SYNC = 0x0010;
constexpr DWORD WAVECAPS_SAMPLEACCURATE = 0x0020;

constexpr UINT MAXPNAMELEN = 32;

// 52 bytes, as the device table expects.
struct WAVEOUTCAPSA {
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};

// Messages to a CALLBACK_FUNCTION: (device, message, instance, param1, 0).
// WOM_DONE carries the finished WAVEHDR* as param1.
constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;

using WAVEOUTPROC = void (*)(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                             DWORD_PTR param2);

// The number of devices; 0 when there is no output at all.
UINT waveOutGetNumDevs();

// Fills `caps` (size bytes, at most sizeof(WAVEOUTCAPSA) are written).
// MMSYSERR_BADDEVICEID for a number past the devices, or for WAVE_MAPPER
// when there is no default device.
MMRESULT waveOutGetDevCapsA(UINT_PTR device, WAVEOUTCAPSA* caps, UINT size);

// Opens a device (WAVE_MAPPER or a number) for PCM in `format` (1 or 2
// channels, 8 or 16 bits, 8000 to 192000 Hz, block align and byte rate to
// match; else WAVERR_BADFORMAT). `flags` is CALLBACK_NULL or
// CALLBACK_FUNCTION with `callback` a WAVEOUTPROC; others give
// MMSYSERR_INVALFLAG. WOM_OPEN and WOM_CLOSE reach the callback, in order
// with WOM_DONE, on a thread of the layer and outside its locks.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR instance, DWORD flags);

// Preparing fixes a header's buffer and length: a later write whose
// lpData or dwBufferLength goes beyond them is refused (MMSYSERR_INVALPARAM).
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
// WAVERR_STILLPLAYING while the header is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);

// Queues a prepared header (WAVERR_UNPREPARED otherwise, WAVERR_STILLPLAYING
// when it is queued already): WHDR_INQUEUE is set and WHDR_DONE cleared
// until it has played; then WHDR_DONE is set and WOM_DONE follows, in the
// order the headers were written.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size);

// A header's flags as the layer last set them. The output's own thread sets
// WHDR_DONE, and the layer writes the flags atomically, so a caller that
// polls a queued header from another thread reads them here, never the
// field itself. Once WHDR_DONE shows, the buffer is the caller's again.
// 0 for no header.
DWORD waveOutHeaderFlags(const WAVEHDR* header);

// Stops playing and hands back every queued header as done (WOM_DONE each).
MMRESULT waveOutReset(HWAVEOUT device);

// WAVERR_STILLPLAYING while headers are queued; else WOM_CLOSE follows and
// the handle is gone. Called from within the device's own callback the
// handle still closes, but the callback thread is left to end by itself.
MMRESULT waveOutClose(HWAVEOUT device);

// A text for a result code, cut to fit `size` characters with the ending
// zero; MMSYSERR_BADERRNUM for a code without text, MMSYSERR_INVALPARAM for
// no buffer.
MMRESULT waveOutGetErrorTextA(MMRESULT error, char* text, UINT size);

}  // namespace platform
