// Painting laid-out text into a context's picture: the opaque background,
// the glyphs in the text colour and the lines across the text.
#pragma once

#include "platform/gdi/internal/GdiObjects.h"
#include "platform/gdi/internal/FontObject.h"
#include "platform/gdi/detail/TextRun.h"

namespace platform::font {

struct TextPlacement {
    int left = 0;                   // pen position of the run's start
    int top = 0;                    // top of the cell; the base line lies tmAscent below
    const RECT* clip = nullptr;     // context coordinates; null: the whole picture
    int underlinedChar = -1;        // a character of the run to underline alone
};

struct TextColors {
    COLORREF text = 0;
    bool opaque = false;  // fill the cell with the background colour first
    COLORREF background = 0;
};

// The text colour, background mode and colour of a context.
TextColors colorsOf(const DeviceContext& dc);

// Paints the run into a context's picture (DeviceContext::target).
void paintRun(const gdi::DrawTarget& target, gdi::Font& font, const TextRun& run,
              const TextPlacement& placement, const TextColors& colors);

}  // namespace platform::font
