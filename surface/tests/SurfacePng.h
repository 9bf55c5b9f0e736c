// PNG files of test pictures, for looking at what a test drew and for
// checking pictures through an outside reader (libpng).
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace surface::test {

// pixels: width × height colours 0x00RRGGBB, top row first. False when the
// file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<pf::DWORD>& pixels);
// The pixels of a PNG file as 0x00RRGGBB, top row first; false when it
// cannot be read.
bool readPng(const std::string& path, int& width, int& height, std::vector<pf::DWORD>& pixels);

}  // namespace surface::test
