// The scenario thread: the engine module's entries around a chain of scene
// functions across two scenario modules, the ways a game ends (no
// successor, an unknown one, the stop message, exceptions) and the order of
// the shut-down. The modules are built with the tests and log what ran to
// the debugger output.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FCDll.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "platform/kernel/Kernel.h"
#include "platform/files/PathMap.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::pumpMessages;
using platform::testing::TestWindow;
using namespace std::chrono_literals;

constexpr char kPrefix[] = "scene: ";

// A module built with the tests, by its Windows name: "<folder>\<name>.dll"
// stands for the shared library of that stem.
std::string moduleName(const char* name) {
    std::string folder;
    EXPECT_TRUE(pf::windowsPathFromHost(TEST_MODULE_DIR, folder));
    return folder + "\\" + name + ".dll";
}

class ScenarioThread : public ::testing::Test {
protected:
    ScenarioThread()
        : top_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{100, 100, 900, 700}),
          host_(pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 640, 480}, top_.handle(),
                [this](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                    if (message == FCUlvex::kHostScenarioEnded) {
                        windowsAtEnd_ = manager_->getWindowCount();
                        ended_ = true;
                        return 0;
                    }
                    return std::nullopt;
                }),
          manager_(std::make_unique<FCUlvex>(host_.handle())),
          engine_(moduleName("resident_test_engine")),
          scenesA_(moduleName("resident_test_scenes_a")),
          scenesB_(moduleName("resident_test_scenes_b")) {
        manager_->setEngineModuleName(FCString(engine_.c_str()));
    }

    ~ScenarioThread() override { manager_.reset(); }

    // Loads module A, runs the game from "opening" and serves the windows
    // until the host hears that it ended; `whileRunning` is asked on each
    // round. The thread's exit code.
    pf::DWORD run(const std::string& argument, const std::function<void()>& whileRunning = {}) {
        manager_->setInitArgument(FCString(argument.c_str()));
        manager_->load(scenesA_.c_str());
        manager_->startScenario("opening");
        // The bound only keeps a broken game from hanging the suite: on a
        // loaded machine, with the sanitizers' slower threads, loading the
        // modules and opening and closing the windows take many seconds.
        const auto limit = std::chrono::steady_clock::now() + 180s;
        while (!ended_ && std::chrono::steady_clock::now() < limit) {
            pumpMessages();
            if (whileRunning) whileRunning();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(ended_) << "the host did not hear the end of the game";
        manager_->getScenarioThread().wait(pf::INFINITE);
        return manager_->getScenarioThread().getExitCode();
    }

    std::string argument(const char* mode) const { return std::string(mode) + "|" + scenesA_ + "|" + scenesB_; }

    std::vector<std::string> logged() const {
        std::vector<std::string> lines;
        for (const std::string& line : capture_.lines())
            if (line.rfind(kPrefix, 0) == 0) lines.push_back(line.substr(sizeof(kPrefix) - 1));
        return lines;
    }

    platform::testing::DebugCapture capture_;
    std::atomic<bool> ended_{false};
    int windowsAtEnd_ = -1;
    TestWindow top_;
    TestWindow host_;
    std::unique_ptr<FCUlvex> manager_;
    std::string engine_;
    std::string scenesA_;
    std::string scenesB_;
};

TEST_F(ScenarioThread, ScenesChainAcrossModulesAndTheWindowsGoBeforeTheEnd) {
    EXPECT_EQ(run(argument("chain")), 0u);
    const std::vector<std::string> expected{
        "INIT " + argument("chain"),
        "A.opening " + engine_,
        "A.middle",
        "B.distant " + scenesB_,
        "A.closing " + scenesA_,
        "EXIT closing",
    };
    EXPECT_EQ(logged(), expected);
    EXPECT_EQ(windowsAtEnd_, 1) << "the popup, its client, the layer viewport and the viewport are gone";
    EXPECT_NE(manager_->findWindow(FCString("screen")), nullptr);
    EXPECT_EQ(manager_->getMonitoredScenario(), nullptr);
    EXPECT_FALSE(manager_->isEnding());
}

