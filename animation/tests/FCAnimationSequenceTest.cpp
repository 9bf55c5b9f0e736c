// The sequence language: the steps, positions and commands of sample
// texts, the malformed texts that must give bounded steps (with mutation
// fuzzing of the scanner), the state kept across texts, and the stream
// form.
#include "animation/FCAnimationSequence.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

constexpr int E = FCAnimationSequence::kEmpty;
constexpr int END = FCAnimationSequence::kEnded;
constexpr int CMD = FCAnimationSequence::kCommand;

std::vector<int> stepsOf(FCAnimationSequence& sequence, int count, bool repeatLast) {
    std::vector<int> steps;
    for (int i = 0; i < count; ++i) steps.push_back(sequence.step(repeatLast));
    return steps;
}

struct StepCase {
    const char* text;
    int stopAtEnd;
    bool repeatLast;
    std::vector<int> steps;
};

TEST(FCAnimationSequence, StepsOfSampleTexts) {
    const StepCase cases[] = {
        {"a.c.b", 0, false, {0, E, 2, E, 1, 0, E, 2}},
        {"a.c.b", 0, true, {0, 0, 2, 2, 1, 0, 0, 2}},
        {"3[ab]c", 1, false, {0, 1, 0, 1, 0, 1, 2, END, END, END}},
        {"3[ab]c", 1, true, {0, 1, 0, 1, 0, 1, 2, 2, 2}},
        {"2[a2[b]]", 0, false, {0, 1, 1, 0, 1, 1, 0, 1, 1}},
        {"<1>ab", 0, false, {26, 27, 26, 27}},
        {"ab<1>cd", 0, false, {0, 1, 28, 29, 26, 27, 28, 29}},
        {"a#9(12)b", 0, false, {0, CMD, 1}},
        {"0[ab]", 1, false, {0, 1, 0, 1, 0, 1, 0, 1}},
        {"AbZ", 1, false, {0, 1, 25, END}},
        {"a b", 1, false, {0, E, 1, END}},
        {"2[a]b", 0, false, {0, 0, 1, 0, 0, 1}},
    };
    for (const StepCase& c : cases) {
        FCAnimationSequence sequence;
        sequence.setSequence(c.text, c.stopAtEnd);
        EXPECT_EQ(stepsOf(sequence, static_cast<int>(c.steps.size()), c.repeatLast), c.steps)
            << c.text << " stop " << c.stopAtEnd << " repeatLast " << c.repeatLast;
    }
}

TEST(FCAnimationSequence, PositionAndMotion) {
    FCAnimationSequence sequence;
    sequence.setSequence("(10,20)a{2,0}bc", 1);
    // result, step x, step y after each step.
    const int expected[][3] = {{E, 10, 20}, {0, 10, 20}, {E, 12, 20}, {1, 14, 20}, {2, 16, 20}, {END, 16, 20}};
    for (const auto& e : expected) {
        EXPECT_EQ(sequence.step(false), e[0]);
        EXPECT_EQ(sequence.getStepX(), e[1]);
        EXPECT_EQ(sequence.getStepY(), e[2]);
    }
    EXPECT_EQ(sequence.getX(), 0) << "the end of the text puts the position back";
    EXPECT_EQ(sequence.getDx(), 2) << "the motion stays";

    // Signs and blanks inside the brackets; a part without a number keeps
    // its value.
    sequence.setSequence("( -5 , +7 )a(,3)b{-1,}c", 1);
    EXPECT_EQ(sequence.step(false), E);
    EXPECT_EQ(sequence.step(false), 0);
    EXPECT_EQ(sequence.getStepX(), -5);
    EXPECT_EQ(sequence.getStepY(), 7);
    EXPECT_EQ(sequence.step(false), E);
    EXPECT_EQ(sequence.getStepX(), -5) << "x kept";
    EXPECT_EQ(sequence.getStepY(), 3);
    EXPECT_EQ(sequence.step(false), 1);
    EXPECT_EQ(sequence.step(false), E);
    EXPECT_EQ(sequence.getDx(), -1);
    EXPECT_EQ(sequence.getDy(), 0) << "dy kept";
    EXPECT_EQ(sequence.step(false), 2);
    EXPECT_EQ(sequence.getStepX(), -7);
}

