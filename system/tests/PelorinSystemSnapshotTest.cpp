// The system object's snapshot settings: the short and extended parameter
// texts, the destination folders of the folder kinds (sub-folder names that
// leave their folder refused), the write check with its cache and its
// failures, and the shot names that never replace an earlier shot.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCFileUty.h"
#include "platform/files/FileHandle.h"
#include "platform/kernel/LastError.h"
#include "platform/system/SpecialFolders.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/ScopedFreeSpace.h"
#include "host/tests/ShellCommands.h"
#include "system/tests/KbqTestSupport.h"

namespace {

using Snap = PelorinSnapshotSettings;
using platform::testing::ScopedFileFailure;
using platform::testing::ScopedFreeSpace;

class PelorinSystemSnapshot : public kbq_test::PelorinLoadFixture {
protected:
    PelorinSystemSnapshot() { startSmallRun(); }

    void prepare(const std::string& text) {
        onScenario([&] { pelorin_->ssPrepare(FCString(text.c_str())); });
    }
    int check() {
        int result = -100;
        onScenario([&] { result = pelorin_->ssCheckWrite(); });
        return result;
    }
    std::string userSetting() {
        FCString text;
        onScenario([&] { pelorin_->loadUserSettings(text, "snapshot", "", false, 0); });
        return text.getText();
    }
    std::string userDataFolder() {
        FCString folder;
        onScenario([&] { pelorin_->getFolder(UxAdvSystem::kFolderUserData, folder, 0, 0); });
        return folder.getText();
    }
    const Snap& settings() const { return pelorin_->ssSettings(); }
};

TEST_F(PelorinSystemSnapshot, ShortFormTakesTheFieldsAndKeepsNothing) {
    prepare("640,480,0x000000,1,0,1,snap,*");
    EXPECT_TRUE(pelorin_->ssIsPrepare());
    EXPECT_TRUE(pelorin_->ssIsKeepAspectRatio());
    EXPECT_TRUE(pelorin_->ssIsReplaceFilename());
    EXPECT_EQ(settings().width, 640);
    EXPECT_EQ(settings().height, 480);
    EXPECT_EQ(settings().fillColor, 0u);
    EXPECT_EQ(pelorin_->ssFormat(), 1);
    EXPECT_EQ(pelorin_->ssBound(), 0);
    EXPECT_STREQ(settings().folder.getText(), "snap");
    EXPECT_STREQ(settings().pattern.getText(), "$Y$$M$$D$.$h$$m$$s$.$ms$");
    EXPECT_EQ(settings().folderKind, 0);
    EXPECT_EQ(settings().coverLayer, -1);
    EXPECT_EQ(settings().shutterSound, -1);
    EXPECT_EQ(userSetting(), "");

    // An empty pattern with the GYU format, blanks around the fields, a
    // colour as the Windows colour value it is (blue 0x10, green 0x20, red
    // 0x30), the top byte dropped.
    prepare(" 320 , 240 ,\t0x7F102030 , 0, 2, 0, shots ,");
    EXPECT_FALSE(pelorin_->ssIsKeepAspectRatio());
    EXPECT_EQ(settings().fillColor, 0x102030u);
    EXPECT_EQ(pelorin_->ssBound(), 2);
    EXPECT_STREQ(settings().folder.getText(), "shots");
    EXPECT_STREQ(settings().pattern.getText(), "$Y$$M$$D$.$h$$m$$s$.$ms$.gyu");
}

TEST_F(PelorinSystemSnapshot, ExtendedFormInTheUserDataFolderIsSaved) {
    const std::string text = "-2,3,800,600,0xff0000,0,1,1,shots,,shot_*.png,60,10,20,120,90,500,4";
    prepare(text);
    EXPECT_EQ(settings().folderKind, 3);
    EXPECT_EQ(std::string(settings().folder.getText()), userDataFolder() + "shots\\");
    EXPECT_STREQ(settings().subFolder.getText(), "shots");
    EXPECT_STREQ(settings().pattern.getText(), "shot_$Y$$M$$D$.$h$$m$$s$.$ms$.png");
    EXPECT_EQ(settings().fillColor, 0xFF0000u) << "a Windows colour value: blue";
    EXPECT_EQ(settings().coverLayer, 60);
    EXPECT_EQ(settings().coverX, 10);
    EXPECT_EQ(settings().coverY, 20);
    EXPECT_EQ(settings().coverWidth, 120);
    EXPECT_EQ(settings().coverHeight, 90);
    EXPECT_EQ(settings().coverTime, 500);
    EXPECT_EQ(settings().shutterSound, 4);
    EXPECT_EQ(userSetting(), text);

    // An empty cover layer keeps -1.
    prepare("-2,4,0,0,0,0,0,0,,U:\\game\\out,,");
    EXPECT_EQ(settings().coverLayer, -1);
    EXPECT_STREQ(settings().folder.getText(), "U:\\game\\out\\");
}

TEST_F(PelorinSystemSnapshot, DestinationFoldersOfTheKinds) {
    std::string pictures;
    const bool havePictures = pf::SHGetSpecialFolderPathA(pf::CSIDL_MYPICTURES, pictures);
    const struct {
        int kind;
        const char* given;
        const char* name;
        std::string folder;  // empty: refused
    } cases[] = {
        {0, "out", "x", "out"},
        {4, "out", "x", "out\\"},
        {4, "out\\", "x", "out\\"},
        {3, "", "shots", userDataFolder() + "shots\\"},
        {3, "", "a\\b\\", userDataFolder() + "a\\b\\"},
        {3, "", "..\\up", ""},
        {3, "", "a\\..\\..\\up", ""},
        {3, "", "C:\\elsewhere", ""},
        {3, "", "\\root", ""},
        {1, "", "..", ""},
        {2, "", "/etc", ""},
        {1, "", "mine", havePictures ? pictures + "\\mine\\" : ""},
        {2, "", "ours", havePictures ? pictures + "\\ours\\" : ""},
    };
    for (const auto& c : cases) {
        FCString folder(c.given);
        bool accepted = false;
        onScenario([&] { accepted = pelorin_->ssGetDestFolder(folder, c.kind, c.name); });
        EXPECT_EQ(accepted, !c.folder.empty()) << c.kind << " " << c.name;
        EXPECT_EQ(std::string(folder.getText()), c.folder) << c.kind << " " << c.name;
    }
}

TEST_F(PelorinSystemSnapshot, WriteCheckIsCachedAndLeavesNoProbe) {
    // Not prepared: 1, not kept, so the first check after preparing looks.
    EXPECT_EQ(check(), Snap::kWriteNotPrepared);
    EXPECT_EQ(settings().writeCheck, Snap::kWriteUnchecked);

    // The folder's own files survive the check (one named as a probe is),
    // and no probe is left behind.
    drive_.writeFile("game/shots/new/_keep", "mine");
    prepare("-2,4,0,0,0,0,0,0,,U:\\game\\shots\\new,,");
    EXPECT_EQ(check(), Snap::kWriteOk);
    EXPECT_EQ(drive_.readFile("game/shots/new/_keep"), "mine");
    EXPECT_EQ(host::test::commandOutput("ls -A '" + drive_.hostPath("game/shots/new") + "'"), "_keep\n");

    // Kept: the folder is not looked at again.
    {
        ScopedFileFailure denied(pf::FileCall::Open, 1, pf::ERROR_ACCESS_DENIED);
        EXPECT_EQ(check(), Snap::kWriteOk);
        pf::clearFileFailures();  // it was meant not to happen
    }
    onScenario([&] { pelorin_->ssInitCheckWrite(); });
    {
        ScopedFileFailure denied(pf::FileCall::Open, 1, pf::ERROR_ACCESS_DENIED);
        EXPECT_EQ(check(), Snap::kWriteFileDenied);
    }
    EXPECT_EQ(check(), Snap::kWriteFileDenied);
    {
        prepare("-2,4,0,0,0,0,0,0,,U:\\game\\shots\\new,,");
        ScopedFileFailure broken(pf::FileCall::Open, 1, pf::ERROR_SHARING_VIOLATION);
        EXPECT_EQ(check(), Snap::kWriteFileFailed);
    }
}

TEST_F(PelorinSystemSnapshot, FolderFailuresAndLowSpace) {
    prepare("-2,4,0,0,0,0,0,0,,U:\\game\\made\\deeper,,");
    {
        ScopedFileFailure denied(pf::FileCall::CreateFolder, 1, pf::ERROR_ACCESS_DENIED);
        EXPECT_EQ(check(), Snap::kWriteFolderDenied);
    }
    EXPECT_FALSE(drive_.exists("game/made"));
    prepare("-2,4,0,0,0,0,0,0,,U:\\game\\made\\deeper,,");
    {
        ScopedFileFailure broken(pf::FileCall::CreateFolder, 2, pf::ERROR_DISK_FULL);
        EXPECT_EQ(check(), Snap::kWriteFolderFailed);
    }
    // A refused sub-folder name leaves no folder to write to.
    prepare("-2,3,0,0,0,0,0,0,..\\..\\out,,");
    EXPECT_EQ(check(), Snap::kWriteFolderFailed);

    // 19 MiB free: looked at again on every call until there is room.
    prepare("-2,4,0,0,0,0,0,0,,U:\\game\\room,,");
    {
        ScopedFreeSpace full(19u << 20);
        EXPECT_EQ(check(), Snap::kWriteLowSpace);
        EXPECT_EQ(check(), Snap::kWriteLowSpace);
    }
    {
        ScopedFreeSpace room(Snap::kMinFreeBytes);
        EXPECT_EQ(check(), Snap::kWriteOk);
    }
    EXPECT_TRUE(drive_.exists("game/room"));
}

TEST_F(PelorinSystemSnapshot, ShotNamesNeverReplaceAnEarlierShot) {
    prepare("-2,4,0,0,0,0,0,1,,U:\\game\\shots,shot_*.png,");
    pf::SYSTEMTIME now{};
    now.wYear = 2026;
    now.wMonth = 3;
    now.wDay = 4;
    now.wHour = 5;
    now.wMinute = 6;
    now.wSecond = 7;
    now.wMilliseconds = 8;
    FCString path;
    bool made = false;
    onScenario([&] { made = pelorin_->ssMakeShotPath(path, now); });
    ASSERT_TRUE(made);
    EXPECT_STREQ(path.getText(), "U:\\game\\shots\\shot_20260304.050607.008.png");

    drive_.writeFile("game/shots/shot_20260304.050607.008.png", "first");
    onScenario([&] { made = pelorin_->ssMakeShotPath(path, now); });
    ASSERT_TRUE(made);
    EXPECT_STREQ(path.getText(), "U:\\game\\shots\\shot_20260304.050607.008.00000000.png");
    EXPECT_EQ(drive_.readFile("game/shots/shot_20260304.050607.008.png"), "first");
    // The name is held for the shot, so the next one gets the next counter.
    onScenario([&] { made = pelorin_->ssMakeShotPath(path, now); });
    EXPECT_STREQ(path.getText(), "U:\\game\\shots\\shot_20260304.050607.008.00000001.png");
}

}  // namespace
