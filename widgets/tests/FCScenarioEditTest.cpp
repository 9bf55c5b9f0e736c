// The scenario object's edit dialogs (a text, a name over four string
// registers) from the Japanese bundle, run through the hook this folder
// installs and answered from the dialog queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/HostServices.h"
#include "platform/text/CodePage.h"
#include "platform/system/Resources.h"
#include "platform/windows/Window.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/TestWindow.h"
#include "widgets/FCDialog.h"
#include "widgets/WidgetsStartup.h"

namespace {

using platform::testing::dialogScript;
using platform::testing::TestWindow;

// Text for which toUtf8 gives no value comes back as its raw bytes, so a failed comparison still
// has something to print. CP_ACP means the active code page, which SetUp makes 932 before a test
// reads anything.
std::string utf8(const std::string& text) { return pf::toUtf8(pf::CP_ACP, text).value_or(text); }

std::string windowText(pf::HWND window) {
    char text[256] = {};
    pf::GetWindowTextA(window, text, sizeof(text));
    return utf8(text);
}

std::string itemText(pf::HWND dialog, int item) { return windowText(pf::GetDlgItem(dialog, item)); }

// The game's top-level window with the host window inside it, the engine
// manager over the host, and its scenario object with 8 string registers.
class ScenarioEditDialogs : public ::testing::Test {
protected:
    // The bundle has to be loaded under module_ before the dialogs are pointed at it, and the hook
    // has to be installed for editString and editNameRegisters to show anything.
    void SetUp() override {
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json"));
        ASSERT_TRUE(pf::setActiveCodePage(932));
        previousModule_ = FCDialog::setResourceModule(module_);
        WidgetsStartup::install();
        scenario_.getStrReg().create(8);
    }

    // The hook and the dialogs' module outlive the fixture, so both are put back here. The module
    // is switched back before its resources are removed, so that the dialogs are not left with an
    // emptied one.
    void TearDown() override {
        HostServices::installModalDialog(nullptr);
        FCDialog::setResourceModule(previousModule_);
        pf::removeResources(module_);
    }

    // Expects the dialog centred on the top-level window, its left edge on
    // a multiple of 8.
    void expectCentred(pf::HWND dialog) const {
        pf::RECT outer{};
        pf::RECT own{};
        ASSERT_TRUE(pf::GetWindowRect(top_.handle(), &outer));
        ASSERT_TRUE(pf::GetWindowRect(dialog, &own));
        const int width = own.right - own.left;
        const int height = own.bottom - own.top;
        // Adding 4 and clearing the low three bits rounds to the nearest multiple of 8. With outer
        // from 101 to 901 and a dialog 300 wide, the exact centre gives 351; 351 + 4 = 355, which
        // becomes 352.
        EXPECT_EQ(own.left, ((outer.right - outer.left - width) / 2 + outer.left + 4) & ~7);
        EXPECT_EQ(own.left % 8, 0);
        EXPECT_EQ(own.top, outer.top + (outer.bottom - outer.top - height) / 2);
    }

    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7930});
    pf::HMODULE previousModule_ = nullptr;
    TestWindow top_{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{101, 57, 901, 657}};
    // The host needs the top-level window's handle, the manager the host's, and the scenario the
    // manager's address, so these members have to stay in this order.
    TestWindow host_{pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 640, 480}, top_.handle()};
    FCUlvex manager_{host_.handle()};
    FCScenario scenario_{&manager_};
};

TEST_F(ScenarioEditDialogs, TheTextDialogShowsItsTextsAndOkTakesTheEditOrTheInitialText) {
    struct Case {
        const char* typed;  // null: the edit is left as shown
        int button;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Ringo", pf::IDOK, "Ringo"},
        {nullptr, pf::IDOK, "initial"},
        {"", pf::IDOK, "initial"},
        {"Ringo", pf::IDCANCEL, "before"},
    };
    for (const Case& c : cases) {
        FCString target("before");
        // The steps are queued before editString is called, because the dialog is modal and they
        // run inside that call.
        auto& steps = dialogScript().expect(922).call([this](pf::HWND dialog) {
            EXPECT_EQ(windowText(dialog), "Title");
            EXPECT_EQ(itemText(dialog, 937), "initial");
            expectCentred(dialog);
        });
        if (c.typed != nullptr) steps.setText(937, c.typed);
        steps.press(c.button);
        scenario_.editString(&target, "initial", "Title");
        EXPECT_EQ(std::string(target.getText()), c.expected) << (c.typed ? c.typed : "(as shown)") << " " << c.button;
    }
    // A dialog that was queued but did not open would still be pending here.
    EXPECT_EQ(dialogScript().pending(), 0u);
}

