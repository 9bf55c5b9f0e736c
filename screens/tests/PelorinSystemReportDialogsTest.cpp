// The debug report and trial-play dialogs on the Japanese bundle's
// templates: the report's title at a fixed time, its items enabled by the
// report's kind and by the kind chosen, the folder kept on OK; the trial
// play's answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/controls/Dialog.h"
#include "platform/testing/DialogScript.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "screens/DebugReportRecord.h"
#include "system/tests/KbqTestSupport.h"
#include "widgets/FCDialog.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::DialogScript;

// Runs modal dialogs against a script standing in for the user. A test queues its steps in the
// shared DialogScript first, then calls the fixture's run(), which opens the template inside
// onScenario and hands back the dialog's result. Callbacks in the script copy titles, texts and
// enabled states into the test's locals while the window exists, and the checks on those copies
// follow once run() has returned. The queue must come first because doModal() returns only when
// the dialog has ended.
constexpr int kReportTemplate = PelorinSystem::kDebugReportTemplate;
constexpr int kTrialTemplate = PelorinSystem::kTestplayTemplate;

// The items' enabled states, "1" or "0" each, in the order given.
std::string reportEnabled(pf::HWND dialog, std::initializer_list<int> items) {
    std::string states;
    // The n-th character belongs to the n-th item: with only the first of two enabled the result
    // is "10", so a failed comparison shows which item differs.
    for (int item : items) states += pf::IsWindowEnabled(pf::GetDlgItem(dialog, item)) ? "1" : "0";
    return states;
}

class ReportDialogs : public kbq_test::PelorinLoadFixture {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no dialog is opened without
        // its bundle.
        ASSERT_TRUE(bundle_.loaded());
        startSmallRun();
    }
    // The result travels out through a captured local that is read after onScenario returns, so
    // the call relies on the lambda having finished by then. The parameter is a bare pointer; the
    // caller keeps its object alive for the whole run.
    pf::INT_PTR run(int templateId, pf::DLGPROC procedure, void* parameter) {
        pf::INT_PTR result = 0;
        onScenario([&] {
            FCDialog dialog(templateId, 0);
            dialog.setup(nullptr, procedure, parameter);
            result = dialog.doModal();
        });
        return result;
    }

    // As a member of the derived fixture, it is built before SetUp runs and destroyed before the
    // base fixture.
    widgets_testing::LanguageBundleScope bundle_{std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7218, 932};
};

TEST_F(ReportDialogs, TheReportShowsItsKindAndKeepsTheFolder) {
    DebugReportRecord record;
    record.owner = pelorin_.get();
    // Single-digit parts show that the title pads nothing: 9, 4, 30 and 7 come out as "9:4:30 7".
    record.data.created.set(2024, 3, 5, 9, 4, 30, 7);
    record.data.edited.set(2024, 12, 31, 23, 59, 9, 120);
    record.data.setScenario("kbq\\r0012.kbq", 12);
    record.data.category = 4;
    record.data.options = 1;
    record.data.texts[0] = "first";
    onScenario([&] { pelorin_->setDebugReportFolder("U:\\old\\"); });
    std::string title;
    std::string byKind;
    std::string afterSecond;
    std::string folder;
    DialogScript::instance()
        .expect(kReportTemplate)
        .call([&](pf::HWND dialog) {
            // One buffer serves both reads, so the title is copied to a string before the folder
            // overwrites it.
            char text[256] = {};
            pf::GetWindowTextA(dialog, text, sizeof text);
            title = text;
            pf::GetDlgItemTextA(dialog, 1091, text, sizeof text);
            folder = text;
            byKind = reportEnabled(dialog, {1092, 1093, 1094, 1021, 1113, 1141});
        })
        .check(1031)
        .call([&](pf::HWND dialog) { afterSecond = reportEnabled(dialog, {1092, 1093, 1094, 1021, 1113, 1141}); })
        .setText(1093, "second")
        .setText(1091, "U:\\reports\\")
        .press(pf::IDOK);
    EXPECT_EQ(run(kReportTemplate, &PelorinSystem::DebugReportProc, &record), pf::IDOK);
    // "r0012.kbq - 12 (作成:2024/3/5 9:4:30 7 / 最終編集:2024/12/31 23:59:9 120)"
    EXPECT_EQ(title, pf::fromUtf8(932, "r0012.kbq - 12 (作成:2024/3/5 9:4:30 7 / 最終編集:2024/12/31 23:59:9 120)").value());
    EXPECT_EQ(folder, "U:\\old\\");
    EXPECT_EQ(byKind, "100011") << "kind 4: only the first text, no choice";
    EXPECT_EQ(afterSecond, "010001") << "the second kind: only the second text and the comment";
    EXPECT_STREQ(pelorin_->getDebugReportFolder().getText(), "U:\\reports\\");
    // Checking 1031 moved the category from 4 to 1, and the text typed in 1093 landed at index 1,
    // so both count from zero.
    EXPECT_EQ(record.data.category, 1);
    EXPECT_STREQ(record.data.texts[1].getText(), "second");

    // Cancelled: the folder stays.
    DialogScript::instance().expect(kReportTemplate).setText(1091, "U:\\elsewhere\\").press(pf::IDCANCEL);
    EXPECT_EQ(run(kReportTemplate, &PelorinSystem::DebugReportProc, &record), pf::IDCANCEL);
    EXPECT_STREQ(pelorin_->getDebugReportFolder().getText(), "U:\\reports\\");
}

