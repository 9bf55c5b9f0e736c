// The monitor bridge: its frames, the socket that exists only when switched
// on and only for this user, one client at a time, and the messages both
// ways.
#include "platform/bridge/MonitorBridge.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/MonitorClient.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/TestWindow.h"

namespace {

namespace fs = std::filesystem;
using platform::MonitorBridge;
using platform::MonitorFrame;
using platform::testing::ScopedEnvironment;
using platform::testing::TestWindow;

using Client = platform::testing::MonitorClient;
using platform::testing::serveUntil;

TEST(MonitorFrame, FieldsAreLittleEndianBeforeTheData) {
    // The length is given explicitly because the data ends in a zero byte, which would otherwise
    // be lost.
    const MonitorFrame frame{0x4A, 0x01020304, 0x3000005, std::string("ab\0", 3)};
    const std::string bytes = frame.encode();
    // Four 32-bit fields, lowest byte first: message, wParam, lParam and the data length 3. With
    // the data that makes 16 + 3 = 19 bytes.
    EXPECT_EQ(bytes, std::string("\x4A\0\0\0\x04\x03\x02\x01\x05\0\0\x03\x03\0\0\0" "ab\0", 19));
    std::string buffer = bytes.substr(0, 18);
    MonitorFrame taken;
    EXPECT_FALSE(MonitorFrame::take(buffer, taken));  // not all there yet
    // The two extra bytes stand for the start of a following frame; take() must remove only its
    // own 19 and leave these.
    buffer = bytes + "\x4D\x07";
    ASSERT_TRUE(MonitorFrame::take(buffer, taken));
    EXPECT_EQ(taken.message, 0x4Au);
    EXPECT_EQ(taken.wParam, 0x01020304u);
    EXPECT_EQ(taken.lParam, 0x3000005u);
    EXPECT_EQ(taken.data, std::string("ab\0", 3));
    EXPECT_EQ(buffer, "\x4D\x07");
    std::string huge = MonitorFrame{1, 0, 0, {}}.encode();
    // Byte 15 is the top byte of the length, so the frame now claims 0x7F000000 bytes. That has to
    // throw at once instead of waiting for data that will not come.
    huge[15] = '\x7F';
    EXPECT_THROW(MonitorFrame::take(huge, taken), std::length_error);
}

class Bridge : public testing::Test {
protected:
    Bridge() : runtime_(runtimeFolder_.folder()) {}

    // The game's window: answers 1861 with its handle and records the
    // requests and string records it gets.
    std::optional<pf::LRESULT> game(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        if (message == pf::WM_COPYDATA) {
            const auto* record = reinterpret_cast<const pf::COPYDATASTRUCT*>(lParam);
            // Built from cbData and not as a C string, so zero bytes inside the record are kept.
            records_.push_back(std::to_string(record->dwData) + ":" +
                               std::string(static_cast<const char*>(record->lpData), record->cbData));
            senders_.push_back(reinterpret_cast<pf::HWND>(wParam));
            return 0;
        }
        if (message >= 1861 && message <= 1869) {
            requests_.push_back({message, static_cast<std::intptr_t>(wParam), lParam});
            // wParam holds a window only for 1861 and for string records; for other requests this
            // is just the raw value.
            senders_.push_back(reinterpret_cast<pf::HWND>(wParam));
            return message == 1861 ? reinterpret_cast<pf::LRESULT>(hwnd) : 0;
        }
        return std::nullopt;
    }

    // wParam is kept signed so that a negative index can be compared directly.
    struct Request {
        pf::UINT message;
        std::intptr_t wParam;
        pf::LPARAM lParam;
    };

