// Thread message queues. Every thread that the layer starts gets its queue
// when it starts; any other thread gets one on its first queue call. A queue
// hands out, in this order: calls sent to the thread (served, never
// returned), posted messages in the order they came, WM_QUIT once no posted
// message fits the filter, WM_PAINT for a window of the thread whose update
// region is not empty (until it is validated), and WM_TIMER for timers that
// are due. Timers follow timeGetTime(), so a fake clock drives them. Window
// messages and their dispatch are platform/windows/WindowMessages.h.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

namespace platform {

using UINT_PTR = std::uintptr_t;

// `time` is the tick count when the message was posted (or, for WM_QUIT and
// WM_TIMER, taken); `pt` is 0, 0 for thread messages and timers.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// A window filter that takes only thread messages (those without a window).
inline const HWND HWND_THREAD_ONLY = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
// A window filter that takes only window messages (what modal loops take).
inline const HWND HWND_WINDOWS_ONLY = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));

// Timer periods are clamped to this range, in milliseconds.
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Posts to the queue of the thread `threadId`; FALSE when that thread has no
// queue (it ended, never called a queue function, or the id is unknown) or
// its queue already holds the most posted messages it may.
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);

// Takes the next message that fits the filter, waiting until there is one.
// A window of null takes every message of the thread, HWND_THREAD_ONLY only
// thread messages; a range of 0, 0 takes every message. WM_QUIT fits every
// filter. Returns 0 for WM_QUIT, -1 when `msg` is null, else non-zero.
BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last);

// The same without waiting: FALSE when nothing fits. With PM_REMOVE the
// message is taken; with PM_NOREMOVE it stays (a due timer stays due).
BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT removeFlags);

// Waits until something arrives that the caller has not looked at yet
// through GetMessageA or PeekMessageA, or a timer is due.
BOOL WaitMessage();

// Asks the calling thread's message loop to end: WM_QUIT with the code as
// wParam follows the messages already posted.
void PostQuitMessage(int exitCode);

// Starts or restarts a timer of the calling thread; elapse is clamped to
// USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM. With no window the timer is a
// thread timer: an id of 0 or one that names no thread timer of this thread
// gives a new id, which is returned; a known id restarts that timer. With a
// window the timer is (window, id) and the result is 1. WM_TIMER carries the
// window and the id (wParam); lParam is 0. Returns 0 on failure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse);
// Stops a timer of the calling thread; FALSE when there is no such timer.
BOOL KillTimer(HWND window, UINT_PTR id);

}  // namespace platform
