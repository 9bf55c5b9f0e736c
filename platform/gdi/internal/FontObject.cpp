/*
 * Connects a logical font to the scaled face that draws it, and supplies the default font for
 * contexts without a selected one.
 */
#include "platform/gdi/internal/FontObject.h"

#include <cstring>

#include "platform/gdi/detail/FaceResolver.h"
#include "platform/gdi/internal/GdiObjects.h"

namespace platform::gdi {

font::ScaledFont* Font::scaled() {
    // Threads that use the font first at the same time wait for one resolution; a null result is
    // kept too and not tried again.
    std::call_once(resolved_, [this] {
        scaled_ = font::ScaledFont::get(font::resolveFace(logFont), logFont);
    });
    return scaled_.get();
}

TEXTMETRICA Font::textMetrics() {
    font::ScaledFont* face = scaled();
    TEXTMETRICA tm = face != nullptr ? face->textMetrics() : TEXTMETRICA{};
    tm.tmItalic = logFont.lfItalic != 0 ? 1 : 0;
    tm.tmUnderlined = logFont.lfUnderline != 0 ? 1 : 0;
    tm.tmStruckOut = logFont.lfStrikeOut != 0 ? 1 : 0;
    tm.tmCharSet = logFont.lfCharSet;
    return tm;
}

Font* newDefaultFont() {
    LOGFONTA logFont{};
    logFont.lfHeight = -12;
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = SHIFTJIS_CHARSET;
    logFont.lfQuality = PROOF_QUALITY;
    logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // "ＭＳ Ｐゴシック" in code page 932.
    const char face[] = "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
    // The copy includes the terminating zero: 16 bytes, within the 32 of lfFaceName.
    std::memcpy(logFont.lfFaceName, face, sizeof face);
    return new Font(logFont);
}

Font* fontOf(const DeviceContext& dc) {
    GdiObject* selected = dc.selected[OBJ_FONT];
    if (selected == nullptr) selected = stockFont();
    return static_cast<Font*>(selected);
}

}  // namespace platform::gdi
