/*
 * Exercises opening, reading, writing, positioning, sharing and closing of files through handles,
 * on a temporary drive T. A small wrapper opens a file, keeps the error the open left and closes
 * the handle at the end of its scope, so the blocks inside the tests decide which files are open
 * at the same time. Results are checked twice where it matters: through the handle, and on the
 * host's disk. Tables of cases cover the dispositions and share modes, and scoped helpers inject
 * failures or count opens.
 */
#include "platform/files/FileHandle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/files/FileOps.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/ScopedFileOpenCount.h"
#include "platform/testing/TempDrive.h"

namespace {

constexpr pf::DWORD kReadWrite = pf::GENERIC_READ | pf::GENERIC_WRITE;
constexpr pf::DWORD kShareReadWrite = pf::FILE_SHARE_READ | pf::FILE_SHARE_WRITE;

// Closes the handle it holds when it goes.
class File {
public:
    File(const std::string& path, pf::DWORD access, pf::DWORD share, pf::DWORD disposition,
         pf::DWORD attributes = pf::FILE_ATTRIBUTE_NORMAL)
        : handle_(pf::CreateFileA(path.c_str(), access, share, disposition, attributes)),
          error_(pf::GetLastError()) {}
    ~File() {
        // A failed open left no handle to close.
        if (isOpen()) pf::CloseHandle(handle_);
    }
    // Two copies would both close the same handle.
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // CreateFileA reports failure with INVALID_HANDLE_VALUE and not with null.
    bool isOpen() const { return handle_ != pf::INVALID_HANDLE_VALUE; }
    pf::HANDLE get() const { return handle_; }
    // The last error CreateFileA left.
    pf::DWORD error() const { return error_; }

