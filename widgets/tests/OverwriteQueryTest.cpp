// The overwrite question of a file copy, and the dialogs that foundation/
// opens through the hooks of WidgetsStartup.
#include "widgets/OverwriteQuery.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/FCContainerQueryCopy.h"
#include "foundation/FCFileUty.h"
#include "foundation/FoundationServices.h"
#include "platform/testing/TempDrive.h"
#include "widgets/FCDialog.h"
#include "widgets/UxProgressDialog.h"
#include "widgets/WidgetsStartup.h"
#include "widgets/tests/WidgetsTestBundle.h"
#include "platform/windows/WindowMessages.h"

namespace {

using platform::testing::TempDrive;

// What the person at the screen saw and did.
struct Seen {
    int templateId = 0;
    std::string destination;
    std::string source;
    int checked = 0;
};

class OverwriteQueryTest : public ::testing::Test {
protected:
    // The hooks make FCFileUty::queryCopyOverwrite and FoundationServices::openProgress reach the
    // dialogs of this folder.
    void SetUp() override { WidgetsStartup::install(); }
    // The person is kept outside the fixture and its function captures this, so it has to go
    // before the fixture does.
    void TearDown() override { FCDialog::setPerson(nullptr); }

    // The person picks a choice, ticks "do not ask again" or not, and
    // presses a button.
    void answer(int choice, bool doNotAsk, int button) {
        // The function runs later, when a dialog opens, so the arguments are captured by value.
        // What the dialog shows is recorded before anything in it is changed.
        FCDialog::setPerson([this, choice, doNotAsk, button](FCDialog& dialog) {
            seen_.templateId = dialog.getTemplateId();
            seen_.destination = dialog.getItemText(OverwriteQuery::kDestinationItem).getText();
            seen_.source = dialog.getItemText(OverwriteQuery::kSourceItem).getText();
            // The loop relies on the ids of the choices being consecutive from kAlwaysItem to
            // kNeverItem, as does the range given to checkRadioButton.
            for (int id = OverwriteQuery::kAlwaysItem; id <= OverwriteQuery::kNeverItem; ++id) {
                if (dialog.isItemChecked(id)) seen_.checked = id;
            }
            // A choice of 0 leaves the dialog's own preselection alone.
            if (choice) dialog.checkRadioButton(OverwriteQuery::kAlwaysItem, OverwriteQuery::kNeverItem, choice);
            dialog.checkItem(OverwriteQuery::kDoNotAskItem, doNotAsk);
            dialog.postCommand(button);
        });
    }

