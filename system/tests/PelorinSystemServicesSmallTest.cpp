// The system object's small services: colour conversions against
// python3, the program's paths, the game-clear counts, fade levels,
// layer positions, loop start times, the default save memo, the message
// window's layer, the relative character positions read from the game
// folder only, and action 265's panel pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "adv/state/LocalHolder.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "message/PelorinCharacterManager.h"
#include "platform/files/PathMap.h"
#include "platform/kernel/Clock.h"
#include "platform/system/DesktopOpener.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// Runs the scenario start as well as building the system object, so the tests have a main view,
// register banks and run parameters to work on. Tests that need none of this use plain TEST or the
// base fixture.
class PelorinSystemServicesSmall : public kbq_test::PelorinLoadFixture {
protected:
    static constexpr int kRunSystemRegisters = 200;
    PelorinSystemServicesSmall() {
        // Text register 206 is the default save memo.
        scenario_->init(kClassName, kRegisters, 256, kRunSystemRegisters, 0, "U:\\");
        makePelorin();
        onScenario([&] {
            UxAdvSystem::setCurrent(pelorin_.get());
            kbq_test::setRunParam(*pelorin_, kbq_test::kSmallRunParam);
            pelorin_->initScenario(0, 0, 0);
            // The tests here drive the fake clock alone: no scheduler ticks.
            pelorin_->asyncSubsystem().stop();
        });
    }
};

// Takes the expected values from a separate program, so an error in the conversions cannot repeat
// itself in the expectation. 0x00123456 must become 0x00563412 and the text "563412"; 0xAB102030
// loses its top byte and becomes 0x00302010. Exchanging the outer bytes is its own inverse, which
// is why both numeric conversions share one expected value.
TEST(PelorinSystemColours, ConversionsAgreeWithPython) {
    const std::uint32_t values[] = {0x00123456, 0x00FF0000, 0x000000FF, 0xAB102030, 0x00000000, 0xFFFFFFFF};
    std::string list;
    // The comma left after the last value is allowed in a python list.
    for (std::uint32_t v : values) list += std::to_string(v) + ",";
    // Each value's exchanged form and its "rrggbb" text, as python3 writes them.
    const std::string out = host::test::commandOutput(
        "python3 -c \"import sys\nfor v in [" + list +
        "]:\n  s = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF)\n"
        "  print(v, s, '%02x%02x%02x' % (v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF))\"");
    std::istringstream lines(out);
    // Counts the lines compared. Without it an empty output, as when python3 cannot be started,
    // would skip the loop and let the test pass.
    int checked = 0;
    std::uint32_t value = 0;
    std::uint32_t swapped = 0;
    std::string text;
    while (lines >> value >> swapped >> text) {
        EXPECT_EQ(PelorinSystem::colorref2rrggbb(value), swapped) << value;
        EXPECT_EQ(PelorinSystem::rrggbb2colorref(value), swapped) << value;
        // Starts with a character of its own to show that this overload appends to the string and
        // does not replace it.
        FCString appended(">");
        PelorinSystem::colorref2rrggbb(value, appended);
        EXPECT_EQ(std::string(appended.getText()), ">" + text) << value;
        std::uint32_t back = 0;
        PelorinSystem::rrggbb2colorref(FCString(text.c_str()), back);
        // The text has room for three bytes only, so the top byte of a value such as 0xAB102030
        // does not come back.
        EXPECT_EQ(back, value & 0xFFFFFF) << text;
        ++checked;
    }
    EXPECT_EQ(checked, 6) << out;
    std::uint32_t red = 0;
    // Red is written first in the text but sits in the lowest byte of a COLORREF, so "ff0000" is
    // 255.
    PelorinSystem::rrggbb2colorref(FCString("ff0000"), red);
    EXPECT_EQ(red, 255u);
}

TEST(PelorinSystemPaths, TheProgramItselfOrItsFolderWithTheLibraryNames) {
    char program[261] = {};
    ASSERT_GT(pf::GetModuleFileNameA(nullptr, program, sizeof program), 0u);
    std::string folder = program;
    // Keeps the trailing backslash, so the library names can be added directly. A path without a
    // backslash would give an empty folder, as npos + 1 is 0.
    folder.resize(folder.rfind('\\') + 1);
    const struct {
        int kind;
        std::string path;
    } cases[] = {{1, program},
                 {2, folder + "resident.dll"},
                 {3, folder + "sc00.dll"},
                 {0, folder},
                 {4, folder},
                 {-1, folder}};
    for (const auto& c : cases) {
        // The old content must be gone afterwards: getPath() replaces the string, unlike the
        // colour conversion that appends. Kinds other than 1, 2 and 3 give the folder alone.
        FCString out("stale");
        PelorinSystem::getPath(out, c.kind);
        EXPECT_EQ(std::string(out.getText()), c.path) << c.kind;
    }
}