    // Asks for count bytes and cuts the string to what arrived. A short read or one at the end of
    // the file is a success with fewer bytes, down to none.
    std::string read(pf::DWORD count) const {
        std::string bytes(count, '\0');
        pf::DWORD got = 0;
        EXPECT_TRUE(pf::ReadFile(handle_, bytes.data(), count, &got));
        bytes.resize(got);
        return bytes;
    }
    void write(const std::string& bytes) const {
        pf::DWORD put = 0;
        EXPECT_TRUE(pf::WriteFile(handle_, bytes.data(), static_cast<pf::DWORD>(bytes.size()), &put));
        EXPECT_EQ(put, bytes.size());
    }
    // Moves without a high half, so only positions that fit in 32 bits can be reported.
    pf::DWORD seek(pf::LONG distance, pf::DWORD method) const {
        return pf::SetFilePointer(handle_, distance, nullptr, method);
    }

private:
    // handle_ must stay declared before error_. Members are initialised in this order, so the last
    // error is read right after the open and before any other call can change it.
    pf::HANDLE handle_;
    pf::DWORD error_;
};

class FileHandle : public ::testing::Test {
protected:
    static std::string path(const std::string& relative) { return "T:\\" + relative; }
    pf::testing::TempDrive drive{'T'};
};

TEST_F(FileHandle, MixedCaseAndBackslashesOpenTheRightFile) {
    drive.writeFile("Game/Res/g/0123.GYU", "right");
    // This folder and the next differ from the wanted one only by a digit or a hyphen, so a match
    // that is too loose would read "wrong".
    drive.writeFile("Game/Res/g2/0123.GYU", "wrong");
    drive.writeFile("game-res/0123.gyu", "wrong");
    File file("t:\\GAME\\res\\G\\0123.gyu", pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING);
    ASSERT_TRUE(file.isOpen()) << file.error();
    EXPECT_EQ(file.read(100), "right");
}

TEST_F(FileHandle, Dispositions) {
    struct Case {
        pf::DWORD disposition;
        bool exists;
        pf::DWORD error;  // last error after the call
        bool opens;
        const char* content;  // on disk afterwards; null: no file
    };
    // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file and still leave
    // ERROR_ALREADY_EXISTS, so the last error alone does not mean failure. The values 0 and 6 lie
    // just outside the range of dispositions, and they must leave the file alone.
    const Case cases[] = {
        {pf::CREATE_NEW, false, 0, true, ""},
        {pf::CREATE_NEW, true, pf::ERROR_FILE_EXISTS, false, "old"},
        {pf::CREATE_ALWAYS, false, 0, true, ""},
        {pf::CREATE_ALWAYS, true, pf::ERROR_ALREADY_EXISTS, true, ""},
        {pf::OPEN_EXISTING, false, pf::ERROR_FILE_NOT_FOUND, false, nullptr},
        {pf::OPEN_EXISTING, true, 0, true, "old"},
        {pf::OPEN_ALWAYS, false, 0, true, ""},
        {pf::OPEN_ALWAYS, true, pf::ERROR_ALREADY_EXISTS, true, "old"},
        {pf::TRUNCATE_EXISTING, false, pf::ERROR_FILE_NOT_FOUND, false, nullptr},
        {pf::TRUNCATE_EXISTING, true, 0, true, ""},
        {0, true, pf::ERROR_INVALID_PARAMETER, false, "old"},
        {6, true, pf::ERROR_INVALID_PARAMETER, false, "old"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has a file name of its own, so no case sees what another one left.
        const std::string name = "case" + std::to_string(n++);
        if (c.exists) drive.writeFile(name, "old");
        // No case expects this value, so a 0 in the table shows that a successful open clears the
        // last error and does not merely leave it.
        pf::SetLastError(12345);
        {
            // The inner block closes the handle before the disk is examined.
            File file(path(name), kReadWrite, 0, c.disposition);
            EXPECT_EQ(file.isOpen(), c.opens) << name;
            EXPECT_EQ(file.error(), c.error) << name;
        }
        EXPECT_EQ(drive.exists(name), c.content != nullptr) << name;
        if (c.content != nullptr) {
            EXPECT_EQ(drive.readFile(name), c.content) << name;
        }
    }
    // A missing parent folder is reported as a path not found, unlike a missing file in an
    // existing folder.
    File missingFolder(path("none\\x"), kReadWrite, 0, pf::CREATE_ALWAYS);
    EXPECT_EQ(missingFolder.error(), pf::ERROR_PATH_NOT_FOUND);
    // Truncating changes the file, so read access alone is not enough. The file from case1 exists,
    // so its absence cannot be the reason.
    File truncateReading(path("case1"), pf::GENERIC_READ, 0, pf::TRUNCATE_EXISTING);
    EXPECT_EQ(truncateReading.error(), pf::ERROR_INVALID_PARAMETER);
}

TEST_F(FileHandle, ReadWriteAndThePointer) {
    File file(path("data.bin"), kReadWrite, 0, pf::CREATE_ALWAYS);
    ASSERT_TRUE(file.isOpen());
    file.write("hello world");
    EXPECT_EQ(file.seek(6, pf::FILE_BEGIN), 6u);
    EXPECT_EQ(file.read(5), "world");
    EXPECT_EQ(file.read(5), "");  // the end: success, nothing read
    // The file has 11 bytes, so five back from the end is 6, and six back from there is 0.
    EXPECT_EQ(file.seek(-5, pf::FILE_END), 6u);
    EXPECT_EQ(file.seek(-6, pf::FILE_CURRENT), 0u);
    EXPECT_EQ(file.read(5), "hello");

    // Before the start: fails and leaves the pointer.
    EXPECT_EQ(file.seek(-6, pf::FILE_CURRENT), pf::INVALID_SET_FILE_POINTER);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_NEGATIVE_SEEK);
    // The refused move would have led from 5 to -1. The pointer is still at 5.
    EXPECT_EQ(file.seek(0, pf::FILE_CURRENT), 5u);
    // The methods run from 0 to 2, so 3 is not one of them.
    EXPECT_EQ(file.seek(0, 3), pf::INVALID_SET_FILE_POINTER);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_PARAMETER);

    // Past the end: a write there leaves zeros between.
    EXPECT_EQ(file.seek(13, pf::FILE_BEGIN), 13u);
    // The text ended at 11 and the pointer stands at 13, so bytes 11 and 12 become zeros and the
    // file grows to 14 bytes.
    file.write("!");
    EXPECT_EQ(drive.readFile("data.bin"), std::string("hello world\0\0!", 14));

