// What the command handlers share: the instant rule under each of its
// three conditions, the variant thresholds of the code word, the special
// parameter values, a parameter list read past its end, and the trace
// lines of a command under each trace bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/DebugCapture.h"
#include "system/CommandFields.h"
#include "system/tests/PelorinExecTestSupport.h"

using exec_test::ExecTestPelorin;

namespace {

// What the skip corrections gave while a condition held.
struct FrameCorrections {
    int asInt = 0;
    pf::ULONG asDword = 0;
    pf::DWORD effect = 0;
    bool instant = false;

    // Compares all four members, which lets one EXPECT_EQ cover every correction, and whole
    // vectors of them too.
    bool operator==(const FrameCorrections&) const = default;
};

// Googletest prints values through this operator when a check fails; it must stay in the namespace
// of the struct to be found.
std::ostream& operator<<(std::ostream& out, const FrameCorrections& c) {
    return out << "{" << c.asInt << ", " << c.asDword << ", " << c.effect << ", " << c.instant << "}";
}

// The values follow the order of the struct's members. In each skip call the first argument is the
// normal value and the second the one for instant running; 0xFFFFFFF0 has its top bit set, so a
// cut to the signed range would show.
FrameCorrections frameCorrectionsOf(const PelorinSystem& system) {
    return {system.correctSkipInt(500, 7), system.correctSkipDword(0xFFFFFFF0u, 9u), system.effectTime(500),
            system.isInstant()};
}

// Outside the instant rule everything passes through unchanged; under it the second arguments come
// back and an effect takes no time.
const FrameCorrections kFrameNormal{500, 0xFFFFFFF0u, 500, false};
const FrameCorrections kFrameInstant{7, 9u, 0, true};

class PelorinFrame : public exec_test::ExecFixture {};

// Covers the two conditions that can be switched directly; the third, a load replay, needs a
// running script and has the next test.
TEST_F(PelorinFrame, InstantRuleUnderEachCondition) {
    makeExec();
    const struct {
        const char* name;
        void (*set)(PelorinSystem&, bool);
    } conditions[] = {
        {"skip mode", [](PelorinSystem& s, bool on) { s.setUISkip(on); }},
        {"skip block",
         [](PelorinSystem& s, bool on) {
             // Both calls are needed: the mode arms the block and the second call says it is being
             // skipped. The mode alone changes nothing, as the end of the test shows.
             s.setSkipBlockMode(on ? 1 : 0);
             s.setSkipBlock(on);
         }},
    };
    onScenario([&] {
        EXPECT_EQ(frameCorrectionsOf(*exec_), kFrameNormal);
        for (const auto& c : conditions) {
            c.set(*exec_, true);
            EXPECT_EQ(frameCorrectionsOf(*exec_), kFrameInstant) << c.name;
            // Switched off again before the next entry, so each condition is seen working alone.
            c.set(*exec_, false);
            EXPECT_EQ(frameCorrectionsOf(*exec_), kFrameNormal) << c.name;
        }
        // A skip block armed but not being skipped is no condition.
        exec_->setSkipBlockMode(1);
        EXPECT_EQ(frameCorrectionsOf(*exec_), kFrameNormal);
        exec_->setSkipBlockMode(0);
    });
}

TEST_F(PelorinFrame, InstantRuleDuringALoadReplay) {
    // The replay runs up to record 2, where it ends.
    assemble("replay", "COMMENT\nCOMMENT\nCOMMENT\n");
    makeExec();
    std::vector<FrameCorrections> seen;
    // Called once for each record run, so the vector ends up with one entry per COMMENT: records 0
    // and 1 still within the replay, record 2 already normal.
    exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA&) { seen.push_back(frameCorrectionsOf(system)); };
    run("replay", 0, 2);
    const std::vector<FrameCorrections> expected = {kFrameInstant, kFrameInstant, kFrameNormal};
    EXPECT_EQ(seen, expected);
}

// The top four bits of the code are the variant: 0x4FFFFFFF is 4 whatever its lower 28 bits hold.
// The pairs sit on both sides of a step to show that.
TEST_F(PelorinFrame, VariantThresholdsOfTheCodeWord) {
    const struct {
        std::uint32_t code;
        int newest;  // the highest variant the record is from
    } cases[] = {
        {0x00000000u, 0}, {0x0FFFFFFFu, 0}, {0x10000000u, 1}, {0x2FFFFFFFu, 2}, {0x30000000u, 3},
        {0x4FFFFFFFu, 4}, {0x50000000u, 5}, {0x7FFFFFFFu, 7}, {0x80000000u, 8}, {0xFFFFFFFFu, 15},
    };
    for (const auto& c : cases) {
        CMD_DATA record;
        record.code = c.code;
        // 16 is more than four bits can hold, so it must be false for every code, and 0 must be
        // true for every code.
        for (int variant = 0; variant <= 16; ++variant)
            EXPECT_EQ(PelorinSystem::isVariantFrom(record, variant), variant <= c.newest)
                << std::hex << c.code << std::dec << " from " << variant;
    }
}