TEST_F(PelorinSystemServicesSmall, ClearCountsAndFadeLevels) {
    onScenario([&] {
        pelorin_->sreg(UxAdvSystem::kRegLocalBase, 43);
        // Clears the registers before 52 is seeded. Register 54 is included so that the check for
        // a write past the counts starts from a known 0.
        for (int n = 43; n <= 54; ++n) pelorin_->sreg(n, 0);
        // Count 3 lies in register 52 and stands one below its limit. The first clear takes it to
        // 10000000 and the second must leave it there. By the same spacing a clear 5 would land in
        // register 54.
        pelorin_->sreg(52, 9999999);
        pelorin_->clearGame(1);
        pelorin_->clearGame(3);
        pelorin_->clearGame(3);
        pelorin_->clearGame(5);
        pelorin_->clearGame(0);
        struct Count {
            int n;
            int count;
        };
        const Count counts[] = {{1, 1}, {2, 0}, {3, 10000000}, {4, 0}, {-1, 3}, {0, 0}, {5, 0}};
        for (const Count& c : counts) EXPECT_EQ(pelorin_->getClearCount(c.n), c.count) << c.n;
        EXPECT_EQ(pelorin_->sreg(54), 0) << "clear 5 wrote past the four counts";

        struct Fade {
            int winFade;
            int code;
            int level;
        };
        // Code -1 takes the window fade and brings it from the range 0 to 255 down to 0 to 16: 100
        // is 6.27 sixteenths and gives 6, while 255 gives the full 16. Code -2 gives 16 whatever
        // the window fade is. Codes 0 and 40 come back as they are, 40 even though it is above 16.
        const Fade fades[] = {{255, -1, 16}, {100, -1, 6}, {0, -1, 0}, {100, -2, 16}, {100, 0, 0}, {100, 40, 40}};
        for (const Fade& f : fades) {
            pelorin_->setWinFade(f.winFade);
            EXPECT_EQ(pelorin_->rsvFade2fade(f.code), f.level) << f.winFade << " " << f.code;
        }
    });
}

TEST_F(PelorinSystemServicesSmall, ExtraPositionsOfALayer) {
    constexpr int kLayer = 5;
    onScenario([&] {
        pelorin_->view()->createLayer(kLayer, 201, 101, 0, 0, 201, 101, 30, 40, 201, 101, 0, 0, -2, 16, -1, 0);
        struct Case {
            int layer;
            int x, y;
            int outX, outY;
        };
        // -12346 asks for the centred position and -12345 for the current one, separately for x
        // and y, so a plain 7 stays beside a replaced y. The odd layer size shows the rounding:
        // 599 / 2 is 299. With layer -1 the current position is 0, but -12346 is left alone.
        // Layers 224 and -2 change neither number.
        const Case cases[] = {
            {kLayer, -12346, -12346, 299, 249},   // (800 - 201) / 2, (600 - 101) / 2
            {kLayer, -12345, -12345, 30, 40},     // where the layer stands
            {kLayer, 7, -12345, 7, 40},
            {-1, -12345, -12345, 0, 0},
            {-1, -12346, 9, -12346, 9},
            {224, -12345, -12346, -12345, -12346},
            {-2, -12345, -12345, -12345, -12345},
        };
        for (const Case& c : cases) {
            int x = c.x;
            int y = c.y;
            pelorin_->calcExtraPos(c.layer, x, y);
            EXPECT_EQ(x, c.outX) << c.layer << " " << c.x;
            EXPECT_EQ(y, c.outY) << c.layer << " " << c.y;
        }
    });
}