    // The end moves to the pointer, both ways.
    EXPECT_EQ(file.seek(5, pf::FILE_BEGIN), 5u);
    // The first call cuts the file to 5 bytes. The second is made with the pointer at 8, past the
    // new end, and adds three zeros.
    ASSERT_TRUE(pf::SetEndOfFile(file.get()));
    EXPECT_EQ(pf::GetFileSize(file.get(), nullptr), 5u);
    EXPECT_EQ(file.seek(8, pf::FILE_BEGIN), 8u);
    ASSERT_TRUE(pf::SetEndOfFile(file.get()));
    EXPECT_EQ(drive.readFile("data.bin"), std::string("hello\0\0\0", 8));
    EXPECT_TRUE(pf::FlushFileBuffers(file.get()));
}

TEST_F(FileHandle, PositionsBeyond32Bits) {
    File file(path("big.bin"), kReadWrite, 0, pf::CREATE_ALWAYS);
    ASSERT_TRUE(file.isOpen());
    pf::LONG high = 1;
    // The high half 1 and the low half 16 together mean 2^32 + 16. The call returns the low half
    // of the new position and writes the high half back through the pointer.
    EXPECT_EQ(pf::SetFilePointer(file.get(), 16, &high, pf::FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    // A low half can by chance equal INVALID_SET_FILE_POINTER, so the last error must be 0 after a
    // success for callers to tell the two apart.
    EXPECT_EQ(pf::GetLastError(), 0u);
    file.write("x");  // a sparse file of 4 GiB + 17 bytes

    pf::DWORD sizeHigh = 0;
    EXPECT_EQ(pf::GetFileSize(file.get(), &sizeHigh), 17u);
    EXPECT_EQ(sizeHigh, 1u);
    pf::INT64 size = 0;
    ASSERT_TRUE(pf::GetFileSizeEx(file.get(), &size));
    EXPECT_EQ(size, 0x100000011LL);

    // Without the high half, a position above 32 bits cannot be reported.
    EXPECT_EQ(file.seek(0, pf::FILE_END), pf::INVALID_SET_FILE_POINTER);
    // The end lies at 2^32 + 17. Returning only 17 would name a wrong position, so the move is
    // refused.
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_PARAMETER);
    pf::INT64 position = 0;
    // One byte before the end is where the "x" was written. Reading it brings the pointer back to
    // 2^32 + 17, from which the next relative move counts.
    ASSERT_TRUE(pf::SetFilePointerEx(file.get(), -1, &position, pf::FILE_END));
    EXPECT_EQ(position, 0x100000010LL);
    EXPECT_EQ(file.read(1), "x");
    high = -2;  // high -2, low -16: -(2^32 + 16) from 4 GiB + 17 gives 1
    // The low half is taken as unsigned, so -16 stands for 2^32 - 16. With -2 * 2^32 from the high
    // half the distance is -(2^32 + 16), which leads to 1.
    EXPECT_EQ(pf::SetFilePointer(file.get(), -16, &high, pf::FILE_CURRENT), 1u);
    EXPECT_EQ(high, 0);
}

TEST_F(FileHandle, AccessIsChecked) {
    drive.writeFile("f", "abc");
    // Both handles share reading and writing, so they can be open together and each refusal below
    // comes from the handle's own access.
    File reader(path("f"), pf::GENERIC_READ, kShareReadWrite, pf::OPEN_EXISTING);
    File writer(path("f"), pf::GENERIC_WRITE, kShareReadWrite, pf::OPEN_EXISTING);
    ASSERT_TRUE(reader.isOpen() && writer.isOpen());
    char byte = 0;
    // The count starts at 99, so the 0 checked below shows that a refused call resets it.
    pf::DWORD n = 99;
    EXPECT_FALSE(pf::WriteFile(reader.get(), "x", 1, &n));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(pf::ReadFile(writer.get(), &byte, 1, &n));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_ACCESS_DENIED);
    EXPECT_FALSE(pf::SetEndOfFile(reader.get()));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_ACCESS_DENIED);
    // Flushing needs write access too, even though nothing was written.
    EXPECT_FALSE(pf::FlushFileBuffers(reader.get()));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(drive.readFile("f"), "abc");
}

