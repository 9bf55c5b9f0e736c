// The select-view commands and CGMODE run by the executor from kbqtool
// scenarios, against recording stand-ins of the select view and the two
// gallery managers: what each command hands over (files, definition texts,
// focus, fades, the five result registers, the gallery's start record, the
// configure sub-operations and the layer list with its mended ranges), and
// what it leaves alone (a manager number other than 0 or 1, a complete
// definition, an unknown sub-operation, registers not above 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "adv/sound/SoundInfo.h"
#include "commands/tests/CommandsTestSupport.h"
#include "system/SelectItemManager.h"
#include "system/SystemServices.h"

namespace {

// What the stand-ins were asked, in order.
std::vector<std::string> viewCommandsLog;

// The log is shared by the gallery managers and the views, so one vector also keeps the order of
// calls between different objects. The tests hold no pointer to those objects, since the system
// makes them through the installed makers, and this log is how their calls become visible.
void viewCommandsNote(const std::string& line) {
    viewCommandsLog.push_back(line);
}

// A gallery manager that records its calls; five entries, the even ones
// open. It counts as defined once part 2 has been read.
class RecordingCgMode : public SystemServices::CgMode {
public:
    // The number turns into the prefix of each logged line, so the manager made first writes "m0
    // ..." and the second "m1 ...".
    explicit RecordingCgMode(int number) : prefix_("m" + std::to_string(number) + " ") {}

