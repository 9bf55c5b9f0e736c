// Inside the layer: the sound of a playing movie, 16-bit stereo at 44100 Hz,
// queued by the decode thread and pulled by the movie's output. While held
// (paused) it plays silence and keeps what is queued.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sound/internal/SoundOutput.h"

namespace platform::detail {

class MovieSound final : public SoundSource {
public:
    static constexpr PcmFormat kFormat{44100, 2, 16};

    // Queues whole frames of sound (a stray odd byte is dropped).
    void push(const std::vector<BYTE>& bytes);
    void clear();
    void setHeld(bool held) { held_.store(held); }
    // 0 (silent) to 1000 (as decoded).
    void setVolume(DWORD volume) { volume_.store(volume > 1000 ? 1000 : volume); }
    DWORD volume() const { return volume_.load(); }
    std::size_t queued();

    void render(BYTE* out, std::size_t bytes) override;
    std::optional<std::size_t> queuedBytes() override;

private:
    std::mutex lock_;
    std::deque<BYTE> bytes_;
    std::atomic<bool> held_{false};
    std::atomic<DWORD> volume_{1000};
};

}  // namespace platform::detail
