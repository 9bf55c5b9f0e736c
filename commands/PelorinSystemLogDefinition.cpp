// The built-in backlog's look as the script defines it: the background and
// its place, the two layers, the list area, the line items, the line
// height and, from variant 1 on, the colours of the kinds of line and one
// font for names and messages.
#include "foundation/FCMessageTable.h"
#include "foundation/FontProperty.h"
#include "message/PelorinLogViewParam.h"
#include "system/PelorinSystem.h"

namespace {

// The fields of variant 0 and of the later variants; the last of these is
// the font record and takes the rest of the text, commas included.
constexpr int kLogFields = 12;
constexpr int kLogFieldsWithStyle = 17;
constexpr int kLogFontField = 16;
// Colours without a value of their own (0xRRGGBB): log text, buttons,
// direction marks, the player's lines.
constexpr pf::ULONG kLogDefaultColours[] = {0xA0FFA0, 0xFFFFFF, 0xE0E0E0, 0xFFE8E0};
// The fonts of variant 0: the message table's faces (text 1 names, text 2
// messages), its character set (number 0) and qualities (numbers 1 and 2),
// and these.
constexpr int kLogNameFaceText = 1;
constexpr int kLogMessageFaceText = 2;
constexpr int kLogCharsetNumber = 0;
constexpr int kLogNameQualityNumber = 1;
constexpr int kLogMessageQualityNumber = 2;
constexpr int kLogFontWeight = 400;
constexpr int kLogFontSize = 16;
constexpr int kLogFontLinePitch = 20;
constexpr pf::DWORD kLogFontColour = 0xF0F0F0;
constexpr pf::DWORD kLogNameFlags = 0x100;

FontProperty logDefaultFont(int faceText, int qualityNumber, pf::DWORD flags) {
    FontProperty font;
    font.init(FCMessageTable::get(faceText, 0).getText(), kLogFontWeight, kLogFontSize, kLogFontLinePitch,
              static_cast<int>(FCMessageTable::getNumber(qualityNumber)),
              static_cast<int>(FCMessageTable::getNumber(kLogCharsetNumber)), flags, kLogFontColour, 0);
    return font;
}

}  // namespace

void PelorinSystem::defLog(const char* text, int variant) {
    screens_.logDefinition.text = text != nullptr ? text : "";
    screens_.logDefinition.variant = variant;
    const bool styled = variant >= 1;
    FCString f[kLogFieldsWithStyle];
    splitParam(screens_.logDefinition.text, f, styled ? kLogFieldsWithStyle : kLogFields, ",", styled);
    PelorinLogViewParam view;
    view.create(f[0].getText(), f[1].toInt(), f[2].toInt(), cmdLid2lid(f[3].toInt()), cmdLid2lid(f[4].toInt()),
                f[11].toInt());
    view.setItemArea(f[5].toInt(), f[6].toInt(), f[7].toInt(), f[8].toInt());
    view.setSelectItem(f[9].getText(), f[10].toInt(), f[11].toInt());
    pf::ULONG colours[4];
    for (int k = 0; k < 4; ++k) {
        const int given = styled ? f[12 + k].toInt() : -1;
        colours[k] = given < 0 ? kLogDefaultColours[k] : static_cast<pf::ULONG>(given);
    }
    view.setSpecialColor(colours[0], colours[1], colours[2], colours[3]);
    if (styled) {
        FontProperty font;
        font.parse(f[kLogFontField].getText());
        view.setFont(font, font);
    } else {
        view.setFont(logDefaultFont(kLogNameFaceText, kLogNameQualityNumber, kLogNameFlags),
                     logDefaultFont(kLogMessageFaceText, kLogMessageQualityNumber, 0));
    }
    screens_.logView = view;
}
