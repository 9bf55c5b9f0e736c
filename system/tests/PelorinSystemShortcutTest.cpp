// The system object's input bindings: the defaults, storing and removing
// one binding, and the shortcut file against python3's text of it.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FCMessageTable.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/controls/MessageBox.h"
#include "platform/windows/Keyboard.h"
#include "system/PelorinActionParams.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Every binding of the four stores and the flags word, one line each.
std::string shortcutDump(const PelorinSystem& system) {
    // Hex is used for key and mask alone, so 65 prints as 41. The lambda puts the stream back to
    // decimal each time, and the flags line at the end depends on that.
    std::ostringstream out;
    const auto line = [&out](const char* store, const PelorinShortcutParam& p) {
        out << store << " " << std::hex << p.key() << " " << p.getMask() << std::dec << " " << p.getAction();
        for (int i = 0; i < 4; ++i) out << "," << p.getParam(i);
        out << "," << (p.getStrParam() != nullptr ? p.getStrParam() : "-") << "\n";
    };
    for (const auto& [key, p] : system.getKeyBindings()) line("key", p);
    // The right button has a single slot rather than a map, so validity decides whether it gets a
    // line. An unbound slot must print nothing for the exact dumps below to hold.
    if (system.getRButtonBinding().isValid()) line("rbutton", system.getRButtonBinding());
    for (const auto& [key, p] : system.getFlickBindings()) line("flick", p);
    for (const auto& [key, p] : system.getLongPushBindings()) line("long", p);
    out << "flags " << system.getShortcutFlags() << "\n";
    return out.str();
}

// Builds a binding through the create overload that takes the mask before the action. The other
// overload, used further down, takes the action id second and the mask last, so swapping the two
// forms would silently exchange numbers.
PelorinShortcutParam shortcutBinding(int key, std::uint32_t mask, int id, int p0 = 0, const char* text = nullptr) {
    PelorinShortcutParam p;
    p.create(key, mask, PelorinAction(id, p0, 0, 0, 0, text));
    return p;
}

// The lines of a text, each cut at its first TAB.
std::vector<std::string> shortcutLinesBeforeTabs(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Without a TAB, find gives npos and substr keeps the whole line, so the same function can be
    // applied to python3's plain text.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\t')));
    return lines;
}

// Fixture with a live system object on a scripted scenario. Calls that change the system go
// through onScenario, while dump and reported read it directly afterwards.
class PelorinShortcut : public kbq_test::PelorinLoadFixture {
protected:
    // The order matters: makePelorin has to fill pelorin_ before the closure dereferences it, and
    // the run parameters are set before initScenario.
    PelorinShortcut() {
        scenario_->init(kClassName, kRegisters, 256, 200, 0, "U:\\");
        makePelorin();
        onScenario([&] {
            UxAdvSystem::setCurrent(pelorin_.get());
            kbq_test::setRunParam(*pelorin_, kbq_test::kSmallRunParam);
            pelorin_->initScenario(0, 0, 0);
            pelorin_->asyncSubsystem().stop();
        });
    }
    // The result comes back through a captured local, so the closure must have finished by the
    // time onScenario returns. load works the same way.
    bool save(const char* name) {
        bool saved = false;
        onScenario([&] { saved = pelorin_->saveShortcut(name); });
        return saved;
    }
    bool load(const char* name) {
        bool loaded = false;
        onScenario([&] { loaded = pelorin_->loadShortcut(name); });
        return loaded;
    }
    // Stores or removes, depending on the binding: one with action id -1 takes the key out of its
    // store.
    void define(const PelorinShortcutParam& p) {
        onScenario([&] { pelorin_->setDefineKeyAction(p); });
    }
    std::string dump() { return shortcutDump(*pelorin_); }
    // Asks the viewport, not the system's own map. The two hold the bound keys separately, so
    // tests check both the dump and this after a change.
    bool reported(int key) { return pelorin_->view()->getViewport()->isDefinedKey(key); }
};

