// The system object's don't-show-again dialogs over its user settings and
// its posting error dialog, on the Japanese bundle's templates.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/Diagnostic.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "screens/PelorinInfoDialogState.h"
#include "system/SocialErrorItem.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"

namespace {

using platform::testing::DialogScript;

constexpr int kYesNoTemplate = 196;

// A system object started on the scenario's main view, its settings table
// taken from "settings.dat" of the temporary user-data folder, with the
// Japanese bundle as the dialogs' resource module.
class SystemDialogs : public kbq_test::PelorinLoadFixture {
protected:
    // The maker is installed in the constructor, before SetUp makes the system object, and the one
    // it replaces is kept for the destructor.
    SystemDialogs() : previousMaker_(SystemServices::installInfoDialogStateMaker(&PelorinInfoDialogState::make)) {}
    ~SystemDialogs() override {
        FCDialog::setResourceModule(previousModule_);
        pf::removeResources(module_);
        SystemServices::installInfoDialogStateMaker(previousMaker_);
    }

    void SetUp() override {
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json"));
        ASSERT_TRUE(pf::setActiveCodePage(932));
        previousModule_ = FCDialog::setResourceModule(module_);
        start();
    }

    // Also called by restart(), so it must not load the bundle again or save the previous module a
    // second time; those steps belong to SetUp.
    void start() {
        // The run's system registers hold the read marks after the local
        // registers.
        scenario_->init(kClassName, kRegisters, 256, 200, 0, "U:\\");
        makePelorin();
        onScenario([&] {
            UxAdvSystem::setCurrent(pelorin_.get());
            kbq_test::setRunParam(*pelorin_, kbq_test::kSmallRunParam);
            pelorin_->initScenario(0, 0, 0);
            pelorin_->asyncSubsystem().stop();
        });
    }
    // The system object written out and made again from its files.
    void restart() {
        // The current pointer is cleared before the object is destroyed, so that it never refers
        // to a dead object. The destruction is also what writes the settings that the next object
        // reads.
        onScenario([&] {
            UxAdvSystem::setCurrent(nullptr);
            pelorin_.reset();
        });
        // Called outside the block above because start() enters the scenario on its own.
        start();
    }

    // Gives the button code, whether it came from a dialog or from an answer remembered for
    // infoId. A caller that expects a dialog queues its script first; without one, the question is
    // expected to be suppressed.
    int ask(int infoId, int templateId = kYesNoTemplate, const char* title = "Post") {
        int code = 0;
        onScenario([&] { code = pelorin_->infoDialog(templateId, infoId, "Post it?", title, false); });
        return code;
    }
    // The default "<missing>" tells a setting that was never saved from one that is saved empty.
    std::string stored(const char* key) {
        FCString text;
        onScenario([&] { pelorin_->loadUserSettings(text, key, "<missing>", false, 0); });
        return text.getText();
    }
    // Changes the setting only, not the bits the system object holds in memory, which lets a test
    // make the two differ.
    void store(const char* key, const char* text) {
        onScenario([&] { pelorin_->saveUserSettings(key, text, 0); });
    }

    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7196});
    pf::HMODULE previousModule_ = nullptr;
    SystemServices::InfoDialogStateMaker previousMaker_;
};

