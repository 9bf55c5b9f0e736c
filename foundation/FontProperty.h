// FontProperty: the font record that settings, message windows, the backlog
// and the save screens pass around and keep as text: a face, layout flags
// for the print area that takes it, the weight, the line pitch, the
// character height, the character set, the pitch and family, and a text
// and an outline colour (both 0x00BBGGRR).
//
// Its text form is the nine fields in that order, separated by commas:
// "face,flags,weight,linePitch,size,charset,pitchAndFamily,text,outline".
#pragma once

#include "foundation/FCString.h"
#include "platform/gdi/Font.h"
#include "platform/kernel/Types.h"

class FontProperty {
public:
    // Layout flag of outlined text.
    static constexpr pf::DWORD kOutlined = 0x400;

    // reset.
    FontProperty();

    // Face "ＭＳ Ｐゴシック", flags 0, weight 400, line pitch 20, size 18,
    // charset 128, pitch and family 2, text colour 0, outline 0xFFFFFF.
    void reset();
    // Sets every field.
    void init(const char* face, int weight, int size, int linePitch, int pitchAndFamily, int charset,
              pf::DWORD flags, pf::DWORD textColour, pf::DWORD outlineColour);
    // Colours are given as 0xRRGGBB. An outline colour of −1 clears the
    // outlined flag, any other sets it and the outline colour. The size is
    // set and the weight becomes 400; with defaultFace the face, charset and
    // pitch and family take their reset values. A text colour below
    // 0x1000000 is set, −2 takes the outline colour, others leave it.
    void set(int size, bool defaultFace, int textColour, int outlineColour);
    // Reads the text form. The face is the text up to the first comma; the
    // numbers (FCString::toInt: 0x hexadecimal, 0b binary, else decimal)
    // follow, runs of commas counting as one separator; a number missing at
    // the end repeats the last one read (0 when none was).
    void parse(const char* text);
    // Writes the text form into text (after what it holds with append, else
    // in its place): flags and colours unsigned, the others signed.
    void format(FCString& text, bool append) const;
    // Zeroes the structure, then height −size (INT_MAX for the size
    // INT_MIN), weight, charset, pitch and family, and the face when it is
    // shorter than 32 bytes.
    void toLogFont(pf::LOGFONTA* logFont) const;

    FCString face;
    pf::DWORD flags = 0;
    int weight = 0;
    int linePitch = 0;
    int size = 0;
    int charset = 0;
    int pitchAndFamily = 0;
    pf::DWORD textColour = 0;
    pf::DWORD outlineColour = 0;
};
