// A key press during a wait: the bound action and its debug lines, the
// built-in keys, and the action results as the waits read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/DebugCapture.h"
#include "platform/windows/Keyboard.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// The actions run through the action rows, with the answer they give.
struct KeyActionRun {
    // The template argument of the row that ran, so it shows which row the lookup picked whatever
    // the parameters say.
    int id;
    unsigned long flags;
    int a;
    // Holds "-" when the action came without a text, which keeps a null text apart from an empty
    // one.
    std::string text;
};
// Global because the rows are plain functions with no place for a fixture pointer. The fixture's
// constructor empties it, and tests that loop over cases empty it again before each one.
std::vector<KeyActionRun> keyActionRuns;
// Differs from -1, the result of a press that ran no row, so the result alone tells the two apart.
constexpr int kKeyActionAnswer = 4101;

// One instance for each id. It copies the parameters, since nothing here shows that they outlive
// the call.
template <int Id>
int keyActionRecord(PelorinSystem& /*system*/, PelorinActionParams* params) {
    keyActionRuns.push_back({Id, static_cast<unsigned long>(params->flags), params->p0,
                             params->s0 != nullptr ? params->s0 : "-"});
    return kKeyActionAnswer;
}
// Ids 32 and 33 are the ones the built-in keys 8 and 81 run; 111 to 113 are free for the tests'
// own bindings. A null answer means that the id has no row.
SystemServices::ActionRow keyActionRows(int id) {
    switch (id) {
        case 32: return &keyActionRecord<32>;
        case 33: return &keyActionRecord<33>;
        case 111: return &keyActionRecord<111>;
        case 112: return &keyActionRecord<112>;
        case 113: return &keyActionRecord<113>;
        default: return nullptr;
    }
}

class PelorinKeyAction : public kbq_test::PelorinLoadFixture {
protected:
    // The order matters: the rows must be installed before makePelorin, because the action table
    // reads them only once. Debug mode bit 0 then turns on the lines that press() captures.
    PelorinKeyAction() : previousRows_(SystemServices::installActionRows(&keyActionRows)) {
        keyActionRuns.clear();
        makePelorin();
        pelorin_->setLiteDebugMode(0x1);
    }
    ~PelorinKeyAction() override { SystemServices::installActionRows(previousRows_); }

    // The mask is a set of situation bits: 0x2 lets the action run in situation 2 and makes
    // situation 1 a mask skip. The fixed 9 arrives in the row as p0.
    void bind(int key, std::uint32_t mask, int id, const char* text = nullptr) {
        PelorinShortcutParam p;
        p.create(key, mask, PelorinAction(id, 9, 0, 0, 0, text));
        onScenario([&] { pelorin_->setDefineKeyAction(p); });
    }
    // The result, with decided and the debug lines.
    int press(int key, int situation, int& decided, std::vector<std::string>& lines) {
        // Created just before the press, so it holds the lines of this press alone, not those of
        // earlier ones.
        platform::testing::DebugCapture capture;
        int result = 0;
        onScenario([&] { result = pelorin_->defaultKeyAction(key, situation, decided, nullptr); });
        lines = capture.lines();
        return result;
    }

    // Set in the initialiser list by the same call that installs the test's rows; the destructor
    // puts these rows back for later tests.
    SystemServices::ActionRows previousRows_;
};

TEST_F(PelorinKeyAction, ABindingRunsInItsSituationsAndAMaskSkipFallsThrough) {
    bind(65, 0x2, 111, "t");
    // Its mask admits situation 1, so if the search went on after the mask skip of the plain key,
    // a run of 112 would be recorded.
    bind(65 | PelorinShortcutParam::kShift, 0x1, 112);
    bind(13, 0x2, 113);
    int decided = 0;
    std::vector<std::string> lines;
    EXPECT_EQ(press(65, 2, decided, lines), kKeyActionAnswer);
    EXPECT_EQ(lines, (std::vector<std::string>{"KEY START ---- 0x00000041\n", "  ACTION 111...", "  done\n"}));
    ASSERT_EQ(keyActionRuns.size(), 1u);
    EXPECT_EQ(keyActionRuns[0].id, 111);
    EXPECT_EQ(keyActionRuns[0].flags, 2u) << "the situation goes as the flags";
    EXPECT_EQ(keyActionRuns[0].a, 9);
    EXPECT_EQ(keyActionRuns[0].text, "t");

    EXPECT_EQ(press(65, 1, decided, lines), -1);
    EXPECT_EQ(lines, (std::vector<std::string>{"KEY START ---- 0x00000041\n", "  ACTION 111...", "  mask skip\n",
                                               "  default others\n", "---- end\n"}))
        << "the first match ends the search: the Shift binding is not tried";
    // Still the one run from the first press: the skipped press added none.
    EXPECT_EQ(keyActionRuns.size(), 1u);

    EXPECT_EQ(press(13, 1, decided, lines), -1);
    EXPECT_EQ(decided, 1) << "a skipped Return still advances the message";
    EXPECT_EQ(lines, (std::vector<std::string>{"KEY START ---- 0x0000000d\n", "  ACTION 113...", "  mask skip\n",
                                               "  default space\n", "---- end\n"}));

    pelorin_->setLiteDebugMode(0);
    EXPECT_EQ(press(65, 2, decided, lines), kKeyActionAnswer);
    EXPECT_TRUE(lines.empty()) << "the lines only in debug mode";
}