TEST_F(SystemDialogs, ATickedNoStaysNo) {
    pf::HWND parent = nullptr;
    std::string message;
    DialogScript::instance()
        .expect(kYesNoTemplate)
        .call([&](pf::HWND dialog) {
            // Owner and text are taken inside the script, as the dialog's window is gone once
            // ask() returns.
            parent = pf::GetParent(dialog);
            char text[64] = {};
            pf::GetDlgItemTextA(dialog, 1001, text, sizeof text);
            message = text;
        })
        .check(1113)
        .press(pf::IDNO);
    EXPECT_EQ(ask(0), pf::IDNO);
    // The viewport's window is a child, and a dialog given a child as its owner is owned by that
    // child's top-level window, hence the step up to the root.
    EXPECT_EQ(parent, pf::GetAncestor(pelorin_->view()->getViewport()->getDisplayHwnd(), pf::GA_ROOT))
        << "owned by the main view's window (through its top-level window)";
    EXPECT_EQ(message, "Post it?");
    // The 4 counts the bytes that follow. Ids fill each byte from its highest bit, so id 0 is 128
    // in the first byte.
    EXPECT_EQ(stored("InfoDialogData"), "4,128,0,0,0");
    // No script is queued for this second question: the answer comes from memory, and the count
    // below stays at one dialog.
    EXPECT_EQ(ask(0), pf::IDNO) << "suppressed, answered as before";
    EXPECT_EQ(DialogScript::instance().shown().size(), 1u);

    DialogScript::instance().expect(kYesNoTemplate).check(1113).press(pf::IDYES);
    EXPECT_EQ(ask(1), pf::IDYES);
    EXPECT_EQ(ask(1), pf::IDYES);
    // Id 1 is already suppressed, so template 911 is never opened. The remembered yes is given as
    // OK because the template is not the yes/no one.
    EXPECT_EQ(ask(1, 911), pf::IDOK) << "another template confirms with OK";
    // Ids 0 and 1 are both suppressed: 128 + 64 = 192. In the answers a set bit means no, so only
    // id 0, answered no, adds its 128.
    EXPECT_EQ(stored("InfoDialogData"), "4,192,0,0,0");
    EXPECT_EQ(stored("InfoDialogAnswer"), "4,128,0,0,0");
}

TEST_F(SystemDialogs, EscapeAndAMissingTemplateSetNothingButStillSave) {
    DialogScript::instance().expect(kYesNoTemplate).check(1113).key(pf::VK_ESCAPE);
    // Had the tick been read, id 2 would have stored 32 in the first byte.
    EXPECT_EQ(ask(2), pf::IDCANCEL);
    EXPECT_EQ(stored("InfoDialogData"), "4,0,0,0,0") << "saved, the box not read";

    // Id 31 is the lowest bit of the fourth byte: 31 = 3 * 8 + 7, and 128 shifted right by 7 is 1.
    store("InfoDialogData", "4,0,0,0,1");
    EXPECT_EQ(ask(3, 4321), -1);
    EXPECT_EQ(stored("InfoDialogData"), "4,0,0,0,1") << "saved after a dialog that could not be shown";
    // Yes comes without a dialog: the bit for id 31 was taken in by the question before, and its
    // answer bit is clear, which means yes.
    EXPECT_EQ(ask(31), pf::IDYES) << "the stored bits were read before";

    store("InfoDialogData", "");
    EXPECT_EQ(ask(31), pf::IDYES) << "an empty setting keeps the bits in memory";
}

TEST_F(SystemDialogs, EveryIdOfTheThirtyTwoSurvivesARestart) {
    // The scripts are used up in the order they are queued, so the questions below must run
    // through the ids in the same order.
    for (const int id : {0, 17, 31}) DialogScript::instance().expect(kYesNoTemplate).check(1113).press(id == 17 ? pf::IDNO : pf::IDYES);
    for (const int id : {0, 17, 31}) ask(id);
    restart();
    // Nothing is queued after the restart, so these three answers can come only from the saved
    // files.
    EXPECT_EQ(ask(0), pf::IDYES);
    EXPECT_EQ(ask(17), pf::IDNO);
    EXPECT_EQ(ask(31), pf::IDYES);
    DialogScript::instance().expect(kYesNoTemplate).press(pf::IDNO);
    EXPECT_EQ(ask(30), pf::IDNO) << "not ticked: shown again next time";
    DialogScript::instance().expect(kYesNoTemplate).press(pf::IDYES);
    EXPECT_EQ(ask(30), pf::IDYES);

    bool outOfBound = false;
    // The ids run from 0 to 31, one for each bit of the four bytes, so 32 is the first one
    // refused. The exception is caught inside the block, before it can leave the scenario's call.
    onScenario([&] {
        try {
            pelorin_->infoDialog(kYesNoTemplate, 32, "x", nullptr, false);
        } catch (const OutOfBoundException&) {
            outOfBound = true;
        }
    });
    EXPECT_TRUE(outOfBound);
}

TEST_F(SystemDialogs, ANullTitleIsTheSystemManagers) {
    DialogScript::instance().expect(kYesNoTemplate).press(pf::IDYES);
    EXPECT_EQ(ask(4, kYesNoTemplate, nullptr), pf::IDYES);
    ASSERT_EQ(DialogScript::instance().shown().size(), 1u);
    EXPECT_EQ(DialogScript::instance().shown()[0].captionUtf8, "peolrin system manager");
}

