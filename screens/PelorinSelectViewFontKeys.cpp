// The font keys of the layouts: the backlog's text areas read them under
// their prefixes, the save information under "info.". A layout names its
// face, pitch and character set in words; the two standard faces stand for
// the system's own Japanese faces.
#include <cstring>
#include <string>

#include "foundation/UxOsVersion.h"
#include "foundation/UxZpw.h"
#include "screens/PelorinSelectViewProp.h"
#include "screens/PrintAreaProp.h"
#include "viewport/FCFont.h"

namespace {

// Faces in code page 932.
// "ＭＳ ゴシック"
constexpr char kFaceGothic[] = "\x82l\x82r \x83S\x83V\x83" "b\x83N";
// "ＭＳ Ｐゴシック"
constexpr char kFacePGothic[] = "\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N";
// "メイリオ"
constexpr char kFaceMeiryo[] = "\x83\x81\x83" "C\x83\x8A\x83I";
// "ＭＳ 明朝"
constexpr char kFaceMincho[] = "\x82l\x82r \x96\xBE\x92\xA9";
// "ＭＳ Ｐ明朝"
constexpr char kFacePMincho[] = "\x82l\x82r \x82o\x96\xBE\x92\xA9";
// "標準ゴシック" and "標準明朝": the standard faces a layout may name.
constexpr char kFaceStandardGothic[] = "\x95W\x8F\x80\x83S\x83V\x83" "b\x83N";
constexpr char kFaceStandardMincho[] = "\x95W\x8F\x80\x96\xBE\x92\xA9";
// The standard gothic is the newer face from Windows Vista (6.0) on.
constexpr int kNewFaceVersion = 0x0600;

constexpr const char* kLayoutPitch = "fixed";
constexpr const char* kLayoutCharset = "shiftJIS";
constexpr pf::DWORD kLayoutTextColour = 0xFFFFFF;

// The face that stands for a standard face; any other face as it is.
const char* substituteFace(const char* face, int pitch) {
    const bool fixed = pitch == pf::FIXED_PITCH;
    if (std::strcmp(face, kFaceStandardGothic) == 0) {
        if (UxOsVersion().isAtLeast(-1, kNewFaceVersion)) return kFaceMeiryo;
        return fixed ? kFaceGothic : kFacePGothic;
    }
    if (std::strcmp(face, kFaceStandardMincho) == 0) return fixed ? kFaceMincho : kFacePMincho;
    return face;
}

}  // namespace

void PelorinSelectViewProp::readFont(const UxZpw& file, FontProperty* font, const char* prefix) {
    if (font == nullptr) return;
    readFontKeys(file, *font, prefix != nullptr ? prefix : "", kFaceGothic, true);
}

void PelorinSelectViewProp::readFontKeys(const UxZpw& file, FontProperty& font, const std::string& prefix,
                                         const char* face, bool substitutes) {
    const auto key = [&](const char* word) { return prefix + word; };
    FCString faceName(face);
    file.get(faceName, key("fontName").c_str());
    int weight = kLayoutFontWeight;
    file.getInt(weight, key("fontWeight").c_str());
    int size = kLayoutFontSize;
    file.getInt(size, key("fontSize").c_str());
    int lineHeight = kLayoutLineHeight;
    file.getInt(lineHeight, key("lineHeight").c_str());
    FCString word(kLayoutPitch);
    file.get(word, key("fontPitch").c_str());
    const int pitch = FCFont::pitchFromName(word.getText());
    word = kLayoutCharset;
    file.get(word, key("fontCharset").c_str());
    const int charset = FCFont::charsetFromName(word.getText());
    FontProperty colours;
    colours.textColour = kLayoutTextColour;
    colours.outlineColour = 0;
    PrintAreaProp::readFontColour(file, prefix, colours);
    const pf::DWORD flags = PrintAreaProp::readFontFlags(file, prefix);
    const bool antiAliased = PrintAreaProp::readAntiAlias(file, prefix);
    const char* shown = substitutes ? substituteFace(faceName.getText(), pitch) : faceName.getText();
    font.init(shown, weight, size, lineHeight, pitch, charset, flags, colours.textColour, colours.outlineColour);
    if (antiAliased) font.flags |= PrintAreaProp::kAntiAliased;
}
