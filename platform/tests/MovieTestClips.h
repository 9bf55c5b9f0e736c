// Shared by the movie tests: clips made by ffmpeg in a scratch folder, and
// ffmpeg and ffprobe as the oracles of what a clip holds.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "SoundTestTools.h"
#include "platform/kernel/Types.h"

namespace movietest {

// Runs ffmpeg quietly with the arguments (the output file last); true when
// it wrote the file.
bool ffmpeg(const std::string& arguments);
// The standard input of a clip: the test picture at 320 x 240 and 25 frames
// a second with a sine tone, for two seconds.
std::string testSource(const std::string& size = "320x240", int rate = 25, const std::string& seconds = "2");

// One entry of ffprobe (-show_entries), e.g. "format=duration" or, counting
// the frames, "stream=nb_read_frames" of the first video stream.
std::string probe(const std::string& path, const std::string& entry, bool countFrames = false);

// Frame n as ffmpeg decodes it, 0x00RRGGBB top row first, scaled (bicubic)
// to width x height; empty when ffmpeg fails.
std::vector<platform::DWORD> ffmpegFrame(const std::string& path, int n, int width, int height);
// Every frame of the first video stream at its own size.
std::vector<std::vector<platform::DWORD>> ffmpegFrames(const std::string& path, int width, int height);
// The sound as 16-bit stereo at 44100 Hz.
std::vector<platform::BYTE> ffmpegSound(const std::string& path);

// The largest difference of one colour channel between two pictures
// (256 when their sizes differ).
int largestDifference(const std::vector<platform::DWORD>& a, const std::vector<platform::DWORD>& b);

// Polls until the condition holds or `limit` passes (by default as long as
// a loaded machine may take to decode); its last answer.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

// A copy of the first `bytes` bytes of a file.
bool cutFile(const std::string& from, const std::string& to, std::size_t bytes);

}  // namespace movietest
