#include "screens/PrintAreaProp.h"

#include <cstring>
#include <string>

#include "foundation/UxZpw.h"
#include "screens/PelorinSelectViewProp.h"

namespace {

// The character set of a print area by name: "shiftJIS" 128, else by its
// first letter.
int printAreaCharset(const char* name) {
    if (std::strcmp(name, "shiftJIS") == 0) return 128;
    switch (name[0]) {
    case 'a':
        return 0;
    case 'c':
        return 134;
    case 'o':
        return 255;
    case 's':
        return 2;
    default:
        return 1;
    }
}

// The flag keys of a print area and the font flag each adds.
struct PrintAreaFlag {
    const char* key;
    pf::DWORD flag;
};
constexpr PrintAreaFlag kPrintAreaFlags[] = {
    {"flag.centering", 0x200}, {"flag.edge", 0x400},        {"flag.nowrap", 0x100},
    {"flag.aa", 0x8000},       {"flag.initPosition", 0x001}, {"flag.setPalette", 0x4000},
};

}  // namespace

void PrintAreaProp::reset() {
    name = "";
    lid = -1;
    clip = FCRect();
    font.reset();
    init = 0;
}

void PrintAreaProp::create(int layer, const char* areaName, const UxZpw& file) {
    if (areaName == nullptr || areaName[0] == '\0') return;
    name = areaName;
    font.reset();
    lid = layer;
    if (layer < 0) return;
    const std::string prefix = std::string(areaName) + ".";
    const auto key = [&](const char* word) { return prefix + word; };
    file.getRect(clip, key("clip").c_str());
    FCString text;
    if (file.get(text, key("fontName").c_str())) font.face = text.getText();
    if (file.get(text, key("fontCharset").c_str())) font.charset = printAreaCharset(text.getText());
    int number = 0;
    if (file.getInt(number, key("fontSize").c_str()) && number > 0) font.size = number;
    if (file.getInt(number, key("fontWeight").c_str()) && number >= 0) font.weight = number;
    if (file.getInt(number, key("lineHeight").c_str()) && number > 0) font.linePitch = number;
    if (file.get(text, key("fontPitch").c_str())) font.pitchAndFamily = std::strcmp(text.getText(), "fixed") == 0 ? 1 : 2;
    if (file.get(text, key("fontColor").c_str())) {
        const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 2, false, false);
        // Written 0xRRGGBB, kept 0x00BBGGRR as every font record is.
        font.textColour = PelorinSelectViewProp::toBgr(static_cast<pf::DWORD>(v[0].toULong()));
        font.outlineColour = PelorinSelectViewProp::toBgr(static_cast<pf::DWORD>(v[1].toULong()));
    }
    for (const PrintAreaFlag& f : kPrintAreaFlags)
        if (file.getInt(number, key(f.key).c_str()) && number != 0) font.flags |= f.flag;
    init = 0;
    file.getInt(init, key("init").c_str());
}
