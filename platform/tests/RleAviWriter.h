// Test support: writes 8-bit AVI clips of RLE8 frames (key frames and
// frames that change only what differs from the one before), for clips
// ffmpeg cannot make itself; ffmpeg's own decoder stays the oracle.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

namespace movietest {

struct IndexedClip {
    int width = 0;
    int height = 0;
    platform::DWORD microSecondsPerFrame = 100000;
    std::vector<platform::RGBQUAD> palette;          // 256 entries
    std::vector<std::vector<platform::BYTE>> frames;  // width * height indexes each, top row first
    int keyEvery = 0;                                 // 0: only the first frame is a key frame
};

// The RLE8 data of one frame (bottom row first, as a DIB lies), whole or as
// the change from `previous` (null for a key frame).
std::vector<platform::BYTE> encodeRle8(const std::vector<platform::BYTE>& frame,
                                       const std::vector<platform::BYTE>* previous, int width, int height);

// The whole AVI file.
std::vector<platform::BYTE> rleAvi(const IndexedClip& clip);

// A clip of moving shapes over a still background, with noisy spots.
IndexedClip testPattern(int width, int height, int frames);

bool writeFile(const std::string& path, const std::vector<platform::BYTE>& bytes);

}  // namespace movietest