TEST_F(PelorinSystemServicesSmall, LoopStartTimesFollowTheClock) {
    // The clock is installed before the first start time is taken, so the times below are exact:
    // 5000, and 5250 after the step of 250.
    pf::installFakeClock(5000);
    onScenario([&] {
        pelorin_->setLoopStartTime(3, true);
        pf::advanceFakeClock(250);
        pelorin_->setLoopStartTime(4, true);
        pf::DWORD at = 0;
        EXPECT_TRUE(pelorin_->getLoopStartTime(3, at));
        EXPECT_EQ(at, 5000u);
        // Setting a running entry again replaces its time, so loop 3 moves from 5000 to 5250.
        // Clearing it afterwards must leave loop 4 in place.
        pelorin_->setLoopStartTime(3, true);
        EXPECT_TRUE(pelorin_->getLoopStartTime(3, at));
        EXPECT_EQ(at, 5250u);
        pelorin_->clearLoopStartTime(3);
        EXPECT_FALSE(pelorin_->getLoopStartTime(3, at));
        EXPECT_TRUE(pelorin_->getLoopStartTime(4, at));
    });
    // The fake clock does not belong to the fixture, so it has to be removed here, or the tests
    // that follow would run on a clock that stands still.
    pf::removeFakeClock();
}

TEST_F(PelorinSystemServicesSmall, TheDefaultSaveMemoAndTheMessageWindow) {
    onScenario([&] {
        struct Case {
            std::uint32_t flags;
            bool keep;
            bool cleared;
        };
        // The memo survives in one case only: bit 0 of the flags is clear and system flag 23 is
        // set. With that bit set the memo goes even though flag 23 asks to keep it.
        const Case cases[] = {{0, false, true}, {0, true, false}, {1, true, true}, {1, false, true}};
        for (const Case& c : cases) {
            // Written again for each row, since the row before may have emptied it.
            pelorin_->treg(PelorinSystem::kTregDefaultMemo, "memo");
            pelorin_->setSystemFlag(23, c.keep);
            pelorin_->clearDefaultSaveMemo(c.flags);
            EXPECT_EQ(pelorin_->treg(PelorinSystem::kTregDefaultMemo).isEmpty(), c.cleared) << c.flags << c.keep;
        }

        EXPECT_FALSE(pelorin_->isShowMessageWindow());
        // Layer 139 is the one the question looks at, and its existence is not enough: the answer
        // is false before it is made and while it is hidden, and true once it is shown.
        pelorin_->view()->createLayer(139, 64, 64, 0, 0, 64, 64, 0, 0, 64, 64, 0, 0, -2, 16, -1, 0);
        pelorin_->view()->hideLayer(139, 255);
        EXPECT_FALSE(pelorin_->isShowMessageWindow());
        pelorin_->view()->showLayer(139, 255, -1);
        EXPECT_TRUE(pelorin_->isShowMessageWindow());
    });
}

// A character shown in place of another moves by the difference of their
// body corrections and half widths; a missing record or character, or no
// substitute at all, leaves x where it was.
TEST_F(PelorinSystemServicesSmall, SubstitutedCharacterMovesByCorrectionsAndHalfWidths) {
    onScenario([&] {
        PelorinCharacterManager* characters = PelorinCharacterManager::of(pelorin_.get());
        ASSERT_NE(characters, nullptr);
        // Makes three characters, 0 to 2, so the substitute 3 in the table below lies outside
        // them.
        characters->create(pelorin_->view(), &pelorin_->asyncSubsystem(), 3, 2, 24, 5, 2);
        for (int id = 0; id < 3; ++id) characters->chara(id)->create(id, 2, pelorin_.get());
        // The second argument is the x correction for the body given first: 5 for character 1 body
        // 0, 5 for character 2 body 1 and -3 for character 2 body 0. The 9 and -9 have no part in
        // the expected x.
        characters->chara(1)->setBodyCorrectPos(0, 5, 9, 0, 0);
        characters->chara(2)->setBodyCorrectPos(1, 5, -9, 0, 0);
        characters->chara(2)->setBodyCorrectPos(0, -3, 0, 0, 0);

        int x = 100;
        int y = 7;
        LocalHolder holder(*pelorin_, false);
        // Called before any table is loaded, where it must leave x and y alone. The two checks
        // after the second call cover this one too.
        pelorin_->cgchCorrectRelativeCharPosition(1, 0, x, y, holder);
        EXPECT_EQ(pelorin_->cgchGetCRChPos(1, 0), nullptr);
        // The fields are character, body and width, separated by tabs. The odd widths 101 and 7
        // make the halving visible.
        pelorin_->directLoadCRChPosDB(FCString("1\t0\t60\n2\t1\t101\n2\t0\t7\n"));
        ASSERT_NE(pelorin_->cgchGetCRChPos(2, 1), nullptr);
        EXPECT_EQ(*pelorin_->cgchGetCRChPos(2, 1), 101);
        EXPECT_EQ(pelorin_->cgchGetCRChPos(2, 2), nullptr);
        // No character change mode: no substitute, x stays.
        pelorin_->cgchCorrectRelativeCharPosition(1, 0, x, y, holder);
        EXPECT_EQ(x, 100);
        EXPECT_EQ(y, 7);

        struct Case {
            int character, body, substitute, substituteBody, expected;
        };
        // The new x is x plus the shown character's correction, minus the substitute's, plus half
        // the substitute's width, minus half the shown one's. Each width is halved on its own: the
        // second row gives 100 + 5 + 3 + 3 - 30 = 81, while halving the difference 7 - 60 in one
        // go would give 82.
        const Case cases[] = {
            {1, 0, 2, 1, 120},   // equal corrections: 101 / 2 - 60 / 2 = 50 - 30
            {1, 0, 2, 0, 100 + 5 + 3 + 3 - 30},
            {2, 0, 1, 0, 100 - 3 - 5 + 30 - 3},
            {1, 0, 2, 2, 100},   // no record for the substitute
            {1, 1, 2, 1, 100},   // none for the character shown
            {1, 0, 3, 1, 100},   // the substitute is not a character
            {-1, 0, 2, 1, 100},
        };
        for (const Case& c : cases) {
            int moved = 100;
            pelorin_->correctSubstitutedCharX(c.character, c.body, c.substitute, c.substituteBody, moved);
            EXPECT_EQ(moved, c.expected) << c.character << "," << c.body << " -> " << c.substitute << ","
                                         << c.substituteBody;
        }
        // The characters were given pelorin_'s view and async subsystem, so they are taken down
        // while both still exist.
        characters->destroy();
    });
}

