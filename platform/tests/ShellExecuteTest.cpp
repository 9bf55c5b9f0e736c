/*
 * Checks which targets the two shell calls start, hand on or refuse, and with what error. Real
 * programs are small shell scripts on a temporary drive that leave their arguments in a file, so a
 * test can tell both what a program received and whether it ran at all. Folders and addresses go
 * to lists kept by the platform layer, which the tests clear before use because they outlast a
 * single call.
 */
#include "platform/system/ShellExecute.h"
#include "platform/system/DesktopOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/FileOps.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/TempDrive.h"

namespace {

// A program that writes its words, one a line, into "words.txt" beside it.
std::string writeRecorder(pf::testing::TempDrive& drive, const std::string& name) {
    drive.writeFile(name, "#!/bin/sh\nfor w in \"$@\"; do echo \"$w\"; done > \"$(dirname \"$0\")/words.txt\"\n");
    // Without the execute permission the script would be just another document. chmod needs the
    // host path, while the caller gets the drive path.
    chmod(drive.hostPath(name).c_str(), 0755);
    return drive.root() + name;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The record keeps a pointer into the file string, so pass a named string that outlives it, not a
// temporary. The mask asks for a process handle, which the caller must close after a success.
pf::SHELLEXECUTEINFOA openRecord(const std::string& file, const char* parameters) {
    pf::SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = pf::SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = "open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters;
    info.nShow = 1;
    return info;
}

TEST(ShellExecute, StartsTheProgramWithItsWordsAndItsHandleEndsWithIt) {
    pf::testing::TempDrive drive;
    const std::string program = writeRecorder(drive, "bin/recorder");
    ASSERT_NE(pf::CreateDirectoryA((drive.root() + "user folder").c_str()), 0);
    const std::string folder = drive.root() + "user folder\\";
    // The folder ends in a backslash right before the closing quote. That quote must still end the
    // word, otherwise "plain" would be joined to it.
    const std::string parameters = "\"" + folder + "\" plain";
    pf::SHELLEXECUTEINFOA info = openRecord(program, parameters.c_str());
    ASSERT_NE(pf::ShellExecuteExA(&info), 0);
    ASSERT_NE(info.hProcess, nullptr);
    // The words are read only after the script has ended; before that the file could be absent or
    // incomplete.
    EXPECT_EQ(pf::WaitForSingleObject(info.hProcess, 20000), pf::WAIT_OBJECT_0);
    EXPECT_NE(pf::CloseHandle(info.hProcess), 0);
    std::string hostFolder = drive.hostPath("user folder");
    while (!hostFolder.empty() && hostFolder.back() == '/') hostFolder.pop_back();
    std::string words = readAll(drive.hostPath("bin/words.txt"));
    // The folder may arrive with or without its trailing slash; one slash before a line end is
    // removed so that both forms compare equal.
    const std::size_t slash = words.find("/\n");
    if (slash != std::string::npos) words.erase(slash, 1);
    EXPECT_EQ(words, hostFolder + "\nplain\n")
        << "a drive path reaches the program as its host path, a quoted word stays whole";
}

TEST(ShellExecute, OnlyProgramsAndFoldersAreOpened) {
    pf::testing::TempDrive drive;
    drive.writeFile("notes.txt", "text\n");
    writeRecorder(drive, "recorder");
    struct Case {
        std::string file;
        const char* verb;
        pf::DWORD error;
    };
    // A missing file in an existing folder and a missing folder give different errors. A file that
    // exists but is no program is denied, and a program with a verb other than "open" has no
    // association.
    const Case cases[] = {
        {drive.root() + "missing", "open", pf::ERROR_FILE_NOT_FOUND},
        {drive.root() + "nofolder\\missing", "open", pf::ERROR_PATH_NOT_FOUND},
        {drive.root() + "notes.txt", "open", pf::ERROR_ACCESS_DENIED},
        {drive.root() + "recorder", "edit", pf::ERROR_NO_ASSOCIATION},
    };
    for (const Case& c : cases) {
        pf::SHELLEXECUTEINFOA info = openRecord(c.file, "");
        info.lpVerb = c.verb;
        // Cleared so that an error left by the case before cannot satisfy this one.
        pf::SetLastError(0);
        EXPECT_EQ(pf::ShellExecuteExA(&info), 0) << c.file;
        EXPECT_EQ(pf::GetLastError(), c.error) << c.file;
        EXPECT_EQ(info.hProcess, nullptr) << c.file;
    }
    // The recorder lies in the drive's root, so its output would be there too.
    EXPECT_FALSE(drive.exists("words.txt")) << "nothing ran";
}

// Headless, a folder is recorded and no file manager starts; its handle,
// when asked for, is already ended.
TEST(ShellExecute, AFolderIsRecordedAndNothingStartsHeadless) {
    pf::testing::TempDrive drive;
    ASSERT_NE(pf::CreateDirectoryA((drive.root() + "rec").c_str()), 0);
    pf::clearOpenedFolders();
    const std::string folder = drive.root() + "rec\\";
    pf::SHELLEXECUTEINFOA info = openRecord(folder, nullptr);
    ASSERT_NE(pf::ShellExecuteExA(&info), 0);
    ASSERT_NE(info.hProcess, nullptr);
    // A timeout of 0 does not wait, so this passes only if the handle is already signalled. It
    // still has to be closed.
    EXPECT_EQ(pf::WaitForSingleObject(info.hProcess, 0), pf::WAIT_OBJECT_0);
    EXPECT_NE(pf::CloseHandle(info.hProcess), 0);
    // The folder is listed as it was given, as a drive path with its trailing backslash.
    EXPECT_EQ(pf::openedFolders(), (std::vector<std::string>{folder}));
    pf::clearOpenedFolders();
    EXPECT_TRUE(pf::openedFolders().empty());
}

// ShellExecuteA hands web addresses and documents to the desktop's opener
// (recorded only under the tests' main) and never a program.
TEST(ShellExecute, WebAddressesAndDocumentsGoToTheDesktopProgramsNever) {
    pf::testing::TempDrive drive;
    drive.writeFile("notes.txt", "text\n");
    drive.writeFile("launch.desktop", "[Desktop Entry]\nExec=true\n");
    writeRecorder(drive, "recorder");
    struct Case {
        std::string file;
        const char* verb;
        int answer;  // 0: above 32
        std::string handedOn;
    };
    // Web schemes match in either letter case and the address is handed on unchanged; a null verb
    // acts as "open". A document goes on as its host path. The .desktop file is refused like a
    // program, since its Exec line names a command. Other schemes, and verbs such as "print", find
    // no association.
    const Case cases[] = {
        {"https://example.org/a?b=c", "open", 0, "https://example.org/a?b=c"},
        {"HTTP://example.org/", nullptr, 0, "HTTP://example.org/"},
        {drive.root() + "notes.txt", "open", 0, drive.hostPath("notes.txt")},
        {drive.root() + "recorder", "open", pf::SE_ERR_ACCESSDENIED, ""},
        {drive.root() + "launch.desktop", "open", pf::SE_ERR_ACCESSDENIED, ""},
        {drive.root() + "missing.htm", "open", pf::SE_ERR_FNF, ""},
        {drive.root() + "none\\missing.htm", "open", pf::SE_ERR_PNF, ""},
        {"https://example.org/", "print", pf::SE_ERR_NOASSOC, ""},
        {"file:///etc/passwd", "open", pf::SE_ERR_NOASSOC, ""},
        {"javascript:alert(1)", "open", pf::SE_ERR_NOASSOC, ""},
        {"", "open", pf::SE_ERR_FNF, ""},
    };
    for (const Case& c : cases) {
        pf::clearOpenedAddresses();
        // The returned handle is really a number: above 32 means success, anything lower is an
        // error code.
        const auto answer = reinterpret_cast<std::uintptr_t>(
            pf::ShellExecuteA(nullptr, c.verb, c.file.c_str(), nullptr, nullptr, pf::SW_SHOWNORMAL));
        if (c.answer == 0) {
            EXPECT_GT(answer, 32u) << c.file;
            // Comparing the whole list also shows that the address was handed on once only.
            EXPECT_EQ(pf::openedAddresses(), (std::vector<std::string>{c.handedOn})) << c.file;
        } else {
            EXPECT_EQ(answer, static_cast<std::uintptr_t>(c.answer)) << c.file;
            EXPECT_TRUE(pf::openedAddresses().empty()) << c.file;
        }
    }
    EXPECT_FALSE(drive.exists("words.txt")) << "nothing ran";
}

}  // namespace
