// A GUID with its braced text form ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// upper-case). The object holds a GUID exactly while its text is not empty.
#pragma once

#include "foundation/FCString.h"
#include "platform/system/Guid.h"
#include "platform/kernel/Types.h"

class UxGuid {
public:
    // Makes a new GUID.
    UxGuid();
    // Copies the GUID and makes its text anew.
    UxGuid(const UxGuid& other);
    UxGuid& operator=(const UxGuid& other);
    // From the four words of toWords.
    UxGuid(pf::DWORD word0, pf::DWORD word1, pf::DWORD word2, pf::DWORD word3);
    ~UxGuid() = default;

    // A zero GUID and no text.
    void clear();
    // Clears, then asks the platform for a new GUID; true when it gave one.
    bool createNew();
    // Makes the destination the text: style 0 or less braced, 1 without the
    // braces, 2 or more also without the dashes (32 digits). An object
    // without text first makes the text of the GUID it holds (after clear,
    // the zero GUID), and holds that GUID from then on.
    void toString(FCString& destination, int style);
    // Reads the braced form, the dashed form 8-4-4-4-12 or 32 plain digits
    // (either case); a null text makes a new GUID. Any other text leaves the
    // object cleared. True when a GUID was read.
    bool fromString(const char* text);
    // Word 0 the 32-bit value, word 1 the two 16-bit values (first one high),
    // words 2 and 3 the eight bytes four at a time, first byte highest.
    // False, nothing written, while the object holds no GUID.
    bool toWords(pf::DWORD (&words)[4]) const;
    // The 16 bytes as laid out in memory (the three numbers little-endian).
    // False, nothing written, while the object holds no GUID.
    bool toBytes(pf::BYTE (&bytes)[16]) const;
    // Whether toWords gives these four words.
    bool equalsWords(pf::DWORD word0, pf::DWORD word1, pf::DWORD word2, pf::DWORD word3) const;
    // Whether the 16 bytes of the two GUIDs differ.
    bool differs(const UxGuid& other) const;

    bool hasGuid() const { return !text_.isEmpty(); }

private:
    // Takes the GUID and makes its text.
    void adopt(const pf::GUID& guid);

    pf::GUID guid_{};
    FCString text_;
};
