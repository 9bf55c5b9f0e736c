// The extended command interpreter run by the executor from kbqtool
// scenarios: the split rule and the counts, the configuration screen
// opened with the pass's registers, the nesting limit, read marks
// and run assignments kept inside their tables, entry names, the yes/no
// box through the message box script, web addresses, the position editor
// only in an editor mode, bitmaps of a layer read back by ImageMagick and
// names outside the user-data folder refused, and the conditional scenario
// change.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adv/sound/SoundInfo.h"
#include "commands/tests/CommandsTestSupport.h"
#include "foundation/FCLock.h"
#include "host/FCUlvex.h"
#include "host/tests/ShellCommands.h"
#include "platform/controls/MessageBox.h"
#include "platform/system/DesktopOpener.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/MessageBoxScript.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinDialogParam.h"
#include "system/SelectItemManager.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerSurface.h"

namespace {

// Common ground of the tests below: a test writes records as text, runs them through the executor,
// and judges what they left behind. Plain registers come from the copy in seen_, while CG marks
// and text registers are asked of the system itself afterwards through onScenario.
class VantrelCommands : public commands_test::CommandsFixture {
protected:
    VantrelCommands() {
        // The table test counts on the CG table made here ending at id 39: its range
        // (35-2000000000) is checked up to 39, and the nesting test's ids 21 to 23 must fit as
        // well.
        onScenario([&] { exec_->resourceManager().create(64, 40, 20, 20); });
    }
    // The records run between two COMMENTs: at the first the text
    // registers are set up, before the second a block entry writes the
    // pass's registers through, and at it they are read (a run's end takes
    // them away).
    void runRecords(const std::string& name, const std::string& records,
                    std::function<void(PelorinSystem&)> setup = nullptr) {
        // The two COMMENTs are told apart by their first integer. A COMMENT 1 inside the given
        // records would run setup a second time.
        exec_->onTrace = [this, setup](exec_test::ExecTestPelorin& system, const CMD_DATA& record) {
            if (record.ints[0] == 1) {
                if (setup) setup(system);
            } else {
                // Emptied first because reg() finds a register by its position; a second run in
                // one test would otherwise append behind the old values and leave them visible.
                seen_.clear();
                for (int r = 0; r < kRegisters; ++r) seen_.push_back(system.reg(r));
            }
        };
        runScript(name, "COMMENT 1\n" + records + "BLOCK 900 0\nCOMMENT 2\n");
        // Taken off again so that a later runScript in the same test doesn't overwrite the copied
        // registers or call this test's setup.
        exec_->onTrace = nullptr;
    }
    // The odd fallback makes a comparison fail visibly when the script never reached its second
    // COMMENT, instead of reading past the empty vector.
    int reg(int n) const { return n < static_cast<int>(seen_.size()) ? seen_[n] : -12345; }
    static constexpr int kRegisters = 400;
    std::vector<int> seen_;
    bool cgSeen(int id) {
        bool seen = false;
        onScenario([&] { seen = exec_->resourceManager().isExperienceCg(id); });
        return seen;
    }
    // The record of sub-command 31 that runs the interpreter inside itself
    // depth times, the innermost run marking CG id.
    static std::string nestedRecord(int depth, int id) {
        // Built from the inside out. Depth 1 skips the loop and gives "31,0,1,0,33,0,21" for id
        // 21; depth 2 wraps it once and gives "31,0,1,0,31,0,0,33,0,21". The depth is thus the
        // number of 31s, counting the one of the record itself.
        std::string params = "0,33,0," + std::to_string(id);
        for (int k = 1; k < depth; ++k) params = "0,31,0," + params;
        return "Vantrel | \"31,0,1," + params + "\"\n";
    }
    std::string shell(const std::string& command) {
        // The command runs in the drive's root, so relative names mean the user-data folder. Error
        // output is merged in, so a failing tool spoils the comparison with the expected text
        // rather than passing unnoticed.
        return host::test::commandOutput("cd '" + drive_.host() + "' && " + command + " 2>&1");
    }
};

// A select view that records the layouts it is asked to read and reads
// none, so that the configuration screen ends at once.
std::vector<std::pair<int, std::string>> vantrelLayoutsRead;

class VantrelRecordingView : public SystemServices::SelectView {
public:
    int getId() const override { return -1; }
    void clear() override {}
    void setMode(int) override {}
    int getMode() const override { return 0; }
    void setResultRegisters(int, int, int, int, int) override {}
    void initSaveSelectItems() override {}
    SelectItemManager& getManager() override { return manager_; }
    // Each request is noted before it is refused, so the order of the list is the order in which
    // the screen asked for its layouts.
    bool loadLayout(int id, const char* file) override {
        vantrelLayoutsRead.emplace_back(id, file);
        return false;
    }
    void createFromText(int, const FCString&) override {}
    void setOption(std::uint32_t) override {}
    void getLayersShow(int&, int&) const override {}
    bool hasLayers() const override { return false; }
    void createLayers(LocalHolder&, bool, int, int) override {}
    int destroyLayers() override { return 0; }
    int show(int, int, int) override { return 0; }
    int hide(int, int) override { return 0; }
    int exec(LocalHolder*, unsigned long, unsigned long, const char*) override { return 4096; }
    void prepareItems(LocalHolder&, SelectItemManager&) override {}
    void getLayersShow(int&, int&, std::uint32_t&, FCString&) const override {}
    ::SoundInfo& getSoundInfo() override { return sound_; }

private:
    SelectItemManager manager_;
    ::SoundInfo sound_;
};

// The view's ownership goes to the caller and the test keeps no pointer to it, which is why the
// layouts are noted in a list outside the class.
std::unique_ptr<SystemServices::SelectView> makeVantrelRecordingView(PelorinSystem&) {
    return std::make_unique<VantrelRecordingView>();
}

TEST_F(VantrelCommands, TableOfSplitsCountsAndRuns) {
    // Registers that must stay untouched get a known 0 first: 199 and 203 flank the range R200 to
    // R202, and 220 to 222 are the targets of sub-commands that don't exist. 210 and 212 start at
    // 0 for the condition "*＝0".
    std::string zeros;
    for (int r : {199, 203, 210, 212, 220, 221, 222}) zeros += "SETREG 0 " + std::to_string(r) + " 0 | \"0\"\n";
    // Sub-command 8 opens the configuration screen with the pass's own
    // registers: the proxy's condition sees register 213 set just before.
    drive_.writeFile("game/res/c/settings.layout.zpw", "");
    drive_.writeFile("game/res/c/mine.zpw", "");
    // The game's own text: "＝" in Shift-JIS.
    drive_.writeFile("game/res/c/settings.proxy.zpw", "proxy=1\nproxy.0=R213\x81\x81" "4,res\\c\\mine.zpw\n");
    vantrelLayoutsRead.clear();
    // The maker stays installed beyond this test unless it is put back. The checks before that
    // point are EXPECTs, which carry on after a failure; an ASSERT among them would leave the test
    // early and skip the restore.
    const SystemServices::SelectViewMaker previousView = SystemServices::installSelectViewMaker(makeVantrelRecordingView);
    runRecords("table", zeros + "SETREG 0 211 0 | \"7\"\n" + "SETREG 0 213 0 | \"4\"\n" +
               "Vantrel | \"8,0,1,0\"\n"
               "SETREG 0 213 0 | \"5\"\n"
               "Vantrel | \"8,0,0,\"\n" +
               // Count 1 reads the first field only.
               "Vantrel | \"33,0,1,15,2\"\n"
               // A number, a range with blanks, a number; then a range far
               // past the table, which stops at its end.
               "Vantrel | \"39,0,3,0,1,3.( 10 - 12 ).20\"\n"
               "Vantrel | \"39,0,3,0,1,(35-2000000000)\"\n"
               "Vantrel | \"46,0,4,R200,R202,true,5\"\n"
               "Vantrel | \"46,0,4,R210,R212,*＝0,9\"\n"
               "Vantrel | \"46,0,4,R395,R2000000000,true,3\"\n"
               // Sub-commands that do not exist.
               "Vantrel | \"4,0,4,R220,R220,true,6\"\n"
               "Vantrel | \"45,0,4,R221,R221,true,6\"\n"
               "Vantrel | \"99,0,4,R222,R222,true,6\"\n"
               // Count 0 is 1; count 11 is 10 (the last field takes the rest).
               "Vantrel | \"33,0,0,7,8\"\n"
               "Vantrel | \"53,0,11,240,241,242,243,244,245,10,x,y,z,w\"\n",
               [](PelorinSystem& system) { system.treg(9, "1;2;3;4;5;6;seven;eight"); });
    EXPECT_TRUE(cgSeen(15));
    EXPECT_FALSE(cgSeen(2));
    // "3.( 10 - 12 ).20" gives 3, 10, 11, 12 and 20, and the open-ended range begins at 35. The
    // next line checks the ids just beside these, so a range that is off by one shows up.
    for (int id : {3, 10, 11, 12, 20, 35, 39}) EXPECT_TRUE(cgSeen(id)) << id;
    for (int id : {4, 9, 13, 19, 34}) EXPECT_FALSE(cgSeen(id)) << id;
    EXPECT_EQ(reg(199), 0);
    for (int r : {200, 201, 202}) EXPECT_EQ(reg(r), 5) << r;
    EXPECT_EQ(reg(203), 0);
    // The condition is tested for each register by itself: 210 and 212 held 0 and become 9, while
    // 211 between them held 7 and keeps it.
    EXPECT_EQ(reg(210), 9);
    EXPECT_EQ(reg(211), 7);
    EXPECT_EQ(reg(212), 9);
    for (int r = 395; r < 400; ++r) EXPECT_EQ(reg(r), 3) << r;
    for (int r : {220, 221, 222}) EXPECT_EQ(reg(r), 0) << r;
    // With a count of 0 read as 1, the field 7 is used and the 8 behind it is not.
    EXPECT_TRUE(cgSeen(7));
    EXPECT_FALSE(cgSeen(8));
    // The text set up in register 9 is cut at its semicolons: the six numbers go to 240 to 245,
    // and text register 10 takes what is left, uncut.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(reg(240 + k), k + 1);
    std::string text;
    onScenario([&] { text = exec_->treg(10).getText(); });
    EXPECT_EQ(text, "seven;eight");
    SystemServices::installSelectViewMaker(previousView);
    // Register 213 is 4 at the first opening, so the proxy's row holds and names mine.zpw; at the
    // second it is 5, no row holds, and the standard layout is asked for.
    EXPECT_EQ(vantrelLayoutsRead, (std::vector<std::pair<int, std::string>>{
                                      {PelorinSystem::kConfigViewId, "res\\c\\mine.zpw"},
                                      {PelorinSystem::kConfigViewId, PelorinSystem::kConfigLayoutFile}}));
}

TEST_F(VantrelCommands, FlagsTextsAndLocalRegisters) {
    bool systemFlags[2] = {};
    bool localFlag = false;
    std::string title;
    int local5 = 0;
    exec_->onTrace = [&](exec_test::ExecTestPelorin& system, const CMD_DATA& record) {
        // Flag 1 is raised beforehand so that finding it down at the end proves a record lowered
        // it. Flag 0 must go the other way.
        if (record.ints[0] == 1) {
            system.setSystemFlag(1, true);
            system.treg(30, "from thirty");
            return;
        }
        systemFlags[0] = system.checkSystemFlag(0);
        systemFlags[1] = system.checkSystemFlag(1);
        localFlag = system.checkLocalFlag(9);
        title = system.treg(1).getText();
        local5 = system.loc_sreg(5);
    };
    runScript("state",
              "COMMENT 1\n"
              "Vantrel | \"23,0,1,1\"\n"
              "Vantrel | \"44,0,1,0\"\n"
              "Vantrel | \"36,0,1,page,3,x\"\n"
              "Vantrel | \"38,0,2,9,2*3-6+1\"\n"
              "Vantrel | \"48,0,1,77,5\"\n"
              "Vantrel | \"47,0,2,1,30\"\n"
              "COMMENT 2\n");
    EXPECT_TRUE(systemFlags[0]);
    EXPECT_FALSE(systemFlags[1]);
    // The flag's value is an expression: 2*3-6+1 is 1, hence true.
    EXPECT_TRUE(localFlag);
    EXPECT_EQ(title, "from thirty");
    // The value comes before the register number in sub-command 48: 77 goes into local register 5.
    EXPECT_EQ(local5, 77);
}

TEST_F(VantrelCommands, EntryNameTakesAnEmptyTextAsItIs) {
    // With a count of 2 the second field is the last one and keeps its commas, so "a,b" arrives
    // whole; a field that ends at once gives an empty name.
    runRecords("names", "Vantrel | \"30,0,2,3,\"\nVantrel | \"30,0,2,4,a,b\"\nVantrel | \"30,0,2,8,x\"\n");
    onScenario([&] {
        EXPECT_STREQ(exec_->getEntryName(3).getText(), "");
        EXPECT_STREQ(exec_->getEntryName(4).getText(), "a,b");
    });
}

TEST_F(VantrelCommands, NestingStopsAtTheLimit) {
    const int limit = PelorinSystem::kVantrelNesting;
    // Each depth marks a CG id of its own, so the marks tell which record got through. The limit
    // itself must still run, one more must not, and 1000 tries a depth far beyond it.
    runRecords("nest", nestedRecord(limit, 21) + nestedRecord(limit + 1, 22) + nestedRecord(1000, 23));
    EXPECT_TRUE(cgSeen(21));
    EXPECT_FALSE(cgSeen(22));
    EXPECT_FALSE(cgSeen(23));
}

// The dialog loop stood in for: the background's place it was shown at,
// and the answer of the definition's second button.
std::vector<std::pair<int, int>> vantrelDialogPlaces;
int vantrelDialog(PelorinSystem&, const PelorinDialogParam& dialog, int, int, int) {
    vantrelDialogPlaces.emplace_back(dialog.bgX(), dialog.bgY());
    return dialog.getValue(1);
}

// Sub-command 43 shows a script dialog at a place and keeps its answer;
// an undefined one answers -2.
TEST_F(VantrelCommands, ScriptDialogAnswersIntoTheRegister) {
    vantrelDialogPlaces.clear();
    const SystemServices::UserDialog previous = SystemServices::installUserDialog(&vantrelDialog);
    runRecords("dialog", "DEFDIALOG | \"5,2,-1,-1,10,0,0,bg.png,10,0,0,0,0,*,21,0,0,y.png,22,0,40,n.png\"\n"
                         "Vantrel | \"43,0,4,5,230,300,40\"\nVantrel | \"43,0,4,9,231,0,0\"\n");
    SystemServices::installUserDialog(previous);
    EXPECT_EQ(reg(230), 22);
    EXPECT_EQ(reg(231), -2);
    EXPECT_EQ(vantrelDialogPlaces, (std::vector<std::pair<int, int>>{{300, 40}}));
}

TEST_F(VantrelCommands, YesNoBoxAnswersOneOrTwo) {
    // The answers are queued in the order of the boxes: yes for the first, which fills register
    // 150, and no for the second, which fills 151.
    platform::testing::messageBoxScript().expect(pf::IDYES, "Caption", "Go on?");
    platform::testing::messageBoxScript().expect(pf::IDNO, "Caption", "Go on?");
    runRecords("box", "Vantrel | \"10,150,4,1,,Caption,Go on?\"\nVantrel | \"10,151,4,1,,Caption,Go on?\"\n");
    EXPECT_EQ(reg(150), 1);
    EXPECT_EQ(reg(151), 2);
}

// A web address waits for the script's question 4, which this script does
// not define: nothing is opened, and no other address is either.
TEST_F(VantrelCommands, NoAddressIsOpenedWithoutTheQuestion) {
    // The list is shared by the whole process, so addresses noted earlier would make the final
    // check fail.
    pf::clearOpenedAddresses();
    runRecords("url",
               "Vantrel | \"25,0,1,https://example.org/a?b=1,c d\"\n"
               "Vantrel | \"25,0,1,file:///etc/passwd\"\n"
               "Vantrel | \"25,0,1,javascript:alert(1)\"\n");
    EXPECT_TRUE(pf::openedAddresses().empty());
}

std::vector<std::vector<int>> vantrelEditorCalls;

void vantrelRecordEditor(PelorinSystem&, int x, int y, int width, int height) {
    vantrelEditorCalls.push_back({x, y, width, height});
}

TEST_F(VantrelCommands, PositionEditorOnlyInAnEditorMode) {
    vantrelEditorCalls.clear();
    const SystemServices::PositionEditor previous = SystemServices::installPositionEditor(vantrelRecordEditor);
    // The second record gives a width and height of 0, which stands for the whole view: the editor
    // receives 0, 0, 800, 600 and not the 5, 5 of the record.
    const std::string records = "Vantrel | \"59,0,4,10,20,30,40\"\nVantrel | \"59,0,4,5,5,0,0\"\n"
                                "Vantrel | \"42,0,2,0,x\"\nCOMMENT\n";
    runScript("plain", records);
    EXPECT_TRUE(vantrelEditorCalls.empty());
    // Raised for the second run alone, with the same records, so the mode is the one thing that
    // differs between the two runs.
    manager_->getHostBlock().editorMode = 1;
    runScript("editor", records);
    manager_->getHostBlock().editorMode = 0;
    SystemServices::installPositionEditor(previous);
    EXPECT_EQ(vantrelEditorCalls, (std::vector<std::vector<int>>{{10, 20, 30, 40}, {0, 0, 800, 600}}));
    // One COMMENT from each run, since steps isn't cleared between them.
    EXPECT_EQ(exec_->steps.size(), 2u) << "the script goes on after the editor";
}

class VantrelLayerFiles : public VantrelCommands {
protected:
    // Layer 40: 40 x 20, red on the left half, blue on the right.
    VantrelLayerFiles() {
        onScenario([&] { slot_ = exec_->cmdLid2lid(40); });
        // Held to the end of the constructor, so that the layer is created, shown and painted in
        // one stretch under the viewport's lock.
        FCLock hold(viewport().getViewportLock());
        viewport().createLayer(slot_, 40, 20, 0, 0, 40, 20, 0, 0, 40, 20, 0, 0, -2, 16, -1, 0x80);
        viewport().showLayer(slot_, 255, 16);
        FCVSurface24* picture = viewport().getLayer(slot_)->getSurface().surface24();
        // Colours are in COLORREF order with red in the low byte: 0x0000FF is red and 0xFF0000 is
        // blue, the reverse of the '#ff0000' notation ImageMagick takes.
        picture->fill(0x0000FF);
        // The right and bottom edges are exclusive: this covers columns 20 to 39 and rows 0 to 19.
        const FCRect right(20, 0, 40, 20);
        picture->fill(0xFF0000, &right);
    }
    int slot_ = -1;
};

TEST_F(VantrelLayerFiles, BitmapsOfTheLayerReadBackByImageMagick) {
    const std::string slot = std::to_string(slot_);
    // The same layer is named in two ways, by its slot in 61 and by its script id 40 in the inner
    // code -8. The first name's .png is replaced by .bmp, and the second, which has no extension,
    // gets one.
    runRecords("bmp", "Vantrel | \"61,0,3,0," + slot + ",shots\\\\by-index.png\"\n" +
                          "Vantrel | \"31,0,1,-8,40,%UserFolder%\\\\shots/by-lid\"\n");
    ASSERT_TRUE(drive_.exists("shots/by-index.bmp"));
    ASSERT_TRUE(drive_.exists("shots/by-lid.bmp"));
    runInDrive("convert -size 20x20 xc:'#ff0000' -size 20x20 xc:'#0000ff' +append expected.png");
    EXPECT_EQ(shell("identify -format '%e %wx%h ' shots/by-index.bmp shots/by-lid.bmp"), "bmp 40x20 bmp 40x20 ");
    EXPECT_EQ(differingPixels("shots/by-index.bmp", "expected.png"), 0);
    EXPECT_EQ(differingPixels("shots/by-lid.bmp", "expected.png"), 0);
}

TEST_F(VantrelLayerFiles, NamesOutsideTheUserFolderWriteNothing) {
    const std::string slot = std::to_string(slot_);
    // The folder has to exist, or the first name could fail merely for want of a directory and the
    // test would prove nothing about "..".
    drive_.writeFile("inside/.keep", "");
    runRecords("outside", "Vantrel | \"61,0,3,0," + slot + ",inside\\\\..\\\\..\\\\x.bmp\"\n" +
                              "Vantrel | \"61,0,3,0," + slot + ",..\\\\y.bmp\"\n" +
                              "Vantrel | \"61,0,3,0," + slot + ",U:\\\\abs.bmp\"\n" +
                              "Vantrel | \"31,0,1,-8,40,\\\\root.bmp\"\n" +
                              "Vantrel | \"31,0,1,-8,40,%UserFolder%..\\\\z.bmp\"\n");
    // Looks beside the drive's root as well as in it. ls complains about each missing name, so its
    // errors are dropped, and the pipe into cat ends with success although nothing is listed.
    EXPECT_EQ(shell("ls ../x.bmp ../y.bmp ../z.bmp x.bmp y.bmp z.bmp abs.bmp root.bmp inside/x.bmp 2>/dev/null | cat"), "");
    EXPECT_EQ(shell("find . -name '*.bmp'"), "");
}

TEST_F(VantrelLayerFiles, SnapshotOfTheLayersAsGyu) {
    runRecords("gyu", "Vantrel | \"31,0,1,-6,40,0,snap.gyu\"\n");
    FCVSurface24 picture(false);
    picture.load("U:\\snap.gyu", 0, 0);
    // The snapshot has the size of the whole view, not the layer's 40 x 20. The layer lies at its
    // top-left corner, so (0, 0) is red and (39, 19), its last pixel, is blue.
    ASSERT_EQ(picture.getWidth(), 800);
    ASSERT_EQ(picture.getHeight(), 600);
    EXPECT_EQ(picture.getPixel(0, 0), 0x0000FFu);
    EXPECT_EQ(picture.getPixel(39, 19), 0xFF0000u);
}

// The names sub-command 67 plays music from: the game's and the user-data
// folder only.
TEST_F(VantrelCommands, ReadNamesStayInTheGameAndUserFolders) {
    // The refused names include one that goes into a folder before climbing out, and one with ".."
    // straight after the user-folder prefix. The path is compared for accepted names alone.
    const struct {
        const char* name;
        bool read;
        const char* path;
    } cases[] = {
        {"music\\a.mid", true, "music\\a.mid"},
        {"%UserFolder%\\b.mid", true, "U:\\b.mid"},
        {"..\\a.mid", false, ""},
        {"music\\..\\..\\a.mid", false, ""},
        {"%UserFolder%..\\a.mid", false, ""},
        {"C:\\a.mid", false, ""},
        {"\\a.mid", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        FCString path;
        bool read = false;
        onScenario([&] { read = exec_->scriptReadFile(c.name, path); });
        EXPECT_EQ(read, c.read) << c.name;
        if (c.read) {
            EXPECT_STREQ(path.getText(), c.path) << c.name;
        }
    }
}

class VantrelScenarioChange : public VantrelCommands {
protected:
    VantrelScenarioChange() {
        onScenario([&] {
            exec_->setLiteDebugMode(1);
            // A row is a number, a tab, a condition and a scenario name. Row 1 doesn't hold, so
            // row 2 is taken, with the blanks around "true" and "next" ignored. The literal is
            // split before the 5 because a hex escape would otherwise swallow that digit.
            exec_->createStrDB(2, FCString("1\tR1\x81\x81" "5,nope\n2\t true , next \n"));
            exec_->createStrDB(3, FCString("1\tR1\x81\x81" "5,nope\n"));
            exec_->createStrDB(4, FCString("1\ttrue,missing\n"));
            // This path leads back to the scenario assembled below, so it is refused for its ".."
            // and not because the file is missing.
            exec_->createStrDB(5, FCString("1\ttrue,..\\game\\kbq\\next\n"));
        });
        assemble("next", "COMMENT 7\n");
    }
};

TEST_F(VantrelScenarioChange, NoRowHoldingGoesOn) {
    runScript("stay", "Vantrel | \"64,0,1,3\"\nCOMMENT\n");
    ASSERT_EQ(exec_->steps.size(), 1u);
    // Index 1 is the COMMENT behind the Vantrel record: the old scenario simply went on.
    EXPECT_EQ(exec_->steps[0].index, 1);
}

TEST_F(VantrelScenarioChange, HoldingRowStartsTheNewScenario) {
    // Both start at values other than the expected 0 and -1, so a trace that never ran can't pass.
    int skipBan = -1;
    int loadIndex = 0;
    exec_->onTrace = [&](exec_test::ExecTestPelorin& system, const CMD_DATA&) {
        skipBan = system.reg(PelorinSystem::kRegLoadSkipBan);
        loadIndex = system.getLoadIndex();
    };
    platform::testing::DebugCapture capture;
    runScript("go", "Vantrel | \"64,0,1,2\"\nCOMMENT\n");
    ASSERT_EQ(exec_->steps.size(), 1u) << "the old scenario's next record did not run";
    // The first record of the new scenario; the old one's COMMENT would have had index 1.
    EXPECT_EQ(exec_->steps[0].index, 0);
    EXPECT_EQ(skipBan, 0);
    EXPECT_EQ(loadIndex, -1);
    bool traced = false;
    for (const std::string& line : capture.lines()) traced = traced || line.find("CHANGE: next") != std::string::npos;
    EXPECT_TRUE(traced);
}

TEST_F(VantrelScenarioChange, MissingOrOutsideScenarioIsError17) {
    for (const char* db : {"4", "5"}) {
        // The load error of a missing file, which a name with ".." is too.
        platform::testing::messageBoxScript().expect(pf::IDOK, "Vantrel - ERROR", "kbq");
        platform::testing::DebugCapture capture;
        // Cleared for each database, so a step left by the first can't be blamed on the second.
        // The box is likewise expected once per run.
        exec_->steps.clear();
        runScript("gone", std::string("Vantrel | \"64,0,1,") + db + "\"\nCOMMENT\n");
        EXPECT_TRUE(exec_->steps.empty()) << db;
        bool reported = false;
        for (const std::string& line : capture.lines())
            reported = reported || line.find("[CMD_CHANGESCENARIO]") != std::string::npos;
        EXPECT_TRUE(reported) << db;
    }
}

}  // namespace