TEST_F(PelorinShortcut, TheDefaultsSaveAsPythonWritesThem) {
    EXPECT_EQ(pelorin_->getFlickLength(), 8);
    EXPECT_EQ(pelorin_->getFlickSound(), -1);
    ASSERT_TRUE(save("shortcut.user.zpw"));
    const std::string written = drive_.readFile("shortcut.user.zpw");
    // Rows are numbered across the stores, flicks first and long pushes after them, so the first
    // line is key000=0x10000002,0x1,162,0,0,0,0,NULL and the last is key005. Whole vectors are
    // compared, so a flags or keys line in a default file would fail here.
    const std::string expected = host::test::commandOutput(
        "python3 -c \"\nrows = [(0x10000002, 162), (0x10000004, 103), (0x10000006, 102), (0x10000008, 105),\n"
        "        (0x20000001, 102), (0x20000002, 103)]\n"
        "for i, (k, a) in enumerate(rows): print('key%03d=0x%x,0x%x,%d,0,0,0,0,NULL' % (i, k, 1, a))\"");
    EXPECT_EQ(shortcutLinesBeforeTabs(written), shortcutLinesBeforeTabs(expected));
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.find("NULL\t\t; "), std::string::npos) << "the name is a comment after two TABs: " << line;
    EXPECT_FALSE(drive_.exists("game/shortcut.user.zpw")) << "written under the user-data folder";
}

TEST_F(PelorinShortcut, EveryStoreReadsBackWhatItSaved) {
    // Parameter -1 checks that a negative number survives the text form.
    define(shortcutBinding(65, 0x5, 111, -1, nullptr));
    // Exercises the harder fields together: modifier bits in the key, a mask bit above the low 16,
    // and a text holding a comma and non-ASCII bytes. The comma survives because the text is the
    // last field on its line.
    define(shortcutBinding(65 | PelorinShortcutParam::kShift | PelorinShortcutParam::kCtrl, 0x10001, 252, 0,
                           "face,\x82\xA0"));
    define(shortcutBinding(PelorinSystem::kRButtonKey, 0x3, 105, 7));
    // Removes one default flick, so the load below has to bring back three flicks and not the
    // usual four.
    onScenario([&] { pelorin_->clearFlickAction(4); });
    const std::string before = dump();
    ASSERT_TRUE(save("mine.zpw"));
    // Binding 90 after the clear gives the load something to discard. Merging the file into the
    // current bindings would leave it in the dump.
    onScenario([&] {
        pelorin_->clearShortcut();
        pelorin_->setDefineKeyAction(shortcutBinding(90, 1, 33));
    });
    ASSERT_TRUE(load("./mine.zpw"));
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(reported(65));
    EXPECT_FALSE(reported(90)) << "a key the file does not bind is no longer reported";
}

TEST_F(PelorinShortcut, TheKeysCountSkipsGapsAndWithoutItTheFirstGapEnds) {
    // keys=3 covers key000 to key002. The missing key001 is skipped, key002 is still read, and
    // key003 is ignored. The file also shows that blanks around commas are accepted, that * means
    // no text, and that a plain key of 0x2 goes to the right button's slot.
    drive_.writeFile("gaps.zpw",
                     "flags=0x3\nkeys=3\nkey000=0x41 , 0x1, 111,-1,1,0,0,NULL\t\t; A\n"
                     "key002=0x2,0x2,105,0,0,0,0,*\nkey003=0x42,0x1,1,0,0,0,0,NULL\n");
    ASSERT_TRUE(load("gaps.zpw"));
    EXPECT_EQ(dump(), "key 41 1 111,-1,1,0,0,-\nrbutton 2 2 105,0,0,0,0,-\nflags 3\n")
        << "everything else cleared, key003 past the count";

    // With no flags line the word keeps the 3 from the previous load, whereas the bindings are
    // replaced as a whole: the right button set before is gone.
    drive_.writeFile("gaps.zpw", "key000=0x41,0x1,111,0,0,0,0,NULL\nkey002=0x42,0x1,112,0,0,0,0,NULL\n");
    ASSERT_TRUE(load("gaps.zpw"));
    EXPECT_EQ(dump(), "key 41 1 111,0,0,0,0,-\nflags 3\n") << "stops at key001; the flags word stays";

    // The semicolon in a;b,c belongs to the text. In the first file the comment came after TABs,
    // so a bare semicolon must not cut the field.
    drive_.writeFile("gaps.zpw", "keys=2147483647\nkey000=0x43,0x1,7,0,0,0,0,a;b,c\n");
    ASSERT_TRUE(load("gaps.zpw")) << "a huge count reads as far as the three digits go";
    EXPECT_EQ(dump(), "key 43 1 7,0,0,0,0,a;b,c\nflags 3\n");
}

