/*
 * Binds host folders to drive letters and asks UxDriveInfo about them, both through objects that
 * hold one drive's values and through the static search functions. The fixture sets up four drives
 * that differ in label, contents and type, so that a search has to pass over some of them. Drive
 * numbers count from 0 for A, which is why the expectations are written as letter differences.
 */
#include "foundation/UxDriveInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "foundation/FCPathName.h"
#include "platform/files/PathMap.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// Discs bound to drives P, Q and R for the length of a test; R's folder is
// missing, as a drive without its disc.
class UxDriveInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Bindings are not part of the fixture object, so they are cleared before the test as well
        // as after it.
        for (char letter = 'P'; letter <= 'S'; ++letter) pf::unbindDrive(letter);
        base_.writeFile("GAME_DISC/movie/op.avi", "");
        base_.writeFile("OTHER/movie/op.avi", "");
        base_.writeFile("GAME_DISC2/readme", "");
        // The folder's name serves as the volume label, as the test for "GAME_DISC" on Q shows.
        ASSERT_TRUE(pf::bindDrive('P', base_.hostPath("OTHER"), pf::DRIVE_CDROM));
        ASSERT_TRUE(pf::bindDrive('Q', base_.hostPath("GAME_DISC"), pf::DRIVE_CDROM));
        ASSERT_TRUE(pf::bindDrive('R', base_.hostPath("EMPTY_TRAY"), pf::DRIVE_CDROM));
        // Removable instead of CD-ROM, so that a search by type has a drive to leave out.
        ASSERT_TRUE(pf::bindDrive('S', base_.hostPath("GAME_DISC2"), pf::DRIVE_REMOVABLE));
    }
    void TearDown() override {
        for (char letter = 'P'; letter <= 'S'; ++letter) pf::unbindDrive(letter);
    }

    TempDrive base_{'T'};
};

TEST_F(UxDriveInfoTest, ReadsTypeVolumeAndFreeSpace) {
    UxDriveInfo info;
    // A full file path will do; the root is cut from it.
    EXPECT_TRUE(info.update("Q:\\movie\\op.avi"));
    EXPECT_STREQ(info.getRoot().getText(), "Q:\\");
    EXPECT_EQ(info.getDriveType(), pf::DRIVE_CDROM);
    EXPECT_STREQ(info.getVolumeLabel().getText(), "GAME_DISC");
    EXPECT_FALSE(info.getFileSystemName().isEmpty());
    EXPECT_GT(info.getTotalBytes(), 0u);
    EXPECT_LE(info.getFreeBytesAvailable(), info.getTotalFreeBytes());
    EXPECT_EQ(info.getBytesPerSector(), 512u);

    // Only what the flags ask for.
    UxDriveInfo typeOnly;
    // With flags 0 the result is false, yet the drive type is still filled in.
    EXPECT_FALSE(typeOnly.set(FCPathName("Q:\\movie\\"), 0));
    EXPECT_EQ(typeOnly.getDriveType(), pf::DRIVE_CDROM);
    EXPECT_TRUE(typeOnly.getVolumeLabel().isEmpty());
    EXPECT_EQ(typeOnly.getTotalBytes(), 0u);

    // A drive without its disc: the values are cleared.
    UxDriveInfo tray;
    // The type comes from the binding and is known without the disc, even though the update fails.
    EXPECT_FALSE(tray.update("R:\\"));
    EXPECT_EQ(tray.getDriveType(), pf::DRIVE_CDROM);
    EXPECT_TRUE(tray.getVolumeLabel().isEmpty());
    EXPECT_EQ(tray.getTotalBytes(), 0u);
    EXPECT_EQ(tray.getSerialNumber(), 0u);
}

TEST_F(UxDriveInfoTest, LabelsFilesAndTheDriveSearch) {
    EXPECT_TRUE(UxDriveInfo::hasVolumeLabel("Q:\\", "GAME_DISC"));
    EXPECT_FALSE(UxDriveInfo::hasVolumeLabel("Q:\\", "game_disc"));  // exactly
    // A null label sets no condition, and so does a null file name below.
    EXPECT_TRUE(UxDriveInfo::hasVolumeLabel("Q:\\", nullptr));
    EXPECT_TRUE(UxDriveInfo::hasFile("Q:\\", "movie\\op.avi"));
    // The root and the name are joined properly whether the backslash ends the one or begins the
    // other.
    EXPECT_TRUE(UxDriveInfo::hasFile("Q:", "\\movie\\op.avi"));
    EXPECT_FALSE(UxDriveInfo::hasFile("Q:\\", "movie\\ed.avi"));
    EXPECT_TRUE(UxDriveInfo::hasFile("Q:\\", nullptr));

    // The iterator carries the position between calls and must start at 0. Once the search has
    // returned -1, a further call returns -1 again.
    int iterator = 0;
    std::string cdroms;
    for (int d = UxDriveInfo::nextDrive(iterator, pf::DRIVE_CDROM); d >= 0;
         d = UxDriveInfo::nextDrive(iterator, pf::DRIVE_CDROM)) {
        cdroms += static_cast<char>('A' + d);
    }
    // R is listed although its folder is missing, because the search goes by type. Using find()
    // allows for other CD-ROM drives outside P to S.
    EXPECT_NE(cdroms.find("PQR"), std::string::npos);
    EXPECT_EQ(cdroms.find('S'), std::string::npos);
    EXPECT_EQ(UxDriveInfo::nextDrive(iterator, pf::DRIVE_CDROM), -1);

    // P holds the file as well, but its label is OTHER, so the search goes on to Q. Without a
    // label P wins as the first match.
    EXPECT_EQ(UxDriveInfo::findDrive("GAME_DISC", "movie\\op.avi", pf::DRIVE_CDROM), 'Q' - 'A');
    EXPECT_EQ(UxDriveInfo::findDrive(nullptr, "movie\\op.avi", pf::DRIVE_CDROM), 'P' - 'A');
    // The label is on S, which the type filter excludes; kAnyDrive finds it.
    EXPECT_EQ(UxDriveInfo::findDrive("GAME_DISC2", nullptr, pf::DRIVE_CDROM), -1);
    EXPECT_EQ(UxDriveInfo::findDrive("GAME_DISC2", nullptr, UxDriveInfo::kAnyDrive), 'S' - 'A');
    UxDriveInfo::DriveSet found;
    // The return value is still the first match, while the set receives every match.
    EXPECT_EQ(UxDriveInfo::findDrive(nullptr, "movie\\op.avi", UxDriveInfo::kAnyDrive, &found), 'P' - 'A');
    EXPECT_EQ(found, (UxDriveInfo::DriveSet{'P' - 'A', 'Q' - 'A'}));
}

}  // namespace
