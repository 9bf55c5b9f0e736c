/*
 * Checks how Windows paths become host paths and back, along with the calls that report the
 * current folder, drives, program file and temporary folder. Full paths are worked out from text
 * alone; mapToHost then looks each part up on disk and reports what exists. Drive bindings, the
 * current folder and the active code page belong to the whole process, so a test sets those it
 * relies on before it asks. The fixture provides drive T: and makes T:\game the current folder.
 */
#include "platform/files/PathMap.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/text/CodePage.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/TempDrive.h"
#include "platform/files/internal/HostPath.h"

namespace {

// "表示" in code page 932; the trail byte of the first character is "\".
const char kHyoujiCp932[] = "\x95\x5C\x8E\xA6";
// The same two characters as they are spelt on disk, three bytes each instead of two.
const char kHyoujiUtf8[] = "\xE8\xA1\xA8\xE7\xA4\xBA";

// A return of n below the buffer size is a length without the terminator. Zero means failure and a
// larger n is the size needed, so both give the marker text, which no expected path equals.
std::string fullPath(const std::string& path) {
    char buffer[pf::MAX_PATH] = {};
    const pf::DWORD n = pf::GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return n != 0 && n < sizeof buffer ? std::string(buffer, n) : "<failed>";
}

std::string currentFolder() {
    char buffer[pf::MAX_PATH] = {};
    const pf::DWORD n = pf::GetCurrentDirectoryA(sizeof buffer, buffer);
    return n != 0 && n < sizeof buffer ? std::string(buffer, n) : "<failed>";
}

class PathMap : public ::testing::Test {
protected:
    // The mixed case of the stored names lets later lookups in another case prove that matching
    // ignores it.
    void SetUp() override {
        drive.writeFile("game/Res/G/0123.GYU", "x");
        ASSERT_TRUE(pf::SetCurrentDirectoryA("T:\\game"));
    }
    pf::testing::TempDrive drive{'T'};
};

TEST_F(PathMap, FullPathsAreMadeByText) {
    struct Case {
        const char* path;
        const char* full;
    };
    const Case cases[] = {
        {"data\\x.gyu", "T:\\game\\data\\x.gyu"},
        {"data/x.gyu", "T:\\game\\data\\x.gyu"},
        {"..\\x", "T:\\x"},
        {"..\\..\\..\\x", "T:\\x"},
        {".\\a\\.\\b\\", "T:\\game\\a\\b\\"},
        {"a\\\\b", "T:\\game\\a\\b"},
        {".", "T:\\game"},
        {"\\top", "T:\\top"},
        {"T:rel", "T:\\game\\rel"},
        {"T:", "T:\\game"},
        {"C:rel", "C:\\rel"},
        {"c:/Mixed/Case//x", "c:\\Mixed\\Case\\x"},
        {"T:\\", "T:\\"},
        {"T:\\a\\..\\..", "T:\\"},
        {"\\\\srv\\share\\a\\..\\b", "\\\\srv\\share\\b"},
        {"*.gyu", "T:\\game\\*.gyu"},
    };
    for (const Case& c : cases) EXPECT_EQ(fullPath(c.path), c.full) << c.path;
}

TEST_F(PathMap, FullPathBufferAndFilePart) {
    char buffer[32];
    char* filePart = nullptr;
    // "T:\game\" is 8 characters, "d\" 2 and "x.gyu" 5, which makes 15.
    EXPECT_EQ(pf::GetFullPathNameA("d\\x.gyu", sizeof buffer, buffer, &filePart), 15u);  // T:\game\d\x.gyu
    EXPECT_STREQ(filePart, "x.gyu");
    EXPECT_EQ(pf::GetFullPathNameA("d\\", sizeof buffer, buffer, &filePart), 10u);
    // A path that ends in a backslash has no file part, so the pointer is cleared rather than left
    // at its earlier value.
    EXPECT_EQ(filePart, nullptr);

    // Too small: the size needed, terminator included; the buffer untouched.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(pf::GetFullPathNameA("d\\x.gyu", 15, buffer, nullptr), 16u);
    EXPECT_EQ(buffer[0], '#');
    // Fifteen characters and the terminator fit exactly.
    EXPECT_EQ(pf::GetFullPathNameA("d\\x.gyu", 16, buffer, nullptr), 15u);

    // The file part of a multibyte name starts at the character, not after
    // a trail byte that looks like "\".
    const std::string name = std::string("T:\\") + kHyoujiCp932 + ".txt";
    ASSERT_EQ(pf::GetFullPathNameA(name.c_str(), sizeof buffer, buffer, &filePart), name.size());
    // The trail byte 0x5C sits at index 4; a search byte by byte would take it for the last
    // separator and answer buffer + 5.
    EXPECT_EQ(filePart, buffer + 3);
}

TEST_F(PathMap, ComponentsMatchWithoutRegardToCase) {
    pf::HostPath host;
    ASSERT_EQ(pf::mapToHost("t:\\GAME\\res\\g\\0123.gyu", host), 0u);
    EXPECT_TRUE(host.exists);
    EXPECT_FALSE(host.isFolder);
    // The result carries the spelling on disk, not the one asked for.
    EXPECT_EQ(host.path, drive.hostPath("game/Res/G/0123.GYU"));

    // A new name keeps the spelling it was given, below the folders found.
    ASSERT_EQ(pf::mapToHost("RES/g/New.Gyu", host), 0u);
    EXPECT_FALSE(host.exists);
    EXPECT_TRUE(host.folderExists);
    EXPECT_EQ(host.path, drive.hostPath("game/Res/G/New.Gyu"));
    EXPECT_EQ(host.givenName, "New.Gyu");
}

// Both files can exist only on a host file system that tells case apart. "A.TXT" equals neither
// name exactly, so byte order decides, and "A" (0x41) comes before "a" (0x61).
TEST_F(PathMap, ExactSpellingWinsThenTheFirstInByteOrder) {
    drive.writeFile("pair/a.txt", "lower");
    drive.writeFile("pair/A.txt", "upper");
    pf::HostPath host;
    ASSERT_EQ(pf::mapToHost("T:\\pair\\a.txt", host), 0u);
    EXPECT_EQ(host.path, drive.hostPath("pair/a.txt"));
    ASSERT_EQ(pf::mapToHost("T:\\pair\\A.TXT", host), 0u);
    EXPECT_EQ(host.path, drive.hostPath("pair/A.txt"));
}

TEST_F(PathMap, MissingPartsTellWhichErrorApplies) {
    struct Case {
        const char* path;
        bool folderExists;
        pf::DWORD error;
    };
    // A file used as a folder counts as a missing folder, and a trailing backslash is enough to
    // use it so.
    const Case cases[] = {
        {"T:\\game\\none.gyu", true, pf::ERROR_FILE_NOT_FOUND},
        {"T:\\game\\nodir\\none.gyu", false, pf::ERROR_PATH_NOT_FOUND},
        {"T:\\game\\res\\g\\0123.gyu\\x", false, pf::ERROR_PATH_NOT_FOUND},
        {"T:\\game\\res\\g\\0123.gyu\\", false, pf::ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        pf::HostPath host;
        // A missing file is not a failure of the mapping: the call returns 0 and the fields of
        // `host` tell what was found, from which missingPathError picks the code.
        ASSERT_EQ(pf::mapToHost(c.path, host), 0u) << c.path;
        EXPECT_FALSE(host.exists) << c.path;
        EXPECT_EQ(host.folderExists, c.folderExists) << c.path;
        EXPECT_EQ(pf::missingPathError(host), c.error) << c.path;
    }
}

TEST_F(PathMap, PathsThatCannotLieOnTheHost) {
    // Makes sure that Q: is unbound, whatever was bound before.
    pf::unbindDrive('Q');
    pf::testing::TempDrive other{'R'};
    // Binding to a folder that does not exist succeeds. Its paths then report "not ready", like a
    // drive without a disc, while an unbound letter reports a missing path.
    ASSERT_TRUE(pf::bindDrive('R', other.host() + "/no-such-disc"));
    struct Case {
        const char* path;
        pf::DWORD error;
    };
    const Case cases[] = {
        {"Q:\\x", pf::ERROR_PATH_NOT_FOUND},
        {"R:\\x", pf::ERROR_NOT_READY},
        {"\\\\server\\share\\x", pf::ERROR_BAD_NETPATH},
        {"T:\\a|b", pf::ERROR_INVALID_NAME},
        {"T:\\a?b\\c", pf::ERROR_INVALID_NAME},
        {"T:\\a:b", pf::ERROR_INVALID_NAME},
        {"T:\\a\tb", pf::ERROR_INVALID_NAME},
        {"T:\\\x81", pf::ERROR_INVALID_NAME},  // a lead byte without its trail
        {"", pf::ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        pf::HostPath host;
        EXPECT_EQ(pf::mapToHost(c.path, host), c.error) << c.path;
    }
    pf::HostPath host;
    // Null is a bad argument, whereas the empty string above is a path that cannot be found.
    EXPECT_EQ(pf::mapToHost(nullptr, host), pf::ERROR_INVALID_PARAMETER);
}

TEST_F(PathMap, CodePageNamesAreUtf8OnDisk) {
    // The name holds a 0x5C byte that is half of a character; splitting there would look for two
    // folders that do not exist.
    const std::string folder = std::string("T:\\") + kHyoujiCp932;
    drive.writeFile(std::string(kHyoujiUtf8) + "/f", "");
    pf::HostPath host;
    ASSERT_EQ(pf::mapToHost((folder + "\\f").c_str(), host), 0u);
    EXPECT_TRUE(host.exists);
    EXPECT_EQ(host.path, drive.hostPath(std::string(kHyoujiUtf8) + "/f"));

    // And back: the current folder is given out in the code page.
    ASSERT_TRUE(pf::SetCurrentDirectoryA(folder.c_str()));
    EXPECT_EQ(currentFolder(), folder);

    // The current folder is still the Japanese one when the code page changes, and the last check
    // depends on that.
    ASSERT_TRUE(pf::setActiveCodePage(pf::CP_WESTERN));
    drive.writeFile("caf\xC3\xA9.txt", "");
    ASSERT_EQ(pf::mapToHost("T:\\CAF\xC9.TXT", host), 0u);  // É in 1252
    EXPECT_EQ(host.path, drive.hostPath("caf\xC3\xA9.txt"));
    // The current folder's name has no form in 1252.
    EXPECT_EQ(pf::GetCurrentDirectoryA(0, nullptr), 0u);
    // A size query normally returns the bytes needed, so 0 can only mean failure and the reason is
    // in the last error.
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_NO_UNICODE_TRANSLATION);
}

TEST_F(PathMap, CurrentFolderKeepsTheGivenSpelling) {
    EXPECT_EQ(currentFolder(), "T:\\game");
    ASSERT_TRUE(pf::SetCurrentDirectoryA("res\\G\\"));
    // "res" stays as typed although the disk has "Res", and the trailing backslash is dropped.
    // Only a root keeps its own.
    EXPECT_EQ(currentFolder(), "T:\\game\\res\\G");
    ASSERT_TRUE(pf::SetCurrentDirectoryA("T:\\"));
    EXPECT_EQ(currentFolder(), "T:\\");

    // "T:\" takes 3 characters plus the terminator. The three-byte buffer below is one short and
    // gets the same answer.
    EXPECT_EQ(pf::GetCurrentDirectoryA(0, nullptr), 4u);
    char small[3];
    EXPECT_EQ(pf::GetCurrentDirectoryA(sizeof small, small), 4u);

    struct Case {
        const char* path;
        pf::DWORD error;
    };
    const Case failures[] = {
        {"T:\\nothing", pf::ERROR_FILE_NOT_FOUND},
        {"T:\\nothing\\deeper", pf::ERROR_PATH_NOT_FOUND},
        {"T:\\game\\res\\g\\0123.gyu", pf::ERROR_DIRECTORY},
    };
    for (const Case& c : failures) {
        // Cleared so that a code left by the previous case cannot pass for this one's.
        pf::SetLastError(0);
        EXPECT_FALSE(pf::SetCurrentDirectoryA(c.path)) << c.path;
        EXPECT_EQ(pf::GetLastError(), c.error) << c.path;
    }
    // None of the failed changes moved the current folder.
    EXPECT_EQ(currentFolder(), "T:\\");
}

TEST_F(PathMap, HostPathsMapBackThroughTheClosestDrive) {
    pf::testing::TempDrive inner{'U'};
    // U: now lies inside T:, so a host path below "game" belongs to both drives and the deeper
    // root must win.
    ASSERT_TRUE(pf::bindDrive('U', drive.hostPath("game")));
    struct Case {
        std::string host;
        const char* windows;
    };
    // "gamer" only begins with the same letters as "game", so it stays on T:. "game/../y" is
    // resolved before a drive is chosen and also leaves U:. Paths outside both fall to C:, which
    // stands for the host's root.
    const Case cases[] = {
        {drive.hostPath("x.txt"), "T:\\x.txt"},
        {drive.host(), "T:\\"},
        {drive.host() + "/", "T:\\"},
        {drive.hostPath("game/res"), "U:\\res"},
        {drive.hostPath("gamer"), "T:\\gamer"},
        {drive.hostPath("game/../y"), "T:\\y"},
        {"/usr/lib", "C:\\usr\\lib"},
        {"/", "C:\\"},
    };
    for (const Case& c : cases) {
        std::string windows;
        EXPECT_TRUE(pf::windowsPathFromHost(c.host, windows)) << c.host;
        EXPECT_EQ(windows, c.windows) << c.host;
    }
    std::string windows;
    EXPECT_FALSE(pf::windowsPathFromHost("relative/path", windows));
}

TEST_F(PathMap, DrivesAndTheirTypes) {
    pf::testing::TempDrive disc{'E', pf::DRIVE_CDROM};
    pf::unbindDrive('Q');
    // One bit for each letter from A up: C is bit 2, E bit 4, Q bit 16 and T bit 19.
    const pf::DWORD drives = pf::GetLogicalDrives();
    EXPECT_TRUE(drives & (1u << ('C' - 'A')));
    EXPECT_TRUE(drives & (1u << ('E' - 'A')));
    EXPECT_TRUE(drives & (1u << ('T' - 'A')));
    EXPECT_FALSE(drives & (1u << ('Q' - 'A')));
    EXPECT_EQ(pf::GetDriveTypeA("E:\\"), pf::DRIVE_CDROM);
    EXPECT_EQ(pf::GetDriveTypeA("e:"), pf::DRIVE_CDROM);
    EXPECT_EQ(pf::GetDriveTypeA("T:\\"), pf::DRIVE_FIXED);
    // Null asks about the current drive, which is T: after SetUp.
    EXPECT_EQ(pf::GetDriveTypeA(nullptr), pf::DRIVE_FIXED);
    EXPECT_EQ(pf::GetDriveTypeA("Q:\\"), pf::DRIVE_NO_ROOT_DIR);
    // Only a root has a drive type; a folder that exists below it does not count.
    EXPECT_EQ(pf::GetDriveTypeA("T:\\game"), pf::DRIVE_NO_ROOT_DIR);
    // A drive needs a letter and an absolute host path.
    EXPECT_FALSE(pf::bindDrive('1', "/tmp"));
    EXPECT_FALSE(pf::bindDrive('K', "relative"));
}

TEST_F(PathMap, ProgramFileIsAWindowsPath) {
    char buffer[1024] = {};
    const pf::DWORD n = pf::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    ASSERT_GT(n, 3u);
    ASSERT_LT(n, sizeof buffer);
    const std::string path(buffer, n);
    EXPECT_EQ(path.substr(1, 2), ":\\");
    // This is the name of the test program itself, so renaming the program breaks the check.
    EXPECT_EQ(path.substr(path.rfind('\\') + 1), "platform_tests");
    pf::HostPath host;
    ASSERT_EQ(pf::mapToHost(buffer, host), 0u);
    EXPECT_TRUE(host.exists);

    // Too small: cut, terminated, and reported.
    char small[5];
    pf::SetLastError(0);
    // A cut result returns the buffer size, 5, though the text is 4 characters and a terminator.
    EXPECT_EQ(pf::GetModuleFileNameA(nullptr, small, sizeof small), 5u);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), path.substr(0, 4));

    // The address of a local variable serves as a handle that matches no loaded module.
    int module = 0;
    EXPECT_EQ(pf::GetModuleFileNameA(&module, buffer, sizeof buffer), 0u);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_MOD_NOT_FOUND);
}

TEST_F(PathMap, TempPathEndsWithABackslash) {
    const char* old = std::getenv("TMPDIR");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old != nullptr ? old : "";
    ::setenv("TMPDIR", drive.hostPath("tmp").c_str(), 1);
    char buffer[pf::MAX_PATH] = {};
    const pf::DWORD n = pf::GetTempPathA(sizeof buffer, buffer);
    // Put back before the check below, and a variable that was unset is removed again rather than
    // set to an empty value.
    if (old != nullptr) {
        ::setenv("TMPDIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    EXPECT_EQ(std::string(buffer, n), "T:\\tmp\\");
}

}  // namespace
