// A minimal PNG writer for looking at test pictures: 8-bit RGB, stored
// (uncompressed) deflate blocks, no outside library.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace platform::test {

// pixels: width × height colours 0x00RRGGBB, top row first. False when the
// file cannot be written.
bool writeTestPng(const std::string& path, int width, int height, const std::vector<DWORD>& pixels);

}  // namespace platform::test
