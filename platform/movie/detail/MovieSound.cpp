/*
 * Queues decoded sound from one thread and plays it out on another. The lock guards the bytes
 * alone; the pause flag and volume are atomic, so changing them never waits for the queue.
 * render() takes from the front what push() appended, with silence for whatever is short.
 */
#include "platform/movie/detail/MovieSound.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::detail {

void MovieSound::push(const std::vector<BYTE>& bytes) {
    // Whole frames keep left and right in step: of 10 bytes, 8 are queued.
    std::size_t whole = bytes.size() - bytes.size() % kFormat.frameBytes();
    std::lock_guard<std::mutex> guard(lock_);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole));
}

void MovieSound::clear() {
    std::lock_guard<std::mutex> guard(lock_);
    bytes_.clear();
}

std::size_t MovieSound::queued() {
    std::lock_guard<std::mutex> guard(lock_);
    return bytes_.size();
}

void MovieSound::render(BYTE* out, std::size_t bytes) {
    std::memset(out, 0, bytes);
    if (held_.load()) return;
    std::size_t taken = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        taken = std::min(bytes, bytes_.size());
        std::copy_n(bytes_.begin(), taken, out);
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    const DWORD volume = volume_.load();
    if (volume >= 1000) return;
    for (std::size_t i = 0; i + 1 < taken; i += 2) {
        auto sample = static_cast<std::int16_t>(out[i] | (out[i + 1] << 8));
        // Multiplied as int, where 32768 times 999 still fits; -1000 at volume 500 gives -500.
        auto scaled = static_cast<std::int16_t>(sample * static_cast<int>(volume) / 1000);
        out[i] = static_cast<BYTE>(scaled & 0xFF);
        out[i + 1] = static_cast<BYTE>((scaled >> 8) & 0xFF);
    }
}

std::optional<std::size_t> MovieSound::queuedBytes() {
    if (held_.load()) return 0;
    return queued();
}

}  // namespace platform::detail
