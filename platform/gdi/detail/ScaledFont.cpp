/*
 * Turns a face file and a logical font into pixel metrics and rendered glyphs. Instances are
 * shared through a process-wide map; a new one gets its own FT_Size on the shared face, then works
 * out its metrics once. A glyph request goes from character code to Unicode to glyph index, is
 * rendered and clipped to the cell, and stays in the instance's cache. Locks nest in one order:
 * the instance map or a font's own mutex first, then the face's mutex. The face's mutex must be
 * held, and this font's size be active, whenever the shared face is loaded or measured.
 */
#include "platform/gdi/detail/ScaledFont.h"

#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

#include "platform/text/CodePage.h"
#include "platform/gdi/detail/EudcFont.h"
#include "platform/gdi/detail/OpenFace.h"

namespace platform::font {

namespace {

// Shear of synthesised italics: x grows by 0.1875 of the height above the
// base line (about 10.6 degrees).
constexpr FT_Fixed kShear = 0x3000;
// Must equal kShear / 0x10000 (0x3000 / 0x10000 = 0.1875), since the maximum width is worked out
// from this value and the outlines are sheared by the other.
constexpr double kShearFactor = 0.1875;
// Sizes are limited so that no glyph needs more than a few megabytes.
constexpr double kMaxEm = 1024;
// A font's cache is emptied when its glyphs take more than this.
constexpr std::size_t kCacheLimit = 16u << 20;
// Instances kept while no font object uses them.
constexpr std::size_t kIdleInstances = 16;

// Face file, index, height, width, bold, italic.
using InstanceKey = std::tuple<std::string, int, LONG, LONG, bool, bool>;

struct Instances {
    std::mutex mutex;
    std::map<InstanceKey, std::shared_ptr<ScaledFont>> byKey;
};

Instances& instances() {
    static Instances* instance = new Instances;
    return *instance;
}

// The Unicode character of a code of a code page (U+FFFD when it has none).
char32_t unicodeOf(UINT codePage, UINT code) {
    // A code above 0xFF becomes lead byte and trail byte, so 0x82A0 is converted as the bytes 82
    // A0; a smaller code is a single byte.
    char bytes[2];
    std::size_t length = 0;
    if (code > 0xFF) bytes[length++] = static_cast<char>(code >> 8);
    bytes[length++] = static_cast<char>(code & 0xFF);
    const auto text = toUtf16(codePage, std::string_view(bytes, length));
    if (!text || text->empty()) return 0xFFFD;
    const char16_t first = (*text)[0];
    // Joins a surrogate pair: D840 DC0B gives 0x10000 + (0x40 << 10) + 0x0B = U+2000B.
    if (first >= 0xD800 && first < 0xDC00 && text->size() > 1) {
        return 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + ((*text)[1] - 0xDC00);
    }
    return first;
}

// Design units to whole pixels, halves rounded away from zero: 1900 units at 16 pixels per 2048
// units are 14.84, so 15.
LONG scaled(double units, double scale) { return static_cast<LONG>(std::lround(units * scale)); }

// One row of a FreeType bitmap as coverage: grey bytes as they are, the
// bits of a black-and-white row (the first pixel in the high bit) as 0 or 255.
void copyCoverageRow(const unsigned char* source, bool mono, int width, BYTE* to) {
    if (!mono) {
        std::memcpy(to, source, static_cast<std::size_t>(width));
        return;
    }
    // Pixel 10, for example, is bit 0x20 of byte 1.
    for (int x = 0; x < width; ++x) to[x] = (source[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
}

}  // namespace

// Looks the instance up and makes it on a miss, all under the map lock, so two threads asking for
// the same key cannot build it twice. Returns null when the face cannot be opened or FreeType
// makes no size for it.
std::shared_ptr<ScaledFont> ScaledFont::get(const FaceFile& face, const LOGFONTA& font) {
    const InstanceKey key{face.path, face.index, font.lfHeight, font.lfWidth, face.embolden,
                          face.oblique};
    Instances& all = instances();
    std::lock_guard lock(all.mutex);
    const auto known = all.byKey.find(key);
    if (known != all.byKey.end()) return known->second;
    std::shared_ptr<OpenFace> shared = OpenFace::get(face.path, face.index);
    if (shared == nullptr) return nullptr;
    std::shared_ptr<ScaledFont> instance;
    {
        // The face lock must be released before the sweep below: destroying an idle instance of
        // the same font file locks this same mutex in its destructor, and a std::mutex cannot be
        // locked twice by one thread.
        std::lock_guard faceLock(shared->mutex());
        FT_Size size = shared->newSize();
        if (size == nullptr) return nullptr;
        instance.reset(new ScaledFont(shared, size, face, font));
    }
    if (all.byKey.size() >= kIdleInstances) {
        // Forget the instances no font object holds any more.
        std::erase_if(all.byKey, [](const auto& entry) { return entry.second.use_count() == 1; });
    }
    all.byKey.emplace(key, instance);
    return instance;
}

// Runs with the face's mutex held and the new size active. The order matters: fillOutlineMetrics
// copies the text metrics and reads the sizes and line positions that measure sets.
ScaledFont::ScaledFont(std::shared_ptr<OpenFace> face, FT_Size size, const FaceFile& file, const LOGFONTA& font)
    : face_(std::move(face)), ftSize_(size), file_(file) {
    measure(font);
    fillOutlineMetrics(font);
}

// The size goes back under the face's mutex. That lock ends with the destructor's body, before the
// member face_ is released, so the mutex is never destroyed while locked.
ScaledFont::~ScaledFont() {
    OpenFace::closeUnshared(eudcFace_);
    std::lock_guard faceLock(face_->mutex());
    face_->doneSize(ftSize_);
}

// Derives the em size from the requested height and width, sets it on the active FreeType size,
// and scales the face's design units into the text metrics and the underline and strike-out lines.
void ScaledFont::measure(const LOGFONTA& font) {
    const FT_Face f = face_->face();
    const double upem = f->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. Without usable Windows values the
    // face's own ascender and descender serve; the descender is negative below the base line,
    // hence the sign change.
    const bool hasWin = os2 != nullptr && os2->version != 0xFFFF &&
                        os2->usWinAscent + os2->usWinDescent > 0;
    const double winAscent = hasWin ? os2->usWinAscent : f->ascender;
    const double winDescent = hasWin ? os2->usWinDescent : -f->descender;
    const double cell = std::max(1.0, winAscent + winDescent);

    // Negative heights ask for the em, positive ones for the cell.
    double em = 16;
    if (font.lfHeight < 0) em = -static_cast<double>(font.lfHeight);
    // With 1000 units per em and a cell of 1250 units, a height of 20 gives an em of 20 * 1000 /
    // 1250 = 16, the same as a height of -16. A height of 0 keeps the default of 16.
    if (font.lfHeight > 0) em = font.lfHeight * upem / cell;
    em = std::clamp(em, 1.0, kMaxEm);
    double xEm = em;
    // A width asks for an average character width in pixels, its sign ignored: 8 with an average
    // of 500 units in an em of 1000 gives a horizontal em of 16. A width of 0 keeps the face's
    // proportions.
    if (font.lfWidth != 0 && os2 != nullptr && os2->xAvgCharWidth > 0) {
        xEm = std::clamp(std::abs(static_cast<double>(font.lfWidth)) * upem / os2->xAvgCharWidth,
                         1.0, kMaxEm);
    }
    size_.em = em;
    size_.xEm = xEm;
    // Sizes are in 1/64 point, and at 72 dots per inch a point is one pixel, so the em is passed
    // in pixels times 64.
    FT_Set_Char_Size(f, std::lround(xEm * 64), std::lround(em * 64), 72, 72);

    const double scale = em / upem;
    const double xScale = xEm / upem;
    size_.ascent = std::max<LONG>(0, scaled(winAscent, scale));
    // For a requested cell height the descent is what the ascent leaves, so both add up to that
    // height. With 10 pixels for 850 + 150 units, rounding each alone would give 9 + 2 = 11; this
    // gives 9 + 1.
    size_.descent = font.lfHeight > 0 && font.lfHeight <= kMaxEm
                        ? std::max<LONG>(0, font.lfHeight - size_.ascent)
                        : std::max<LONG>(0, scaled(winDescent, scale));
    // One pixel for each 24 of the em, rounded, and at least one: an em of 16 gives 1, an em of 48
    // gives 2.
    boldStrength_ = file_.embolden ? std::max(1, static_cast<int>(std::lround(em / 24))) : 0;

    TEXTMETRICA& tm = metrics_;
    tm.tmAscent = size_.ascent;
    tm.tmDescent = size_.descent;
    tm.tmHeight = std::max<LONG>(1, size_.ascent + size_.descent);
    // What the cell has beyond the em: a cell of 20 rows at an em of 16 leaves 4.
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(em)));
    tm.tmExternalLeading = std::max<LONG>(0, scaled(f->height - cell, scale));
    const double average = os2 != nullptr && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    tm.tmAveCharWidth = std::max<LONG>(1, scaled(average, xScale)) + boldStrength_;
    // How far the shear moves the top of a full cell, rounded up: 20 rows give 3.75, so 4.
    // clipToCell cuts glyphs at the maximum width, so leaving this out would trim slanted glyphs
    // on the right.
    const LONG slant = file_.oblique ? static_cast<LONG>(std::ceil(tm.tmHeight * kShearFactor)) : 0;
    tm.tmMaxCharWidth = std::max<LONG>(1, scaled(f->max_advance_width, xScale)) + boldStrength_ + slant;
    tm.tmWeight = font.lfWeight <= 0 ? FW_NORMAL : font.lfWeight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    // The low bit set means a variable pitch; 2 and 4: a TrueType outline font.
    tm.tmPitchAndFamily = static_cast<BYTE>((file_.fixedPitch ? 0 : 1) | 2 | 4 |
                                            (font.lfPitchAndFamily & 0xF0));

