// Inside the layer: the real windows of every visible top-level window, kept
// in line with the logical windows, and what their events mean to the
// logical side (moves, sizes, minimising, closing, activation). Used on the
// platform thread only. What must run on a window's owner thread (window
// procedures) is handed to it as a sent call, never waited for.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/detail/RealWindow.h"

namespace platform::detail {

class RealWindows {
public:
    RealWindows() = default;
    RealWindows(const RealWindows&) = delete;
    RealWindows& operator=(const RealWindows&) = delete;

    // Makes, changes and ends real windows so that each visible top-level
    // window has one; follows activation and capture.
    void sync();
    // Presents every window whose picture changed (all of them with
    // `force`); true when one was presented.
    bool present(bool force);
    // Draws a window's whole picture and reads it back (see RealWindow).
    bool readBack(HWND handle, std::vector<DWORD>& pixels, LONG& width, LONG& height);
    // Closes every real window.
    void clear();
    // Reads the displays from SDL into the layer's list.
    void readDisplays();

    void handleWindowEvent(const SDL_WindowEvent& event);
    // After a renderer reset: every texture is uploaded again.
    void resetTextures();

    RealWindow* find(HWND handle);
    RealWindow* findById(Uint32 id);
    // The screen point of (x, y) in a real window's shown area; false for a
    // window that is not ours.
    bool toScreen(Uint32 id, int x, int y, POINT& screen);
    // The pointer moved over the real window to (x, y) of what it shows.
    void notePointer(Uint32 id, int x, int y);
    // Whether one of our real windows has the keyboard focus.
    bool appActive() const { return appActive_; }
    // The real window that was last made to ask the desktop for the
    // keyboard focus; 0 when none was.
    Uint32 focusAsked() const { return focusAsked_; }
    // Where files dropped on a real window landed, screen coordinates: the
    // pointer when it lies in the window, else the window's centre.
    POINT dropPoint(Uint32 id);
    // Moves the real pointer to a screen point when that lies in the real
    // window that has the keyboard focus.
    void warpPointer(POINT screen);

    // The text an input method is composing and its cursor (byte offset),
    // shown at the caret; empty when none.
    void setComposition(const char* utf8, int cursor);

private:
    void giveFocus(RealWindow& window);
    void focusGained(RealWindow& window);
    void focusLost(Uint32 id);
    void checkDeactivation();
    void placeTextInput();
    // Shows the composition at the caret of the focused window.
    void showComposition();
    // Hands each real window the GPU surfaces it draws.
    void placeSurfaces();

    std::map<HWND, std::unique_ptr<RealWindow>> windows_;
    HWND appliedActive_ = nullptr;
    bool captureApplied_ = false;
    Uint32 focusedId_ = 0;
    // Counts the desktop's focus changes, so that an activation the owner
    // thread runs late can tell that the focus has moved on since.
    std::shared_ptr<std::atomic<std::uint64_t>> focusTurn_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    bool appActive_ = false;
    // Whether the run has shown a real window yet.
    bool shownBefore_ = false;
    Uint32 focusAsked_ = 0;
    bool focusLeftPending_ = false;
    DWORD focusLeftAt_ = 0;  // timeGetTime
    SDL_Rect textInputRect_{0, 0, 0, 0};
    std::string composition_;
    int compositionCursor_ = 0;
    bool compositionChanged_ = false;
    Uint32 compositionWindow_ = 0;
};

}  // namespace platform::detail
