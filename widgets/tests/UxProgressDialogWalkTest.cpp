// UxProgressDialog as the progress sink of a file walk: each file shown in
// its message item, and its Cancel button ending the walk.
#include "widgets/UxProgressDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCFileEnumeration.h"
#include "platform/PathMap.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// "表" in code page 932 (its trail byte is 0x5C) and in UTF-8.
#define HYO_932 "\x95\x5C"
#define HYO_UTF8 "\xE8\xA1\xA8"

std::vector<std::string> texts(const FCNList<FCString>& list) {
    std::vector<std::string> out;
    FCNListConstIterator<FCString> walk(&list);
    while (const FCString* text = walk.next()) out.push_back(text->getText());
    return out;
}

class FCFileEnumerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        drive_.writeFile("root/.config", "");
        drive_.writeFile("root/a.txt", "");
        drive_.writeFile("root/B.GYU", "");
        drive_.writeFile("root/sub/c.txt", "");
        drive_.writeFile("root/sub/" HYO_UTF8 ".txt", "");
        drive_.writeFile("root/sub/root/d.txt", "");  // the prefix's text again, deeper in
        ASSERT_TRUE(pf::setCurrentDirectory("T:\\"));
    }

    TempDrive drive_{'T'};
};

TEST_F(FCFileEnumerationTest, ProgressShowsEachFileAndCancelEndsTheWalk) {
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
    EXPECT_TRUE(texts(cancelled).empty());
}

}  // namespace
