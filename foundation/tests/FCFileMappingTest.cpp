#include "foundation/FCFileMapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/files/FileMapping.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

class FCFileMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        bytes_.resize(100000);
        for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<char>(i % 251);
        drive_.writeFile("data.bin", bytes_);
        drive_.writeFile("empty.bin", "");
    }

    TempDrive drive_{'T'};
    std::string bytes_;
};

TEST_F(FCFileMappingTest, ViewsMoveInGranularityWindows) {
    FCFileMapping map;
    EXPECT_EQ(map.getGranularity(), 65536u);
    ASSERT_TRUE(map.openRead("T:\\data.bin"));
    EXPECT_EQ(map.getSize(), 100000u);
    EXPECT_EQ(map.getViewOffset(), 0u);
    EXPECT_EQ(map.getViewLength(), 65536u);

    // Inside the first view: no new view.
    auto* p = static_cast<const char*>(map.getView(100, 10));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, bytes_.data() + 100, 10), 0);
    EXPECT_EQ(map.getViewLength(), 65536u);

    // 70,000 for 10 bytes: a view of 4,474 bytes from 65,536, 4,464 bytes in.
    p = static_cast<const char*>(map.getView(70000, 10));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(map.getViewOffset(), 65536u);
    EXPECT_EQ(map.getViewLength(), 4474u);
    EXPECT_EQ(std::memcmp(p, bytes_.data() + 70000, 10), 0);

    // A length past the end is cut there; an offset at the end has no view.
    p = static_cast<const char*>(map.getView(99990, 1000));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(map.getViewOffset() + map.getViewLength(), 100000u);
    EXPECT_EQ(map.getView(100000, 1), nullptr);
    EXPECT_EQ(map.getView(5, 1, 1), nullptr);  // beyond 4 GiB

    // A view multiple rounds lengths up, always by one more step, cut at
    // the end of the file.
    map.setViewMultiple(4096);
    p = static_cast<const char*>(map.getView(10, 4086));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(map.getViewLength(), 8192u);
    map.setViewMultiple(1 << 20);
    ASSERT_NE(map.getView(65536 + 9000, 10), nullptr);
    EXPECT_EQ(map.getViewLength(), 100000u - 65536u);

    auto* all = static_cast<const char*>(map.mapAll());
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(std::memcmp(all, bytes_.data(), bytes_.size()), 0);

    EXPECT_TRUE(map.close());
    EXPECT_FALSE(map.close());
    EXPECT_EQ(map.getView(0, 1), nullptr);
    EXPECT_EQ(map.mapAll(), nullptr);
}

TEST_F(FCFileMappingTest, ReadWriteAndCopyOnWrite) {
    {
        FCFileMapping map;
        ASSERT_TRUE(map.open("T:\\data.bin", pf::PAGE_READWRITE));
        EXPECT_EQ(map.getAccess(), pf::FILE_MAP_ALL_ACCESS);
        static_cast<char*>(map.getView(70000, 1))[0] = 'W';
    }
    EXPECT_EQ(drive_.readFile("data.bin")[70000], 'W');
    {
        FCFileMapping map;
        ASSERT_TRUE(map.open("T:\\data.bin", pf::PAGE_WRITECOPY));
        char* p = static_cast<char*>(map.getView(0, 1));
        ASSERT_NE(p, nullptr);
        p[0] = 'C';
    }
    EXPECT_EQ(drive_.readFile("data.bin")[0], bytes_[0]);
}

TEST_F(FCFileMappingTest, NothingToMapIsRefused) {
    FCFileMapping map;
    EXPECT_FALSE(map.openRead("T:\\missing.bin"));
    EXPECT_FALSE(map.openRead(nullptr));
    // An empty file, or one that a read/write open has just made, has no
    // bytes to map: the open fails instead of mapping nothing.
    EXPECT_FALSE(map.openRead("T:\\empty.bin"));
    EXPECT_FALSE(map.open("T:\\empty.bin", pf::PAGE_READWRITE));
    EXPECT_FALSE(map.open("T:\\new.bin", pf::PAGE_READWRITE));
    EXPECT_TRUE(drive_.exists("new.bin"));
    EXPECT_FALSE(map.isOpen());
    EXPECT_EQ(map.getView(0, 1), nullptr);
    EXPECT_FALSE(map.close());
}

}  // namespace
