// The skip block's commands, the load-mask table, the hit-wait mark and the
// cursor, run by the executor; and the load replay they serve: a quick
// load replays up to the saved record with every duration 0, the chosen
// load mask's leave animation or the cover's removal ends it, and the
// select waits' abortLoadMode outside a replay changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adv/save/PelorinSaveDataControl.h"
#include "animation/UxDeltaAnimation.h"
#include "commands/tests/CommandsTestSupport.h"
#include "host/FCScenario.h"
#include "message/PelorinPrintManager.h"
#include "platform/testing/ScopedFileOpenCount.h"
#include "platform/windows/Keyboard.h"

using exec_test::ExecTestPelorin;

namespace {

// The script's load mask: a leave animation of 300 (the enter id 40 is
// none).
constexpr int kSkipBlockMaskId = 300;
constexpr int kSkipBlockCoverLayer = 205;

class SkipBlockCommands : public commands_test::CommandsFixture {
protected:
    SkipBlockCommands() {
        std::filesystem::create_directories(drive_.hostPath("save"));
        onScenario([&] { exec_->saveDataControl().create("U:\\save", 10, 4, 3); });
    }

    bool inUse(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }
    PelorinPrintManager& printManager() { return *PelorinPrintManager::of(*exec_); }

    // Three plasma frames of 40 x 30 built into the animation id's file,
    // whose name (in the game folder) is given back.
    std::string buildMaskAnimation(int id) {
        FCString name;
        exec_->createDltFilename(name, id);
        std::string relative = std::string("game/") + name.getText();
        for (char& c : relative) c = c == '\\' ? '/' : c;
        std::filesystem::create_directories(drive_.hostPath("maskframes"));
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(relative)).parent_path());
        for (int k = 1; k <= 3; ++k) {
            const std::string command = "cd '" + drive_.hostPath("") + "' && convert -size 40x30 -seed " +
                                        std::to_string(k) + " plasma: -alpha off PNG24:maskframes/f" +
                                        std::to_string(k) + ".png";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
        std::string windows = relative;
        for (char& c : windows) c = c == '/' ? '\\' : c;
        drive_.writeFile("mask.lst", "src U:\\maskframes\ncmpsrc U:\\maskframes\nfname f*.png\nfullcolor 1\n"
                                     "mode 0\nsnap 1\nstart 1\nend 3\nwait 20\ndest U:\\" + windows + "\n");
        UxDeltaAnimation writer;
        writer.parseList("U:\\mask.lst", 0);
        EXPECT_GT(writer.build(), 0);
        return "U:\\" + windows;
    }

    // What a COMMENT saw of the replay.
    struct Seen {
        int index;
        bool replay;
        int duration;
        bool covered;
        bool coverLayer;
        bool operator==(const Seen&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const Seen& s) {
        return out << s.index << (s.replay ? " replay " : " ") << s.duration << (s.covered ? " covered" : "")
                   << (s.coverLayer ? " layer 205" : "");
    }

    // Record 5 saves the first time, record 6 loads that save the first
    // time; every COMMENT notes what it saw (with a duration of 500).
    std::vector<Seen> saveAndLoad(const std::string& name, const std::string& head) {
        assemble(name, head +
                           "BLOCK 1 0\n"            // +0
                           "COMMENT\n"              // +1
                           "BLOCK 3 0\n"            // +2
                           "AUTOSAVE | \"memo\"\n"  // +3
                           "COMMENT\n"              // +4
                           "COMMENT\n"              // +5: saves
                           "COMMENT\n"              // +6: loads
                           "COMMENT\n");            // +7
        const int base = head.empty() ? 0 : 1;
        std::vector<Seen> seen;
        bool saved = false;
        bool loaded = false;
        exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA& record) {
            bool coverLayer = false;
            {
                FCLock hold(viewport().getViewportLock());
                coverLayer = viewport().isLayerInUse(kSkipBlockCoverLayer);
            }
            seen.push_back({record.index - base, system.isValidLoadIndex(), system.correctSkipInt(500, 0),
                            system.isLoadCovered(), coverLayer});
            if (system.isValidLoadIndex() && atReplay_) atReplay_();
            if (record.index == base + 5 && !saved) {
                saved = true;
                ASSERT_TRUE(system.saveEngine(PelorinSaveDataControl::kQuick, 0, "q"));
            } else if (record.index == base + 6 && !loaded) {
                loaded = true;
                ASSERT_TRUE(system.loadEngine(PelorinSaveDataControl::kQuick, 0));
                system.loadRequest();
                system.execLoad();
            }
        };
        onScenario([&] { exec_->enableLoadIndex(); });
        EXPECT_EQ(run(name), 0);
        exec_->onTrace = nullptr;
        return seen;
    }
    // Asked at a record the replay runs.
    std::function<void()> atReplay_;
};

