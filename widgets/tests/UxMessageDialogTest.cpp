// The engine's message boxes on the shipped templates: the query box, the
// plain message box as adv/ reaches it, the message box with a check box,
// the credits of the about box, and the don't-show-again dialogs.
#include "widgets/UxMessageDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "adv/AdvServices.h"
#include "platform/controls/RichEdit.h"
#include "platform/files/FileVersion.h"
#include "platform/system/DesktopOpener.h"
#include "platform/system/Resources.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/text/CodePage.h"
#include "widgets/FCDialog.h"
#include "widgets/UxInfoDialog.h"
#include "widgets/WidgetsStartup.h"

namespace {

using platform::testing::DialogScript;

// Shows the dialogs from the English bundle instead of templates of the test's own, so the control
// ids and button labels here have to match that bundle. The dialogs are modal: each test first
// queues its steps in the DialogScript and then opens the box, which runs them before the call
// returns.
class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bundle has to be registered under the handle before the dialogs are pointed at it. A
        // failed assertion ends SetUp here, and the test body is then not run.
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_en.json"));
        ASSERT_TRUE(pf::setActiveCodePage(1252));
        // The call hands back the module that was set before, which TearDown needs to undo the
        // change.
        previous_ = FCDialog::setResourceModule(module_);
    }

    void TearDown() override {
        // The dialogs are turned away from the module first, so they never refer to one whose
        // resources are already removed.
        FCDialog::setResourceModule(previous_);
        pf::removeResources(module_);
    }

    // The handle is made from an integer, with no library loaded behind it. It serves to register
    // the bundle, to find the templates and to remove them again, so all three have to use the
    // same value.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7208});
    pf::HMODULE previous_ = nullptr;
    // As a member it exists before SetUp and outlives TearDown, so the boxes have a living owner
    // throughout a test.
    platform::testing::TestWindow owner_{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 800, 600}};
};

TEST_F(MessageDialogTest, TheQueryBoxAnswersWithItsButton) {
    std::string caption, yes;
    // The steps have to be queued before queryBox is called, since that call returns only once the
    // box is closed. The lambda runs while the box is open and copies its texts into locals,
    // because the controls are gone afterwards.
    DialogScript::instance()
        .expect(208)
        .call([&](pf::HWND dialog) {
            char text[128] = {};
            pf::GetWindowTextA(dialog, text, sizeof text);
            caption = text;
            pf::GetDlgItemTextA(dialog, pf::IDYES, text, sizeof text);
            yes = text;
        })
        .press(pf::IDNO);
    // "Go" replaces the label of the IDYES button, and the id of the pressed button comes back as
    // the answer.
    EXPECT_EQ(UxMessageDialog::queryBox(owner_.handle(), 208, "Go?", "Question", true, "Go", nullptr), pf::IDNO);
    EXPECT_EQ(caption, "Question");
    EXPECT_EQ(yes, "Go");
    // No script step is queued because no box opens for this template id. The -1 equals no button
    // id, so a caller that compares with IDYES takes it as a refusal.
    EXPECT_EQ(UxMessageDialog::queryBox(owner_.handle(), 4321, "Go?", nullptr, false, nullptr, nullptr), -1)
        << "a box that cannot be shown never answers yes";
}

TEST_F(MessageDialogTest, AdvReachesThePlainMessageBox) {
    // Has to come before AdvServices::messageBox, whose call is then expected to end in the
    // widgets' box on template 211.
    WidgetsStartup::install();
    std::string caption, message;
    pf::HWND parent = nullptr;
    DialogScript::instance()
        .expect(211)
        .call([&](pf::HWND dialog) {
            char text[128] = {};
            pf::GetWindowTextA(dialog, text, sizeof text);
            caption = text;
            pf::GetDlgItemTextA(dialog, UxMessageDialog::kMessageItem, text, sizeof text);
            message = text;
            parent = pf::GetParent(dialog);
        })
        .press(pf::IDOK);
    AdvServices::messageBox(owner_.handle(), "Not this game's save", "system warning", false);
    EXPECT_EQ(caption, "system warning");
    EXPECT_EQ(message, "Not this game's save");
    EXPECT_EQ(parent, owner_.handle());
}