TEST_F(PelorinShortcut, AFileThatIsMissingRefusedOrFailsLeavesTheBindings) {
    define(shortcutBinding(65, 1, 111));
    const std::string before = dump();
    EXPECT_FALSE(load("none.zpw"));
    // The file really exists, so the names below that point to it fail because of their form and
    // not because nothing is there.
    drive_.writeFile("game/x.zpw", "");
    for (const char* name : {"..\\game\\x.zpw", "U:\\game\\x.zpw", "\\game\\x.zpw", "/game/x.zpw", ""}) {
        EXPECT_FALSE(load(name)) << name;
        EXPECT_FALSE(save(name)) << name;
    }
    EXPECT_EQ(dump(), before);

    // The decimal digits of 1000 + i are read back as hex, so i = 10 gives key 0x1010. Different
    // digits still give different keys, which the final count of 300 relies on.
    std::string text = "keys=300\n";
    for (int i = 0; i < 300; ++i)
        text += "key" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + "=0x" +
                std::to_string(1000 + i) + ",0x1,111,0,0,0,0,NULL\n";
    drive_.writeFile("long.zpw", text);
    // A message box raised during a failing load is answered with IDCANCEL, so the loop can go on
    // unattended. The previous handler is put back after the loop.
    const pf::MessageBoxHandler previous =
        pf::setMessageBoxHandler([](const pf::MessageBoxRecord&) { return pf::IDCANCEL; });
    int failed = 0;
    bool loaded = false;
    // The step grows with n, giving 1, 2, 3, 4, 6, 8, 11, 14 and so on: dense at the start and
    // sparse later. The first load that succeeds ends the loop, and the upper bound stops it if
    // none does.
    for (pf::DWORD n = 1; !loaded && n < 10000000; n += n / 4 + 1) {
        onScenario([&] {
            // The failure is scoped to the closure, so the dump that follows can allocate
            // normally.
            platform::testing::ScopedAllocationFailure failure(n);
            loaded = pelorin_->loadShortcut("long.zpw");
        });
        if (!loaded) {
            ++failed;
            // A load has to be all or nothing: after a failure part of the way through, the old
            // binding of 65 is still there and none of the new ones are.
            EXPECT_EQ(dump(), before) << n;
        }
    }
    pf::setMessageBoxHandler(previous);
    EXPECT_GT(failed, 3) << "loads failed part of the way through";
    EXPECT_TRUE(loaded);
    EXPECT_EQ(pelorin_->getKeyBindings().size(), 300u);
}

