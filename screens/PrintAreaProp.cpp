/*
 * Fills a text area's record from a layout file, where each key is the area's name, a dot and a
 * word. The font is reset first and then changed only by keys that are present, so a layout needs
 * to name just what differs from the defaults. The static readers take a ready prefix and hold no
 * state, so other fonts can be read through them too.
 */
#include "screens/PrintAreaProp.h"

#include <cstring>
#include <string>

#include "foundation/UxZpw.h"
#include "screens/PelorinSelectViewProp.h"
#include "viewport/FCFont.h"

namespace {

// The flag keys of a layout font and the font flag each adds.
struct LayoutFontFlag {
    const char* key;
    pf::DWORD flag;
};
constexpr LayoutFontFlag kLayoutFontFlags[] = {
    {"flag.centering", 0x200}, {"flag.edge", 0x400}, {"flag.nowrap", 0x100}, {"flag.initPosition", 0x001},
};
constexpr LayoutFontFlag kAntiAliasFlag{"flag.aa", PrintAreaProp::kAntiAliased};
constexpr LayoutFontFlag kSetPaletteFlag{"flag.setPalette", 0x4000};

// A missing key and a key of 0 both count as not set. With the prefix "msg." the edge flag is read
// from "msg.flag.edge".
bool layoutFontFlagSet(const UxZpw& file, const std::string& prefix, const LayoutFontFlag& f) {
    int number = 0;
    return file.getInt(number, (prefix + f.key).c_str()) && number != 0;
}

}  // namespace

void PrintAreaProp::reset() {
    name = "";
    lid = -1;
    clip = FCRect();
    font.reset();
    init = 0;
}

void PrintAreaProp::create(int layer, const char* areaName, const UxZpw& file) {
    // Returning before any assignment keeps whatever the record held before.
    if (areaName == nullptr || areaName[0] == '\0') return;
    name = areaName;
    font.reset();
    lid = layer;
    // A negative layer still stores the name and the reset font, but clip and init keep their
    // earlier values.
    if (layer < 0) return;
    const std::string prefix = std::string(areaName) + ".";
    const auto key = [&](const char* word) { return prefix + word; };
    file.getRect(clip, key("clip").c_str());
    FCString text;
    if (file.get(text, key("fontName").c_str())) font.face = text.getText();
    if (file.get(text, key("fontCharset").c_str())) font.charset = FCFont::charsetFromName(text.getText());
    int number = 0;
    if (file.getInt(number, key("fontSize").c_str()) && number > 0) font.size = number;
    if (file.getInt(number, key("fontWeight").c_str()) && number >= 0) font.weight = number;
    if (file.getInt(number, key("lineHeight").c_str()) && number > 0) font.linePitch = number;
    // Only the exact word "fixed" gives 1; any other text gives 2, and without the key the reset
    // value stays.
    if (file.get(text, key("fontPitch").c_str())) font.pitchAndFamily = std::strcmp(text.getText(), "fixed") == 0 ? 1 : 2;
    readFontColour(file, prefix, font);
    font.flags |= readFontFlags(file, prefix);
    if (readAntiAlias(file, prefix)) font.flags |= kAntiAliased;
    if (layoutFontFlagSet(file, prefix, kSetPaletteFlag)) font.flags |= kSetPaletteFlag.flag;
    // The result of getInt is not looked at, so the 0 set here is what a missing key leaves.
    init = 0;
    file.getInt(init, key("init").c_str());
}

bool PrintAreaProp::readFontColour(const UxZpw& file, const std::string& prefix, FontProperty& font) {
    FCString text;
    if (!file.get(text, (prefix + "fontColor").c_str())) return false;
    // Two fields are asked for because both are indexed below. A first field of 0xFF8000 becomes
    // the text colour 0x000080FF.
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 2, false, false);
    // Written 0xRRGGBB, kept 0x00BBGGRR as every font record is.
    font.textColour = PelorinSelectViewProp::toBgr(static_cast<pf::DWORD>(v[0].toULong()));
    font.outlineColour = PelorinSelectViewProp::toBgr(static_cast<pf::DWORD>(v[1].toULong()));
    return true;
}

pf::DWORD PrintAreaProp::readFontFlags(const UxZpw& file, const std::string& prefix) {
    pf::DWORD flags = 0;
    for (const LayoutFontFlag& f : kLayoutFontFlags)
        if (layoutFontFlagSet(file, prefix, f)) flags |= f.flag;
    return flags;
}

bool PrintAreaProp::readAntiAlias(const UxZpw& file, const std::string& prefix) {
    return layoutFontFlagSet(file, prefix, kAntiAliasFlag);
}
