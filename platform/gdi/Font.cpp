// Font objects, their metrics and text extents, private font files and the
// end-user-defined-character font.
#include "platform/gdi/Font.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/text/CodePage.h"
#include "platform/gdi/internal/GdiObjects.h"
#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/files/internal/HostPath.h"
#include "platform/gdi/detail/EudcFont.h"
#include "platform/gdi/detail/FaceResolver.h"
#include "platform/gdi/internal/FontObject.h"
#include "platform/gdi/detail/TextRun.h"

namespace platform {

using gdi::Font;

namespace {

// The font of a live context, with its scaled face; null for a dead
// context or a font whose face cannot be opened.
Font* usableFont(HDC dc) {
    DeviceContext* context = gdi::liveContext(dc);
    if (context == nullptr) return nullptr;
    Font* font = gdi::fontOf(*context);
    return font->scaled() != nullptr ? font : nullptr;
}

// The host file of a Windows path that names an existing file.
bool existingHostFile(const char* fileName, std::string& hostPath) {
    // A failed mapping reports its own error; a missing entry, and a folder too, gets the one from
    // missingPathError. hostPath is written only on success.
    HostPath host;
    const DWORD error = mapToHost(fileName, host);
    if (error != 0) return failWith(error, false);
    if (!host.exists || host.isFolder) return failWith(missingPathError(host), false);
    hostPath = host.path;
    return true;
}

// A name that has no conversion becomes empty, and then takes up just its terminator in the
// outline metrics.
std::string codePage932(const std::string& utf8) {
    return fromUtf8(CP_JAPANESE, utf8).value_or(std::string());
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* logFont) {
    if (logFont == nullptr) return nullptr;
    return gdi::registerObjectAs<HFONT>(new Font(*logFont));
}

// Gathers the arguments into a LOGFONTA, so both ways of creating a font end in
// CreateFontIndirectA.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName) {
    LOGFONTA logFont{};
    logFont.lfHeight = height;
    logFont.lfWidth = width;
    logFont.lfEscapement = escapement;
    logFont.lfOrientation = orientation;
    logFont.lfWeight = weight;
    logFont.lfItalic = static_cast<BYTE>(italic);
    logFont.lfUnderline = static_cast<BYTE>(underline);
    logFont.lfStrikeOut = static_cast<BYTE>(strikeOut);
    logFont.lfCharSet = static_cast<BYTE>(charSet);
    logFont.lfOutPrecision = static_cast<BYTE>(outPrecision);
    logFont.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    logFont.lfQuality = static_cast<BYTE>(quality);
    logFont.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName != nullptr) {
        // Copies at most LF_FACESIZE - 1 bytes into the zeroed structure, so a longer name is cut
        // and still ends in a null byte.
        std::memcpy(logFont.lfFaceName, faceName, strnlen(faceName, LF_FACESIZE - 1));
    }
    return CreateFontIndirectA(&logFont);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    Font* font = usableFont(dc);
    if (font == nullptr || metrics == nullptr) return FALSE;
    *metrics = font->textMetrics();
    return TRUE;
}