TEST_F(PelorinShortcut, OneBindingGoesToItsStoreOrLeavesIt) {
    define(shortcutBinding(65, 1, 111));
    EXPECT_TRUE(reported(65));
    define(shortcutBinding(PelorinSystem::kRButtonKey, 1, 105));
    // Direction 8 already has a default, so this replaces action 105 with 20 and adds no second
    // line. The long push on 4 below has no default and becomes a new line.
    define(shortcutBinding(8 | PelorinShortcutParam::kGesture, 1, 20));
    define(shortcutBinding(4 | PelorinShortcutParam::kLongPush, 4, 21));
    // This key and the next two, 0x10000 and -1, belong to no store. They must be dropped quietly,
    // and the dump below has no line for any of them.
    define(shortcutBinding(66 | 0x40000000, 1, 22));
    define(shortcutBinding(0x10000, 1, 23));
    define(shortcutBinding(-1, 1, 24));
    EXPECT_EQ(dump(),
              "key 41 1 111,0,0,0,0,-\nrbutton 2 1 105,0,0,0,0,-\nflick 10000002 1 162,0,0,0,0,-\n"
              "flick 10000004 1 103,0,0,0,0,-\nflick 10000006 1 102,0,0,0,0,-\nflick 10000008 1 20,0,0,0,0,-\n"
              "long 20000001 1 102,0,0,0,0,-\nlong 20000002 1 103,0,0,0,0,-\nlong 20000004 4 21,0,0,0,0,-\n"
              "flags 0\n");

    // One removal for each store: key, right button, flick and long push. Mask 0 with action -1 is
    // the removing form.
    for (int key : {65, PelorinSystem::kRButtonKey, 8 | PelorinShortcutParam::kGesture,
                    1 | PelorinShortcutParam::kLongPush})
        define(shortcutBinding(key, 0, -1));
    EXPECT_FALSE(reported(65)) << "a removed key is no longer reported";
    EXPECT_EQ(dump(),
              "flick 10000002 1 162,0,0,0,0,-\nflick 10000004 1 103,0,0,0,0,-\nflick 10000006 1 102,0,0,0,0,-\n"
              "long 20000002 1 103,0,0,0,0,-\nlong 20000004 4 21,0,0,0,0,-\nflags 0\n");
    PelorinShortcutParam out;
    EXPECT_FALSE(pelorin_->getDefineKeyAction(out, PelorinSystem::kRButtonKey));
    EXPECT_TRUE(pelorin_->getDefineKeyAction(out, 2 | PelorinShortcutParam::kGesture));
    EXPECT_EQ(out.getAction(), 162);
    EXPECT_FALSE(pelorin_->getDefineKeyAction(out, 66 | 0x40000000));
    // Direction -1 stands for all directions, unlike clearFlickAction(4) earlier, which removes a
    // single one.
    onScenario([&] { pelorin_->clearFlickAction(-1); });
    EXPECT_TRUE(pelorin_->getFlickBindings().empty());
}

TEST(PelorinShortcutParamTest, SituationsKeysAndActions) {
    PelorinShortcutParam p;
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(p.getAction(), -1);
    p.create(0x41 | PelorinShortcutParam::kShift, 0x5, PelorinAction(111, 1, 2, 3, 4, "NULL"));
    // The word NULL is how the file spells a missing text, so create turns it into a null pointer
    // and does not store four letters.
    EXPECT_EQ(p.getStrParam(), nullptr);
    // Parameters are indexed 0 to 3. Index 4 yields 0 even though the last parameter here is 4.
    EXPECT_EQ(p.getParam(4), 0);
    struct Case {
        int situation;
        bool allowed;
    };
    // Mask 0x5 is 1 + 4, so 1 and 4 pass and 2 does not. Situation 16 has no bit of its own in the
    // mask and passes through bit 4. Situations 8 and 0 pass although the mask has nothing for
    // them.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{4, true}, Case{16, true}, Case{8, true}, Case{0, true}})
        EXPECT_EQ(p.checkValidSituation(c.situation), c.allowed) << c.situation;
    EXPECT_TRUE(PelorinShortcutParam::isKey(p.key()));
    EXPECT_TRUE(PelorinShortcutParam::isGesture(0x10000002));
    EXPECT_FALSE(PelorinShortcutParam::isGesture(0x30000002)) << "the static form reads the whole kind";
    PelorinShortcutParam same = p;
    EXPECT_TRUE(same == p);
    // The thumbnail setting takes part in equality, so two bindings with the same key, mask and
    // action can still differ.
    same.setValidSaveThumbnail(true);
    EXPECT_FALSE(same == p);
    EXPECT_TRUE(PelorinAction(1, 0, 0, 0, 0, "*") == PelorinAction(1, 0, 0, 0, 0, nullptr));
}