TEST_F(PelorinSystemServicesSmall, RelativeCharacterPositionsOnlyFromTheGameFolder) {
    // One record per line, with the odd forms mixed in: a line starting with a semicolon, an empty
    // line, doubled tabs, stray spaces, a CR LF ending, a value of 0, a repeated key and a last
    // line without an ending.
    drive_.writeFile("game/res/pos.txt",
                     "1\t2\t30\n;3\t4\t5\n\n 5\t\t6 \t 70\r\n7\t8\t0\n1\t2\t99\n-1\t3\t4");
    // Holds a valid record, so if one of the refused paths did reach this file, a table would
    // appear and the check would fail.
    drive_.writeFile("outside.txt", "9\t9\t9\n");
    onScenario([&] {
        EXPECT_EQ(pelorin_->getCRChPos(), nullptr);
        const char* refused[] = {"..\\outside.txt", "res\\..\\..\\outside.txt", "U:\\outside.txt", "\\outside.txt",
                                 "res\\missing.txt"};
        for (const char* path : refused) {
            pelorin_->loadCRChPosDB(path);
            EXPECT_EQ(pelorin_->getCRChPos(), nullptr) << path;
        }
        pelorin_->loadCRChPosDB("res\\pos.txt");
        ASSERT_NE(pelorin_->getCRChPos(), nullptr);
        // The key has the character in the high 16 bits and the body in the low 16, so character
        // -1 with body 3 becomes 0xFFFF0003. The first of two equal keys wins, 30 and not 99, and
        // the record with the value 0 is dropped.
        const PelorinSystem::CRChPosTable expected{
            {(1u << 16) | 2u, 30}, {(5u << 16) | 6u, 70}, {0xFFFF0000u | 3u, 4}};
        EXPECT_EQ(*pelorin_->getCRChPos(), expected);
        // A second load replaces the table instead of adding to it: one record is left, not four.
        pelorin_->directLoadCRChPosDB(FCString("2\t2\t2\n"));
        EXPECT_EQ(pelorin_->getCRChPos()->size(), 1u);
        pelorin_->destroyCRChPosDB();
        EXPECT_EQ(pelorin_->getCRChPos(), nullptr);
    });
}

