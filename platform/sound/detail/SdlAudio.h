// Inside the layer: SDL's audio subsystem, started on its own
// (SDL_InitSubSystem(SDL_INIT_AUDIO), safe from any thread) while an output
// or a device query needs it, and stopped after, so that a new driver choice
// (SDL_AUDIODRIVER) takes effect for the next output.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sound/internal/SoundOutput.h"

namespace platform::detail {

// Starts the audio subsystem or counts one more user; false when SDL has no
// usable audio driver.
bool acquireSdlAudio();
void releaseSdlAudio();

// The SDL output devices by name, in SDL's order; a driver that cannot list
// its devices but has a default one gives one empty name. Nothing when SDL
// audio does not start.
std::vector<std::string> sdlOutputDevices();

// An output on an SDL device (empty name: the default one) whose audio
// thread pulls from `source`; it starts paused. Null when it cannot open.
std::unique_ptr<SoundOutput> openSdlOutput(const PcmFormat& format, SoundSource& source,
                                           const std::string& device);

}  // namespace platform::detail
