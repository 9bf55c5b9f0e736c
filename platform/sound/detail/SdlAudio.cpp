#include "platform/sound/detail/SdlAudio.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform::detail {
namespace {

std::mutex& initLock() {
    static std::mutex lock;
    return lock;
}

class SdlOutput final : public SoundOutput {
public:
    SdlOutput(SoundSource& source, const PcmFormat& format, std::string device)
        : source_(source), format_(format), name_(std::move(device)) {}
    ~SdlOutput() override { stop(); }

    // Opens the device, paused; false (with SDL's reason on stderr) when it
    // cannot.
    bool openDevice() {
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(format_.rate);
        wanted.format = format_.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        wanted.channels = static_cast<Uint8>(format_.channels);
        wanted.samples = 1024;
        wanted.callback = &SdlOutput::pull;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(name_.empty() ? nullptr : name_.c_str(), 0, &wanted, &obtained, 0);
        if (device_ == 0) std::fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
        return device_ != 0;
    }

    void start() override {
        started_ = true;
        if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
        if (lost_) lost_->start();
    }
    void pump() override {
        if (lost_) lost_->pump();
    }
    void stop() override {
        if (stopped_) return;
        stopped_ = true;
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        if (lost_) lost_->stop();
        releaseSdlAudio();
    }
    void rest() override {
        if (device_ == 0) return;
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        resting_ = true;
    }
    void wake() override {
        if (!resting_ || stopped_) return;
        resting_ = false;
        if (openDevice()) {
            if (started_) SDL_PauseAudioDevice(device_, 0);
            return;
        }
        // The device has gone while the output rested: the queue plays on
        // by the clock, as SDL plays a lost device, so that its buffers
        // still come back.
        lost_ = openPacedOutput(format_, source_);
        if (started_) lost_->start();
    }

    static void SDLCALL pull(void* self, Uint8* stream, int length) {
        static_cast<SdlOutput*>(self)->source_.render(stream, static_cast<std::size_t>(length));
    }

private:
    SoundSource& source_;
    PcmFormat format_;
    std::string name_;
    SDL_AudioDeviceID device_ = 0;
    bool started_ = false;
    bool resting_ = false;
    bool stopped_ = false;
    std::unique_ptr<SoundOutput> lost_;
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
    auto output = std::make_unique<SdlOutput>(source, format, device);
    // A device that does not open is released with the output.
    if (!output->openDevice()) return nullptr;
    return output;
}

}  // namespace platform::detail
