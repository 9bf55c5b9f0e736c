// Skip and auto mode: the skip mode word and the Ctrl key (held through the
// key table), the message check against the read marks with its viewport
// request and redraw, skip blocks, keywait's early ends, the auto
// waits and the system auto mode, the message style; the auto mode and the
// skip block turned while the scheduler's tick reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "adv/AdvStartup.h"
#include "adv/tests/TestAdvSystem.h"
#include "foundation/Diagnostic.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Types.h"
#include "platform/testing/EventCounter.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvSystemFixture;
using adv::test::TestAdvSystem;

constexpr int kCtrlRequest = 0x2;

// The effect scheduler's work ticks on the render thread, counted by an
// entry that runs in each tick after the tick has asked for the auto mode
// and watched the skip block.
platform::testing::EventCounter schedulerTicks;

void countSchedulerTick(FCLayerViewport*, pf::DWORD) { schedulerTicks.add(); }

class AdvSystemSkip : public AdvSystemFixture {
protected:
    AdvSystemSkip() {
        platform::clearKeyStates();
        makeSystem(800, 600, true);
    }
    ~AdvSystemSkip() override { platform::clearKeyStates(); }

    FCLayerViewport& viewport() { return *system_->view()->getViewport(); }

    // The scheduler started with the counting entry; each turn runs on the
    // scenario thread and waits for two more ticks, so that one asked after
    // the turn's change. The turns' results; false in ticked when a wait
    // ran out (60 s).
    template <class Turn>
    std::vector<bool> turnWhileTheSchedulerTicks(int turns, Turn turn, bool& ticked) {
        using namespace std::chrono_literals;
        AdvStartup::install();
        onScenario([&] {
            system_->asyncSubsystem().setExtensionEntry(0, countSchedulerTick);
            system_->asyncSubsystem().start(20);
        });
        std::vector<bool> states;
        ticked = true;
        onScenario([&] {
            for (int i = 0; i < turns; ++i) {
                states.push_back(turn(i));
                const int seen = schedulerTicks.count();
                ticked = schedulerTicks.waitFor(seen + 2, 60s) && ticked;
            }
            system_->asyncSubsystem().stop();
            system_->asyncSubsystem().clearExtensionEntry(0);
        });
        return states;
    }
};

