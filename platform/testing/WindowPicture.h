// Pictures of windows for tests to look at: a top-level window (a dialog
// with its controls) painted and written as a PNG file.
#pragma once

#include <string>

#include "platform/windows/Window.h"

namespace platform::testing {

// Paints what is waiting to be painted in the window and its children (on
// the calling thread, which must own them), then writes the window's
// framebuffer as an 8-bit RGB PNG. False when the window has no
// framebuffer or the file cannot be written.
bool writeWindowPng(HWND topLevel, const std::string& path);

}  // namespace platform::testing