TEST_F(MessageDialogTest, TheCheckBoxComesBackOnlyWithOk) {
    // One record serves all three boxes, so each result is also the starting value of the next.
    // The 5 is neither of the two values a box writes, which makes an untouched field visible.
    UxMessageDialog::ExRecord record;
    record.templateId = 911;
    record.parent = owner_.handle();
    record.message = "No GPU";
    record.flags = UxMessageDialog::kExCheckBox;
    record.checkResult = 5;
    // The box is ticked and then cancelled: the tick is dropped and the 5 stays.
    DialogScript::instance().expect(911).check(1113).press(pf::IDCANCEL);
    UxMessageDialog::messageBoxEx(record);
    EXPECT_EQ(record.checkResult, 5);
    DialogScript::instance().expect(911).check(1113).press(pf::IDOK);
    UxMessageDialog::messageBoxEx(record);
    EXPECT_EQ(record.checkResult, 1);
    // The record still holds 1 from the box before, yet OK without a tick gives 0. The box
    // therefore opens unticked and does not take its state from checkResult.
    DialogScript::instance().expect(911).press(pf::IDOK);
    UxMessageDialog::messageBoxEx(record);
    EXPECT_EQ(record.checkResult, 0);
}

TEST(UxMessageDialogCredits, NamedLibrariesGetTheirNotices) {
    UxMessageDialog::DIS_INFO_ record;
    // With a null text the notice is chosen by the library's name. The entry keeps two strings:
    // getText() is the notice and getSecond() the label.
    record.setLibraryCredit(5, "OpenSSL", nullptr);
    EXPECT_STREQ(record.credits[5].getSecond().getText(), "OpenSSL");
    EXPECT_NE(std::string(record.credits[5].getText()).find("OpenSSL Project"), std::string::npos);
    EXPECT_EQ(record.credits[5].getText()[0], '\n');
    // A name without a notice of its own gets a fallback sentence with that name in it.
    record.setLibraryCredit(6, "libfoo", nullptr);
    EXPECT_STREQ(record.credits[6].getText(), "libfoo's license is unknown. Please check and describe license.");
    record.setLibraryCredit(0, "exe", "Our game");
    EXPECT_STREQ(record.credits[0].getText(), "Our game");
    record.setLibraryCredit(8, "zlib", nullptr);
    // Without a name the entry stays empty, even though a text is given.
    record.setLibraryCredit(1, nullptr, "x");
    EXPECT_TRUE(record.credits[1].isEmpty());
}

TEST_F(MessageDialogTest, ATickedBoxSuppressesTheDialogButCancelDoesNot) {
    UxInfoDialog info;
    // Room for 32 ids; 1001 is the item that takes the message and 1113 the check box whose tick
    // suppresses the id.
    info.create(32, 1001, 1113);
    DialogScript::instance().expect(911).check(1113).press(pf::IDCANCEL);
    EXPECT_EQ(info.show(owner_.handle(), 911, 0, "Note", "Information", true), pf::IDCANCEL);
    EXPECT_FALSE(info.isSuppressed(0));
    DialogScript::instance().expect(911).check(1113).press(pf::IDOK);
    EXPECT_EQ(info.show(owner_.handle(), 911, 0, "Note", "Information", true), pf::IDOK);
    EXPECT_TRUE(info.isSuppressed(0));
    // Nothing is queued in the script: a suppressed id returns 0 before any box opens, and 0 is no
    // button's id.
    EXPECT_EQ(info.show(owner_.handle(), 911, 0, "Note", "Information", true), 0) << "not shown again";
    FCString bits;
    info.saveBits(bits);
    UxInfoDialog reloaded;
    // create() comes before loadBits() so that the second object has its range of ids when the
    // stored text is read.
    reloaded.create(32, 1001, 1113);
    reloaded.loadBits(bits);
    EXPECT_TRUE(reloaded.isSuppressed(0));
    EXPECT_FALSE(reloaded.isSuppressed(31));
}

