// Conditions: alternatives and clauses, the words true and false, the
// operators of each code page (the full-width ones under 932, the ASCII
// ones under 936 and 1252), text register comparisons, @function clauses,
// the 24-alternative bound, the engine's own reading of empty texts, and
// the five register clauses of a record.
#include <gtest/gtest.h>

#include <string>

#include "system/tests/PelorinScriptTestSupport.h"

using script_test::ScopedCodePage;
using script_test::ScriptFixture;

namespace {

class PelorinConditions : public ScriptFixture {
protected:
    void prepare() {
        makeScript();
        setReg(1, 1);
        setReg(2, 2);
        setTreg(2, "abc");
        setTreg(3, "abd");
        setTreg(4, "15");
        setTreg(5, "abc");
    }
    bool engine(const std::string& text) {
        bool result = false;
        onScenario([&] { result = pelorin_->liteCheckConditionEngine(text.c_str(), *holder_); });
        return result;
    }
};

struct ConditionCase {
    const char* text;
    bool holds;
};

TEST_F(PelorinConditions, AsciiOperatorsOutsideCodePage932) {
    prepare();
    for (pf::UINT codePage : {1252u, 936u}) {
        ScopedCodePage page(codePage);
        const ConditionCase cases[] = {
            {"", true}, {"*", true}, {";", true}, {"R1==2;", true}, {"R1==2", false}, {"R1==1", true},
            {"R1==1 & R2==2", true}, {"R1==1 & R2==3", false}, {"R1==2;R2==2", true}, {"R1==2;R2==3", false},
            {"R1&&&R2==2", true}, {"R1==1&&R2==1", false},
            // A single "=" or "!" is no operator: the clause holds.
            {"R1=5", true}, {"R1!5", true},
            {"R1>=2", false}, {"R2>=2", true}, {"R1<=0", false}, {"R1!=1", false}, {"R1<2", true}, {"R1>1", false},
            {"R1<>2", true}, {"R2<>2", false}, {"\tR1 == R2 - 1", true}, {"R1*2==R2", true},
            {"true&false", false}, {"true & false", true}, {"R1==1&false", false}, {"R1==1 & false", true},
            {"true", true}, {"false", false}, {" false", true},
            // Text registers: quoted texts, other registers, values as text.
            {"T2==\"abc\"", true}, {"T2==\"abc", true}, {"T2==\"ab\"", false}, {"T2!=T3", true}, {"T2==T5", true},
            {"T2<T3", true}, {"T3<=T2", false}, {"T3>T2", true}, {"T4==15", true}, {"T4==R1", false},
            // Lower case t is no text register: the literal 0 against 1.
            {"t2==1", false}, {"t2==0", true},
            // A clause starting with a call holds when the call is not 0.
            {"@bitE(2'7'5)==0", true}, {"  @bitE(2'4'5)", false}, {"@bitC(2'1'1)&R1==2", false},
        };
        for (const ConditionCase& c : cases) EXPECT_EQ(condition(c.text), c.holds) << codePage << ": " << c.text;
    }
}

TEST_F(PelorinConditions, FullWidthOperatorsUnderCodePage932) {
    prepare();
    ScopedCodePage page(932);
    // ＝ ≠ ＜ ＞ ≦ ≧ in Shift-JIS.
    const std::string eq = "\x81\x81", ne = "\x81\x82", lt = "\x81\x83", gt = "\x81\x84", le = "\x81\x85",
                      ge = "\x81\x86";
    const ConditionCase asciiForms[] = {
        {"R1==2", true}, {"R1!=1", true}, {"R1<0", true}, {"R1==1;", true}, {"true&false", false},
        {"true & false", true}, {"t2==1", true},
    };
    for (const ConditionCase& c : asciiForms) EXPECT_EQ(condition(c.text), c.holds) << c.text;
    const struct {
        std::string text;
        bool holds;
    } cases[] = {
        {"R1" + eq + "1", true}, {"R1" + eq + "2", false}, {"R1 " + eq + eq + " 1 ", true}, {eq + "R1" + eq + "1", true},
        {"R1" + ne + "1", false}, {"R1" + lt + "2", true}, {"R1" + gt + "1", false}, {"R1" + le + "1", true},
        {"R1" + ge + "2", false}, {"R2" + eq + "R1+1", true}, {"R1" + eq + "1" + eq + "5", true},
        {"R1" + eq + "2;R2" + eq + "2", true}, {"R1" + eq + "1 & R2" + eq + "3", false},
        {"T2" + eq + "\"abc\"", true}, {"T2" + ne + "T3", true}, {"T4" + eq + "15", true}, {"T2" + lt + "T3", true},
        {"t2" + eq + "1", false}, {"t2" + eq + "0", true},
    };
    for (const auto& c : cases) EXPECT_EQ(condition(c.text), c.holds) << c.text;
}

TEST_F(PelorinConditions, EngineAndAlternativeBound) {
    prepare();
    ScopedCodePage page(1252);
    EXPECT_FALSE(engine(""));
    EXPECT_TRUE(engine("*"));
    EXPECT_TRUE(engine(";"));
    std::string many;
    for (int i = 0; i < 24; ++i) many += "false;";
    EXPECT_FALSE(engine(many + "true"));
    EXPECT_TRUE(engine(many.substr(0, many.size() - 6) + "true;true"));
    onScenario([&] {
        EXPECT_TRUE(pelorin_->liteCheckConditionSub(FCString(""), *holder_));
        EXPECT_TRUE(pelorin_->liteCheckConditionSub(FCString("&&"), *holder_));
        EXPECT_FALSE(pelorin_->liteCheckConditionSub(FCString("R1==1&R2==1"), *holder_));
    });
}

// A record condition: clause k in ints 1 + 3k (kind), 2 + 3k (register)
// and 3 + 3k (operator), its value in string k.
struct RecordClause {
    int kind;
    int number;
    int op;
    const char* value;
};

TEST_F(PelorinConditions, RecordClauses) {
    prepare();
    setReg(5, 5);
    onScenario([&] { pelorin_->sreg(kLocalBase + 3, 9); });
    const RecordClause none{-1, 0, 0, ""};
    const struct {
        RecordClause first;
        RecordClause second;
        bool holds;
    } cases[] = {
        // A negative kind is no clause; the next one is still tested.
        {none, none, true}, {none, {0, 5, 0, "4"}, false}, {none, {0, 5, 0, "5"}, true},
        {{0, 5, 2, "3"}, none, true}, {{0, 5, 2, "5"}, none, false}, {{0, 5, 3, "5"}, none, true},
        {{0, 5, 4, "R5"}, none, true}, {{0, 5, 5, "5"}, none, false}, {{0, 5, 1, "4"}, none, true},
        {{0, 5, 9, "4"}, none, true},
        {{1, 1000003, 0, "9"}, none, true}, {{1, 1000003, 0, "8"}, none, false},
        {{2, 2, 0, "abc"}, none, true}, {{2, 2, 0, "ab"}, none, false}, {{2, 2, 1, "ab"}, none, true},
        {{2, 2, 2, "zzz"}, none, true}, {{3, 2, 0, "x"}, {0, 1, 0, "1"}, true}, {{3, 2, 0, "x"}, {0, 1, 0, "2"}, false},
    };
    onScenario([&] {
        for (const auto& c : cases) {
            CMD_DATA record;
            record.code = CMD_DATA::makeCode(PelorinSystem::kCmdJump, 16, 5, 0);
            for (int k = 0; k < 5; ++k) {
                const RecordClause& clause = k == 0 ? c.first : (k == 1 ? c.second : none);
                record.ints[1 + 3 * k] = clause.kind;
                record.ints[2 + 3 * k] = clause.number;
                record.ints[3 + 3 * k] = clause.op;
                record.strings[k] = clause.value;
            }
            EXPECT_EQ(pelorin_->liteCheckCondition(record, *holder_), c.holds)
                << c.first.kind << "/" << c.first.op << "/" << c.first.value << " then " << c.second.kind << "/"
                << c.second.value;
        }
    });
}

}  // namespace
