// The register monitor: a monitor window attaches to the game's top-level
// window, reads the registers as records, changes them, and is told when
// the game ends; through the bridge, a monitor program does the same over
// the socket.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/MonitorClient.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"

namespace {

using platform::testing::TestWindow;

// One WM_COPYDATA message as the monitor window received it. The bytes are a copy, because the
// sender's buffer can only be relied on while the message is being handled.
struct Record {
    pf::ULONG_PTR kind;
    std::string bytes;
    pf::HWND sender;
};

// Gives the integers as they lie in memory, four bytes each in the machine's own byte order, to
// compare with a record's raw data.
std::string bytesOf(const std::vector<std::int32_t>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(std::int32_t));
}

// Sets up a game with 4 integer, 3 string and 2 system registers, plus two windows: one that can
// attach as the monitor and one that stays a stranger. What the game sends collects in `records_`
// and `notices_`, so a test acts through `toGame` and then looks at these lists.
class RegisterMonitor : public host::test::ScenarioFixture {
protected:
    RegisterMonitor() {
        scenario_->init("MonitoredGame", 4, 3, 2, 0, "U:\\");
        // Registers 0 to 3 hold 10, 20, 30 and 40, so a value that lands at the wrong index shows.
        for (int i = 0; i < 4; ++i) scenario_->setReg(i, 10 * (i + 1));
        *scenario_->getSysReg().item(1) = -9;
        // Only string register 1 is filled; the tests rely on 0 and 2 starting empty.
        scenario_->setStrReg(1, "one");
        scenario_->nextScene() = FCString("scene_two");
    }
    // Runs before the windows and the base fixture are torn down, so the manager has let go of the
    // scenario by then.
    ~RegisterMonitor() override { manager_->setMonitoredScenario(nullptr); }

    pf::LRESULT toGame(pf::UINT message, pf::WPARAM wParam = 0, pf::LPARAM lParam = 0) {
        return pf::SendMessageA(top_.handle(), message, wParam, lParam);
    }
    // Returns the game's top-level window handle on success and 0 once no scenario is monitored.
    pf::LRESULT attach() { return toGame(FCUlvex::kMonitorAttach, reinterpret_cast<pf::WPARAM>(monitor_.handle())); }
    // Sends a string register write under the given sender's name. The length counts the
    // terminating zero. The record may live on the stack because the send returns only after it
    // has been handled.
    void writeString(pf::HWND sender, pf::ULONG_PTR index, const char* text) {
        pf::COPYDATASTRUCT record{index, static_cast<pf::DWORD>(std::strlen(text) + 1), const_cast<char*>(text)};
        toGame(pf::WM_COPYDATA, reinterpret_cast<pf::WPARAM>(sender), reinterpret_cast<pf::LPARAM>(&record));
    }

    platform::testing::TempDrive drive_{'U'};
    // Both lists are declared before `monitor_`, whose handler writes to them: members are
    // destroyed in reverse order, so the window goes first.
    std::vector<Record> records_;
    std::vector<pf::UINT> notices_;
    TestWindow monitor_{pf::WS_POPUP, pf::RECT{0, 0, 10, 10}, nullptr,
                        [this](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                               pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                            if (message == pf::WM_COPYDATA) {
                                const auto* record = reinterpret_cast<const pf::COPYDATASTRUCT*>(lParam);
                                // Built from the given length, not up to the first zero, so zero
                                // bytes inside integers and at the end of text are kept.
                                records_.push_back({record->dwData,
                                                    std::string(static_cast<const char*>(record->lpData),
                                                                record->cbData),
                                                    reinterpret_cast<pf::HWND>(wParam)});
                                return 1;
                            }
                            if (message == FCUlvex::kMonitorNotify || message == FCUlvex::kMonitorDetach) {
                                notices_.push_back(message);
                                return 0;
                            }
                            return std::nullopt;
                        }};
    TestWindow stranger_{pf::WS_POPUP, pf::RECT{0, 0, 10, 10}};
};