// The script's key ids, the names the player sees, and the flick a drag
// makes.
TEST(PelorinShortcutTables, KeyIdsAndNames) {
    struct IdCase {
        int id, code;
    };
    // The cases sit at the edges of the ranges: 1 and 9 give 112 and 120, 17 and 31 have no code,
    // 32 and 255 map to themselves, and ids outside 0 to 255 give -1.
    for (const IdCase& c : {IdCase{0, 27}, IdCase{1, 112}, IdCase{9, 120}, IdCase{10, 8}, IdCase{11, 33},
                            IdCase{12, 34}, IdCase{13, 2}, IdCase{14, 121}, IdCase{16, 123}, IdCase{17, -1},
                            IdCase{31, -1}, IdCase{32, 32}, IdCase{255, 255}, IdCase{256, -1}, IdCase{-1, -1}})
        EXPECT_EQ(PelorinSystem::keyId2keyCode(c.id), c.code) << c.id;

    // The message table is shared state, so it is emptied before names are compared with fixed
    // texts.
    FCMessageTable::clear();
    const auto name = [](int key) {
        // Starting from a bracket shows that addKeyName appends, and a key without a name then
        // leaves just the bracket.
        FCString text("[");
        PelorinSystem::addKeyName(text, key);
        return std::string(text.getText());
    };
    const auto label = [](int key) {
        FCString text;
        PelorinSystem::addKeyLabel(text, key);
        return std::string(text.getText());
    };
    struct NameCase {
        int key;
        const char* name;
    };
    const int shift = PelorinShortcutParam::kShift;
    const int ctrl = PelorinShortcutParam::kCtrl;
    const int flick = PelorinShortcutParam::kGesture;
    const int longPush = PelorinShortcutParam::kLongPush;
    // Modifiers do not show in the name; they appear in the label. An unknown flick direction such
    // as 5 adds nothing, not even the word FLICK. With both kind bits set the key counts as
    // neither kind, so 0x30000000 | 65 reads as plain A.
    for (const NameCase& c :
         {NameCase{65, "[A"}, NameCase{90, "[Z"}, NameCase{48, "[0"}, NameCase{57, "[9"}, NameCase{112, "[F1"},
          NameCase{135, "[F24"}, NameCase{27, "[ESC"}, NameCase{2, "[R-CLICK"}, NameCase{37, "[\x81\xA9"},
          NameCase{40, "[\x81\xAB"}, NameCase{46, "[DEL"}, NameCase{0x141, "[A"}, NameCase{65 | shift | ctrl, "[A"},
          NameCase{3, "["}, NameCase{136, "["}, NameCase{flick | 4, "[FLICK \x81\xA9"},
          NameCase{flick | 8, "[FLICK \x81\xAA"}, NameCase{flick | 5, "["}, NameCase{longPush | 3, "["},
          NameCase{longPush | 1, "["}, NameCase{0x30000000 | 65, "[A"}})
        EXPECT_EQ(name(c.key), c.name) << std::hex << c.key;
    // Shift is written before Ctrl whatever order the bits were combined in.
    EXPECT_EQ(label(65 | shift | ctrl), "SHIFT+CTRL+A");
    EXPECT_EQ(label(112 | ctrl), "CTRL+F1");
}

