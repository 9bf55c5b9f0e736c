// PelorinConsoleState: the debug console's state (PelorinSystemConsole.cpp,
// devtools/): its thread and kind, the state word the loop ends on, the
// loop's channel and the lock of its wake, the colour of the next output,
// the queue of the commands that run on the scenario thread and the holder
// of the pass that runs them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/FCThread.h"
#include "system/ConsoleQueue.h"

class LocalHolder;
namespace platform {
class ConsoleChannel;
}

class PelorinConsoleState {
public:
    // The console kinds: the developers' system console, the user console.
    static constexpr int kSystemKind = 0;
    static constexpr int kUserKind = 1;
    // A colour to set before the next output: none.
    static constexpr std::uint32_t kColorNone = 0xFFFFFFFF;

    bool isOpen() const { return thread != nullptr; }

    std::unique_ptr<FCThread> thread;
    int kind = kSystemKind;
    std::atomic<std::uint32_t> state{0};
    // Guards channel for the wake only; the console thread writes to its
    // channel without it.
    std::mutex channelLock;
    platform::ConsoleChannel* channel = nullptr;
    std::atomic<std::uint32_t> color{kColorNone};
    ConsoleQueue queue;
    // The holder of the pass that runs the console's commands.
    LocalHolder* holder = nullptr;
};
