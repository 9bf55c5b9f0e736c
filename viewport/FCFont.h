// FCFont: a logical font description (LOGFONTA) and the font created from
// it, the font of a print area. The description changes through the
// setters; create makes the font again from it.
#pragma once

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
    // Deletes the created font, if any, and forgets it.
    void deleteFont();

    pf::HFONT getFont() const { return font_; }
    const pf::LOGFONTA& getLogFont() const { return logFont_; }

    // The height is stored as minus the size's absolute value: a character
    // height.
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
