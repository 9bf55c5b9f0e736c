// Inside the layer: SDL's input events turned into what the input router
// takes: pointer messages at screen points, virtual keys with their key
// data, code-page characters, the composition text of an input method, and
// dropped files. Used on the platform thread only.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/windows/detail/RealWindows.h"

namespace platform::detail {

class SdlInput {
public:
    explicit SdlInput(RealWindows& windows) : windows_(windows) {}

    // Takes an input event; false for any other event.
    bool handle(const SDL_Event& event);

private:
    void motion(const SDL_MouseMotionEvent& event);
    void button(const SDL_MouseButtonEvent& event);
    void wheel(const SDL_MouseWheelEvent& event);
    void key(const SDL_KeyboardEvent& event);
    void text(const char* utf8);
    void drop(const SDL_DropEvent& event);

    RealWindows& windows_;
    std::vector<std::string> dropped_;
    Uint32 dropWindow_ = 0;
};

}  // namespace platform::detail