// Meant to be called twice: with null metrics or size 0 it returns the bytes needed, then it fills
// a buffer of that size. The names follow the fixed record, and the record's name fields hold
// their offsets from its start, not pointers.
UINT GetOutlineTextMetricsA(HDC dc, UINT size, OUTLINETEXTMETRICA* metrics) {
    Font* font = usableFont(dc);
    if (font == nullptr) return 0;
    font::ScaledFont& face = *font->scaled();
    const std::string family = codePage932(face.familyName());
    const std::string style = codePage932(face.styleName());
    // Without a style the full name is the family alone, with no space at its end.
    const std::string full = face.styleName().empty() ? family : family + " " + style;
    // Family, face (the full name), style and full name, in that order.
    const std::string* names[4] = {&family, &full, &style, &full};
    UINT needed = sizeof(OUTLINETEXTMETRICA);
    // Each name counts with its terminator. "Gothic" with style "Bold" needs 7 + 12 + 5 + 12 = 36
    // bytes after the record.
    for (const std::string* name : names) needed += static_cast<UINT>(name->size() + 1);
    if (metrics == nullptr || size == 0) return needed;
    if (size < sizeof(OUTLINETEXTMETRICA)) return 0;

    // Filled in a local copy and written out last, since the offsets and otmSize are known only
    // once the names are placed.
    OUTLINETEXTMETRICA record = face.outlineMetrics();
    record.otmTextMetrics = font->textMetrics();
    auto* bytes = reinterpret_cast<char*>(metrics);
    std::uintptr_t* offsets[4] = {&record.otmpFamilyName, &record.otmpFaceName,
                                  &record.otmpStyleName, &record.otmpFullName};
    UINT used = sizeof(OUTLINETEXTMETRICA);
    for (int i = 0; i < 4; ++i) {
        const std::string& name = *names[i];
        // A name that does not fit gets offset 0, but the loop goes on, as a shorter one may still
        // fit. With 15 bytes after the record, "Gothic" takes 7, "Gothic Bold" is left out, "Bold"
        // takes 5, and the last name is left out.
        if (used + name.size() + 1 > size) {
            *offsets[i] = 0;
            continue;
        }
        std::memcpy(bytes + used, name.c_str(), name.size() + 1);
        *offsets[i] = used;
        used += static_cast<UINT>(name.size() + 1);
    }
    // The bytes really used, which is less than needed when names were left out.
    record.otmSize = used;
    std::memcpy(metrics, &record, sizeof record);
    return used;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
    // The limit of 0 has no effect here, because fit is null and the size covers the whole text.
    return GetTextExtentExPointA(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointA(HDC dc, const char* text, int count, int maxExtent, int* fit,
                           int* extents, SIZE* size) {
    Font* font = usableFont(dc);
    if (font == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
    font::ScaledFont& face = *font->scaled();
    const font::TextRun run = font::layOutRun(face, CP_ACP, text, count);
    int fitting = 0;
    for (const font::RunChar& c : run.chars) {
        const int end = c.x + c.glyph->advance;
        // fitting equals c.offset only while every character before this one fitted, so the count
        // stops at the first that does not. With three single-byte characters of advance 10 and a
        // limit of 25, the ends are 10, 20 and 30, and fit becomes 2. It counts bytes, so a
        // double-byte character adds 2.
        if (end <= maxExtent && fitting == c.offset) fitting = c.offset + c.length;
        // Both bytes of a double-byte character get the same end, so extents needs an entry for
        // each byte of the text, not for each character.
        if (extents != nullptr) std::fill(extents + c.offset, extents + c.offset + c.length, end);
    }
    if (fit != nullptr) *fit = fitting;
    // The height comes from the face, so empty text still has the height of a line.
    if (size != nullptr) *size = SIZE{run.width, face.textMetrics().tmHeight};
    return TRUE;
}

int AddFontResourceExA(const char* fileName, DWORD, void* reserved) {
    std::string hostPath;
    // The reserved argument must be null; it is tested first, so a refused call does not map the
    // path.
    if (reserved != nullptr || !existingHostFile(fileName, hostPath)) return 0;
    return font::addPrivateFontFile(hostPath);
}

BOOL RemoveFontResourceExA(const char* fileName, DWORD, void* reserved) {
    std::string hostPath;
    if (reserved != nullptr || !existingHostFile(fileName, hostPath)) return FALSE;
    // Mapped to the host as in AddFontResourceExA, so the font is looked up by its host path and
    // not by the spelling of the caller.
    return font::removePrivateFontFile(hostPath) ? TRUE : FALSE;
}

bool setEudcFont(const char* fileName) {
    // Null or an empty path takes the end-user-defined-character font away, and that counts as
    // success.
    if (fileName == nullptr || fileName[0] == '\0') {
        font::setEudcPath(std::string());
        return true;
    }
    std::string hostPath;
    // A file without a usable face is refused before the path is set, so the font in force stays.
    if (!existingHostFile(fileName, hostPath) || font::faceCount(hostPath) <= 0) return false;
    font::setEudcPath(hostPath);
    return true;
}

HFONT defaultFont() { return static_cast<HFONT>(gdi::stockFont()->handle); }

std::vector<std::string> japaneseFaceNames() {
    std::vector<std::string> faces;
    for (const std::string& family : font::japaneseFamilies()) {
        // Names starting with @ are the vertical-writing variants of a family and are left out.
        // The test for empty comes first because front needs a character.
        if (family.empty() || family.front() == '@') continue;
        // A family name that fromUtf8Exactly cannot give in the active code page is skipped, so
        // the list holds no altered names.
        if (std::optional<std::string> face = fromUtf8Exactly(CP_ACP, family)) faces.push_back(*face);
    }
    return faces;
}

}  // namespace platform
