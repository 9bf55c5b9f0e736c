// One face at one size and style, with its metrics and its glyph cache.
// Fonts created from equal descriptions share one instance, so the glyphs a
// print area rendered are still there when it creates its font again; the
// instances of one font file share its opened face (OpenFace).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Font.h"
#include "platform/gdi/detail/FaceResolver.h"
#include "platform/gdi/detail/OpenFace.h"

namespace platform::font {

// A rendered glyph: 8-bit coverage (0-255), rows top first without padding,
// already clipped to the font's cell and maximum width.
struct Glyph {
    int left = 0;     // black box column relative to the pen
    int top = 0;      // black box top row, in rows above the base line
    int width = 0;    // 0 (and height 0) for a glyph without pixels
    int height = 0;
    int advance = 0;  // cell increment
    std::vector<BYTE> coverage;

    BYTE at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
};

// How a glyph is drawn: anti-aliased (light hinting, 8-bit coverage), or in
// black and white with the hinting meant for it (coverage 0 or 255), as
// GGO_BITMAP draws it. Both keep the anti-aliased glyph's cell increment,
// so that text lays out alike in either.
enum class Rendering { Smooth, Mono };

// A coverage value as a level 0-16 of GGO_GRAY4_BITMAP.
inline int grayLevel(BYTE coverage) { return (coverage * 16 + 127) / 255; }
// Whether a pixel of a black-and-white glyph is set (GGO_BITMAP, unsmoothed text).
inline bool isInked(BYTE coverage) { return grayLevel(coverage) >= 8; }

// Lines drawn across text, in rows below the base line (negative: above).
struct TextLine {
    int offset = 0;
    int thickness = 1;
};

class ScaledFont {
public:
    // The shared instance for a face at the size and style of a logical font.
    static std::shared_ptr<ScaledFont> get(const FaceFile& face, const LOGFONTA& font);

    ~ScaledFont();
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;

    // Metrics of the font; the style fields (italic, underline, strike-out,
    // character set) are filled from the logical font by the caller.
    const TEXTMETRICA& textMetrics() const { return metrics_; }
    // The outline record without names, and the names (UTF-8).
    const OUTLINETEXTMETRICA& outlineMetrics() const { return outline_; }
    const std::string& familyName() const { return familyName_; }
    const std::string& styleName() const { return styleName_; }
    TextLine underline() const { return underline_; }
    TextLine strikeOut() const { return strikeOut_; }

    // The glyph of a character code of a code page; codes above 0xFFFF and
    // characters the code page lacks draw the font's missing-glyph box.
    std::shared_ptr<const Glyph> glyph(UINT codePage, UINT code, Rendering rendering = Rendering::Smooth);
    // Only the cell increment of a character.
    int advance(UINT codePage, UINT code) { return glyph(codePage, code)->advance; }

private:
    struct Size {
        double em = 16;   // pixels per em, vertical
        double xEm = 16;  // pixels per em, horizontal
        int ascent = 0;
        int descent = 0;
    };

    ScaledFont(std::shared_ptr<OpenFace> face, FT_Size size, const FaceFile& file, const LOGFONTA& font);

    void measure(const LOGFONTA& font);
    void fillOutlineMetrics(const LOGFONTA& font);
    FT_Face eudcFace(unsigned generation, const std::string& path);
    Glyph render(FT_Face face, FT_UInt index, Rendering rendering);
    bool loadOutline(FT_Face face, FT_UInt index, FT_Int32 target);
    void clipToCell(const FT_Bitmap& bitmap, int left, int top, Glyph& out) const;

    std::shared_ptr<OpenFace> face_;  // the file's face, shared with its other sizes
    FT_Size ftSize_;                  // this font's size of it
    FaceFile file_;
    Size size_;
    int boldStrength_ = 0;  // pixels added to every advance by emboldening
    TEXTMETRICA metrics_{};
    OUTLINETEXTMETRICA outline_{};
    std::string familyName_;
    std::string styleName_;
    TextLine underline_;
    TextLine strikeOut_;

    std::mutex mutex_;  // guards the end-user-character face and the cache
    FT_Face eudcFace_ = nullptr;
    unsigned eudcGeneration_ = 0;
    std::unordered_map<std::uint64_t, std::shared_ptr<const Glyph>> cache_;
    std::size_t cacheBytes_ = 0;
};

}  // namespace platform::font
