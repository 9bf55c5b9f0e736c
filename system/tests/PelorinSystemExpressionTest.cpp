// Expressions and @functions: the operators, their precedence and the
// single-value readings, the division by zero and its debug line, the
// wrap of the smallest int, 2,000 random expressions against python3's
// plain arithmetic, every @function, and the number-list splitter.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/DebugCapture.h"
#include "system/tests/PelorinScriptTestSupport.h"

using script_test::ScriptFixture;

namespace {

class PelorinExpressions : public ScriptFixture {};

struct ExpressionCase {
    const char* text;
    int expected;
};

TEST_F(PelorinExpressions, OperatorsAndSingleValues) {
    makeScript();
    setReg(1, 40);
    setReg(2, 0x9);
    setReg(3, INT_MIN);
    setReg(4, -1);
    const ExpressionCase cases[] = {
        {"2+3*4", 14}, {"(2+3)*4", 20}, {"7/2", 3}, {"-7/2", -7}, {"10-2-3", 5}, {"8/2/2", 2},
        {"R1 + 2 * ( R2 - 1 )", 56}, {"0x10+0b11", 19}, {"(1+2", 3},
        // A bit reference cannot be an operand: "." ends the conversion.
        {"BR2.3+1", 1},
        // Without an operator the text is one value; a leading blank makes it a literal.
        {" R1", 0}, {" R1+0", 40}, {"R1", 40}, {"-R1+5", 0},
        // The smallest int divided or multiplied by -1, and overflow, wrap.
        {"R3/R4", INT_MIN}, {"R3*R4", INT_MIN}, {"2147483647+1", INT_MIN}, {"R3-1", INT_MAX},
        // A missing operand reads 0.
        {"R1+", 40}, {"*5", 0}, {"R1-", -40}, {"+R1", 40}, {"R1+-3", 37}, {"2*-R1", -40},
        {"@mod(2'-7'3)", -1},
    };
    for (const ExpressionCase& c : cases) EXPECT_EQ(expression(c.text), c.expected) << c.text;
    // 256 levels of parentheses are followed; one more refuses the whole.
    for (const int levels : {256, 257}) {
        const std::string nested = std::string(static_cast<std::size_t>(levels), '(') + "R1" +
                                   std::string(static_cast<std::size_t>(levels), ')') + "+1";
        EXPECT_EQ(expression(nested), levels == 256 ? 41 : 0) << levels << " levels";
    }
}

TEST_F(PelorinExpressions, DivisionByZeroGivesZeroAndWritesItsLine) {
    makeScript();
    setReg(1, 9);
    platform::testing::DebugCapture capture;
    EXPECT_EQ(expression("R1/0"), 0);
    EXPECT_EQ(expression("1+R1/(R1-9)*100"), 0);
    const std::vector<std::string> lines = {
        "０で割られました。式の計算を中止して０を返します。\nR1/0\nR1 0 / \n",
        "０で割られました。式の計算を中止して０を返します。\n1+R1/(R1-9)*100\n1 R1 R1 9 - / 100 * + \n",
    };
    EXPECT_EQ(capture.lines(), lines);
}

TEST_F(PelorinExpressions, CursorIsAtTheStartOnReturn) {
    makeScript();
    onScenario([&] {
        for (const char* text : {"1+2", "R1", "@mod(2'7'3)"}) {
            FCString t(text);
            t.setPosition(t.getText());
            pelorin_->calcExpression(t, *holder_);
            EXPECT_EQ(t.getCursor(), t.getText()) << text;
        }
    });
}

// The python reference's registers.
constexpr int kExpressionGoldenRegisters[] = {0, 7, -3, INT_MIN, -1, 12, INT_MAX};

TEST_F(PelorinExpressions, RandomExpressionsMatchPlainArithmetic) {
    makeScript();
    for (int n = 1; n < 7; ++n) setReg(n, kExpressionGoldenRegisters[n]);
    const std::string command = std::string("python3 '") + SYSTEM_TESTS_DIR + "/expression_golden.py' 2000 136";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::pair<std::string, int>> golden;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        const std::size_t tab = text.find('\t');
        ASSERT_NE(tab, std::string::npos) << text;
        golden.emplace_back(text.substr(0, tab), std::stoi(text.substr(tab + 1)));
    }
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_EQ(golden.size(), 2000u);
    platform::testing::DebugCapture quiet;
    int mismatches = 0;
    for (const auto& [text, expected] : golden) {
        // Through an assignment list, as a script stores its results.
        assign("R10=" + text);
        if (reg(10) != expected && ++mismatches <= 10) ADD_FAILURE() << text << " gave " << reg(10) << ", not " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

class PelorinFunctions : public ScriptFixture {};

TEST_F(PelorinFunctions, ArithmeticAndGeometry) {
    makeScript();
    setReg(1, 6);
    setReg(3, INT_MIN);
    const ExpressionCase cases[] = {
        {"@mod(2'-7'3)", -1}, {"@mod(2'7'0)", 0}, {"@mo(2'7'3)", 1}, {"@mod(2'R1'4)", 2}, {"@modulo(2'7'3)", 0},
        {"@mod(2'R3'1)", 0},
        {"@dir8(4'0'0'0'0)", 0}, {"@dir8(4'0'0'0'-1)", 1}, {"@dir8(4'0'0'1'-1)", 2}, {"@dir8(4'0'0'1'0)", 3},
        {"@dir8(4'0'0'1'1)", 4}, {"@dir8(4'0'0'0'1)", 5}, {"@dir8(4'0'0'-1'1)", 6}, {"@dir8(4'0'0'-1'0)", 7},
        {"@dir8(4'0'0'-1'-1)", 8},
        {"@dist(4'0'0'3'4)", 25}, {"@distance(4 1 1 4 5)", 25},
        {"@isNear(5'5'0'0'3'4)", 1}, {"@isNe(5'4'0'0'3'4)", 0},
        {"@clip(4'12'0'10'1)", 0}, {"@clip(4'12'0'10'0)", 10}, {"@clip(4'-1'0'10'1)", 10}, {"@clip(4'-1'0'10'0)", 0},
        {"@clip(4'5'0'10'1)", 5},
        {"@bitE(2'7'5)", 1}, {"@bitE(2'4'5)", 0}, {"@bitC(2'8'7)", 0}, {"@bitC(2'12'7)", 1},
        // The pair form; a divisor of 0 gives 0, and the smallest int by -1 does not trap.
        {"@isDi(6'3)", 1}, {"@isDi(7'3)", 0}, {"@isIn(7'3)", 1}, {"@isIn(6' R1)", 0}, {"@isDi(7'0)", 0},
        {"@isIn(7'0)", 0}, {"@isDi(R3'-1)", 1}, {"@isIn(R3'-1)", 0},
        // Arguments not given read 0; unknown names give 0.
        {"@bitC(1'7)", 0}, {"@abcde(2'1'1)", 0}, {"@isFoo(1'1)", 0}, {"@rand(1'5)", 0}, {"@(1)", 0},
        {"@randomSet(0)", 0}, {"@randomSet(1'R1)", 6}, {"@random(2'3'3)", 3}, {"@random(0)", 0},
    };
    for (const ExpressionCase& c : cases) EXPECT_EQ(expression(c.text), c.expected) << c.text;
    // The random ranges, both ways round.
    for (int i = 0; i < 50; ++i) {
        const int one = expression("@random(1'5)");
        EXPECT_TRUE(one >= 0 && one <= 5) << one;
        const int reversed = expression("@random(2'9'7)");
        EXPECT_TRUE(reversed >= 7 && reversed <= 9) << reversed;
        const int chosen = expression("@randomSet(3'1'R1'3)");
        EXPECT_TRUE(chosen == 1 || chosen == 6 || chosen == 3) << chosen;
    }
}

TEST_F(PelorinFunctions, StateTests) {
    makeScript();
    setTreg(5, "text");
    onScenario([&] {
        pelorin_->setSystemFlag(3, true);
        pelorin_->setSystemFlag(5, true);
    });
    const ExpressionCase cases[] = {
        {"@isSt(1'5)", 0}, {"@isNo(1'5)", 1}, {"@isSt(1'6)", 1}, {"@isNo(1'6)", 0},
        {"@isCu(1'1)", 1}, {"@isCu(1'0)", 0},
        // The test system runs in a window.
        {"@isSc(1'1)", 0}, {"@isSc(1'0)", 1},
        // Nothing plays; fewer than two arguments give 0; the second inverts.
        {"@isPl(2'0'0)", 0}, {"@isPl(2'0'1)", 1}, {"@isPl(1'0)", 0}, {"@isPl(2'15'1)", 1}, {"@isPl(2'99'1)", 1}, {"@isPl(2'99'0)", 0},
        {"@isPl(3'3'0'0)", 0}, {"@isPl(3'3'9'0)", 0},
        // Layers that are not there.
        {"@posX(1'5)", 0}, {"@posY(1'5)", 0}, {"@widt(1'5)", 0}, {"@height(1'5)", 0}, {"@isVa(3'5'0'1)", 0},
        {"@isVa(3'5'0'0)", 1},
        // isCh: full screen, flag 3, flag v, the negation bit.
        {"@isCh(1'0)", 0}, {"@isCh(2'0'1)", 1}, {"@isCh(1'1)", 1}, {"@isCh(3'2'0'5)", 1}, {"@isCh(3'2'0'6)", 0},
        {"@isCh(3'2'0'40)", 0}, {"@isCh(0)", 0}, {"@isCh(2'77'1)", 1},
    };
    for (const ExpressionCase& c : cases) EXPECT_EQ(expression(c.text), c.expected) << c.text;
}

TEST_F(PelorinFunctions, RegisterBanksAreReadOnlyInsideThemselves) {
    makeScript();
    onScenario([&] {
        for (int i = 1; i <= 3; ++i) pelorin_->reg(i, i);
        pelorin_->sreg(60, 1);
        pelorin_->loc_sreg(2, 1);
    });
    // Kind 10 every register, 11 some register, of bank 0 (registers), 1
    // (system), 2 (local system) or 3 (none); flags in bits 16 and 17.
    const ExpressionCase cases[] = {
        {"@isCh(4'10'0'1'3)", 1}, {"@isCh(4'10'0'0'3)", 0}, {"@isCh(4'11'0'0'3)", 1}, {"@isCh(4'11'0'4'9)", 0},
        {"@isCh(4'10'0'5'4)", 1}, {"@isCh(4'11'0'5'4)", 0}, {"@isCh(4'10'1'1'3)", 0},
        {"@isCh(4'11'65536'50'70)", 1}, {"@isCh(4'11'131072'0'5)", 1}, {"@isCh(4'10'131072'2'2)", 1},
        {"@isCh(4'10'196608'0'0)", 0}, {"@isCh(4'11'196608'0'0)", 0},
        // Ranges reaching far past a bank read only the bank, and at once.
        {"@isCh(4'11'0'4'2000000000)", 0}, {"@isCh(4'10'0'1'2000000000)", 0},
        {"@isCh(4'11'131072'-2000000000'2000000000)", 1}, {"@isCh(4'10'0'-5'-1)", 1},
    };
    for (const ExpressionCase& c : cases) EXPECT_EQ(expression(c.text), c.expected) << c.text;
}

TEST_F(PelorinFunctions, StringDatabaseConditionsAndTheMarkerFile) {
    makeScript();
    onScenario([&] {
        pelorin_->createStrDB(2, FCString("1\tR1==5,note\n2\tR1==6\n"));
        pelorin_->createStrDB(3, FCString("1\tR1==5\n4\t  ,anything\n"));
        pelorin_->createStrDB(4, FCString("1\t\tcolumn 2\n"));
    });
    drive_.writeFile("game/res/dob", std::string("\x01\x02\x03\x04", 4));
    drive_.writeFile("game/short.bin", std::string("\x01\x02", 2));
    script_test::ScopedCodePage ascii(1252);
    EXPECT_EQ(expression("@isCh(3'9'0'2)"), 0);
    setReg(1, 6);
    EXPECT_EQ(expression("@isCh(3'9'0'2)"), 1);
    EXPECT_EQ(expression("@isCh(3'9'1'2)"), 0);
    // A record whose column 1 is empty before its first comma holds.
    EXPECT_EQ(expression("@isCh(3'9'0'3)"), 1);
    EXPECT_EQ(expression("@isCh(3'9'0'4)"), 1);
    EXPECT_EQ(expression("@isCh(3'9'0'5)"), 0);
    EXPECT_EQ(expression("@isCh(3'9'0'9)"), 0);
    // The marker's bytes big-endian: 0x01020304 = 16909060.
    const ExpressionCase markers[] = {
        {"@isCh(4'5'0'16909060'NULL)", 1}, {"@isCh(4'5'0'16909061'NULL)", 0},
        {"@isCh(4'5'256'16909061'NULL)", 1}, {"@isCh(4'5'512'16909059'res\\dob)", 1},
        // Byte by byte, 0xFF matching any byte: 0x01FF03FF, 0x01FF0300.
        {"@isCh(4'5'3840'33489919'NULL)", 1}, {"@isCh(4'5'3840'33489664'NULL)", 0},
        {"@isCh(4'5'768'16909060'NULL)", 0}, {"@isCh(4'5'0'258'short.bin)", 0}, {"@isCh(4'5'0'0'none.bin)", 0},
        {"@isCh(3'5'0'16909060)", 0},
    };
    for (const ExpressionCase& c : markers) EXPECT_EQ(expression(c.text), c.expected) << c.text;
}

// The fuzzer's record whose condition asks for its own database again: the
// nesting stops at its bound with one script error that names the
// database and the record, the condition fails, and the game goes on.
// Two records that ask for each other's database cost no more than one.
TEST_F(PelorinFunctions, ARecordConditionThatCallsItselfFailsWithAScriptError) {
    makeScript();
    onScenario([&] {
        pelorin_->createStrDB(0, FCString("1\t@isCh(4'9'0'0'0)\n"));
        pelorin_->createStrDB(1, FCString("7\t@isCh(4'9'0'2'0)\n8\t@isCh(4'9'0'2'0)\n"));
        pelorin_->createStrDB(2, FCString("3\t@isCh(4'9'0'1'0)\n4\t@isCh(4'9'0'1'0)\n"));
        pelorin_->createStrDB(3, FCString("1\tR1==5\n"));
    });
    const std::string tooDeep = "[@isCh] \xe6\x9d\xa1\xe4\xbb\xb6\xe3\x81\xae\xe5\x91\xbc\xe3\x81\xb3\xe5\x87\xba\xe3\x81\x97"
                                "\xe3\x81\x8c\xe6\xb7\xb1\xe3\x81\x99\xe3\x81\x8e\xe3\x81\xbe\xe3\x81\x99\nDB:";
    platform::testing::DebugCapture capture;
    EXPECT_FALSE(condition("@isCh(4'9'0'0'0)"));
    EXPECT_EQ(capture.lines(), std::vector<std::string>{tooDeep + "0\nRECORD:1\n"});
    // The negation bit turns the failed test round; another alternative
    // still holds.
    EXPECT_TRUE(condition("@isCh(4'9'1'0'0)"));
    EXPECT_TRUE(condition("@isCh(4'9'0'0'0);R1==5"));
    EXPECT_EQ(expression("@isCh(4'9'0'1'0)"), 0);
    EXPECT_EQ(capture.lines().size(), 4U);
    EXPECT_EQ(capture.lines().back(), tooDeep + "2\nRECORD:3\n");
    // The game goes on: a record of a sound condition holds as before.
    EXPECT_EQ(expression("@isCh(4'9'0'3'0)"), 1);
    EXPECT_EQ(capture.lines().size(), 4U);
}

TEST_F(PelorinFunctions, ChecTestsRegistersAndMarks) {
    makeScript();
    onScenario([&] {
        holder_->setReg(1, 0);
        holder_->setReg(2, 5);
        holder_->setReg(3, 0);
        pelorin_->loc_sreg(4, 7);
        PelorinResManager& marks = pelorin_->resourceManager();
        marks.experienceCg(4);
        marks.experienceScene(6);
        marks.experienceSound(7);
        marks.experienceMessage(8);
    });
    // Flags: source in bits 0 to 3, comparison in 4 to 7, c in 8 to 15,
    // bit 16 (65536) any.
    const ExpressionCase cases[] = {
        {"@chec(0'1.3)", 1}, {"@chec(0'1-3)", 0}, {"@chec(65536'1-3)", 1}, {"@chec(65552'1.3)", 0},
        {"@chec(65552'3-1)", 1}, {"@chec(1280'2)", 1}, {"@chec(1312'2)", 1}, {"@chec(1344'2)", 0},
        {"@chec(1360'1-3)", 0}, {"@chec(65856'1 - 3)", 1},
        // An unknown comparison keeps the previous outcome: 1 for the first item.
        {"@chec(240'1-3)", 1},
        {"@chec(1793'4)", 1}, {"@chec(1793'3)", 0},
        {"@chec(267'4)", 1}, {"@chec(267'4.5)", 0}, {"@chec(65803'4.5)", 1}, {"@chec(268'6)", 1},
        {"@chec(269'7)", 1}, {"@chec(266'8)", 1}, {"@chec(266'9)", 0},
        // Another source passes; an empty list passes; flags from 2^24 give 0.
        {"@chec(65538'1-3)", 1}, {"@chec(0'  )", 1}, {"@chec(0)", 1}, {"@chec(16777216'1)", 0},
        {"@chec(16777215'1)", 1},
        // Items outside the bank are not read: CG 500 is past the table.
        {"@chec(267'4.500)", 1}, {"@chec(267'0-2000000000)", 0}, {"@chec(65803'0-2000000000)", 1},
        // Items past the int range name nothing (they never wrap back into
        // the bank): the fuzzer's 3000000000, and 2^32 + 2, which would
        // read register 2.
        {"@chec(1'3000000000)", 1}, {"@chec(0'4294967298)", 1}, {"@chec(0'4294967298-4294967299)", 1},
        {"@chec(0'-4294967294)", 1}, {"@chec(0'99999999999999999999999)", 1}, {"@chec(0'-99999999999999999999-2)", 0},
    };
    for (const ExpressionCase& c : cases) EXPECT_EQ(expression(c.text), c.expected) << c.text;
}

TEST_F(PelorinFunctions, AreaSplitterInsertsRangesCutToTheirBound) {
    makeScript();
    onScenario([&] {
        std::set<int> items;
        EXPECT_EQ(pelorin_->action_strAreaSplitter(0, items, "3-1, 5", ",", INT_MIN, INT_MAX), 4);
        EXPECT_EQ(items, (std::set<int>{1, 2, 3, 5}));
        EXPECT_EQ(pelorin_->action_strAreaSplitter(0, items, "3-1, 5", ",", INT_MIN, INT_MAX), 0);
        EXPECT_EQ(pelorin_->action_strAreaSplitter(0, items, "4 -\t6..-2", ".", INT_MIN, INT_MAX), 3);
        EXPECT_EQ(items, (std::set<int>{-2, 1, 2, 3, 4, 5, 6}));

        std::set<int> bounded;
        EXPECT_EQ(pelorin_->action_strAreaSplitter(0, bounded, "0-2000000000", ".", 0, 99), 100);
        EXPECT_EQ(*bounded.rbegin(), 99);
        EXPECT_EQ(pelorin_->action_strAreaSplitter(0, bounded, "2147483640-2147483647", ".", INT_MIN, INT_MAX), 8);
        // Outside the bound, however large, a range names nothing.
        std::set<int> outside;
        for (const char* list : {"3000000000", "4294967296", "4294967296-4294967299", "-4294967290", "100-3000000000"})
            EXPECT_EQ(pelorin_->action_strAreaSplitter(0, outside, list, ".", 0, 99), 0) << list;
        EXPECT_TRUE(outside.empty());

        // Mode 1: script layer ids to the viewport's slots, only 0 to 223.
        std::set<int> slots;
        pelorin_->action_strAreaSplitter(1, slots, "0-2000000000", ".", INT_MIN, INT_MAX);
        EXPECT_FALSE(slots.empty());
        EXPECT_GE(*slots.begin(), 0);
        EXPECT_LE(*slots.rbegin(), 223);
        std::set<int> one;
        EXPECT_EQ(pelorin_->action_strAreaSplitter(1, one, "-5.2000000000", ".", INT_MIN, INT_MAX), 0);
        // The billboard's layer list: ids past the int range name no layer.
        EXPECT_EQ(pelorin_->action_strAreaSplitter(1, one, "3000000000.4294967296-4294967300", ".", 0, 4095), 0);
        EXPECT_TRUE(one.empty());
    });
}

}  // namespace
