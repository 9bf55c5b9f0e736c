// What stands behind wave-out and MIDI out, chosen by the harness (tests or
// the program's start-up), never by the game: SDL audio, a null output that
// keeps time by the clock and discards, or a capture that keeps what would
// have played. Every choice applies to outputs opened after it.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/sound/WaveOut.h"

namespace platform {

enum class SoundBackend {
    Sdl,      // SDL audio: its thread pulls; a gap in the queue plays silence
    Null,     // paced by timeGetTime() (so by a fake clock too); discards
    Capture,  // paced like Null, or fast; keeps the sound in memory
};

// Each open output belongs to one of these; the MIDI synth and a playing
// movie (platform/movie/MovieDecoder.h) have outputs of their own, so they play on
// while the wave-out device is closed.
enum class SoundStream { WaveOut, Midi, Movie };

void setSoundBackend(SoundBackend backend);
SoundBackend soundBackend();

// Fast capture: a wave-out buffer completes as soon as it is written, with
// no pacing. A live source (the synth) stays paced.
void setCaptureFast(bool fast);

// With a path, each time an output of `stream` closes its capture so far is
// also written there as a WAV file (through a temporary file and a rename).
// An empty path keeps it in memory only.
void setCaptureFile(SoundStream stream, const std::string& path);

// The bytes captured of `stream` since the last clear (across opens), in
// the format of its latest output.
std::vector<BYTE> capturedSound(SoundStream stream);
void clearCapturedSound();

// For tests: waits until `done` answers true, asking it again each time a
// capture grows (an open paced output adds to its capture, silence too,
// every few milliseconds of the clock) and once more at the end; false when
// `limit` passes first. `done` is called without the layer's locks held.
bool waitForCapture(const std::function<bool()>& done, std::chrono::milliseconds limit);

// For tests: waits until the open device's output rests (its queue stayed
// empty long enough that the output closed); false when the handle is not
// open or `limit` passes first.
bool waitForWaveOutRest(HWAVEOUT device, std::chrono::milliseconds limit);

// Replaces the wave-out device list (names, formats, channels, support
// bits) for the device-choice paths: no devices at all, or devices without a
// default one (WAVE_MAPPER then answers MMSYSERR_BADDEVICEID). Opening any
// listed device opens the chosen backend's default output.
void overrideWaveOutDevices(std::vector<WAVEOUTCAPSA> devices, bool hasDefault);
void clearWaveOutDeviceOverride();

// MIDI out: a FluidSynth synth on its own output, or a log (platform/sound/MidiLog.h).
enum class MidiBackend { Synth, Log };
void setMidiBackend(MidiBackend backend);
MidiBackend midiBackend();

// The sound font of the synth; empty means the General MIDI font
// "/usr/share/sounds/sf2/FluidR3_GM.sf2". MIDI out is available only when
// the file is a sound font; it is loaded when the device first opens, and
// a font that fails to load then fails the opening.
void setMidiSoundFont(const std::string& path);
std::string midiSoundFont();
// The synth of the font named now has loaded it.
bool midiSoundFontLoaded();

// For tests: waits until every null or capture output has played what is
// due by the clock as it stands now, and the devices' owners have been told
// what that played (a buffer done).
void settleSoundOutputs();

// Back to the start-up state: backends Sdl and Synth, no capture file, fast
// off, nothing captured, no device override, the default font, an empty
// MIDI log without failures.
void resetSoundSettings();

}  // namespace platform
