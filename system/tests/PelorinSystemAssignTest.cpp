// Register assignment: the assignment lists (registers, system and local
// registers, flags, bits, marks and text registers, in order), the debug
// line of an item that stores nothing, the 32-item bound, the smaller
// writer of the actions and its result codes, and the holder-or-direct
// register accessors.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/testing/DebugCapture.h"
#include "system/tests/PelorinScriptTestSupport.h"

using script_test::ScriptFixture;

namespace {

// Each test makes a scenario, hands a list to assign or a single target to letRegByString, and
// then reads the stores back. Ordinary registers written by a list sit in the pass's holder until
// a flush, so where a value is read from matters as much as the value.
class PelorinAssignments : public ScriptFixture {
protected:
    // The value comes back through a captured local, so this relies on onScenario having finished
    // the lambda before it returns. Local registers are read here too, by adding kLocalBase to
    // their number.
    int sreg(int n) {
        int value = 0;
        onScenario([&] { value = pelorin_->sreg(n); });
        return value;
    }
};

TEST_F(PelorinAssignments, ListsStoreInOrder) {
    makeScript();
    setReg(3, INT_MIN);
    setReg(4, -1);
    // Later items see what earlier ones stored: R1=5 gives R2=10, then r6=11 and L3=4. The bits of
    // R9 add up to 0x9, 8 from bit 3 and 1 from bit 0, which is set because R1 is nonzero. R11 is
    // 9 mod 4, which is 1.
    assign("R1=5; R2=R1*2;r6 = R2+1;S20=7;S1000002=8;L3=R1-1;R7=R3/R4;R8=R3*R4;BR9.3=1;BR9.0=R1;R11=@mod(2'9'4)");
    EXPECT_EQ(reg(1), 5);
    EXPECT_EQ(reg(2), 10);
    EXPECT_EQ(reg(6), 11);
    EXPECT_EQ(sreg(20), 7);
    EXPECT_EQ(sreg(kLocalBase + 2), 8);
    EXPECT_EQ(sreg(kLocalBase + 3), 4);
    // The smallest int by -1 wraps instead of trapping.
    EXPECT_EQ(reg(7), INT_MIN);
    EXPECT_EQ(reg(8), INT_MIN);
    EXPECT_EQ(reg(9), 0x9);
    EXPECT_EQ(reg(11), 1);
    // Through the pass's holder: the scenario's own register waits for the flush.
    onScenario([&] { EXPECT_EQ(pelorin_->reg(1), 0); });
    // Clearing bit 3 takes 8 out of 0x9 and leaves 0x1. Bit 32 and the unknown BX form must leave
    // the register alone; a stored BX9.1 would show as 0x3.
    assign("BR9.3=0;BR9.32=1;BX9.1=1");
    EXPECT_EQ(reg(9), 0x1);
}

TEST_F(PelorinAssignments, FlagsAndMarks) {
    makeScript();
    // Marks 15 and 3 are set beforehand, so that clearing them from the list is a visible change.
    onScenario([&] {
        PelorinResManager& marks = pelorin_->resourceManager();
        marks.experienceCg(15);
        marks.experienceMessage(3);
    });
    // Flag numbers fold into 32 bits: F36 lands on bit 4 of the local flags word and C40 on system
    // flag 8. The lower-case mm5 works like its capital form, and MV9 takes an expression, R0+1,
    // as its value.
    assign("F2=1;F36=1;C40=1;C1=0;MG15=0;MS4=1;mm5=1;MV3=0;MV9=R0+1");
    EXPECT_EQ(sreg(kLocalBase + UxAdvSystem::kLocalFlags), (1 << 2) | (1 << 4));
    onScenario([&] {
        EXPECT_TRUE(pelorin_->checkSystemFlag(8));
        const PelorinResManager& marks = pelorin_->resourceManager();
        EXPECT_FALSE(marks.isExperienceCg(15));
        EXPECT_TRUE(marks.isExperienceScene(4));
        EXPECT_TRUE(marks.isExperienceSound(5));
        EXPECT_FALSE(marks.isExperienceMessage(3));
        EXPECT_TRUE(marks.isExperienceMessage(9));
    });
    // Clearing one flag must keep the others of the same word, so bit 4 from F36 remains.
    assign("F2=0");
    EXPECT_EQ(sreg(kLocalBase + UxAdvSystem::kLocalFlags), 1 << 4);
}

TEST_F(PelorinAssignments, TextRegisters) {
    makeScript();
    setTreg(4, "four");
    // A string without a closing quote runs up to the semicolon, and text after a closing quote is
    // dropped. T4=T4 checks that copying a register onto itself does not lose its text.
    assign("T3=\"abc;T5=\"x y\" ignored;T6=T4;T4=T4;T7=\"\"");
    EXPECT_EQ(treg(3), "abc");
    EXPECT_EQ(treg(5), "x y");
    EXPECT_EQ(treg(6), "four");
    EXPECT_EQ(treg(4), "four");
    EXPECT_EQ(treg(7), "");
}

TEST_F(PelorinAssignments, ItemsThatStoreNothingWriteTheirLine) {
    makeScript();
    setTreg(3, "kept");
    onScenario([&] { pelorin_->setLiteDebugMode(0x1); });
    platform::testing::DebugCapture capture;
    // A text register takes neither a number nor the lower-case t, although number registers
    // accept r. The item without a target and the blank ones store nothing either, but they write
    // no line.
    assign("X1=3; T3=5;t3=\"abc\";MX1=1;R1=2;=5;  ;");
    const std::vector<std::string> lines = {
        "処理できない代入があります：X1=3\n",
        "処理できない代入があります：T3=5\n",
        "処理できない代入があります：t3=\"abc\"\n",
        "処理できない代入があります：MX1=1\n",
    };
    EXPECT_EQ(capture.lines(), lines);
    EXPECT_EQ(treg(3), "kept");
    EXPECT_EQ(reg(1), 2);
    // Without the debug switch the line is not written.
    onScenario([&] { pelorin_->setLiteDebugMode(0); });
    assign("X1=3");
    EXPECT_EQ(capture.lines().size(), lines.size());
}

TEST_F(PelorinAssignments, EmptyListsAndTheItemBound) {
    makeScript();
    assign("");
    assign(" ;  ; ");
    std::string list;
    // The values are 100 plus the register number, so R32 must hold 132, while the 33rd item falls
    // past the bound and R33 stays 0.
    for (int i = 1; i <= 33; ++i) list += "R" + std::to_string(i) + "=" + std::to_string(100 + i) + ";";
    assign(list);
    EXPECT_EQ(reg(32), 132);
    EXPECT_EQ(reg(33), 0);
}

TEST_F(PelorinAssignments, LetRegByStringAndItsResults) {
    makeScript();
    struct Case {
        const char* target;
        int value;
        int result;
    };
    // The order counts: R7 becomes 64 first, then BR7.1 adds 2 to make 66, and BR7.40 leaves that
    // as it is. F33 answers kLetLocalFlag, yet the flags word checked below holds only bit 3, from
    // F3.
    const Case cases[] = {
        {"R7", 64, PelorinSystem::kLetReg},      {"r8", 80, PelorinSystem::kLetReg},
        {"BR7.1", 1, PelorinSystem::kLetRegBit}, {"BR7.40", 1, PelorinSystem::kLetNone},
        {"BX7.1", 1, PelorinSystem::kLetNone},    {"S30", 3, PelorinSystem::kLetSreg},
        {"L2", 22, PelorinSystem::kLetLocalSreg}, {"F3", 1, PelorinSystem::kLetLocalFlag},
        {"F33", 1, PelorinSystem::kLetLocalFlag}, {"C1", 1, PelorinSystem::kLetNone},
        {"MG1", 1, PelorinSystem::kLetNone},      {"X", 1, PelorinSystem::kLetNone},
    };
    onScenario([&] {
        for (const Case& c : cases) {
            FCString target(c.target);
            // Without a holder the scenario's registers are written directly.
            EXPECT_EQ(pelorin_->letRegByString(target, c.value, nullptr), c.result) << c.target;
        }
        EXPECT_EQ(pelorin_->reg(7), 66);
        EXPECT_EQ(pelorin_->reg(8), 80);
        EXPECT_EQ(pelorin_->sreg(30), 3);
        EXPECT_EQ(pelorin_->loc_sreg(2), 22);
        EXPECT_EQ(pelorin_->loc_sreg(UxAdvSystem::kLocalFlags), 1 << 3);
        EXPECT_FALSE(pelorin_->checkSystemFlag(1));
        // With a holder, through it.
        FCString target("R9");
        // The value 9 is visible only through the holder, so both direct reads still give 0. In
        // the other direction, a direct write to register 10 is seen when it is read through the
        // holder.
        EXPECT_EQ(pelorin_->letRegByString(target, 9, holder_.get()), PelorinSystem::kLetReg);
        EXPECT_EQ(pelorin_->reg(9), 0);
        EXPECT_EQ(pelorin_->getRegEx(9, holder_.get()), 9);
        EXPECT_EQ(pelorin_->getRegEx(9, nullptr), 0);
        pelorin_->setRegEx(10, 5, nullptr);
        EXPECT_EQ(holder_->getReg(10), 5);
    });
}

}  // namespace