    // Declared before runtime_, which the constructor fills from it.
    platform::testing::ScopedMonitorRuntime runtimeFolder_{false};
    fs::path runtime_;
    std::vector<Request> requests_;
    std::vector<std::string> records_;
    std::vector<pf::HWND> senders_;
    // Declared last: its handler writes to the lists above, so they must exist before the window
    // does and outlive it.
    TestWindow window_{pf::WS_POPUP, {0, 0, 10, 10}, nullptr,
                       [this](pf::HWND h, pf::UINT m, pf::WPARAM w, pf::LPARAM l) { return game(h, m, w, l); }};
};

TEST_F(Bridge, ThereIsNoSocketUnlessSwitchedOn) {
    // A null value stands for the variable not being set. Anything but "1" in this list, even
    // "yes", leaves the bridge off.
    for (const char* value : {static_cast<const char*>(nullptr), "0", "yes"}) {
        ScopedEnvironment off(platform::kMonitorBridgeVariable, value);
        EXPECT_EQ(MonitorBridge::startIfEnabled(window_.handle()), nullptr);
    }
    // Staying off leaves no trace: the folder for the socket is not made either.
    EXPECT_FALSE(fs::exists(runtime_ / "vantrel"));
    // Without a runtime folder it stays off as well.
    ScopedEnvironment on(platform::kMonitorBridgeVariable, "1");
    // The switch is on at this point, so only the absent runtime folder can explain the null
    // result.
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(MonitorBridge::startIfEnabled(window_.handle()), nullptr);
}

TEST_F(Bridge, TheSocketIsTheUsersAlone) {
    ScopedEnvironment on(platform::kMonitorBridgeVariable, "1");
    {
        auto bridge = MonitorBridge::startIfEnabled(window_.handle());
        ASSERT_NE(bridge, nullptr);
        struct stat info {};
        ASSERT_EQ(::stat(bridge->socketPath().c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat((runtime_ / "vantrel").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(fs::path(bridge->socketPath()).parent_path(), runtime_ / "vantrel");
        // Copied because the path is still needed after the bridge is gone.
        const std::string path = bridge->socketPath();
        // Destroying the bridge also removes its socket file.
        bridge.reset();
        EXPECT_FALSE(fs::exists(path));
    }
    // A folder others can enter is not used.
    fs::permissions(runtime_ / "vantrel", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    EXPECT_EQ(MonitorBridge::startIfEnabled(window_.handle()), nullptr);
    // Works only on an empty folder, which it is because the bridge took its socket away.
    fs::remove(runtime_ / "vantrel");
    // A link in the folder's place is refused as well, even though it leads to a real folder of
    // the same user.
    fs::create_directory_symlink(runtime_, runtime_ / "vantrel");
    EXPECT_EQ(MonitorBridge::startIfEnabled(window_.handle()), nullptr);
}

TEST_F(Bridge, RequestsBecomeMessagesAndTheGamesMessagesBecomeFrames) {
    ScopedEnvironment on(platform::kMonitorBridgeVariable, "1");
    auto bridge = MonitorBridge::startIfEnabled(window_.handle());
    ASSERT_NE(bridge, nullptr);
    Client monitor(bridge->socketPath());
    ASSERT_TRUE(monitor.connected());

    // 1861 carries the bridge's window and its answer comes back.
    monitor.send({1861, 0, 0, {}});
    MonitorFrame answer;
    ASSERT_TRUE(monitor.takeFrame(answer));
    EXPECT_EQ(answer.message, 1861u);
    // Frame fields are 32 bits wide, so the window handle is compared by its lower half.
    EXPECT_EQ(answer.wParam, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window_.handle())));
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(senders_[0], bridge->window());

    // Indexes and values keep their sign; messages outside the protocol
    // are not passed on.
    monitor.send({1866, 0xFFFFFFFF, static_cast<std::uint32_t>(-5), {}});
    // If this were passed on, it could close the game's window; the IsWindow check below shows
    // that it is still there.
    monitor.send({0x0010, 0, 0, {}});  // WM_CLOSE
    // One past 1869, the last request the test window records.
    monitor.send({1870, 0, 0, {}});
    monitor.send({0x4A, 0, 0x7, std::string("new\0", 4)});
    // Frames are handled in the order sent, so once this last record is in, the two before it have
    // been dealt with, and a count of 2 proves they were dropped.
    ASSERT_TRUE(serveUntil([&] { return records_.size() == 1; }));
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[1].message, 1866u);
    EXPECT_EQ(requests_[1].wParam, -1);
    EXPECT_EQ(requests_[1].lParam, -5);
    EXPECT_EQ(records_[0], std::string("7:new\0", 6));
    EXPECT_EQ(senders_.back(), bridge->window());
    EXPECT_TRUE(pf::IsWindow(window_.handle()));

    // What the game sends to the monitor's window arrives byte for byte.
    std::vector<std::int32_t> registers{1, -2, 0x7FFFFFFF};
    // Three 32-bit values make the 12 bytes. In the frame, dwData travels as lParam and the
    // sending window as wParam.
    pf::COPYDATASTRUCT record{0x1000003, 12, registers.data()};
    pf::SendMessageA(bridge->window(), pf::WM_COPYDATA, reinterpret_cast<pf::WPARAM>(window_.handle()),
                     reinterpret_cast<pf::LPARAM>(&record));
    pf::SendMessageA(bridge->window(), 1871, 0, 0);
    MonitorFrame records;
    ASSERT_TRUE(monitor.takeFrame(records));
    EXPECT_EQ(records.encode(),
              MonitorFrame({0x4A, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window_.handle())),
                            0x1000003, std::string(reinterpret_cast<const char*>(registers.data()), 12)})
                  .encode());
    MonitorFrame notify;
    ASSERT_TRUE(monitor.takeFrame(notify));
    EXPECT_EQ(notify.message, 1871u);
}

