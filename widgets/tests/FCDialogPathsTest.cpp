// A dialog's items that take paths: the folder chooser (at the drives) and
// the file chooser answered through the platform's chooser handlers, and
// files dropped on the dialog through the platform's drop path.
#include "widgets/FCDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FCPathName.h"
#include "foundation/UxOsVersion.h"
#include "platform/controls/Choosers.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/text/CodePage.h"
#include "platform/windows/DragDrop.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "widgets/tests/WidgetsTestBundle.h"

namespace {

using platform::testing::dialogScript;
using platform::testing::TempDrive;
using platform::testing::TestWindow;
using namespace widgets_testing;

// What the test's procedure does with a drop: the items it accepts, the
// extension and the flags; and what came of it.
struct PathsDrop {
    // Ids of the accepted items, ended by -1.
    const int* items = nullptr;
    const char* extension = nullptr;
    int flags = 0;
    bool intoText = false;  // dropFileIntoItem into out, not the item
    FCString out;
    // Neither a refusal (0) nor an item id, so a drop that never reached the procedure can be told
    // from one that was refused.
    int result = -1;
};

pf::INT_PTR pathsTestProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        reinterpret_cast<FCDialog*>(lParam)->attach(window);
        // Without this the window does not accept files, and no WM_DROPFILES would arrive for the
        // tests to look at.
        pf::DragAcceptFiles(window, pf::TRUE);
        return 1;
    }
    if (message == pf::WM_DROPFILES) {
        FCDialog* dialog = FCDialog::of(window);
        // The parameter is the fixture's drop_, handed over in setup. It is read anew at each
        // drop, so a step may change the list, extension or flags for the drops that follow.
        auto* drop = static_cast<PathsDrop*>(dialog->getParam());
        const auto handle = reinterpret_cast<pf::HDROP>(wParam);
        // Both calls return the id of the item that took the drop, or 0 when none did. They differ
        // in where the path goes: into the string or into the item itself.
        drop->result = drop->intoText
                           ? dialog->dropFileIntoItem(drop->out, handle, drop->items, drop->extension, drop->flags)
                           : dialog->dropFileToItem(handle, drop->items, drop->extension, drop->flags);
        return 1;
    }
    if (message == pf::WM_COMMAND && (pf::LOWORD(wParam) == pf::IDOK || pf::LOWORD(wParam) == pf::IDCANCEL)) {
        pf::EndDialog(window, pf::LOWORD(wParam));
        return 1;
    }
    return 0;
}

// The screen point at the middle of a dialog item.
pf::POINT pathsItemCentre(pf::HWND window, int item) {
    // The window rectangle is in screen coordinates, which is what the drop needs to find the item
    // under the point.
    pf::RECT rect{};
    pf::GetWindowRect(pf::GetDlgItem(window, item), &rect);
    return pf::POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Runs the paths template with a list of steps over a temporary drive. The chooser handlers are
// global, so each test starts with empty ones and the former ones are put back at the end.
class DialogPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bundle_.loaded());
        ASSERT_TRUE(pf::setActiveCodePage(932));
        // The setter returns the handler it replaces, which is kept for TearDown.
        previousFolders_ = pf::setFolderChooserHandler({});
        previousFiles_ = pf::setFileChooserHandler({});
    }
    void TearDown() override {
        pf::setFolderChooserHandler(previousFolders_);
        pf::setFileChooserHandler(previousFiles_);
    }

    // Runs the paths dialog with the steps, each once the dialog is idle.
    void run(const std::vector<std::function<void(FCDialog&, pf::HWND)>>& steps) {
        FCDialog dialog(kPathsTemplate, 932);
        dialog.setup(owner_.handle(), &pathsTestProc, &drop_);
        auto& script = dialogScript().expect(kPathsTemplate);
        // Each step is copied into its lambda, because it runs only later, inside doModal, after
        // this loop has ended. The dialog is taken by reference since it outlives the run.
        for (const auto& step : steps) script.call([&dialog, step](pf::HWND window) { step(dialog, window); });
        script.press(pf::IDOK);
        // IDOK is the script's last action, so this result also shows that the dialog got through
        // its steps to the end.
        EXPECT_EQ(dialog.doModal(), pf::IDOK);
    }

    // Must stay declared before bundle_, which is built from it; members are constructed in the
    // order of their declaration.
    TempDrive drive_;
    WidgetsTestBundle bundle_{drive_};
    TestWindow owner_{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 800, 600}};
    PathsDrop drop_;
    pf::FolderChooserHandler previousFolders_;
    pf::FileChooserHandler previousFiles_;
};