    // Lines across the text, kept inside the cell.
    const auto lineIn = [&](double top, double thickness) {
        // The thickness is at least one row, and the offset is limited so that the whole line
        // fits: with a descent of 4, a line one row thick starts at offset 3 at the lowest. The
        // inner maximum keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        TextLine line;
        line.thickness = std::clamp<int>(static_cast<int>(std::lround(thickness * scale)), 1,
                                         std::max<int>(1, tm.tmHeight));
        line.offset = static_cast<int>(std::lround(top * scale));
        line.offset = std::clamp<int>(line.offset, -tm.tmAscent,
                                      std::max<int>(-tm.tmAscent, tm.tmDescent - line.thickness));
        return line;
    };
    // FreeType gives the centre of the underline with y upwards, while a TextLine starts at its
    // top and counts downwards: position -100 and thickness 50 give 100 - 25 = 75 units below the
    // base line.
    underline_ = lineIn(-f->underline_position - f->underline_thickness / 2.0,
                         std::max<double>(f->underline_thickness, upem / 20));
    const double strikeSize = os2 != nullptr && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : upem / 20;
    // Without a usable position in the OS/2 table the line goes a third of the ascent above the
    // base line.
    const double strikeTop = os2 != nullptr && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition
                                                                           : winAscent / 3;
    strikeOut_ = lineIn(-strikeTop, strikeSize);
}

// Fills the outline record from the font's OS/2, post and head tables where present, vertical
// values by the em's scale and horizontal ones by the width's. Needs measure to have run.
void ScaledFont::fillOutlineMetrics(const LOGFONTA& font) {
    const FT_Face f = face_->face();
    const double scale = size_.em / f->units_per_EM;
    const double xScale = size_.xEm / f->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST));
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(f, FT_SFNT_HEAD));
    OUTLINETEXTMETRICA& o = outline_;
    o.otmTextMetrics = metrics_;
    if (os2 != nullptr && os2->version != 0xFFFF) {
        std::memcpy(&o.otmPanoseNumber, os2->panose, sizeof o.otmPanoseNumber);
        o.otmfsSelection = os2->fsSelection;
        o.otmfsType = os2->fsType;
        o.otmAscent = scaled(os2->sTypoAscender, scale);
        o.otmDescent = scaled(os2->sTypoDescender, scale);
        o.otmLineGap = static_cast<UINT>(std::max<LONG>(0, scaled(os2->sTypoLineGap, scale)));
        // The capital and x heights exist in the OS/2 table only from version 2 on; for older
        // tables the fields stay 0.
        if (os2->version >= 2) {
            o.otmsCapEmHeight = static_cast<UINT>(std::max<LONG>(0, scaled(os2->sCapHeight, scale)));
            o.otmsXHeight = static_cast<UINT>(std::max<LONG>(0, scaled(os2->sxHeight, scale)));
        }
        o.otmptSubscriptSize = {scaled(os2->ySubscriptXSize, xScale), scaled(os2->ySubscriptYSize, scale)};
        o.otmptSubscriptOffset = {scaled(os2->ySubscriptXOffset, xScale),
                                  scaled(os2->ySubscriptYOffset, scale)};
        o.otmptSuperscriptSize = {scaled(os2->ySuperscriptXSize, xScale),
                                  scaled(os2->ySuperscriptYSize, scale)};
        o.otmptSuperscriptOffset = {scaled(os2->ySuperscriptXOffset, xScale),
                                    scaled(os2->ySuperscriptYOffset, scale)};
    } else {
        // The record counts the descent as negative below the base line, unlike the text metrics,
        // so the sign is turned.
        o.otmAscent = size_.ascent;
        o.otmDescent = -size_.descent;
    }
    o.otmsCharSlopeRise = 1;
    o.otmsCharSlopeRun = 0;
    // The table holds degrees in 16.16 fixed point and the record wants tenths of a degree, so one
    // unit is 65536 / 10 = 6553.6; -12 degrees become -120.
    if (post != nullptr) o.otmItalicAngle = static_cast<int>(std::lround(post->italicAngle / 6553.6));
    if (file_.oblique) {
        // The slope of the synthesised shear: 3 / 16 = 0.1875, an angle of 10.6 degrees, negative
        // because it leans to the right.
        o.otmsCharSlopeRise = 16;
        o.otmsCharSlopeRun = 3;
        o.otmItalicAngle = -106;
    }
    // The requested styles are added to the selection flags read from the file; none of those is
    // cleared.
    if (font.lfItalic != 0) o.otmfsSelection |= 0x1;
    if (font.lfUnderline != 0) o.otmfsSelection |= 0x2;
    if (font.lfStrikeOut != 0) o.otmfsSelection |= 0x10;
    if (font.lfWeight >= FW_SEMIBOLD) o.otmfsSelection |= 0x20;
    o.otmEMSquare = f->units_per_EM;
    // Left, top, right, bottom with y upwards, so the top is yMax.
    o.otmrcFontBox = {scaled(f->bbox.xMin, xScale), scaled(f->bbox.yMax, scale),
                      scaled(f->bbox.xMax, xScale), scaled(f->bbox.yMin, scale)};
    o.otmMacAscent = scaled(f->ascender, scale);
    o.otmMacDescent = scaled(f->descender, scale);
    // The descender is negative, so adding it takes the depth off: a line height of 1200 with 900
    // and -200 leaves a gap of 100.
    o.otmMacLineGap =
        static_cast<UINT>(std::max<LONG>(0, scaled(f->height - f->ascender + f->descender, scale)));
    if (head != nullptr) o.otmusMinimumPPEM = head->Lowest_Rec_PPEM;
    o.otmsStrikeoutSize = static_cast<UINT>(strikeOut_.thickness);
    // A TextLine counts downwards from the base line and the record upwards, hence the sign change
    // here and for the underline.
    o.otmsStrikeoutPosition = -strikeOut_.offset;
    o.otmsUnderscoreSize = underline_.thickness;
    o.otmsUnderscorePosition = -underline_.offset;
    familyName_ = f->family_name != nullptr ? f->family_name : "";
    styleName_ = f->style_name != nullptr ? f->style_name : "";
}