TEST_F(PelorinSystemServicesSmall, PanelPagesFromTheSettingsFile) {
    UxZpw settings;
    settings.parse(FCString("NUM_INDEX=4\nLID=12\n"
                            "tn0000=2, 5, 10, 20, res\\a.png, 7.8.9, text a, focus, with comma\n"
                            "tn0001=1,6,11,21,res\\b.png,3,,\n"
                            "tn0003=2,7,12,22,res\\c.png,1.2.3.4,c,\n"
                            "tn0004=9,9,9,9,res\\d.png,1,d,d\n"),
                   false);
    onScenario([&] {
        PelorinPanelSet& set = pelorin_->panelSet();
        // The first number of a line is its page, which becomes the key, so page 1 comes out
        // before page 2 although the file has it second. Missing numbers such as those after "3"
        // are filled with 0, and the last field runs to the end of the line, so it may contain
        // commas.
        pelorin_->loadPanelSet(settings, 2, 1);
        EXPECT_EQ(set.mode(), 2);
        EXPECT_EQ(set.flags(), 1);
        EXPECT_EQ(set.layerId(), 12);
        EXPECT_EQ(set.activePage(), -1);
        std::string read;
        for (const auto& [page, entry] : set.entries()) {
            char line[160];
            std::snprintf(line, sizeof line, "%d:%d,%d,%d,%s,%d.%d.%d.%d,%s,%s|", page, entry.item, entry.x, entry.y,
                          entry.picture.getText(), entry.numbers[0], entry.numbers[1], entry.numbers[2],
                          entry.numbers[3], entry.text.getText(), entry.focusMessage.getText());
            read += line;
        }
        // Two panels on page 2, in the file's order; tn0002 is missing and
        // tn0004 lies past the count.
        EXPECT_EQ(read,
                  "1:6,11,21,res\\b.png,3.0.0.0,,|"
                  "2:5,10,20,res\\a.png,7.8.9.0,text a,focus, with comma|"
                  "2:7,12,22,res\\c.png,1.2.3.4,c,|");

        // Gives the set an active page first, so the return to -1 after the next load is a real
        // change. Settings without panels also drop mode and flags to 0, despite the 2 and 1
        // passed in, but still take the layer number.
        set.setActivePage(2);
        UxZpw empty;
        empty.parse(FCString("LID=3\n"), false);
        pelorin_->loadPanelSet(empty, 2, 1);
        EXPECT_EQ(set.mode(), 0);
        EXPECT_EQ(set.flags(), 0);
        EXPECT_EQ(set.layerId(), 3);
        EXPECT_EQ(set.activePage(), -1);
        EXPECT_TRUE(set.entries().empty());
    });
}

}  // namespace

namespace {

// The delta animation viewer plays nothing for an incomplete group or a
// group whose animation is below 0: not its picture, not its sound.
TEST_F(PelorinSystemServicesSmall, TheDeltaViewerSkipsWhatItCannotPlay) {
    onScenario([&] {
        // Compared with the value before the calls, so the test does not depend on which picture
        // number a fresh scenario starts with.
        const int before = pelorin_->getNowCg();
        // The first three lists stop before a group is complete; the last two start a group with
        // -1. The check runs after each list, so the trace text names the one that played
        // something.
        for (const char* text : {"", "1.2.3", "1.2.3.", "-1.5.1.0;10;20;16;-1;7", "-1.-1.2.0;1;2;16;0;7;3;0;0;0."}) {
            FCString list(text);
            pelorin_->liteDrawDlt(list);
            EXPECT_EQ(pelorin_->getNowCg(), before) << text;
            EXPECT_FALSE(pelorin_->scenarioPtr()->isChannelPlaying(pelorin_->getRawEffectChannel(1))) << text;
        }
    });
}

}  // namespace

namespace {

using PelorinSystemWithoutView = kbq_test::PelorinLoadFixture;

// Without a main view a link's strip is a window of its own, gone again
// after the question; without the script's question 4 nothing is opened.
TEST_F(PelorinSystemWithoutView, ALinkStripIsAWindowOfItsOwn) {
    makePelorin();
    // Empties the list of opened addresses, so the check at the end speaks for the two calls below
    // alone.
    pf::clearOpenedAddresses();
    onScenario([&] {
        ASSERT_EQ(pelorin_->view(), nullptr);
        // A null name makes the strip use "win.url", while the second call names "view.main"
        // itself. Neither window may be left behind once the call has returned false.
        EXPECT_FALSE(pelorin_->openURL("https://example.test/a", nullptr));
        EXPECT_FALSE(pelorin_->openURL("https://example.test/b", "view.main"));
        EXPECT_EQ(scenario_->findWindow("win.url"), nullptr);
        EXPECT_EQ(scenario_->findWindow("view.main"), nullptr);
    });
    EXPECT_TRUE(pf::openedAddresses().empty());
}

}  // namespace
