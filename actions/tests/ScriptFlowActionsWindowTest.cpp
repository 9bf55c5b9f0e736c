// The actions that change how messages are shown: the window's
// transparency from its sources and the fades it starts, the overlay,
// line-break rules, style, links, colours and margins.
#include "actions/ScriptFlowActions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "actions/tests/ControlItem.h"
#include "actions/tests/SystemActionsFixture.h"
#include "foundation/FCLock.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/UxPrintableChar.h"
#include "platform/testing/CommandOutput.h"

namespace {

// Runs actions by number through run() and reads what they changed back through on(), which hands
// a lambda the system. The fixture's helpers build two message windows, a script layer and a
// slider, and small readers return one value at a time so that table rows can be compared. Tests
// of a window's own settings define the windows first, because the actions look a window up and
// make none. State lives on between the runs of a test, so several expectations rest on the run
// before.
constexpr int kFlowWindowLayer = PelorinSystem::kLayerMessageWindow;
// A script layer the tests fade, and the control panel's slider.
constexpr int kFlowScriptLayer = 20;
// Three different ids: the action parameters name the control (2), while createControl_0() ties
// that control to select item 212 on layer 162.
constexpr int kFlowSliderControl = 2;
constexpr int kFlowSliderLayer = 162;
constexpr int kFlowSliderItem = 212;
// A slider from 0 to 255 whose knob starts at 4 of 16.
constexpr char kFlowSliderRecord[] =
    "2;;;5;10;4;200;12;0;255;4;-1;0;0;184;0;res\\c\\knob.png;2;0x100008;-2;res\\c\\bar.png;-2;0;0;-1;-2;";

using platform::testing::commandOutput;

// Nothing is built up front; a test calls the helpers it needs. The readers begin with a value
// such as -1 or -2 that the tests do not expect, so a read that found nothing shows up as a
// mismatch.
class ScriptFlowWindowTest : public actions_test::SystemActionsTest {
protected:
    // Window 0 (fade 16) and window 3 (fade 10), window 0 the current
    // style; its layers exist but stay hidden.
    void defineWindows() {
        on([](PelorinSystem& s) {
            // The second argument is the fade level, 16 here and 10 for window 3. The two differ
            // so that a test can tell whose level was used: transparency 128 gives 16 x 128 / 255
            // = 8 for window 0 but 10 x 128 / 255 = 5 for window 3.
            s.prepareMessageArea(0)->setFrame(0, 16, 10, 400, 780, 190, 20, 30, 700, 120, 30, 5, 200, 24);
            s.prepareMessageArea(3)->setFrame(0, 10, 10, 400, 780, 190, 20, 30, 700, 120, 30, 5, 200, 24);
            // Makes window 0 the current style. The whole-window fade of 254 takes its level from
            // the current style's window, so without this call it would have none.
            s.messageFrame(0, 0, false, false);
        });
    }
    // A shown 16 x 16 layer of the script id at level 16; its index.
    int makeLayer(int scriptId) {
        int layer = -1;
        on([&](PelorinSystem& s) {
            // The script id is turned into a layer index first, and the view calls below use the
            // index. Keep the two apart: actions get the script id, while level() and
            // tmFadeEngine() get the index returned here.
            layer = s.cmdLid2lid(scriptId);
            s.view()->createLayer(layer, 16, 16, 0, 0, 16, 16, 0, 0, 16, 16, 0, 0, -2, 16, -1, 0);
            s.view()->showLayer(layer, FCLayerViewport::kNoTransition, -1);
        });
        return layer;
    }
    // A layer's level; -1 when it is not in use.
    int level(int layer) {
        int result = -1;
        // The viewport lock is taken before the in-use check and held until the level is read, so
        // both look at the same layer. getLayer() is asked only for a layer in use.
        on([&](PelorinSystem& s) {
            FCLayerViewport& viewport = *s.view()->getViewport();
            FCLock hold(viewport.getViewportLock());
            if (viewport.isLayerInUse(layer)) result = viewport.getLayer(layer)->getLevel();
        });
        return result;
    }
    int winFade() {
        int fade = -1;
        on([&](PelorinSystem& s) { fade = s.getWinFade(); });
        return fade;
    }
    // The control panel's slider (control 2 on layer 162).
    void makeSlider() {
        // The pictures must exist before the control names them. ImageMagick stacks four 200 x 12
        // strips with -append into a 200 x 48 bar, and sets two 16 x 12 cells side by side with
        // +append into a 32 x 12 knob.
        runInDrive("mkdir -p game/res/c && cd game/res/c && "
                   "convert -size 100x40 xc:'#101010' PNG24:base.png && "
                   "convert -size 200x12 xc:'#ff0000' xc:'#00ff00' xc:'#0000ff' xc:'#ffff00' -append PNG24:bar.png && "
                   "convert -size 16x12 xc:'#ffffff' xc:'#808080' +append PNG24:knob.png");
        on([&](PelorinSystem& s) {
            // The order matters: the control gets its item and layer, then its pictures, record
            // and slider kind, and create() comes last, when the description is complete.
            panel().createControl_0(kFlowSliderControl, kFlowSliderItem, kFlowSliderLayer, 0);
            panel().createControl_1(kFlowSliderControl, "res\\c\\base.png", 0, 200, kFlowSliderRecord, 10, 10,
                                    UxLocalCtrl::kSlider, -1, -1, PelorinAction(-1, 0, 0, 0, 0, nullptr),
                                    PelorinAction(-1, 0, 0, 0, 0, nullptr));
            panel().create(s);
        });
    }
    int slider() {
        int value = -2;
        on([&](PelorinSystem&) { value = panel().getSliderValue(kFlowSliderControl); });
        return value;
    }
};

// The sources, conversions and fades of 254, each row from window
// transparency 200 and the window layer at level 16.
TEST_F(ScriptFlowWindowTest, TransparencyFromItsSourcesAndTheFadesItStarts) {
    defineWindows();
    // An index, used for resetting and reading the layer; the rows below pass kFlowScriptLayer,
    // the script id, to the action.
    const int target = makeLayer(kFlowScriptLayer);
    struct Row {
        const char* what;
        // p0 picks the source: 0 is p1 itself, 1 a slider, 2 the low word of p1, 4 a select item.
        // p2 is the script layer, or -2 for the window alone. In p3, bit 0 starts the fade, 0x10
        // reads the value as a percent, 0x20 as an inverted percent, and bit 15 takes the window
        // along with a layer.
        int p0, p1, p2, p3;
        int fade;         // the window's transparency after
        int windowLevel;  // layer 138's level after
        int targetLevel;  // the script layer's level after
    };
    // In the last row 0x10032 is 65586, and 65586 x 255 / 100 = 167244, whose low byte is 76. Had
    // only the low word 0x32 been used, 50 percent would have given 128. Its p3 lacks bit 0, so
    // both levels stay at 16. In the 0x180 row the low byte is 0x80, again 128, hence level 8.
    const Row rows[] = {
        {"the value, faded now: 16 x 128 / 255", 0, 128, -2, 1, 128, 8, 16},
        {"not faded without bit 0", 0, 128, -2, 0, 128, 16, 16},
        {"inverted percent: 255 x 75 / 100 rounded", 0, 25, -2, 0x20, 191, 16, 16},
        {"percent: 63.75 rounded up", 0, 25, -2, 0x10, 64, 16, 16},
        {"any other conversion is percent", 0, 25, -2, 0x70, 64, 16, 16},
        {"the low word of p1", 2, 0x7F0040, -2, 0, 64, 16, 16},
        {"no such slider: opaque", 1, 9, -2, 0x21, 255, 16, 16},
        {"another source changes nothing", 3, 10, -2, 1, 200, 16, 16},
        {"a layer: 16 x 128 / 255, the window kept", 0, 128, kFlowScriptLayer, 1, 200, 16, 8},
        {"a layer: the low eight bits of the converted value", 0, 0x180, kFlowScriptLayer, 1, 200, 16, 8},
        {"a layer not in use: no fade", 0, 128, kFlowScriptLayer + 1, 1, 200, 16, 16},
        {"bit 15: the window and both layers", 0, 128, kFlowScriptLayer, 0x8001, 128, 8, 8},
        {"a layer: source 2 is p1 itself, 655.86 % of 255 cut to 8 bits", 2, 0x10032, kFlowScriptLayer, 0x8010, 76, 16,
         16},
    };
    for (const Row& row : rows) {
        on([&](PelorinSystem& s) {
            // 200 is a result no conversion in the table gives, so a row that expects 200 shows
            // that the window's transparency was left alone.
            s.setWinFade(200);
            // Puts both layers back to 16. Without it a row that expects no fade could find the 8
            // left by the row before it.
            s.asyncSubsystem().tmFadeEngine(0, 0, kFlowWindowLayer, 16, target, 16, -1, 0, -1, 0);
        });
        // The answer is the same whether a fade started or not, so the three reads below carry the
        // real check.
        EXPECT_EQ(run(254, row.p0, row.p1, row.p2, row.p3), PelorinSystem::kActionNothing) << row.what;
        EXPECT_EQ(winFade(), row.fade) << row.what;
        EXPECT_EQ(level(kFlowWindowLayer), row.windowLevel) << row.what;
        EXPECT_EQ(level(target), row.targetLevel) << row.what;
    }

    // The current style's own fade level: window 3 at 10.
    on([](PelorinSystem& s) { s.messageFrame(3, 0, false, false); });
    run(254, 0, 128, -2, 1);
    EXPECT_EQ(level(kFlowWindowLayer), 5) << "10 x 128 / 255";

    // Bit 15 without a window of the current style counts the window as
    // fully shown: 16 x 128 / 255.
    on([](PelorinSystem& s) { s.sreg(UxAdvSystem::kRegMessageStyle, 255); });
    run(254, 0, 128, kFlowScriptLayer, 0x8001);
    // The window layer is moved by this run too, from the 5 of the run before to 8; the last check
    // of the test relies on that.
    EXPECT_EQ(level(target), 8);
    // The whole window's fade needs a window of the current style.
    run(254, 0, 0, -2, 1);
    EXPECT_EQ(winFade(), 0);
    // The transparency did become 0, but the layer keeps the 8 it had. With a window of the
    // current style the fade would have gone to 16 x 0 / 255 = 0.
    EXPECT_EQ(level(kFlowWindowLayer), 8) << "no window, no fade";
}

// The slider appears here in both roles, first as the source of the value and then as the control
// that receives the result.
TEST_F(ScriptFlowWindowTest, TransparencyFromAControlOrAnItemMovesTheSlider) {
    defineWindows();
    makeSlider();
    // An ASSERT, because the next expected number is worked out from this 25.
    ASSERT_EQ(slider(), 25) << "4 of 16 as a percent";
    run(254, 1, kFlowSliderControl, -2, 0x20);
    EXPECT_EQ(winFade(), 191) << "25 as an inverted percent: 255 x 75 / 100";

    // The low word, and the control in the high word takes the result.
    run(254, 2, (kFlowSliderControl << 16) | 40, -2, 0x10);
    // 40 percent of 255 is 102. The slider is handed this converted value and not the 40 that came
    // in.
    EXPECT_EQ(winFade(), 102);
    EXPECT_EQ(slider(), 102);

    // A select item's value on a script layer; the control of bits 16-21
    // takes it as bits 22-23 say.
    const int layer = makeLayer(kFlowScriptLayer);
    // The layer keeps a pointer to this local widget, which is why a new widget.value is seen by
    // the next run. It must stay alive until removeSelectItem() at the end of the test.
    actions_test::ControlWidget widget;
    on([&](PelorinSystem& s) { s.view()->getViewport()->getLayer(layer)->setSelectItem(5, &widget, 0, 0, 0); });
    struct Row {
        // The fade and slider columns are what is left after the row. Rows depend on their order:
        // the two with a kept knob expect the 80 set by the row before them.
        int value, p3, fade, slider;
    };
    // Bits 22-23 pick the form the control is given: 1 the value itself, 2 its percent, 3 the
    // inverted percent. For 51 that is 51, then 51 x 100 / 255 = 20, then 100 - 20 = 80. The
    // transparency is 51 in all three, since the form touches only the feedback.
    const Row rows[] = {
        {150, kFlowSliderControl << 16 | 1 << 22, 150, 150},
        {51, kFlowSliderControl << 16 | 2 << 22, 51, 20},
        {51, kFlowSliderControl << 16 | 3 << 22, 51, 80},
        {30, kFlowSliderControl << 16, 30, 80},       // no feedback form: the knob stays
        {30, 17 << 16 | 1 << 22, 30, 80},         // control 17 is none
        {-4, kFlowSliderControl << 16 | 1 << 22, 255, 255},  // a negative value is opaque
    };
    for (const Row& row : rows) {
        widget.value = row.value;
        // p1 packs the script layer into the high word and the item number 5 into the low word.
        run(254, 4, kFlowScriptLayer << 16 | 5, -2, row.p3);
        EXPECT_EQ(winFade(), row.fade) << row.value << " " << row.p3;
        EXPECT_EQ(slider(), row.slider) << row.value << " " << row.p3;
    }
    // Takes the item off the layer while the widget still exists, as the widget goes away with
    // this test's scope.
    on([&](PelorinSystem& s) { s.view()->getViewport()->getLayer(layer)->removeSelectItem(5); });
}

TEST_F(ScriptFlowWindowTest, OverlayAndLineBreakRulesOfAWindow) {
    defineWindows();
    // Joins text and position into one string such as "over.png@12,34", so one comparison also
    // catches a clear that left the old position behind. Window 3 must exist, since the result of
    // the lookup is used at once.
    auto overlay = [&] {
        std::string text;
        on([&](PelorinSystem& s) {
            const FCPosString& o = s.findMessageArea(3, false)->getMessageOverlay();
            text = std::string(o.getText()) + "@" + std::to_string(o.getX()) + "," + std::to_string(o.getY());
        });
        return text;
    };
    run(256, 3, 12, 34, 0, "over.png");
    EXPECT_EQ(overlay(), "over.png@12,34");
    // With "-1" or an empty name the position 1,1 in the same call is ignored and the overlay
    // returns to 0,0. The overlay is set again in between so that the second clear has something
    // to remove.
    run(256, 3, 1, 1, 0, "-1");
    EXPECT_EQ(overlay(), "@0,0") << "-1 clears it";
    run(256, 3, 5, 6, 0, "over.png");
    run(256, 3, 1, 1, 0, "");
    EXPECT_EQ(overlay(), "@0,0");
    run(256, 7, 1, 1, 0, "x.png");  // no window 7: nothing made
    on([](PelorinSystem& s) { EXPECT_EQ(s.findMessageArea(7, false), nullptr); });

    auto rule = [&](bool lineEnd) {
        std::string text;
        on([&](PelorinSystem& s) {
            const char* chars = s.findMessageArea(3, false)->getKinsoku(lineEnd);
            text = chars != nullptr ? chars : "<none>";
        });
        return text;
    };
    // Bit 0 is set here as well, yet the marks it adds in the last run of this test are missing:
    // with bit 16 the text is taken as it stands, and the other rule stays unset.
    run(264, 3, 0x10001, 0, 0, "ab");
    EXPECT_EQ(rule(true), "ab") << "bit 16: s0 alone, as the line-end rule";
    EXPECT_EQ(rule(false), "<none>");
    // A text of "*" adds no characters of its own, so the result is just what bits 2 to 4
    // contribute.
    run(264, 3, 0x1C, 0, 0, "*");
    EXPECT_EQ(rule(false), "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\"'\x81\x68\x81\x66");
    run(264, 3, 0, 0, 0, "*");
    EXPECT_EQ(rule(false), "<none>") << "an empty result empties the rule";
    run(264, 3, 1, 0, 0, "x");
    // The text from s0 comes first and the marks chosen by bit 0 follow it.
    EXPECT_EQ(rule(false), std::string("x") + g_kinsokuMarks);
}

// Bit 1 adds the game font's 60 own characters only where they are
// characters: under code page 932, whose codec reads each of them as one.
TEST_F(ScriptFlowWindowTest, UserDefinedCharactersOnlyUnderCodePage932) {
    defineWindows();
    // The expected bytes come from Python's own cp932 codec, which also asserts that the list
    // decodes to exactly 60 characters. The command prints hex with a newline at the end, and
    // ruleHex() adds the same newline to match.
    const std::string codes = commandOutput(
        "/usr/bin/python3 -c \""
        "c=[0xF040,0xF041,0xF042,0xF043,0xF044,0xF045,0xF048,0xF049,0xF050,0xF051,0xF052,0xF056,0xF057]"
        "+list(range(0xF05C,0xF066))+[0xF067,0xF06D,0xF04B,0xF055,0xF059,0xF04A,0xF054,0xF06E,0xF06F,0xF072,"
        "0xF04F,0xF070,0xF04E,0xF046,0xF04D,0xF066,0xF05B,0xF074]+list(range(0xF084,0xF089))+[0xF097]"
        "+list(range(0xF09C,0xF0A9));b=b''.join(bytes([x>>8,x&255]) for x in c);"
        "assert len(c)==60 and len(b.decode('cp932'))==60;print(b.hex())\"");
    std::string hex;
    auto ruleHex = [&] {
        hex.clear();
        on([&](PelorinSystem& s) {
            static const char digits[] = "0123456789abcdef";
            for (const char* p = s.findMessageArea(3, false)->getKinsoku(false); p != nullptr && *p != '\0'; ++p) {
                // The cast to unsigned char is needed because these bytes are above 0x7F; where
                // char is signed, the shift would give a negative index into digits.
                hex += digits[static_cast<unsigned char>(*p) >> 4];
                hex += digits[static_cast<unsigned char>(*p) & 15];
            }
        });
        return hex + "\n";
    };
    // The code page is shared by the whole process, so it is put back at the end. Only EXPECT
    // checks stand in between, as an ASSERT would leave the test before the restore.
    const pf::UINT saved = FCString::getCodePage();
    FCString::setCodePage(932);
    run(264, 3, 2, 0, 0, "");
    EXPECT_EQ(ruleHex(), codes);
    FCString::setCodePage(1252);
    run(264, 3, 2, 0, 0, "q");
    EXPECT_EQ(ruleHex(), "71\n") << "under 1252 bit 1 adds nothing";
    FCString::setCodePage(saved);
}

TEST_F(ScriptFlowWindowTest, StyleGoesToTheAliasOrTheLocalRegisterAndSwitchesInItsRange) {
    on([](PelorinSystem& s) {
        s.prepareMessageArea(0)->setFrame(0, 16, 10, 400, 780, 190, 20, 30, 700, 120, 30, 5, 200, 24);
        s.prepareMessageArea(3)->setFrame(0, 10, 10, 400, 780, 190, 20, 30, 700, 120, 30, 5, 200, 24);
        s.prepareMessageArea(4)->setAlias("R10");
        s.sreg(UxAdvSystem::kRegMessageStyle, 255);
    });
    // No current style: only remembered.
    run(305, 3, 0, 10);
    on([](PelorinSystem& s) {
        EXPECT_EQ(s.loc_sreg(9), 3);
        EXPECT_EQ(s.currentMessageAreaId(), 255);
    });
    on([](PelorinSystem& s) { s.messageFrame(0, 0, false, false); });
    // The first argument makes a screen the caller. Current style 0 lies inside 0..10, so it is
    // the caller alone that keeps the switch from happening.
    runWith(8, 305, 3, 0, 10);
    on([](PelorinSystem& s) { EXPECT_EQ(s.currentMessageAreaId(), 0) << "a screen's choice is only remembered"; });
    run(305, 3, 1, 10);
    on([](PelorinSystem& s) { EXPECT_EQ(s.currentMessageAreaId(), 0) << "0 lies outside 1..10"; });
    // The same call as the first one of the test. Now a current style exists and lies in the
    // range, so the window is switched as well as remembered.
    run(305, 3, 0, 10);
    on([](PelorinSystem& s) { EXPECT_EQ(s.currentMessageAreaId(), 3); });
    // Window 4's alias sends the number to register 10, and the local register keeps its 3. The
    // current style 3 is also outside 0..0.
    run(305, 4, 0, 0);
    on([](PelorinSystem& s) {
        EXPECT_EQ(s.reg(10), 4) << "window 4's alias names the register";
        EXPECT_EQ(s.loc_sreg(9), 3);
        EXPECT_EQ(s.currentMessageAreaId(), 3);
    });
}

// 349's sections and 314's colours given as 0xRRGGBB are kept as 0x00BBGGRR.
TEST_F(ScriptFlowWindowTest, ColoursAreKeptWithRedAndBlueExchanged) {
    defineWindows();
    auto section = [&](int index) {
        pf::ULONG colour = 0;
        pf::ULONG edge = 0;
        on([&](PelorinSystem& s) { s.findMessageArea(3, false)->getColorSection(index, colour, edge); });
        return std::make_pair(colour, edge);
    };
    const auto before = section(2);
    // Entries are split at ";", and each is index.colour.edge, with hexadecimal and binary numbers
    // accepted. 0x123456 is kept as 0x563412, and the edge 0b11, which is 3, moves up to 0x030000.
    run(349, 2, 3, 0, 0, "0.0xFF0000.0x0000FF;1.0x123456.0b11;;2.0xFF.0xFF");
    EXPECT_EQ(section(0), std::make_pair(pf::ULONG{0x000000FF}, pf::ULONG{0x00FF0000}));
    EXPECT_EQ(section(1), std::make_pair(pf::ULONG{0x00563412}, pf::ULONG{0x00030000}));
    EXPECT_EQ(section(2), before) << "splitting stops at the empty entry";
    run(349, 2, 9, 0, 0, "0.1.2");  // no window 9: nothing

    // p1 picks the read colour (0) or the VSD colour (1). The 0x0D comes back as 5, which is 13
    // with only its low three bits left.
    run(349, 0, 0, 0x0D);
    run(349, 0, 1, 6);
    on([](PelorinSystem& s) {
        EXPECT_EQ(s.getReadMessageColor(), 5);
        EXPECT_EQ(s.getVSDMessageColor(), 6);
    });
    // With p0 1 the action is a query: p1 picks the colour as above, and the answer arrives in
    // out_.
    run(349, 1, 1);
    EXPECT_EQ(out_, 6);
    run(349, 1, 0);
    EXPECT_EQ(out_, 5);

    run(314, 0xFF8000, 0);
    run(314, 0x0000FF, 1);
    on([](PelorinSystem& s) {
        EXPECT_EQ(s.getHistoryColor(false), 0x000080FFu);
        EXPECT_EQ(s.getHistoryColor(true), 0x00FF0000u);
    });
    // -1 passes through without the exchange; as a 24-bit colour it would have come back as
    // 0x00FFFFFF.
    run(314, -1, 0);
    on([](PelorinSystem& s) { EXPECT_EQ(s.getHistoryColor(false), 0xFFFFFFFFu) << "-1 is the message's own"; });
}

TEST_F(ScriptFlowWindowTest, TheFontOverrideIsSetOrRemoved) {
    defineWindows();
    // Writes the map as "from>to;" pairs in the map's own order, so a missing, extra or altered
    // pair changes the string.
    auto faces = [&] {
        std::string text;
        on([&](PelorinSystem& s) {
            for (const auto& [from, to] : s.fontOverrideMap())
                text += std::string(from.getText()) + ">" + to.getText() + ";";
        });
        return text;
    };
    EXPECT_EQ(run(252, 0, 0, 0, 0, "Face A,Face B"), PelorinSystem::kActionNothing);
    EXPECT_EQ(faces(), "Face A>Face B;");
    runWith(8, 252, 0, 0, 0, 0, "Face C,Face D");
    EXPECT_EQ(faces(), "Face A>Face B;Face C>Face D;") << "a screen's change is kept all the same";
    // Removal needs only the replaced face's name. The pair set by the screen stays, which shows
    // that one entry goes and not the whole map.
    run(252, 1, 0, 0, 0, "Face A");
    EXPECT_EQ(faces(), "Face C>Face D;");
}

TEST_F(ScriptFlowWindowTest, LinksMarginsAndTheClickMark) {
    auto printer = [&](PelorinSystem& s) { return PelorinPrintManager::of(s); };
    // A line is word, tab, type;id:target. The line for "other" therefore holds type 1 and id 7,
    // checked below as 1 x 100 + 7 = 107. p2 gives the colour section, 3.
    run(347, 0, 0, 3, 0, "word\t2;0:target\fother\t1;7:more");
    on([&](PelorinSystem& s) {
        int type = 0;
        int id = 0;
        FCString target;
        EXPECT_TRUE(printer(s)->findAutoLink("other", type, id, target)) << "form feeds end the lines";
        EXPECT_EQ(type * 100 + id, 107);
        EXPECT_STREQ(target.getText(), "more");
        EXPECT_FALSE(printer(s)->isDisableAutoLink());
        EXPECT_EQ(printer(s)->colorSectionForAutoLink(), 3);
    });
    run(347, 2, 9);
    on([&](PelorinSystem& s) { EXPECT_EQ(printer(s)->colorSectionForAutoLink(), 3) << "9 is no section"; });
    // Unlike 9, -1 is accepted and stored.
    run(347, 2, -1);
    run(347, 1, 1);
    on([&](PelorinSystem& s) {
        EXPECT_EQ(printer(s)->colorSectionForAutoLink(), -1);
        EXPECT_TRUE(printer(s)->isDisableAutoLink());
    });

    // 3 and 2 differ only in bit 0, so that bit carries the state.
    run(278, 3);
    on([&](PelorinSystem& s) { EXPECT_TRUE(printer(s)->isTopBaseHitMark()); });
    run(278, 2);
    on([&](PelorinSystem& s) { EXPECT_FALSE(printer(s)->isTopBaseHitMark()); });

    // The margins are static and would reach later tests. They are copied, then restored before
    // the comparison, so a failed check cannot leave them changed.
    const UxPrintableChar::Margins saved = UxPrintableChar::cellMargins();
    run(118, 1, 2, 3, 4);
    const UxPrintableChar::Margins now = UxPrintableChar::cellMargins();
    UxPrintableChar::setCellMargins(saved.top, saved.left, saved.bottom, saved.right);
    EXPECT_EQ((std::vector<int>{now.top, now.left, now.bottom, now.right}), (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
