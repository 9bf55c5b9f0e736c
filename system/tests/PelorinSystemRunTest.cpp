// A run's frame: the system-register layout and the first start's values
// that a second start keeps, the error boxes of too few system registers,
// the exception entry of each type, the clears, the previous talker and
// the jump history's cut.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "adv/AdvServices.h"
#include "adv/save/PelorinSaveDataControl.h"
#include "adv/state/PelorinResManager.h"
#include "message/MessageStartup.h"
#include "message/PelorinPrintManager.h"
#include "platform/testing/MessageBoxScript.h"
#include "system/SystemServices.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCLayerViewport.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/FileOps.h"

namespace {

class PelorinSystemRun : public exec_test::ExecFixture {
protected:
    // The message managers for these tests only.
    PelorinSystemRun()
        : savedPrint_(AdvServices::installPrintManagerMaker(nullptr)),
          savedCharacters_(AdvServices::installCharacterManagerMaker(nullptr)) {
        MessageStartup::install();
        // The jump history's messages: entries 0 to 3 in two scenarios.
        drive_.writeFile("history.txt",
                         "#3\r\n0,0,1,0,a.kbq,,3,n,t\r\n1,0,2,0,b.kbq,,3,n,t\r\n2,0,1,0,b.kbq,,3,n,t\r\n"
                         "3,0,2,0,b.kbq,,3,n,t\r\n");
    }
    ~PelorinSystemRun() override {
        onScenario([&] { exec_.reset(); });
        AdvServices::installPrintManagerMaker(savedPrint_);
        AdvServices::installCharacterManagerMaker(savedCharacters_);
    }
    // The history's database loaded, the history on, records of entries.
    void history(PelorinSystem& s, std::initializer_list<int> entries) {
        FCString db("U:\\history.txt");
        ASSERT_EQ(s.loadHistoryDB(db, 0), 0);
        s.setJumpHistory(true);
        for (int entry : entries) s.setJumpHistoryData(entry, nullptr);
    }

    // A system object on the fixture's host with the settings, started.
    void start(const std::string& settings, pf::ULONG flags = 0) {
        makeExec();
        onScenario([&] {
            UxAdvSystem::setCurrent(exec_.get());
            kbq_test::setRunParam(*exec_, settings);
            exec_->initScenario(flags, 16, 0);
        });
    }
    // The system registers made anew and read from the system data file,
    // as a new run of the game finds them.
    void rereadSystemData() {
        scenario_->init(kClassName, kExecRegisters, kExecTextRegisters, kExecSystemRegisters, 0, "U:\\");
    }
    AdvServices::PrintManagerMaker savedPrint_;
    AdvServices::CharacterManagerMaker savedCharacters_;