TEST(FCAnimationSequence, Commands) {
    struct CommandCase {
        const char* text;
        int stepsBefore;  // steps before the command step
        int command;
        int parameters[4];
    };
    const CommandCase cases[] = {
        {"a#9(12)b", 1, 9, {12, 0, 0, 0}},
        {"a#9(1 2)b", 1, 9, {1, 2, 0, 0}},
        {"a#7(1 2 3 4 5)b", 1, 7, {1, 2, 3, 4}},
        {"a#3b", 1, 3, {0, 0, 0, 0}},
        {"a#9(1,2)b", 1, 9, {1, 0, 0, 0}},
        // Opening the text, the command is cleared after the first scan.
        {"#9(1,2)a", 0, 0, {0, 0, 0, 0}},
    };
    for (const CommandCase& c : cases) {
        FCAnimationSequence sequence;
        sequence.setSequence(c.text, 1);
        for (int i = 0; i < c.stepsBefore; ++i) sequence.step(false);
        EXPECT_EQ(sequence.step(false), CMD) << c.text;
        EXPECT_EQ(sequence.getCommand(), c.command) << c.text;
        for (int p = 0; p < 4; ++p) EXPECT_EQ(sequence.getParameter(p), c.parameters[p]) << c.text << " " << p;
        EXPECT_EQ(sequence.step(false), c.stepsBefore == 0 ? 0 : 1) << "the scan resumes after the \")\": " << c.text;
    }
}

TEST(FCAnimationSequence, NewTextsRewindsAndTheStateTheyKeep) {
    FCAnimationSequence sequence;
    EXPECT_EQ(sequence.step(false), E) << "no text: empty steps";
    EXPECT_EQ(sequence.getLastFrame(), -1);

    sequence.setSequence("<2>{1,1}ab", 1);
    EXPECT_EQ(stepsOf(sequence, 4, false), (std::vector<int>{E, 52, 53, END}));
    EXPECT_EQ(sequence.getLastFrame(), 53);
    EXPECT_EQ(sequence.step(true), 53) << "ended, repeating the last frame";

    // A new text keeps bank and motion; the last frame goes.
    sequence.setSequence("c", 0);
    EXPECT_EQ(sequence.getLastFrame(), -1);
    EXPECT_EQ(sequence.getBank(), 2);
    EXPECT_EQ(sequence.step(false), 54);
    EXPECT_EQ(sequence.getStepX(), 1) << "the motion went on (position reset at the end)";

    // Rewind: from the start, position and step position back to 0.
    sequence.setSequence("a(5,5)b", 1);
    EXPECT_EQ(stepsOf(sequence, 4, false), (std::vector<int>{52, E, 53, END}));
    sequence.rewind();
    EXPECT_EQ(sequence.getStepX(), 0);
    EXPECT_EQ(sequence.step(false), 52);
    EXPECT_EQ(sequence.getStepX(), 0) << "motion cleared by the position token before";

    // Null is ".": one empty step, then the end.
    sequence.setSequence(nullptr, 1);
    EXPECT_STREQ(sequence.getText().getText(), ".");
    EXPECT_EQ(stepsOf(sequence, 2, false), (std::vector<int>{E, END}));

    // Rewinding an empty text does nothing.
    sequence.setSequence("", 1);
    EXPECT_EQ(sequence.step(false), END);
    sequence.rewind();
    EXPECT_EQ(sequence.step(false), END);
}

TEST(FCAnimationSequence, MalformedTextsGiveBoundedSteps) {
    // Each text, looping and stopping at the end: 50 steps return, with
    // the results listed for the first ones.
    struct MalformedCase {
        const char* text;
        std::vector<int> looping;
        std::vector<int> stopping;
    };
    const MalformedCase cases[] = {
        {"", {E, E, E}, {END, END}},
        {"<1>", {E, E, E}, {END, END}},
        {"0[<1>]", {E, E, E}, {E, E, E}},
        {"]", {E, E, E}, {E, E, E}},
        {"3", {E, E}, {END, END}},
        {"a3", {0, E, E}, {0, END, END}},
        {"(5,", {E, E}, {E, END}},
        {"#9(1", {CMD, CMD}, {CMD, END}},
        {"<", {E, E}, {END, END}},
        {"a]]b", {0, 0, 0}, {0, 0, 0}},
        {"999999999999[a]", {0, 0, 0}, {0, 0, 0}},
        {"<99999999999>z", {INT32_MAX, INT32_MAX}, {INT32_MAX, END}},
        {"(99999999999,-99999999999)a", {E, 0}, {E, 0}},
        {"2000000[<1>]a", {E, E}, {E, E}},
    };
    for (const MalformedCase& c : cases) {
        for (int stop : {0, 1}) {
            const std::vector<int>& expected = stop != 0 ? c.stopping : c.looping;
            FCAnimationSequence sequence;
            sequence.setSequence(c.text, stop);
            EXPECT_EQ(stepsOf(sequence, static_cast<int>(expected.size()), false), expected)
                << "\"" << c.text << "\" stop " << stop;
            stepsOf(sequence, 50, stop != 0);
        }
    }
}

