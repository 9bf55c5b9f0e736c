/*
 * Runs the file and folder choosers from scripts and checks the path each one returns. A script is
 * queued before its chooser is called, because the call does not return until the dialog closes;
 * the steps then act on the open dialog, and call() steps look at its list in between. Control
 * 0x460 is the list of entries, 0x470 the choice of filter and 0x480 the file name. Every test
 * starts with its own drive holding two files and a folder with a third.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Choosers.h"
#include "platform/controls/ListView.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::dialogScript;
using platform::testing::TempDrive;

// Reads the first column, since the zeroed item leaves the subitem at 0. Texts are cut at 63
// characters by the buffer, so names in these tests must be shorter.
std::vector<std::string> rowsOf(pf::HWND dialog) {
    pf::HWND list = pf::GetDlgItem(dialog, 0x460);
    std::vector<std::string> rows;
    const auto count = pf::SendMessageA(list, pf::LVM_GETITEMCOUNT, 0, 0);
    for (int row = 0; row < count; ++row) {
        char text[64] = {};
        pf::LVITEMA item{};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        pf::SendMessageA(list, pf::LVM_GETITEMTEXTA, static_cast<pf::WPARAM>(row), reinterpret_cast<pf::LPARAM>(&item));
        rows.emplace_back(text);
    }
    return rows;
}

class ChooserDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before a.txt, though the lists must show a.txt first.
        drive_.writeFile("b.png", "b");
        drive_.writeFile("a.txt", "a");
        drive_.writeFile("sub/c.txt", "c");
    }
    TempDrive drive_;
};

TEST_F(ChooserDialogTest, AFileIsChosenFromTheFolderAndItsFilter) {
    pf::FileChooserRequest request;
    // The length is given because a string made from the literal alone would stop at the first
    // zero and hold just "Text". The 20 takes in the literal's own closing zero, so the list ends
    // in two.
    request.filter = std::string("Text\0*.txt\0All\0*.*\0", 20);
    request.initialFolder = drive_.root();
    dialogScript()
        .expect("FileChooser")
        .selectRow(0x470, 0)
        .call([](pf::HWND dialog) {
            EXPECT_EQ(rowsOf(dialog), (std::vector<std::string>{"..", "[sub]", "a.txt"}));
        })
        .activateRow(0x460, 1)
        .call([](pf::HWND dialog) { EXPECT_EQ(rowsOf(dialog), (std::vector<std::string>{"..", "c.txt"})); })
        .selectRow(0x460, 1)
        .press(pf::IDOK);
    EXPECT_EQ(pf::chooseFileDialog(request), drive_.root() + "sub\\c.txt");

    // Opening needs a file that exists; Cancel gives nothing.
    dialogScript().expect("FileChooser").setText(0x480, "missing.txt").press(pf::IDOK).press(pf::IDCANCEL);
    // The first OK leaves the dialog open, so the script needs Cancel to end it.
    EXPECT_EQ(pf::chooseFileDialog(request), std::nullopt);

    // The same request now accepts a name that does not exist yet.
    request.save = true;
    dialogScript()
        .expect("FileChooser")
        .selectRow(0x470, 1)
        .call([](pf::HWND dialog) {
            EXPECT_EQ(rowsOf(dialog), (std::vector<std::string>{"..", "[sub]", "a.txt", "b.png"}));
        })
        .setText(0x480, "new.txt")
        .press(pf::IDOK);
    EXPECT_EQ(pf::chooseFileDialog(request), drive_.root() + "new.txt");
}

TEST_F(ChooserDialogTest, TheRequestsFilterNameAndDefaultExtension) {
    pf::FileChooserRequest request;
    request.filter = std::string("Text\0*.txt\0Pictures\0*.png\0", 26);
    // Counted from 1, unlike the rows in selectRow: 2 is "Pictures", so a.txt is not listed.
    request.filterIndex = 2;
    request.initialFolder = drive_.root();
    request.fileName = "draft";
    request.defaultExtension = "txt";
    request.save = true;
    dialogScript()
        .expect("FileChooser")
        .call([](pf::HWND dialog) {
            EXPECT_EQ(rowsOf(dialog), (std::vector<std::string>{"..", "[sub]", "b.png"})) << "the second filter";
            char name[32] = {};
            pf::GetDlgItemTextA(dialog, 0x480, name, sizeof name);
            EXPECT_STREQ(name, "draft");
        })
        .press(pf::IDOK);
    // The extension comes from defaultExtension, although the filter in force is *.png.
    EXPECT_EQ(pf::chooseFileDialog(request), drive_.root() + "draft.txt");

    // Opening: the name alone is no file, with the extension it is.
    request.save = false;
    request.fileName = "a";
    dialogScript().expect("FileChooser").press(pf::IDOK);
    EXPECT_EQ(pf::chooseFileDialog(request), drive_.root() + "a.txt");
    request.fileName = "b.png";
    dialogScript().expect("FileChooser").press(pf::IDOK);
    EXPECT_EQ(pf::chooseFileDialog(request), drive_.root() + "b.png") << "a typed extension stays";
}

TEST_F(ChooserDialogTest, AFolderIsChosenByWalkingTheFolders) {
    pf::FolderChooserRequest request;
    request.title = "where?";
    request.initialFolder = drive_.root();
    dialogScript().expect("FolderChooser").activateRow(0x460, 1).press(pf::IDOK);
    // Row 0 is "..", so row 1 was the folder. The result has no backslash at its end, unlike the
    // drive's root.
    EXPECT_EQ(pf::browseForFolderDialog(request), drive_.root() + "sub");
    dialogScript()
        .expect("FolderChooser")
        .activateRow(0x460, 0)
        .call([&](pf::HWND dialog) {
            const std::vector<std::string> drives = rowsOf(dialog);
            // The machine may list other drives too, so the test asks only that this one is among
            // them.
            EXPECT_NE(std::find(drives.begin(), drives.end(), drive_.root()), drives.end()) << "above the root: the drives";
        })
        .press(pf::IDOK)
        .press(pf::IDCANCEL);
    // OK on the list of drives chooses nothing and keeps the dialog open until Cancel.
    EXPECT_EQ(pf::browseForFolderDialog(request), std::nullopt) << "the computer is no folder";
}

}  // namespace
