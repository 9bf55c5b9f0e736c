/*
 * Scrambles files on a temporary drive and checks them against known bytes, then restores them.
 * The shift table is tested directly first; the file tests then follow the path from writeFile()
 * through encryptFile() to readFile() and back through decryptFile(). Decryption is given the same
 * key and limit as the encryption it undoes. The last tests cover calls that must leave the file
 * alone, including a write that fails midway.
 */
#include "foundation/UxCrypt.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>


#include "platform/kernel/LastError.h"
#include "platform/testing/FolderTree.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::ScopedFileFailure;
using platform::testing::TempDrive;

// Expected bytes come from an independent implementation of the 1998
// Mersenne Twister: the byte at offset o is rotated left by
// next() % 8 of the (o mod 256)-th output.
constexpr int kKey = 0x2468ACE;
constexpr std::size_t kMegabyte = 1048576;

// 13 is odd, so 256 consecutive bytes are all different and the pattern repeats every 256. The
// shifts repeat at the same interval, so scrambled bytes 256 apart are equal.
std::string ramp(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 13 + 7);
    return bytes;
}

// Without the cast a byte such as 0xc1 could be a negative char and would not equal the expected
// value.
unsigned char at(const std::string& bytes, std::size_t offset) { return static_cast<unsigned char>(bytes[offset]); }

class UxCryptTest : public ::testing::Test {
protected:
    // The code under test sees this folder as T:\, while the helper calls name files relative to
    // it with forward slashes.
    TempDrive drive_{'T'};

    std::set<std::string> folderEntries() const { return platform::testing::folderTree(drive_.host()); }
};

TEST_F(UxCryptTest, ShiftTableDrawsKeySeededAmounts) {
    pf::BYTE table[8];
    UxCrypt::makeShiftTable(kKey, 8, table, 8);
    const pf::BYTE expected[8] = {6, 7, 1, 3, 3, 0, 0, 6};
    EXPECT_TRUE(std::equal(table, table + 8, expected));

    pf::BYTE wide[16];
    pf::BYTE full[16];
    // A second argument of 0 must draw the same amounts as 256.
    UxCrypt::makeShiftTable(kKey, 0, wide, 16);
    UxCrypt::makeShiftTable(kKey, 256, full, 16);
    EXPECT_TRUE(std::equal(wide, wide + 16, full));
}

TEST_F(UxCryptTest, SmallFileIsProcessedWholeAndRestored) {
    const std::string original = ramp(300);
    drive_.writeFile("dl/item.bin", original);
    // The limit of 1000 is above the file's 300 bytes, so the last byte, 299, is changed too.
    ASSERT_TRUE(UxCrypt::encryptFile("T:\\dl\\item.bin", kKey, 1000));
    const std::string scrambled = drive_.readFile("dl/item.bin");
    ASSERT_EQ(scrambled.size(), 300u);
    // Offset 0 holds 7, and rotated left by 6 it becomes 0xc1. Offset 1 holds 20, and rotated by 7
    // it becomes 0x0a. Offset 256 repeats offset 0.
    const std::pair<std::size_t, unsigned char> expected[] = {
        {0, 0xc1}, {1, 0x0a}, {2, 0x42}, {3, 0x71}, {255, 0x5f}, {256, 0xc1}, {299, 0x63}};
    for (const auto& [offset, value] : expected) EXPECT_EQ(at(scrambled, offset), value) << offset;

    ASSERT_TRUE(UxCrypt::decryptFile("T:\\dl\\item.bin", kKey, 1000));
    EXPECT_EQ(drive_.readFile("dl/item.bin"), original);
}

TEST_F(UxCryptTest, LimitBoundsTheChangedBytesAcrossBlocks) {
    const std::string original = ramp(3 * kMegabyte);
    drive_.writeFile("big.bin", original);

    ASSERT_TRUE(UxCrypt::encryptFile("T:\\big.bin", kKey, kMegabyte));
    std::string data = drive_.readFile("big.bin");
    ASSERT_EQ(data.size(), original.size());
    // The last byte inside the limit is changed: its offset is 255 modulo 256, so it has the value
    // seen at 255 in the small file. From the limit on, the bytes equal the original.
    EXPECT_EQ(at(data, kMegabyte - 1), 0x5f);
    EXPECT_EQ(data.compare(kMegabyte, std::string::npos, original, kMegabyte, std::string::npos), 0);
    // The limit must be the same as before; a larger one would rotate bytes that were never
    // scrambled.
    ASSERT_TRUE(UxCrypt::decryptFile("T:\\big.bin", kKey, kMegabyte));
    EXPECT_EQ(drive_.readFile("big.bin"), original);

    // Without a binding limit the shift of a byte in the second block
    // follows its file offset.
    ASSERT_TRUE(UxCrypt::encryptFile("T:\\big.bin", kKey, 0xFFFFFFFF));
    data = drive_.readFile("big.bin");
    EXPECT_EQ(at(data, kMegabyte + 1), 0x0a);
    EXPECT_EQ(at(data, 3 * kMegabyte - 1), at(data, 255));
    ASSERT_TRUE(UxCrypt::decryptFile("T:\\big.bin", kKey, 0xFFFFFFFF));
    EXPECT_EQ(drive_.readFile("big.bin"), original);
}

TEST_F(UxCryptTest, NothingHappensForLimitZeroOrUnsuitablePaths) {
    drive_.writeFile("a.bin", ramp(64));
    // A limit of 0 counts as success though nothing is changed, unlike the bad paths below, which
    // return false.
    EXPECT_TRUE(UxCrypt::encryptFile("T:\\a.bin", kKey, 0));
    EXPECT_EQ(drive_.readFile("a.bin"), ramp(64));
    EXPECT_FALSE(UxCrypt::encryptFile(nullptr, kKey, 10));
    EXPECT_FALSE(UxCrypt::encryptFile("T:\\a.bin\\", kKey, 10));
    EXPECT_FALSE(UxCrypt::decryptFile("T:\\missing.bin", kKey, 10));
    EXPECT_EQ(drive_.readFile("a.bin"), ramp(64));
}

TEST_F(UxCryptTest, FailedWriteLeavesTheFileAsItWasAndNoTemporary) {
    const std::string original = ramp(5000);
    drive_.writeFile("a.bin", original);
    {
        // Makes the first write fail while this object lives; the checks after the block then read
        // the folder normally.
        ScopedFileFailure failure(pf::FileCall::Write, 1, pf::ERROR_DISK_FULL);
        EXPECT_FALSE(UxCrypt::encryptFile("T:\\a.bin", kKey, 5000));
    }
    EXPECT_EQ(drive_.readFile("a.bin"), original);
    EXPECT_EQ(folderEntries(), std::set<std::string>{"a.bin"});
}

}  // namespace
