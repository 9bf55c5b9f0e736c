// The script dialogs' definitions and the system object's answers over
// them: the record, the list that keeps the first definition of an id, and
// dialog and system_dialog mapping the button a stand-in loop reports to
// the caller's answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/DebugCapture.h"
#include "system/PelorinDialogParam.h"
#include "system/SystemServices.h"
#include "system/tests/KbqTestSupport.h"
#include "system/tests/TwoButtonDialog.h"

namespace {

using dialog_test::twoButtons;

TEST(PelorinDialogParam, RecordKeepsWhatTheDefinitionSays) {
    PelorinDialogParam d;
    EXPECT_FALSE(d.isValid());
    EXPECT_EQ(d.autoValue(), -1);
    EXPECT_EQ(d.bgName(), nullptr);

    d = twoButtons(4);
    // Buttons are numbered 0 to 2, so this call is ignored and siName(3) stays null.
    d.setSelectItem(3, 99, 1, 1, "ignored.png");
    EXPECT_TRUE(d.isValid());
    EXPECT_EQ(d.yesValue(), 11);
    EXPECT_EQ(d.getValue(1), 12);
    EXPECT_EQ(d.getValue(2), -1) << "past the count";
    EXPECT_EQ(d.getValue(-1), -1);
    EXPECT_EQ(d.siName(3), nullptr);
    EXPECT_STREQ(d.siName(1), "no.png");
    EXPECT_EQ(d.selName(), nullptr) << "the size form has no picture";

    // The two forms of setSelect exclude each other: the picture form leaves the width at 0, and
    // the size form below drops the picture name.
    d.setSelect(31, 1, 2, "sel.png");
    EXPECT_STREQ(d.selName(), "sel.png");
    EXPECT_EQ(d.selWidth(), 0);
    d.setSelect(31, 1, 2, 30, 40, nullptr);
    EXPECT_EQ(d.selName(), nullptr);
    EXPECT_EQ(d.selHeight(), 40);

    // Values 0 to 2 are kept and others become -1. The limit is not the button count: 2 is
    // accepted although getValue(2) is already past the count here.
    for (const auto& [given, kept] : std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {3, -1}, {-5, -1}}) {
        d.setAutoSelectItem(given);
        EXPECT_EQ(d.autoValue(), kept) << given;
    }

    // create starts the numbers over and keeps the file names.
    d.create(7, 5, -1, -1);
    EXPECT_EQ(d.bgLayer(), -1);
    EXPECT_EQ(d.selLayer(), -1);
    // 0 means a button within the count whose value was reset; an index outside the count would
    // give -1.
    EXPECT_EQ(d.getValue(0), 0);
    EXPECT_EQ(d.buttons(), 3) << "buttons past the third are never built";
    EXPECT_STREQ(d.bgName(), "bg.png");
    EXPECT_TRUE(twoButtons(7) == d) << "compared by id";
}

// A stand-in for screens/' loop: what it was shown and what it answers.
struct DialogShown {
    int id = 0;
    int bgX = 0;
    int bgY = 0;
    int selX = 0;
    int selY = 0;
    int flags = 0;
    int timeout = 0;
    int fadeSlot = 0;
};
// Filled in call order, so a test can tell how many dialogs were shown and with what.
std::vector<DialogShown> dialogsShown;
int dialogAnswer = 0;

int dialogStandIn(PelorinSystem&, const PelorinDialogParam& d, int flags, int timeout, int fadeSlot) {
    // The values are copied out in the order of DialogShown's fields; a field added there has to
    // be added here at the same place.
    dialogsShown.push_back({d.dialogId(), d.bgX(), d.bgY(), d.selX(), d.selY(), flags, timeout, fadeSlot});
    return dialogAnswer;
}

class PelorinSystemDialogs : public kbq_test::PelorinLoadFixture {
protected:
    PelorinSystemDialogs() : previous_(SystemServices::installUserDialog(&dialogStandIn)) {
        dialogsShown.clear();
        makePelorin();
        onScenario([&] {
            ASSERT_TRUE(pelorin_->addDialog(twoButtons(3)));
            PelorinDialogParam three = twoButtons(8);
            // create resets the numbers, so it has to come before the setSelectItem calls; the
            // other way round their values would be lost.
            three.create(8, 3, -1, -1);
            three.setSelectItem(0, 21, 0, 0, "a.png");
            three.setSelectItem(1, 22, 0, 0, "b.png");
            three.setSelectItem(2, 23, 0, 0, "c.png");
            ASSERT_TRUE(pelorin_->addDialog(three));
        });
    }
    ~PelorinSystemDialogs() override { SystemServices::installUserDialog(previous_); }

    int answered(int answer, const std::function<int(PelorinSystem&)>& ask) {
        dialogAnswer = answer;
        int result = 0;
        onScenario([&] { result = ask(*pelorin_); });
        return result;
    }

    SystemServices::UserDialog previous_;
};