TEST_F(SkipBlockCommands, SkipControlSwitchesTheBlockAndClearsItsSkipping) {
    assembleBlocks("skip", {"ENTERSKIPCONTROL\n", "LEAVESKIPCONTROL\n"});
    struct Case {
        int block;
        int modeBefore;
        bool valid;
        bool first;
    };
    const Case cases[] = {{0, 2, true, true}, {1, 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        onScenario([&] {
            exec_->setSkipBlockMode(c.modeBefore);
            exec_->setSkipBlock(true);
            ASSERT_TRUE(exec_->isBlockSkip());
        });
        runBlock("skip", c.block);
        onScenario([&] {
            EXPECT_EQ(exec_->isValidSkipBlock(), c.valid);
            EXPECT_EQ(exec_->isFirstSkipBlock(), c.first);
            EXPECT_FALSE(exec_->isBlockSkip());
            // Inside the block the instant rule holds once its skipping
            // starts; outside there is no skipping to start.
            exec_->setSkipBlock(true);
            EXPECT_EQ(exec_->correctSkipInt(500, 0), c.valid ? 0 : 500);
            exec_->setSkipBlock(false);
        });
    }
}

TEST_F(SkipBlockCommands, LoadMaskTableByVariant) {
    struct Case {
        const char* script;
        std::vector<std::pair<int, int>> pairs;
    };
    const Case cases[] = {
        // A pair with no id of 256 or more is left out; a lower id is none.
        {"SETLOADMASK/1 | \"0,300,12,40\"\n", {{-1, 300}}},
        {"SETLOADMASK/1 | \"256,-1,0,0,512,513\"\n", {{256, -1}, {512, 513}}},
        {"SETLOADMASK/2 | \"\"\n", {}},
        // Variant 0 sets one id of the first pair, whatever the table held.
        {"SETLOADMASK/1 | \"300,301,400,401\"\nSETLOADMASK 0 500\n", {{500, 301}}},
        {"SETLOADMASK/1 | \"300,301,400,401\"\nSETLOADMASK 1 7\n", {{300, 7}}},
    };
    std::vector<std::string> scripts;
    for (const Case& c : cases) scripts.push_back(c.script);
    assembleBlocks("masks", scripts);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].script);
        runBlock("masks", static_cast<int>(k));
        onScenario([&] {
            std::vector<std::pair<int, int>> pairs;
            for (int i = 0; i < exec_->numberOfLoadMask(); ++i)
                pairs.emplace_back(exec_->getLoadMaskId(i, 0), exec_->getLoadMaskId(i, 1));
            EXPECT_EQ(pairs, cases[k].pairs);
        });
    }
}

TEST_F(SkipBlockCommands, HitwaitMarkPlaceAndCursor) {
    drive_.writeFile("game/arrow.cur", "");
    assembleBlocks("marks", {"SETHITWAITMARK | \"1,30,40,4,mark.png,0123\"\nSETCURSOR | \"0,arrow.cur\"\n",
                             "SETHITWAITMARK | \"0,30,40,2,other.png,01\"\nSETCURSOR | \"1,arrow.cur\"\n"});
    runBlock("marks", 0);
    onScenario([&] {
        PelorinPrintManager& manager = printManager();
        EXPECT_TRUE(manager.isFixedEnterPosition());
        EXPECT_EQ(manager.fixedEnterX(), 30);
        EXPECT_EQ(manager.fixedEnterY(), 40);
        EXPECT_STREQ(viewport().getCursorName().getText(), "arrow.cur");
    });
    runBlock("marks", 1);
    onScenario([&] {
        PelorinPrintManager& manager = printManager();
        EXPECT_FALSE(manager.isFixedEnterPosition());
        EXPECT_EQ(manager.fixedEnterX(), 0);
        EXPECT_EQ(manager.fixedEnterY(), 0);
        // The mark keeps its layer and takes the new cells.
        if (manager.markLayer() >= 0) {
            EXPECT_EQ(manager.markCount(), 2);
            EXPECT_STREQ(manager.markFile().getText(), "other.png");
        }
        EXPECT_TRUE(viewport().getCursorName().isEmpty()) << "the default cursor";
    });
}

// The load resumes after block 3's record: its AUTOSAVE is not repeated,
// records 4 and 5 run again behind the cover with durations 0, and at the
// saved record the replay ends.
TEST_F(SkipBlockCommands, AQuickLoadReplaysToTheSavedRecordInstantly) {
    int autosaves = 0;
    onScenario([&] { autosaves = exec_->sreg(UxAdvSystem::kRegAutoSlot); });
    const std::vector<Seen> seen = saveAndLoad("replay", "");
    const std::vector<Seen> expected = {
        {1, false, 500, false, false}, {4, false, 500, false, false}, {5, false, 500, false, false},
        {6, false, 500, false, false}, {4, true, 0, true, true},       {5, false, 500, false, false},
        {6, false, 500, false, false}, {7, false, 500, false, false},
    };
    EXPECT_EQ(seen, expected);
    onScenario([&] {
        EXPECT_EQ(exec_->sreg(UxAdvSystem::kRegAutoSlot), autosaves + 1) << "one autosave";
        EXPECT_FALSE(scenario_->isRestoring());
        EXPECT_FALSE(viewport().isUpdateLocked());
    });
    EXPECT_FALSE(inUse(kSkipBlockCoverLayer)) << "the cover is gone";
}

