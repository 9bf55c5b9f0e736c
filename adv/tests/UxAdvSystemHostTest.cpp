// The system's smaller services: the host window's full-screen requests,
// recollection, the game-clear count, id lists, the debug report record and
// the resource downloads applied into the patch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "adv/DebugReportData.h"
#include "adv/tests/TestAdvSystem.h"
#include "host/HostRequests.h"

namespace {

using adv::test::AdvSystemFixture;
using adv::test::TestAdvSystem;

TEST(AdvSystemHostIds, SplitString) {
    struct Case {
        const char* text;
        const char* separators;
        const char* ranges;
        int count;
        std::set<int> ids;
    };
    const Case cases[] = {
        {"1.3-5.8", ".", "-", 5, {1, 3, 4, 5, 8}},
        {"5-3", ".", "-", 3, {3, 4, 5}},
        {"-1", ".", "-", 1, {-1}},
        {"2..2.0x10", ".", "-", 3, {2, 16}},
        {"1 \t.2", ".", "-", 2, {1, 2}},
        {"4-6", ".", nullptr, 1, {4}},
    };
    for (const Case& c : cases) {
        std::set<int> out;
        EXPECT_EQ(UxAdvSystem::splitString(out, c.text, c.separators, c.ranges), c.count) << c.text;
        EXPECT_EQ(out, c.ids) << c.text;
    }
    std::set<int> out;
    EXPECT_EQ(UxAdvSystem::splitString(out, nullptr, ".", "-"), 0);
    EXPECT_EQ(UxAdvSystem::splitString(out, "1", nullptr, "-"), 0);
    // A huge range is cut rather than run for ever.
    EXPECT_LT(UxAdvSystem::splitString(out, "0-2147483647", ".", "-"), 2000000);
}

TEST(AdvSystemHostReport, DebugReportData) {
    DebugReportData a;
    DebugReportData b;
    FCString ta;
    FCString tb;
    a.id.toString(ta, 0);
    b.id.toString(tb, 0);
    EXPECT_FALSE(ta == tb);
    EXPECT_EQ(a.choice, 1);
    EXPECT_EQ(a.voiceId, -1);
    EXPECT_EQ(a.characterId, -1);
    EXPECT_EQ(a.screen, nullptr);
    a.setMessage(7, 4, "Aki", nullptr);
    EXPECT_EQ(a.voiceId, 7);
    EXPECT_EQ(a.characterId, 4);
    EXPECT_STREQ(a.speakerName.getText(), "Aki");
    EXPECT_EQ(a.messageText.getLength(), 0);
    a.setScenario("C:\\game\\scn\\first.kbq", 120);
    EXPECT_STREQ(a.scenarioFile.getText(), "first.kbq");
    EXPECT_EQ(a.scenarioPosition, 120);
    a.setScenario(nullptr, 5);
    EXPECT_EQ(a.scenarioPosition, 120);
}

class AdvSystemHost : public AdvSystemFixture {
protected:
    AdvSystemHost() { makeSystem(800, 600, true); }
};

TEST_F(AdvSystemHost, GameClearAndRecollection) {
    onScenario([&] {
        system_->sreg(UxAdvSystem::kRegGameClearCount, 999999);
        system_->gameClearNotify();
        EXPECT_EQ(system_->getGameClearCount(), 1000000);
        system_->gameClearNotify();
        EXPECT_EQ(system_->getGameClearCount(), 1000000);
        EXPECT_FALSE(system_->isRecollection());
        system_->enterRecollection();
        system_->enterRecollection();
        EXPECT_TRUE(system_->isRecollection());
        system_->leaveRecollection();
        EXPECT_FALSE(system_->isRecollection());
    });
}

TEST_F(AdvSystemHost, ViewRequestsReachTheHostWindow) {
    onScenario([&] {
        EXPECT_FALSE(system_->isFullScreen());  // the host leaves the answer alone
        system_->fullScreenViewRequest();
        system_->windowViewRequest();
    });
    EXPECT_EQ(host_.count(HostRequests::kViewQuery), 1);
    EXPECT_EQ(host_.count(HostRequests::kViewMaximize), 1);
    EXPECT_EQ(host_.count(HostRequests::kViewRestore), 1);
}

TEST_F(AdvSystemHost, FullScreenQueryAnswered) {
    // A game window of its own: each manager takes over its top window.
    platform::testing::TestWindow top(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 200, 200});
    platform::testing::TestWindow answering(
        pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 64, 64}, top.handle(),
        [](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
            if (message != HostRequests::kViewQuery) return std::nullopt;
            *reinterpret_cast<bool*>(wParam) = true;
            return 1;
        });
    FCUlvex manager(answering.handle());
    FCScenario scenario(&manager);
    std::unique_ptr<TestAdvSystem> system;
    FCScenario lonely(nullptr);
    std::unique_ptr<TestAdvSystem> hostless;
    onScenario([&] {
        system = std::make_unique<TestAdvSystem>(scenario, 800, 600);
        EXPECT_TRUE(system->isFullScreen());
        hostless = std::make_unique<TestAdvSystem>(lonely, 800, 600);
        EXPECT_FALSE(hostless->isFullScreen());
        hostless->fullScreenViewRequest();
        system.reset();
        hostless.reset();
    });
}

}  // namespace
