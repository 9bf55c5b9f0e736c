/*
 * Fills a font record from defaults, from separate values or from comma-separated text, and turns
 * it back into text or into a LOGFONTA. The parse and format functions must keep the same field
 * order, because the numbers in the text carry no names. Only set swaps the red and blue of its
 * colours; init and parse store colours as given.
 */
#include "foundation/FontProperty.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// "ＭＳ Ｐゴシック" in code page 932.
constexpr char kDefaultFace[] = "\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N";
constexpr int kFaceBlockSize = 256;

// 0xRRGGBB to 0x00BBGGRR.
pf::DWORD swapRedBlue(pf::DWORD rgb) {
    // For example, 0x112233 gives 0x330000, 0x2200 and 0x11, which combine to 0x332211.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

FontProperty::FontProperty() { reset(); }

void FontProperty::reset() {
    face.create(kFaceBlockSize, kDefaultFace);
    flags = 0;
    weight = pf::FW_NORMAL;
    linePitch = 20;
    size = 18;
    charset = pf::SHIFTJIS_CHARSET;
    pitchAndFamily = pf::VARIABLE_PITCH;
    textColour = 0;
    outlineColour = 0xFFFFFF;
}

void FontProperty::init(const char* newFace, int newWeight, int newSize, int newLinePitch, int newPitchAndFamily,
                        int newCharset, pf::DWORD newFlags, pf::DWORD newTextColour, pf::DWORD newOutlineColour) {
    face.create(kFaceBlockSize, newFace);
    weight = newWeight;
    size = newSize;
    linePitch = newLinePitch;
    pitchAndFamily = newPitchAndFamily;
    charset = newCharset;
    flags = newFlags;
    textColour = newTextColour;
    outlineColour = newOutlineColour;
}

void FontProperty::set(int newSize, bool defaultFace, int newTextColour, int newOutlineColour) {
    // The outline is settled before the text colour because a text colour of -2 copies it. When
    // the outline is -1, that copy takes the outline colour stored earlier.
    if (newOutlineColour == -1) {
        flags &= ~kOutlined;
    } else {
        flags |= kOutlined;
        outlineColour = swapRedBlue(static_cast<pf::DWORD>(newOutlineColour));
    }
    size = newSize;
    weight = pf::FW_NORMAL;
    if (defaultFace) {
        face.create(kFaceBlockSize, kDefaultFace);
        charset = pf::SHIFTJIS_CHARSET;
        pitchAndFamily = pf::VARIABLE_PITCH;
    }
    // As an unsigned value a negative colour is far above the limit, so this one comparison also
    // turns away -1 and -2.
    if (static_cast<pf::DWORD>(newTextColour) < 0x1000000) {
        textColour = swapRedBlue(static_cast<pf::DWORD>(newTextColour));
    } else if (newTextColour == -2) {
        textColour = outlineColour;
    }
}

void FontProperty::parse(const char* text) {
    if (text == nullptr) text = "";
    const char* comma = std::strchr(text, ',');
    if (comma == nullptr) {
        face.create(kFaceBlockSize, text);
        comma = text + std::strlen(text);
    } else {
        // The face ends at a comma, not at a terminator, so it is appended by length to an emptied
        // string.
        face.create(kFaceBlockSize, "");
        face.append(text, static_cast<int>(comma - text));
    }
    int numbers[8];
    int last = 0;
    const char* p = comma;
    // Since runs of commas are skipped, an empty field does not hold its place: the next number
    // moves up into it. "Arial,0,700" gives flags 0 and weight 700, and the six remaining fields
    // also become 700.
    for (int& number : numbers) {
        while (*p == ',') ++p;
        if (*p == '\0') {
            number = last;
            continue;
        }
        const char* end = std::strchr(p, ',');
        if (end == nullptr) end = p + std::strlen(p);
        FCString field;
        field.append(p, static_cast<int>(end - p));
        number = field.toInt();
        last = number;
        p = end;
    }
    flags = static_cast<pf::DWORD>(numbers[0]);
    weight = numbers[1];
    linePitch = numbers[2];
    size = numbers[3];
    charset = numbers[4];
    pitchAndFamily = numbers[5];
    textColour = static_cast<pf::DWORD>(numbers[6]);
    outlineColour = static_cast<pf::DWORD>(numbers[7]);
}

void FontProperty::format(FCString& text, bool append) const {
    if (append) {
        text.append(face.getText());
    } else {
        text = face;
    }
    text.append(",");
    text.appendULong(flags);
    // These five follow the flags in the order in which parse assigns numbers[1] to numbers[5].
    for (int value : {weight, linePitch, size, charset, pitchAndFamily}) {
        text.append(",");
        text.appendLong(value);
    }
    text.append(",");
    text.appendULong(textColour);
    text.append(",");
    text.appendULong(outlineColour);
}

// The height is negative because GDI then matches it against the character height instead of the
// cell height; size 18 gives -18.
void FontProperty::toLogFont(pf::LOGFONTA* logFont) const {
    std::memset(logFont, 0, sizeof(*logFont));
    // The most negative size has no positive counterpart: it stands for the
    // largest height there is.
    logFont->lfHeight = -std::max(size, -std::numeric_limits<int>::max());
    logFont->lfWeight = weight;
    logFont->lfCharSet = static_cast<pf::BYTE>(charset);
    logFont->lfPitchAndFamily = static_cast<pf::BYTE>(pitchAndFamily);
    // The copy includes the terminator, so the length must stay below the array size. A longer
    // face leaves the name empty, as zeroed above.
    if (face.getLength() < pf::LF_FACESIZE) {
        std::memcpy(logFont->lfFaceName, face.getText(), static_cast<std::size_t>(face.getLength()) + 1);
    }
}