TEST_F(AdvSystemSkip, SkipModeAndCtrlKey) {
    struct Case {
        const char* what;
        int reg10;    // register 10 before
        bool ctrl;    // Ctrl held
        bool skipping;  // skip state bit 0 before
        std::function<void(TestAdvSystem&)> act;
        int reg10After;
        bool skippingAfter;
        bool request;  // the viewport's Ctrl request set
        bool redrawn;  // the whole view marked dirty
    };
    const auto check = [](int id) { return [id](TestAdvSystem& s) { s.checkMessageSkip(id); }; };
    const Case cases[] = {
        {"setMessageSkip (3) turns skipping off", 0x1, false, false,
         [](TestAdvSystem& s) { EXPECT_EQ(s.setMessageSkip(3), 0); }, 0x0, false, false, false},
        {"setMessageSkip (-1) with bit 4 selects mode 2", 0x10, false, false,
         [](TestAdvSystem& s) { EXPECT_EQ(s.setMessageSkip(-1), 2); }, 0x12, false, false, false},
        {"setMessageSkip (-1) without it mode 1", 0x2, false, false,
         [](TestAdvSystem& s) { EXPECT_EQ(s.setMessageSkip(-1), 1); }, 0x1, false, false, false},
        {"ctrlSkipOnMode (3) changes nothing", 0x1201, false, false,
         [](TestAdvSystem& s) { s.ctrlSkipOnMode(3); s.ctrlSkipOffMode(-1); }, 0x1201, false, false, false},
        {"ctrlSkipOnMode (2), ctrlSkipOffMode (1)", 0x1, false, false,
         [](TestAdvSystem& s) { s.ctrlSkipOnMode(2); s.ctrlSkipOffMode(1); }, 0x2101, false, false, false},
        {"mode 1, unread message, Ctrl-on mode 2", 0x2001, false, true, check(7), 0x2001, false, true, true},
        {"mode 1, unread message, Ctrl-on mode 1", 0x1001, false, true, check(7), 0x1001, false, false, true},
        {"mode 1, a negative id is unread", 0x2001, false, true, check(-5), 0x2001, false, true, true},
        {"mode 1, -2 counts as read", 0x0001, false, false, check(-2), 0x0001, true, false, false},
        {"mode 1, a read message", 0x0001, false, false, check(3), 0x0001, true, false, false},
        {"mode 2 skips an unread message", 0x0002, false, false, check(7), 0x0002, true, false, false},
        {"mode 0, Ctrl up, Ctrl-off mode 1", 0x0100, false, true, check(3), 0x0100, false, true, true},
        {"mode 0, Ctrl up, Ctrl-off mode 0", 0x0000, false, false, check(3), 0x0000, false, false, false},
        {"mode 0, Ctrl held, Ctrl-off mode 2", 0x0200, true, false, check(7), 0x0200, true, false, false},
        {"mode 0, Ctrl held, Ctrl-off mode 1, unread", 0x0100, true, true, check(7), 0x0100, false, false, true},
        {"mode 0, Ctrl-off mode 2, unread after Ctrl up", 0x0200, false, false, check(7), 0x0200, false, true, false},
        {"mode 1, Ctrl held, Ctrl-on mode 2", 0x2001, true, false, check(7), 0x2001, true, false, false},
    };
    for (const Case& c : cases) {
        onScenario([&] {
            system_->resourceManager().create(10, 0, 0, 0);
            system_->resourceManager().experienceMessage(3);
            system_->sreg(UxAdvSystem::kRegSkipMode, c.reg10);
            system_->setUISkip(c.skipping);
            platform::setKeyState(platform::VK_CONTROL, c.ctrl);
            viewport().setWaitOptions(0);
            viewport().clearDirtyRects();
            c.act(*system_);
            EXPECT_EQ(system_->sreg(UxAdvSystem::kRegSkipMode), c.reg10After) << c.what;
            EXPECT_EQ(system_->isUISkip(), c.skippingAfter) << c.what;
            EXPECT_EQ(system_->isDoSkip(), c.skippingAfter) << c.what;
            EXPECT_EQ(viewport().testWaitOption(kCtrlRequest) != 0, c.request) << c.what;
            const std::vector<FCRect> dirty = viewport().getDirtyRects();
            const bool whole = std::any_of(dirty.begin(), dirty.end(), [](const FCRect& r) {
                return r.getLeft() == 0 && r.getTop() == 0 && r.getWidth() == 800 && r.getHeight() == 600;
            });
            EXPECT_EQ(whole, c.redrawn) << c.what;
        });
    }
}

TEST_F(AdvSystemSkip, KeySkipModeFollowsTheHeldKey) {
    onScenario([&] {
        system_->sreg(UxAdvSystem::kRegSkipMode, 0x2201);
        for (const int mode : {0, 1, 2, 5}) EXPECT_EQ(system_->keySkipMode(platform::VK_CONTROL, mode), mode);
        EXPECT_EQ(system_->keySkipMode(platform::VK_CONTROL, -1), 1) << "the current mode";
        platform::setKeyState(platform::VK_CONTROL, true);
        EXPECT_EQ(system_->keySkipMode(platform::VK_CONTROL, 0), 2);
        EXPECT_EQ(system_->keySkipMode(platform::VK_CONTROL, 1), 2);
        EXPECT_EQ(system_->keySkipMode(platform::VK_CONTROL, 5), 5);
        system_->sreg(UxAdvSystem::kRegSkipMode, 0x1101);
        EXPECT_EQ(system_->keySkipMode(platform::VK_CONTROL, 0), 1);
        EXPECT_EQ(system_->keySkipMode(platform::VK_CONTROL, -1), 1);
        EXPECT_EQ(system_->keySkipMode(platform::VK_SHIFT, 0), 0) << "another key is up";
        EXPECT_EQ(system_->defaultSkipMode(), 1);
        system_->setDefaultSkipMode(2);
        EXPECT_EQ(system_->defaultSkipMode(), 2);
        EXPECT_EQ(system_->sreg(UxAdvSystem::kRegSkipMode), 0x1111);
        EXPECT_EQ(system_->skipFlag(), 0x1110);
    });
}

