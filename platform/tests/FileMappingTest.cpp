/*
 * Exercises file mappings from opening a file to reading, writing and releasing views of it. The
 * fixture writes a patterned file and an empty one to a fresh drive for each test, and keeps the
 * pattern in memory for comparison. Tests go from file handle to mapping handle to view, and close
 * these in different orders to show what each one depends on. The last test collects the refused
 * requests with their error codes, and the one case where a mapping enlarges its file.
 */
#include "platform/files/FileMapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/files/FileHandle.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// bytes_ holds what big.bin contained at the start and is not updated by writes through views, so
// tests can compare the file with its original content.
class FileMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        bytes_.resize(200000);
        // i * 7 alone would repeat every 256 bytes; i / 256 shifts each following block by one.
        // Byte 0 is 0, while byte 256 is 1792 + 1, stored as 1.
        for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<char>(i * 7 + i / 256);
        drive_.writeFile("big.bin", bytes_);
        drive_.writeFile("empty.bin", "");
    }

    // The check here does not stop the test, so a failed open still returns its invalid handle.
    // The caller closes the handle.
    pf::HANDLE openFile(const char* path, pf::DWORD access) {
        const pf::HANDLE file = pf::CreateFileA(path, access, pf::FILE_SHARE_READ, pf::OPEN_EXISTING, 0);
        EXPECT_NE(file, pf::INVALID_HANDLE_VALUE);
        return file;
    }

    TempDrive drive_{'T'};
    std::string bytes_;
};

TEST_F(FileMappingTest, ViewsShowTheFileAndOutliveTheirHandles) {
    EXPECT_EQ(pf::getAllocationGranularity(), 65536u);
    const pf::HANDLE file = openFile("T:\\big.bin", pf::GENERIC_READ);
    const pf::HANDLE mapping = pf::CreateFileMappingA(file, pf::PAGE_READONLY, 0, 0);
    ASSERT_NE(mapping, nullptr);
    pf::CloseHandle(file);
    // The file handle is already closed, so the mapping alone must keep the file reachable. The
    // offset is 2 * 65536, a multiple of the granularity, and the view ends at 132072, inside the
    // 200000 bytes.
    auto* view = static_cast<const char*>(pf::MapViewOfFile(mapping, pf::FILE_MAP_READ, 0, 131072, 1000));
    ASSERT_NE(view, nullptr);
    pf::CloseHandle(mapping);
    EXPECT_EQ(std::memcmp(view, bytes_.data() + 131072, 1000), 0);
    auto* rest = static_cast<const char*>(pf::MapViewOfFile(mapping, pf::FILE_MAP_READ, 0, 0, 0));
    EXPECT_EQ(rest, nullptr);  // the mapping's handle is closed
    EXPECT_TRUE(pf::UnmapViewOfFile(view));
    // The first call ended the view, so the same address no longer belongs to one.
    EXPECT_FALSE(pf::UnmapViewOfFile(view));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_ADDRESS);
}

TEST_F(FileMappingTest, WritesGoThroughOnlyWithWriteAccess) {
    const pf::HANDLE file = openFile("T:\\big.bin", pf::GENERIC_READ | pf::GENERIC_WRITE);
    const pf::HANDLE mapping = pf::CreateFileMappingA(file, pf::PAGE_READWRITE, 0, 0);
    ASSERT_NE(mapping, nullptr);
    auto* shared = static_cast<char*>(pf::MapViewOfFile(mapping, pf::FILE_MAP_ALL_ACCESS, 0, 65536, 16));
    // A copy view takes writes but keeps them to itself, unlike the shared view above.
    auto* copy = static_cast<char*>(pf::MapViewOfFile(mapping, pf::FILE_MAP_COPY, 0, 0, 16));
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(copy, nullptr);
    shared[0] = 'S';
    copy[0] = 'C';
    pf::UnmapViewOfFile(shared);
    pf::UnmapViewOfFile(copy);
    pf::CloseHandle(mapping);
    pf::CloseHandle(file);
    // Read only after both views and handles are gone: the 'S' reached the file at 65536, while
    // byte 0 still has its original value despite the 'C'.
    const std::string now = drive_.readFile("big.bin");
    EXPECT_EQ(now[65536], 'S');
    EXPECT_EQ(now[0], bytes_[0]);
}

TEST_F(FileMappingTest, Refusals) {
    const pf::HANDLE reader = openFile("T:\\big.bin", pf::GENERIC_READ);
    EXPECT_EQ(pf::CreateFileMappingA(reader, pf::PAGE_READWRITE, 0, 0), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_ACCESS_DENIED);
    // 300000 exceeds the file's 200000 bytes, and a read-only mapping cannot extend it.
    EXPECT_EQ(pf::CreateFileMappingA(reader, pf::PAGE_READONLY, 0, 300000), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_FILE_INVALID);
    EXPECT_EQ(pf::CreateFileMappingA(reader, 0x40, 0, 0), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_PARAMETER);

    const pf::HANDLE mapping = pf::CreateFileMappingA(reader, pf::PAGE_READONLY, 0, 0);
    ASSERT_NE(mapping, nullptr);
    const struct {
        pf::DWORD access;
        pf::DWORD offset;
        std::size_t bytes;
        pf::DWORD error;
    } views[] = {
        {pf::FILE_MAP_WRITE, 0, 16, pf::ERROR_ACCESS_DENIED},
        {pf::FILE_MAP_READ, 4096, 16, pf::ERROR_MAPPED_ALIGNMENT},
        {pf::FILE_MAP_READ, 196608, 4000, pf::ERROR_ACCESS_DENIED},  // past the end
        {pf::FILE_MAP_READ, 262144, 0, pf::ERROR_ACCESS_DENIED},
        {0, 0, 16, pf::ERROR_INVALID_PARAMETER},
    };
    // Offsets must be multiples of 65536, so 4096 fails on alignment. 196608 is aligned, but
    // 196608 + 4000 = 200608 passes the end at 200000. 262144 starts beyond the end, so even a
    // length of 0 is refused.
    for (const auto& v : views) {
        EXPECT_EQ(pf::MapViewOfFile(mapping, v.access, 0, v.offset, v.bytes), nullptr);
        EXPECT_EQ(pf::GetLastError(), v.error);
    }
    pf::CloseHandle(mapping);
    pf::CloseHandle(reader);

    // An empty file gives no mapping of zero bytes.
    const pf::HANDLE empty = openFile("T:\\empty.bin", pf::GENERIC_READ | pf::GENERIC_WRITE);
    // Size 0 asks for the file's own length, which is 0 here.
    EXPECT_EQ(pf::CreateFileMappingA(empty, pf::PAGE_READWRITE, 0, 0), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_FILE_INVALID);
    // A read/write mapping larger than the file extends it.
    const pf::HANDLE grown = pf::CreateFileMappingA(empty, pf::PAGE_READWRITE, 0, 10);
    ASSERT_NE(grown, nullptr);
    pf::CloseHandle(grown);
    pf::CloseHandle(empty);
    // The ten added bytes read as zeros, and the file keeps its new length after the mapping is
    // closed.
    EXPECT_EQ(drive_.readFile("empty.bin"), std::string(10, '\0'));
    EXPECT_EQ(pf::CreateFileMappingA(nullptr, pf::PAGE_READONLY, 0, 0), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_HANDLE);
}

}  // namespace