// Called with mutex_ held. Reopens the end-user-character face only when the generation differs
// from the stored one, so a file that failed to open is not tried again until the setting changes.
// The face belongs to this instance alone, so its size is set once here.
FT_Face ScaledFont::eudcFace(unsigned generation, const std::string& path) {
    if (generation != eudcGeneration_) {
        OpenFace::closeUnshared(eudcFace_);
        eudcFace_ = OpenFace::openUnshared(path, 0);
        eudcGeneration_ = generation;
        if (eudcFace_ != nullptr) {
            FT_Set_Char_Size(eudcFace_, std::lround(size_.xEm * 64), std::lround(size_.em * 64), 72, 72);
        }
    }
    return eudcFace_;
}

std::shared_ptr<const Glyph> ScaledFont::glyph(UINT codePage, UINT code, Rendering rendering) {
    codePage = resolveCodePage(codePage);
    // Bits 0-15: the code; 16-31: the code page; 32: black and white; 33: a
    // code above 0xFFFF (the missing-glyph box in every code page); from 40
    // on: the generation of the end-user-character font.
    std::uint64_t key = (static_cast<std::uint64_t>(codePage) << 16) | (code & 0xFFFF);
    if (code > 0xFFFF) key = 1ull << 33;
    if (rendering == Rendering::Mono) key |= 1ull << 32;
    EudcSetting eudc;
    // The setting is read only for end-user codes and kept as a local copy, so the generation in
    // the key and the path opened below come from the same reading.
    const bool fromEudc = isEudcCode(codePage, code) && !(eudc = eudcSetting()).path.empty();
    if (fromEudc) key |= static_cast<std::uint64_t>(eudc.generation) << 40;

    // Held until the glyph is stored, so that a glyph asked for by two threads at once is rendered
    // only once.
    std::lock_guard lock(mutex_);
    const auto cached = cache_.find(key);
    if (cached != cache_.end()) return cached->second;

    // U+FFFF is not a character, so the face has no glyph for it; FreeType then returns index 0,
    // the missing-glyph box.
    const char32_t unicode = code > 0xFFFF ? 0xFFFF : unicodeOf(codePage, code);
    std::shared_ptr<const Glyph> made;
    if (fromEudc) {
        FT_Face eudcFace = this->eudcFace(eudc.generation, eudc.path);
        // When the end-user face cannot be opened or lacks the character, made stays null and the
        // font's own face draws it below.
        const FT_UInt index = eudcFace != nullptr ? FT_Get_Char_Index(eudcFace, unicode) : 0;
        if (index != 0) made = std::make_shared<const Glyph>(render(eudcFace, index, rendering));
    }
    if (made == nullptr) {
        // The shared face draws at this font's size.
        std::lock_guard faceLock(face_->mutex());
        // Another font of the same file may have activated its own size since the last call;
        // without this the glyph would come out at that size.
        FT_Activate_Size(ftSize_);
        made = std::make_shared<const Glyph>(
            render(face_->face(), FT_Get_Char_Index(face_->face(), unicode), rendering));
    }
    cacheBytes_ += made->coverage.size() + sizeof(Glyph);
    // The cache is emptied as a whole and the count starts again with the new glyph, stored just
    // after. Glyphs already handed out live on through their shared pointers.
    if (cacheBytes_ > kCacheLimit) {
        cache_.clear();
        cacheBytes_ = made->coverage.size() + sizeof(Glyph);
    }
    cache_.emplace(key, made);
    return made;
}