TEST_F(PelorinShortcut, AFlickIsTheDragPastTheLengthMostlyAlongOneAxis) {
    struct Case {
        int length, dx, dy, direction;
    };
    // Directions follow the numeric keypad: 8 up, 2 down, 4 left, 6 right, and 0 for no flick. The
    // drag must exceed the length, so 8 against 8 gives 0. On a tie the vertical axis wins: 10,
    // -10 gives 8, but 10, 9 gives 6. INT_MIN has no positive int counterpart, so its size needs a
    // wider or unsigned type, and it still beats INT_MAX by one.
    const Case cases[] = {
        {8, 10, -10, 8}, {8, 10, 9, 6},   {8, 8, 0, 0},        {8, -9, 9, 2},           {8, -9, 0, 4},
        {8, 0, 0, 0},    {20, 15, 0, 0},  {20, 21, 3, 6},      {8, INT_MIN, 0, 4},      {8, 0, INT_MIN, 8},
        {8, INT_MAX, INT_MIN, 8},
    };
    for (const Case& c : cases) {
        onScenario([&] { pelorin_->setFlickLength(c.length); });
        ASSERT_EQ(pelorin_->getFlickLength(), c.length);
        EXPECT_EQ(pelorin_->getFlickActionDir(c.dx, c.dy, 0), c.direction)
            << c.length << ": " << c.dx << ", " << c.dy;
    }
}

// The modifiers a binding asks for: for isMatch those the key carries
// (held when it went down; the key table is not read), for isPush held now
// (0x8000), pressed since the last query (0x0001, which the query
// consumes) or either.
TEST(PelorinShortcutParamTest, ModifiersAndKeyStates) {
    // Key states are shared beyond this test, so they are cleared here, again between the two
    // halves, and at the end.
    pf::clearKeyStates();
    const int shift = PelorinShortcutParam::kShift;
    const int ctrl = PelorinShortcutParam::kCtrl;
    PelorinShortcutParam p;
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(p.getStrParam(), nullptr);
    EXPECT_EQ(p.getParam(4), 0);
    EXPECT_EQ(p.getParam(-1), 0);
    // This overload takes key, action, mask: action 111 with mask 1.
    p.create(0x41, 111, 0x1);
    EXPECT_TRUE(p.isValid());
    EXPECT_TRUE(p.isMatch(0x41));
    EXPECT_TRUE(p.isMatch(0x41 | shift | ctrl)) << "a modifier not asked for does not matter";
    p.setShift(true);
    pf::setKeyState(pf::VK_SHIFT, true);
    EXPECT_FALSE(p.isMatch(0x41)) << "the key came without Shift, whatever is held now";
    pf::setKeyState(pf::VK_SHIFT, false);
    EXPECT_TRUE(p.isMatch(0x41 | shift)) << "Shift came with the key, though let go since";
    EXPECT_FALSE(p.isMatch(0x42 | shift));
    p.setCtrl(true);
    EXPECT_FALSE(p.isMatch(0x41 | shift)) << "the key came without Ctrl";
    EXPECT_TRUE(p.isMatch(0x41 | shift | ctrl));
    // The modifiers live as bits inside the key, so switching both off must restore exactly 0x41.
    p.setShift(false);
    p.setCtrl(false);
    EXPECT_EQ(p.key(), 0x41);

    pf::clearKeyStates();
    // Down and up again leaves the key released but with its pressed-since bit set, which is the
    // state 0x0001 looks for.
    pf::setKeyState(0x41, true);
    pf::setKeyState(0x41, false);
    EXPECT_TRUE(PelorinShortcutParam::isPush(0x41, 0x0001));
    EXPECT_FALSE(PelorinShortcutParam::isPush(0x41, 0x8001)) << "the press was taken by the query";
    pf::setKeyState(0x41, true);
    pf::setKeyState(0x41, false);
    // The pressed-since bit is set again at this point, but a query for 0x8000 must not count it
    // as held.
    EXPECT_FALSE(PelorinShortcutParam::isPush(0x41, 0x8000)) << "not held now";
    pf::setKeyState(0x41, true);
    EXPECT_TRUE(PelorinShortcutParam::isPush(0x41, 0x8000));
    // Modifier bits in the key are extra conditions: A is down, yet the answer is no until Shift
    // is down too.
    EXPECT_FALSE(PelorinShortcutParam::isPush(0x41 | PelorinShortcutParam::kShift, 0x8001)) << "Shift is up";
    pf::setKeyState(pf::VK_SHIFT, true);
    EXPECT_TRUE(PelorinShortcutParam::isPush(0x41 | PelorinShortcutParam::kShift, 0x8000));
    EXPECT_FALSE(PelorinShortcutParam::isPush(0x41 | PelorinShortcutParam::kCtrl, 0x8001)) << "Ctrl is up";
    pf::clearKeyStates();
}