// The stored form counts bytes: eight ids a stored byte; what cannot be a
// stored array leaves the ids as they are.
TEST(UxInfoDialogBits, TheTextFormCountsBytes) {
    UxInfoDialog info;
    info.create(32, 1001, 1113);
    // The text is the byte count followed by the bytes, with the lowest id in the highest bit. Id
    // 0 is bit 0x80 of the first byte, hence 128; id 31 is in byte 31 / 8 = 3 at 0x80 >> 7, hence
    // the final 1.
    info.setSuppressed(0, true);
    info.setSuppressed(31, true);
    // The answers are kept apart from the suppressed ids, so only id 31 shows in their text.
    info.setAnsweredNo(31, true);
    FCString bits, answers;
    info.saveBits(bits);
    info.saveAnswers(answers);
    EXPECT_STREQ(bits.getText(), "4,128,0,0,1");
    EXPECT_STREQ(answers.getText(), "4,0,0,0,1");
    // An empty text, a count of zero, a negative count, no number at all, and a count that does
    // not match the single byte after it. Id 31 is the last one in range, so clearing or
    // shortening the array would show there.
    for (const char* kept : {"", "0,255", "-1,255", "x", "5000,1"}) {
        info.loadBits(kept);
        EXPECT_TRUE(info.isSuppressed(31)) << kept;
    }
    // A valid text replaces the whole array. The first four bytes are zero, which clears id 0, and
    // the 128 in the fifth byte is id 4 * 8 = 32. The range grows from 32 ids to 40.
    info.loadBits("5,0,0,0,0,128");
    EXPECT_FALSE(info.isSuppressed(0));
    EXPECT_TRUE(info.isSuppressed(32)) << "40 ids from five bytes";
    EXPECT_FALSE(info.isAnsweredNo(32)) << "the answers cover the ids";
    // 39 is the last id of the grown range, so the answers have to have grown with the suppressed
    // ids.
    info.setAnsweredNo(39, true);
    EXPECT_TRUE(info.isAnsweredNo(39));
}

TEST_F(MessageDialogTest, ADecoratedInformationIsWrittenWithoutItsTags) {
    UxInfoDialog info;
    info.create(32, 1001, 1113);
    std::string message;
    DialogScript::instance()
        .expect(911)
        .call([&](pf::HWND dialog) {
            char text[64] = {};
            pf::GetDlgItemTextA(dialog, 1001, text, sizeof text);
            message = text;
        })
        .press(pf::IDOK);
    // The literal is split after \x79 because B is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    EXPECT_EQ(info.show(owner_.handle(), 911, 5, "\x81\x79" "B\x81\x7A" "Note", "Information", true), pf::IDOK);
    EXPECT_EQ(message, "Note");
}

// The yes/no box: its answer, Escape, and -1 where no template can be had.
TEST_F(MessageDialogTest, TheYesNoBoxNeverAnswersYesUnasked) {
    DialogScript::instance().expect(208).press(pf::IDYES);
    EXPECT_EQ(UxMessageDialog::yesNoBox(owner_.handle(), "Quit?", "Question", false), pf::IDYES);
    // Escape yields IDCANCEL although the box asks yes or no, so callers should test for IDYES and
    // not for the absence of IDNO.
    DialogScript::instance().expect(208).key(pf::VK_ESCAPE);
    EXPECT_EQ(UxMessageDialog::yesNoBox(owner_.handle(), "Quit?", "Question", false), pf::IDCANCEL);
    // Nothing is registered under this handle, so no template can be found. The returned handle is
    // the fixture's module, put back at the end of the test.
    const pf::HMODULE bundles = FCDialog::setResourceModule(reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7299}));
    EXPECT_EQ(UxMessageDialog::yesNoBox(owner_.handle(), "Quit?", "Question", false), -1)
        << "no template: not yes";
    UxMessageDialog::ExRecord record;
    record.parent = owner_.handle();
    record.flags = UxMessageDialog::kExCheckBox;
    // A value that no box writes, so that 7 afterwards proves the field was left alone.
    record.checkResult = 7;
    UxMessageDialog::messageBoxEx(record);
    EXPECT_EQ(record.checkResult, 7) << "a box not shown writes no result";
    FCDialog::setResourceModule(bundles);
}

