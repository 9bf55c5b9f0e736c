/*
 * Builds test clips and reads them back by running ffmpeg and ffprobe as shell commands. Every
 * command goes through capture(), which returns standard output and, on request, the exit code.
 * The clip makers judge success by that code, while the readers ignore it and parse the text or
 * raw bytes, so a failed command usually shows as an empty result. The remaining functions work on
 * pixels in memory and run no command. Paths stand in single quotes, so they must not contain one.
 */
#include "MovieClipTools.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace movieclips {

std::string capture(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr) *status = -1;
        return out;
    }
    // Appending by count keeps zero bytes, so raw video passes through as well as text.
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    // pclose() waits for the command and returns a wait status, not the exit code: an exit with 1
    // usually arrives as 256. A command ended by a signal gives -1.
    const int code = pclose(pipe);
    if (status != nullptr) *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    return out;
}

bool makeClip(const std::string& hostPath, const std::string& rate, const std::string& codecs,
              const std::string& seconds) {
    int status = 0;
    // Both sources are endless, so -t sets the length. The codec arguments stand unquoted so that
    // they can be several words.
    capture("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=" + rate +
                " -f lavfi -i sine=frequency=440:sample_rate=44100 -t " + seconds + " " + codecs + " '" + hostPath +
                "' 2>&1",
            &status);
    return status == 0;
}

bool makeNumberedColourClip(const std::string& hostPath, int width, int height, const std::string& seconds) {
    int status = 0;
    // Frame 13, for example, is red 38, green 213, blue 80. The backslashes keep ffmpeg from
    // reading the commas inside mod() as filter separators.
    capture("ffmpeg -nostdin -v error -y -f lavfi -i 'nullsrc=size=" + std::to_string(width) + "x" +
                std::to_string(height) + ":rate=25,geq=r=20+18*mod(N\\,12):g=230-17*mod(N\\,12):b=40+40*mod(floor(N/12)\\,5)' -t " + seconds +
                " -f avi -c:v mpeg4 -q:v 2 '" + hostPath + "' 2>&1",
            &status);
    return status == 0;
}

std::vector<unsigned> framePixels(const std::string& hostPath, int x, int y) {
    // Converting to BGR before the crop allows odd positions, which subsampled colour would round.
    // Standard error is left out, as its text would mix with the pixels.
    const std::string bytes = capture("ffmpeg -nostdin -v error -i '" + hostPath + "' -vf 'format=bgr24,crop=1:1:" +
                                      std::to_string(x) + ":" + std::to_string(y) +
                                      "' -f rawvideo -");
    std::vector<unsigned> pixels;
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        // char may be signed, so a byte above 127 has to become unsigned before it is widened.
        const auto byte = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i + k])); };
        pixels.push_back(byte(2) | byte(1) << 8 | byte(0) << 16);
    }
    return pixels;
}

int frameOfColour(const std::vector<unsigned>& pixels, unsigned colour, int tolerance) {
    for (std::size_t n = 0; n < pixels.size(); ++n) {
        bool near = true;
        // Each byte is compared by itself. Neighbouring frames of the numbered clip mostly differ
        // by 18 in red, so at tolerance 8 a value that drifted by 8 is still 10 away from the next
        // frame's.
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>(pixels[n] >> shift & 0xFF);
            const int b = static_cast<int>(colour >> shift & 0xFF);
            near = near && std::abs(a - b) <= tolerance;
        }
        if (near) return static_cast<int>(n);
    }
    return -1;
}

std::string probe(const std::string& hostPath, const std::string& entry, bool countFrames) {
    std::string out = capture("ffprobe -v error " + std::string(countFrames ? "-count_frames " : "") +
                              "-select_streams v:0 -show_entries " + entry +
                              " -of default=noprint_wrappers=1:nokey=1 '" + hostPath + "'");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::vector<double> frameTimes(const std::string& hostPath) {
    // Without a start time the text is not a number, atof() gives 0, and the times stay as the
    // file has them.
    const double start = std::atof(probe(hostPath, "stream=start_time").c_str());
    // The presentation time, or where the file leaves it out, the one
    // ffmpeg infers for the frame.
    std::istringstream lines(probe(hostPath, "frame=best_effort_timestamp_time"));
    std::vector<double> times;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        // The placeholder keeps times[n] in step with frame n.
        times.push_back(line == "N/A" ? std::nan("") : std::atof(line.c_str()) - start);
    }
    return times;
}

std::vector<unsigned char> frameBgr(const std::string& hostPath, int n) {
    const std::string bytes = capture("ffmpeg -nostdin -v error -i '" + hostPath + "' -vf 'select=eq(n\\," +
                                      std::to_string(n) + ")' -frames:v 1 -pix_fmt bgr24 -f rawvideo -");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::vector<unsigned char> flipRows(const std::vector<unsigned char>& pixels, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height && (y + 1) * row <= pixels.size(); ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    return flipped;
}

int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    // One more than two bytes can differ by, so no tolerance accepts it.
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

}  // namespace movieclips
