#include "platform/sound/detail/SdlAudio.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

namespace platform::detail {
namespace {

std::mutex& initLock() {
    static std::mutex lock;
    return lock;
}

class SdlOutput final : public SoundOutput {
public:
    explicit SdlOutput(SoundSource& source) : source_(source) {}
    ~SdlOutput() override { stop(); }

    void attach(SDL_AudioDeviceID device) { device_ = device; }

    void start() override {
        if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
    }
    void pump() override {}
    void stop() override {
        if (device_ == 0) return;
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        releaseSdlAudio();
    }

    static void SDLCALL pull(void* self, Uint8* stream, int length) {
        static_cast<SdlOutput*>(self)->source_.render(stream, static_cast<std::size_t>(length));
    }

private:
    SDL_AudioDeviceID device_ = 0;
    SoundSource& source_;
};

}  // namespace

bool acquireSdlAudio() {
    std::lock_guard<std::mutex> guard(initLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    std::fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
    return false;
}

void releaseSdlAudio() {
    std::lock_guard<std::mutex> guard(initLock());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<std::string> sdlOutputDevices() {
    std::vector<std::string> names;
    if (!acquireSdlAudio()) return names;
    int count = SDL_GetNumAudioDevices(0);
    if (count < 0) names.emplace_back();
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        names.emplace_back(name ? name : "");
    }
    releaseSdlAudio();
    return names;
}

std::unique_ptr<SoundOutput> openSdlOutput(const PcmFormat& format, SoundSource& source,
                                           const std::string& device) {
    if (!acquireSdlAudio()) return nullptr;
    auto output = std::make_unique<SdlOutput>(source);
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format.rate);
    wanted.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = 1024;
    wanted.callback = &SdlOutput::pull;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 0, &wanted, &obtained, 0);
    if (id == 0) {
        std::fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
        releaseSdlAudio();
        return nullptr;
    }
    output->attach(id);
    return output;
}

}  // namespace platform::detail
