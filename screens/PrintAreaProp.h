// PrintAreaProp: one text area of a select view's layer, read from the keys
// under its name ("<name>.clip", "<name>.fontName", ...): its clip, its
// font (with the print areas' flags 0x001 initial position, 0x100 no wrap,
// 0x200 centring, 0x400 edge, 0x4000 set palette, 0x8000 anti-aliasing)
// and its init value (252: the player's font override).
#pragma once

#include <string>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FontProperty.h"

class UxZpw;

class PrintAreaProp {
public:
    static constexpr int kInitOverrideFont = 252;
    static constexpr pf::DWORD kAntiAliased = 0x8000;

    PrintAreaProp() = default;
    virtual ~PrintAreaProp() = default;

    // An empty name reads nothing (lid stays -1); else the name stored, the
    // font reset, lid = layer, and (for a layer of 0 or more) the keys.
    void create(int layer, const char* areaName, const UxZpw& file);
    // Back to unnamed, lid -1.
    void reset();

    // The font keys that print areas and the layouts' other fonts share,
    // each key the prefix followed by its word. "fontColor" (colour, edge
    // colour; a missing edge 0) into the font; false, the font untouched,
    // without the key.
    static bool readFontColour(const UxZpw& file, const std::string& prefix, FontProperty& font);
    // The flags that "flag.centering" (0x200), "flag.edge" (0x400),
    // "flag.nowrap" (0x100) and "flag.initPosition" (0x001) add, each when
    // present and not 0.
    static pf::DWORD readFontFlags(const UxZpw& file, const std::string& prefix);
    // "flag.aa" is present and not 0.
    static bool readAntiAlias(const UxZpw& file, const std::string& prefix);

    FCString name;
    int lid = -1;
    FCRect clip;
    FontProperty font;
    int init = 0;
};