TEST_F(DialogPathsTest, ChooseFolderReportsAndMakesAMissingFolder) {
    std::vector<pf::FolderChooserRequest> asked;
    std::optional<std::string> answer;
    // The handler reads the answer by reference, so the test changes the next reply by assigning
    // to it. An empty answer means that the user cancelled.
    pf::setFolderChooserHandler([&](const pf::FolderChooserRequest& request) {
        asked.push_back(request);
        return answer;
    });
    run({[&](FCDialog& dialog, pf::HWND window) {
        dialog.setItemText(kPathsFolderItem, "T:\\start");
        // A cancel gives -1, which differs from the 0, 1 and 2 a chosen folder can give, and
        // leaves the item's text alone.
        EXPECT_EQ(dialog.chooseFolder(kPathsFolderItem, 1), -1) << "cancelled";
        EXPECT_STREQ(dialog.getItemText(kPathsFolderItem).getText(), "T:\\start");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].owner, window);
        EXPECT_EQ(asked[0].root, "") << "the drives";
        EXPECT_EQ(asked[0].title, "\x83t\x83H\x83\x8B\x83_\x82\xCC\x91I\x91\xF0");
        // The expected value goes through browseFlags as well, because the flags depend on the
        // shell version the test runs under.
        EXPECT_EQ(asked[0].flags, FCPathName::browseFlags(0x51, UxOsVersion::getShellVersion()));
        EXPECT_EQ(asked[0].initialFolder, "T:\\start");

        // The answer has no backslash at the end; the item's text gets one in every case below.
        answer = drive_.root() + "made";
        struct Case {
            int flags;
            int result;
            bool made;
        };
        // The order matters, because the third case creates the folder the later ones find. While
        // it is missing, flags 0 report 0 and flags 2 report 2, and neither makes it; flags 1 make
        // it and report 1. Once it exists, flags 2 report 1, while flags 0 still report 0.
        for (const Case& c : {Case{0, 0, false}, Case{2, 2, false}, Case{1, 1, true}, Case{2, 1, true}, Case{0, 0, true}}) {
            EXPECT_EQ(dialog.chooseFolder(kPathsFolderItem, c.flags), c.result) << c.flags;
            EXPECT_EQ(drive_.exists("made"), c.made) << c.flags;
            EXPECT_STREQ(dialog.getItemText(kPathsFolderItem).getText(), (drive_.root() + "made\\").c_str());
        }
        // The last request started from the text the previous choice had written into the item.
        EXPECT_EQ(asked.back().initialFolder, drive_.root() + "made\\") << "the item's text first";
    }});
}

TEST_F(DialogPathsTest, ChooseFileIntoItemWritesThePath) {
    std::vector<pf::FileChooserRequest> asked;
    std::optional<std::string> answer = drive_.root() + "pictures\\a.bmp";
    pf::setFileChooserHandler([&](const pf::FileChooserRequest& request) {
        asked.push_back(request);
        return answer;
    });
    run({[&](FCDialog& dialog, pf::HWND window) {
        ASSERT_TRUE(dialog.chooseFileIntoItem(kPathsFileItem, "T:\\pictures", "Bitmaps|*.bmp", "Pick"));
        EXPECT_STREQ(dialog.getItemText(kPathsFileItem).getText(), (drive_.root() + "pictures\\a.bmp").c_str());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_FALSE(asked[0].save);
        EXPECT_EQ(asked[0].owner, window);
        // The length is given because the text contains zero bytes: 8 for the description with its
        // zero, 6 for the pattern with its zero, and 1 that ends the list.
        EXPECT_EQ(asked[0].filter, std::string("Bitmaps\0*.bmp\0\0", 15));
        EXPECT_EQ(asked[0].filterIndex, 1u);
        EXPECT_EQ(asked[0].title, "Pick");
        EXPECT_EQ(asked[0].initialFolder, "T:\\pictures");
        // From here the handler reports a cancel: the call returns false and the path from the
        // first choice stays in the item. No starting folder is given this time.
        answer.reset();
        EXPECT_FALSE(dialog.chooseFileIntoItem(kPathsFileItem, nullptr, "", ""));
        EXPECT_STREQ(dialog.getItemText(kPathsFileItem).getText(), (drive_.root() + "pictures\\a.bmp").c_str());
    }});
}