TEST_F(ScenarioThread, AnEmptyInitArgumentIsANullText) {
    EXPECT_EQ(run(""), 0u);
    const std::vector<std::string> expected{"INIT (null)", "A.opening " + engine_, "EXIT"};
    EXPECT_EQ(logged(), expected);
}

TEST_F(ScenarioThread, AnEmptyEngineNameLoadsResident) {
    platform::testing::ScopedProgramPath program(std::string(RESIDENT_DIR) + "/game");
    // The player's data folder, which the program has made (or found) by
    // the time the engine starts: the engine keeps its save slots and its
    // system data there.
    platform::testing::TempDrive drive;
    drive.writeFile("user/keep", "");
    manager_->setUserFolder(FCString((drive.root() + "user\\").c_str()));
    manager_->setEngineModuleName(FCString(""));
    EXPECT_EQ(run(argument("chain")), 0u);
    // The engine's own entries log nothing: only the scenes do.
    const std::vector<std::string> expected{
        "A.opening resident.dll", "A.middle", "B.distant " + scenesB_, "A.closing " + scenesA_};
    EXPECT_EQ(logged(), expected);
}

TEST_F(ScenarioThread, AnUnknownSuccessorEndsTheGame) {
    EXPECT_EQ(run(argument("unknown")), 0u);
    const std::vector<std::string> expected{"INIT " + argument("unknown"), "A.opening " + engine_,
                                            "EXIT nowhere"};
    EXPECT_EQ(logged(), expected);
}

TEST_F(ScenarioThread, TheStopMessageEndsTheLoopAfterTheRunningScene) {
    bool posted = false;
    EXPECT_EQ(run(argument("loop"),
                  [&] {
                      if (posted || logged().size() < 2) return;
                      posted = manager_->getScenarioThread().postMessage(FCUlvex::kEndUiThread, 0, 0) != 0;
                  }),
              0u);
    EXPECT_TRUE(posted);
    const std::vector<std::string> expected{"INIT " + argument("loop"), "A.opening " + engine_, "EXIT"};
    EXPECT_EQ(logged(), expected) << "the scene that left its name is not called again";
}

TEST_F(ScenarioThread, ExceptionsOfEveryKindTakeTheExceptionEntryFirst) {
    struct Case {
        const char* mode;
        std::vector<std::pair<const char*, const char*>> boxes;
    };
    const std::vector<Case> cases{
        {"quit", {}},
        {"runtime", {{"FCUlvex - scenarioThreadProc", "a broken scene"}}},
        {"missing", {{"FCString class", "がロードできません"}, {"FCUlvex - load", "がロードできません"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        manager_.reset();
        manager_ = std::make_unique<FCUlvex>(host_.handle());
        manager_->setEngineModuleName(FCString(engine_.c_str()));
        ended_ = false;
        for (const auto& [caption, text] : c.boxes) messageBoxScript().expect(pf::IDOK, caption, text);
        const std::size_t before = logged().size();
        EXPECT_EQ(run(argument(c.mode)), 256u);
        const std::vector<std::string> all = logged();
        const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
        std::vector<std::string> expected{"INIT " + argument(c.mode), "A.opening " + engine_, "EXCEPTION", "EXIT"};
        if (std::string(c.mode) == "missing") expected.back() = "EXIT distant";
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(windowsAtEnd_, 1);
        EXPECT_EQ(messageBoxScript().pendingAnswers(), 0u);
    }
}

TEST(ScenarioEntries, AScenarioWithoutOwnerCallsNoEntry) {
    platform::testing::DebugCapture capture;
    FCDll engine;
    ASSERT_TRUE(engine.load(moduleName("resident_test_engine").c_str()));
    FCScenario scenario;
    scenario.setEngineModule(&engine);
    EXPECT_EQ(scenario.callEntry("INIT_ENTRY", 0, 0, 0, 0), 0);
    for (const std::string& line : capture.lines()) EXPECT_EQ(line.rfind(kPrefix, 0), std::string::npos) << line;
}

}  // namespace