TEST_F(MessageDialogTest, EscapeClosesTheMessageBoxWhichReturnsNothing) {
    DialogScript::instance().expect(211).key(pf::VK_ESCAPE);
    UxMessageDialog::messageBox(owner_.handle(), "Saved.", "Note", false);
    // The box returns nothing, so the script is the evidence: if the box had not opened, its
    // expected step would still be waiting.
    EXPECT_EQ(DialogScript::instance().pending(), 0u);
}

// The message is not left selected when it gets the focus, and its
// decorated sentence shows in dark red.
TEST_F(MessageDialogTest, TheFirstFocusLeavesNoSelectionAndTagsColourTheMessage) {
    pf::CHARRANGE selection{-2, -2};
    pf::COLORREF warning = 0;
    pf::DWORD restEffects = 0;
    DialogScript::instance()
        .expect(208)
        .call([&](pf::HWND dialog) {
            const pf::HWND message = pf::GetDlgItem(dialog, UxMessageDialog::kMessageItem);
            EXPECT_EQ(pf::GetFocus(), pf::GetDlgItem(dialog, pf::IDYES)) << "the keys start on the default button";
            // Giving the message the focus is the event under test, so the selection is read only
            // after it and before the test sets selections of its own.
            pf::SetFocus(message);
            pf::SendMessageA(message, pf::EM_EXGETSEL, 0, reinterpret_cast<pf::LPARAM>(&selection));
            // Positions count in the text without its tags, "Lost! Go?". Character 0 is the L
            // inside the coloured part, and character 6 is the G after it.
            pf::CHARRANGE first{0, 1};
            pf::SendMessageA(message, pf::EM_EXSETSEL, 0, reinterpret_cast<pf::LPARAM>(&first));
            pf::CHARFORMATA format{};
            // The control reads the structure's size to tell which version it was given, so it has
            // to be set before the message is sent.
            format.cbSize = sizeof format;
            pf::SendMessageA(message, pf::EM_GETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&format));
            warning = format.crTextColor;
            pf::CHARRANGE last{6, 7};
            pf::SendMessageA(message, pf::EM_EXSETSEL, 0, reinterpret_cast<pf::LPARAM>(&last));
            pf::SendMessageA(message, pf::EM_GETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&format));
            restEffects = format.dwEffects;
        })
        .press(pf::IDNO);
    // The last two arguments are the marks that enclose a tag. The tag writes red first, 0xC00000,
    // while a COLORREF holds red in its lowest byte, so the control reports 0x0000C0. The <-1> tag
    // ends the colour, and the rest returns to the automatic one.
    EXPECT_EQ(UxMessageDialog::yesNoBox(owner_.handle(), "<0xC00000>Lost!<-1> Go?", "Question", true, "<", ">"),
              pf::IDNO);
    EXPECT_EQ(selection.cpMin, selection.cpMax) << "collapsed once the message had the focus";
    EXPECT_EQ(warning, 0x0000C0u) << "dark red";
    EXPECT_NE(restEffects & pf::CFE_AUTOCOLOR, 0u);
}

TEST_F(MessageDialogTest, AClickedLinkOpensOnlyAWebAddress) {
    // The list of opened addresses outlives a single test, so it is emptied before anything is
    // counted.
    pf::clearOpenedAddresses();
    // Sends the dialog the notification a rich edit control sends for a click on a link. It
    // carries only a character range, so the dialog has to fetch the address from the message text
    // itself.
    const auto click = [](pf::HWND dialog, pf::LONG from, pf::LONG to) {
        pf::ENLINK notice{};
        notice.nmhdr = pf::NMHDR{pf::GetDlgItem(dialog, UxMessageDialog::kMessageItem),
                                 static_cast<pf::UINT_PTR>(UxMessageDialog::kMessageItem), pf::EN_LINK};
        notice.msg = pf::WM_LBUTTONDOWN;
        notice.chrg = pf::CHARRANGE{from, to};
        pf::SendMessageA(dialog, pf::WM_NOTIFY, UxMessageDialog::kMessageItem, reinterpret_cast<pf::LPARAM>(&notice));
    };
    DialogScript::instance()
        .expect(211)
        .call([&](pf::HWND dialog) {
            // The first address is 25 characters long and a space follows, so the second covers 26
            // to 46. The first is a web address too, but it names an .exe and is not opened.
            click(dialog, 0, 25);   // https://example.org/a.exe
            click(dialog, 26, 46);  // https://example.org/
        })
        .press(pf::IDOK);
    UxMessageDialog::messageBox(owner_.handle(), "https://example.org/a.exe https://example.org/", "Links", true);
    EXPECT_EQ(pf::openedAddresses(), std::vector<std::string>{"https://example.org/"});
}