// The caller has the right size active and the needed lock held. A failure on the way returns what
// is known so far: at worst an empty glyph with advance 0, later one with its advance but no
// pixels.
Glyph ScaledFont::render(FT_Face face, FT_UInt index, Rendering rendering) {
    Glyph glyph;
    // Light hinting (vertical only) keeps shapes and ink boxes as other
    // FreeType renderers (ImageMagick's among them) draw them. Its advance
    // is the cell increment in both renderings.
    if (!loadOutline(face, index, FT_LOAD_TARGET_LIGHT)) return glyph;
    // The advance is in 1/64 pixel and is rounded: 600 (9.375 pixels) gives 9, 608 (9.5) gives 10.
    // Emboldening changes only the outline, so its width is added here. It is read now because the
    // black-and-white load overwrites the slot.
    glyph.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6) + boldStrength_;
    // Black and white draws with the hinting made for it, which keeps thin
    // strokes whole: cutting the grey image at half coverage loses those
    // that fall between two pixel columns (the left of an 8's lower bowl).
    const bool mono = rendering == Rendering::Mono;
    if (mono && !loadOutline(face, index, FT_LOAD_TARGET_MONO)) return glyph;
    // A glyph without contours (a space) has no pixels; the black-and-white
    // rasteriser would hand back an empty 1 x 1 bitmap for it.
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours == 0) return glyph;
    if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return glyph;
    clipToCell(slot->bitmap, slot->bitmap_left, slot->bitmap_top, glyph);
    return glyph;
}

