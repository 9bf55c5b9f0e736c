// Shared by the movie player's tests: clips that ffmpeg makes on a drive of
// their own, and ffmpeg and ffprobe as the oracles of what a clip holds.
#pragma once

#include <string>
#include <vector>

namespace movieclips {

// Runs a shell command line and hands back what it wrote; the exit code
// through `status` when given.
std::string capture(const std::string& command, int* status = nullptr);

// Makes a clip of the test picture at 320 x 240 and the rate (such as
// "24000/1001") with a sine tone, `seconds` long, with the codec arguments;
// true when ffmpeg wrote it.
bool makeClip(const std::string& hostPath, const std::string& rate, const std::string& codecs,
              const std::string& seconds = "3");

// Makes a clip (MPEG-4 in AVI, whatever the file's name) of width x height
// at 25 frames a second, `seconds` long,
// whose frame n is one colour of its own (red 20 + 18 (n mod 12), green
// 230 - 17 (n mod 12), blue 40 + 40 (n / 12 mod 5): no two of the first 60
// frames alike, each byte at least 16 apart from the next frame's), so
// that one pixel of a picture that shows the clip names the frame; true
// when ffmpeg wrote it.
bool makeNumberedColourClip(const std::string& hostPath, int width, int height, const std::string& seconds);
// The colour (0x00BBGGRR) of pixel (x, y) in every frame, as ffmpeg decodes
// the clip.
std::vector<unsigned> framePixels(const std::string& hostPath, int x, int y);
// The first frame whose pixel lies within `tolerance` of the colour in
// each byte; -1 for none.
int frameOfColour(const std::vector<unsigned>& pixels, unsigned colour, int tolerance);

// One value of the first picture stream, such as "stream=nb_read_frames"
// (counting the frames) or "stream=start_time".
std::string probe(const std::string& hostPath, const std::string& entry, bool countFrames = false);
// The presentation time of every frame of the first picture stream, from
// the stream's start; not a number for a frame the file gives no time.
std::vector<double> frameTimes(const std::string& hostPath);
// Frame n as ffmpeg decodes it in 24-bit BGR, rows top-down; empty when
// ffmpeg fails.
std::vector<unsigned char> frameBgr(const std::string& hostPath, int n);
// The rows of a 24-bit picture in the other order.
std::vector<unsigned char> flipRows(const std::vector<unsigned char>& pixels, int width, int height);
// The largest difference of one byte between two buffers (256 when their
// sizes differ).
int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

}  // namespace movieclips
