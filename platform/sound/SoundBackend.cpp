/*
 * Holds the sound choices and the captured bytes in one process-wide record behind a single mutex.
 * The harness sets backend, devices, font and capture file; outputs read them through the detail
 * functions and feed a capture in the order beginCapture, appendCapture, finishCapture. Getters
 * return copies, so no caller keeps a reference into the shared record.
 */
#include "platform/sound/SoundBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/sound/MidiLog.h"
#include "platform/sound/internal/SoundOutput.h"

namespace platform {
namespace {

// One format describes all the bytes, so the latest beginCapture decides how earlier bytes are
// read too.
struct Capture {
    detail::PcmFormat format;
    std::vector<BYTE> bytes;
    std::string file;
};

struct Settings {
    std::mutex lock;
    SoundBackend backend = SoundBackend::Sdl;
    bool fast = false;
    std::optional<detail::WaveOutDeviceList> devices;
    MidiBackend midi = MidiBackend::Synth;
    std::string soundFont;
    std::map<SoundStream, Capture> captures;
    // Counts every addition to a capture; `grown` is told of each.
    std::uint64_t additions = 0;
    std::condition_variable grown;
};

// Never destroyed, so a thread still running while the process exits finds a live mutex.
Settings& settings() {
    static Settings* instance = new Settings;
    return *instance;
}

// Lowest byte first, as WAV fields are stored: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void putLe(std::vector<BYTE>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// The RIFF header of a PCM WAV file holding `dataBytes` bytes.
std::vector<BYTE> wavHeader(const detail::PcmFormat& format, std::uint32_t dataBytes) {
    std::vector<BYTE> out;
    auto tag = [&](const char* text) { out.insert(out.end(), text, text + 4); };
    std::uint32_t align = static_cast<std::uint32_t>(format.frameBytes());
    tag("RIFF");
    // 36 is the 44-byte header less the 8 bytes of the RIFF tag and this size field, which the
    // size does not count.
    putLe(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLe(out, 16, 4);
    putLe(out, WAVE_FORMAT_PCM, 2);
    putLe(out, format.channels, 2);
    putLe(out, format.rate, 4);
    putLe(out, format.rate * align, 4);
    putLe(out, align, 2);
    putLe(out, format.bits, 2);
    tag("data");
    putLe(out, dataBytes, 4);
    return out;
}

bool writeAll(int fd, const BYTE* data, std::size_t size) {
    while (size > 0) {
        ssize_t done = ::write(fd, data, size);
        if (done < 0) return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Writes the file under an exclusive temporary name and renames it over
// `path`; a failure leaves an earlier file as it was and says so on stderr.
void writeWavFile(const std::string& path, const detail::PcmFormat& format, const std::vector<BYTE>& bytes) {
    // A RIFF size field holds 32 bits: a longer capture is cut to whole frames.
    std::size_t limit = 0xFFFFFFFFu - 36;
    // For 4-byte frames 4294967259 becomes 4294967256. The frame size must not be zero here.
    limit -= limit % format.frameBytes();
    std::size_t size = std::min(bytes.size(), limit);
    std::string temporary = path + ".XXXXXX";
    // mkstemp replaces the six X's in place. The name sits beside `path`, so the rename stays in
    // one directory.
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        std::fprintf(stderr, "sound capture: cannot write %s\n", path.c_str());
        return;
    }
    std::vector<BYTE> header = wavHeader(format, static_cast<std::uint32_t>(size));
    // fsync comes before the rename, so that `path` is not switched to data still waiting to reach
    // the disk.
    bool ok = writeAll(fd, header.data(), header.size()) && writeAll(fd, bytes.data(), size) && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is released even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        std::fprintf(stderr, "sound capture: cannot write %s\n", path.c_str());
    }
}

}  // namespace

void setSoundBackend(SoundBackend backend) {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().backend = backend;
}

SoundBackend soundBackend() {
    std::lock_guard<std::mutex> guard(settings().lock);
    return settings().backend;
}

void setCaptureFast(bool fast) {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().fast = fast;
}

// The path is read only in finishCapture, so a change made while an output is open still counts
// when it closes.
void setCaptureFile(SoundStream stream, const std::string& path) {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().captures[stream].file = path;
}

std::vector<BYTE> capturedSound(SoundStream stream) {
    std::lock_guard<std::mutex> guard(settings().lock);
    auto found = settings().captures.find(stream);
    return found == settings().captures.end() ? std::vector<BYTE>{} : found->second.bytes;
}

void clearCapturedSound() {
    std::lock_guard<std::mutex> guard(settings().lock);
    for (auto& [stream, capture] : settings().captures) capture.bytes.clear();
}

// The counter is read before `done` is asked, so growth between the answer and the wait is not
// lost: with 5 seen and an append making it 6 meanwhile, the wait ends at once and `done` is asked
// again. The limit runs on the real steady clock.
bool waitForCapture(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> guard(settings().lock);
            seen = settings().additions;
        }
        if (done()) return true;
        std::unique_lock<std::mutex> guard(settings().lock);
        if (!settings().grown.wait_until(guard, until, [&] { return settings().additions != seen; })) break;
    }
    return done();
}

