// The console on a pseudo-terminal: a child process started without
// standard input and output takes the terminal, and a hang-up does not end
// it once the close is disabled.
#include "foundation/UxConsole.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs body in a child on a new pseudo-terminal, with its standard input
// and output closed; the parent writes input to the terminal and reads
// what appears on it until the marker (or the end). The child's exit
// status goes to status.
template <class Body>
std::string onTerminal(Body body, const std::string& input, const std::string& marker, int& status,
                       bool hangUp = false) {
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        ::_exit(body());
    }
    std::string seen;
    if (child < 0) return seen;
    if (!input.empty()) (void)::write(master, input.data(), input.size());
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 10000) <= 0) break;
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        if (!marker.empty() && seen.find(marker) != std::string::npos) break;
    }
    if (hangUp) ::close(master);
    ::waitpid(child, &status, 0);
    if (!hangUp) ::close(master);
    return seen;
}

TEST(UxConsoleTest, AProcessWithoutStreamsTakesTheTerminal) {
    int status = -1;
    const std::string seen = onTerminal(
        [] {
            UxConsole console;
            if (console.getFlags() != UxConsole::kAllocated || console.getOutput() != stdout ||
                fileno(stdout) != 1 || fileno(stdin) != 0) {
                return 3;
            }
            {
                // A second console takes nothing over and frees nothing.
                UxConsole second;
                if (second.getFlags() != 0 || second.getOutput() != nullptr) return 4;
            }
            console.setConsoleTitle("Debug\x1b console");
            std::printf("hello %s\n", console.getConsoleWindow() == nullptr ? "no window" : "window");
            char line[64] = {};
            if (!std::fgets(line, sizeof line, stdin)) return 5;
            std::printf("got:%s", line);
            std::printf("END\n");
            std::fflush(stdout);
            return 0;
        },
        "typed\n", "END", status);
    EXPECT_NE(seen.find("\x1b]0;Debug console\x07"), std::string::npos) << seen;
    EXPECT_NE(seen.find("hello no window"), std::string::npos) << seen;
    EXPECT_NE(seen.find("got:typed"), std::string::npos) << seen;
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(UxConsoleTest, AHangUpDoesNotEndTheGame) {
    for (const bool disabled : {true, false}) {
        int status = -1;
        onTerminal(
            [disabled] {
                UxConsole console;
                if (disabled) console.disableConsoleClose();
                std::printf("ready\n");
                std::fflush(stdout);
                // Reads until the terminal is gone.
                char line[64];
                while (std::fgets(line, sizeof line, stdin)) {
                }
                return 7;
            },
            "", "ready", status, true);
        if (disabled) {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 7);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), SIGHUP);
        }
    }
}

TEST(UxConsoleTest, AProcessWithStreamsKeepsThem) {
    std::FILE* out = stdout;
    {
        UxConsole console;
        EXPECT_EQ(console.getFlags(), 0u);
        EXPECT_EQ(console.getOutput(), nullptr);
        EXPECT_EQ(console.getInput(), nullptr);
    }
    EXPECT_EQ(stdout, out);
    EXPECT_GE(std::fputs("", stdout), 0);
}

}  // namespace
