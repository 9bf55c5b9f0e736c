// UxProgressDialog as the progress sink of a file walk and of an archive
// extraction: each file shown in its message item, and its Cancel button
// ending the work.
#include "widgets/UxProgressDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCFileEnumeration.h"
#include "foundation/UxArchiveIdFile.h"
#include "foundation/tests/FileTreeFixture.h"
#include "platform/files/PathMap.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/tests/WidgetsTestBundle.h"

namespace {

using namespace widgets_testing;

class UxProgressDialogWalkTest : public FileTreeFixture {
protected:
    void SetUp() override {
        FileTreeFixture::SetUp();
        ASSERT_TRUE(bundle_.loaded());
    }

    // The Cancel button pressed (as Escape would).
    static void pressCancel(const UxProgressDialog& dialog) {
        pf::PostMessageA(dialog.getWindow(), pf::WM_COMMAND, pf::IDCANCEL, 0);
    }

    WidgetsTestBundle bundle_{drive_};
};

TEST_F(UxProgressDialogWalkTest, ProgressShowsEachFileAndCancelEndsTheWalk) {
    UxProgressDialog dialog(kProgressTemplate);
    dialog.setMessage(kProgressMessageItem, "");
    ASSERT_TRUE(dialog.create(nullptr, true));
    FCNList<FCString> list;
    FCFileEnumeration::CollectRequest request;
    request.list = &list;
    request.folder = "T:\\root";
    request.flags = FCFileEnumeration::kCollectRecurse;
    request.progress = &dialog;
    EXPECT_EQ(FCFileEnumeration::collectFiles(request), 5);
    EXPECT_STREQ(dialog.getItemText(kProgressMessageItem).getText(), "T:\\root\\sub\\" HYO_932 ".txt");

    // The user presses Cancel: the next file shown ends the walk, in
    // whichever folder it happens.
    FCNList<FCString> cancelled;
    request.list = &cancelled;
    pressCancel(dialog);
    EXPECT_EQ(FCFileEnumeration::collectFiles(request), 0);
    EXPECT_TRUE(dialog.isCancelled());
    EXPECT_TRUE(fileTreeTexts(cancelled).empty());
}

TEST_F(UxProgressDialogWalkTest, ArchiveExtractionTakesTheOwnersSettingsAndStopsOnCancel) {
    // Pictures 1 and 2 in one table of one data file.
    UxArchiveIdFile ids;
    ids.setType(17);
    ids.setWidth(4);
    auto* table = new UxArchiveIdFileTable(1, 1, 2);
    table->setEntry(1, 0, 3);
    table->setEntry(2, 3, 2);
    ids.appendTable(table);
    drive_.writeFile("g/res1101.grp", "abcde");
    ASSERT_TRUE(ids.writeIdFile("T:\\g"));
    ASSERT_TRUE(ids.load("T:\\g", 17));
    ids.setProgress(nullptr, kProgressTemplate, kProgressMessageItem, 0);

    UxProgressDialog dialog(kProgressTemplate);
    dialog.setRangeParams(kProgressBarItem, true, 0, 0, 100);
    EXPECT_EQ(ids.extractAll("T:\\x", UxArchiveIdFile::kExtractAll, &dialog), 1);
    EXPECT_NE(dialog.getWindow(), nullptr) << "the extraction opens the dialog";
    EXPECT_EQ(dialog.getMessageItem(), kProgressMessageItem);
    EXPECT_STREQ(dialog.getItemText(kProgressMessageItem).getText(), "T:\\x\\0002.gyu");
    int minimum = -1;
    int maximum = -1;
    dialog.progress().getRange(minimum, maximum);
    EXPECT_EQ(maximum, 2);
    EXPECT_EQ(dialog.progress().getPos(), 2);
    EXPECT_EQ(drive_.readFile("x/0002.gyu"), "de");

    pressCancel(dialog);
    EXPECT_EQ(ids.extractAll("T:\\z", UxArchiveIdFile::kExtractAll, &dialog), -1);
    EXPECT_EQ(drive_.readFile("z/0001.gyu"), "abc");
    EXPECT_FALSE(drive_.exists("z/0002.gyu"));
}

}  // namespace