TEST_F(FileHandle, ShareModesAmongOpens) {
    struct Case {
        pf::DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    };
    // The check works both ways: each open must share the access the other one holds. In the third
    // case the first open writes and the second shares only reading, so it fails. The fourth
    // differs only in that the second also shares writing, and it opens.
    const Case cases[] = {
        {pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::GENERIC_READ, pf::FILE_SHARE_READ, true},
        {pf::GENERIC_READ, pf::FILE_SHARE_READ, kReadWrite, pf::FILE_SHARE_READ, false},
        {kReadWrite, pf::FILE_SHARE_READ, pf::GENERIC_READ, pf::FILE_SHARE_READ, false},
        {kReadWrite, pf::FILE_SHARE_READ, pf::GENERIC_READ, kShareReadWrite, true},
        {kReadWrite, kShareReadWrite, kReadWrite, kShareReadWrite, true},
        {pf::GENERIC_WRITE, pf::FILE_SHARE_WRITE, pf::GENERIC_READ, kShareReadWrite, false},
        {pf::GENERIC_READ, 0, pf::GENERIC_READ, kShareReadWrite, false},
    };
    drive.writeFile("shared", "s");
    for (const Case& c : cases) {
        File first(path("shared"), c.firstAccess, c.firstShare, pf::OPEN_EXISTING);
        ASSERT_TRUE(first.isOpen());
        // The other spelling must lead to the same file, or the two opens would not be checked
        // against each other.
        File second(path("SHARED"), c.secondAccess, c.secondShare, pf::OPEN_EXISTING);
        EXPECT_EQ(second.isOpen(), c.secondOpens) << c.firstAccess << "/" << c.firstShare << " then "
                                                  << c.secondAccess << "/" << c.secondShare;
        if (!c.secondOpens) {
            EXPECT_EQ(second.error(), pf::ERROR_SHARING_VIOLATION);
        }
    }
    // Once the first is closed, the second opens.
    {
        File first(path("shared"), kReadWrite, 0, pf::OPEN_EXISTING);
        File second(path("shared"), pf::GENERIC_READ, kShareReadWrite, pf::OPEN_EXISTING);
        EXPECT_FALSE(second.isOpen());
    }
    // Both handles of the block above are closed by now, so the exclusive open no longer stands in
    // the way.
    File again(path("shared"), pf::GENERIC_READ, kShareReadWrite, pf::OPEN_EXISTING);
    EXPECT_TRUE(again.isOpen());
}

