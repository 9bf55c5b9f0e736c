// The key table behind GetAsyncKeyState: whether each virtual key (and mouse
// button) is down now and whether it was pressed since the last query. The
// input layer records the keys of our own window here; tests set them
// directly. Safe from any thread.
#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace platform {

// Virtual keys and buttons.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;

// Bit 0x8000 while the key is down; bit 1 when it went down since the
// previous query of that key (the query clears it). 0 for codes outside
// 0-255.
std::int16_t GetAsyncKeyState(int virtualKey);

// Records a key going down or up; codes outside 0-255 are ignored.
void setKeyState(int virtualKey, bool down);
// Every key up, nothing pressed.
void clearKeyStates();

}  // namespace platform