TEST_F(PelorinKeyAction, TheBuiltInKeysByKeyAndSituation) {
    struct Case {
        int key;
        int situation;
        int decided;
        int action;
    };
    // An action of -1 means that no row runs. For example, key 8 in situation 1 runs action 32 and
    // leaves decided at 0, while in situation 2 it runs nothing and the result is -1.
    const Case cases[] = {
        {13, 1, 1, -1}, {32, 1, 1, -1}, {34, 1, 1, -1}, {88, 1, 1, -1}, {17, 1, 1, -1}, {32, 2, 0, -1},
        {17, 4, 0, -1}, {8, 1, 0, 32},  {81, 1, 0, 33}, {8, 2, 0, -1},  {81, 16, 0, -1}, {70, 1, 0, -1},
    };
    for (const Case& c : cases) {
        keyActionRuns.clear();
        int decided = 0;
        std::vector<std::string> lines;
        const int result = press(c.key, c.situation, decided, lines);
        EXPECT_EQ(decided, c.decided) << c.key << " in " << c.situation;
        EXPECT_EQ(result, c.action >= 0 ? kKeyActionAnswer : -1) << c.key << " in " << c.situation;
        // Asserted rather than expected, since the next check reads the first run.
        ASSERT_EQ(keyActionRuns.size(), c.action >= 0 ? 1u : 0u) << c.key;
        if (c.action >= 0) {
            EXPECT_EQ(keyActionRuns[0].id, c.action);
        }
    }
}

TEST(PelorinRetInterpret, ResultsAsTheWaitsReadThem) {
    struct Case {
        int situation;
        int result;
        int decided;
        int extra;
        int returned;
    };
    // A decided of 7 means the call left it alone. Result 4101 sets decided to 1 in situation 1
    // but leaves the 7 in situation 2, and both return -1; 4105, 4106 and 3 come back unchanged.
    const Case cases[] = {
        {1, 4096, 0, 0, -1},   {1, 4102, 0, 0, -1},   {1, 4097, 1, 0, -1},   {2, 4098, 1, 0, -1},
        {1, 4099, 1, 1, -1},   {4, 4100, 1, 2, -1},   {1, 4101, 1, 0, -1},   {2, 4101, 7, 0, -1},
        {1, 4106, 1, 0, 4106}, {1, 4105, 7, 0, 4105}, {1, 3, 7, 0, 3},       {1, -1, 7, 0, -1},
    };
    for (const Case& c : cases) {
        int decided = 7;
        int extra = 0;
        EXPECT_EQ(PelorinSystem::defaultRetInterpret(c.situation, c.result, decided, extra), c.returned) << c.result;
        EXPECT_EQ(decided, c.decided) << c.result << " in " << c.situation;
        EXPECT_EQ(extra, c.extra) << c.result;
    }
}

TEST_F(PelorinKeyAction, AnIdWithoutARowAnswersNothingToDoAndTheTableKeepsItsRows) {
    int result = 0;
    onScenario([&] { result = pelorin_->action(404, 1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
    onScenario([&] { result = pelorin_->action(114, 1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_EQ(result, PelorinSystem::kActionNothing) << "an id without a row";
    EXPECT_TRUE(keyActionRuns.empty());
    // The rows are read once, when the table is filled.
    SystemServices::installActionRows(nullptr);
    // Row 111 still answers although no rows are installed any more; the fixture's destructor
    // later restores the earlier ones.
    onScenario([&] { result = pelorin_->action(111, 1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_EQ(result, kKeyActionAnswer);
    EXPECT_EQ(keyActionRuns.size(), 1u);
}

}  // namespace

// The modifiers are those the key carries (held when it went down): Shift
// with the key finds A before Shift+A (ascending key words), and Shift+A
// alone; a key without Shift never runs Shift+A's, whatever is held now.
TEST_F(PelorinKeyAction, TheModifiersAreThoseTheKeyCarries) {
    const int shiftA = 65 | PelorinShortcutParam::kShift;
    bind(shiftA, 0x1, 112);
    bind(65, 0x1, 111);
    int decided = 0;
    std::vector<std::string> lines;
    EXPECT_EQ(press(shiftA, 1, decided, lines), kKeyActionAnswer);
    // Binding the same key again with id -1 puts the plain key's action out of play, so the last
    // press can get through to the Shift binding.
    bind(65, 0x1, -1);
    pf::setKeyState(pf::VK_SHIFT, true);
    EXPECT_EQ(press(65, 1, decided, lines), -1) << "Shift held now, but not with the key";
    // The key states are not part of the fixture, so they are cleared here; the last press then
    // has Shift only in its key word.
    pf::clearKeyStates();
    EXPECT_EQ(press(shiftA, 1, decided, lines), kKeyActionAnswer) << "Shift let go since the key went down";
    // Three presses but two runs: the first gave 111, the middle one nothing, the last 112.
    ASSERT_EQ(keyActionRuns.size(), 2u);
    EXPECT_EQ(keyActionRuns[0].id, 111);
    EXPECT_EQ(keyActionRuns[1].id, 112);
}