// An empty list is still an override and means no devices, unlike an unset one.
void overrideWaveOutDevices(std::vector<WAVEOUTCAPSA> devices, bool hasDefault) {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().devices = detail::WaveOutDeviceList{std::move(devices), hasDefault};
}

void clearWaveOutDeviceOverride() {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().devices.reset();
}

void setMidiBackend(MidiBackend backend) {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().midi = backend;
}

MidiBackend midiBackend() {
    std::lock_guard<std::mutex> guard(settings().lock);
    return settings().midi;
}

void setMidiSoundFont(const std::string& path) {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().soundFont = path;
}

std::string midiSoundFont() {
    std::lock_guard<std::mutex> guard(settings().lock);
    return settings().soundFont.empty() ? "/usr/share/sounds/sf2/FluidR3_GM.sf2" : settings().soundFont;
}

// `additions` is left alone, since waiters only compare it for a change. Erasing the captures
// drops their formats too, which only beginCapture sets.
void resetSoundSettings() {
    {
        std::lock_guard<std::mutex> guard(settings().lock);
        settings().backend = SoundBackend::Sdl;
        settings().fast = false;
        settings().devices.reset();
        settings().midi = MidiBackend::Synth;
        settings().soundFont.clear();
        settings().captures.clear();
    }
    clearMidiLog();
    clearMidiOutFailures();
}

namespace detail {

SoundBackend chosenSoundBackend() { return soundBackend(); }

bool captureIsFast() {
    std::lock_guard<std::mutex> guard(settings().lock);
    return settings().fast;
}

std::optional<WaveOutDeviceList> waveOutDeviceOverride() {
    std::lock_guard<std::mutex> guard(settings().lock);
    return settings().devices;
}

// Leaves the bytes in place, so several opens in a row add up to one capture.
void beginCapture(SoundStream stream, const PcmFormat& format) {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().captures[stream].format = format;
}

void appendCapture(SoundStream stream, const BYTE* data, std::size_t bytes) {
    {
        std::lock_guard<std::mutex> guard(settings().lock);
        std::vector<BYTE>& kept = settings().captures[stream].bytes;
        kept.insert(kept.end(), data, data + bytes);
        ++settings().additions;
    }
    // Told after the lock is released, so a woken waiter need not block on it.
    settings().grown.notify_all();
}

// Copies the capture under the lock and writes the copy without it, so a slow disk does not hold
// up appends. The file holds everything since the last clear, not just the latest open.
void finishCapture(SoundStream stream) {
    Capture copy;
    {
        std::lock_guard<std::mutex> guard(settings().lock);
        copy = settings().captures[stream];
    }
    if (!copy.file.empty()) writeWavFile(copy.file, copy.format, copy.bytes);
}

}  // namespace detail
}  // namespace platform