TEST_F(AdvSystemSkip, SkipBlocks) {
    onScenario([&] {
        system_->setSkipBlock(true);
        EXPECT_FALSE(system_->isBlockSkip()) << "mode 0: no block";
        system_->setSkipBlockMode(1);
        EXPECT_TRUE(system_->isFirstSkipBlock());
        system_->setSkipBlock(true);
        EXPECT_TRUE(system_->isDoSkip());
        EXPECT_EQ(system_->correctSkipDword(300, 0), 0u);
        system_->setSkipBlock(false);
        EXPECT_FALSE(system_->isDoSkip());
        EXPECT_EQ(system_->correctSkipInt(300, 0), 300);
    });
}

TEST_F(AdvSystemSkip, KeywaitEndsAtOnceWhileSkippingAndOnATimeOut) {
    onScenario([&] {
        system_->setUISkip(true);
        EXPECT_EQ(system_->keywait(100000, true), -2);
        system_->setUISkip(false);
        EXPECT_EQ(system_->keywait(50, true), -2) << "a time-out";
    });
}

// The player clicks the view and then presses a key, both through the input
// router while keywait waits on the scenario thread: the click does not end
// the wait, the key does, with its code. The engine manager takes input only
// while a wait has armed it, and the wait disarms it for a moment whenever
// it takes a pointer record (the pointer resting on the view sends one every
// slice), so the key is pressed again until the wait ends.
TEST_F(AdvSystemSkip, KeywaitEndsOnAKeyAfterAClick) {
    std::atomic<bool> done{false};
    std::atomic<int> result{0};
    std::thread scenarioThread([&] {
        try {
            result = system_->keywait(static_cast<pf::ULONG>(-1), true);
        } catch (const ExitScenarioException&) {
            result = -99;
        }
        done = true;
    });
    FCLayerViewport& view = viewport();
    const auto armed = [&] { return view.acceptingInput().load() && manager_->isInputArmed(); };
    const bool waiting = host::test::serveUntil(armed);
    EXPECT_TRUE(waiting) << "the wait never armed the engine manager's input";
    if (waiting) {
        pf::POINT point{40, 30};
        pf::ClientToScreen(view.getHwnd(), &point);
        pf::routeMouse(pf::WM_LBUTTONDOWN, point);
        EXPECT_TRUE(host::test::serveUntil([&] { return view.isLeftHeld(); }));
        pf::routeMouse(pf::WM_LBUTTONUP, point);
        EXPECT_TRUE(host::test::serveUntil([&] { return !view.isLeftHeld() && view.isMouseInputEmpty() && armed(); }));
        EXPECT_FALSE(done.load()) << "a click ended keywait";
        for (int press = 0; press < 20 && !done.load(); ++press) {
            host::test::serveUntil(armed);
            const unsigned seen = manager_->getInputArmings();
            pf::routeKey(pf::WM_KEYDOWN, 'A');
            pf::routeKey(pf::WM_KEYUP, 'A');
            // Until the wait ends or has armed twice since (the first arming
            // may belong to the round under way).
            host::test::serveUntil([&] { return done.load() || manager_->getInputArmings() - seen >= 2; });
        }
        EXPECT_TRUE(done.load()) << "no key ended the wait";
    }
    if (!done.load()) manager_->requestQuit();
    EXPECT_TRUE(host::test::serveUntil([&] { return done.load(); }));
    scenarioThread.join();
    EXPECT_EQ(result.load(), 'A');
}