// The about box over a program folder of its own: the version line from
// the record, the caption from its internal name, the description's
// placeholders, the pages and the web button.
class AboutBoxTest : public MessageDialogTest {
protected:
    void SetUp() override {
        MessageDialogTest::SetUp();
        // The game and resident.so yield the version text set below, while "other" yields none and
        // leads to the zero version.
        drive_.writeFile("prog/game", "program");
        drive_.writeFile("prog/resident.so", "engine");
        drive_.writeFile("prog/other", "no record");
        pf::overrideVersionText("1, 2, 3, 4");
    }
    void TearDown() override {
        // The override holds for the whole process, so it is cleared before the base fixture is
        // taken down.
        pf::overrideVersionText(nullptr);
        MessageDialogTest::TearDown();
    }

    // What the box showed when it opened, then the steps.
    struct Shown {
        std::string caption, line, message, page3, zlib;
    };
    static std::string itemText(pf::HWND dialog, int item) {
        char text[1024] = {};
        pf::GetDlgItemTextA(dialog, item, text, sizeof text);
        return text;
    }
    // Queues the steps, opens the about box and returns what the lambdas stored. They capture the
    // local result by reference, which holds because infoBox returns only after the last step has
    // closed the box.
    Shown show(UxMessageDialog::DIS_INFO_& record, const std::function<void(pf::HWND)>& more = nullptr) {
        Shown shown;
        // The script is kept by reference so that the caller's optional step can be added to the
        // same dialog before the closing OK.
        auto& steps = DialogScript::instance().expect(188).call([&](pf::HWND dialog) {
            char text[128] = {};
            pf::GetWindowTextA(dialog, text, sizeof text);
            shown.caption = text;
            shown.line = itemText(dialog, 1002);
            shown.message = itemText(dialog, 1001);
            shown.zlib = itemText(dialog, 1022);
        });
        // A step of its own after the first reading, because the page button overwrites item 1001.
        // The early return leaves only this step; the later ones still run.
        steps.call([&](pf::HWND dialog) {
            // Page 3's button, when it has a label.
            if (pf::IsWindowVisible(pf::GetDlgItem(dialog, 1024)) == 0) return;
            // The same message a click on the button sends, with the button's id in the low word.
            pf::SendMessageA(dialog, pf::WM_COMMAND, 1024, 0);
            shown.page3 = itemText(dialog, 1001);
        });
        // Runs with page 3 on display if that page has a label, so a caller that needs the
        // description has to switch back first.
        if (more) steps.call(more);
        steps.press(pf::IDOK);
        record.parent = owner_.handle();
        record.mode = 1;
        UxMessageDialog::infoBox(record);
        return shown;
    }

    platform::testing::TempDrive drive_{'V'};
};

TEST_F(AboutBoxTest, TheVersionLineFillsTheDescriptionAndTheCaption) {
    // Makes prog/game the running program. With no caption and no version file in the record, the
    // caption's name and the version come from it.
    platform::testing::ScopedProgramPath program(drive_.hostPath("prog/game"));
    UxMessageDialog::DIS_INFO_ record;
    record.productName = "Demo";
    // The text put in for %v% starts with a space of its own, which is why none stands before the
    // placeholder.
    record.setLibraryCredit(0, "Demo", "Demo%v% and%v% %c%");
    record.setLibraryCredit(1, "ZLIB", nullptr);
    // Entry n belongs to button 1021 + n: entry 1 labels item 1022, and entry 3 is the page behind
    // item 1024.
    record.setLibraryCredit(3, "Tools", "The tools page");
    const Shown shown = show(record);
    EXPECT_EQ(shown.caption, "game\x82\xC9\x82\xC2\x82\xA2\x82\xC4") << "the internal name and について";
    EXPECT_EQ(shown.line, "Demo ver. 1.2.3  rev. 4");
    // The record gets the line without the product name; the box shows both together.
    EXPECT_STREQ(record.versionLine.getText(), " ver. 1.2.3  rev. 4");
    EXPECT_EQ(shown.message.substr(0, 48), "Demo ver. 1.2.3  rev. 4 and ver. 1.2.3  rev. 4 C");
    // infoBox fills the placeholders in the record itself, so the caller's credit text has changed
    // after the call.
    EXPECT_NE(std::string(record.credits[0].getText()).find("Copyright"), std::string::npos) << "%c% filled in";
    EXPECT_EQ(shown.zlib, "ZLIB") << "the label as given";
    EXPECT_EQ(shown.page3, "The tools page") << "the chosen page replaces the description";
}

