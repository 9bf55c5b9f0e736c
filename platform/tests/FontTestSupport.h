// Helpers of the font and text tests: logical fonts from UTF-8 face names,
// fonts selected for a scope, outside tools as oracles, and the small test
// font made with fontTools.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/Font.h"

namespace platform::test {

inline constexpr const char* kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
inline constexpr const char* kIpaMincho = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";

// A logical font; the face is UTF-8 and stored in code page 932.
LOGFONTA logFont(const std::string& face, LONG height, BYTE charSet = SHIFTJIS_CHARSET,
                 BYTE pitchAndFamily = FIXED_PITCH, LONG weight = FW_NORMAL);

// Text of a code page from UTF-8.
std::string inCodePage(UINT codePage, const std::string& utf8);

// Creates the font and selects it into the context for a scope; then
// selects back what it replaced and deletes the font.
class SelectedFont {
public:
    SelectedFont(HDC dc, const LOGFONTA& font);
    ~SelectedFont();
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

    HFONT font() const { return font_; }
    TEXTMETRICA metrics() const;

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

// The family name GetOutlineTextMetricsA reports for the context's font.
std::string familyOf(HDC dc);

// The standard output of a shell command (its exit status in status).
std::string commandOutput(const std::string& command, int* status = nullptr);

// The canonical host path.
std::string realPath(const std::string& path);

// The host path of the test font: a few glyphs of IPAGothic under the family
// name "VantrelTestFace", with the glyph of U+3042 also at U+E000. Made once
// per test run; empty when it cannot be made (the test then fails).
const std::string& testFontFile();

// The glyph of a code in the context's font as rows of levels 0-16 (one
// entry per pixel), with its metrics.
struct GrayGlyph {
    GLYPHMETRICS metrics{};
    DWORD size = 0;
    std::vector<std::vector<int>> levels;
};
GrayGlyph grayGlyph(HDC dc, UINT code);

const MAT2& identity();

}  // namespace platform::test
