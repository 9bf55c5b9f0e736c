// Inside the layer: what a cursor looks like, read from cursor files, and
// the cursor the process has set, for the platform thread to show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"
#include "platform/windows/Window.h"

namespace platform::detail {

struct CursorImage {
    LONG width = 0;
    LONG height = 0;
    POINT hotspot{0, 0};
    std::vector<DWORD> pixels;  // 0xAARRGGBB, top row first
};

struct CursorShape {
    // A system cursor's number (IDC_ARROW ...); 0 for one with images.
    int systemId = 0;
    std::vector<CursorImage> frames;
    // The frames of an animation in the order shown, and how long each step
    // lasts in 1/60 s; one step for a still cursor.
    std::vector<DWORD> sequence;
    std::vector<DWORD> rates;
};

// The largest cursor side the reader takes.
constexpr LONG kMaxCursorSide = 256;

// Reads a static cursor or icon file (.cur, .ico) or an animated cursor
// (.ani, a RIFF "ACON" form). Nothing when it is neither, or when any count,
// size or offset does not fit the bytes.
std::optional<CursorShape> readCursorFile(const BYTE* data, std::size_t size);

// The cursor set now, the display count, and a number that changes with
// either (implemented with SetCursor).
struct CursorChoice {
    std::shared_ptr<const CursorShape> shape;
    int showCount = 0;
    std::uint64_t generation = 0;
};
CursorChoice currentCursor();

// The shape behind a cursor or icon handle; null for anything else.
std::shared_ptr<const CursorShape> cursorShape(HCURSOR cursor);

}  // namespace platform::detail
