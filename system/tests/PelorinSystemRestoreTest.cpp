// The executor's restores: a quick save loaded again resumes after the
// saved block's BLOCK record, with the scenario's load block run first
// when it has one; a backlog jump runs the block's record again; a
// scenario that has gone away ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "adv/save/PelorinSaveDataControl.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/MessageBoxScript.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "system/tests/QuietLocalCtrl.h"
#include "viewport/FCLayerViewport.h"

using exec_test::ExecTestPelorin;
using exec_test::Step;

namespace {

constexpr int kRestoreQuick = PelorinSaveDataControl::kQuick;

class PelorinRestore : public exec_test::ExecFixture {
protected:
    PelorinRestore() {
        std::filesystem::create_directories(drive_.hostPath("save"));
        makeExec();
        onScenario([&] { exec_->saveDataControl().create("U:\\save", 10, 4, 3); });
    }

    // Record 4 saves the first time, record 5 loads the save the first
    // time; the auto slot shows how many autosaves were written.
    void saveThenLoad() {
        exec_->onTrace = [this](ExecTestPelorin& system, const CMD_DATA& record) {
            if (record.index == 4 && !saved_) {
                saved_ = true;
                ASSERT_TRUE(system.saveEngine(kRestoreQuick, 0, "q"));
            } else if (record.index == 5 && !loaded_) {
                loaded_ = true;
                if (beforeLoad_) beforeLoad_(system);
                ASSERT_TRUE(system.loadEngine(kRestoreQuick, 0));
                system.loadRequest();
                system.execLoad();
            }
        };
    }
    int autoSlot() {
        int slot = 0;
        onScenario([&] { slot = exec_->sreg(UxAdvSystem::kRegAutoSlot); });
        return slot;
    }

    bool saved_ = false;
    bool loaded_ = false;
    std::function<void(ExecTestPelorin&)> beforeLoad_;
};

constexpr char kRestoreScenario[] =
    "BLOCK 1 0\n"            // 0
    "COMMENT\n"              // 1
    "BLOCK 2 0\n"            // 2
    "AUTOSAVE | \"memo\"\n"  // 3
    "COMMENT\n"              // 4: saves
    "COMMENT\n"              // 5: loads
    "COMMENT\n";             // 6

TEST_F(PelorinRestore, QuickLoadResumesAfterTheBlockWithoutItsAutosave) {
    assemble("plain", kRestoreScenario);
    saveThenLoad();
    const int slot = autoSlot();
    EXPECT_EQ(run("plain"), 0);
    const std::vector<Step> expected = {{'T', 1, 1, 1, 0}, {'T', 4, 2, 4, 0}, {'T', 5, 2, 5, 0},
                                        {'T', 4, 2, 4, 0}, {'T', 5, 2, 5, 0}, {'T', 6, 2, 6, 0}};
    EXPECT_EQ(exec_->steps, expected);
    // One autosave: the restored block's AUTOSAVE did not save again.
    EXPECT_EQ(autoSlot(), slot + 1);
    onScenario([&] { EXPECT_EQ(exec_->reg(PelorinSystem::kRegRestoredBlock), -1); });
}

TEST_F(PelorinRestore, LoadBlockRunsFirstAndItsReturnEndsTheReplay) {
    assemble("withload", std::string(kRestoreScenario) +
                             "TERMINATE\n"          // 7
                             "BLOCK 999999 0\n"     // 8
                             "COMMENT\n"            // 9
                             "RETURN\n");           // 10
    saveThenLoad();
    bool coveredInLoadBlock = false;
    std::vector<bool> covered;
    auto trace = exec_->onTrace;
    exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA& record) {
        covered.push_back(system.isLoadCovered());
        if (record.index == 9) coveredInLoadBlock = system.isLoadCovered();
        trace(system, record);
    };
    const int slot = autoSlot();
    EXPECT_EQ(run("withload"), 0);
    const std::vector<Step> expected = {{'T', 1, 1, 1, 0},      {'T', 4, 2, 4, 0}, {'T', 5, 2, 5, 0},
                                        {'T', 9, 999999, 4, 1}, {'T', 4, 999999, 4, 0},
                                        {'T', 5, 999999, 5, 0}, {'T', 6, 999999, 6, 0}};
    EXPECT_EQ(exec_->steps, expected);
    // The load block ran behind the cover, which its RETURN (flag 1) took
    // away; register 5 kept the saved record's index while it ran.
    EXPECT_TRUE(coveredInLoadBlock);
    const std::vector<bool> coverSeen = {false, false, false, true, false, false, false};
    EXPECT_EQ(covered, coverSeen);
    EXPECT_EQ(autoSlot(), slot + 1);
}

