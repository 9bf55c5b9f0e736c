#include "platform/system/ProcessList.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/PathMap.h"
#include "platform/kernel/LastError.h"

extern char** environ;

namespace {

std::vector<pf::DWORD> listedProcesses() {
    std::vector<pf::DWORD> ids(4096);
    pf::DWORD filled = 0;
    EXPECT_TRUE(pf::EnumProcesses(ids.data(), static_cast<pf::DWORD>(ids.size() * sizeof(pf::DWORD)), &filled));
    ids.resize(filled / sizeof(pf::DWORD));
    return ids;
}

TEST(ProcessList, IdsOfTheRunningProcessesAsManyAsTheArrayHolds) {
    const std::vector<pf::DWORD> ids = listedProcesses();
    EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<pf::DWORD>(getpid())), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 1u), ids.end());

    // Room for one id, and a count that is not a whole id: what fits.
    pf::DWORD one[2] = {0, 0xABCD};
    pf::DWORD filled = 99;
    EXPECT_TRUE(pf::EnumProcesses(one, 7, &filled));
    EXPECT_EQ(filled, 4u);
    EXPECT_NE(one[0], 0u);
    EXPECT_EQ(one[1], 0xABCDu);
    EXPECT_TRUE(pf::EnumProcesses(one, 0, &filled));
    EXPECT_EQ(filled, 0u);

    EXPECT_FALSE(pf::EnumProcesses(nullptr, 8, &filled));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(pf::EnumProcesses(one, 8, nullptr));
}

// A copy of sleep started from a folder of its own: its program is read
// from the link as a Windows path on the drive that holds it; once it is
// gone (or for an id no process has) there is none.
TEST(ProcessList, TheProgramOfAProcessAsAWindowsPath) {
    std::string own;
    ASSERT_TRUE(pf::processProgramPath(static_cast<pf::DWORD>(getpid()), own));
    std::string expected;
    ASSERT_TRUE(pf::windowsPathFromHost(std::filesystem::read_symlink("/proc/self/exe").string(), expected));
    EXPECT_EQ(own, expected);
    ASSERT_GE(own.size(), 3u);
    EXPECT_EQ(own[1], ':');

    char pattern[] = "/tmp/process-list-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder(pattern);
    const std::filesystem::path program = folder / "Napper";
    std::filesystem::copy_file("/bin/sleep", program);
    char* args[] = {const_cast<char*>("Napper"), const_cast<char*>("60"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, args, environ), 0);
    std::string path;
    EXPECT_TRUE(pf::processProgramPath(static_cast<pf::DWORD>(child), path));
    std::string mapped;
    ASSERT_TRUE(pf::windowsPathFromHost(program.string(), mapped));
    EXPECT_EQ(path, mapped);
    EXPECT_NE(path.find("\\Napper"), std::string::npos) << path;

    // The file deleted under the running program: passed over.
    std::filesystem::remove(program);
    path = "kept";
    EXPECT_FALSE(pf::processProgramPath(static_cast<pf::DWORD>(child), path));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(pf::processProgramPath(static_cast<pf::DWORD>(child), path));
    EXPECT_FALSE(pf::processProgramPath(0xFFFFFFF0u, path));
}

}  // namespace