// The text of the message item as code-page bytes in hexadecimal, its
// line ends as "\n".
std::string dialogsHexText(pf::HWND dialog) {
    char text[1024] = {};
    pf::GetDlgItemTextA(dialog, 1001, text, sizeof text);
    std::string hex;
    char digits[3];
    for (const char* at = text; *at != '\0'; ++at) {
        // The carriage return of a CR LF pair is dropped and its line feed gives the "0a"; a lone
        // carriage return gives "0a" itself. Looking one character ahead stays inside the text
        // because of its closing null.
        if (*at == '\r') {
            if (at[1] != '\n') hex += "0a";
            continue;
        }
        // Without the cast, a byte such as 0x83 could be widened as a negative number and print as
        // "ff", the start of "ffffff83", cut to the two digits the buffer holds.
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(*at));
        hex += digits;
    }
    return hex;
}

TEST_F(SystemDialogs, ErrorMessagesAreTheTablesInCodePage932) {
    struct Case {
        int code;
        bool item;
        const char* utf8;
    };
    // Codes 1 and 106 have a message of their own and show nothing of the item. Code 104 has none,
    // so its number is shown, and the item's error and request lines follow only when an item is
    // given.
    const Case cases[] = {
        {0, false, "エラーはありません。"},
        {1, true, "投稿したメッセージが140文字を超えています。"},
        {6, false, "パスワードかユーザー名が違います。"},
        {106, true, "添付しようとしたファイルは大きすぎます。"},
        {104, false, "未定義のエラーです。\nCODE:104"},
        {104, true, "未定義のエラーです。\nCODE:104\n\nERR: Status is a duplicate.\nREQ: POST statuses/update"},
    };
    // python3 writes each text's cp932 bytes, the texts read from a file
    // where a record separator parts them.
    std::string texts;
    // A newline could not part the texts, as some contain line breaks themselves. The byte 0x1e is
    // the chr(30) the script splits at.
    for (const Case& c : cases) texts += std::string(c.utf8) + "\x1e";
    // A separator left at the end would make the script print one more, empty line.
    texts.pop_back();
    drive_.writeFile("texts.txt", texts);
    const std::string expected = host::test::commandOutput(
        "python3 -c \"import sys\nfor t in open(sys.argv[1], encoding='utf-8').read().split(chr(30)): "
        "print(t.encode('cp932').hex())\" '" + drive_.hostPath("texts.txt") + "'");
    // The request comes first and the error text second, the reverse of the order in which the
    // dialog shows them.
    SocialErrorItem item("POST statuses/update", "Status is a duplicate.");
    std::string shown;
    for (const Case& c : cases) {
        // Each text is followed by a newline, as print does in the script, so all cases can be
        // compared as one string.
        DialogScript::instance().expect(202).call([&](pf::HWND dialog) { shown += dialogsHexText(dialog) + "\n"; }).press(pf::IDOK);
        int code = 0;
        onScenario([&] { code = pelorin_->dlgErrorFromId(202, c.code, nullptr, c.item ? &item : nullptr); });
        EXPECT_EQ(code, pf::IDOK) << c.code;
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(SystemDialogs, TheErrorDialogEndsOnlyOnItsAnswers) {
    pf::HWND parent = nullptr;
    // If 3, 4 or 5 closed the dialog, the steps after it would find no dialog: the owner would
    // stay null and the result would not be the no pressed last.
    DialogScript::instance()
        .expect(208)
        .press(3)
        .press(4)
        .press(5)
        .call([&](pf::HWND dialog) { parent = pf::GetParent(dialog); })
        .press(pf::IDNO);
    FCIdString text;
    text = "Post again?";
    int code = 0;
    // With no owner given, the dialog falls back to the main view's top-level window, as checked
    // below.
    onScenario([&] { code = pelorin_->dlgError(208, &text, nullptr); });
    EXPECT_EQ(code, pf::IDNO) << "3, 4 and 5 left it open";
    EXPECT_EQ(parent, pf::GetAncestor(pelorin_->view()->getViewport()->getDisplayHwnd(), pf::GA_ROOT));
    // An owner is passed this time and no script is queued: a template the bundle lacks gives -1
    // without showing a dialog.
    onScenario([&] { code = pelorin_->dlgError(4321, &text, top_.handle()); });
    EXPECT_EQ(code, -1) << "no template";
}

}  // namespace
