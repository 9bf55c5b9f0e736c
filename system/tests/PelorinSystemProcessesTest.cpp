// The process list: the programs started from the process folder recorded,
// three at most, the folder compared without regard to case; paths that
// are no full paths passed over; an empty folder matching nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files/PathMap.h"
#include "system/tests/KbqTestSupport.h"

// Checks how the system object records running programs, first against real child processes that
// the system enumerates, then with hand-made paths passed straight to the callbacks. The fixture
// copies a program into a fresh temporary folder, starts it from there and kills it at the end.
// Matches add up in the one system object a test holds, so the order of calls within a test
// decides the expected counts.
extern char** environ;

namespace {

class PelorinProcesses : public kbq_test::PelorinLoadFixture {
protected:
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array, and the folder
    // is read from it only afterwards.
    PelorinProcesses() {
        char pattern[] = "/tmp/pelorin-procs-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        makePelorin();
    }
    // Each child is killed and then reaped with waitpid, so that no zombie or two-minute sleeper
    // outlives the test.
    ~PelorinProcesses() override {
        for (pid_t child : children_) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        std::filesystem::remove_all(folder_);
    }

    // Copies of sleep started from the folder, each under its own name;
    // their Windows paths.
    std::vector<std::string> startSleepers(int count) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            // A file name of its own gives each child a distinct path, although all of them get
            // the same argv[0].
            const std::filesystem::path program = folder_ / ("Sleeper" + std::to_string(i));
            std::filesystem::copy_file("/bin/sleep", program);
            char* args[] = {const_cast<char*>("sleeper"), const_cast<char*>("120"), nullptr};
            pid_t child = 0;
            EXPECT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, args, environ), 0);
            children_.push_back(child);
            std::string path;
            EXPECT_TRUE(pf::windowsPathFromHost(program.string(), path));
            paths.push_back(path);
        }
        return paths;
    }
    // The folder's Windows path.
    std::string windowsFolder() const {
        std::string path;
        EXPECT_TRUE(pf::windowsPathFromHost(folder_.string(), path));
        return path;
    }
    // The static callback reaches the object through the LPARAM. The result stays true when the
    // callback ends the enumeration early, as it does at the third match.
    bool enumerate() {
        bool ran = false;
        onScenario([&] {
            ran = PelorinSystem::EnumProcs(&PelorinSystem::EnumProcessProc, reinterpret_cast<pf::LPARAM>(pelorin_.get()));
        });
        return ran;
    }

    std::filesystem::path folder_;
    std::vector<pid_t> children_;
};

TEST_F(PelorinProcesses, ThreeOfTheFolderRecordedTheFourthNever) {
    const std::vector<std::string> started = startSleepers(4);
    std::string folder = windowsFolder();
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& c : folder) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_NE(folder, windowsFolder()) << "the folder in another case";
    // The folder is given here with a closing backslash and in the other test without one; both
    // forms must match.
    pelorin_->setProcessFolder((folder + "\\").c_str());
    ASSERT_TRUE(enumerate());
    ASSERT_EQ(pelorin_->getProcessCount(), 3);
    std::set<std::string> recorded;
    for (int slot = 0; slot < 3; ++slot) {
        const std::string path = pelorin_->getProcessPath(slot).getText();
        // Which three of the four are met first is not fixed, so each path need only be among
        // those started.
        EXPECT_NE(std::find(started.begin(), started.end(), path), started.end())
            << path << ": as the system reported it";
        recorded.insert(path);
    }
    // A set drops duplicates, so a size of 3 shows that no program took two slots.
    EXPECT_EQ(recorded.size(), 3u);
    EXPECT_STREQ(pelorin_->getProcessPath(3).getText(), "");
    EXPECT_STREQ(pelorin_->getProcessPath(-1).getText(), "");

    // Full: the next match stops the list at once and records nothing.
    EXPECT_FALSE(pelorin_->enumProcessProc(1, started[0].c_str()));
    EXPECT_EQ(pelorin_->getProcessCount(), 3);
}

TEST_F(PelorinProcesses, OnlyFullPathsOfTheFolderCount) {
    startSleepers(1);
    ASSERT_TRUE(enumerate());
    EXPECT_EQ(pelorin_->getProcessCount(), 0) << "an empty folder matches none";

    pelorin_->setProcessFolder("C:\\Games\\Run");
    // The counts are running totals, so the rows depend on their order: the first match raises the
    // count to 1, the UNC path leaves it there, and the last row makes it 2. The Runner row shows
    // that sharing the folder's leading text is not enough.
    const struct {
        const char* path;
        int count;
    } rows[] = {
        {nullptr, 0},
        {"C:\\a", 0},                     // four characters
        {"CX\\Games\\Run\\x.exe", 0},     // neither ":" nor "\" second
        {"C:\\Games\\Runner\\x.exe", 0},  // another folder
        {"C:\\Games\\x.exe", 0},
        {"c:\\games\\run\\x.exe", 1},
        {"\\\\Games\\Run\\y.exe", 1},  // "\" second, but another folder
        {"C:\\GAMES\\RUN\\z.exe", 2},
    };
    for (const auto& row : rows) {
        // True means "go on enumerating", not "recorded": rows that are passed over return it too.
        EXPECT_TRUE(pelorin_->enumProcessProc(7, row.path)) << (row.path != nullptr ? row.path : "null");
        EXPECT_EQ(pelorin_->getProcessCount(), row.count) << (row.path != nullptr ? row.path : "null");
    }
    EXPECT_STREQ(pelorin_->getProcessPath(0).getText(), "c:\\games\\run\\x.exe");
    // A 16-bit task is passed over.
    EXPECT_EQ(PelorinSystem::EnumProcessProc(7, 3, "C:\\Games\\Run\\w.exe", reinterpret_cast<pf::LPARAM>(pelorin_.get())),
              pf::TRUE);
    EXPECT_EQ(pelorin_->getProcessCount(), 2);
    EXPECT_EQ(PelorinSystem::EnumProcessProc(7, 0, "C:\\Games\\Run\\w.exe", reinterpret_cast<pf::LPARAM>(pelorin_.get())),
              pf::FALSE)
        << "the third fills the slots";
    // The third path is recorded before the callback answers FALSE.
    EXPECT_EQ(pelorin_->getProcessCount(), 3);
}

}  // namespace