    int sreg(int n) {
        int value = 0;
        onScenario([&] { value = exec_->sreg(n); });
        return value;
    }
};

TEST_F(PelorinSystemRun, RegisterLayoutAndFirstStartValuesKeptBySecondStart) {
    struct Case {
        const char* characters;
        pf::ULONG flags;
        int localBase;
        int soundModeBit0;
    };
    const Case cases[] = {{"CHARACTERS=0\n", 0, 49, 1}, {"CHARACTERS=2\n", 1, 53, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        onScenario([&] {
            for (int n = 0; n < kExecSystemRegisters; ++n) scenario_->setSysreg(n, 0, false);
        });
        start(std::string(c.characters) + kbq_test::kSmallRunParam, c.flags);
        const int characters = (c.localBase - 43) / 2;
        EXPECT_EQ(sreg(UxAdvSystem::kRegLocalBase), c.localBase);
        EXPECT_EQ(sreg(UxAdvSystem::kRegReadMarkBase), c.localBase + 8);
        EXPECT_EQ(sreg(UxAdvSystem::kRegSoundMode) & 0x1, c.soundModeBit0);
        EXPECT_EQ(sreg(34), 0x800080);
        for (int k = 0; k < characters; ++k) {
            EXPECT_EQ(sreg(43 + 2 * k), 0) << k;
            EXPECT_EQ(sreg(44 + 2 * k), 128) << k;
        }
        for (int n = 0; n < 3; ++n) EXPECT_EQ(sreg(c.localBase + n), 1) << n;
        onScenario([&] {
            EXPECT_FALSE(exec_->checkLocalFlag(0));
            EXPECT_TRUE(exec_->checkLocalFlag(1));
            EXPECT_TRUE(exec_->checkLocalFlag(2));
        });
        // The read marks' header after the local registers: 96 words of
        // message marks.
        EXPECT_EQ(sreg(c.localBase + 8 + 3), 96);
        EXPECT_EQ(sreg(UxAdvSystem::kRegStartCount), 1);

        // What the player changed stays at the next start.
        onScenario([&] {
            exec_->sreg(44, 77);
            exec_->sreg(c.localBase, 5);
            exec_->setLocalFlag(1, false, true);
        });
        start(std::string(c.characters) + kbq_test::kSmallRunParam, c.flags);
        EXPECT_EQ(sreg(44), 77);
        EXPECT_EQ(sreg(c.localBase), 5);
        onScenario([&] { EXPECT_FALSE(exec_->checkLocalFlag(1)); });
        EXPECT_EQ(sreg(UxAdvSystem::kRegStartCount), 2);
    }
}

// A first start the player ends before the read marks exist (the base's
// start has written the start count with the system data; the exit flushes
// it again) leaves no marks behind. The next start from that system data
// shows no box, makes the marks of the settings and stores them.
TEST_F(PelorinSystemRun, AStartEndedBeforeItsReadMarksDoesNotSpoilTheNext) {
    makeExec();
    onScenario([&] {
        for (int n = 0; n < kExecSystemRegisters; ++n) scenario_->setSysreg(n, 0, false);
        UxAdvSystem::setCurrent(exec_.get());
        kbq_test::setRunParam(*exec_, kbq_test::kSmallRunParam);
        exec_->sreg(UxAdvSystem::kRegReadMarkBase, 57);
        exec_->UxAdvSystem::initScenario(0, 16, 0);
        scenario_->setSysreg(0, 0, true);
        // The next run's registers: read from the file.
        rereadSystemData();
    });
    ASSERT_EQ(sreg(UxAdvSystem::kRegStartCount), 1);

    start(kbq_test::kSmallRunParam);
    EXPECT_TRUE(platform::testing::messageBoxScript().shown().empty());
    EXPECT_EQ(sreg(UxAdvSystem::kRegStartCount), 2);
    onScenario([&] {
        // 3072 messages: 96 words of marks, stored in the file.
        EXPECT_EQ(exec_->resourceManager().messageCount(), 3072u);
        rereadSystemData();
        const int base = exec_->sreg(UxAdvSystem::kRegReadMarkBase);
        EXPECT_EQ(exec_->sreg(base + 3), 96);
        exec_->resourceManager().experienceMessage(3000);
        int index = base;
        exec_->resourceManager().save(*exec_, index, true);
    });
    // A third start reads the marks the second one stored.
    start(kbq_test::kSmallRunParam);
    EXPECT_TRUE(platform::testing::messageBoxScript().shown().empty());
    onScenario([&] { EXPECT_TRUE(exec_->resourceManager().isExperienceMessage(3000)); });
}

// The player's snapshot settings, stored by the first run, are prepared
// again by the next one (and so win over the game's default).
TEST_F(PelorinSystemRun, ASecondStartKeepsThePlayersSnapshotSettings) {
    const char setting[] = "-2,3,800,600,0xff0000,0,1,1,shots,,shot_*.png,60,10,20,120,90,500,4";
    start(kbq_test::kSmallRunParam);
    onScenario([&] {
        EXPECT_FALSE(exec_->ssIsPrepare()) << "nothing stored yet";
        exec_->ssPrepare(FCString(setting));
    });
    start(kbq_test::kSmallRunParam);
    ASSERT_EQ(sreg(UxAdvSystem::kRegStartCount), 2);
    onScenario([&] {
        EXPECT_TRUE(exec_->ssIsPrepare());
        EXPECT_EQ(exec_->ssSettings().folderKind, 3);
        EXPECT_EQ(exec_->ssSettings().width, 800);
        EXPECT_STREQ(exec_->ssSettings().subFolder.getText(), "shots");
        FCString stored;
        exec_->loadUserSettings(stored, "snapshot", "", false, 0);
        EXPECT_STREQ(stored.getText(), setting);
    });
}

TEST_F(PelorinSystemRun, TooFewSystemRegistersShowTheBoxAndQuit) {
    struct Case {
        const char* settings;
        const char* fragment;
    };
    // 49 + 3951 local registers + 100 of read marks need 4100 registers.
    const Case cases[] = {
        {"CHARACTERS=0\nN_MESSAGE=3072\nN_CG=0\nN_SCENE=0\nN_SOUND=0\nN_LOCREG=3951\nN_SYSREG=4096\n",
         "現在のシステムレジスタ数：4096\n必要なシステムレジスタ数：4100\n推奨するシステムレジスタ数：4352\n"},
        {"CHARACTERS=0\nN_MESSAGE=32\nN_CG=0\nN_SCENE=0\nN_SOUND=0\nN_LOCREG=8\nN_SYSREG=4096\n",
         "システムレジスタの数が、5個しかありません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        makeExec();
        platform::testing::messageBoxScript().expect(pf::IDOK, "Vantrel - ERROR", c.fragment);
        onScenario([&] {
            UxAdvSystem::setCurrent(exec_.get());
            kbq_test::setRunParam(*exec_, c.settings);
            EXPECT_THROW(exec_->initScenario(0, 16, 0), ExitException);
        });
        EXPECT_EQ(platform::testing::messageBoxScript().pendingAnswers(), 0u);
    }
    EXPECT_EQ(PelorinSystem::recommendedSystemRegisters(4100), 4352);
    EXPECT_EQ(PelorinSystem::recommendedSystemRegisters(4096), 4352);
    EXPECT_EQ(PelorinSystem::recommendedSystemRegisters(4095), 4096);
}

TEST_F(PelorinSystemRun, ExceptionEntryByType) {
    struct Case {
        int type;
        bool entry2Emptied;
        const char* loaded;  // "" none
        int reg3;
        bool keepsHistory;
        bool keeps;  // text register 8, the clipper and filter records
    };
    const Case cases[] = {
        {0, false, "", 7, false, false},         {1, false, "title.kbq", -1, false, false},
        {2, false, "exit.kbq", 7, false, false}, {3, false, "start.kbq", 7, true, true},
        {5, true, "title.kbq", 7, true, false},  {5, false, "exit.kbq", 7, true, false},
    };
    for (const char* name : {"start", "title", "exit"}) assemble(name, "COMMENT\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        start(kbq_test::kSmallRunParam);
        onScenario([&] {
            PelorinSystem& s = *exec_;
            ASSERT_TRUE(s.liteLoad("kbq\\start.kbq", 0));
            if (c.entry2Emptied) s.loadEntryName(FCString("1,2."));
            s.reg(PelorinSystem::kRegRestoredBlock, 7);
            history(s, {0});
            for (int t : {3, 4, 8}) s.treg(t, "kept");
            s.setPrevTalker(2, 5);
            s.exceptionEntry(c.type);

            EXPECT_EQ(s.isLiteLoad(), *c.loaded != '\0');
            if (*c.loaded != '\0') {
                EXPECT_STREQ(s.getCurrentScenarioName().getText(), c.loaded);
            }
            EXPECT_EQ(s.reg(PelorinSystem::kRegRestoredBlock), c.reg3);
            EXPECT_EQ(s.isValidJumpHistroyIndex(0), c.keepsHistory);
            EXPECT_EQ(s.treg(8) == "kept", c.keeps);
            if (c.keeps) {
                EXPECT_STREQ(s.treg(3).getText(), "kept");
                EXPECT_STREQ(s.treg(4).getText(), "kept");
            }
            EXPECT_EQ(s.getPrevTalker(), -1);
            EXPECT_EQ(s.getPrevTalkerFlags(), 0u);
            EXPECT_EQ(s.getProcessState(), UxAdvSystem::kProcessException);
            // A load's backlog line names the scenario's file.
            PelorinPrintManager* manager = PelorinPrintManager::of(s);
            ASSERT_NE(manager, nullptr);
            const MessageContainer* newest = manager->historyData().count() > 0
                                                 ? manager->historyData().getAt(manager->historyData().count() - 1)
                                                 : nullptr;
            const bool line = newest != nullptr && newest->message() == "< load start - start.kbq >";
            EXPECT_EQ(line, c.type == 3);
        });
    }
}

TEST_F(PelorinSystemRun, ClearsTalkerAndJumpHistoryCut) {
    start(kbq_test::kSmallRunParam);
    onScenario([&] {
        PelorinSystem& s = *exec_;
        s.setPrevTalker(9, 3);
        EXPECT_EQ(s.getPrevTalker(), 9);
        EXPECT_EQ(s.getPrevTalkerFlags(), 3u);
        s.clear(0, 0);
        EXPECT_EQ(s.getPrevTalker(), 9);
        s.clearEx(1, 0);
        EXPECT_EQ(s.getPrevTalker(), -1);
        EXPECT_EQ(s.getPrevTalkerFlags(), 0u);

        // Records of a.kbq 1, b.kbq 2, b.kbq 1: cut at the first of b.kbq's
        // block 1, the third.
        history(s, {0, 1, 2});
        s.correctJumpHistory(FCString("b.kbq"), 3);
        s.correctJumpHistory(FCString("c.kbq"), 2);
        EXPECT_TRUE(s.isValidJumpHistroyIndex(2));
        s.correctJumpHistory(FCString("b.kbq"), 1);
        EXPECT_TRUE(s.isValidJumpHistroyIndex(1));
        EXPECT_FALSE(s.isValidJumpHistroyIndex(2));
        ASSERT_NE(s.historyIndex2HistoryData(1), nullptr);
        EXPECT_EQ(s.historyIndex2HistoryData(1)->number, 1);

        ASSERT_NE(s.getSystemDlls(), nullptr);
        EXPECT_EQ(s.getSystemDlls()->flags, 0x7u);
        s.exitSystemDlls();
        EXPECT_EQ(s.getSystemDlls(), nullptr);
        EXPECT_FALSE(s.hitBlock(0, 10, 10));

        s.exitScenario();
        EXPECT_EQ(s.view(), nullptr);
    });
}

// A control panel that notes each call.
class RunRecordingCtrl : public SystemServices::LocalCtrl {
public:
    static inline std::vector<std::string>* log = nullptr;
    static std::unique_ptr<SystemServices::LocalCtrl> make() { return std::make_unique<RunRecordingCtrl>(); }

    void create(PelorinSystem&) override {
        created_ = true;
        note("create");
    }
    bool isCreated() const override { return created_; }
    void destroy() override {
        created_ = false;
        note("destroy");
    }
    void defParts(int a, int, const char*, const char*, int, int, int) override { note("def" + std::to_string(a)); }
    void cnSkip(int mode, bool update) override { note("skip" + std::to_string(mode) + (update ? "u" : "")); }
    void cnAuto(int mode, bool update) override { note("auto" + std::to_string(mode) + (update ? "u" : "")); }
    void cnLog(int mode, bool update) override { note("log" + std::to_string(mode) + (update ? "u" : "")); }
    bool isMode() const override { return false; }
    void destroyCtrlEffect(int) override { note("effect"); }
    void popProp(int, int, int) override { note("prop"); }
    void initControlPosition() override { note("position"); }
    void initView() override { note("view"); }

private:
    void note(const std::string& what) {
        if (log != nullptr) log->push_back(what);
    }
    bool created_ = false;
};

TEST_F(PelorinSystemRun, ControlPanelCallsOnlyWhenPresent) {
    std::vector<std::string> log;
    RunRecordingCtrl::log = &log;
    const SystemServices::LocalCtrlMaker saved = SystemServices::installLocalCtrlMaker(&RunRecordingCtrl::make);
    assemble("title", "COMMENT\n");
    start(kbq_test::kSmallRunParam);
    onScenario([&] {
        PelorinSystem& s = *exec_;
        s.skipCancel();
        s.autoCancel();
        s.logCancel();
        s.setAuto(1);
        EXPECT_TRUE(log.empty()) << "not created yet";
        s.setLocalFlag(24, true, false);
        s.autoCancelOnSelect();
        s.defCtrl(3, 0, "a", "b", 0, 0, 0);
        s.createCtrl();
        s.skipCancel();
        s.autoCancel();
        s.logCancel();
        s.setAuto(2);
        const std::vector<std::string> before = {"auto0", "def3", "create", "skip0u", "auto0u", "log0u", "auto2u"};
        EXPECT_EQ(log, before);
        log.clear();
        s.exceptionEntry(1);
        const std::vector<std::string> title = {"prop", "position", "view"};
        EXPECT_EQ(log, title);
        log.clear();
        s.exceptionEntry(0);
        const std::vector<std::string> any = {"effect", "prop", "view"};
        EXPECT_EQ(log, any);
        log.clear();
        s.exitScenario();
        EXPECT_EQ(log, std::vector<std::string>{"destroy"});
    });
    SystemServices::installLocalCtrlMaker(saved);
    RunRecordingCtrl::log = nullptr;
}

// The help and backlog screens as the hooks see them: what ran, over
// which layout, with which values.
struct RunScreens {
    static inline std::vector<std::string>* log = nullptr;
    static void help(PelorinSystem&, const char* layout) {
        if (log != nullptr) log->push_back(std::string("help ") + (layout != nullptr ? layout : "-"));
    }
    static void backlog(PelorinSystem&, int kind, const char* layout, int a, int b) {
        if (log != nullptr)
            log->push_back("backlog" + std::to_string(kind) + " " + (layout != nullptr ? layout : "-") + " " +
                           std::to_string(a) + "," + std::to_string(b));
    }
};

TEST_F(PelorinSystemRun, HelpAndBacklogRunTheirFramesAroundTheScreens) {
    std::vector<std::string> log;
    RunRecordingCtrl::log = &log;
    RunScreens::log = &log;
    const SystemServices::LocalCtrlMaker savedCtrl = SystemServices::installLocalCtrlMaker(&RunRecordingCtrl::make);
    const SystemServices::HelpScreen savedHelp = SystemServices::installHelpScreen(&RunScreens::help);
    const SystemServices::BacklogScreen savedBacklog = SystemServices::installBacklogScreen(&RunScreens::backlog);
    assemble("title", "COMMENT\n");
    start(kbq_test::kSmallRunParam);
    onScenario([&] {
        PelorinSystem& s = *exec_;
        s.createCtrl();
        log.clear();
        // Auto and skip cancelled on the panel first; the game's layout only
        // when it has one.
        s.help();
        drive_.writeFile("game/res/c/help.layout.zpw", "");
        s.help();
        const std::vector<std::string> help = {"auto0u", "skip0u", "help -",
                                               "auto0u", "skip0u", "help U:\\game\\res\\c\\help.layout.zpw"};
        EXPECT_EQ(log, help);
        log.clear();

        // No layout of the game's: the plain one, looked for again next
        // time; the game's, once found, is kept.
        s.history2(1, 2);
        EXPECT_EQ(s.getHistory2Layout(), -1);
        drive_.writeFile("game/res/c/backlog.layout.zpw", "");
        s.history2(3, 4);
        ASSERT_TRUE(pf::DeleteFileA("U:\\game\\res\\c\\backlog.layout.zpw"));
        s.history2(5, 6);
        // The layout named as the screens read it, under the game's folder.
        const std::vector<std::string> backlog = {"backlog0 - 1,2", "backlog1 res\\c\\backlog.layout.zpw 3,4",
                                                  "backlog1 res\\c\\backlog.layout.zpw 5,6"};
        EXPECT_EQ(log, backlog);
        log.clear();

        // The panel's auto button follows the auto mode when asked to.
        EXPECT_TRUE(s.setAutoMessage(1, true));
        EXPECT_FALSE(s.setAutoMessage(0, true));
        EXPECT_TRUE(s.setAutoMessage(-1, false));
        EXPECT_EQ(log, (std::vector<std::string>{"auto1", "auto0"}));
    });

    // With the jump history on, its own layout whatever the game has.
    start(kbq_test::kSmallRunParam);
    onScenario([&] {
        log.clear();
        history(*exec_, {0});
        exec_->history2(7, 8);
        EXPECT_EQ(exec_->getHistory2Layout(), 2);
    });
    EXPECT_EQ(log, (std::vector<std::string>{"backlog2 res\\c\\backlog.layout2.zpw 7,8"}));

    SystemServices::installBacklogScreen(savedBacklog);
    SystemServices::installHelpScreen(savedHelp);
    SystemServices::installLocalCtrlMaker(savedCtrl);
    RunScreens::log = nullptr;
    RunRecordingCtrl::log = nullptr;
}

// The game's cursor after an exception: recorded as the system's and in
// text register 201, and shown only while system flag 3 asks for it.
TEST_F(PelorinSystemRun, TheGamesCursorAfterAnException) {
    drive_.writeFile("game/res/g/gn/default.cur", "");
    assemble("title", "COMMENT\n");
    start(kbq_test::kSmallRunParam);
    const std::string cursor = "U:\\game\\res\\g\\gn\\default.cur";
    onScenario([&] {
        PelorinSystem& s = *exec_;
        FCLayerViewport& viewport = *s.view()->getViewport();
        s.setMouseCursor("U:\\game\\other.cur");
        s.exceptionEntry(1);
        EXPECT_EQ(std::string(s.getLocalCursorName().getText()), cursor);
        EXPECT_EQ(std::string(s.treg(201).getText()), cursor);
        EXPECT_STREQ(viewport.getCursorName().getText(), "") << "the arrow";
        s.setLocalCursor(true);
        s.exceptionEntry(1);
        EXPECT_EQ(std::string(viewport.getCursorName().getText()), cursor);
    });
}

// A block's save point: the read marks written into their registers from
// system register 16 on, the hit-wait mark and the cursor into their text
// registers; a load brings the mark and the cursor back.
TEST_F(PelorinSystemRun, ABlockKeepsReadMarksMarkAndCursorAndALoadBringsThemBack) {
    assemble("marks",
             "BLOCK 1 0\n"  // 0
             "COMMENT\n"    // 1
             "BLOCK 2 0\n"  // 2
             "COMMENT\n"    // 3: saves, then changes the mark and the cursor
             "COMMENT\n"    // 4: loads
             "COMMENT\n");  // 5
    start(kbq_test::kSmallRunParam);
    const std::string cursor = "U:\\game\\a.cur";
    // Message 40's word: after the four sizes of the read marks' header.
    const int markWord = sreg(UxAdvSystem::kRegReadMarkBase) + 4 + 1;
    std::string savedMark;
    bool saved = false;
    bool loaded = false;
    onScenario([&] {
        exec_->resourceManager().experienceMessage(40);
        exec_->setLocalCursor(true);
        exec_->setLocalCursorName(cursor.c_str());
    });
    EXPECT_EQ(sreg(markWord), 0);
    exec_->onTrace = [&](exec_test::ExecTestPelorin& system, const CMD_DATA& record) {
        PelorinPrintManager& manager = *PelorinPrintManager::of(system);
        if (record.index == 3 && !saved) {
            saved = true;
            savedMark = system.treg(PelorinSystem::kTregHitMark).getText();
            EXPECT_EQ(std::string(system.treg(PelorinSystem::kTregCursor).getText()), cursor);
            ASSERT_TRUE(system.saveEngine(PelorinSaveDataControl::kQuick, 0, "q"));
            manager.loadMark(FCString("0;0,0,0,5,res\\g\\gn\\other.gyu,A.B.C.D.E."));
            system.setLocalCursorName("U:\\game\\b.cur");
            system.setMouseCursor("U:\\game\\b.cur");
        } else if (record.index == 4 && !loaded) {
            loaded = true;
            FCString changed;
            manager.saveMark(changed);
            EXPECT_NE(std::string(changed.getText()), savedMark);
            ASSERT_TRUE(system.loadEngine(PelorinSaveDataControl::kQuick, 0));
            system.loadRequest();
            system.execLoad();
        }
    };
    EXPECT_EQ(run("marks"), 0);
    EXPECT_TRUE(loaded);
    EXPECT_NE(sreg(markWord), 0) << "message 40 read";
    EXPECT_FALSE(savedMark.empty());
    onScenario([&] {
        FCString mark;
        PelorinPrintManager::of(*exec_)->saveMark(mark);
        EXPECT_EQ(std::string(mark.getText()), savedMark);
        EXPECT_EQ(std::string(exec_->getLocalCursorName().getText()), cursor);
        EXPECT_EQ(std::string(exec_->view()->getViewport()->getCursorName().getText()), cursor);
    });
}

}  // namespace
