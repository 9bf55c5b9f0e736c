// Shared by the sound tests: a scratch folder, outside tools (sox,
// fluidsynth) as oracles, WAV reading and a recorder of device callbacks.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/MidiOut.h"
#include "platform/sound/WaveOut.h"

namespace soundtest {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::string path(const std::string& name) const { return folder_ + "/" + name; }

private:
    std::string folder_;
};

// Runs a shell command line; true when it exits with 0.
bool run(const std::string& command);

// The PCM bytes of a WAV file's data chunk; empty when it is no WAV file.
struct Wav {
    unsigned channels = 0;
    unsigned rate = 0;
    unsigned bits = 0;
    std::vector<platform::BYTE> data;
};
Wav readWav(const std::string& path);
std::vector<platform::BYTE> readFile(const std::string& path);

// The messages a device callback received, in order.
class CallbackRecorder {
public:
    struct Notice {
        platform::UINT message;
        platform::DWORD_PTR param1;
    };

    // CALLBACK_FUNCTIONs for wave-out and MIDI out; the instance value is the recorder.
    static void waveCallback(platform::HWAVEOUT device, platform::UINT message, platform::DWORD_PTR instance,
                             platform::DWORD_PTR param1, platform::DWORD_PTR param2);
    static void midiCallback(platform::HMIDIOUT device, platform::UINT message, platform::DWORD_PTR instance,
                             platform::DWORD_PTR param1, platform::DWORD_PTR param2);
    static platform::DWORD_PTR waveProc() { return reinterpret_cast<platform::DWORD_PTR>(&waveCallback); }
    static platform::DWORD_PTR midiProc() { return reinterpret_cast<platform::DWORD_PTR>(&midiCallback); }
    platform::DWORD_PTR instance() { return reinterpret_cast<platform::DWORD_PTR>(this); }

    // Waits up to 5 seconds until `count` notices have come; false if not.
    bool waitFor(std::size_t count);
    std::vector<Notice> notices();
    // The param1 of every notice with that message, in order.
    std::vector<platform::DWORD_PTR> params(platform::UINT message);

private:
    void record(platform::UINT message, platform::DWORD_PTR param1);

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Notice> notices_;
};

}  // namespace soundtest
