// The object behind an HFONT: the logical font it was created from and the
// scaled face that draws it, found when the font is first used.
#pragma once

#include <memory>
#include <mutex>

#include "platform/gdi/Font.h"
#include "platform/gdi/internal/GdiObjects.h"
#include "platform/gdi/detail/ScaledFont.h"

namespace platform {
class DeviceContext;
}

namespace platform::gdi {

class Font final : public GdiObject {
public:
    explicit Font(const LOGFONTA& logFont) : GdiObject(OBJ_FONT), logFont(logFont) {}

    const LOGFONTA logFont;

    // The scaled face; null only when no font file can be opened at all.
    font::ScaledFont* scaled();
    // The metrics with the style fields of the logical font.
    TEXTMETRICA textMetrics();

private:
    std::once_flag resolved_;
    std::shared_ptr<font::ScaledFont> scaled_;
};

// A new default font object (Font.h: defaultFont); the stock objects hold
// the one the process uses.
Font* newDefaultFont();

// The font a live context draws with: the selected one, or the default.
Font* fontOf(const DeviceContext& dc);

}  // namespace platform::gdi
