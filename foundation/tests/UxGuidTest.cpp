/*
 * Compares UxGuid with values computed by another implementation. Each vector is parsed from six
 * spellings, and the object is then written out as text, words and bytes, so that reading and
 * writing are checked against the same source. The remaining tests follow the object's state: a
 * default object has a new GUID, while a failed parse or clear() leaves it without one. In that
 * state the word and byte getters refuse, but asking for the text changes the object.
 */
#include "foundation/UxGuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// From python3's uuid: str(u).upper(), u.hex.upper(), the four words
// (u.fields[0], u.fields[1] << 16 | u.fields[2], then u.bytes[8:12] and
// u.bytes[12:16] big-endian) and u.bytes_le.
struct GuidVector {
    const char* dashed;
    const char* plain;
    // The second word joins two 16-bit fields: 9DAD and 11D1 become 0x9dad11d1.
    pf::DWORD words[4];
    // The first three fields have their bytes reversed and the last eight bytes keep their order:
    // 6BA7B810-9DAD-11D1 starts with 10b8a76b, then ad9d and d111.
    const char* bytesLe;
};
const GuidVector kVectors[] = {
    {"6BA7B810-9DAD-11D1-80B4-00C04FD430C8", "6BA7B8109DAD11D180B400C04FD430C8",
     {0x6ba7b810, 0x9dad11d1, 0x80b400c0, 0x4fd430c8}, "10b8a76bad9dd11180b400c04fd430c8"},
    {"00112233-4455-6677-8899-AABBCCDDEEFF", "00112233445566778899AABBCCDDEEFF",
     {0x00112233, 0x44556677, 0x8899aabb, 0xccddeeff}, "33221100554477668899aabbccddeeff"},
    {"F81D4FAE-7DEC-11D0-A765-00A0C91E6BF6", "F81D4FAE7DEC11D0A76500A0C91E6BF6",
     {0xf81d4fae, 0x7dec11d0, 0xa76500a0, 0xc91e6bf6}, "ae4f1df8ec7dd011a76500a0c91e6bf6"},
};

