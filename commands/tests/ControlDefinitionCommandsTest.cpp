// The control, key and screen definition commands, run from scripts that
// kbqtool assembles: what each hands the control panel (a recording panel
// stands in for it), the system sound-effect table, the key bindings and
// the registers.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/tests/CommandTestSupport.h"
#include "commands/tests/CommandsTestSupport.h"
#include "foundation/FontProperty.h"
#include "message/PelorinLogViewParam.h"
#include "system/PelorinDialogParam.h"
#include "system/SystemServices.h"

namespace {

// One log for the panel, the sound table and the save layout, in the order the calls come, so a
// test can check the order across them. It is global because the makers that create these objects
// capture nothing and could not pass a test's own list along.
std::vector<std::string> ctrlDefCalls;

// Writes a null pointer as "-" and an empty string as nothing, so the log keeps the two apart:
// "def 3 2  5 6" has two spaces because its text is empty, not null.
std::string ctrlDefText(const char* text) { return text != nullptr ? std::string(text) : "-"; }
// Writes id, four parameters and text, parted by commas. The text comes last because it may hold
// commas of its own: "254,1,3,0,0,a,b" is action 254 with 1, 3, 0, 0 and the text "a,b".
std::string ctrlDefAction(const PelorinAction& a) {
    std::ostringstream out;
    out << a.getId() << "," << a.getParam(0) << "," << a.getParam(1) << "," << a.getParam(2) << ","
        << a.getParam(3) << "," << ctrlDefText(a.getStrParam());
    return out.str();
}

// A control panel that writes down every definition it is handed.
class CtrlDefPanel : public commands_test::QuietLocalCtrl {
public:
    // The second text and the last number have no names here and stay out of the log, so a change
    // in what the command passes for them is not noticed by these tests.
    void defParts(int type, int index, const char* text, const char*, int v1, int v2, int) override {
        note("def " + std::to_string(type) + " " + std::to_string(index) + " " + ctrlDefText(text) + " " +
             std::to_string(v1) + " " + std::to_string(v2));
    }
    // In the expected lines the item and the layer follow the panel's number: panel 2 gives 212
    // and 162, panel 5 gives 215 and 165.
    void createControl_0(int index, int item, int layer, std::uint32_t flags) override {
        note("c0 " + std::to_string(index) + " " + std::to_string(item) + " " + std::to_string(layer) + " " +
             std::to_string(flags));
    }
    // The two actions stand at the end of the line, left before right, so a test that cares just
    // about the pictures can cut the line off before them.
    void createControl_1(int index, const char* file, int x, int y, const char* file2, int x2, int y2, int kind,
                         int wavL, int wavR, const PelorinAction& left, const PelorinAction& right) override {
        std::ostringstream out;
        out << "c1 " << index << " " << ctrlDefText(file) << " " << x << " " << y << " " << ctrlDefText(file2) << " "
            << x2 << " " << y2 << " " << kind << " " << wavL << " " << wavR << " " << ctrlDefAction(left) << " "
            << ctrlDefAction(right);
        note(out.str());
    }
    void createControl_2(int index, int menuLayer, const char* bg, int bx, int by, const char* items, int ix, int iy,
                         const char* anim, int key1, int key2) override {
        std::ostringstream out;
        out << "c2 " << index << " " << menuLayer << " " << ctrlDefText(bg) << " " << bx << " " << by << " "
            << ctrlDefText(items) << " " << ix << " " << iy << " " << ctrlDefText(anim) << " " << key1 << " "
            << key2;
        note(out.str());
    }
    // The log line keeps the order of the arguments. An empty button is still reported, as "- 0 0
    // -1 -1 -1 -" after its panel and part, so the number of c3 lines does not tell how many
    // buttons are in use.
    void createControl_3(int index, int part, const char* file, int x, int y, int item, int action, int widgetType,
                         const char* params) override {
        std::ostringstream out;
        out << "c3 " << index << " " << part << " " << ctrlDefText(file) << " " << x << " " << y << " " << item
            << " " << action << " " << widgetType << " " << ctrlDefText(params);
        note(out.str());
    }
    void setPopup(int index, int layer, const char* file, int x, int y) override {
        note("popup " + std::to_string(index) + " " + std::to_string(layer) + " " + ctrlDefText(file) + " " +
             std::to_string(x) + " " + std::to_string(y));
    }
    void instantiateControl(int index, int time) override {
        note("inst " + std::to_string(index) + " " + std::to_string(time));
    }
    void destroyControl(int index, int time) override {
        note("destroy " + std::to_string(index) + " " + std::to_string(time));
    }

private:
    static void note(const std::string& line) { ctrlDefCalls.push_back(line); }
};

// A sound-effect table that writes down the slots it is given.
class CtrlDefSounds : public SystemServices::SystemSETable {
public:
    // The flag is written as 0 or 1 and the two names are left out of the log.
    void setSlot(int slot, int soundId, bool muted, const char*, const char*) override {
        ctrlDefCalls.push_back("se " + std::to_string(slot) + " " + std::to_string(soundId) + " " +
                               std::to_string(muted));
    }
    // Writes nothing, so a clearing of the slots would not show up among the expected "se" lines.
    void clearSlots() override {}
    int getSlotSoundId(int) const override { return -1; }
    UxSystemSE* systemSE() override { return nullptr; }
};

// A save screen layout that writes down the definition it is given.
class CtrlDefSaveView : public SystemServices::SaveDataView {
public:
    int numberOfPage() const override { return 0; }
    int numberOfItem() const override { return 0; }
    int lidBg() const override { return -1; }
    int lidMemo() const override { return -1; }
    int lidStr() const override { return -1; }
    int lidPage() const override { return -1; }
    int lidMark() const override { return -1; }
    int memoLength() const override { return 0; }
    const FCString& siItemName() const override { return name_; }
    const FCString& siMemoName() const override { return name_; }
    const FCString& siPageName() const override { return name_; }
    const FCString& siExitName() const override { return name_; }
    int itemAy() const override { return 0; }
    const FontProperty& font() const override { return font_; }
    void getItemArea(FCRect&, int, int) const override {}
    int getPage(int) const override { return 0; }
    void getMemoArea(FCRect&, FCLayerViewport&, int) const override {}
    void getMarkerPosition(int, int&, int&) const override {}
    void createLayers(scobjLayerViewport&, int, int) override {}
    void attachSelectItems(FCLayerViewport&, FCLayerSelectItem* const*, FCLayerSelectItem* const*,
                           FCLayerSelectItem* const*, FCLayerSelectItem*) override {}
    void destroyLayers(scobjLayerViewport&) override {}
    const FCString& bgName() const override { return name_; }
    bool isAnime() override { return false; }
    const FCString& bgAnimeName() override { return name_; }
    // Notes the page and item counts, which open the definition, and two values that come late in
    // it, the exit picture's name and the font face. If a field in between were read wrongly and
    // shifted the rest, the late values would come out different.
    void define(const SystemServices::SaveDataDefinition& d) override {
        ctrlDefCalls.push_back("view " + std::to_string(d.pages) + " " + std::to_string(d.items) + " " +
                               d.exit.name.getText() + " " + d.font.face.getText());
    }

private:
    // Stays empty. The name getters return references to it, so it has to live as long as the
    // layout and cannot be a local value.
    FCString name_;
    FontProperty font_;
};

// The makers in place before the system object is made.
struct CtrlDefInstall {
    // Each install call returns the maker it replaces, which is kept for the destructor. The
    // makers must be in place before the system object is made, because that is when it could ask
    // for them; the order of the bases in ControlDefinition sees to it.
    CtrlDefInstall()
        : previousPanel(SystemServices::installLocalCtrlMaker(
              []() -> std::unique_ptr<SystemServices::LocalCtrl> { return std::make_unique<CtrlDefPanel>(); })),
          previousSounds(SystemServices::installSystemSEMaker(
              []() -> std::unique_ptr<SystemServices::SystemSETable> { return std::make_unique<CtrlDefSounds>(); })),
          previousViews(SystemServices::installSaveDataViewMaker(
              []() -> std::unique_ptr<SystemServices::SaveDataView> { return std::make_unique<CtrlDefSaveView>(); })) {
    }
    // Runs after the handler fixture's destructor, since bases are destroyed in reverse order, so
    // the old makers come back once that fixture has finished its own clean-up.
    ~CtrlDefInstall() {
        SystemServices::installLocalCtrlMaker(previousPanel);
        SystemServices::installSystemSEMaker(previousSounds);
        SystemServices::installSaveDataViewMaker(previousViews);
    }
    SystemServices::LocalCtrlMaker previousPanel;
    SystemServices::SystemSEMaker previousSounds;
    SystemServices::SaveDataViewMaker previousViews;
};

// The calls whose text starts with the prefix.
std::vector<std::string> ctrlDefCallsOf(const std::string& prefix) {
    // rfind with start position 0 can match just at the beginning of the line, which makes it a
    // test for a prefix. The matching lines keep their order in the log.
    std::vector<std::string> out;
    for (const std::string& line : ctrlDefCalls)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// A list of count fields, each "v<n>" unless set.
std::string ctrlDefList(int count, const std::vector<std::pair<int, std::string>>& set) {
    // Fields that are not set hold their own position, so a value in the log tells which field it
    // was read from: a count of 4 with field 1 set to "x" gives "0,x,2,3". The positions given in
    // set must be below count.
    std::vector<std::string> f(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) f[static_cast<std::size_t>(i)] = std::to_string(i);
    for (const auto& [at, text] : set) f[static_cast<std::size_t>(at)] = text;
    std::string out;
    for (int i = 0; i < count; ++i) out += (i > 0 ? "," : "") + f[static_cast<std::size_t>(i)];
    return out;
}

// The order of the bases matters. CtrlDefInstall comes first, so its makers are installed before
// HandlerFixture's constructor makes and starts the system object, and they are taken out after it
// is destroyed.
class ControlDefinition : public CtrlDefInstall, public command_test::HandlerFixture {
protected:
    // Drops what the start of the system object may have written to the log.
    ControlDefinition() { ctrlDefCalls.clear(); }
    // Empties the log first, so a test can run several scripts and check each alone. The name
    // hides the base fixture's run inside the tests; HandlerFixture::runScript still reaches the
    // base's own, because names in its body are looked up from its class.
    void run(const std::string& script) {
        ctrlDefCalls.clear();
        runScript("ctrl", script);
    }
};

// Follows the 36 fields of the longer list to the calls. The numbers are field positions: the base
// picture has fields 2 to 4, the menu background 8 to 10, and the seven buttons take three fields
// each from 15 on, 15 + 7 * 3 = 36. Field 18 is -1, which makes button 1 empty, and its fields 19
// and 20 are dropped. Fields 5 and 12 are -1 as well and arrive as null names.
TEST_F(ControlDefinition, TypeTwoWithAnEmptySecondButton) {
    const std::string list = ctrlDefList(36, {{0, "0"}, {1, "2"}, {2, "base.gyu"}, {5, "-1"}, {8, "menu.gyu"},
                                              {11, "anim.dlt"}, {12, "-1"}, {18, "-1"}});
    run("DEFCTRL/1 | \"" + list + "\"\n");
    EXPECT_EQ(ctrlDefCallsOf("c0"), std::vector<std::string>{"c0 2 212 162 1"});
    EXPECT_EQ(ctrlDefCallsOf("c1"),
              std::vector<std::string>{"c1 2 base.gyu 3 4 - 6 7 0 -1 -1 3,0,0,0,0,- 0,0,0,0,0,-"});
    EXPECT_EQ(ctrlDefCallsOf("c2"), std::vector<std::string>{"c2 2 182 menu.gyu 9 10 - 13 14 anim.dlt 114 83"});
    EXPECT_EQ(ctrlDefCallsOf("c3"), (std::vector<std::string>{
                                        "c3 2 0 15 16 17 100 3 0 -",
                                        "c3 2 1 - 0 0 -1 -1 -1 -",
                                        "c3 2 2 21 22 23 102 5 0 -",
                                        "c3 2 3 24 25 26 103 6 0 -",
                                        "c3 2 4 27 28 29 104 99 0 -",
                                        "c3 2 5 30 31 32 105 -1 -1 -",
                                        "c3 2 6 33 34 35 106 -1 -1 -",
                                    }));
}

// The shorter list of 33 fields, without a variant number. Type 5 does not take its buttons in
// list order: button 0 has fields 18 to 20 and button 1 has 24 to 26, so the fields between them
// are passed over. Buttons it has no use for still arrive as empty ones, seven in all.
TEST_F(ControlDefinition, TypeFiveAndTypesOutsideTheTables) {
    run("DEFCTRL | \"" + ctrlDefList(33, {{0, "0"}, {1, "5"}}) + "\"\n");
    EXPECT_EQ(ctrlDefCallsOf("c0"), std::vector<std::string>{"c0 5 215 165 0"});
    const std::vector<std::string> buttons = ctrlDefCallsOf("c3");
    ASSERT_EQ(buttons.size(), 7u);
    EXPECT_EQ(buttons[0], "c3 5 0 18 19 20 100 18 2 res\\g\\sy\\01\\01_034.gyu,2,4,-2,500,2900,-12345,100");
    EXPECT_EQ(buttons[1], "c3 5 1 24 25 26 101 19 2 res\\g\\sy\\01\\01_034.gyu,2,4,-2,0,60,-12345,10");
    EXPECT_EQ(buttons[6], "c3 5 6 - 0 0 -1 -1 -1 -");
    // The first 24 characters end after the two sounds, which leaves the two actions out of the
    // comparison.
    EXPECT_EQ(ctrlDefCallsOf("c1")[0].substr(0, 24), "c1 5 2 3 4 5 6 7 1 -1 -1") << "a toggle";

    // Types 8 and -1 lie outside the range of types, and a first field of 7 names no definition
    // the command handles. None of them may reach the panel, not even with a partial definition.
    for (const char* type : {"8", "-1"}) {
        run(std::string("DEFCTRL/1 | \"0,") + type + "\"\nDEFCTRL | \"7\"\n");
        EXPECT_TRUE(ctrlDefCalls.empty()) << type;
    }
}

// The first field picks what is defined. With 2 the fields after it are sound slots from 0 on: 5
// goes to slot 0, 7 to slot 2, and the empty field and those past the end of the list give 0.
// Slots 1 and 4, given -1 and -2, leave no line. With 3 they are groups of text and two numbers,
// eight parts in all, and the group starting with -1 is left out. DEFNOTIFY takes its number and
// two values first, and the rest of the line, commas included, is the text.
TEST_F(ControlDefinition, SoundSlotsAndNotifyMessages) {
    run("DEFCTRL | \"2,5,-1,7,,-2,0\"\nDEFCTRL | \"3,hello,1,2,-1,3,4,,5,6\"\n"
        "DEFNOTIFY | \"31,10,20,a, b,c\"\n");
    EXPECT_EQ(ctrlDefCalls, (std::vector<std::string>{
                                "se 0 5 0", "se 2 7 0", "se 3 0 0", "se 5 0 0", "se 6 0 0", "se 7 0 0",
                                "def 3 0 hello 1 2", "def 3 2  5 6", "def 3 3  0 0", "def 3 4  0 0",
                                "def 3 5  0 0", "def 3 6  0 0", "def 3 7  0 0", "def 3 31 a, b,c 10 20",
                            }))
        << "an empty field reads 0, and only -1 is skipped";
}

// A DEFCTRL2 list of the variant: panel, layers, pictures, the two actions
// (254 with 1 and -1 as action 1), the panel data, the frame, the keys, the
// flags, then buttons whose id is their number (button 1 empty).
std::string ctrl2List(int variant, int panel, const std::string& flags) {
    // The fields have no names in the list, so each variant must add its own at the exact place,
    // or what follows is read from the wrong position. A higher variant keeps what the lower ones
    // have.
    std::vector<std::string> f = {std::to_string(panel), "-1", "-1", "p1.gyu", "1", "2", "-1", "3", "4", "1", "5",
                                  "6", "254"};
    if (variant >= 2) f.insert(f.end(), {"1", "-1", "0", "0"});
    // The texts of the actions, from variant 5 on. The semicolon in "a;b" comes out as a comma,
    // because a comma in the list would end the field; the second action's "*" stands for no text
    // and arrives as null. The "x" after each leaves no trace in the log.
    if (variant >= 5) f.insert(f.end(), {"a;b", "x"});
    f.push_back("254");
    if (variant >= 2) f.insert(f.end(), {"1", "7", "0", "0"});
    if (variant >= 5) f.insert(f.end(), {"*", "x"});
    if (variant >= 3) f.insert(f.end(), {"-1", "11", "12", "pop.gyu"});
    if (variant >= 4) f.push_back("300");
    // The menu's layer, pictures and places, then the two keys. The keys are given as ids, 0 and
    // 13, and reach the panel as key codes 27 and 2.
    f.insert(f.end(), {"-1", "A.gyu", "13", "14", "-1", "15", "16", "C.gyu", "0", "13"});
    // Variant 0 has no flags field, so the flags argument is not used for it.
    if (variant >= 1) f.push_back(flags);
    const int buttons = variant >= 6 ? 9 : 7;
    for (int k = 0; k < buttons; ++k)
        f.insert(f.end(), {k == 1 ? "-1" : std::to_string(k), "b.gyu", "20", "21", "40", "1", k == 2 ? "*" : "t;u"});
    std::string out;
    for (std::size_t i = 0; i < f.size(); ++i) out += (i > 0 ? "," : "") + f[i];
    return out;
}

// Runs the same fields through several variants. The old panel is destroyed before the new one is
// built and, with flags 8, started last with the time from the list, here 300. In action 1 the -1
// becomes the panel's own number, so 254,1,-1 turns into 254,1,3, while the 7 of action 2 is kept.
TEST_F(ControlDefinition, Ctrl2ByVariant) {
    run("DEFCTRL2/5 | \"" + ctrl2List(5, 3, "8") + "\"\n");
    EXPECT_EQ(ctrlDefCalls.front(), "destroy 3 0");
    EXPECT_EQ(ctrlDefCallsOf("c0"), std::vector<std::string>{"c0 3 213 163 8"});
    EXPECT_EQ(ctrlDefCallsOf("c1"),
              std::vector<std::string>{"c1 3 p1.gyu 1 2 - 3 4 1 5 6 254,1,3,0,0,a,b 254,1,7,0,0,-"})
        << "action 254 with 1 and -1 names the panel";
    EXPECT_EQ(ctrlDefCallsOf("popup"), std::vector<std::string>{"popup 3 185 pop.gyu 11 12"});
    EXPECT_EQ(ctrlDefCallsOf("c2"), std::vector<std::string>{"c2 3 182 A.gyu 13 14 - 15 16 C.gyu 27 2"})
        << "key ids 0 and 13 are Escape and the right button";
    const std::vector<std::string> buttons = ctrlDefCallsOf("c3");
    // Nine buttons are reported although variant 5 lists seven; the last two arrive as empty ones,
    // which clears whatever the panel had there.
    ASSERT_EQ(buttons.size(), 9u);
    EXPECT_EQ(buttons[0], "c3 3 0 b.gyu 20 21 0 40 1 t;u");
    EXPECT_EQ(buttons[1], "c3 3 1 - 0 0 -1 -1 -1 -");
    EXPECT_EQ(buttons[2], "c3 3 2 b.gyu 20 21 2 40 1 -");
    EXPECT_EQ(buttons[7], "c3 3 7 - 0 0 -1 -1 -1 -");
    EXPECT_EQ(buttons[8], "c3 3 8 - 0 0 -1 -1 -1 -");
    EXPECT_EQ(ctrlDefCalls.back(), "inst 3 300");

    run("DEFCTRL2/6 | \"" + ctrl2List(6, 4, "0") + "\"\n");
    EXPECT_EQ(ctrlDefCallsOf("c3")[8], "c3 4 8 b.gyu 20 21 8 40 1 t;u") << "variant 6 reads nine buttons";
    // With flags 0 the panel is defined but not started.
    EXPECT_TRUE(ctrlDefCallsOf("inst").empty());

    // Variant 0 has no action parameters, texts, popup or flags in its list. The parameters then
    // read 0, the texts are null, no popup is set and the flags are 1.
    run("DEFCTRL2 | \"" + ctrl2List(0, 2, "") + "\"\n");
    EXPECT_EQ(ctrlDefCallsOf("c0"), std::vector<std::string>{"c0 2 212 162 1"}) << "variant 0's flags";
    EXPECT_EQ(ctrlDefCallsOf("c1"), std::vector<std::string>{"c1 2 p1.gyu 1 2 - 3 4 1 5 6 254,0,0,0,0,- 254,0,0,0,0,-"});
    EXPECT_TRUE(ctrlDefCallsOf("popup").empty());

    run("DEFCTRL2/6 | \"" + ctrl2List(6, 16, "8") + "\"\nDEFCTRL2/6 | \"" + ctrl2List(6, -1, "8") + "\"\n");
    // Not even the destroy call is made, so a wrong number leaves the existing panels alone.
    EXPECT_TRUE(ctrlDefCalls.empty()) << "panels outside 0 to 15 change nothing";
}

// The first field is the panel and the third the time; the 9 between them does not show in the
// call. While the UI skip is on, the time becomes 0 and the panel goes at once. The skip is
// switched off again before the check so that it does not outlast the script.
TEST_F(ControlDefinition, DestroyCtrlTakesTheInstantRule) {
    run("DESTROYCTRL | \"4,9,500\"\n");
    EXPECT_EQ(ctrlDefCalls, std::vector<std::string>{"destroy 4 500"});
    onScenario([&] { exec_->setUISkip(true); });
    run("DESTROYCTRL | \"4,9,500\"\n");
    onScenario([&] { exec_->setUISkip(false); });
    EXPECT_EQ(ctrlDefCalls, std::vector<std::string>{"destroy 4 0"});
}

// Writes each binding as key in hex, mask and action, so key 32 shows as 20. std::hex stays set on
// the stream, which is why std::dec follows the key; the masks and actions are decimal. The right
// button is kept apart from the keys and is added just when it is bound.
std::string ctrlDefBindings(const PelorinSystem& system) {
    std::ostringstream out;
    for (const auto& [key, p] : system.getKeyBindings())
        out << std::hex << key << std::dec << ":" << p.getMask() << ":" << ctrlDefAction(p.action()) << " ";
    const PelorinShortcutParam& r = system.getRButtonBinding();
    if (r.isValid()) out << "R:" << r.getMask() << ":" << ctrlDefAction(r.action());
    return out.str();
}

// DEFKEY reads groups of key, action and mask. The key 65 bound by the DEFKEY1 before it is gone
// afterwards, and 1b, Escape, is there with action 0 although no group names it. In DEFKEY1 bit 7
// of the mask clears the bindings: 0x81 clears them and then binds key 66 with mask 1. Variant 2
// gives parameters and text, variant 1 parameters alone, and variant 0 neither.
TEST_F(ControlDefinition, KeyDefinitions) {
    run("DEFKEY1/2 | \"65,111,1,-1,1,0,0,face;x\"\n"
        "DEFKEY | \"2,105,3,-4,7,1,300,8,1,32,120,5\"\n");
    EXPECT_EQ(ctrlDefBindings(*exec_), "1b:0:0,0,0,0,0,- 20:5:120,0,0,0,0,- 71:3:105,0,0,0,0,- ")
        << "DEFKEY starts the keys over; key id 2 is F2, a negative id and one past the codes are skipped";
    // The key must also be made known to the view, not just stored in the system's bindings.
    EXPECT_TRUE(exec_->view()->getViewport()->isDefinedKey(32));

    run("DEFKEY1/2 | \"-3,23,0x80,0,0,0,0,NULL\"\nDEFKEY1/2 | \"66,20,0x81,1,2,3,4,a;b,c\"\n"
        "DEFKEY1/1 | \"67,21,1,5,6,7,8\"\nDEFKEY1 | \"2,22,2\"\n");
    EXPECT_EQ(ctrlDefBindings(*exec_), "42:1:20,1,2,3,4,a,b,c 43:1:21,5,6,7,8,- 71:2:22,0,0,0,0,- ")
        << "bit 7 starts over and is not kept; a negative key still starts over";
}

TEST_F(ControlDefinition, UserDialogWithoutTheDialogAnswersZero) {
    // The register starts at 5, so the 0 found at the end shows that the command wrote it. The
    // second USERDIALOG names register -1 and must do no harm.
    onScenario([&] { exec_->reg(40, 5); });
    // The next block entry writes the pass's registers out.
    run("USERDIALOG 0 40 1 2 3 4 5\nUSERDIALOG 0 -1\nBLOCK 1 0\n");
    EXPECT_EQ(exec_->reg(40), 0);
}

// What the stand-in dialog loop was shown, and what it answers.
std::vector<std::string> ctrlDefDialogs;
// Set by the test before the script runs, and handed back by the loop as the chosen button's
// value.
int ctrlDefDialogAnswer = 0;
// Takes the place of the real dialog loop and returns at once, so no input is needed. It notes the
// dialog as it is handed over, with the position already settled between the command and the
// definition.
int ctrlDefDialogLoop(PelorinSystem&, const PelorinDialogParam& d, int flags, int timeout, int fadeSlot) {
    std::ostringstream out;
    out << d.dialogId() << " " << d.bgX() << "," << d.bgY() << " " << flags << " " << timeout << " " << fadeSlot;
    ctrlDefDialogs.push_back(out.str());
    return ctrlDefDialogAnswer;
}

// The second field packs two numbers: 131075 is 2 * 65536 + 3, so three buttons and an auto-select
// of 2, counted from 1, which autoValue() gives as 1. A plain 2 has nothing in the upper bits and
// gives -1.
TEST_F(ControlDefinition, DialogDefinitionsFieldByField) {
    // Dialog 5: three buttons, auto-select button 1 (2 in bits 16 to 23),
    // background on script layer 10, select layer 11 of its own picture;
    // dialog 6: two buttons on an empty select layer ("*"), and the third
    // button's fields, which are not read; dialog 7: the select picture -1,
    // no auto-select.
    run("DEFDIALOG | \"5,131075,40,41,10,100,50,bg.png,11,110,60,0,0,sel.png,"
        "1,10,20,b0.png,2,30,40,b1.png,3,50,60,b2.png\"\n"
        "DEFDIALOG | \"6,2,-1,-1,10,0,0,bg6.png,11,5,6,300,80,*,21,1,2,y.png,22,3,4,n.png,23,5,6,x.png\"\n"
        "DEFDIALOG | \"7,1,-1,-1,10,0,0,bg7.png,10,0,0,0,0,-1,31,0,0,y.png\"\n"
        "DEFDIALOG | \"5,1,-1,-1,12,0,0,again.png,12,0,0,0,0,,99,0,0,z.png\"\n");
    onScenario([&] {
        // The later definition of 5 has one button and other pictures, so the checks on five below
        // also show that the first definition was left untouched.
        EXPECT_EQ(exec_->getDialogCount(), 3) << "a second definition of 5 is not kept";
        const PelorinDialogParam* five = exec_->findDialog(5);
        ASSERT_NE(five, nullptr);
        EXPECT_EQ(five->buttons(), 3);
        EXPECT_EQ(five->autoValue(), 1);
        EXPECT_EQ(five->openSound(), 40);
        EXPECT_EQ(five->closeSound(), 41);
        // The script's layer numbers are translated before they are stored, so the expected value
        // goes through the same cmdLid2lid.
        EXPECT_EQ(five->bgLayer(), exec_->cmdLid2lid(10));
        EXPECT_EQ(five->selLayer(), exec_->cmdLid2lid(11));
        EXPECT_STREQ(five->bgName(), "bg.png");
        EXPECT_STREQ(five->selName(), "sel.png");
        EXPECT_EQ(five->getValue(2), 3);
        EXPECT_EQ(five->siX(2), 50);
        EXPECT_STREQ(five->siName(2), "b2.png");

        const PelorinDialogParam* six = exec_->findDialog(6);
        ASSERT_NE(six, nullptr);
        EXPECT_EQ(six->autoValue(), -1);
        EXPECT_EQ(six->selName(), nullptr);
        EXPECT_EQ(six->selWidth(), 300);
        EXPECT_EQ(six->selHeight(), 80);
        EXPECT_EQ(six->getValue(1), 22);
        EXPECT_EQ(six->siName(2), nullptr) << "only the count's buttons are read";

        const PelorinDialogParam* seven = exec_->findDialog(7);
        ASSERT_NE(seven, nullptr);
        EXPECT_EQ(seven->selName(), nullptr);
        // Both layers are 10 in the script, and the dialog has no select picture of its own.
        EXPECT_EQ(seven->selLayer(), seven->bgLayer());
    });
}

// Dialog 6 is defined at 7,8. USERDIALOG gives -12345 for x, which keeps the definition's 7, and
// 90 for y, which replaces the 8, so the loop sees 7,90. Its answer 22 lands in register 41.
// Dialog 9 was not defined: the loop is not called for it, as the single line in the log shows,
// and register 42 gets 0.
TEST_F(ControlDefinition, UserDialogShowsTheDefinitionAndKeepsTheAnswer) {
    const SystemServices::UserDialog previous = SystemServices::installUserDialog(&ctrlDefDialogLoop);
    ctrlDefDialogs.clear();
    ctrlDefDialogAnswer = 22;
    run("DEFDIALOG | \"6,2,-1,-1,10,7,8,bg6.png,11,5,6,300,80,*,21,1,2,y.png,22,3,4,n.png\"\n"
        "USERDIALOG 6 41 -12345 90 1 5000 3\nUSERDIALOG 9 42 0 0 0 -1 1\nBLOCK 1 0\n");
    SystemServices::installUserDialog(previous);
    EXPECT_EQ(ctrlDefDialogs, std::vector<std::string>{"6 7,90 1 5000 3"});
    EXPECT_EQ(exec_->reg(41), 22);
    EXPECT_EQ(exec_->reg(42), 0) << "an undefined dialog answers 0";
}

// Both commands read the same fields, and each hands its layout one definition. In variant 1 a
// font record follows the last field, and its face, "Face", must arrive; variant 0 stops before
// it, so "ignored" must not turn up as a face. The first 13 characters are "view 2 3 exit", which
// leaves the default font's name out of the check.
TEST_F(ControlDefinition, SaveAndLoadDefinitionsReachTheirLayouts) {
    const std::string fields = "2,3,170,171,172,173,174,bg,1,2,pg,3,4,mm,5,6,mk,7,8,10,11,120,90,12,13,14,15,16,17,"
                               "18,it,20,40,0,40,pb,21,22,30,0,mb,23,24,0,41,exit,25,26";
    run("DEFSAVE | \"" + fields + ",ignored\"\nDEFLOAD/1 | \"" + fields + ",Face,0,400,20,16,0,0,0,0\"\n");
    ASSERT_EQ(ctrlDefCalls.size(), 2u);
    EXPECT_EQ(ctrlDefCalls[0].substr(0, 13), "view 2 3 exit") << "variant 0 has no font field";
    EXPECT_EQ(ctrlDefCalls[1], "view 2 3 exit Face");
}

// The number after the slash is stored as the variant, and 0 when there is none. The text is kept
// whole, comma included.
TEST_F(ControlDefinition, ScreenDefinitionsKeepTheirTextAndVariant) {
    run("DEFCONFIG/3 | \"config,1\"\nDEFLOG | \"log\"\nDEFHELP/2 | \"help.zpw\"\n");
    EXPECT_STREQ(exec_->getConfigDefinition().text.getText(), "config,1");
    EXPECT_EQ(exec_->getConfigDefinition().variant, 3);
    EXPECT_STREQ(exec_->getLogDefinition().text.getText(), "log");
    EXPECT_EQ(exec_->getLogDefinition().variant, 0);
    EXPECT_STREQ(exec_->getHelpDefinition().text.getText(), "help.zpw");
    EXPECT_EQ(exec_->getHelpDefinition().variant, 2);
}

}  // namespace

namespace {

// The built-in backlog from twelve values (default colours and the message
// table's fonts) and from seventeen, whose font record keeps its commas and
// whose negative colours take the defaults.
TEST_F(ControlDefinition, LogDefinitionWithTwelveAndSeventeenValues) {
    // The area is given as place and size but stored as a rectangle: 10 + 300 = 310 and 20 + 200 =
    // 220. The number of lines is not in the list; it follows from the area's height and the line
    // height, 200 / 25 = 8.
    run("DEFLOG | \"bg.png,5,6,150,151,10,20,300,200,line.png,2,25\"\n");
    PelorinLogViewParam& plain = exec_->getLogView();
    EXPECT_STREQ(plain.bgName().getText(), "bg.png");
    EXPECT_EQ(plain.x(), 5);
    EXPECT_EQ(plain.y(), 6);
    EXPECT_EQ(plain.lidBg(), exec_->cmdLid2lid(150));
    EXPECT_EQ(plain.lidStr(), exec_->cmdLid2lid(151));
    EXPECT_EQ(plain.itemArea(), FCRect(10, 20, 310, 220));
    EXPECT_STREQ(plain.selectItemName().getText(), "line.png");
    EXPECT_EQ(plain.lineHeight(), 25);
    EXPECT_EQ(plain.numberOfLine(), 8);
    EXPECT_EQ(plain.colLog(), 0xA0FFA0u);
    EXPECT_EQ(plain.colButton(), 0xFFFFFFu);
    EXPECT_EQ(plain.colDirection(), 0xE0E0E0u);
    EXPECT_EQ(plain.colPlayer(), 0xFFE8E0u);
    EXPECT_EQ(plain.fpName().size, 16);
    EXPECT_EQ(plain.fpName().weight, 400);
    EXPECT_EQ(plain.fpName().linePitch, 20);
    EXPECT_EQ(plain.fpName().flags, 0x100u);
    EXPECT_EQ(plain.fpMessage().flags, 0u);
    EXPECT_EQ(plain.fpMessage().textColour, 0xF0F0F0u);

    // Runs on the same system, so values left over from the first definition would show here.
    // Fields 13 to 16 are the colours, and -1 and -5 both give the default. The seventeenth value
    // is the rest of the line, a font record of its own. The line count is now 60 / 20 = 3.
    run("DEFLOG/1 | \"bg2.png,0,0,150,151,0,0,100,60,b.png,0,20,0x102030,-1,0x405060,-5,Face,0x400,700,22,18,1,2,"
        "0xFFFFFF,0\"\n");
    PelorinLogViewParam& styled = exec_->getLogView();
    EXPECT_STREQ(styled.bgName().getText(), "bg2.png");
    EXPECT_EQ(styled.numberOfLine(), 3);
    EXPECT_EQ(styled.colLog(), 0x102030u);
    EXPECT_EQ(styled.colButton(), 0xFFFFFFu) << "a negative colour takes its default";
    EXPECT_EQ(styled.colDirection(), 0x405060u);
    EXPECT_EQ(styled.colPlayer(), 0xFFE8E0u);
    // The one font record sets both fonts, the one for names and the one for messages.
    for (const FontProperty* font : {&styled.fpName(), &styled.fpMessage()}) {
        EXPECT_STREQ(font->face.getText(), "Face");
        EXPECT_EQ(font->flags, 0x400u);
        EXPECT_EQ(font->weight, 700);
        EXPECT_EQ(font->linePitch, 22);
        EXPECT_EQ(font->size, 18);
        EXPECT_EQ(font->charset, 1);
        EXPECT_EQ(font->pitchAndFamily, 2);
    }
    // The raw text is kept next to the parsed values, unchanged and with the commas of the font
    // record.
    EXPECT_STREQ(exec_->getLogDefinition().text.getText(),
                 "bg2.png,0,0,150,151,0,0,100,60,b.png,0,20,0x102030,-1,0x405060,-5,Face,0x400,700,22,18,1,2,"
                 "0xFFFFFF,0");
}

}  // namespace