TEST_F(AdvSystemSkip, AutoModeAndMessageStyle) {
    onScenario([&] {
        system_->setAutoMessageWait(1500, 34, false);
        EXPECT_EQ(system_->autoMessageWait(std::string(60, 'x').c_str()), 2040);
        EXPECT_EQ(system_->autoMessageWait("0123456789"), 1500);
        system_->setAutoMessageWait(-1, -1, false);
        EXPECT_EQ(system_->autoMessageCharWait(), 34);
        system_->sreg(UxAdvSystem::kRegCharWait, -1);
        EXPECT_EQ(system_->autoMessageWait("0123456789"), -1);
        system_->sreg(UxAdvSystem::kRegCharWait, 34);

        EXPECT_TRUE(system_->setAutoMessage(-1, false));
        EXPECT_EQ(system_->sreg(UxAdvSystem::kRegAutoMode), 1);
        EXPECT_FALSE(system_->setAutoMessage(0, false));
        EXPECT_EQ(system_->sreg(UxAdvSystem::kRegAutoMode), 0);

        // The system auto mode turns the player's on with its own waits and
        // restores both afterwards.
        system_->setSystemAutoMessage(true, 10, 200);
        EXPECT_TRUE(system_->isSystemAutoMessage());
        EXPECT_TRUE(system_->isAutoMessage());
        EXPECT_EQ(system_->autoMessageCharWait(), 10);
        EXPECT_EQ(system_->autoMessageMinWait(), 200);
        EXPECT_TRUE(system_->setAutoMessage(0, false)) << "changes nothing while it is on";
        EXPECT_TRUE(system_->isAutoMessage());
        system_->setSystemAutoMessage(true, 1, 1);
        EXPECT_EQ(system_->autoMessageCharWait(), 10) << "already on";
        system_->setSystemAutoMessage(false, 0, 0);
        EXPECT_FALSE(system_->isSystemAutoMessage());
        EXPECT_FALSE(system_->isAutoMessage());
        EXPECT_EQ(system_->sreg(UxAdvSystem::kRegAutoMode), 0);
        EXPECT_EQ(system_->autoMessageCharWait(), 34);
        EXPECT_EQ(system_->autoMessageMinWait(), 1500);
        // A player's mode that was on stays on.
        system_->setAutoMessage(1, false);
        system_->setSystemAutoMessage(true, 10, 200);
        system_->setSystemAutoMessage(false, 0, 0);
        EXPECT_TRUE(system_->isAutoMessage());

        system_->sreg(UxAdvSystem::kRegMessageStyle, 0x7F0000);
        system_->setMessageStyle(7, 3);
        EXPECT_EQ(system_->sreg(UxAdvSystem::kRegMessageStyle), 0x7F0003);
        EXPECT_EQ(system_->getMessageStyle(2), 2);
        EXPECT_EQ(system_->getMessageStyle(5), 3);
        system_->setMessageStyle(-4, 3);
        EXPECT_EQ(system_->getMessageStyle(5), 0);
    });
}

// The scenario turns the auto mode on and off while the scheduler's tick
// asks for it through the system link on the render thread.
TEST_F(AdvSystemSkip, TheSchedulerAsksForTheAutoModeWhileTheScenarioTurnsIt) {
    bool ticked = false;
    const std::vector<bool> states = turnWhileTheSchedulerTicks(
        4, [&](int) { return system_->setAutoMessage(-1, false); }, ticked);
    EXPECT_TRUE(ticked) << "the scheduler did not tick";
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
}

// The auto mode's neighbours: the scenario opens and closes a skip block
// and skips through it while the scheduler's tick watches the block's mode
// and skip on the render thread.
TEST_F(AdvSystemSkip, TheSchedulerWatchesTheSkipBlockWhileTheScenarioTurnsIt) {
    bool ticked = false;
    const std::vector<bool> states = turnWhileTheSchedulerTicks(
        4,
        [&](int i) {
            const bool on = i % 2 == 0;
            if (on) system_->setSkipBlockMode(1);
            system_->setSkipBlock(on);
            if (!on) system_->setSkipBlockMode(0);
            return system_->isDoSkip();
        },
        ticked);
    EXPECT_TRUE(ticked) << "the scheduler did not tick";
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