    Seen seen_;
};

TEST_F(OverwriteQueryTest, ShowsTheRecordAndItsCurrentChoice) {
    // When both replace flags are set, "always" wins over "never"; with no flag at all the dialog
    // falls back to "older".
    const struct {
        pf::DWORD flags;
        int checked;
    } cases[] = {
        {FCFileUty::kCopyAlwaysReplace | FCFileUty::kCopyNeverReplace, OverwriteQuery::kAlwaysItem},
        {FCFileUty::kCopyNeverReplace, OverwriteQuery::kNeverItem},
        {FCFileUty::kCopyReplaceOlder, OverwriteQuery::kOlderItem},
        {0, OverwriteQuery::kOlderItem},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a dialog which did not open cannot pass on the values of
        // the case before.
        seen_ = Seen{};
        answer(0, false, pf::IDCANCEL);
        FCContainerQueryCopy record(c.flags | FCFileUty::kCopyAsk, "T:\\to.txt", "T:\\from.txt");
        // This goes through the hook of foundation/, while the next test calls OverwriteQuery::ask
        // directly.
        EXPECT_EQ(FCFileUty::queryCopyOverwrite(record, nullptr), pf::IDCANCEL);
        EXPECT_EQ(seen_.templateId, 901);
        EXPECT_EQ(seen_.destination, "T:\\to.txt");
        EXPECT_EQ(seen_.source, "T:\\from.txt");
        EXPECT_EQ(seen_.checked, c.checked) << c.flags;
        EXPECT_EQ(record.flags, c.flags | FCFileUty::kCopyAsk) << "Cancel changes nothing";
    }
}

TEST_F(OverwriteQueryTest, OkWritesTheChoiceBack) {
    // 0x1000000 is bit 24 and 0x8 is bit 3, one on each side of the range that the answer may
    // rewrite.
    const pf::DWORD others = 0x1000000 | 0x8;  // bits outside 16 to 23 stay
    FCContainerQueryCopy record(others | FCFileUty::kCopyAsk | FCFileUty::kCopyAlwaysReplace, "a", "b");
    // The old choice is replaced, not added to: kCopyAlwaysReplace goes and kCopyNeverReplace
    // comes. Ticking "do not ask again" clears kCopyAsk.
    answer(OverwriteQuery::kNeverItem, true, pf::IDOK);
    EXPECT_EQ(OverwriteQuery::ask(record, nullptr), pf::IDOK);
    EXPECT_EQ(record.flags, others | FCFileUty::kCopyNeverReplace);

    // The same record goes on from its last state. Without the tick kCopyAsk comes back, although
    // the previous answer had cleared it.
    answer(OverwriteQuery::kOlderItem, false, pf::IDOK);
    EXPECT_EQ(OverwriteQuery::ask(record, nullptr), pf::IDOK);
    EXPECT_EQ(record.flags, others | FCFileUty::kCopyReplaceOlder | FCFileUty::kCopyAsk);

    // The other button's id is returned, but the choice and the tick are dropped, so the flags
    // stay as the previous answer left them.
    answer(OverwriteQuery::kAlwaysItem, true, OverwriteQuery::kOtherButton);
    EXPECT_EQ(OverwriteQuery::ask(record, nullptr), OverwriteQuery::kOtherButton);
    EXPECT_EQ(record.flags, others | FCFileUty::kCopyReplaceOlder | FCFileUty::kCopyAsk);

    // Nobody answers: the dialog is closed as by its close box.
    FCDialog::setPerson(nullptr);
    EXPECT_EQ(OverwriteQuery::ask(record, nullptr), pf::IDCANCEL);
}

TEST_F(OverwriteQueryTest, ACopyAsksOnceForATree) {
    TempDrive drive('T');
    drive.writeFile("src/a.txt", "new a");
    drive.writeFile("src/b.txt", "new b");
    drive.writeFile("dst/a.txt", "old a");
    drive.writeFile("dst/b.txt", "old b");
    int asked = 0;
    // Counts the questions. The first answer ticks "do not ask again", which clears kCopyAsk for
    // the rest of the copy, so b.txt is replaced without a second question.
    FCDialog::setPerson([&asked](FCDialog& dialog) {
        ++asked;
        dialog.checkRadioButton(OverwriteQuery::kAlwaysItem, OverwriteQuery::kNeverItem, OverwriteQuery::kAlwaysItem);
        dialog.checkItem(OverwriteQuery::kDoNotAskItem, true);
        dialog.postCommand(pf::IDOK);
    });
    pf::DWORD flags = FCFileUty::kCopyAsk;
    EXPECT_EQ(FCFileUty::copy("T:\\dst\\", "T:\\src\\", flags), FCFileUty::kDone);
    EXPECT_EQ(asked, 1);
    // copy changes the caller's flags: they started as kCopyAsk alone and now hold only the
    // choice.
    EXPECT_EQ(flags, FCFileUty::kCopyAlwaysReplace);
    EXPECT_EQ(drive.readFile("dst/a.txt"), "new a");
    EXPECT_EQ(drive.readFile("dst/b.txt"), "new b");

    // Cancel stops the copy and keeps the targets.
    drive.writeFile("dst/a.txt", "old a");
    FCDialog::setPerson([](FCDialog& dialog) { dialog.postCommand(pf::IDCANCEL); });
    // kCopyAsk has to be set again, since the first copy cleared it. With it set the question
    // comes first, and Cancel outweighs kCopyAlwaysReplace.
    flags = FCFileUty::kCopyAsk | FCFileUty::kCopyAlwaysReplace;
    EXPECT_EQ(FCFileUty::copy("T:\\dst\\", "T:\\src\\", flags), FCFileUty::kStopped);
    EXPECT_EQ(drive.readFile("dst/a.txt"), "old a");
}

TEST_F(OverwriteQueryTest, FoundationOpensProgressDialogsByTemplate) {
    // The drive is declared before the bundle, and both before the dialogs, so the dialogs are
    // destroyed first.
    TempDrive drive;
    widgets_testing::WidgetsTestBundle bundle(drive);
    ASSERT_TRUE(bundle.loaded());
    FoundationServices::ProgressRequest request;
    request.caption = "caption";
    request.message = "message";
    request.steps = 4;
    EXPECT_EQ(FoundationServices::openProgress(request), nullptr) << "no template: no dialog";
    request.settings.templateId = widgets_testing::kProgressTemplate;
    request.settings.messageItem = widgets_testing::kProgressMessageItem;
    request.createFlag = true;
    auto dialog = FoundationServices::openProgress(request);
    // openProgress returns an owning pointer to a more general type. The cast only borrows the
    // object to look at it; dialog still owns it.
    auto* progress = dynamic_cast<UxProgressDialog*>(dialog.get());
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(progress->getWindow(), nullptr);
    EXPECT_EQ(progress->getTemplateId(), widgets_testing::kProgressTemplate);
    EXPECT_STREQ(progress->getCaption().getText(), "caption");
    EXPECT_STREQ(progress->getItemText(widgets_testing::kProgressMessageItem).getText(), "message");
    EXPECT_EQ(progress->getFlags() & UxProgressDialog::kNoCancel, 0u) << "the create flag allows cancelling";
    // The command is only posted, so it waits in the queue until stepAndPump handles messages.
    pf::PostMessageA(progress->getWindow(), pf::WM_COMMAND, pf::IDCANCEL, 0);
    EXPECT_TRUE(dialog->stepAndPump());

    request.createFlag = false;
    auto refusing = FoundationServices::openProgress(request);
    // Without the create flag the same request gives a dialog with kNoCancel set.
    EXPECT_EQ(dynamic_cast<UxProgressDialog*>(refusing.get())->getFlags() & UxProgressDialog::kNoCancel,
              UxProgressDialog::kNoCancel);
}

}  // namespace