TEST(PelorinShortcutParamTest, KindBitsAndEquality) {
    // Both kind bits: each single-bit member says yes, the static forms of
    // the whole kind field say no.
    PelorinShortcutParam both;
    both.create(0x30000002, 162, 0);
    EXPECT_TRUE(both.isGesture());
    EXPECT_TRUE(both.isLongPush());
    EXPECT_FALSE(both.isKey());
    EXPECT_FALSE(PelorinShortcutParam::isGesture(both.key()));
    EXPECT_FALSE(PelorinShortcutParam::isLongPush(both.key()));
    EXPECT_FALSE(PelorinShortcutParam::isKey(both.key()));
    EXPECT_EQ(both.keycode(), 2);
    PelorinShortcutParam flick;
    // Starts as plain code 2 with no kind. The setters flip single bits, so it becomes 0x10000002
    // and then, once the gesture bit is off, 0x20000002.
    flick.create(2, 162, 0);
    flick.setGesture(true);
    EXPECT_TRUE(PelorinShortcutParam::isGesture(flick.key()));
    flick.setGesture(false);
    flick.setLongPush(true);
    EXPECT_TRUE(PelorinShortcutParam::isLongPush(flick.key()));
    EXPECT_FALSE(PelorinShortcutParam::isValidKey(0x10000000)) << "no code";

    PelorinShortcutParam a;
    a.create(0x41, 0x5, PelorinAction(111, 1, 2, 3, 4, "NULL"));
    PelorinShortcutParam b;
    b.create(0x41, 0x5, PelorinAction(111, 1, 2, 3, 4, ""));
    EXPECT_TRUE(a == b);
    // Changing the last parameter from 4 to 5 is enough to break equality, and so is a different
    // text below.
    b.create(0x41, 0x5, PelorinAction(111, 1, 2, 3, 5, ""));
    EXPECT_FALSE(a == b);
    b.create(0x41, 0x5, PelorinAction(111, 1, 2, 3, 4, "x"));
    EXPECT_FALSE(a == b);
    EXPECT_STREQ(b.getStrParam(), "x");
    PelorinShortcutParam copy = b;
    EXPECT_TRUE(copy == b);
    // The mask goes from 5 to 7 by adding 2, then to 3 by clearing 4. Losing bit 4 also shuts out
    // situation 16.
    copy.addMask(0x2);
    EXPECT_EQ(copy.getMask(), 0x7u);
    copy.clearMask(0x4);
    EXPECT_FALSE(copy.checkValidSituation(16));
    copy.destroy();
    // destroy resets every compared field, leaving the binding equal to a newly built one.
    EXPECT_TRUE(copy == PelorinShortcutParam());
}

}  // namespace

namespace {

// The actions long pushes and flicks run, with their flags and holder.
struct ShortcutRun {
    int id;
    unsigned long flags;
    int p0;
    LocalHolder* holder;
};
// Kept at namespace scope because the action rows are plain functions and cannot capture a
// fixture.
std::vector<ShortcutRun> shortcutRuns;
// Each instance carries its id as a template argument, so a record shows which row ran. The return
// value tells them apart too: 4100 for 102 and 4101 for 105.
template <int Id>
int shortcutRecord(PelorinSystem& /*system*/, PelorinActionParams* params) {
    shortcutRuns.push_back({Id, static_cast<unsigned long>(params->flags), params->p0, params->holder});
    return 4100 + Id % 2;
}
// Supplies rows for two actions and null for any other id.
SystemServices::ActionRow shortcutRows(int id) {
    switch (id) {
        case 102: return &shortcutRecord<102>;
        case 105: return &shortcutRecord<105>;
        default: return nullptr;
    }
}

// Swaps the installed action rows for the recording ones during a test. The base is built first
// and destroyed last, so the previous rows are back before the system object goes away.
class PelorinShortcutRun : public PelorinShortcut {
protected:
    PelorinShortcutRun() : previousRows_(SystemServices::installActionRows(&shortcutRows)) { shortcutRuns.clear(); }
    ~PelorinShortcutRun() override { SystemServices::installActionRows(previousRows_); }
    SystemServices::ActionRows previousRows_;
};

}  // namespace

