/*
 * Keeps a GUID together with its text and converts between the two, four 32-bit words and 16
 * bytes. New values come in through adopt, which sets guid_ and text_ together, while clear
 * empties both; hasGuid looks at the text alone. createNew and fromString clear first and adopt
 * only on success, so a failure leaves the object without a GUID.
 */
#include "foundation/UxGuid.h"

#include <cstring>
#include <string>

#include "foundation/LittleEndian.h"

namespace {

pf::DWORD bigEndianWord(const pf::BYTE* bytes) {
    return pf::DWORD{bytes[0]} << 24 | pf::DWORD{bytes[1]} << 16 | pf::DWORD{bytes[2]} << 8 | bytes[3];
}

// The braced form of a dashed (8-4-4-4-12) or plain (32 digits) text; an
// empty string for a text that is neither, so that the platform's reader
// (which takes only the exact braced form) checks every digit.
std::string bracedForm(const char* text) {
    // The length is the only check on a dashed text; misplaced dashes are left for IIDFromString
    // to refuse.
    const std::size_t length = std::strlen(text);
    // Built by appending: GCC 12 takes "{" + std::string(...) for an
    // overlapping copy (-Wrestrict) in optimised builds.
    if (std::strchr(text, '-') != nullptr)
        return length == 36 ? std::string("{").append(text).append("}") : std::string();
    if (length != 32) return std::string();
    std::string braced = "{";
    for (std::size_t i = 0; i < length; ++i) {
        // The dashes go in before digits 8, 12, 16 and 20, which gives the groups 8-4-4-4-12.
        if (i == 8 || i == 12 || i == 16 || i == 20) braced += '-';
        braced += text[i];
    }
    return braced + "}";
}

}  // namespace

UxGuid::UxGuid() { createNew(); }

UxGuid::UxGuid(const UxGuid& other) : guid_(other.guid_) {
    if (other.hasGuid()) adopt(other.guid_);
}

UxGuid& UxGuid::operator=(const UxGuid& other) {
    // Without this test, assigning an object to itself would clear the source before it is copied.
    if (this != &other) {
        clear();
        guid_ = other.guid_;
        if (other.hasGuid()) adopt(other.guid_);
    }
    return *this;
}

UxGuid::UxGuid(pf::DWORD word0, pf::DWORD word1, pf::DWORD word2, pf::DWORD word3) {
    pf::GUID guid;
    guid.Data1 = word0;
    guid.Data2 = static_cast<pf::WORD>(word1 >> 16);
    guid.Data3 = static_cast<pf::WORD>(word1);
    for (int i = 0; i < 4; ++i) {
        // The highest byte goes first, the reverse of bigEndianWord: word2 0x8899AABB fills
        // Data4[0] to Data4[3] with 88, 99, AA, BB.
        guid.Data4[i] = static_cast<pf::BYTE>(word2 >> (24 - 8 * i));
        guid.Data4[4 + i] = static_cast<pf::BYTE>(word3 >> (24 - 8 * i));
    }
    adopt(guid);
}

void UxGuid::clear() {
    guid_ = pf::GUID{};
    text_.clear();
}

void UxGuid::adopt(const pf::GUID& guid) {
    guid_ = guid;
    char text[pf::kGuidTextSize];
    pf::StringFromIID(guid_, text);
    text_ = text;
}

bool UxGuid::createNew() {
    clear();
    pf::GUID guid;
    if (pf::CoCreateGuid(&guid)) adopt(guid);
    return hasGuid();
}

void UxGuid::toString(FCString& destination, int style) {
    // Style handling below relies on text_ holding the full braced form, so the text is made first
    // if it is absent.
    if (!hasGuid()) adopt(guid_);
    if (style <= 0) {
        destination = text_;
        return;
    }
    // Without the braces, and from style 2 on without the dashes.
    std::string text(text_.getText() + 1, pf::kGuidTextSize - 3);
    // The 36 characters left between the braces become 32 once the four dashes are gone.
    if (style >= 2) std::erase(text, '-');
    destination = text.c_str();
}

bool UxGuid::fromString(const char* text) {
    if (text == nullptr) return createNew();
    clear();
    const std::string braced = text[0] == '{' ? std::string(text) : bracedForm(text);
    // Parsing goes into a local, so guid_ stays zero when the reader refuses the text.
    pf::GUID guid;
    if (!braced.empty() && pf::IIDFromString(braced.c_str(), &guid)) adopt(guid);
    return hasGuid();
}

bool UxGuid::toWords(pf::DWORD (&words)[4]) const {
    if (!hasGuid()) return false;
    words[0] = guid_.Data1;
    // For {00112233-4455-6677-8899-AABBCCDDEEFF} the words are 0x00112233, 0x44556677, 0x8899AABB
    // and 0xCCDDEEFF.
    words[1] = pf::DWORD{guid_.Data2} << 16 | guid_.Data3;
    words[2] = bigEndianWord(guid_.Data4);
    words[3] = bigEndianWord(guid_.Data4 + 4);
    return true;
}

bool UxGuid::toBytes(pf::BYTE (&bytes)[16]) const {
    if (!hasGuid()) return false;
    // The same GUID gives 33 22 11 00 55 44 77 66 here, then 88 to FF in text order, because Data4
    // is a plain byte array and is not swapped.
    storeU32(bytes, guid_.Data1);
    bytes[4] = static_cast<pf::BYTE>(guid_.Data2);
    bytes[5] = static_cast<pf::BYTE>(guid_.Data2 >> 8);
    bytes[6] = static_cast<pf::BYTE>(guid_.Data3);
    bytes[7] = static_cast<pf::BYTE>(guid_.Data3 >> 8);
    std::memcpy(bytes + 8, guid_.Data4, 8);
    return true;
}

bool UxGuid::equalsWords(pf::DWORD word0, pf::DWORD word1, pf::DWORD word2, pf::DWORD word3) const {
    pf::DWORD words[4];
    return toWords(words) && words[0] == word0 && words[1] == word1 && words[2] == word2 && words[3] == word3;
}

// Only guid_ is compared, not the text, so a cleared object does not differ from one that holds
// the zero GUID.
bool UxGuid::differs(const UxGuid& other) const {
    return guid_.Data1 != other.guid_.Data1 || guid_.Data2 != other.guid_.Data2 ||
           guid_.Data3 != other.guid_.Data3 || std::memcmp(guid_.Data4, other.guid_.Data4, 8) != 0;
}
