// The debug console's channel: the socket only this user reaches, one
// client at a time; lines as the engine reads them; and waits that another
// thread's wake ends.
#include "platform/bridge/ConsoleChannel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/testing/ConsolePeer.h"
#include "platform/testing/MonitorClient.h"

namespace {

using platform::ConsoleChannel;
using platform::testing::ConsolePeer;
using Read = ConsoleChannel::Read;

mode_t consoleModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

TEST(ConsoleChannelSocket, PrivateSocketOneClientUntilItLeaves) {
    const platform::testing::ScopedMonitorRuntime runtime(false);
    std::string why;
    std::unique_ptr<ConsoleChannel> channel = ConsoleChannel::openSocket(why);
    ASSERT_NE(channel, nullptr) << why;
    const std::string path = channel->socketPath();
    EXPECT_EQ(path, runtime.folder() + "/vantrel/console-" + std::to_string(::getpid()));
    EXPECT_TRUE(S_ISSOCK(consoleModeOf(path)));
    EXPECT_EQ(consoleModeOf(path) & 0777, 0600u);
    EXPECT_EQ(consoleModeOf(runtime.folder() + "/vantrel") & 0777, 0700u);

    // Written before anyone connected: kept for the client.
    EXPECT_TRUE(channel->write("banner\n"));
    ConsolePeer client(path);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send("get reg R1\r\n"));
    std::string line;
    ASSERT_EQ(channel->readLine(line), Read::kLine);
    EXPECT_EQ(line, "get reg R1");
    EXPECT_TRUE(client.waitFor("banner\n"));

    // A second client is closed at once; the first one stays.
    ConsolePeer second(path);
    ASSERT_TRUE(second.connected());
    ASSERT_TRUE(client.send("help\n"));
    ASSERT_EQ(channel->readLine(line), Read::kLine);
    EXPECT_EQ(line, "help");
    EXPECT_TRUE(second.closedByPeer());
    EXPECT_TRUE(channel->write("answer\n"));
    EXPECT_TRUE(client.waitFor("answer\n"));

    client.close();
    EXPECT_EQ(channel->readLine(line), Read::kEnd);
    EXPECT_EQ(channel->readLine(line), Read::kEnd);
    channel.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ConsoleChannelSocket, NoRuntimeFolderNoSocket) {
    const platform::testing::ScopedMonitorRuntime runtime(false);
    const platform::testing::ScopedEnvironment unset("XDG_RUNTIME_DIR", nullptr);
    std::string why;
    EXPECT_EQ(ConsoleChannel::openSocket(why), nullptr);
    EXPECT_NE(why.find("XDG_RUNTIME_DIR"), std::string::npos) << why;
}

TEST(ConsoleChannelLines, WhatTheEngineReads) {
    ConsolePeer peer;
    std::string why;
    std::unique_ptr<ConsoleChannel> channel = ConsoleChannel::open(why);
    ASSERT_NE(channel, nullptr) << why;
    EXPECT_TRUE(channel->socketPath().empty());
    // A line too long is dropped whole, the next one reads; UTF-8 comes in
    // the active code page (932) and goes back as UTF-8; a last line
    // without its line end still counts.
    ASSERT_TRUE(peer.send(std::string(ConsoleChannel::kMaxLineBytes + 10, 'x') + "\nset\t\xE3\x83\x86\n\nlast"));
    peer.close();
    std::string line;
    EXPECT_EQ(channel->readLine(line), Read::kError);
    ASSERT_EQ(channel->readLine(line), Read::kLine);
    EXPECT_EQ(line, "set\t\x83\x65");
    ASSERT_EQ(channel->readLine(line), Read::kLine);
    EXPECT_EQ(line, "");
    ASSERT_EQ(channel->readLine(line), Read::kLine);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(channel->readLine(line), Read::kEnd);
}

TEST(ConsoleChannelLines, WritesGoOutAsUtf8) {
    ConsolePeer peer;
    std::string why;
    std::unique_ptr<ConsoleChannel> channel = ConsoleChannel::open(why);
    ASSERT_NE(channel, nullptr) << why;
    EXPECT_TRUE(channel->write("  * \x83\x65\n"));
    EXPECT_TRUE(peer.waitFor("  * \xE3\x83\x86\n"));
}

TEST(ConsoleChannelWake, EndsEveryWait) {
    const platform::testing::ScopedMonitorRuntime runtime(false);
    std::string why;
    std::unique_ptr<ConsoleChannel> channel = ConsoleChannel::openSocket(why);
    ASSERT_NE(channel, nullptr) << why;
    // Nobody connects: the wait for a client ends by the wake alone.
    Read result = Read::kLine;
    std::thread reader([&] {
        std::string line;
        result = channel->readLine(line);
    });
    channel->wake();
    reader.join();
    EXPECT_EQ(result, Read::kWoken);
    std::string line;
    EXPECT_EQ(channel->readLine(line), Read::kWoken);
    EXPECT_FALSE(channel->write("late\n"));
}

TEST(ConsoleChannelWake, EndsAWriteToAClientThatDoesNotRead) {
    ConsolePeer peer;
    std::string why;
    std::unique_ptr<ConsoleChannel> channel = ConsoleChannel::open(why);
    ASSERT_NE(channel, nullptr) << why;
    bool written = true;
    std::thread writer([&] {
        const std::string block(64 << 10, 'x');
        while (written) written = channel->write(block);
    });
    channel->wake();
    writer.join();
    EXPECT_FALSE(written);
}

}  // namespace