TEST_F(ScenarioEditDialogs, AnEmptyEditMayGiveBackTheTargetsOwnText) {
    FCString target("own");
    dialogScript().expect(922).setText(937, "").press(pf::IDOK);
    // The initial text is the target's own, so an emptied edit makes the call assign the string to
    // itself; the text has to survive that.
    scenario_.editString(&target, target.getText(), "Title");
    EXPECT_STREQ(target.getText(), "own");
}

TEST_F(ScenarioEditDialogs, TheNameDialogFillsItsEditsFromFourRegistersAndOkWritesThemBack) {
    // Entry 0 only fills its place, so that index and register number agree.
    const char* before[] = {"", "A-family", "B-given", "C-family-reading", "D-given-reading"};
    for (int i = 1; i <= 4; ++i) scenario_.setStrReg(i, before[i]);

    // Cancel leaves every register, whatever was typed.
    dialogScript()
        .expect(923)
        .call([this](pf::HWND dialog) {
            EXPECT_EQ(windowText(dialog), "名前の入力") << "the template's title";
            EXPECT_EQ(itemText(dialog, 940), "A-family");
            EXPECT_EQ(itemText(dialog, 941), "B-given");
            EXPECT_EQ(itemText(dialog, 938), "C-family-reading");
            EXPECT_EQ(itemText(dialog, 939), "D-given-reading");
            expectCentred(dialog);
        })
        .setText(938, "x")
        .setText(940, "y")
        .press(pf::IDCANCEL);
    // Arguments in the order C, A, D, B.
    scenario_.editNameRegisters(3, 1, 4, 2);
    for (int i = 1; i <= 4; ++i) EXPECT_STREQ(scenario_.getStrReg().item(i).getText(), before[i]) << i;

    dialogScript()
        .expect(923)
        .setText(938, "やまだ")
        .setText(939, "はなこ")
        .setText(940, "山田")
        .setText(941, "花子")
        .press(pf::IDOK);
    // The arguments belong to edits 938, 940, 939 and 941 in that order: register 3 goes with 938,
    // 1 with 940, 4 with 939 and 2 with 941.
    scenario_.editNameRegisters(3, 1, 4, 2);
    // The registers hold text in the active code page, while the literals here are UTF-8, hence
    // the conversion.
    EXPECT_EQ(utf8(scenario_.getStrReg().item(1).getText()), "山田");
    EXPECT_EQ(utf8(scenario_.getStrReg().item(2).getText()), "花子");
    EXPECT_EQ(utf8(scenario_.getStrReg().item(3).getText()), "やまだ");
    EXPECT_EQ(utf8(scenario_.getStrReg().item(4).getText()), "はなこ");
    // Register 0 was not among the arguments and has to stay empty.
    EXPECT_STREQ(scenario_.getStrReg().item(0).getText(), "");
}

TEST_F(ScenarioEditDialogs, WithoutTheHookNoDialogIsShownAndNothingChanges) {
    // SetUp has installed the hook, so it is taken out again for this test.
    HostServices::installModalDialog(nullptr);
    FCString target("before");
    scenario_.setStrReg(1, "kept");
    scenario_.editString(&target, "initial", "Title");
    scenario_.editNameRegisters(1, 1, 1, 1);
    EXPECT_STREQ(target.getText(), "before");
    EXPECT_STREQ(scenario_.getStrReg().item(1).getText(), "kept");
    // Unchanged texts alone could also come from a cancelled dialog; the empty list shows that
    // none opened.
    EXPECT_TRUE(dialogScript().shown().empty());
}

}  // namespace
