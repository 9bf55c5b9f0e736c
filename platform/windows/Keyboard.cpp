/*
 * Keeps a down bit and a pressed bit for each of 256 codes in one table of atomics, where a
 * release clears only the down bit, so that a short press is still reported by the next query.
 */
#include "platform/windows/Keyboard.h"

#include <array>
#include <atomic>

namespace platform {
namespace {

constexpr std::uint8_t kDown = 0x1;
constexpr std::uint8_t kPressed = 0x2;

std::array<std::atomic<std::uint8_t>, 256>& keys() {
    static std::array<std::atomic<std::uint8_t>, 256> table{};
    return table;
}

bool inRange(int virtualKey) { return virtualKey >= 0 && virtualKey < 256; }

}  // namespace

std::int16_t GetAsyncKeyState(int virtualKey) {
    if (!inRange(virtualKey)) return 0;
    std::atomic<std::uint8_t>& key = keys()[static_cast<std::size_t>(virtualKey)];
    // Reads and clears in one atomic step, so a press from another thread cannot be lost in
    // between. A press and release leave 0x2: this query returns 0x0001, the next one 0.
    const std::uint8_t state = key.fetch_and(static_cast<std::uint8_t>(~kPressed));
    std::uint16_t result = 0;
    if (state & kDown) result |= 0x8000u;
    if (state & kPressed) result |= 0x0001u;
    return static_cast<std::int16_t>(result);
}

void setKeyState(int virtualKey, bool down) {
    if (!inRange(virtualKey)) return;
    std::atomic<std::uint8_t>& key = keys()[static_cast<std::size_t>(virtualKey)];
    if (down)
        key.fetch_or(kDown | kPressed);
    else
        key.fetch_and(static_cast<std::uint8_t>(~kDown));
}

void clearKeyStates() {
    for (auto& key : keys()) key.store(0);
}

}  // namespace platform