    bool isDefined() const override { return defined_; }
    // The part is noted before the manager counts as complete, and the flag then stays set
    // whatever part follows. In the define case the first record hands over parts 0, 1 and 2; the
    // second record finds isDefined() true and must leave no line.
    void parseDefinition(int part, const FCString& text) override {
        note("define " + std::to_string(part) + " " + text.getText());
        defined_ = defined_ || part == 2;
    }
    void setOwner(PelorinSystem& /*system*/) override { note("owner"); }
    int getEntryCount() const override { return 5; }
    // With entries 0 to 4 this opens 0, 2 and 4, which gives the open count of 3 that the count
    // test expects beside the total of 5. Neither query writes to the log, so that test can also
    // require an empty one.
    bool isItemOpen(PelorinSystem& /*system*/, int entry) const override { return entry % 2 == 0; }
    void describeItem(FCString& /*text*/, PelorinSystem& /*system*/, int /*from*/, int /*to*/) const override {}
    // A null manager array adds " none" to the line. The expected "m0 page -1 slot -1" therefore
    // also checks that the array is still passed when the page is removed.
    void showPage(int page, PelorinSystem& /*system*/, int slot, SelectItemManager* managers) override {
        note("page " + std::to_string(page) + " slot " + std::to_string(slot) + (managers != nullptr ? "" : " none"));
    }
    // Nothing is run here: the start record's fields are written out in the order start, layer,
    // kind, time, and a fixed code is returned at once.
    int run(PelorinSystem& /*system*/, const StartRecord& start) override {
        note("run " + std::to_string(start.start) + " " + std::to_string(start.layer) + " " +
             std::to_string(start.kind) + " " + std::to_string(start.time));
        return 4096;
    }
    void loadLayout(const char* file) override { note(std::string("layout ") + file); }
    void setHelpPositions(int x, int y, int ringX, int ringY) override {
        note("help places " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(ringX) + " " +
             std::to_string(ringY));
    }
    void setStartLayer(int lid) override { note("start layer " + std::to_string(lid)); }
    void setRingPart(int part, const FCString& text) override {
        note("ring part " + std::to_string(part) + " " + text.getText());
    }
    void setHelp(const FCString& text) override { note(std::string("help ") + text.getText()); }
    void setNumber(const FCString& text) override { note(std::string("number ") + text.getText()); }
    void setNumberedText(const FCString& text) override { note(std::string("page picture ") + text.getText()); }
    // An empty list still writes the bare word "slots", which tells a call with no slots apart
    // from no call at all. The record "5,20," relies on this.
    void setLayerSlots(const std::vector<int>& slots) override {
        std::string line = "slots";
        for (int slot : slots) line += " " + std::to_string(slot);
        note(line);
    }

private:
    void note(const std::string& line) const { viewCommandsNote(prefix_ + line); }
    std::string prefix_;
    bool defined_ = false;
};

// Counts the managers made so far and supplies their numbers. It has to restart at 0 for each
// test, or the prefixes would run on to m2 and m3 and no expected line would match.
int recordingCgModes = 0;

std::unique_ptr<SystemServices::CgMode> makeRecordingCgMode() {
    return std::make_unique<RecordingCgMode>(recordingCgModes++);
}

// A select view that records its calls; every layout file "exists".
class RecordingView : public SystemServices::SelectView {
public:
    int getId() const override { return id_; }
    // Empty overrides such as this one leave no line, so a test cannot tell from the log whether
    // they were called.
    void clear() override {}
    void setMode(int) override {}
    int getMode() const override { return 0; }
    void setResultRegisters(int code, int item, int page, int x, int y) override {
        note("results " + std::to_string(code) + " " + std::to_string(item) + " " + std::to_string(page) + " " +
             std::to_string(x) + " " + std::to_string(y));
    }
    void initSaveSelectItems() override {}
    SelectItemManager& getManager() override { return manager_; }
    // The id is stored before the note because the prefix is built from it; the other way round
    // the line would start with "v-1". The file is not opened, so made-up names work, and true is
    // returned for each of them.
    bool loadLayout(int id, const char* file) override {
        id_ = id;
        note(std::string("layout ") + file);
        return true;
    }
    void createFromText(int id, const FCString& text) override {
        id_ = id;
        note(std::string("text ") + text.getText());
    }
    void setOption(std::uint32_t) override {}
    void getLayersShow(int&, int&) const override {}
    // Follows createLayers and destroyLayers, so the view reports itself as shown between those
    // two calls. The views test depends on it: the second "5,300,1" leaves no line while view 5
    // still has its layers.
    bool hasLayers() const override { return layers_; }
    void createLayers(LocalHolder&, bool viewFades, int dx, int dy) override {
        layers_ = true;
        note("layers " + std::to_string(viewFades) + " " + std::to_string(dx) + " " + std::to_string(dy));
    }
    // Noted only when there were layers to remove, so destroying a hidden view is silent. A
    // "layers gone" line therefore stands for a real change from shown to hidden.
    int destroyLayers() override {
        if (layers_) note("layers gone");
        layers_ = false;
        return 0;
    }
    int show(int time, int slot, int focus) override {
        note("show " + std::to_string(time) + " " + std::to_string(slot) + " " + std::to_string(focus));
        return 0;
    }
    int hide(int time, int slot) override {
        note("hide " + std::to_string(time) + " " + std::to_string(slot));
        return 0;
    }
    // The timeout arrives unsigned, and the cast back to int lets a -1 from the script be logged
    // as "-1" instead of a huge number. " alone" marks a missing holder and " started" a given
    // start text; the expected "v5 exec -1 6" has neither.
    int exec(LocalHolder* holder, unsigned long timeout, unsigned long flags, const char* start) override {
        note("exec " + std::to_string(static_cast<int>(timeout)) + " " + std::to_string(flags) +
             (holder != nullptr ? "" : " alone") + (start != nullptr ? " started" : ""));
        return 4096;
    }
    void prepareItems(LocalHolder&, SelectItemManager&) override {}
    void getLayersShow(int&, int&, std::uint32_t&, FCString&) const override {}
    ::SoundInfo& getSoundInfo() override { return sound_; }

private:
    void note(const std::string& line) const { viewCommandsNote("v" + std::to_string(id_) + " " + line); }
    int id_ = -1;
    bool layers_ = false;
    SelectItemManager manager_;
    ::SoundInfo sound_;
};

std::unique_ptr<SystemServices::SelectView> makeRecordingView(PelorinSystem&) {
    return std::make_unique<RecordingView>();
}

// The stand-ins' makers in place before the system object is made, and
// the previous ones back after it is gone.
struct ViewCommandsMakers {
    // Each install call returns the maker it replaces, which is kept for the destructor. The
    // counter and the log are file-wide and outlive a test, so they are reset here.
    ViewCommandsMakers()
        : previousCgMode(SystemServices::installCgModeMaker(&makeRecordingCgMode)),
          previousView(SystemServices::installSelectViewMaker(&makeRecordingView)) {
        recordingCgModes = 0;
        viewCommandsLog.clear();
    }
    // Without this, later tests in the same program would still get the recording classes from the
    // system.
    ~ViewCommandsMakers() {
        SystemServices::installSelectViewMaker(previousView);
        SystemServices::installCgModeMaker(previousCgMode);
    }
    SystemServices::CgModeMaker previousCgMode;
    SystemServices::SelectViewMaker previousView;
};

// The order of the bases matters: they are constructed left to right and destroyed in reverse.
// ViewCommandsMakers must stay first, or the fixture would be constructed before the recording
// makers are installed.
class ViewCommands : public ViewCommandsMakers, public commands_test::CommandsFixture {
protected:
    // The records run; the log they left, and the registers written
    // through by a block entry after them.
    std::vector<std::string> runLogged(const std::string& name, const std::string& records) {
        // Cleared first so that the result holds this run alone. It is returned as a copy, so a
        // later run in the same test does not change a log already taken.
        viewCommandsLog.clear();
        runScript(name, records + "BLOCK 900 0\n");
        return viewCommandsLog;
    }
    // The value comes back through the captured reference, so this needs onScenario to return only
    // after the function has run. The same holds for lid2lid.
    int reg(int n) {
        int value = 0;
        onScenario([&] { value = exec_->reg(n); });
        return value;
    }
    // Asks the executor for the slot a layer id maps to, so the expected lines follow the mapping
    // instead of fixing slot numbers in the test.
    int lid2lid(int lid) {
        int slot = 0;
        onScenario([&] { slot = exec_->cmdLid2lid(lid); });
        return slot;
    }
    // The slots from the first id's slot to the second's.
    std::string slotsOf(int from, int to) {
        // The ids may map to slots in either order, so the loop runs from the smaller slot to the
        // larger and both ends are included. slotsOf(30, 40) and slotsOf(40, 30) give the same
        // line. The result starts with the eight characters "m0 slots", which the single-ids case
        // cuts off with substr(8) to append just the numbers.
        const int a = lid2lid(from);
        const int b = lid2lid(to);
        std::string line = "m0 slots";
        for (int slot = std::min(a, b); slot <= std::max(a, b); ++slot) line += " " + std::to_string(slot);
        return line;
    }
};

using Log = std::vector<std::string>;

// The cases share one fixture and run in table order on the same two managers, so what one case
// leaves behind is there for the next. Manager 0 stays complete after the define case, for
// example. A case that needs a fresh manager has to come before it or be a test of its own.
TEST_F(ViewCommands, CgModeTable) {
    struct Case {
        const char* what;
        std::string records;
        Log expected;
    };
    // Backslashes are undone twice, by C++ and by the script: four in a record become two in the
    // script and one in the logged path. The layer of a run is mapped to its slot, while configure
    // 1 passes 640 on as it is. Configure 2 reaches ring part 0 and configure 10 ring part 8.
    const Case cases[] = {
        {"v1 with manager 2 does nothing", "CGMODE/1 | \"2,5,3,res\\\\x.gyu\"\n", {}},
        {"v1 with manager 1 reaches the second manager", "CGMODE/1 | \"1,5,3,a;b;c\"\n",
         {"m1 ring part 1 a;b;c"}},
        {"a define with @ as line breaks, then a second one on the complete manager",
         "CGMODE | \"0,N.1@0\\t1\\t5\\t0\\t0\\t,N.1@0\\t0,N.1@0\\t0\\t0\\t1\\t2\\t3\\t4\"\n"
         "CGMODE | \"0,N.2,N.2,N.2\"\n",
         {"m0 define 0 N.1\n0\t1\t5\t0\t0\t", "m0 define 1 N.1\n0\t0", "m0 define 2 N.1\n0\t0\t0\t1\t2\t3\t4",
          "m0 owner"}},
        {"a page shown in a slot, its number an expression", "CGMODE | \"1,3,2*2\"\n", {"m0 page 4 slot 3"}},
        {"a run without a time: layer -1, time 300", "CGMODE | \"2,3+4,0,20\"\n", {"m0 run 7 -1 9 300"}},
        {"a run with a time: the mapped layer", "CGMODE | \"2,9,500,20\"\n",
         {"m0 run 9 " + std::to_string(lid2lid(20)) + " 9 500"}},
        {"the page removed", "CGMODE | \"3\"\n", {"m0 page -1 slot -1"}},
        {"configure -1 to 13", "CGMODE | \"5,-1,res\\\\c\\\\gallery.zpw\"\n"
                               "CGMODE | \"5,0,1; 2;3;4\"\n"
                               "CGMODE | \"5,1,640\"\n"
                               "CGMODE | \"5,2,1;2;res\\\\r.gyu\"\n"
                               "CGMODE | \"5,10,3;4;res\\\\m.gyu\"\n"
                               "CGMODE | \"5,11,1;2;3;4;h.gyu\"\n"
                               "CGMODE | \"5,12,1;2;3;4;5;6;7;8;9;10;n.gyu\"\n"
                               "CGMODE | \"5,13,2;p.gyu\"\n",
         {"m0 layout res\\c\\gallery.zpw", "m0 help places 1 2 3 4", "m0 start layer 640",
          "m0 ring part 0 1;2;res\\r.gyu", "m0 ring part 8 3;4;res\\m.gyu", "m0 help 1;2;3;4;h.gyu",
          "m0 number 1;2;3;4;5;6;7;8;9;10;n.gyu", "m0 page picture 2;p.gyu"}},
        {"configure 14 to 19, 21 and operation 6 do nothing",
         "CGMODE | \"5,14,1\"\nCGMODE | \"5,19,1\"\nCGMODE | \"5,21,1\"\nCGMODE | \"6,1,1\"\n", {}},
        {"a reversed range gives the same slots", "CGMODE | \"5,20,40-30\"\nCGMODE | \"5,20,30-40\"\n",
         {slotsOf(30, 40), slotsOf(30, 40)}},
        {"single ids and ranges, pieces outside the viewport add nothing",
         "CGMODE | \"5,20,5.7-8.1000000.3-1000000\"\nCGMODE | \"5,20,\"\n",
         {"m0 slots " + std::to_string(lid2lid(5)) + slotsOf(7, 8).substr(8), "m0 slots"}},
    };
    // The mapped layers are slots of the viewport, 1000000 is not.
    for (int lid : {5, 7, 8, 20, 30, 40}) ASSERT_GE(lid2lid(lid), 0) << lid;
    // The single-ids case counts on this. Both the piece 1000000 and the range 3-1000000 must add
    // nothing, which leaves the slots of 5, 7 and 8.
    EXPECT_FALSE(lid2lid(1000000) >= 0 && lid2lid(1000000) < FCLayerViewport::kLayerCount);
    // One scenario (kbqtool starts once), a block a case.
    std::vector<std::string> scripts;
    // Records are collected in table order, so block k belongs to cases[k] in the loop below.
    for (const Case& c : cases) scripts.push_back(c.records);
    assembleBlocks("cg", scripts);
    for (std::size_t k = 0; k < scripts.size(); ++k) {
        // Clearing before each block keeps a failure in one case from spilling into the comparison
        // of the next.
        viewCommandsLog.clear();
        runBlock("cg", static_cast<int>(k));
        EXPECT_EQ(viewCommandsLog, cases[k].expected) << cases[k].what;
    }
}

TEST_F(ViewCommands, CgModeCountWritesOnlyRegistersAboveZero) {
    // Register 0 gets 77 and register 301 gets -5 beforehand, so an unwanted write or a missing
    // one shows. The first CGMODE names registers 300 and 0 for the open count and the total; the
    // second asks manager 1 with 0 and 301, so each result is skipped once and written once.
    const Log log = runLogged("count", "SETREG 0 0 0 | \"77\"\n"
                                       "SETREG 0 301 0 | \"-5\"\n"
                                       "CGMODE | \"4,300,0\"\n"
                                       "CGMODE/1 | \"1,4,0,301\"\n");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(reg(300), 3) << "entries 0, 2 and 4 are open";
    EXPECT_EQ(reg(301), 5) << "the entry count";
    EXPECT_EQ(reg(0), 77) << "register 0 is not written";
}

TEST_F(ViewCommands, ViewsPreparedShownSelectedHiddenRemoved) {
    // Views 5 and 6 come from files and view 7 from a definition text; the comma in "a, b.zpw"
    // belongs to the file name. A last SHOWVIEW value of 1 is logged as focus 0, while 0 and 2 are
    // logged as -1. A time of 300 goes with fading layers (1), a time of 0 with none (0).
    const Log log = runLogged("views", "PREPAREVIEW | \"5,res\\\\c\\\\a, b.zpw\"\n"
                                       "PREPAREVIEW/1 6 0 | \"res\\\\c\\\\v.zpw\"\n"
                                       "PREPAREVIEW/1 7 1 | \"layers=5\\nlayer.5.create=2\"\n"
                                       "SHOWVIEW | \"5,300,1\"\n"
                                       "SHOWVIEW | \"6,0,0\"\n"
                                       "SHOWVIEW | \"7,0,2\"\n"
                                       "SHOWVIEW | \"5,300,1\"\n"
                                       "SHOWVIEW | \"8,0,0\"\n"
                                       "SELECTVIEW | \"5,6,-1,10,11,12,13,14\"\n"
                                       "DESTROYVIEW | \"5,200\"\n"
                                       "SELECTVIEW | \"5,6,-1,10,11,12,13,14\"\n"
                                       "SHOWVIEW | \"5,0,1\"\n"
                                       "REMOVEVIEW 6\n");
    const Log expected = {
        "v5 layout res\\c\\a, b.zpw",
        "v6 layout res\\c\\v.zpw",
        "v7 text layers=5\nlayer.5.create=2",
        "v5 layers 1 0 0",
        "v5 show 300 8 0",
        "v6 layers 0 0 0",
        "v6 show 0 8 -1",
        "v7 layers 0 0 0",
        "v7 show 0 8 -1",
        // A shown view is not shown again; view 8 does not exist.
        "v5 results 10 11 12 13 14",
        "v5 exec -1 6",
        "v5 hide 200 8",
        "v5 layers gone",
        // Hidden, it does not select; still registered, it shows again.
        "v5 layers 0 0 0",
        "v5 show 0 8 0",
        "v6 layers gone",
    };
    // Comparing whole logs checks the order too: the result registers are set before exec, and a
    // view is hidden before its layers go.
    EXPECT_EQ(log, expected);
    // DESTROYVIEW leaves view 5 registered, whereas REMOVEVIEW takes view 6 out of the executor's
    // list.
    onScenario([&] {
        EXPECT_NE(exec_->getSelectViewPtr(5), nullptr);
        EXPECT_EQ(exec_->getSelectViewPtr(6), nullptr);
    });
    // An id of -1 removes all views still registered. Views 5 and 7 were both shown at this point,
    // so each logs the loss of its layers.
    const Log removed = runLogged("remove", "REMOVEVIEW -1\n");
    EXPECT_EQ(removed, (Log{"v5 layers gone", "v7 layers gone"}));
    onScenario([&] {
        for (int id : {5, 7}) EXPECT_EQ(exec_->getSelectViewPtr(id), nullptr) << id;
    });
}

}  // namespace
