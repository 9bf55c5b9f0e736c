/*
 * Pins down the text form of GUIDs and the bits of newly created ones. A table of known pairs
 * drives the conversion in both directions, and its first entry also serves as the value that a
 * refused parse must leave in place. Creation is checked by writing each new GUID as text and
 * collecting the results in a set.
 */
#include "platform/system/Guid.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

// Text forms from python3's uuid: str(u).upper() and the numbers of u.fields.
struct GuidCase {
    const char* text;
    pf::GUID guid;
};
const GuidCase kGuids[] = {
    {"{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}", {0x6BA7B810, 0x9DAD, 0x11D1, {0x80, 0xB4, 0x00, 0xC0, 0x4F, 0xD4, 0x30, 0xC8}}},
    {"{00112233-4455-6677-8899-AABBCCDDEEFF}", {0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}}},
};

// Compares the fields one by one, so that only the value counts and not any padding in the struct.
bool sameGuid(const pf::GUID& a, const pf::GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && std::memcmp(a.Data4, b.Data4, 8) == 0;
}

TEST(Guid, TextFormBothWays) {
    for (const GuidCase& c : kGuids) {
        char text[pf::kGuidTextSize];
        pf::StringFromIID(c.guid, text);
        EXPECT_STREQ(text, c.text);
        pf::GUID read;
        ASSERT_TRUE(pf::IIDFromString(c.text, &read));
        EXPECT_TRUE(sameGuid(read, c.guid));
        // Reading takes either case, although writing gives capitals.
        std::string lower = c.text;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        ASSERT_TRUE(pf::IIDFromString(lower.c_str(), &read));
        EXPECT_TRUE(sameGuid(read, c.guid));
    }
}

TEST(Guid, RejectsAnythingButTheExactBracedForm) {
    const char* bad[] = {
        "",
        "{",
        "6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
        "{6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
        "{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}x",
        "{6BA7B810-9DAD-11D1-80B4-00C04FD430C}",
        "{6BA7B810-9DAD-11D1-80B400C04FD430C8A}",
        "{6BA7B810-9DAD-11D1-80B4-00C04FD430G8}",
        "{6BA7B81-09DAD-11D1-80B4-00C04FD430C8}",
    };
    // The last entry has the right length, 38 characters, but its first dash stands one place too
    // early.
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        pf::GUID read = kGuids[0].guid;
        EXPECT_FALSE(pf::IIDFromString(text, &read));
        EXPECT_TRUE(sameGuid(read, kGuids[0].guid));
    }
    pf::GUID read;
    EXPECT_FALSE(pf::IIDFromString(nullptr, &read));
}

TEST(Guid, CreatesDistinctVersion4Guids) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        pf::GUID guid;
        ASSERT_TRUE(pf::CoCreateGuid(&guid));
        // The top four bits of Data3 hold the version: 0x4A31 >> 12 is 4.
        EXPECT_EQ(guid.Data3 >> 12, 4);
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
        char text[pf::kGuidTextSize];
        pf::StringFromIID(guid, text);
        seen.insert(text);
    }
    // The set drops duplicates, so 64 entries mean that no two GUIDs were equal.
    EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