// Loads a glyph into the face's slot without embedded bitmaps, since emboldening and shearing work
// on outlines, and applies the synthesised styles before anything is rasterised.
bool ScaledFont::loadOutline(FT_Face face, FT_UInt index, FT_Int32 target) {
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | target) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The strength is in 1/64 pixel and applies across only, so strokes widen but the glyph
        // does not grow in height.
        if (boldStrength_ > 0) FT_Outline_EmboldenXY(&slot->outline, boldStrength_ * 64, 0);
        if (file_.oblique) {
            // The matrix maps x to x + 0.1875 * y and leaves y alone: a point 16 rows above the
            // base line moves 3 pixels right, one on it stays.
            FT_Matrix shear{0x10000, kShear, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    return true;
}

// Copies the part of a bitmap that lies inside the cell, as tightly packed rows. When nothing is
// left, or the pixel format is neither grey nor black and white, the glyph keeps width and height
// 0.
void ScaledFont::clipToCell(const FT_Bitmap& bitmap, int left, int top, Glyph& out) const {
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if ((!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) || bitmap.buffer == nullptr) return;
    const int rows = static_cast<int>(bitmap.rows);
    // Row r covers the pixel top - r - 1 .. top - r above the base line.
    const int first = std::max(0, top - size_.ascent);
    // With a top of 18, an ascent of 16 and a descent of 4, rows 2 to 21 remain at most, and the
    // stored top becomes 16. The width is cut on the right only, so left stays as it is.
    const int end = std::min(rows, top + size_.descent);
    const int width = std::min<int>(static_cast<int>(bitmap.width), metrics_.tmMaxCharWidth);
    if (end <= first || width <= 0) return;
    out.left = left;
    out.top = top - first;
    out.width = width;
    out.height = end - first;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int r = first; r < end; ++r) {
        // Rows are stepped by the pitch, since FreeType may pad them beyond the width.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
        copyCoverageRow(source, mono, width, out.coverage.data() + static_cast<std::size_t>(r - first) * width);
    }
}

}  // namespace platform::font