// Pair (-1, 300): the load shows no enter mask, and the replay's end plays
// animation 300 on layer 205 (its file read then), which is released
// after it.
TEST_F(SkipBlockCommands, TheChosenPairsLeaveAnimationEndsTheReplay) {
    const std::string file = buildMaskAnimation(kSkipBlockMaskId);
    std::optional<platform::testing::ScopedFileOpenCount> opens;
    atReplay_ = [&] { opens.emplace(file.c_str()); };
    const std::vector<Seen> seen = saveAndLoad("masked", "SETLOADMASK/1 | \"40,300\"\n");
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[4], (Seen{4, true, 0, true, false})) << "no cover while a mask pair is chosen";
    EXPECT_EQ(seen[5], (Seen{5, false, 500, false, false}));
    ASSERT_TRUE(opens.has_value());
    EXPECT_GT(opens->opens(), 0u) << "the leave animation played";
    onScenario([&] { EXPECT_EQ(exec_->getLeaveLoadMaskId(-1), -1) << "the pair was handed out once"; });
    EXPECT_FALSE(inUse(kSkipBlockCoverLayer));
}

// Pair (300, -1): the enter animation covers layer 205 during the replay;
// with no leave animation its end removes that cover and plays nothing.
TEST_F(SkipBlockCommands, ALeaveIdBelow256RemovesTheCover) {
    const std::string file = buildMaskAnimation(kSkipBlockMaskId);
    std::optional<platform::testing::ScopedFileOpenCount> opens;
    atReplay_ = [&] { opens.emplace(file.c_str()); };
    const std::vector<Seen> seen = saveAndLoad("unmasked", "SETLOADMASK/1 | \"300,12\"\n");
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[4], (Seen{4, true, 0, true, true})) << "the enter animation's layer covers the view";
    EXPECT_EQ(seen[5], (Seen{5, false, 500, false, false}));
    ASSERT_TRUE(opens.has_value());
    EXPECT_EQ(opens->opens(), 0u);
    EXPECT_FALSE(inUse(kSkipBlockCoverLayer));
}

// After a choice a running skip goes on: the choice arms the skip exit, so
// the press that chose is consumed by the next query and only a button
// still held then stops the skip; with local flag 25 the choice leaves it
// to the control panel (none here).
TEST_F(SkipBlockCommands, AChoiceArmsTheSkipExit) {
    struct Case {
        bool flag25;
        bool held;
    };
    const Case cases[] = {{false, true}, {false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag25 ? "flag 25" : "no flag") + (c.held ? ", held" : ""));
        pf::clearKeyStates();
        if (c.held) pf::setKeyState(pf::VK_LBUTTON, true);
        onScenario([&] {
            exec_->setLocalFlag(25, c.flag25, true);
            exec_->setMessageSkip(2);
            exec_->checkMessageSkip(-2);
            ASSERT_TRUE(exec_->isDoSkip());
            exec_->skipCancelOnSelect();
            EXPECT_TRUE(exec_->isDoSkip());
            if (!c.flag25) {
                EXPECT_FALSE(exec_->checkExitSkip(false)) << "the choosing press is consumed";
                EXPECT_EQ(exec_->checkExitSkip(false), c.held);
            }
            exec_->setMessageSkip(0);
            exec_->checkMessageSkip(-2);
        });
    }
    pf::clearKeyStates();
}

TEST_F(SkipBlockCommands, AbortLoadModeOutsideAReplayChangesNothing) {
    onScenario([&] {
        exec_->billboard(kSkipBlockCoverLayer, 0, 0, 0, 0, 100, 100, 0, 1, 16, -2, 0, 0, nullptr);
        viewport().lockUpdate();
        scenario_->setRestoring(true);
        ASSERT_FALSE(exec_->isValidLoadIndex());
        exec_->abortLoadMode(350);
        EXPECT_TRUE(scenario_->isRestoring());
        EXPECT_TRUE(viewport().isUpdateLocked());
        EXPECT_EQ(exec_->getLoadIndex(), -1);
        viewport().unlockUpdate(1);
        scenario_->setRestoring(false);
    });
    EXPECT_TRUE(inUse(kSkipBlockCoverLayer));
}

}  // namespace
