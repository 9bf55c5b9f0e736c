// The version records: the program and the engine library carry the
// build's record, every other file none; a block is read only within its
// own byte counts.
#include "platform/files/FileVersion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/LastError.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

std::string versionValue(const std::vector<pf::BYTE>& block, const char* field) {
    void* value = nullptr;
    pf::UINT length = 0;
    const std::string name = std::string(pf::kVersionStringTable) + field;
    if (!pf::VerQueryValueA(block.data(), name.c_str(), &value, &length)) return "<none>";
    EXPECT_EQ(std::string(static_cast<const char*>(value)).size() + 1, length) << field;
    return static_cast<const char*>(value);
}

// Asks for the size, then reads the record into a block of just that size. No record and a failed
// read both come back as an empty block. The handle starts at 7, so finding 0 afterwards proves
// that the size query wrote it.
std::vector<pf::BYTE> versionBlock(const std::string& path) {
    pf::DWORD handle = 7;
    const pf::DWORD size = pf::GetFileVersionInfoSizeA(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<pf::BYTE> block(size);
    if (size == 0 || !pf::GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return {};
    return block;
}

TEST(FileVersion, TheProgramAndTheEngineCarryTheBuildsRecord) {
    TempDrive drive;
    drive.writeFile("game", "program");
    drive.writeFile("resident.so", "engine");
    for (const char* name : {"game", "resident.so"}) {
        const std::vector<pf::BYTE> block = versionBlock(drive.root() + name);
        ASSERT_FALSE(block.empty()) << name;
        pf::DWORD high = 0, low = 0;
        ASSERT_TRUE(pf::getFixedFileVersion((drive.root() + name).c_str(), &high, &low));
        char numbers[64];
        // The fixed version packs four 16-bit numbers into two words, upper half first: high
        // 0x00010002 and low 0x00030004 print as "1, 2, 3, 4". The text field has to use the same
        // commas and blanks.
        std::snprintf(numbers, sizeof numbers, "%u, %u, %u, %u", high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF);
        EXPECT_EQ(versionValue(block, "FileVersion"), numbers) << "the fixed version is the text's";
        EXPECT_EQ(versionValue(block, "productname"), "Vantrel") << "names compare without case";
        EXPECT_NE(versionValue(block, "LegalCopyright").find("Copyright"), std::string::npos);
        EXPECT_EQ(versionValue(block, "InternalName"), std::string(name) == "game" ? "game" : "resident");
        // A field the record does not hold fails the query instead of giving an empty text.
        EXPECT_EQ(versionValue(block, "Comments"), "<none>");
    }
}

TEST(FileVersion, OtherFilesHaveNoneAndShortBuffersGetNothing) {
    TempDrive drive;
    drive.writeFile("lang_jp.dll", "x");
    drive.writeFile("game", "program");
    struct Case {
        std::string path;
        pf::DWORD error;
    };
    // Three different reasons for a size of 0: the file exists but carries no record, the file is
    // missing from an existing folder, and the folder itself is missing.
    const Case cases[] = {{drive.root() + "lang_jp.dll", pf::ERROR_RESOURCE_TYPE_NOT_FOUND},
                          {drive.root() + "missing.dll", pf::ERROR_FILE_NOT_FOUND},
                          {drive.root() + "no\\game", pf::ERROR_PATH_NOT_FOUND}};
    for (const Case& c : cases) {
        // Cleared first, so that an error left by the previous case cannot pass for this one's.
        pf::SetLastError(0);
        EXPECT_EQ(pf::GetFileVersionInfoSizeA(c.path.c_str(), nullptr), 0u) << c.path;
        EXPECT_EQ(pf::GetLastError(), c.error) << c.path;
        pf::DWORD high = 1, low = 1;
        EXPECT_FALSE(pf::getFixedFileVersion(c.path.c_str(), &high, &low)) << c.path;
    }
    const std::string game = drive.root() + "game";
    const pf::DWORD size = pf::GetFileVersionInfoSizeA(game.c_str(), nullptr);
    // The fill makes a partial copy visible: a buffer one byte too small has to be refused whole,
    // not filled as far as it goes.
    std::vector<pf::BYTE> block(size, 0xAA);
    EXPECT_FALSE(pf::GetFileVersionInfoA(game.c_str(), 0, size - 1, block.data()));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(block[0], 0xAA) << "nothing copied";
    EXPECT_FALSE(pf::GetFileVersionInfoA(game.c_str(), 0, size, nullptr));
}

// A block whose counts claim more than it holds is read only as far as
// its own length reaches.
TEST(FileVersion, ABlockIsReadWithinItsOwnLength) {
    TempDrive drive;
    drive.writeFile("game", "program");
    std::vector<pf::BYTE> block = versionBlock(drive.root() + "game");
    ASSERT_GT(block.size(), 16u);
    const std::string last = std::string(pf::kVersionStringTable) + "InternalName";
    void* value = nullptr;
    pf::UINT length = 0;
    // The untouched block finds the entry, so the failures below come from the changed counts
    // alone.
    ASSERT_TRUE(pf::VerQueryValueA(block.data(), last.c_str(), &value, &length));
    // Overwrites the block's total length, kept in its first four bytes with the lowest byte
    // first: 300 (0x012C) is stored as 2C 01 00 00.
    const auto setTotal = [&block](std::size_t total) {
        for (int i = 0; i < 4; ++i) block[static_cast<std::size_t>(i)] = static_cast<pf::BYTE>(total >> (8 * i));
    };
    setTotal(block.size() - 1);  // the last entry's terminator outside
    EXPECT_FALSE(pf::VerQueryValueA(block.data(), last.c_str(), &value, &length));
    setTotal(block.size());
    block[4] = 200;  // more entries than there are
    // A name that matches no entry makes the search run past the real entries towards the claimed
    // 200, where the block's length has to stop it.
    EXPECT_FALSE(pf::VerQueryValueA(block.data(), "\\none", &value, &length));
    EXPECT_FALSE(pf::VerQueryValueA(nullptr, last.c_str(), &value, &length));
}

}  // namespace