TEST_F(FileHandle, AnEncryptedFileIsItsOwnersAlone) {
    {
        // The attribute shows on the host as mode 0600, so only the owner can read or write the
        // file there.
        File made(path("private"), kReadWrite, 0, pf::CREATE_NEW, pf::FILE_ATTRIBUTE_ENCRYPTED);
        ASSERT_TRUE(made.isOpen());
    }
    struct stat made {};
    ASSERT_EQ(::stat(drive.hostPath("private").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0600u);
}

TEST_F(FileHandle, ReadOnlyFilesRefuseWriting) {
    {
        File made(path("ro"), kReadWrite, 0, pf::CREATE_NEW, pf::FILE_ATTRIBUTE_READONLY);
        ASSERT_TRUE(made.isOpen());
        // The read-only attribute applies to later opens, not to the handle that created the file.
        made.write("kept");  // the handle that made it may write
    }
    EXPECT_EQ(pf::GetFileAttributesA(path("ro").c_str()), pf::FILE_ATTRIBUTE_READONLY);
    struct Case {
        pf::DWORD access, disposition;
        bool opens;
    };
    // Besides write access, any disposition that would replace the contents is refused, which is
    // why CREATE_ALWAYS fails even with read access only.
    const Case cases[] = {
        {pf::GENERIC_READ, pf::OPEN_EXISTING, true},
        {pf::GENERIC_WRITE, pf::OPEN_EXISTING, false},
        {kReadWrite, pf::OPEN_ALWAYS, false},
        {pf::GENERIC_READ, pf::CREATE_ALWAYS, false},
        {pf::GENERIC_WRITE, pf::TRUNCATE_EXISTING, false},
    };
    for (const Case& c : cases) {
        File file(path("ro"), c.access, pf::FILE_SHARE_READ, c.disposition);
        EXPECT_EQ(file.isOpen(), c.opens) << c.access << "/" << c.disposition;
        if (!c.opens) {
            EXPECT_EQ(file.error(), pf::ERROR_ACCESS_DENIED);
        }
    }
    EXPECT_EQ(drive.readFile("ro"), "kept");
}

TEST_F(FileHandle, FoldersAreNotOpened) {
    ASSERT_TRUE(pf::CreateDirectoryA(path("dir").c_str()));
    File folder(path("DIR"), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING);
    EXPECT_EQ(folder.error(), pf::ERROR_ACCESS_DENIED);
    // Creating a new file under a folder's name reports that the name is taken, while opening the
    // folder reports that access is denied.
    File folderAsNew(path("dir"), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::CREATE_NEW);
    EXPECT_EQ(folderAsNew.error(), pf::ERROR_FILE_EXISTS);
}

TEST_F(FileHandle, TheNthCallFailsWithTheChosenCode) {
    drive.writeFile("f", "abcdef");
    {
        // The helper takes the kind of call, which call of that kind fails and the error to leave.
        // Here only the second open fails, and the third works again.
        pf::testing::ScopedFileFailure failure(pf::FileCall::Open, 2, pf::ERROR_SHARING_VIOLATION);
        File first(path("f"), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING);
        File second(path("f"), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING);
        File third(path("f"), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING);
        EXPECT_TRUE(first.isOpen());
        EXPECT_FALSE(second.isOpen());
        EXPECT_EQ(second.error(), pf::ERROR_SHARING_VIOLATION);
        EXPECT_TRUE(third.isOpen());
    }
    // This handle is opened after the block above has ended, so the injected open failure cannot
    // touch it.
    File file(path("f"), kReadWrite, 0, pf::OPEN_EXISTING);
    {
        pf::testing::ScopedFileFailure failure(pf::FileCall::Read, 1, pf::ERROR_NOT_READY);
        char bytes[3];
        pf::DWORD n = 99;
        EXPECT_FALSE(pf::ReadFile(file.get(), bytes, 3, &n));
        EXPECT_EQ(pf::GetLastError(), pf::ERROR_NOT_READY);
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(file.read(3), "abc");  // the failed read moved nothing
    }
    {
        pf::testing::ScopedFileFailure failure(pf::FileCall::Write, 1, pf::ERROR_DISK_FULL);
        pf::DWORD n = 99;
        EXPECT_FALSE(pf::WriteFile(file.get(), "XYZ", 3, &n));
        EXPECT_EQ(pf::GetLastError(), pf::ERROR_DISK_FULL);
        EXPECT_EQ(n, 0u);
        // The pointer is still at 3 after the read of "abc" and the failed write, so this write
        // replaces "def" and the file ends as "abcXYZ".
        file.write("XYZ");
    }
    EXPECT_EQ(drive.readFile("f"), "abcXYZ");
}

TEST_F(FileHandle, OpensOfOneFileAreCounted) {
    drive.writeFile("Res/a.bmp", "a");
    drive.writeFile("Res/b.bmp", "b");
    pf::testing::ScopedFileOpenCount count(path("Res\\a.bmp").c_str());
    EXPECT_EQ(count.opens(), 0u);
    {
        // Other spellings of the path count; other files and folders do not.
        File first(path("res/A.BMP"), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING);
        File other(path("Res\\b.bmp"), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING);
        // This open is refused because the path is a folder, and it must not raise the count for
        // the bitmap.
        File folder(path("Res"), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING);
        EXPECT_TRUE(first.isOpen());
        EXPECT_EQ(count.opens(), 1u);
    }
    {
        // Failed opens count too, an injected failure among them.
        pf::testing::ScopedFileFailure failure(pf::FileCall::Open, 1, pf::ERROR_SHARING_VIOLATION);
        File failed(path("Res\\a.bmp"), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::OPEN_EXISTING);
        EXPECT_FALSE(failed.isOpen());
        File refused(path("Res\\a.bmp"), pf::GENERIC_READ, pf::FILE_SHARE_READ, pf::CREATE_NEW);
        EXPECT_EQ(refused.error(), pf::ERROR_FILE_EXISTS);
    }
    // One successful open, one injected failure and one refused CREATE_NEW make three.
    EXPECT_EQ(count.opens(), 3u);
    // A new count starts from 0; a missing file can be counted too.
    pf::testing::ScopedFileOpenCount missing(path("Res\\new.bmp").c_str());
    EXPECT_EQ(missing.opens(), 0u);
    File created(path("res\\new.bmp"), kReadWrite, 0, pf::CREATE_NEW);
    EXPECT_TRUE(created.isOpen());
    EXPECT_EQ(missing.opens(), 1u);
}

TEST_F(FileHandle, ClosedHandlesAreRefused) {
    // A bare handle is used here because the test closes the original and its duplicate itself, at
    // chosen moments.
    pf::HANDLE file = pf::CreateFileA(path("f").c_str(), kReadWrite, 0, pf::CREATE_NEW, 0);
    ASSERT_NE(file, pf::INVALID_HANDLE_VALUE);
    pf::HANDLE copy = pf::DuplicateHandle(file);
    ASSERT_TRUE(pf::CloseHandle(file));
    // The duplicate keeps the file open: it still holds the share mode.
    EXPECT_EQ(pf::CreateFileA(path("f").c_str(), pf::GENERIC_READ, kShareReadWrite, pf::OPEN_EXISTING, 0),
              pf::INVALID_HANDLE_VALUE);
    // The count of bytes written may be left out.
    EXPECT_TRUE(pf::WriteFile(copy, "x", 1, nullptr));
    ASSERT_TRUE(pf::CloseHandle(copy));

    char byte = 0;
    pf::DWORD n = 0;
    // The three kinds of bad handle are one already closed, the failure value and null. The error
    // is cleared each time, so the code found afterwards comes from this read.
    for (pf::HANDLE h : {copy, pf::INVALID_HANDLE_VALUE, pf::HANDLE{}}) {
        pf::SetLastError(0);
        EXPECT_FALSE(pf::ReadFile(h, &byte, 1, &n));
        EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_HANDLE);
        EXPECT_EQ(pf::GetFileSize(h, nullptr), pf::INVALID_FILE_SIZE);
        EXPECT_FALSE(pf::CloseHandle(h));
    }
    EXPECT_EQ(drive.readFile("f"), "x");
}