TEST_F(RegisterMonitor, IntegerAndSystemRegistersAreReadAndSet) {
    EXPECT_EQ(attach(), reinterpret_cast<pf::LRESULT>(top_.handle()));
    EXPECT_EQ(manager_->getMonitorWindow(), monitor_.handle());

    // Integer registers are answered within the send itself: both records are there without
    // serving any messages or requests.
    toGame(FCUlvex::kMonitorSendRegisters);
    toGame(FCUlvex::kMonitorSendSystemRegisters);
    ASSERT_EQ(records_.size(), 2u);
    // The high part tells the kind of record, the low part the count: 0x1000000 + 4 registers
    // here, 0x2000000 + 2 system registers below.
    EXPECT_EQ(records_[0].kind, 0x1000004u);
    EXPECT_EQ(records_[0].bytes, bytesOf({10, 20, 30, 40}));
    EXPECT_EQ(records_[0].sender, top_.handle());
    EXPECT_EQ(records_[1].kind, 0x2000002u);
    EXPECT_EQ(records_[1].bytes, bytesOf({0, -9}));

    // Indexes outside the registers change nothing (and show no box).
    for (pf::WPARAM index : {pf::WPARAM{1}, static_cast<pf::WPARAM>(-1), pf::WPARAM{4}})
        toGame(FCUlvex::kMonitorSetRegister, index, -7);
    // Of the indexes 1, -1 and 4 only the first lies in 0 to 3. The last register keeps its 40, so
    // 4 was not clamped to it.
    EXPECT_EQ(*scenario_->getReg().item(1), -7);
    EXPECT_EQ(*scenario_->getReg().item(3), 40);
    // Index 2 is one past the last system register. A refused write must not create the data file
    // either.
    toGame(FCUlvex::kMonitorSetSystemRegister, 2, 5);
    EXPECT_EQ(*scenario_->getSysReg().item(1), -9);
    EXPECT_FALSE(drive_.exists("MonitoredGame.system.dat"));
    // A system register goes to the system data file at once.
    toGame(FCUlvex::kMonitorSetSystemRegister, 1, 1234);
    EXPECT_EQ(*scenario_->getSysReg().item(1), 1234);
    EXPECT_EQ(FCReg::readItem("U:\\MonitoredGame.system.dat", 1), 1234);

    // 1868 is not the monitor's: it goes on to the window's procedure.
    top_.clearSeen();
    toGame(1868);
    EXPECT_EQ(top_.count(1868), 1);
}

TEST_F(RegisterMonitor, TextRequestsWaitForTheScenarioThread) {
    attach();
    // Out of range: nothing is queued.
    toGame(FCUlvex::kMonitorSendString, static_cast<pf::WPARAM>(-1));
    // With 3 string registers, 3 is the first index out of range.
    toGame(FCUlvex::kMonitorSendString, 3);
    manager_->serveMonitorRequests();
    EXPECT_TRUE(records_.empty());

    toGame(FCUlvex::kMonitorSendString, 1);
    toGame(FCUlvex::kMonitorSendNextScene);
    writeString(monitor_.handle(), 2, "written");
    writeString(monitor_.handle(), 0x5000003, "out of range");
    // The requests are only queued so far: no text has been sent and the write has not reached its
    // register.
    EXPECT_TRUE(records_.empty());
    EXPECT_STREQ(scenario_->getStrReg().item(2).getText(), "");

    // Here this thread stands in for the scenario thread.
    manager_->serveMonitorRequests();
    ASSERT_EQ(records_.size(), 2u);
    // For text the low part is the index of the register, so 0x3000000 + 1; the answers come in
    // the order of the requests, and the writes add no record.
    EXPECT_EQ(records_[0].kind, 0x3000001u);
    // The explicit length keeps the terminating zero: three letters and the zero make 4.
    EXPECT_EQ(records_[0].bytes, std::string("one\0", 4));
    EXPECT_EQ(records_[1].kind, 0x4000000u);
    EXPECT_EQ(records_[1].bytes, std::string("scene_two\0", 10));
    EXPECT_STREQ(scenario_->getStrReg().item(2).getText(), "written");

    // Another sender's record is no register write: the window's own
    // procedure gets it.
    top_.clearSeen();
    // Index 0 is a valid register, so only the sender can be the reason that nothing is written.
    writeString(stranger_.handle(), 0, "stranger");
    manager_->serveMonitorRequests();
    EXPECT_STREQ(scenario_->getStrReg().item(0).getText(), "");
    EXPECT_EQ(top_.count(pf::WM_COPYDATA), 1);
}

