// Inside the layer: the platform thread (see platform/windows/Platform.h) and how
// other threads hand it work. The thread runs a loop: it waits for SDL
// events or commands, routes input, runs the commands, and once per refresh
// brings the real windows in line with the logical ones and presents what
// changed. It never waits for another thread: it takes the tree lock and a
// framebuffer's lock for short copies only, and reaches window procedures by
// posting or by calls that their owner threads serve (deliverSentCall).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

namespace platform::detail {

// The time between two refreshes, in milliseconds, while anything changes.
constexpr DWORD kRefreshInterval = 16;
// After this many refreshes in a row that found nothing to present, with
// no event, command or request between them, the refreshes come only every
// kIdleRefreshInterval ms: new pictures, window changes, events and
// commands wake the thread; the idle refresh takes up what changed without
// a word (a window moved by its program).
constexpr int kQuietRefreshes = 8;
constexpr DWORD kIdleRefreshInterval = 250;

bool onPlatformThread();

// Queues a command for the platform thread; false when the thread does not
// run (the command is then dropped).
bool postToPlatformThread(std::function<void()> command);

// Runs a command on the platform thread and waits until it ran (at once when
// called there). False when the thread does not run.
bool callOnPlatformThread(const std::function<void()>& command);

// Asks for a refresh as soon as possible (one per kRefreshInterval at most)
// rather than at the next idle one.
void requestRefresh();

// On the platform thread: lets SDL allow or inhibit the screen saver as
// the process's setting says (screenSaverAllowed in Displays.h).
void applyScreenSaver();

// Moves the real pointer to a screen point, only when that point lies in
// our real window that has the keyboard focus.
void warpRealPointer(POINT screen);

// The desktop's clipboard text (UTF-8); none without the platform thread.
std::optional<std::string> desktopClipboardText();
// Puts text on the desktop's clipboard; false without the platform thread.
bool setDesktopClipboardText(const std::string& utf8);

// ---- Test hooks ----

// Waits until the platform thread has handled every SDL event pushed before
// the call and has brought the real windows in line and presented them.
// Nothing when the thread does not run.
void syncPlatformThread();

// The SDL window id of a top-level window's real window; 0 when it has none.
std::uint32_t realWindowId(HWND topLevel);

// Reads back what the real window of a top-level window shows (0x00RRGGBB,
// top row first): the client area of a window with a caption (the rest is
// the real decoration), the whole window otherwise. False when it has none.
bool readPresentedFrame(HWND topLevel, std::vector<DWORD>& pixels, LONG& width, LONG& height);

// The SDL window id of the real window the layer last asked the desktop to
// give the keyboard focus; 0 when it asked none.
std::uint32_t realFocusAsked();

// How many times a top-level window's real window was presented.
DWORD presentCount(HWND topLevel);

// How many refreshes the platform thread has made.
DWORD refreshCount();

// Whether its last paced refresh left it at the idle rate (kQuietRefreshes
// quiet ones in a row).
bool isRefreshQuiet();

// Waits until `done` holds, looked at after each paced refresh; false when
// ms pass first.
bool waitForRefresh(const std::function<bool()>& done, DWORD ms);

}  // namespace platform::detail
