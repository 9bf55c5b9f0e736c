// Inside the layer: an open output stream on the chosen backend, and what
// feeds it. Wave-out devices and the MIDI synth are sources; an output pulls
// from its source on its own thread (SDL's audio thread or a pacing thread)
// or, through pump(), on the caller's.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/SoundBackend.h"

namespace platform::detail {

struct PcmFormat {
    DWORD rate = 44100;
    WORD channels = 2;
    WORD bits = 16;

    std::size_t frameBytes() const { return std::size_t{channels} * (bits / 8); }
    // The byte of silence: 0x80 for 8-bit, 0 for 16-bit samples.
    BYTE silence() const { return bits == 8 ? 0x80 : 0x00; }
};

class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Fills `bytes` bytes (whole frames) with what plays next; what the source
    // does not have is silence. Called by one output thread at a time.
    virtual void render(BYTE* out, std::size_t bytes) = 0;
    // For a queue of buffers: the bytes queued now. A live source (a synth)
    // answers nothing and is always paced.
    virtual std::optional<std::size_t> queuedBytes() = 0;
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Begins playing; a paced output's clock starts here.
    virtual void start() = 0;
    // Plays, on the calling thread, what is due: up to the clock for a paced
    // output, everything queued for a fast capture; nothing for SDL.
    virtual void pump() = 0;
    // Stops for good: after it returns the source is never called again. A
    // capture is written to its file here. Idempotent.
    virtual void stop() = 0;
    // While its source has nothing to play an output may rest: it stops
    // pulling until wake() (SDL's device closes, so that its thread does
    // not run for silence). The paced outputs keep their clock and ignore
    // both. Called by one thread at a time, never from the source.
    virtual void rest() {}
    virtual void wake() {}
};

// Opens an output for `stream` on the backend chosen now. `sdlDevice` names
// an SDL device; empty is the default one. Null when it cannot open.
std::unique_ptr<SoundOutput> openSoundOutput(SoundStream stream, const PcmFormat& format,
                                             SoundSource& source, const std::string& sdlDevice);

// An output paced by the clock that plays into nothing, whatever backend is
// chosen.
std::unique_ptr<SoundOutput> openPacedOutput(const PcmFormat& format, SoundSource& source);

// The backend and the capture mode chosen now.
SoundBackend chosenSoundBackend();
bool captureIsFast();

// The wave-out device override, when one is set.
struct WaveOutDeviceList {
    std::vector<WAVEOUTCAPSA> devices;
    bool hasDefault = true;
};
std::optional<WaveOutDeviceList> waveOutDeviceOverride();

// Capture store: one record per stream.
void beginCapture(SoundStream stream, const PcmFormat& format);
void appendCapture(SoundStream stream, const BYTE* data, std::size_t bytes);
// Writes the stream's capture to its file, when one is set.
void finishCapture(SoundStream stream);

}  // namespace platform::detail
