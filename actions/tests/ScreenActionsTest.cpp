// The system screen actions: the load screen's context and the calling
// view, a select view run on demand and its select loop, the user dialog's
// register, the information notice and the game window's sound list.
#include "actions/ScreenActions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "actions/tests/SystemActionsFixture.h"
#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "platform/testing/TestWindow.h"
#include "screens/PelorinSelectView.h"

namespace {

using actions_test::SystemActionsTest;

// The select view number shared by these tests. It goes to rsv_create and rsv_show and, as p0, to
// actions 107 and 108; looking it up with getSelectViewPtr tells whether the view still exists.
constexpr int kTestView = 40;

using ScreenActionsTest = SystemActionsTest;

TEST_F(ScreenActionsTest, TheLoadScreenRunsInItsContextAndPutsTheOldOneBack) {
    struct Case {
        int p0;
        bool throws;
        int seen;
    };
    const Case cases[] = {{1, false, 8}, {0, false, 0}, {1, true, 8}, {7, true, 0}};
    for (const Case& c : cases) {
        test_->loadThrows = c.throws;
        bool thrown = false;
        on([&](PelorinSystem& s) {
            PelorinSystem::ActionContextScope outer(s, 4);
            try {
                s.action(103, 1, c.p0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
            } catch (const ExitScenarioException&) {
                thrown = true;
            }
            // Read while outer is still alive, so a 4 here shows that the action itself restored
            // the context. Checked after the lambda, the end of outer's scope would hide a context
            // left behind.
            EXPECT_EQ(s.getSituation(), 4) << c.p0 << " " << c.throws;
        });
        EXPECT_EQ(thrown, c.throws);
        EXPECT_EQ(test_->loadContext, c.seen) << c.p0;
    }
}

// Both answers run against the same shown view, so the cancel has to come first: once a load has
// succeeded the layers are gone and a cancel could no longer be told apart from it.
TEST_F(ScreenActionsTest, ALoadHidesTheCallingViewAtOnceACancelLeavesIt) {
    PelorinSelectView* view = nullptr;
    LocalHolder* holder = nullptr;
    on([&](PelorinSystem& s) {
        // Made with new because the view is shown with this holder and stays shown across several
        // separate on calls. It is deleted only after rsv_destroy(-1) has removed the view.
        holder = new LocalHolder(s, false);
        s.rsv_create(kTestView, "none.layout.zpw");
        ASSERT_TRUE(s.rsv_show(kTestView, 0, *holder, -1, 0, 0));
        view = dynamic_cast<PelorinSelectView*>(s.getSelectViewPtr(kTestView));
    });
    // A failing ASSERT inside the lambda only leaves the lambda, not the test. This check stops
    // the test itself, as view stays null when rsv_show fails.
    ASSERT_NE(view, nullptr);
    test_->loadAnswer = PelorinSystem::kActionNothing;
    EXPECT_EQ(runWith(16, 103, 0, 0, 0, 0, nullptr, nullptr, view), PelorinSystem::kActionNothing);
    on([&](PelorinSystem& s) { EXPECT_TRUE(s.getSelectViewPtr(kTestView)->hasLayers()) << "cancelled"; });
    test_->loadAnswer = PelorinSystem::kActionLoaded;
    EXPECT_EQ(runWith(16, 103, 0, 0, 0, 0, nullptr, nullptr, view), PelorinSystem::kActionLoaded);
    on([&](PelorinSystem& s) {
        // Hiding takes the layers but not the view: getSelectViewPtr still returns it and the
        // result is dereferenced here. The object goes with rsv_destroy below.
        EXPECT_FALSE(s.getSelectViewPtr(kTestView)->hasLayers()) << "loaded";
        s.rsv_destroy(-1);
        delete holder;
    });
}

TEST_F(ScreenActionsTest, SelectViewTextsByFormat) {
    struct Case {
        const char* s0;
        int format;
        const char* file;
        int dx, dy;
        const char* extra;
        unsigned long show, hide;
        const char* selection;
    };
    // Formats 0 and 3 read file, show time, hide time; format 1 puts dx and dy before the times;
    // format 2 puts dx, dy and the extra text there. Whatever follows the times is the selection,
    // commas included, so the format 2 row ends with "3,4,5". Blanks around numbers are skipped,
    // 0x10 reads as 16, and missing fields become 0 or empty.
    const Case cases[] = {
        {"a.zpw,300,200,1,2", 0, "a.zpw", 0, 0, "", 300, 200, "1,2"},
        {"a.zpw, 300 ,\t200", 3, "a.zpw", 0, 0, "", 300, 200, ""},
        {"b.zpw,-5,0x10,100,50,7", 1, "b.zpw", -5, 16, "", 100, 50, "7"},
        {"c.zpw,1,2,k=v,0,0,3,4,5", 2, "c.zpw", 1, 2, "k=v", 0, 0, "3,4,5"},
        {"d.zpw", 1, "d.zpw", 0, 0, "", 0, 0, ""},
        {nullptr, 0, "", 0, 0, "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s0 != nullptr ? c.s0 : "null");
        const ScreenActions::ViewRun run = ScreenActions::splitViewRun(c.s0, c.format);
        EXPECT_STREQ(run.layoutFile.getText(), c.file);
        EXPECT_EQ(run.dx, c.dx);
        EXPECT_EQ(run.dy, c.dy);
        EXPECT_STREQ(run.extra.getText(), c.extra);
        EXPECT_EQ(run.showTime, c.show);
        EXPECT_EQ(run.hideTime, c.hide);
        EXPECT_STREQ(run.selection.getText(), c.selection);
    }
    const struct {
        const char* s0;
        int values[5];
    } selections[] = {{"5", {5, 0, 0, 0, 0}}, {"1, 2,3,4,5,6", {1, 2, 3, 4, 5}}, {"", {0, 0, 0, 0, 0}},
                      {"0x10,,-3", {16, 0, -3, 0, 0}}};
    for (const auto& c : selections) {
        // Filled with 9 so that a value left unwritten would show. All five must be set: "5" gives
        // 5 and four zeros, a sixth number is dropped, and an empty field counts as 0 but keeps
        // its place, so in "0x10,,-3" the -3 lands at index 2.
        int values[5] = {9, 9, 9, 9, 9};
        ScreenActions::splitSelection(c.s0, values);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(values[i], c.values[i]) << c.s0 << " " << i;
    }
}

TEST_F(ScreenActionsTest, ASelectViewRunsShownWithAHolderAndIsGoneAfterwardsAlsoOnAnException) {
    test_->standIn108 = true;
    // Format 3 (read as 0) with the flag word's other bits handed on.
    const int p1 = (3 << 17) | 0x5;
    EXPECT_EQ(runWith(1, 107, kTestView, p1, 7, 8, "none.layout.zpw,300,200,1,2"), PelorinSystem::kActionAdvance);
    ASSERT_EQ(test_->selectCalls.size(), 1u);
    const auto& call = test_->selectCalls[0];
    EXPECT_EQ(call.p0, kTestView);
    // The format bits are removed and 0x5 is passed on. The "1,2" below also shows that 3 was read
    // as 0: format 1 would have taken 300 and 200 as dx and dy, and 1 and 2 as the times.
    EXPECT_EQ(call.p1, 0x5);
    EXPECT_EQ(call.p2, 7);
    EXPECT_EQ(call.p3, 8);
    EXPECT_EQ(call.s0, "1,2");
    EXPECT_TRUE(call.holder) << "a temporary holder stands in";
    EXPECT_TRUE(call.shown);
    on([](PelorinSystem& s) { EXPECT_EQ(s.getSelectViewPtr(kTestView), nullptr); });

    test_->throw108 = true;
    bool thrown = false;
    on([&](PelorinSystem& s) {
        try {
            s.action(107, 1, kTestView, 0, 0, 0, "none.layout.zpw,0,0,3", nullptr, nullptr, nullptr);
        } catch (const ExitScenarioException&) {
            thrown = true;
        }
        // Checked in the same on call, right after the catch, so the view must already have been
        // removed while the exception passed through the action.
        EXPECT_EQ(s.getSelectViewPtr(kTestView), nullptr);
    });
    EXPECT_TRUE(thrown);

    // 108 itself does nothing without a holder.
    test_->standIn108 = false;
    EXPECT_EQ(run(108, kTestView, 0, 0, 0, "5"), PelorinSystem::kActionNothing);
}

// p3 names the register for the answer, and 0 means none. Register 20 starts at 99 so that an
// unwanted write would be seen.
TEST_F(ScreenActionsTest, AUserDialogsAnswerGoesToTheRegisterOnlyWhenAsked) {
    defineDialog(3);
    actions_test::dialogAnswers()[3] = actions_test::kDialogSecond;
    on([](PelorinSystem& s) { s.reg(20, 99); });
    EXPECT_EQ(run(119, 3, -12345, -12345, 0), PelorinSystem::kActionNothing2);
    EXPECT_EQ(actions_test::dialogsAsked().size(), 1u) << "the dialog runs";
    on([](PelorinSystem& s) { EXPECT_EQ(s.reg(20), 99); });
    run(119, 3, 0, 0, 20);
    on([](PelorinSystem& s) { EXPECT_EQ(s.reg(20), actions_test::kDialogSecond); });
    run(119, 4, 0, 0, 20);
    on([](PelorinSystem& s) { EXPECT_EQ(s.reg(20), -1) << "an undefined dialog"; });
    LocalHolder* holder = nullptr;
    on([&](PelorinSystem& s) { holder = new LocalHolder(s, false); });
    // With a holder passed in, the answer goes to the holder's register 21 while the system's own
    // register 21 still reads 0.
    runWith(0, 119, 3, 0, 0, 21, nullptr, holder);
    on([&](PelorinSystem& s) {
        EXPECT_EQ(holder->getReg(21), actions_test::kDialogSecond);
        EXPECT_EQ(s.reg(21), 0) << "the holder's, not yet written";
        delete holder;
    });
}

// Only entry 4 has an image. Entries 5, 32 and -1 leave layer 202 unused, yet the action gives the
// same answer as for a shown notice.
TEST_F(ScreenActionsTest, TheNoticeTakesItsEntryAndTheGivenCoordinates) {
    runInDrive("convert -size 24x16 xc:red PNG24:game/note.png");
    on([&](PelorinSystem&) { panel().defParts(3, 4, "note.png", nullptr, 100, 60, 0); });
    EXPECT_EQ(run(122, 5, 0, 0), PelorinSystem::kActionNothing);
    EXPECT_FALSE(inUse(202)) << "an entry without image";
    EXPECT_EQ(run(122, 32), PelorinSystem::kActionNothing);
    EXPECT_EQ(run(122, -1), PelorinSystem::kActionNothing);
    EXPECT_FALSE(inUse(202));
    // -12345 as a coordinate keeps the entry's own value: x stays 100 while y 60 is replaced by
    // 40. The 24 by 16 image then covers 100,40 to 124,56.
    EXPECT_EQ(run(122, 4, -12345, 40), PelorinSystem::kActionNothing);
    ASSERT_TRUE(inUse(202));
    on([](PelorinSystem& s) {
        FCRect area;
        s.view()->getLayerRect(area, 202);
        EXPECT_EQ(area, FCRect(100, 40, 124, 56));
    });
}

TEST_F(ScreenActionsTest, TheSoundListReachesTheGamesWindow) {
    std::optional<platform::testing::TestWindow> frame;
    frame.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr);
    manager_->getHostBlock().frameWindow = frame->handle();
    EXPECT_EQ(run(113), PelorinSystem::kActionNothing2);
    // The host block holds only the window's handle, so it is cleared before frame is destroyed at
    // the end of the test.
    manager_->getHostBlock().frameWindow = nullptr;
    EXPECT_EQ(frame->count(HostRequests::kSoundEffectList), 1);
}

}  // namespace
