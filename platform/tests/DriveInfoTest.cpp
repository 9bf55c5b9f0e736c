/*
 * Checks the volume and free space queries on host folders bound to drive letters. Each test has a
 * temporary drive T, and Q is bound to a folder inside it when a second drive is needed. Bindings
 * of Q are made by free functions and not held by an object, so a test that binds Q also unbinds
 * it at its end.
 */
#include "platform/files/DriveInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

TEST(DriveInfoTest, VolumeOfABoundDrive) {
    TempDrive base('T');
    const std::string disc = base.hostPath("GAME_DISC");
    ASSERT_EQ(::mkdir(disc.c_str(), 0755), 0);
    ASSERT_TRUE(pf::bindDrive('Q', disc, pf::DRIVE_CDROM));

    char label[64] = {};
    char fileSystem[24] = {};
    pf::DWORD serial = 0;
    pf::DWORD component = 0;
    pf::DWORD flags = 0;
    ASSERT_TRUE(pf::GetVolumeInformationA("Q:\\", label, sizeof label, &serial, &component, &flags, fileSystem,
                                         sizeof fileSystem));
    // The label is the name of the bound host folder.
    EXPECT_STREQ(label, "GAME_DISC");
    EXPECT_GT(component, 0u);
    EXPECT_TRUE(flags & pf::FILE_CASE_PRESERVED_NAMES);
    EXPECT_NE(fileSystem[0], '\0');
    // The label of the same disc through its other forms.
    EXPECT_TRUE(pf::GetVolumeInformationA("q:", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(label, "GAME_DISC");
    // "GAME_DISC" needs nine bytes and a terminator, so a buffer of 5 is refused with
    // ERROR_BAD_LENGTH.
    EXPECT_FALSE(pf::GetVolumeInformationA("Q:\\", label, 5, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_BAD_LENGTH);
    pf::unbindDrive('Q');
}

TEST(DriveInfoTest, FreeSpaceAgreesBetweenBothForms) {
    TempDrive drive('T');
    drive.writeFile("sub/x", "");
    pf::UINT64 available = 0, total = 0, free = 0;
    ASSERT_TRUE(pf::GetDiskFreeSpaceExA("T:", &available, &total, &free));
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
    // The space open to the caller can be less than the free space, since the host may hold some
    // back, but never more.
    EXPECT_LE(available, free);
    ASSERT_TRUE(pf::GetDiskFreeSpaceExA("T:\\sub\\", nullptr, &total, nullptr));

    pf::DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    ASSERT_TRUE(pf::GetDiskFreeSpaceA("T:", &sectors, &bytes, &freeClusters, &clusters));
    EXPECT_EQ(bytes, 512u);
    EXPECT_GT(sectors, 0u);
    // The cluster count is only 32 bits wide, so the product is not compared when it stands at its
    // highest value. The multiplication starts in 64 bits: 10,000,000 clusters of 8 sectors of 512
    // bytes are already 40,960,000,000 bytes.
    if (clusters != 0xFFFFFFFFu) {
        EXPECT_EQ(pf::UINT64{clusters} * sectors * bytes, total);
    }
}

TEST(DriveInfoTest, Failures) {
    TempDrive drive('T');
    drive.writeFile("file", "");
    char label[64];
    const struct {
        const char* root;
        pf::DWORD error;
    } cases[] = {
        {"Q:\\", pf::ERROR_PATH_NOT_FOUND},
        {"T:\\file", pf::ERROR_INVALID_NAME},
        {"\\\\server\\share\\", pf::ERROR_BAD_NETPATH},
    };
    // The first case expects an unbound drive, so a binding that may still be there goes first.
    pf::unbindDrive('Q');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_FALSE(pf::GetVolumeInformationA(c.root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
        EXPECT_EQ(pf::GetLastError(), c.error);
    }
    EXPECT_FALSE(pf::GetDiskFreeSpaceExA("T:\\file", nullptr, nullptr, nullptr));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_DIRECTORY);
    // Binding succeeds although the folder does not exist. Only the later query fails, with
    // ERROR_NOT_READY.
    ASSERT_TRUE(pf::bindDrive('Q', drive.hostPath("missing")));
    EXPECT_FALSE(pf::GetDiskFreeSpaceExA("Q:", nullptr, nullptr, nullptr));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_NOT_READY);
    pf::unbindDrive('Q');
}

}  // namespace