TEST_F(PelorinRestore, LoadMarksTheRestoreAndFreezesTheScreenUntilTheReplayEnds) {
    assemble("frozen", std::string(kRestoreScenario) +
                           "TERMINATE\n"          // 7
                           "BLOCK 999999 0\n"     // 8
                           "COMMENT\n"            // 9
                           "RETURN\n");           // 10
    FCLayerViewport* viewport = nullptr;
    onScenario([&] {
        UxAdvSystem::setCurrent(exec_.get());
        kbq_test::setRunParam(*exec_, kbq_test::kSmallRunParam);
        exec_->initScenario(0, 0, 0);
        viewport = exec_->view()->getViewport();
    });
    ASSERT_NE(viewport, nullptr);
    // The second time with a freeze of somebody else's taken before the
    // load: the end of the replay releases that one as well.
    for (const bool otherFreeze : {false, true}) {
        saved_ = false;
        loaded_ = false;
        saveThenLoad();
        beforeLoad_ = [&](ExecTestPelorin&) {
            if (otherFreeze) viewport->lockUpdate();
        };
        // At each COMMENT: the scenario's restore flag, the screen frozen.
        std::vector<std::pair<bool, bool>> seen;
        auto trace = exec_->onTrace;
        exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA& record) {
            seen.emplace_back(scenario_->isRestoring(), viewport->isUpdateLocked());
            trace(system, record);
        };
        EXPECT_EQ(run("frozen"), 0);
        const std::vector<std::pair<bool, bool>> expected = {{false, false}, {false, false}, {false, false},
                                                             {true, true},   {false, false}, {false, false},
                                                             {false, false}};
        EXPECT_EQ(seen, expected) << (otherFreeze ? "with another freeze" : "alone");
    }
}

TEST_F(PelorinRestore, BacklogJumpRunsTheBlockAgainAndKeepsItsId) {
    assemble("backlog",
             "BLOCK 7 0\n"                         // 0
             "BLOCK/2 | \"-1,0,-1,*,-1,0,eight\"\n"  // 1: 8
             "COMMENT\n"                           // 2: jumps back the first time
             "COMMENT\n");                         // 3
    bool jumped = false;
    exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA& record) {
        if (record.index != 2 || jumped) return;
        jumped = true;
        system.loadRequest();
        system.execLogLoad();
    };
    EXPECT_EQ(run("backlog"), 0);
    const std::vector<Step> expected = {{'T', 2, 8, 2, 0}, {'T', 2, 8, 2, 0}, {'T', 3, 8, 3, 0}};
    EXPECT_EQ(exec_->steps, expected);
}

// A control panel that is shown while its hide count is 0 or less and
// counts the restores it is told of.
class RestorePanel : public exec_test::QuietLocalCtrl {
public:
    static inline int hideCount = 1;
    static inline int restores = 0;
    static std::unique_ptr<SystemServices::LocalCtrl> make() { return std::make_unique<RestorePanel>(); }
    void create(PelorinSystem&) override { created_ = true; }
    bool isCreated() const override { return created_; }
    void destroy() override { created_ = false; }
    int enter(int, int, int) override { return --hideCount == 0 ? 0 : 1; }
    int leave(int, int, int) override { return ++hideCount == 1 ? 0 : 1; }
    bool isShown() const override { return hideCount <= 0; }
    void notify(int event, int) override { restores += event == 1 ? 1 : 0; }

private:
    bool created_ = false;
};

// A block's flags open the message window and set the view-clip state;
// the block entry keeps both in register 4, and a load opens the window
// again and puts the state back, whatever they were at the load.
TEST_F(PelorinRestore, BlockFlagsOpenTheWindowAndPanelAndALoadRestoresRegisterFour) {
    assemble("windows",
             "BLOCK/2 | \"1,112,-1,*,-1,0,one\"\n"  // 0: window, panel, view clip
             "COMMENT\n"                            // 1
             "BLOCK/2 | \"2,16,-1,*,-1,0,two\"\n"  // 2: window already open
             "COMMENT\n"                            // 3
             "COMMENT\n"                            // 4: saves
             "COMMENT\n"                            // 5: loads
             "COMMENT\n");                          // 6
    const SystemServices::LocalCtrlMaker saved = SystemServices::installLocalCtrlMaker(&RestorePanel::make);
    RestorePanel::hideCount = 1;
    RestorePanel::restores = 0;
    // A system object of its own, which makes the panel.
    onScenario([&] { exec_.reset(); });
    makeExec();
    onScenario([&] {
        exec_->saveDataControl().create("U:\\save", 10, 4, 3);
        exec_->createCtrl();
    });
    saveThenLoad();
    // The load comes with the window and the panel hidden and the view
    // clip on.
    beforeLoad_ = [](ExecTestPelorin& system) {
        system.leaveMessage(true, 0);
        system.setViewClipState(true);
        RestorePanel::hideCount = 1;
    };
    struct Seen {
        int index;
        int state;
        int shown;
        int panelHidden;
        bool viewClip;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    std::string socketText;
    auto trace = exec_->onTrace;
    exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA& record) {
        // A message placed the window at record 1; block 2 keeps it.
        if (record.index == 1) {
            system.treg(9, "0;5,1,2,3,4");
            system.loadPrintSocket(9);
        }
        if (record.index == 3) socketText = system.treg(PelorinSystem::kTregBlockSocket).getText();
        // Register 4's bits of the window, the panel and the view clip.
        seen.push_back({record.index, system.reg(PelorinSystem::kRegBlockState) & 0x83,
                        system.getMessageShowCount(), RestorePanel::hideCount, system.isViewClipState()});
        trace(system, record);
    };
    EXPECT_EQ(run("windows"), 0);
    // The print socket's work text went with the block entry.
    EXPECT_EQ(socketText, "0;5,1,2,3,4");
    // The load resumes after block 2's record, the window open again and
    // the view-clip state cleared as register 4 says.
    const std::vector<Seen> expected = {{1, 0x83, 1, 0, true},  {3, 0x3, 1, 0, false}, {4, 0x3, 1, 0, false},
                                        {5, 0x3, 1, 0, false},  {3, 0x3, 1, 0, false}, {4, 0x3, 1, 0, false},
                                        {5, 0x3, 1, 0, false},  {6, 0x3, 1, 0, false}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i] == expected[i]) << "step " << i << ": record " << seen[i].index << " register 4 "
                                            << seen[i].state << " shown " << seen[i].shown << " panel hidden "
                                            << seen[i].panelHidden << " view clip " << seen[i].viewClip;
    }
    // The panel heard of the one restore.
    EXPECT_EQ(RestorePanel::restores, 1);
    SystemServices::installLocalCtrlMaker(saved);
}

