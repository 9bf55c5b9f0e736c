// The read overlay: a game folder with "res" and "other", a patch folder
// holding some of their files; reads of listed folders find the patch's
// copy, everything else (writes, other folders, names that climb out, links
// that lead away, folders) the game's own.
#include "platform/files/ReadOverlay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/TempDrive.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::TempDrive;

class ReadOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        drive_.writeFile("game/res/g/a.gyu", "game a");
        drive_.writeFile("game/res/g/b.gyu", "game b");
        drive_.writeFile("game/other/c.txt", "game c");
        drive_.writeFile("secret.txt", "secret");
        drive_.writeFile("user/patch/res/g/A.GYU", "patch a");
        drive_.writeFile("user/patch/res/g/new.gyu", "patch new");
        drive_.writeFile("user/patch/other/c.txt", "patch c");
        drive_.writeFile("user/patch/secret.txt", "patch secret");
        fs::create_directories(drive_.hostPath("user/patch/res/g/folder.gyu"));
        fs::create_symlink(drive_.hostPath("secret.txt"), drive_.hostPath("user/patch/res/g/b.gyu"));
        ASSERT_TRUE(pf::setReadOverlay("V:\\game", "V:\\user\\patch\\", {"res", "kbq"}));
    }
    void TearDown() override { pf::clearReadOverlay(); }

    // The file's bytes as a plain read finds them; "" when it cannot open.
    static std::string readAll(const char* path, pf::DWORD access = pf::GENERIC_READ) {
        const pf::HANDLE file = pf::CreateFileA(path, access, pf::FILE_SHARE_READ, pf::OPEN_EXISTING, 0);
        if (file == pf::INVALID_HANDLE_VALUE) return "";
        char buffer[64] = {};
        pf::DWORD read = 0;
        pf::ReadFile(file, buffer, sizeof buffer, &read);
        pf::CloseHandle(file);
        return std::string(buffer, read);
    }

    TempDrive drive_{'V'};
};

TEST_F(ReadOverlayTest, ReadsOfListedFoldersFindThePatchFirst) {
    const struct {
        const char* path;
        const char* bytes;
    } cases[] = {
        {"V:\\game\\res\\g\\a.gyu", "patch a"},
        {"V:\\GAME\\Res\\g\\A.GYU", "patch a"},
        {"V:\\game\\res\\g\\new.gyu", "patch new"},
        {"V:\\game\\res\\x\\..\\g\\a.gyu", "patch a"},
        // Not a listed folder, or not below the base at all.
        {"V:\\game\\other\\c.txt", "game c"},
        {"V:\\secret.txt", "secret"},
        {"V:\\game\\res\\..\\..\\secret.txt", "secret"},
        // A link in the patch that leads out of it is passed over.
        {"V:\\game\\res\\g\\b.gyu", "game b"},
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(c.path), c.bytes) << c.path;
    EXPECT_EQ(pf::GetFileAttributesA("V:\\game\\res\\g\\new.gyu"), pf::FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(pf::GetFileAttributesA("V:\\game\\res\\g\\folder.gyu"), pf::INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(pf::GetFileAttributesA("V:\\game\\other\\missing"), pf::INVALID_FILE_ATTRIBUTES);

    pf::clearReadOverlay();
    EXPECT_EQ(readAll("V:\\game\\res\\g\\a.gyu"), "game a");
    EXPECT_EQ(pf::GetFileAttributesA("V:\\game\\res\\g\\new.gyu"), pf::INVALID_FILE_ATTRIBUTES);
}

TEST_F(ReadOverlayTest, WritesAndCreationsKeepTheGamesOwnFile) {
    EXPECT_EQ(readAll("V:\\game\\res\\g\\a.gyu", pf::GENERIC_READ | pf::GENERIC_WRITE), "game a");
    const pf::HANDLE file =
        pf::CreateFileA("V:\\game\\res\\g\\new.gyu", pf::GENERIC_WRITE, 0, pf::CREATE_ALWAYS, 0);
    ASSERT_NE(file, pf::INVALID_HANDLE_VALUE);
    pf::DWORD written = 0;
    pf::WriteFile(file, "mine", 4, &written);
    pf::CloseHandle(file);
    EXPECT_EQ(drive_.readFile("game/res/g/new.gyu"), "mine");
    EXPECT_EQ(drive_.readFile("user/patch/res/g/new.gyu"), "patch new");
    // The patch still comes first for reads.
    EXPECT_EQ(readAll("V:\\game\\res\\g\\new.gyu"), "patch new");
}

TEST_F(ReadOverlayTest, RefusesWhatCannotBeMapped) {
    EXPECT_FALSE(pf::setReadOverlay("V:\\game", "V:\\user\\patch", {}));
    EXPECT_FALSE(pf::setReadOverlay("V:\\game", nullptr, {"res"}));
    EXPECT_FALSE(pf::setReadOverlay("Q:\\unbound", "V:\\user\\patch", {"res"}));
    EXPECT_EQ(readAll("V:\\game\\res\\g\\a.gyu"), "game a") << "a refused overlay leaves none";
}

}  // namespace
