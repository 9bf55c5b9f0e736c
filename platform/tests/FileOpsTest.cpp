/*
 * Tests attributes, folders, deletion, moving and copying on a temporary drive whose files can
 * also be inspected directly on the host. Files are usually set up through the drive, acted on
 * through pf calls with paths in varying letter case, and then checked by content, exact host
 * spelling or stat. Refused calls go through one helper that clears the last error first, so the
 * code it returns belongs to that call. Steps within a test build on each other: later ones rely
 * on the names, contents and attributes left by earlier ones, including those that a refused call
 * must leave untouched.
 */
#include "platform/files/FileOps.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/TempDrive.h"

namespace {

// Each test gets a fresh drive, so names and attributes do not carry over between tests. path
// gives the spelling for pf calls, while the drive's own functions take host-style relative names.
class FileOps : public ::testing::Test {
protected:
    static std::string path(const std::string& relative) { return "T:\\" + relative; }

    // The names in a host folder of the drive.
    std::set<std::string> namesIn(const std::string& relative) const {
        std::set<std::string> names;
        // Lists one level only, with names exactly as the host spells them, so a change of letter
        // case shows up. The set makes the order of the listing irrelevant.
        for (const auto& entry : std::filesystem::directory_iterator(drive.hostPath(relative))) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // Opens a file of the drive with the given share mode, for reading and
    // writing; the caller closes it.
    static pf::HANDLE hold(const std::string& relative, pf::DWORD share) {
        return pf::CreateFileA(path(relative).c_str(), pf::GENERIC_READ | pf::GENERIC_WRITE, share,
                              pf::OPEN_EXISTING, 0);
    }

    // Runs a call that must fail and returns its last error.
    template <typename Call>
    static pf::DWORD failure(Call call) {
        // Cleared first so that a code left by an earlier call cannot pass for this one's. The
        // check below does not stop the test: a call that succeeds is reported and the test goes
        // on.
        pf::SetLastError(0);
        EXPECT_FALSE(call());
        return pf::GetLastError();
    }

    pf::testing::TempDrive drive{'T'};
};

TEST_F(FileOps, Attributes) {
    drive.writeFile("dir/file", "x");
    EXPECT_EQ(pf::GetFileAttributesA(path("DIR").c_str()), pf::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(pf::GetFileAttributesA(path("dir\\FILE").c_str()), pf::FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(pf::GetFileAttributesA(path("dir\\none").c_str()), pf::INVALID_FILE_ATTRIBUTES);
    // A missing last name gives "file not found"; a missing folder on the way, as in none\none
    // below, gives "path not found". The other operations draw the same line.
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(pf::GetFileAttributesA(path("none\\none").c_str()), pf::INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_PATH_NOT_FOUND);

    ASSERT_TRUE(pf::SetFileAttributesA(path("dir\\file").c_str(), pf::FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(pf::GetFileAttributesA(path("dir\\file").c_str()), pf::FILE_ATTRIBUTE_READONLY);
    struct stat st {};
    ASSERT_EQ(::stat(drive.hostPath("dir/file").c_str(), &st), 0);
    // Read-only is kept on the host as the absence of write permission for owner, group and others
    // alike.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_TRUE(pf::SetFileAttributesA(path("dir\\file").c_str(), pf::FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(pf::GetFileAttributesA(path("dir\\file").c_str()), pf::FILE_ATTRIBUTE_NORMAL);
    // The call succeeds on a folder, but the folder still reports only the directory attribute
    // afterwards.
    EXPECT_TRUE(pf::SetFileAttributesA(path("dir").c_str(), pf::FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(pf::GetFileAttributesA(path("dir").c_str()), pf::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(failure([&] { return pf::SetFileAttributesA(path("none").c_str(), 0); }), pf::ERROR_FILE_NOT_FOUND);
}

TEST_F(FileOps, Folders) {
    ASSERT_TRUE(pf::CreateDirectoryA(path("NewDir").c_str()));
    EXPECT_TRUE(drive.exists("NewDir"));
    // The existing parent is found in any letter case and a trailing backslash is accepted, while
    // the new folder keeps the spelling given, Sub.
    ASSERT_TRUE(pf::CreateDirectoryA(path("newdir\\Sub\\").c_str()));
    EXPECT_TRUE(drive.exists("NewDir/Sub"));
    EXPECT_EQ(failure([&] { return pf::CreateDirectoryA(path("NEWDIR").c_str()); }), pf::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(failure([&] { return pf::CreateDirectoryA(path("a\\b").c_str()); }), pf::ERROR_PATH_NOT_FOUND);
    // An owner-only folder whatever the umask leaves.
    ASSERT_TRUE(pf::CreateDirectoryA(path("Private").c_str(), pf::FILE_ATTRIBUTE_ENCRYPTED));
    struct stat info {};
    ASSERT_EQ(::stat(drive.hostPath("Private").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    EXPECT_EQ(failure([&] { return pf::CreateDirectoryA(path("private").c_str(), pf::FILE_ATTRIBUTE_ENCRYPTED); }),
              pf::ERROR_ALREADY_EXISTS);

    drive.writeFile("NewDir/Sub/f", "");
    // The folder still holds f, so it is refused here; it can go only after f is deleted further
    // down.
    EXPECT_EQ(failure([&] { return pf::RemoveDirectoryA(path("newdir\\sub").c_str()); }), pf::ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(failure([&] { return pf::RemoveDirectoryA(path("newdir\\sub\\f").c_str()); }), pf::ERROR_DIRECTORY);
    EXPECT_EQ(failure([&] { return pf::RemoveDirectoryA(path("none").c_str()); }), pf::ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(pf::DeleteFileA(path("newdir\\sub\\f").c_str()));
    ASSERT_TRUE(pf::RemoveDirectoryA(path("newdir\\sub").c_str()));
    EXPECT_FALSE(drive.exists("NewDir/Sub"));
}

TEST_F(FileOps, DeleteFile) {
    drive.writeFile("Keep.txt", "k");
    drive.writeFile("Gone.txt", "g");
    ASSERT_TRUE(pf::DeleteFileA(path("GONE.TXT").c_str()));
    // GONE.TXT removed Gone.txt, and Keep.txt still has its original spelling.
    EXPECT_EQ(namesIn(""), std::set<std::string>{"Keep.txt"});

    EXPECT_EQ(failure([&] { return pf::DeleteFileA(path("gone.txt").c_str()); }), pf::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(failure([&] { return pf::DeleteFileA(path("x\\gone.txt").c_str()); }), pf::ERROR_PATH_NOT_FOUND);
    ASSERT_TRUE(pf::CreateDirectoryA(path("dir").c_str()));
    EXPECT_EQ(failure([&] { return pf::DeleteFileA(path("dir").c_str()); }), pf::ERROR_ACCESS_DENIED);

    ASSERT_TRUE(pf::SetFileAttributesA(path("keep.txt").c_str(), pf::FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(failure([&] { return pf::DeleteFileA(path("keep.txt").c_str()); }), pf::ERROR_ACCESS_DENIED);
    // Attributes of 0 clear read-only. The steps below need this, since hold opens for writing and
    // the final delete must not be refused for the attribute.
    ASSERT_TRUE(pf::SetFileAttributesA(path("keep.txt").c_str(), 0));

    // An open file goes only when its opener shared deleting.
    pf::HANDLE open = hold("keep.txt", pf::FILE_SHARE_READ | pf::FILE_SHARE_WRITE);
    ASSERT_NE(open, pf::INVALID_HANDLE_VALUE);
    EXPECT_EQ(failure([&] { return pf::DeleteFileA(path("keep.txt").c_str()); }), pf::ERROR_SHARING_VIOLATION);
    pf::CloseHandle(open);
    open = hold("keep.txt", pf::FILE_SHARE_DELETE);
    // The delete succeeds while the handle is still open; the name is checked after the handle is
    // closed.
    EXPECT_TRUE(pf::DeleteFileA(path("keep.txt").c_str()));
    pf::CloseHandle(open);
    EXPECT_FALSE(drive.exists("Keep.txt"));
}

TEST_F(FileOps, MoveFile) {
    drive.writeFile("a.txt", "A");
    drive.writeFile("b.txt", "B");
    drive.writeFile("dir/c.txt", "C");

    // The source and the folder DIR are matched without regard to case, but the new name is stored
    // as written: Moved.txt.
    ASSERT_TRUE(pf::MoveFileExA(path("A.TXT").c_str(), path("DIR\\Moved.txt").c_str(), 0));
    EXPECT_EQ(drive.readFile("dir/Moved.txt"), "A");
    EXPECT_FALSE(drive.exists("a.txt"));

    EXPECT_EQ(failure([&] { return pf::MoveFileExA(path("b.txt").c_str(), path("dir\\c.txt").c_str(), 0); }),
              pf::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(drive.readFile("dir/c.txt"), "C");
    ASSERT_TRUE(pf::MoveFileExA(path("b.txt").c_str(), path("dir\\C.TXT").c_str(), pf::MOVEFILE_REPLACE_EXISTING));
    // The replaced entry keeps the spelling it had, c.txt, although the call named C.TXT.
    EXPECT_EQ(namesIn("dir"), (std::set<std::string>{"Moved.txt", "c.txt"}));
    EXPECT_EQ(drive.readFile("dir/c.txt"), "B");

    // Onto itself in other letter case: renamed to the new spelling.
    ASSERT_TRUE(pf::MoveFileExA(path("dir\\c.txt").c_str(), path("dir\\C.txt").c_str(), 0));
    EXPECT_EQ(namesIn("dir"), (std::set<std::string>{"Moved.txt", "C.txt"}));
    // Moving a file onto its identical spelling succeeds and must not lose the content.
    ASSERT_TRUE(pf::MoveFileExA(path("dir\\C.txt").c_str(), path("dir\\C.txt").c_str(), 0));
    EXPECT_EQ(drive.readFile("dir/C.txt"), "B");

    // Folders move too.
    ASSERT_TRUE(pf::MoveFileExA(path("dir").c_str(), path("Folder").c_str(), 0));
    EXPECT_EQ(namesIn("Folder"), (std::set<std::string>{"Moved.txt", "C.txt"}));

    drive.writeFile("ro", "r");
    ASSERT_TRUE(pf::SetFileAttributesA(path("ro").c_str(), pf::FILE_ATTRIBUTE_READONLY));
    struct Case {
        const char* from;
        const char* to;
        pf::DWORD flags;
        pf::DWORD error;
    };
    const Case cases[] = {
        {"none", "x", 0, pf::ERROR_FILE_NOT_FOUND},
        {"folder\\c.txt", "nodir\\c.txt", 0, pf::ERROR_PATH_NOT_FOUND},
        {"folder\\c.txt", "ro", pf::MOVEFILE_REPLACE_EXISTING, pf::ERROR_ACCESS_DENIED},
        {"folder\\c.txt", "folder", pf::MOVEFILE_REPLACE_EXISTING, pf::ERROR_ACCESS_DENIED},
        {"folder\\c.txt", "x", 2 /* copy across disks */, pf::ERROR_INVALID_PARAMETER},
    };
    // Most rows share the source folder\c.txt, so each refused move must leave it in place for the
    // next. Replacing is refused for a read-only file and for a folder even with the replace flag,
    // and flag 2 is refused although nothing named x exists.
    for (const Case& c : cases) {
        EXPECT_EQ(failure([&] { return pf::MoveFileExA(path(c.from).c_str(), path(c.to).c_str(), c.flags); }),
                  c.error)
            << c.from << " -> " << c.to;
    }
    // The holder shares reading only, and a move needs more than that, so it is refused while the
    // handle is open.
    pf::HANDLE open = hold("folder\\c.txt", pf::FILE_SHARE_READ);
    EXPECT_EQ(failure([&] { return pf::MoveFileExA(path("folder\\c.txt").c_str(), path("y").c_str(), 0); }),
              pf::ERROR_SHARING_VIOLATION);
    pf::CloseHandle(open);
    // After all the refusals, both the read-only target and the source still have their contents.
    EXPECT_EQ(drive.readFile("ro"), "r");
    EXPECT_EQ(drive.readFile("Folder/C.txt"), "B");
}

TEST_F(FileOps, CopyFile) {
    std::string bytes(600 * 1024, '\0');
    // i * 7 alone would repeat every 256 bytes; i / 1000 makes neighbouring 1024-byte blocks
    // differ. Byte 0 is 0, while byte 1024 is 7168 + 1, stored as 1.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 1000);
    drive.writeFile("Src.bin", bytes);
    // utimensat takes the access time first and the modification time second. The half second in
    // the latter shows below that the copy keeps the fraction as well as the whole seconds.
    const timespec old[2] = {{1000000000, 0}, {1234567890, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, drive.hostPath("Src.bin").c_str(), old, 0), 0);
    ASSERT_TRUE(pf::SetFileAttributesA(path("src.bin").c_str(), pf::FILE_ATTRIBUTE_READONLY));

    // The last argument, 1, asks for failure if the target exists; Copy.bin does not, so the copy
    // goes ahead. It takes over content, read-only state and modification time.
    ASSERT_TRUE(pf::CopyFileA(path("SRC.BIN").c_str(), path("Copy.bin").c_str(), 1));
    EXPECT_EQ(drive.readFile("Copy.bin"), bytes);
    EXPECT_EQ(pf::GetFileAttributesA(path("copy.bin").c_str()), pf::FILE_ATTRIBUTE_READONLY);
    struct stat st {};
    ASSERT_EQ(::stat(drive.hostPath("Copy.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
    EXPECT_EQ(namesIn(""), (std::set<std::string>{"Src.bin", "Copy.bin"}));  // no temporary left

    // An existing target: kept with failIfExists, replaced without, unless read-only.
    drive.writeFile("target", "old");
    EXPECT_EQ(failure([&] { return pf::CopyFileA(path("src.bin").c_str(), path("TARGET").c_str(), 1); }),
              pf::ERROR_FILE_EXISTS);
    EXPECT_EQ(drive.readFile("target"), "old");
    // copy.bin became read-only along with its source, so it cannot be replaced even though
    // failIfExists is 0.
    EXPECT_EQ(failure([&] { return pf::CopyFileA(path("src.bin").c_str(), path("copy.bin").c_str(), 0); }),
              pf::ERROR_ACCESS_DENIED);
    ASSERT_TRUE(pf::CopyFileA(path("src.bin").c_str(), path("TARGET").c_str(), 0));
    EXPECT_EQ(drive.readFile("target"), bytes);
    // Replacing through TARGET keeps the existing spelling, target, and adds no second entry.
    EXPECT_EQ(namesIn(""), (std::set<std::string>{"Src.bin", "Copy.bin", "target"}));

    struct Case {
        const char* from;
        const char* to;
        pf::DWORD error;
    };
    ASSERT_TRUE(pf::CreateDirectoryA(path("dir").c_str()));
    const Case cases[] = {
        {"none", "x", pf::ERROR_FILE_NOT_FOUND},
        {"src.bin", "nodir\\x", pf::ERROR_PATH_NOT_FOUND},
        {"dir", "x", pf::ERROR_ACCESS_DENIED},
        {"src.bin", "dir", pf::ERROR_ACCESS_DENIED},
        {"target", "TARGET", pf::ERROR_SHARING_VIOLATION},
    };
    // The last row names one file in two spellings: copying a file onto itself is a sharing
    // violation, not a success. A folder is refused both as source and as target.
    for (const Case& c : cases) {
        EXPECT_EQ(failure([&] { return pf::CopyFileA(path(c.from).c_str(), path(c.to).c_str(), 0); }), c.error)
            << c.from << " -> " << c.to;
    }

    // A source open for writing without shared reading, a target held open.
    ASSERT_TRUE(pf::SetFileAttributesA(path("target").c_str(), 0));
    // The attributes are cleared above because hold asks for write access. This holder shares
    // writing but not reading, so the copy cannot read its source.
    pf::HANDLE open = hold("target", pf::FILE_SHARE_WRITE);
    ASSERT_NE(open, pf::INVALID_HANDLE_VALUE);
    EXPECT_EQ(failure([&] { return pf::CopyFileA(path("target").c_str(), path("y").c_str(), 0); }),
              pf::ERROR_SHARING_VIOLATION);
    pf::CloseHandle(open);
    open = hold("target", pf::FILE_SHARE_READ | pf::FILE_SHARE_WRITE);
    ASSERT_NE(open, pf::INVALID_HANDLE_VALUE);
    // Here the held file is the target. Its holder shares reading and writing, yet that does not
    // allow the file to be replaced.
    EXPECT_EQ(failure([&] { return pf::CopyFileA(path("src.bin").c_str(), path("target").c_str(), 0); }),
              pf::ERROR_SHARING_VIOLATION);
    pf::CloseHandle(open);
    // The copy refused for its unreadable source left no target behind.
    EXPECT_FALSE(drive.exists("y"));
}

}  // namespace