TEST_F(ReportDialogs, TheBlankAndTheClosedReports) {
    struct Case {
        int kind;
        unsigned flags;
        const char* enabled;  // 1092 1093 1094 1021 1113 1141
    };
    // Flags can outweigh the kind: kind 0 with flags 4 gives the same states as kind 1 with none.
    // Kind 5 disables all six items.
    const Case cases[] = {
        {0, 0, "100111"},  // blank
        {0, 4, "010011"},
        {1, 0, "010011"},
        {2, 0, "001011"},
        {3, 1, "001011"},
        {5, 0, "000000"},
    };
    for (const Case& c : cases) {
        DebugReportRecord record;
        record.data.category = c.kind;
        record.data.options = c.flags;
        // The script holds a reference to this local, so its steps must be used up within the same
        // pass of the loop.
        std::string enabled;
        DialogScript::instance()
            .expect(kReportTemplate)
            .call([&](pf::HWND dialog) { enabled = reportEnabled(dialog, {1092, 1093, 1094, 1021, 1113, 1141}); })
            .press(pf::IDCANCEL);
        run(kReportTemplate, &PelorinSystem::DebugReportProc, &record);
        EXPECT_EQ(enabled, c.enabled) << c.kind << " " << c.flags;
    }
}

TEST_F(ReportDialogs, TheTrialPlayAnswersHowTheSceneStarts) {
    std::string title;
    DialogScript::instance()
        .expect(kTrialTemplate)
        .call([&](pf::HWND dialog) {
            char text[256] = {};
            pf::GetWindowTextA(dialog, text, sizeof text);
            title = text;
        })
        .check(1023)
        .press(pf::IDOK);
    // The answer joins a choice in the low bits with 0x80 for a checked 1113: 1023 gives 3, hence
    // 0x83. Clearing 1113 and choosing 1022 leaves plain 2, and an untouched dialog gives 0x81.
    EXPECT_EQ(run(kTrialTemplate, &PelorinSystem::TestplayProc, nullptr), 0x83);
    EXPECT_EQ(title, pf::fromUtf8(932, "投稿されいてるシーンをプレイしてみる").value());
    DialogScript::instance().expect(kTrialTemplate).check(1113, false).check(1022).press(pf::IDOK);
    EXPECT_EQ(run(kTrialTemplate, &PelorinSystem::TestplayProc, nullptr), 2);
    DialogScript::instance().expect(kTrialTemplate).press(pf::IDOK);
    EXPECT_EQ(run(kTrialTemplate, &PelorinSystem::TestplayProc, nullptr), 0x81);
    // Cancelling answers 0 even though 1023 was chosen first.
    DialogScript::instance().expect(kTrialTemplate).check(1023).press(pf::IDCANCEL);
    EXPECT_EQ(run(kTrialTemplate, &PelorinSystem::TestplayProc, nullptr), 0);
}

}  // namespace
