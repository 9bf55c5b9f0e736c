/*
 * Builds shell command lines for ffmpeg and ffprobe and turns what they print into values a test
 * can compare. Raw video arrives as bytes and passes through toPixels, so pictures from
 * ffmpegFrame and ffmpegFrames share one layout that largestDifference can measure. A command that
 * yields too little output shows up as an empty or shorter result. No state is kept between calls.
 */
#include "MovieTestClips.h"
#include "platform/testing/CommandOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace movietest {
namespace {

using platform::testing::commandOutput;

// Bytes come as blue, green, red, padding, so 03 02 01 00 gives 0x00010203. The padding byte is
// dropped, and so is a tail shorter than four bytes.
std::vector<platform::DWORD> toPixels(const std::string& bytes) {
    std::vector<platform::DWORD> pixels(bytes.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Read as unsigned: a signed byte from 0x80 up would turn negative and spill ones into the
        // higher channels.
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + i * 4);
        pixels[i] = p[0] | (p[1] << 8) | (p[2] << 16);
    }
    return pixels;
}

}  // namespace

bool ffmpeg(const std::string& arguments) {
    return soundtest::run("ffmpeg -nostdin -v error -y " + arguments);
}

std::string testSource(const std::string& size, int rate, const std::string& seconds) {
    // Both generated inputs are endless. The closing -t follows them and so limits the output the
    // caller appends.
    return "-f lavfi -i testsrc=size=" + size + ":rate=" + std::to_string(rate) +
           " -f lavfi -i sine=frequency=440:sample_rate=44100 -t " + seconds;
}

std::string probe(const std::string& path, const std::string& entry, bool countFrames) {
    std::string out = commandOutput("ffprobe -v error " + std::string(countFrames ? "-count_frames " : "") +
                              "-select_streams v:0 -show_entries " + entry +
                              " -of default=noprint_wrappers=1:nokey=1 '" + path + "'");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::vector<platform::DWORD> ffmpegFrame(const std::string& path, int n, int width, int height) {
    // The backslash keeps the comma inside eq(); a bare one would end the filter there.
    std::string filter = "select=eq(n\\," + std::to_string(n) + "),scale=" + std::to_string(width) + ":" +
                         std::to_string(height) + ":flags=bicubic";
    std::string bytes = commandOutput("ffmpeg -nostdin -v error -i '" + path + "' -vf '" + filter +
                                "' -frames:v 1 -pix_fmt bgr0 -f rawvideo -");
    // A frame number past the end yields no bytes, so it ends here as well. At 320 x 240 exactly
    // 307200 bytes are expected.
    if (bytes.size() != static_cast<std::size_t>(width) * height * 4) return {};
    return toPixels(bytes);
}

std::vector<std::vector<platform::DWORD>> ffmpegFrames(const std::string& path, int width, int height) {
    std::string bytes = commandOutput("ffmpeg -nostdin -v error -i '" + path + "' -map 0:v:0 -pix_fmt bgr0 -f rawvideo -");
    std::vector<std::vector<platform::DWORD>> frames;
    // Nothing is scaled here, so width and height must be the clip's own or the cuts fall in the
    // wrong places. A size of zero would never advance the loop, hence the test for it.
    std::size_t frameBytes = static_cast<std::size_t>(width) * height * 4;
    for (std::size_t at = 0; frameBytes > 0 && at + frameBytes <= bytes.size(); at += frameBytes)
        frames.push_back(toPixels(bytes.substr(at, frameBytes)));
    return frames;
}

std::vector<platform::BYTE> ffmpegSound(const std::string& path) {
    std::string bytes = commandOutput("ffmpeg -nostdin -v error -i '" + path + "' -map 0:a:0 -f s16le -ac 2 -ar 44100 -");
    return std::vector<platform::BYTE>(bytes.begin(), bytes.end());
}

int largestDifference(const std::vector<platform::DWORD>& a, const std::vector<platform::DWORD>& b) {
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                                 static_cast<int>((b[i] >> shift) & 0xFF)));
    return largest;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // One more look after the deadline, in case the condition came true during the last sleep.
        if (std::chrono::steady_clock::now() > end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool cutFile(const std::string& from, const std::string& to, std::size_t bytes) {
    std::vector<platform::BYTE> data = soundtest::readFile(from);
    if (data.size() < bytes) return false;
    std::ofstream out(to, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(bytes));
    return static_cast<bool>(out);
}

}  // namespace movietest