TEST_F(AboutBoxTest, TheVersionFileIsFoundInTheProgramsFolderElseTheProgramIsRead) {
    platform::testing::ScopedProgramPath program(drive_.hostPath("prog/other"));
    struct Case {
        const char* versionFile;
        const char* caption;
        const char* line;
    };
    // The first file lies beside the program and supplies both name and version. The second is not
    // in the folder and the third is not named, so the program is read instead; it has no record,
    // which leaves the caption without a name and the version at zeros.
    const Case cases[] = {
        {"resident.so", "resident\x82\xC9\x82\xC2\x82\xA2\x82\xC4", "x ver. 1.2.3  rev. 4"},
        {"lang_jp.dll", "\x82\xC9\x82\xC2\x82\xA2\x82\xC4", "x ver. 0.0.0  rev. 0"},
        {"", "\x82\xC9\x82\xC2\x82\xA2\x82\xC4", "x ver. 0.0.0  rev. 0"},
    };
    for (const Case& c : cases) {
        // A new record for each case, since infoBox writes its version line into the one it is
        // given.
        UxMessageDialog::DIS_INFO_ record;
        record.productName = "x";
        record.versionFile = c.versionFile;
        const Shown shown = show(record);
        EXPECT_EQ(shown.caption, c.caption) << c.versionFile;
        EXPECT_EQ(shown.line, c.line) << c.versionFile;
    }
}

TEST_F(AboutBoxTest, TheWebButtonAndLinksOpenOnlyWebAddresses) {
    platform::testing::ScopedProgramPath program(drive_.hostPath("prog/game"));
    for (const char* address : {"javascript:x", "https://example.org/", ""}) {
        pf::clearOpenedAddresses();
        UxMessageDialog::DIS_INFO_ record;
        record.caption = "About";
        record.linkAddress = address;
        record.setLibraryCredit(0, "Demo", "file:///etc/passwd https://example.org/b");
        bool enabled = true;
        show(record, [&](pf::HWND dialog) {
            // Whether the button is enabled depends only on the address not being empty.
            // "javascript:x" therefore leaves it enabled, and the check on the address happens
            // when it is pressed.
            enabled = pf::IsWindowEnabled(pf::GetDlgItem(dialog, 1124)) != 0;
            // 1024 - 3 is 1021, the button of entry 0. The ranges below count in that entry's
            // text, so it has to be on display.
            pf::SendMessageA(dialog, pf::WM_COMMAND, 1024 - 3, 0);  // back to the description
            pf::SendMessageA(dialog, pf::WM_COMMAND, 1124, 0);
            for (const pf::CHARRANGE range : {pf::CHARRANGE{0, 18}, pf::CHARRANGE{19, 40}}) {
                pf::ENLINK notice{};
                notice.nmhdr = pf::NMHDR{pf::GetDlgItem(dialog, 1001), 1001, pf::EN_LINK};
                notice.msg = pf::WM_LBUTTONDOWN;
                notice.chrg = range;
                pf::SendMessageA(dialog, pf::WM_NOTIFY, 1001, reinterpret_cast<pf::LPARAM>(&notice));
            }
        });
        std::vector<std::string> expected;
        // The button is pressed before the links are clicked, so its address comes first in the
        // list. The file address never appears.
        if (std::string(address) == "https://example.org/") expected.push_back(address);
        expected.push_back("https://example.org/b");
        EXPECT_EQ(pf::openedAddresses(), expected) << address;
        EXPECT_EQ(enabled, address[0] != '\0') << address;
    }
}

}  // namespace
