/*
 * Gives the sound tests a temporary folder, a way to run outside programs, a small WAV reader and
 * a recorder for device callbacks. The recorder is passed to a device as a static function plus
 * its own address; the function turns the address back into the object and stores the message.
 * Callbacks and test code may be on different threads, so the list of notices is touched only
 * under the lock, and waitFor sleeps until enough have come.
 */
#include "SoundTestTools.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace soundtest {

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards. If it fails, folder_ stays empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-sound-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor. An empty
    // name means that no folder was made.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

// The redirection is added at the end of the text, so in a line of several commands it covers only
// the last one.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<platform::BYTE> readFile(const std::string& path) {
    // A file that cannot be opened yields an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<platform::BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Wav readWav(const std::string& path) {
    Wav wav;
    std::vector<platform::BYTE> file = readFile(path);
    // Reads a little-endian number: the bytes 44 AC 00 00 give 0xAC44, which is 44100.
    auto le = [&](std::size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= std::uint32_t{file[at + i]} << (8 * i);
        return value;
    };
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return wav;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        std::uint32_t size = le(at + 4, 4);
        std::size_t body = at + 8;
        // A chunk may claim more bytes than the file has; the data is then cut at the end of the
        // file.
        std::size_t end = std::min(file.size(), body + size);
        if (std::memcmp(file.data() + at, "fmt ", 4) == 0 && size >= 16) {
            wav.channels = le(body + 2, 2);
            wav.rate = le(body + 4, 4);
            wav.bits = le(body + 14, 2);
        } else if (std::memcmp(file.data() + at, "data", 4) == 0) {
            wav.data.assign(file.begin() + body, file.begin() + end);
            // Reading stops at the first data chunk, so a format chunk placed after it would leave
            // channels, rate and bits at 0.
            return wav;
        }
        // Chunks are padded to an even length, and the size does not count the pad byte. A body at
        // 20 with size 5 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return wav;
}

void CallbackRecorder::waveCallback(platform::HWAVEOUT, platform::UINT message, platform::DWORD_PTR instance,
                                    platform::DWORD_PTR param1, platform::DWORD_PTR) {
    // The recorder must outlive the device's use of it, since the address is used without any
    // check.
    reinterpret_cast<CallbackRecorder*>(instance)->record(message, param1);
}

void CallbackRecorder::midiCallback(platform::HMIDIOUT, platform::UINT message, platform::DWORD_PTR instance,
                                    platform::DWORD_PTR param1, platform::DWORD_PTR) {
    reinterpret_cast<CallbackRecorder*>(instance)->record(message, param1);
}

void CallbackRecorder::record(platform::UINT message, platform::DWORD_PTR param1) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        notices_.push_back(Notice{message, param1});
    }
    // Notifying after the lock is released lets the woken thread take it at once.
    changed_.notify_all();
}

bool CallbackRecorder::waitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(lock_);
    // Counts all notices since the recorder was made, not new ones: after waitFor(2), waitFor(3)
    // needs just one more. Notices that came before the call count too.
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return notices_.size() >= count; });
}

std::vector<CallbackRecorder::Notice> CallbackRecorder::notices() {
    std::lock_guard<std::mutex> guard(lock_);
    // Returns a copy, so the caller can go through it while more callbacks arrive.
    return notices_;
}

std::vector<platform::DWORD_PTR> CallbackRecorder::params(platform::UINT message) {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<platform::DWORD_PTR> found;
    for (const Notice& notice : notices_)
        if (notice.message == message) found.push_back(notice.param1);
    return found;
}

}  // namespace soundtest
