#include "platform/sound/internal/SoundOutput.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/kernel/Clock.h"
#include "platform/kernel/internal/ClockWatch.h"
#include "platform/sound/detail/CallbackQueue.h"
#include "platform/sound/detail/SdlAudio.h"

namespace platform::detail {
namespace {

// Per running pacing thread: the clock move it has fully handled.
struct PacedRegistry {
    std::mutex lock;
    std::condition_variable settled;
    std::map<const void*, std::uint64_t> served;
};

PacedRegistry& paced() {
    static PacedRegistry* instance = new PacedRegistry;
    return *instance;
}

void markServed(const void* output, std::optional<std::uint64_t> moves) {
    {
        std::lock_guard<std::mutex> guard(paced().lock);
        if (moves)
            paced().served[output] = *moves;
        else
            paced().served.erase(output);
    }
    paced().settled.notify_all();
}

// Seconds of sound a paced output plays at most at one look after the fake
// clock has moved: more than a test moves it at once for a sound to play.
constexpr std::uint64_t kLongestFakeCatchUp = 60;

// The null and capture outputs: time is timeGetTime(), so a fake clock paces
// them. A pacing thread plays what is due every 10 ms, or whenever the fake
// clock moves; callers may pump in between.
class PacedOutput final : public SoundOutput {
public:
    PacedOutput(SoundStream stream, const PcmFormat& format, SoundSource& source, bool capture, bool fast)
        : stream_(stream), format_(format), source_(source), capture_(capture), fast_(fast) {
        if (capture_) beginCapture(stream_, format_);
        markServed(this, 0);
        pacer_ = std::thread([this] { pace(); });
    }
    ~PacedOutput() override { stop(); }

    void start() override {
        std::lock_guard<std::mutex> guard(pumpLock_);
        if (started_) return;
        started_ = true;
        rebase();
    }

    void pump() override {
        std::lock_guard<std::mutex> guard(pumpLock_);
        pumpLocked();
    }

    void stop() override {
        if (stopping_.exchange(true)) return;
        wakeClockWatchers();
        pacer_.join();
        markServed(this, std::nullopt);
        {
            // What played up to now, then nothing more.
            std::lock_guard<std::mutex> guard(pumpLock_);
            pumpLocked();
            stopped_ = true;
        }
        if (capture_) finishCapture(stream_);
    }

private:
    void pace() {
        while (!stopping_.load()) {
            std::uint64_t seen = clockMoves();
            pump();
            markServed(this, seen);
            waitForClockMove(seen, std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
        }
    }

    void rebase() {
        base_ = clockNow(baseFake_);
        framesDone_ = 0;
    }

    void pumpLocked() {
        if (!started_ || stopped_) return;
        if (capture_ && fast_) {
            if (std::optional<std::size_t> queued = source_.queuedBytes()) {
                play(*queued - *queued % format_.frameBytes());
                return;
            }
        }
        bool fake = false;
        const DWORD now = clockNow(fake);
        if (fake != baseFake_) {
            rebase();
            return;
        }
        std::uint64_t elapsed = static_cast<DWORD>(now - base_);
        std::uint64_t due = elapsed * format_.rate / 1000;
        if (due < framesDone_) {  // the 32-bit count wrapped
            rebase();
            return;
        }
        std::uint64_t frames = due - framesDone_;
        framesDone_ = due;
        // After a stall of the real clock (a stopped process) only the last
        // second is played, so that the output does not fall far behind. A
        // fake clock moved far ahead at once (by a thread that sleeps in a
        // loop, say) plays at most the last kLongestFakeCatchUp seconds, so
        // that the distance never turns into a capture of that size.
        frames = std::min<std::uint64_t>(frames, format_.rate * (baseFake_ ? kLongestFakeCatchUp : 1));
        play(static_cast<std::size_t>(frames) * format_.frameBytes());
    }

    void play(std::size_t bytes) {
        while (bytes > 0) {
            std::size_t chunk = std::min(bytes, scratch_.size() - scratch_.size() % format_.frameBytes());
            source_.render(scratch_.data(), chunk);
            if (capture_) appendCapture(stream_, scratch_.data(), chunk);
            bytes -= chunk;
        }
    }

    SoundStream stream_;
    PcmFormat format_;
    SoundSource& source_;
    bool capture_;
    bool fast_;
    std::mutex pumpLock_;
    bool started_ = false;
    bool stopped_ = false;
    DWORD base_ = 0;
    bool baseFake_ = false;
    std::uint64_t framesDone_ = 0;
    std::array<BYTE, 16384> scratch_{};
    std::atomic<bool> stopping_{false};
    std::thread pacer_;
};

}  // namespace

std::unique_ptr<SoundOutput> openPacedOutput(const PcmFormat& format, SoundSource& source) {
    return std::make_unique<PacedOutput>(SoundStream::WaveOut, format, source, false, false);
}

std::unique_ptr<SoundOutput> openSoundOutput(SoundStream stream, const PcmFormat& format,
                                             SoundSource& source, const std::string& sdlDevice) {
    switch (chosenSoundBackend()) {
        case SoundBackend::Sdl:
            return openSdlOutput(format, source, sdlDevice);
        case SoundBackend::Null:
            return std::make_unique<PacedOutput>(stream, format, source, false, false);
        case SoundBackend::Capture:
            return std::make_unique<PacedOutput>(stream, format, source, true, captureIsFast());
    }
    return nullptr;
}

}  // namespace platform::detail

namespace platform {

void settleSoundOutputs() {
    std::uint64_t now = detail::clockMoves();
    {
        std::unique_lock<std::mutex> lock(detail::paced().lock);
        detail::paced().settled.wait(lock, [&] {
            for (const auto& [output, moves] : detail::paced().served)
                if (moves < now) return false;
            return true;
        });
    }
    // The notices of what played reach the owners on the devices' own
    // threads; a stuck one does not hang the test.
    detail::CallbackQueue::waitUntilAllRun(std::chrono::seconds(30));
}

}  // namespace platform
