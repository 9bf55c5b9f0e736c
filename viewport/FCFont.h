// FCFont: a logical font description (LOGFONTA) and the font created from
// it, the font of a print area. The description changes through the
// setters; create makes the font again from it. The layouts' words for a
// character set and a pitch ("shiftJIS", "fixed") and the character sets'
// constant names turn into LOGFONT values here.
#pragma once

#include "foundation/FCString.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

class FCFont {
public:
    // No font; the description cleared.
    FCFont();
    // deleteFont.
    virtual ~FCFont();

    FCFont(const FCFont&) = delete;
    FCFont& operator=(const FCFont&) = delete;

    // Deletes the old font, then creates one from the description; the
    // result (null when none could be made) is kept and returned.
    pf::HFONT create();
    // Zeroes the description.
    void clearLogFont();
    // Deletes the created font, if any, and forgets it: the deletion's
    // result, 0 without a font.
    pf::BOOL deleteFont();
    // A created font is held.
    bool hasFont() const { return font_ != nullptr; }

    // A character set by a layout's name: exactly "shiftJIS" 128, else by
    // the first character as written: 'a' 0 (ANSI), 'c' 134 (GB2312), 'o'
    // 255 (OEM), 's' 2 (SYMBOL), any other (a double-byte character too)
    // 1 (DEFAULT).
    static int charsetFromName(const char* name);
    // A pitch and family by a layout's name, by its first character as
    // written: 'd' 0x50 (decorative), 'm' 0x30 (modern), 'p' or 'v' 2
    // (variable pitch), 'r' 0x10 (roman), 's' 0x40 (script), any other 1
    // (fixed pitch). Family names give the default pitch, pitch names the
    // default family.
    static int pitchFromName(const char* name);
    // The value of the character-set constant of that name
    // ("SHIFTJIS_CHARSET" 128); 1 (DEFAULT_CHARSET) for an unknown name.
    static int charsetFromConstName(const char* name);
    // out = the first constant name with that value; "DEFAULT_CHARSET"
    // when none has it.
    static void charsetConstName(int value, FCString& out);

    pf::HFONT getFont() const { return font_; }
    const pf::LOGFONTA& getLogFont() const { return logFont_; }

    // The height is stored as minus the size's absolute value (a character
    // height); 0 stays 0.
    void setHeight(int size);
    int getHeight() const { return logFont_.lfHeight; }
    int getWidth() const { return logFont_.lfWidth; }
    void setWeight(int weight) { logFont_.lfWeight = weight; }
    int getWeight() const { return logFont_.lfWeight; }
    void setItalic(pf::BYTE on) { logFont_.lfItalic = on; }
    pf::BYTE getItalic() const { return logFont_.lfItalic; }
    void setUnderline(pf::BYTE on) { logFont_.lfUnderline = on; }
    pf::BYTE getUnderline() const { return logFont_.lfUnderline; }
    void setStrikeOut(pf::BYTE on) { logFont_.lfStrikeOut = on; }
    pf::BYTE getStrikeOut() const { return logFont_.lfStrikeOut; }
    void setCharSet(pf::BYTE charset) { logFont_.lfCharSet = charset; }
    pf::BYTE getCharSet() const { return logFont_.lfCharSet; }
    void setQuality(pf::BYTE quality) { logFont_.lfQuality = quality; }
    pf::BYTE getQuality() const { return logFont_.lfQuality; }
    // The two values combined by OR.
    void setPitchAndFamily(pf::BYTE pitch, pf::BYTE family) {
        logFont_.lfPitchAndFamily = static_cast<pf::BYTE>(pitch | family);
    }
    pf::BYTE getPitchAndFamily() const { return logFont_.lfPitchAndFamily; }
    const char* getFaceName() const { return logFont_.lfFaceName; }
    // Copies a name shorter than 32 bytes; a longer one (or null) is
    // ignored.
    void setFaceName(const char* name);

private:
    pf::LOGFONTA logFont_;
    pf::HFONT font_ = nullptr;
};
