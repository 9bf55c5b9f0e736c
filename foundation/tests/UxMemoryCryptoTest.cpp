/*
 * Checks a scrambler that XORs the 32-bit words of a buffer with a key and a table of 256
 * generated words. The tests fill buffers with a fixed byte pattern, apply a key and compare
 * single words or the whole buffer. An object holds the table for one key at a time, so reuse with
 * the same key and with another key is covered too.
 */
#include "foundation/UxMemoryCrypto.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Expected words come from an independent implementation of the 1998
// Mersenne Twister: word i becomes word i ^ key ^ table[i mod 256].
std::vector<unsigned char> ramp(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    // The pattern wraps modulo 256 and starts 3, 10, 17, 24, so word 0 is 0x18110a03 before
    // scrambling.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    return bytes;
}

// Reads the word as little-endian. The top byte is widened to unsigned before its shift, which
// keeps it out of the sign bit of int.
std::uint32_t wordAt(const std::vector<unsigned char>& bytes, std::size_t index) {
    const unsigned char* p = bytes.data() + 4 * index;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

TEST(UxMemoryCrypto, ScramblesWordsWithTheKeyStream) {
    struct Case {
        int key;
        std::size_t word;
        std::uint32_t expected;
    };
    // Words 0 and 256 give the same result because both the table and the byte pattern repeat
    // after 1024 bytes. Word 274 uses table entry 18.
    const Case cases[] = {
        {0x12345678, 0, 0x72bce50eu},   {0x12345678, 1, 0x9b19fe57u}, {0x12345678, 255, 0x9ffdce7bu},
        {0x12345678, 256, 0x72bce50eu}, {0x12345678, 274, 0xe730e0a4u}, {-1, 0, 0xad3d212cu},
    };
    for (const Case& c : cases) {
        // 1100 bytes are 275 words, so word 274 is the last one.
        std::vector<unsigned char> bytes = ramp(1100);
        UxMemoryCrypto crypto;
        crypto.apply(0, bytes.data(), 1100, c.key);
        EXPECT_EQ(wordAt(bytes, c.word), c.expected) << "key " << c.key << " word " << c.word;
        EXPECT_EQ(crypto.getTableKey(), c.key);
    }
}

TEST(UxMemoryCrypto, TouchesWholeWordsOfTheFirst65472BytesOnly) {
    // Ten bytes hold two whole words; the last two bytes must stay as they were.
    std::vector<unsigned char> bytes = ramp(10);
    UxMemoryCrypto crypto(0x12345678);
    crypto.apply(0, bytes.data(), 10, 0x12345678);
    const std::vector<unsigned char> original = ramp(10);
    EXPECT_EQ(wordAt(bytes, 0), 0x72bce50eu);
    EXPECT_NE(wordAt(bytes, 1), wordAt(original, 1));
    EXPECT_EQ(bytes[8], original[8]);
    EXPECT_EQ(bytes[9], original[9]);

    std::vector<unsigned char> large = ramp(100000);
    crypto.apply(0, large.data(), 100000, 0x12345678);
    // 65472 / 4 = 16368 words are changed, so 16367 is the last index.
    EXPECT_EQ(wordAt(large, 16367), 0xd4eb12f8u);
    const std::vector<unsigned char> untouched = ramp(100000);
    EXPECT_TRUE(std::equal(large.begin() + 65472, large.end(), untouched.begin() + 65472));
}

TEST(UxMemoryCrypto, IsItsOwnInverseAndKeyZeroOrAFlagChangesNothing) {
    // 4099 is 1024 words and three odd bytes.
    const std::vector<unsigned char> original = ramp(4099);
    std::vector<unsigned char> bytes = original;
    UxMemoryCrypto crypto;
    crypto.apply(0, bytes.data(), 4099, 77);
    EXPECT_NE(bytes, original);
    crypto.apply(0, bytes.data(), 4099, 77);
    EXPECT_EQ(bytes, original);

    crypto.apply(0, bytes.data(), 4099, 0);
    EXPECT_EQ(bytes, original);
    // A first argument other than 0 turns the call into a no-op, even with a usable key.
    crypto.apply(1, bytes.data(), 4099, 77);
    EXPECT_EQ(bytes, original);
}

TEST(UxMemoryCrypto, KeepsTheTableForTheSameKeyAndRemakesItForAnother) {
    std::vector<unsigned char> a = ramp(64);
    std::vector<unsigned char> b = ramp(64);
    UxMemoryCrypto reused(5);
    reused.apply(0, a.data(), 64, 0x12345678);
    // Key 9 is applied twice and cancels out, leaving only the effect of the first key. The result
    // must equal that of a fresh object, so neither the starting key 5 nor the table changes may
    // leak into it.
    reused.apply(0, a.data(), 64, 9);
    reused.apply(0, a.data(), 64, 9);
    UxMemoryCrypto fresh;
    fresh.apply(0, b.data(), 64, 0x12345678);
    EXPECT_EQ(a, b);
    EXPECT_EQ(reused.getTableKey(), 9);
}

}  // namespace