TEST_F(PelorinFrame, SpecialParameterValues) {
    EXPECT_EQ(PelorinSystem::kParamNotGiven, -12345);
    EXPECT_TRUE(PelorinSystem::isNullName(FCString("NULL")));
    // The match is exact: case, a trailing blank, a missing letter or a path in front each make it
    // an ordinary name.
    for (const char* text : {"", "null", "NULL ", "NUL", "res\\NULL"})
        EXPECT_FALSE(PelorinSystem::isNullName(FCString(text))) << text;
    // The mark is the single bit 0x20000000, not a limit: 0xDFFFFFFF is larger but has that bit
    // clear and is kept, while 0x200001F4, which is 500 with the bit, gives 0.
    const struct {
        pf::DWORD time;
        pf::DWORD given;
    } times[] = {{0, 0},         {500, 500},        {0x20000000u, 0},        {0x200001F4u, 0},
                 {0x1FFFFFFFu, 0x1FFFFFFFu}, {0xDFFFFFFFu, 0xDFFFFFFFu}, {0xFFFFFFFFu, 0}};
    for (const auto& t : times) EXPECT_EQ(PelorinSystem::givenTime(t.time), t.given) << std::hex << t.time;
    makeExec();
    onScenario([&] {
        // The system is not running instantly here, so the 0 comes from the mark alone.
        EXPECT_EQ(exec_->effectTime(0x200001F4u), 0u);
        EXPECT_EQ(exec_->effectTime(1500), 1500u);
    });
}

TEST_F(PelorinFrame, FieldsPastTheListReadZeroAndEmpty) {
    // A handler that reads eight fields of a record that holds four.
    assemble("fields", "COMMENT/3 | \"0x1F,0b101,31,abc\"\n");
    makeExec();
    std::vector<int> numbers;
    std::vector<std::string> texts;
    // A value that no record can give, so a trace that is never called is noticed.
    int filled = -1;
    exec_->onTrace = [&](ExecTestPelorin&, const CMD_DATA& record) {
        const CommandFields f(record.strings[0], 8);
        filled = f.filled();
        // Runs from -1 to count() inclusive, ten reads for eight fields, so one index before the
        // list and one behind it are tried as well.
        for (int i = -1; i <= f.count(); ++i) {
            numbers.push_back(f.toInt(i));
            texts.push_back(f.text(i).getText());
        }
        EXPECT_EQ(f.toULong(0), 31u);
    };
    run("fields");
    EXPECT_EQ(filled, 4);
    // Hex 0x1F reads as 31 and binary 0b101 as 5; "abc" is no number and reads as 0, the same as a
    // field that is not there.
    const std::vector<int> expectedNumbers = {0, 31, 5, 31, 0, 0, 0, 0, 0, 0};
    const std::vector<std::string> expectedTexts = {"", "0x1F", "0b101", "31", "abc", "", "", "", "", ""};
    EXPECT_EQ(numbers, expectedNumbers);
    EXPECT_EQ(texts, expectedTexts);
    // No fields at all.
    const CommandFields none(FCString("1,2"), 0);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.toInt(0), 0);
}

TEST_F(PelorinFrame, CommandInfoLinesOnlyWhileTracing) {
    // Either of the bits 0x1 and 0x10000 is enough. 0xFFFEFFFE has every bit except those two and
    // must stay silent.
    const struct {
        std::uint32_t mode;
        bool traced;
    } modes[] = {{0, false}, {0x1, true}, {0x10000, true}, {0x10001, true}, {0xFFFEFFFEu, false}};
    makeExec();
    for (const auto& m : modes) {
        // A new capture for each mode, so lines of the mode before cannot be counted again.
        platform::testing::DebugCapture capture;
        onScenario([&] {
            exec_->setLiteDebugMode(m.mode);
            // The number is padded to four digits but not cut: 7 gives [0007] and 12345 stays
            // whole. A null second text adds nothing to the line.
            exec_->directCommandInfo(7, "CHANGE: ", "next");
            exec_->directCommandInfoN(12345, "ID:", -3);
            exec_->directCommandInfo(0, "plain", nullptr);
        });
        const std::vector<std::string> expected =
            m.traced ? std::vector<std::string>{"[0007] CHANGE: next\n", "[12345] ID:-3\n", "[0000] plain\n"}
                     : std::vector<std::string>{};
        EXPECT_EQ(capture.lines(), expected) << std::hex << m.mode;
    }
}

}  // namespace