// The reference to an array of 16 makes the compiler refuse a buffer of another size. The high
// half of each byte is written first.
std::string hexOf(const pf::BYTE (&bytes)[16]) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (pf::BYTE b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string lowerCase(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so the character goes through
    // unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(UxGuid, ReadsEveryFormAndGivesPythonsForms) {
    for (const GuidVector& v : kVectors) {
        SCOPED_TRACE(v.dashed);
        const std::string braced = std::string("{") + v.dashed + "}";
        for (const std::string& text : {braced, std::string(v.dashed), std::string(v.plain), lowerCase(braced),
                                         lowerCase(v.dashed), lowerCase(v.plain)}) {
            SCOPED_TRACE(text);
            UxGuid g;
            ASSERT_TRUE(g.fromString(text.c_str()));
            // The old contents show that toString() replaces the text and does not append to it.
            FCString out("old");
            g.toString(out, 0);
            EXPECT_STREQ(out.getText(), braced.c_str());
            g.toString(out, 1);
            EXPECT_STREQ(out.getText(), v.dashed);
            g.toString(out, 2);
            EXPECT_STREQ(out.getText(), v.plain);
            // Form numbers out of range go to the nearest end: -1 gives the braced form 0, and 7
            // the plain form 2.
            g.toString(out, -1);
            EXPECT_STREQ(out.getText(), braced.c_str());
            g.toString(out, 7);
            EXPECT_STREQ(out.getText(), v.plain);

            pf::DWORD words[4];
            ASSERT_TRUE(g.toWords(words));
            for (int i = 0; i < 4; ++i) EXPECT_EQ(words[i], v.words[i]) << "word " << i;
            EXPECT_TRUE(g.equalsWords(v.words[0], v.words[1], v.words[2], v.words[3]));
            // Flipping one bit of the last word must be enough to break equality.
            EXPECT_FALSE(g.equalsWords(v.words[0], v.words[1], v.words[2], v.words[3] ^ 1));
            pf::BYTE bytes[16];
            ASSERT_TRUE(g.toBytes(bytes));
            EXPECT_EQ(hexOf(bytes), v.bytesLe);
        }
        const UxGuid fromWords(v.words[0], v.words[1], v.words[2], v.words[3]);
        UxGuid parsed;
        parsed.fromString(v.plain);
        EXPECT_FALSE(fromWords.differs(parsed));
    }
}

TEST(UxGuid, BadTextLeavesTheObjectCleared) {
    // The entries include a missing closing brace, text after it, one digit too few or too many,
    // and a G among the digits. In "6BA7B810-9DAD-11D180B4-00C04FD430C8A" an extra digit makes up
    // for the lost dash, so the length is the right 36 and only the dash positions give it away.
    const char* bad[] = {
        "",
        "{6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
        "{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}x",
        "6BA7B810-9DAD-11D1-80B4-00C04FD430C",
        "6BA7B810-9DAD-11D1-80B4-00C04FD430C8A",
        "6BA7B810-9DAD-11D180B4-00C04FD430C8A",
        "6BA7B8109DAD11D180B400C04FD430C",
        "6BA7B8109DAD11D180B400C04FD430C8A",
        "6BA7B8109DAD11D180B400C04FD430CG",
        "6BA7B810-9DAD11D180B400C04FD430C8",
        "not a guid",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        UxGuid g;
        // The object starts with a GUID, so the later check proves that the failed parse removed
        // it.
        ASSERT_TRUE(g.hasGuid());
        EXPECT_FALSE(g.fromString(text));
        EXPECT_FALSE(g.hasGuid());
        // Values that would show a write: a refused getter must leave the caller's array as it
        // was.
        pf::DWORD words[4] = {1, 2, 3, 4};
        EXPECT_FALSE(g.toWords(words));
        EXPECT_EQ(words[0], 1u) << "nothing written";
        pf::BYTE bytes[16] = {9};
        EXPECT_FALSE(g.toBytes(bytes));
        EXPECT_EQ(bytes[0], 9);
        // A cleared object does not equal four zero words; having no GUID is a state of its own.
        EXPECT_FALSE(g.equalsWords(0, 0, 0, 0));
    }
}

TEST(UxGuid, NewGuidsCopiesAndClearing) {
    std::set<std::string> seen;
    for (int i = 0; i < 32; ++i) {
        UxGuid g;
        ASSERT_TRUE(g.hasGuid());
        FCString text;
        g.toString(text, 0);
        // 32 digits, 4 dashes and 2 braces.
        EXPECT_EQ(std::strlen(text.getText()), 38u);
        seen.insert(text.getText());
    }
    EXPECT_EQ(seen.size(), 32u);

    UxGuid g;
    UxGuid other;
    EXPECT_TRUE(g.differs(other));
    EXPECT_TRUE(other.fromString(nullptr)) << "a null text makes a new GUID";
    const UxGuid copy(g);
    EXPECT_FALSE(copy.differs(g));
    other = g;
    EXPECT_FALSE(other.differs(g));
    FCString a, b;
    g.toString(a, 0);
    other.toString(b, 0);
    EXPECT_STREQ(a.getText(), b.getText());

    g.clear();
    EXPECT_FALSE(g.hasGuid());
    // Copying takes over the cleared state and makes no new GUID. This has to come before the
    // toString() call below, which ends that state.
    const UxGuid clearedCopy(g);
    EXPECT_FALSE(clearedCopy.hasGuid());
    // Asking a cleared object for its text makes the text of the zero GUID.
    g.toString(a, 0);
    EXPECT_STREQ(a.getText(), "{00000000-0000-0000-0000-000000000000}");
    // The same comparison is false for an object that is merely cleared; the toString() call above
    // has made it hold the zero GUID.
    EXPECT_TRUE(g.equalsWords(0, 0, 0, 0));
}

}  // namespace