TEST_F(DialogPathsTest, DropsGoToListedItemsOnly) {
    drive_.writeFile("in/A.BMP", "x");
    drive_.writeFile("in/b.txt", "x");
    drive_.writeFile("in/sub/c.bmp", "x");
    // Static, so the array the drop_ member points to outlasts this function.
    static const int kListed[] = {kPathsFolderItem, kPathsFileItem, -1};
    drop_.items = kListed;
    drop_.extension = "bmp";
    // Makes a step that drops one file at the middle of an item. The result is reset first, so a
    // drop that is never handled cannot pass with the value of an earlier one.
    const auto dropAt = [&](const char* relative, int item) {
        return [this, relative, item](FCDialog&, pf::HWND window) {
            drop_.result = -1;
            pf::routeDrop({drive_.hostPath(relative)}, pathsItemCentre(window, item));
        };
    };
    // Makes the step that checks a drop. It is separate from the drop so that the dialog can
    // handle the message in between, and it holds its own copy of the text because it runs long
    // after this call.
    const auto expectResult = [&](int result, int item, std::string text) {
        return [this, result, item, text](FCDialog& dialog, pf::HWND) {
            EXPECT_EQ(drop_.result, result);
            EXPECT_STREQ(dialog.getItemText(item).getText(), text.c_str());
        };
    };
    const std::string root = drive_.root();
    // The extension matches regardless of case, so A.BMP is taken for "bmp". The text file is
    // refused for its extension and the folder item stays empty. The third file has the right
    // extension but lands on the label, which is not in the list, so the label keeps its text.
    run({dropAt("in/A.BMP", kPathsFileItem), expectResult(kPathsFileItem, kPathsFileItem, root + "in\\A.BMP"),
         dropAt("in/b.txt", kPathsFolderItem), expectResult(0, kPathsFolderItem, ""),
         dropAt("in/sub/c.bmp", kPathsLabelItem), expectResult(0, kPathsLabelItem, "label"),
         [this](FCDialog&, pf::HWND) {
             // Without an extension and with flag 1 the items take folders. A dropped folder gives
             // its own path, and a dropped file gives the folder it lies in, so both drops below
             // end in "in\sub\".
             drop_.extension = nullptr;
             drop_.flags = 1;
         },
         dropAt("in/sub", kPathsFolderItem), expectResult(kPathsFolderItem, kPathsFolderItem, root + "in\\sub\\"),
         dropAt("in/sub/c.bmp", kPathsFileItem), expectResult(kPathsFileItem, kPathsFileItem, root + "in\\sub\\")});
}

TEST_F(DialogPathsTest, DropIntoTextLeavesItUnchangedOffTheList) {
    drive_.writeFile("in/a.bmp", "x");
    static const int kOnlyFile[] = {kPathsFileItem, -1};
    drop_.items = kOnlyFile;
    drop_.intoText = true;
    // A known text beforehand shows whether a refused drop writes to the string.
    drop_.out = FCString("keep");
    const auto dropOn = [this](int item) {
        return [this, item](FCDialog&, pf::HWND window) {
            pf::routeDrop({drive_.hostPath("in/a.bmp")}, pathsItemCentre(window, item));
        };
    };
    // The first drop lands on an item that is not in the list: the result is 0 and the string
    // stays as it was. The second lands on the listed one and replaces it.
    run({dropOn(kPathsFolderItem),
         [this](FCDialog&, pf::HWND) {
             EXPECT_EQ(drop_.result, 0);
             EXPECT_STREQ(drop_.out.getText(), "keep");
         },
         dropOn(kPathsFileItem),
         [this](FCDialog& dialog, pf::HWND) {
             EXPECT_EQ(drop_.result, kPathsFileItem);
             EXPECT_STREQ(drop_.out.getText(), (drive_.root() + "in\\a.bmp").c_str());
             EXPECT_STREQ(dialog.getItemText(kPathsFileItem).getText(), "") << "only the text takes it";
         }});
}

}  // namespace