TEST_F(RegisterMonitor, AWaitingScenarioThreadServesTheMonitor) {
    attach();
    // -2 stands for "not returned yet".
    std::atomic<int> result{-2};
    std::thread scenario([&] { result = manager_->wait(-1, 0, false); });
    // The request must arrive while the wait is running, so the test holds back until the input is
    // armed.
    ASSERT_TRUE(platform::testing::serveUntil([&] { return manager_->isInputArmed(); }));
    toGame(FCUlvex::kMonitorSendString, 1);
    // The monitor window belongs to this thread, so the record is delivered only while this thread
    // serves its messages.
    EXPECT_TRUE(platform::testing::serveUntil([&] { return records_.size() == 1; }));
    EXPECT_EQ(result.load(), -2);  // still waiting
    manager_->cancelInput();
    EXPECT_TRUE(platform::testing::serveUntil([&] { return result.load() != -2; }));
    scenario.join();
}

TEST_F(RegisterMonitor, TheEndOfTheScenarioDetachesTheMonitor) {
    attach();
    manager_->notifyMonitor();
    // What the scenario thread does when its scene loop ends.
    manager_->setMonitoredScenario(nullptr);
    manager_->sendMonitorDetach(true);
    EXPECT_EQ(notices_, (std::vector<pf::UINT>{FCUlvex::kMonitorNotify, FCUlvex::kMonitorDetach}));
    EXPECT_EQ(manager_->getMonitorWindow(), nullptr);

    // Without a monitored scenario a new attach fails, and reads and writes are ignored although
    // the scenario object still exists.
    EXPECT_EQ(attach(), 0);
    toGame(FCUlvex::kMonitorSendRegisters);
    toGame(FCUlvex::kMonitorSetRegister, 0, 99);
    EXPECT_TRUE(records_.empty());
    EXPECT_EQ(*scenario_->getReg().item(0), 10);
}

TEST(RegisterMonitorBridge, AMonitorProgramReachesTheGameThroughTheSocket) {
    platform::testing::ScopedMonitorRuntime runtime(true);
    TestWindow top{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{100, 100, 900, 700}};
    TestWindow host{pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 640, 480}, top.handle()};
    auto manager = std::make_unique<FCUlvex>(host.handle());
    ASSERT_NE(manager->getMonitorBridge(), nullptr);
    FCScenario scenario(manager.get());
    scenario.init("BridgedGame", 2, 2, 1, 0, "");
    // Four different bytes make the byte order visible in the frame below: 04 03 02 01.
    scenario.setReg(0, 0x01020304);
    scenario.setReg(1, -1);

    platform::testing::MonitorClient monitor(manager->getMonitorBridge()->socketPath());
    ASSERT_TRUE(monitor.connected());
    // A frame carries handles as 32-bit values, so the window handle is cut to that width for
    // comparing.
    const auto topId = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(top.handle()));
    ASSERT_TRUE(monitor.send({FCUlvex::kMonitorAttach, 0, 0, {}}));
    pf::MonitorFrame answer;
    ASSERT_TRUE(monitor.takeFrame(answer));
    EXPECT_EQ(answer.message, FCUlvex::kMonitorAttach);
    EXPECT_EQ(answer.wParam, topId);

    ASSERT_TRUE(monitor.send({FCUlvex::kMonitorSendRegisters, 0, 0, {}}));
    pf::MonitorFrame registers;
    ASSERT_TRUE(monitor.takeFrame(registers));
    // The expected frame is 24 bytes: message 0x4A (WM_COPYDATA), the game window as sender, kind
    // 0x1000002, data length 8, then the two registers, with -1 as four FF bytes.
    EXPECT_EQ(registers.encode(), std::string("\x4A\0\0\0", 4) + std::string(reinterpret_cast<const char*>(&topId), 4) +
                                      std::string("\x02\0\0\x01\x08\0\0\0\x04\x03\x02\x01\xFF\xFF\xFF\xFF", 16));

    ASSERT_TRUE(monitor.send({FCUlvex::kMonitorSetRegister, 1, static_cast<std::uint32_t>(-42), {}}));
    // A set has no answer frame to wait for, so the test serves messages until the register
    // changes.
    ASSERT_TRUE(platform::testing::serveUntil([&] { return *scenario.getReg().item(1) == -42; }));

    // The game's end reaches the monitor.
    manager->setMonitoredScenario(nullptr);
    manager->sendMonitorDetach(true);
    pf::MonitorFrame detach;
    ASSERT_TRUE(monitor.takeFrame(detach));
    EXPECT_EQ(detach.message, FCUlvex::kMonitorDetach);
}

}  // namespace