TEST_F(PelorinSystemDialogs, TheListKeepsTheFirstDefinitionOfAnId) {
    onScenario([&] {
        PelorinDialogParam again = twoButtons(3);
        again.setSelectItem(0, 55, 0, 0, "other.png");
        // A refusal leaves the list alone, so after five tries the count is still 2 and the yes
        // value is still 11, not 55.
        for (int k = 0; k < 5; ++k) EXPECT_FALSE(pelorin_->addDialog(again)) << "redefined in a loop";
        EXPECT_FALSE(pelorin_->addDialog(PelorinDialogParam())) << "no id";
        EXPECT_EQ(pelorin_->getDialogCount(), 2);
        ASSERT_NE(pelorin_->findDialog(3), nullptr);
        EXPECT_EQ(pelorin_->findDialog(3)->yesValue(), 11);
        EXPECT_EQ(pelorin_->findDialog(4), nullptr);
    });
}

TEST_F(PelorinSystemDialogs, AnswersMapThePressedButton) {
    struct Row {
        const char* what;
        int answer;
        std::function<int(PelorinSystem&)> ask;
        int expected;
    };
    const std::vector<Row> rows = {
        {"dialog: the value itself", 12, [](PelorinSystem& s) { return s.dialog(3, -12345, -12345, 0); }, 12},
        {"dialog bit 0: button 0 is yes", 11, [](PelorinSystem& s) { return s.dialog(3, -12345, -12345, 1); }, 6},
        {"dialog bit 0: another is no", 12, [](PelorinSystem& s) { return s.dialog(3, -12345, -12345, 1); }, 7},
        {"dialog bit 0: a cancel stays", -1, [](PelorinSystem& s) { return s.dialog(3, -12345, -12345, 1); }, -1},
        {"yes/no: yes", 11, [](PelorinSystem& s) { return s.system_dialog(3, 100, 200, 300); }, 100},
        {"yes/no: a cancel is no", -1, [](PelorinSystem& s) { return s.system_dialog(3, 100, 200, 300); }, 200},
        {"yes/no: undefined", 11, [](PelorinSystem& s) { return s.system_dialog(9, 100, 200, 300); }, 300},
        {"two-form: yes is 6", 11, [](PelorinSystem& s) { return s.system_dialog(3, 7); }, 6},
        {"two-form: undefined", 11, [](PelorinSystem& s) { return s.system_dialog(9, 44); }, 44},
        {"three: button 1", 12, [](PelorinSystem& s) { return s.system_dialog(3, 10, 20, 30, 99); }, 20},
        {"three: no match is never r2", -1, [](PelorinSystem& s) { return s.system_dialog(3, 10, 20, 30, 99); }, 99},
        {"three: a third button", 23, [](PelorinSystem& s) { return s.system_dialog(8, 10, 20, 30, 99); }, 30},
        {"three: undefined", 23, [](PelorinSystem& s) { return s.system_dialog(9, 10, 20, 30, 99); }, 99},
    };
    for (const Row& row : rows) EXPECT_EQ(answered(row.answer, row.ask), row.expected) << row.what;
    ASSERT_FALSE(dialogsShown.empty());
    // The final row asks for undefined dialog 9, which is not shown, so this is the call for
    // dialog 8. It pins the flags, timeout and fade slot that system_dialog passes on.
    const DialogShown& last = dialogsShown.back();
    EXPECT_EQ(last.flags, 0);
    EXPECT_EQ(last.timeout, -1);
    EXPECT_EQ(last.fadeSlot, 1);
}

TEST_F(PelorinSystemDialogs, APlaceMovesTheBackgroundAndTheSelectLayerTogether) {
    // The background goes from x 100 to 300, and the select layer moves by the same 200, from 120
    // to 320. The y values stay, since none was given.
    answered(11, [](PelorinSystem& s) { return s.dialog(3, 300, -12345, 0); });
    answered(11, [](PelorinSystem& s) { return s.system_dialog(3, 6, 7, 7); });
    ASSERT_EQ(dialogsShown.size(), 2u);
    EXPECT_EQ(dialogsShown[0].bgX, 300);
    EXPECT_EQ(dialogsShown[0].bgY, 50) << "a coordinate not given keeps its own";
    EXPECT_EQ(dialogsShown[0].selX, 320);
    EXPECT_EQ(dialogsShown[0].selY, 80);
    // The move is applied to a copy, so the next call shows the dialog at its defined place again.
    EXPECT_EQ(dialogsShown[1].bgX, 100) << "the definition itself did not move";
    onScenario([&] { EXPECT_EQ(pelorin_->findDialog(3)->bgX(), 100); });
}

TEST_F(PelorinSystemDialogs, AnUndefinedIdIsReportedAndCancelled) {
    // The capture has to exist before the call, or the reported line would be missed.
    platform::testing::DebugCapture debug;
    // Bit 0 is set, yet the answer stays -1 and is not turned into the no value 7.
    EXPECT_EQ(answered(11, [](PelorinSystem& s) { return s.dialog(42, 0, 0, 1); }), -1);
    EXPECT_EQ(debug.lines(), std::vector<std::string>{"dlgID: 42は、登録されていません。\n"});
    EXPECT_TRUE(dialogsShown.empty());
    // Without screens/' loop no dialog shows: a defined one answers -1.
    SystemServices::installUserDialog(nullptr);
    // The preset 11 is not used, as no loop runs. The -1 counts as a cancel and gives the no
    // answer 7; the 8 is kept for an id that is not defined.
    EXPECT_EQ(answered(11, [](PelorinSystem& s) { return s.system_dialog(3, 6, 7, 8); }), 7);
}

}  // namespace