TEST_F(FileHandle, FileTimes) {
    File file(path("t"), kReadWrite, 0, pf::CREATE_NEW);
    ASSERT_TRUE(file.isOpen());
    // 2020-01-02 03:04:05.1234567 UTC: 1577934245 s after 1970.
    const pf::UINT64 ticks = 1577934245ULL * 10000000ULL + 1234567ULL + 116444736000000000ULL;
    // A FILETIME counts steps of 100 ns from 1601, and the last summand moves the start from 1970
    // to there. The 64-bit count is then split into its low and high halves.
    const pf::FILETIME written{static_cast<pf::DWORD>(ticks), static_cast<pf::DWORD>(ticks >> 32)};
    // Only the write time is given, since the creation and access times are passed as null.
    ASSERT_TRUE(pf::SetFileTime(file.get(), nullptr, nullptr, &written));

    struct stat st {};
    ASSERT_EQ(::stat(drive.hostPath("t").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1577934245);
    // The fraction is 1234567 steps of 100 ns, which is 123456700 ns. The full precision must
    // reach the host file.
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456700);

    pf::FILETIME creation, access, write;
    ASSERT_TRUE(pf::GetFileTime(file.get(), &creation, &access, &write));
    EXPECT_EQ(write.dwLowDateTime, written.dwLowDateTime);
    EXPECT_EQ(write.dwHighDateTime, written.dwHighDateTime);
    EXPECT_GT(access.dwHighDateTime, 0u);

    // The first handle is still open with no sharing, so even a reader that shares everything is
    // refused.
    File reader(path("t"), pf::GENERIC_READ, kShareReadWrite, pf::OPEN_EXISTING);
    EXPECT_FALSE(reader.isOpen());  // the writer did not share
}

}  // namespace