TEST_F(PelorinRestore, MissingScenarioEndsTheRun) {
    assemble("gone", kRestoreScenario);
    saveThenLoad();
    beforeLoad_ = [this](ExecTestPelorin&) { std::filesystem::remove(drive_.hostPath("game/kbq/gone.kbq")); };
    platform::testing::messageBoxScript().expect(pf::IDOK, "Vantrel - ERROR", "ファイルが存在しません\nkbq\\gone.kbq");
    platform::testing::DebugCapture capture;
    EXPECT_EQ(run("gone"), -1);
    const std::vector<std::string> lines = {"ファイルが見つかりません。fname：kbq\\gone.kbq\n"};
    EXPECT_EQ(capture.lines(), lines);
    EXPECT_EQ(exec_->steps.size(), 3u);
}

// A continue start: before "start.kbq" runs, the system slot's action is
// offered once; when it loaded, the run resumes where the save was made.
TEST_F(PelorinRestore, AContinueStartOffersTheLoadBeforeTheStartScenario) {
    constexpr char kScenario[] =
        "BLOCK 1 0\n"  // 0
        "COMMENT\n"    // 1
        "BLOCK 2 0\n"  // 2
        "COMMENT\n"    // 3: the first run saves
        "COMMENT\n";   // 4
    assemble("start", kScenario);
    assemble("other", kScenario);
    exec_->onTrace = [](ExecTestPelorin& system, const CMD_DATA& record) {
        if (record.index == 3 && system.steps.size() == 2) {
            ASSERT_TRUE(system.saveEngine(kRestoreQuick, 0, "q"));
        }
    };
    EXPECT_EQ(run("start"), 0);
    exec_->onTrace = nullptr;

    struct Case {
        const char* what;
        bool continueStart;
        const char* scenario;
        int answer;
        std::vector<Step> steps;
        int offers;
    };
    const std::vector<Step> whole = {{'T', 1, 1, 1, 0}, {'T', 3, 2, 3, 0}, {'T', 4, 2, 4, 0}};
    const std::vector<Step> resumed = {{'T', 3, 2, 3, 0}, {'T', 4, 2, 4, 0}};
    const Case cases[] = {
        {"loaded", true, "start", PelorinSystem::kActionLoaded, resumed, 1},
        {"declined", true, "start", PelorinSystem::kActionNothing, whole, 1},
        {"no continue start", false, "start", PelorinSystem::kActionLoaded, whole, 0},
        {"another scenario", true, "other", PelorinSystem::kActionLoaded, whole, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec_->steps.clear();
        exec_->actions.clear();
        // Only the first offer loads, so that an offer after the load shows
        // up as a second one instead of loading for ever.
        int offers = 0;
        exec_->onAction = [&](ExecTestPelorin& system, int id) {
            if (id != PelorinSystem::kActionLoadSystemSlot) return PelorinSystem::kActionNothing;
            if (++offers > 1 || c.answer != PelorinSystem::kActionLoaded) return PelorinSystem::kActionNothing;
            EXPECT_TRUE(system.loadEngine(kRestoreQuick, 0));
            system.loadRequest();
            return PelorinSystem::kActionLoaded;
        };
        onScenario([&] { exec_->setContinueStart(c.continueStart); });
        EXPECT_EQ(run(c.scenario), 0);
        EXPECT_EQ(exec_->steps, c.steps);
        EXPECT_EQ(offers, c.offers);
    }
    exec_->onAction = nullptr;
}

}  // namespace
