// TextOutA, the text attributes of a context and window caption text.
#include <cstring>
#include <utility>

#include "platform/gdi/internal/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/internal/FontObject.h"
#include "platform/gdi/detail/TextPaint.h"

namespace platform {

namespace {

// Two fields of two bits: horizontal in TA_CENTER (6), vertical in TA_BASELINE (24).
constexpr UINT kAlignBits = TA_CENTER | TA_BASELINE;

}  // namespace

COLORREF SetBkColor(HDC dc, COLORREF color) {
    DeviceContext* context = gdi::liveContext(dc);
    if (context == nullptr) return CLR_INVALID;
    // Keeps the three colour bytes only and hands back the old value in the same step.
    return std::exchange(context->bkColor, color & 0x00FFFFFF);
}

UINT SetTextAlign(HDC dc, UINT align) {
    DeviceContext* context = gdi::liveContext(dc);
    // 4 and 16 are the high bit of each field alone, which matches no alignment constant; a bit
    // outside the two fields is refused too.
    if (context == nullptr || (align & ~kAlignBits) != 0 || (align & TA_CENTER) == 4 ||
        (align & TA_BASELINE) == 16) {
        return GDI_ERROR;
    }
    return std::exchange(context->textAlign, align);
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
    DeviceContext* context = gdi::liveContext(dc);
    // Null text is accepted only with a count of 0.
    if (context == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
    gdi::Font& font = *gdi::fontOf(*context);
    font::ScaledFont* face = font.scaled();
    if (face == nullptr) return FALSE;
    const font::TextRun run = font::layOutRun(*face, CP_ACP, text, count);
    const TEXTMETRICA& tm = face->textMetrics();
    font::TextPlacement placement;
    placement.left = x;
    // The whole field is compared because TA_RIGHT (2) is one bit of TA_CENTER (6). With x = 100
    // and a run 50 wide, centred text starts at 75 and right-aligned text at 50.
    if ((context->textAlign & TA_CENTER) == TA_CENTER) {
        placement.left = x - run.width / 2;
    } else if ((context->textAlign & TA_CENTER) == TA_RIGHT) {
        placement.left = x - run.width;
    }
    placement.top = y;
    // The same holds vertically: TA_BOTTOM (8) is contained in TA_BASELINE (24).
    if ((context->textAlign & TA_BASELINE) == TA_BASELINE) {
        placement.top = y - tm.tmAscent;
    } else if ((context->textAlign & TA_BASELINE) == TA_BOTTOM) {
        placement.top = y - tm.tmHeight;
    }
    const font::TextColors colors = font::colorsOf(*context);
    // The run is laid out once and painted at the same placement on each target.
    gdi::forEachTarget(*context, [&](const gdi::DrawTarget& target) {
        font::paintRun(target, font, run, placement, colors);
    });
    return TRUE;
}

BOOL drawCaptionText(HDC dc, const RECT& rect, const char* text, COLORREF color) {
    DeviceContext* context = gdi::liveContext(dc);
    if (context == nullptr || text == nullptr) return FALSE;
    gdi::Font& font = *static_cast<gdi::Font*>(gdi::stockFont());
    font::ScaledFont* face = font.scaled();
    if (face == nullptr) return FALSE;
    const font::TextRun run =
        font::layOutRun(*face, CP_ACP, text, static_cast<int>(std::strlen(text)));
    font::TextPlacement placement;
    placement.left = rect.left + 4;
    // In a rectangle 20 high with tmHeight 16 the text starts 2 below the top; taller text gets a
    // negative offset and starts above it.
    placement.top = rect.top + (rect.bottom - rect.top - face->textMetrics().tmHeight) / 2;
    placement.clip = &rect;
    // Drawn with the caption's own colour; the context's attributes stay.
    font::TextColors colors;
    colors.text = color;
    gdi::forEachTarget(*context, [&](const gdi::DrawTarget& target) {
        font::paintRun(target, font, run, placement, colors);
    });
    return TRUE;
}

}  // namespace platform
