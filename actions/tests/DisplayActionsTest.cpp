// The game screen's actions: the valid area in its three modes, holding
// back and releasing the main viewport's drawing, and the game's own
// cursor switch and file.
#include "actions/DisplayActions.h"

#include <gtest/gtest.h>

#include "actions/ActionsStartup.h"
#include "host/scobjLayerViewport.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace {

class DisplayActionsTest : public kbq_test::PelorinLoadFixture {
protected:
    DisplayActionsTest() : previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        startSmallRun();
    }
    ~DisplayActionsTest() override { SystemServices::installActionRows(previousRows_); }

    int run(int aid, int p0, int p1 = 0, int p2 = 0, const char* s0 = nullptr) {
        int result = 0;
        onScenario([&] { result = pelorin_->action(aid, 1, p0, p1, p2, 0, s0, nullptr, nullptr, nullptr); });
        return result;
    }
    // The valid area as "left,top,right,bottom".
    std::string validRect() {
        std::string text;
        onScenario([&] {
            const FCRect& r = pelorin_->getValidRect();
            text = std::to_string(r.getLeft()) + "," + std::to_string(r.getTop()) + "," +
                   std::to_string(r.getRight()) + "," + std::to_string(r.getBottom());
        });
        return text;
    }
    bool locked() {
        bool held = false;
        onScenario([&] { held = pelorin_->view()->getViewport()->isUpdateLocked(); });
        return held;
    }

    SystemServices::ActionRows previousRows_;
};

TEST_F(DisplayActionsTest, TheValidAreaFromTheOriginOrFromText) {
    struct Case {
        int p0, p1, p2;
        const char* s0;
        const char* expected;
    };
    const Case cases[] = {
        {0, -800, 600, nullptr, "-800,0,0,600"},
        {0, 640, -480, nullptr, "0,-480,640,0"},
        {2, 0, 0, "10,20,300,200", "10,20,310,220"},
        {2, 0, 0, "1,2,0,5", "10,20,310,220"},   // no width: unchanged
        {2, 0, 0, "1,2,5,-1", "10,20,310,220"},  // nor a negative height
        {2, 0, 0, nullptr, "10,20,310,220"},
        {7, 1, 1, nullptr, "10,20,310,220"},     // an unknown mode
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(257, c.p0, c.p1, c.p2, c.s0), PelorinSystem::kActionNothing);
        EXPECT_EQ(validRect(), c.expected) << c.p0 << " " << c.p1 << " " << c.p2 << " " << (c.s0 ? c.s0 : "");
    }
    EXPECT_EQ(run(258, 1), PelorinSystem::kActionNothing) << "no frame window: nothing asked";
}

TEST_F(DisplayActionsTest, DrawingHeldAndReleasedOnlyAsFarAsHeld) {
    for (int i = 0; i < 3; ++i) run(271, 1);
    EXPECT_TRUE(locked());
    EXPECT_EQ(run(271, -2), PelorinSystem::kActionNothing);
    EXPECT_FALSE(locked());
    // Nothing held: a release does not bank a lock for later.
    run(271, 0);
    run(271, -2);
    run(271, 1);
    EXPECT_TRUE(locked());
    run(271, 0);
    EXPECT_FALSE(locked());
    // -1 toggles.
    run(271, -1);
    EXPECT_TRUE(locked());
    run(271, -1);
    EXPECT_FALSE(locked());
}

TEST_F(DisplayActionsTest, TheOwnCursorSwitchAndFile) {
    auto state = [&] {
        std::string text;
        onScenario([&] {
            text = std::string(pelorin_->isLocalCursor() ? "on:" : "off:") + pelorin_->getLocalCursorName().getText();
        });
        return text;
    };
    EXPECT_EQ(run(337, 1), PelorinSystem::kActionNothing);
    EXPECT_EQ(state(), "on:") << "no file named: the system's cursor, the switch on";
    run(334, 0, 0, 0, "res\\g\\gn\\hand.cur");
    EXPECT_EQ(state(), "on:res\\g\\gn\\hand.cur");
    run(337, 0);
    EXPECT_EQ(state(), "off:res\\g\\gn\\hand.cur");
    run(334, 0, 0, 0, "*");
    EXPECT_EQ(state(), "off:");
}

}  // namespace