// Motions near the largest numbers, as scenario or save data may hold them:
// the position stops at the ends of int instead of wrapping (a motion of
// the largest int once overflowed on the second frame).
TEST(FCAnimationSequence, LargeMotionsStopAtTheEndsOfInt) {
    struct MotionCase {
        const char* text;
        int steps;
        int x;  // step x and y after the steps
        int y;
    };
    const MotionCase cases[] = {
        {"n{9695656656", 4, INT32_MAX, 0},
        {"{-99999999999,99999999999}aa", 3, INT32_MIN, INT32_MAX},
        {"(2147483647,-2147483647){1,-1}aa", 3, INT32_MAX, INT32_MIN},
        {"{2147483647,2147483647}3[a]{-2147483647,-2147483647}aaa", 5, 0, 0},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.text);
        FCAnimationSequence sequence;
        sequence.setSequence(c.text, 0);
        stepsOf(sequence, c.steps, false);
        EXPECT_EQ(sequence.getStepX(), c.x);
        EXPECT_EQ(sequence.getStepY(), c.y);
        stepsOf(sequence, 50, true);
    }
}

TEST(FCAnimationSequence, LongRepeatsOfNothingEndInEmptySteps) {
    // 10000 passes over a bank reach the frame after a few budgets of
    // empty steps.
    FCAnimationSequence sequence;
    sequence.setSequence("10000[<1>]a", 1);
    int steps = 0;
    int result = E;
    while (result == E && steps < 100) {
        result = sequence.step(false);
        ++steps;
    }
    EXPECT_EQ(result, 26);
    EXPECT_GT(steps, 1);
}

// Damaged sequence texts: every byte kind the language knows, inserted,
// replaced and cut, must step without reading past the text (the address
// sanitizer watches the copies) and without hanging.
TEST(FCAnimationSequenceFuzz, DamagedTextsStepWithinBounds) {
    const std::string seeds[] = {"a.c.b", "3[ab]c", "2[a2[b]]", "<1>ab", "a#9(12)b", "(10,20)a{2,0}bc",
                                 "0[ab]", "#9(1,2)a", "ab<1>cd", "4[(1,2)a{-3,+4}b#9(7 8)c]d"};
    const char alphabet[] = "0123456789[]<>(){}#,.-+ \tazAZ";
    std::mt19937 gen(1105);
    for (int i = 0; i < 4000; ++i) {
        std::string text = seeds[gen() % std::size(seeds)];
        const unsigned edits = 1 + gen() % 4;
        for (unsigned e = 0; e < edits; ++e) {
            const std::size_t at = text.empty() ? 0 : gen() % (text.size() + 1);
            const char c = alphabet[gen() % (sizeof alphabet - 1)];
            switch (gen() % 4) {
            case 0:
                text.insert(at, 1, c);
                break;
            case 1:
                if (at < text.size()) text[at] = c;
                break;
            case 2:
                text.resize(std::min(at, text.size()));
                break;
            default:
                if (at < text.size()) text.erase(at, 1 + gen() % 3);
                break;
            }
        }
        // A heap copy of exactly the text's length.
        std::vector<char> exact(text.begin(), text.end());
        exact.push_back('\0');
        FCAnimationSequence sequence;
        sequence.setSequence(exact.data(), static_cast<int>(gen() % 2));
        for (int s = 0; s < 40; ++s) {
            const int r = sequence.step(gen() % 2 == 0);
            ASSERT_GE(r, CMD) << "\"" << text << "\"";
        }
        if (gen() % 4 == 0) sequence.rewind();
        sequence.step(false);
    }
}

TEST(FCAnimationSequence, SaveAndLoadRoundTrip) {
    TempDrive drive('T');
    {
        FCAnimationSequence sequence;
        sequence.setSequence("3[ab]#9(4)c", 1);
        sequence.step(false);
        FCFile file;
        file.openAlways("T:\\seq.bin");
        sequence.save(file);
    }
    FCFile file;
    file.openReadWrite("T:\\seq.bin");
    EXPECT_EQ(file.getSize(), 12u + 12u + 4u) << "string record and the flag";
    FCAnimationSequence copy;
    copy.load(file);
    EXPECT_STREQ(copy.getText().getText(), "3[ab]#9(4)c");
    EXPECT_EQ(copy.getStopAtEnd(), 1);
    EXPECT_EQ(stepsOf(copy, 3, false), (std::vector<int>{0, 1, 0})) << "from the start";

    // A cut record leaves the sequence as it was.
    ASSERT_TRUE(file.setSize(20));
    file.seek(pf::FILE_BEGIN, 0);
    FCAnimationSequence untouched;
    untouched.setSequence("z", 0);
    untouched.load(file);
    EXPECT_STREQ(untouched.getText().getText(), "z");
}

}  // namespace
