// The shell commands and raw pictures that the compose and layer tests hand
// to ImageMagick as their judge.
#pragma once

#include <string>

#include "platform/kernel/Types.h"
#include "surface/FCVSurface24.h"

namespace viewport::test {

// Runs the command line through the shell, its output discarded: true when
// it exits with 0.
bool run(const std::string& command);
// The standard output and error of a command.
std::string output(const std::string& command);
// A surface written as raw RGB bytes for ImageMagick ("rgb:" with -size).
void writeRgb(const FCVSurface24& surface, const std::string& path);
// 0x00RRGGBB of a surface pixel, as the window frame holds it.
pf::DWORD rgbOf(const FCVSurface24& surface, int x, int y);

}  // namespace viewport::test
