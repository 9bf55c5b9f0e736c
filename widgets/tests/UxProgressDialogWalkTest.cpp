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

namespace {

using UxProgressDialogWalkTest = FileTreeFixture;

TEST_F(UxProgressDialogWalkTest, ProgressShowsEachFileAndCancelEndsTheWalk) {
    UxProgressDialog dialog(100);
    dialog.setMessage(1001, "");
    ASSERT_TRUE(dialog.create(nullptr, false));
    FCNList<FCString> list;
    FCFileEnumeration::CollectRequest request;
    request.list = &list;
    request.folder = "T:\\root";
    request.flags = FCFileEnumeration::kCollectRecurse;
    request.progress = &dialog;
    EXPECT_EQ(FCFileEnumeration::collectFiles(request), 5);
    EXPECT_STREQ(dialog.getItemText(1001).getText(), "T:\\root\\sub\\" HYO_932 ".txt");

    // The user presses Cancel: the next file shown ends the walk, in
    // whichever folder it happens.
    FCNList<FCString> cancelled;
    request.list = &cancelled;
    dialog.postCommand(pf::IDCANCEL);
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
    ids.setProgress(nullptr, 120, 1004, 0);

    UxProgressDialog dialog(120);
    EXPECT_EQ(ids.extractAll("T:\\x", UxArchiveIdFile::kExtractAll, &dialog), 1);
    EXPECT_TRUE(dialog.hasWindow()) << "the extraction opens the dialog";
    EXPECT_EQ(dialog.getMessageItem(), 1004);
    EXPECT_STREQ(dialog.getItemText(1004).getText(), "T:\\x\\0002.gyu");
    EXPECT_EQ(dialog.progress().getRangeEnd(), 2);
    EXPECT_EQ(dialog.progress().getPos(), 2);
    EXPECT_EQ(drive_.readFile("x/0002.gyu"), "de");

    dialog.postCommand(pf::IDCANCEL);
    EXPECT_EQ(ids.extractAll("T:\\z", UxArchiveIdFile::kExtractAll, &dialog), -1);
    EXPECT_EQ(drive_.readFile("z/0001.gyu"), "abc");
    EXPECT_FALSE(drive_.exists("z/0002.gyu"));
}

}  // namespace