// A long push or a flick runs its binding while its switch is on and its
// mask admits the context; -1 when nothing ran.
TEST_F(PelorinShortcutRun, LongPushesAndFlicksRunTheirBindingsWhereTheyMay) {
    // A made-up address used as a marker: it is passed along and compared, and must not be
    // dereferenced.
    LocalHolder* const holder = reinterpret_cast<LocalHolder*>(std::uintptr_t{0x40});
    int slot = 0;
    const auto longPush = [&](int button, int context) {
        // Starting at 0 keeps a call that did not run apart from both -1 and the 4100 values.
        int r = 0;
        onScenario([&] { r = pelorin_->longPushAction(button, context, slot, holder); });
        return r;
    };
    const auto flick = [&](int direction, int context) {
        int r = 0;
        onScenario([&] { r = pelorin_->flickAction(direction, context, slot, holder); });
        return r;
    };
    onScenario([&] {
        pelorin_->setFlick(false);
        pelorin_->setLongPush(false);
        // Replaces the default left long push. Storing works while the switch is off; the switch
        // governs running.
        pelorin_->setLongPushAction(PelorinSystem::kLongPushLeft, 0x5, PelorinAction(102, 7, 0, 0, 0, nullptr));
    });
    EXPECT_EQ(longPush(1, 1), -1) << "switched off";
    EXPECT_EQ(flick(8, 1), -1);
    EXPECT_TRUE(shortcutRuns.empty());
    onScenario([&] {
        pelorin_->setFlick(true);
        pelorin_->setLongPush(true);
    });
    // Context 16 is admitted through bit 4 of mask 0x5.
    EXPECT_EQ(longPush(1, 16), 4100);
    EXPECT_EQ(longPush(1, 2), -1) << "mask 0x5 leaves out the question wait";
    EXPECT_EQ(longPush(1, 8), 4100) << "context 8 is always admitted";
    EXPECT_EQ(longPush(3, 1), -1) << "nothing stored";
    EXPECT_EQ(flick(8, 1), 4101) << "the default flick up";
    EXPECT_EQ(flick(8, 4), -1) << "the defaults run in the message wait only";
    EXPECT_EQ(flick(5, 1), -1);
    // Three of the calls ran, in the order long push with 16, long push with 8, flick with 1. The
    // context arrives as the action's flags, which is why the first record holds 16 and the second
    // 8.
    ASSERT_EQ(shortcutRuns.size(), 3u);
    EXPECT_EQ(shortcutRuns[0].id, 102);
    EXPECT_EQ(shortcutRuns[0].flags, 16u);
    EXPECT_EQ(shortcutRuns[0].p0, 7);
    EXPECT_EQ(shortcutRuns[0].holder, holder);
    EXPECT_EQ(shortcutRuns[1].flags, 8u);
    EXPECT_EQ(shortcutRuns[2].id, 105);
    EXPECT_EQ(slot, 0) << "the result slot is not used";

    ASSERT_NE(pelorin_->getLongPushAction(1), nullptr);
    // The lookup takes the bare button number, while the stored key carries the kind bit:
    // 0x20000001.
    EXPECT_EQ(pelorin_->getLongPushAction(1)->key(), 1 | PelorinShortcutParam::kLongPush);
    EXPECT_EQ(pelorin_->getFlickAction(3), nullptr);
    onScenario([&] { pelorin_->initShortcut(); });
    EXPECT_EQ(pelorin_->getSkipKeys(), (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_NE(pelorin_->getLongPushAction(1), nullptr) << "initShortcut empties the keys only";
}