TEST_F(Bridge, OneClientAtATimeAndALeavingClientDetaches) {
    ScopedEnvironment on(platform::kMonitorBridgeVariable, "1");
    auto bridge = MonitorBridge::startIfEnabled(window_.handle());
    ASSERT_NE(bridge, nullptr);
    // Held by pointer so that it can leave in the middle of the test.
    auto first = std::make_unique<Client>(bridge->socketPath());
    ASSERT_TRUE(first->connected());
    first->send({1863, 0, 0, {}});
    // Makes sure the first client has been taken before the second one connects.
    ASSERT_TRUE(serveUntil([&] { return requests_.size() == 1; }));

    Client second(bridge->socketPath());
    EXPECT_TRUE(second.closedByPeer());
    // Must go nowhere: the next request the window sees below is 1862, not 1864.
    second.send({1864, 0, 0, {}});

    first.reset();
    ASSERT_TRUE(serveUntil([&] { return requests_.size() == 2; }));
    // No client sent this one; the bridge itself tells the game when its client goes away.
    EXPECT_EQ(requests_[1].message, 1862u);  // the game forgets the monitor

    // A frame longer than allowed drops its client, which detaches.
    Client third(bridge->socketPath());
    ASSERT_TRUE(third.connected());
    std::string header = MonitorFrame{0x4A, 0, 0, {}}.encode();
    header[15] = '\x7F';
    // Only the 16 header bytes are sent, so the claimed length alone must be enough to drop the
    // client.
    third.sendRaw(header);
    EXPECT_TRUE(third.closedByPeer());
    ASSERT_TRUE(serveUntil([&] { return requests_.size() == 3; }));
    EXPECT_EQ(requests_[2].message, 1862u);
    // And the next client is taken.
    Client fourth(bridge->socketPath());
    fourth.send({1869, 0, 0, {}});
    // A fourth request means the place was free again after the drop.
    ASSERT_TRUE(serveUntil([&] { return requests_.size() == 4; }));
    EXPECT_EQ(requests_[3].message, 1869u);
}

TEST_F(Bridge, AMonitorThatDoesNotReadIsDroppedAndNeverHoldsTheGame) {
    ScopedEnvironment on(platform::kMonitorBridgeVariable, "1");
    auto bridge = MonitorBridge::startIfEnabled(window_.handle());
    ASSERT_NE(bridge, nullptr);
    Client stuck(bridge->socketPath());
    ASSERT_TRUE(stuck.send({1863, 0, 0, {}}));
    // The request shows that the client is attached before the flood starts; without a client
    // there would be nothing to fill up.
    ASSERT_TRUE(serveUntil([&] { return requests_.size() == 1; }));
    // Twice what may wait for it, sent while it reads nothing: every send
    // returns, and the client goes.
    std::string block(64 * 1024, 'r');
    pf::COPYDATASTRUCT record{0x3000000, static_cast<pf::DWORD>(block.size()), block.data()};
    // Goes well past the limit because the system's socket buffers take in part of the data before
    // anything has to wait in the bridge. If a send blocked on the client, this loop would hang.
    for (std::size_t sent = 0; sent < 2 * MonitorBridge::kMaxPendingBytes; sent += block.size())
        pf::SendMessageA(bridge->window(), pf::WM_COPYDATA, 0, reinterpret_cast<pf::LPARAM>(&record));
    ASSERT_TRUE(serveUntil([&] { return requests_.size() == 2; }));
    // The dropped client is reported to the game just like one that left by itself.
    EXPECT_EQ(requests_[1].message, 1862u);
    EXPECT_TRUE(stuck.closedByPeer());
}

}  // namespace
