// The key-definition dialog on the shipped bundles' template: the item the
// player picks becomes the key's binding, with the values the dialog fills
// in for the actions that need them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/FCMessageTable.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/TreeView.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Keyboard.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"

namespace {

using platform::testing::DialogScript;

constexpr int kDefineKeyTestTemplate = 213;
// The virtual-key code of the letter A, with no modifier or gesture bits added.
constexpr int kDefineKeyTestKey = 0x41;

// Items put in the dialog's tree (the action tree comes with the actions)
// and the one selected, as a click would.
void defineKeyPick(pf::HWND dialog, const char* chosen) {
    const pf::HWND tree = pf::GetDlgItem(dialog, 1101);
    // Stays null when the wanted text is none of the items, so that no selection is made. The
    // "nothing chosen" case relies on this to press OK on a tree without a choice.
    pf::HTREEITEM pick = nullptr;
    for (const char* text : {"110 quick save (slot)", "111 quick save", "112 quick load", "123 settings",
                             "252 font", "274 shortcuts", "500 beyond the actions"}) {
        pf::TVINSERTSTRUCTA insert{};
        insert.hParent = pf::TVI_ROOT;
        insert.item.mask = pf::TVIF_TEXT;
        // The structure's text pointer is non-const because it also serves for reading items back.
        // An insertion only reads the text, so casting the literal's const away is harmless here.
        insert.item.pszText = const_cast<char*>(text);
        const auto item = reinterpret_cast<pf::HTREEITEM>(
            pf::SendMessageA(tree, pf::TVM_INSERTITEMA, 0, reinterpret_cast<pf::LPARAM>(&insert)));
        if (std::string(text) == chosen) pick = item;
    }
    // SendMessage returns only after the tree has handled the selection, so the script's next step
    // can already read the description that goes with it.
    if (pick != nullptr) pf::SendMessageA(tree, pf::TVM_SELECTITEM, pf::TVGN_CARET, reinterpret_cast<pf::LPARAM>(pick));
}

class PelorinDefineKey : public kbq_test::PelorinLoadFixture {
protected:
    // The resource module and the message table are static state that outlives a test. The
    // previous module goes back in before the resources of this one are removed, so the dialogs
    // are not left pointing at an emptied module.
    ~PelorinDefineKey() override {
        FCDialog::setResourceModule(previousModule_);
        pf::removeResources(module_);
        FCMessageTable::clear();
    }

    // Loads the bundle and sets the code page its texts are in before the system object is made.
    // It is called first in each test that uses define(), because pelorin_ does not exist until
    // then.
    void open(const char* bundle, pf::UINT codePage) {
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/" + bundle));
        ASSERT_TRUE(pf::setActiveCodePage(codePage));
        previousModule_ = FCDialog::setResourceModule(module_);
        scenario_->init(kClassName, kRegisters, 256, 200, 0, "U:\\");
        makePelorin();
        onScenario([&] {
            UxAdvSystem::setCurrent(pelorin_.get());
            kbq_test::setRunParam(*pelorin_, kbq_test::kSmallRunParam);
            pelorin_->initScenario(0, 0, 0);
            pelorin_->asyncSubsystem().stop();
        });
    }
    // The key's binding after the dialog, as "mask id p0 p1 p2 p3 text".
    std::string define(std::uint32_t mask, const char* chosen, int button = pf::IDOK) {
        // The script is queued first, since defineKeyAction runs the dialog modally and the steps
        // play inside that call. Picking and reading are separate steps: the description in item
        // 1001 is read after the selection, and before the button closes the dialog.
        std::string description;
        DialogScript::instance()
            .expect(kDefineKeyTestTemplate)
            .call([chosen](pf::HWND dialog) { defineKeyPick(dialog, chosen); })
            .call([&](pf::HWND dialog) { description = FCDialog::getItemText(dialog, 1001).getText(); })
            .press(button);
        onScenario([&] { pelorin_->defineKeyAction(kDefineKeyTestKey, mask, nullptr); });
        // The first character decides: "274 shortcuts" begins with 2 and must show its whole text,
        // while "500 beyond the actions" and "nothing chosen" must leave the description empty. A
        // new item needs a leading digit that fits this rule.
        const bool anAction = chosen[0] >= '0' && chosen[0] <= '3';
        EXPECT_EQ(description, anAction ? chosen : "") << "only an action's text is shown";
        PelorinShortcutParam p;
        if (!pelorin_->getDefineKeyAction(p, kDefineKeyTestKey)) return "none";
        std::string out = std::to_string(p.getMask()) + " " + std::to_string(p.getAction());
        for (int i = 0; i < 4; ++i) out += " " + std::to_string(p.getParam(i));
        // A null text becomes "-", which keeps it apart from an empty one.
        return out + " " + (p.getStrParam() != nullptr ? p.getStrParam() : "-");
    }
    // Asks the viewport, not the system object's binding that define() reads, so a test can check
    // that both agree after a key is bound or unbound.
    bool reported() { return pelorin_->view()->getViewport()->isDefinedKey(kDefineKeyTestKey); }

    // A made-up handle under which the bundle's resources are registered and later removed; no
    // module is loaded for it.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7213});
    pf::HMODULE previousModule_ = nullptr;
};

// The steps share one key and build on each other, so their order matters: each expected mask or
// kept binding comes from the steps before.
TEST_F(PelorinDefineKey, TheChosenActionBecomesTheKeysBindingWithItsValues) {
    open("lang_jp.json", 932);
    // 0x10001 is 65537, bit 16 plus bit 0. The result reads as mask, action 111, four values, then
    // "-" for no text.
    EXPECT_EQ(define(0x10001, "111 quick save"), "65537 111 -1 1 1 0 -")
        << "a new binding takes the mask; a quick save takes a thumbnail by mask bit 16";
    EXPECT_TRUE(reported());
    // The call passes mask 4, yet the binding made by the first step still holds 65537.
    EXPECT_EQ(define(0x4, "274 shortcuts"), "65537 274 4060 100 100 200 -") << "a bound key keeps its mask";
    EXPECT_EQ(define(0, "112 quick load"), "65537 112 -1 0 0 0 -");
    EXPECT_EQ(define(0, "123 settings"), "65537 123 128 0 0 0 -");
    EXPECT_EQ(define(0, "500 beyond the actions"), "65537 500 0 0 0 0 -");
    // Cancelling leaves action 500 from the step before, though item 110 was selected and its
    // description shown.
    EXPECT_EQ(define(0, "110 quick save (slot)", pf::IDCANCEL), "65537 500 0 0 0 0 -") << "cancelled: kept";
    EXPECT_EQ(define(0, "nothing chosen"), "none") << "no action chosen removes the binding";
    EXPECT_FALSE(reported());
}

TEST_F(PelorinDefineKey, TheFontChangeNamesItsFaceFromTheMessageTable) {
    open("lang_en.json", 1252);
    EXPECT_EQ(define(0x1, "252 font"), "1 252 0 0 0 0 -") << "no face in an empty message table";
    // No script is queued for keys 0 and -1. The count of shown dialogs must stay at the one that
    // define() opened.
    onScenario([&] {
        pelorin_->defineKeyAction(0, 1, nullptr);
        pelorin_->defineKeyAction(-1, 1, nullptr);
    });
    EXPECT_EQ(DialogScript::instance().shown().size(), 1u) << "no dialog for an invalid key";
}

// Works on the template alone, without open() or a system object, so only the bundle's resources
// and FCDialog take part.
TEST_F(PelorinDefineKey, EveryLanguageHasTheTemplate) {
    for (const auto& [bundle, codePage] : {std::pair{"lang_cns.json", 936u}, std::pair{"lang_en.json", 1252u}}) {
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/" + bundle));
        ASSERT_TRUE(pf::setActiveCodePage(codePage));
        FCDialog::setResourceModule(module_);
        DialogScript::instance().expect(kDefineKeyTestTemplate).press(pf::IDCANCEL);
        FCDialog dialog(kDefineKeyTestTemplate, 0);
        // Ends the dialog with the id of whatever command arrives, so the scripted cancel button
        // comes back as doModal's result. The lambda captures nothing, which lets it convert to a
        // plain dialog procedure pointer.
        const pf::DLGPROC ends = [](pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> pf::INT_PTR {
            if (message == pf::WM_INITDIALOG) return 1;
            if (message == pf::WM_COMMAND) pf::EndDialog(window, pf::LOWORD(wParam));
            return message == pf::WM_COMMAND ? 1 : 0;
        };
        EXPECT_EQ(dialog.doModal(ends, nullptr), pf::IDCANCEL) << bundle;
        // Both bundles are loaded under the same handle, so the first one's resources go before
        // the next is loaded. Otherwise the second round could find the first bundle's template.
        pf::removeResources(module_);
    }
}

}  // namespace

namespace {

// The dialog's key display: the modifiers, then the key's or the flick's
// name; the note stays empty while the input is switched on.
TEST_F(PelorinDefineKey, TheKeyDisplayNamesTheKeyWithItsModifiers) {
    open("lang_jp.json", 932);
    struct Case {
        int key;
        const char* label;
    };
    // The modifiers are bits added to the key code: 0x70 with the control bit gives "CTRL+F1".
    // With the gesture bit, 4 is read as a flick instead of a key. The last label's bytes are code
    // page 932 text, which is why this test opens the Japanese bundle.
    const Case cases[] = {{0x41 | PelorinShortcutParam::kShift | PelorinShortcutParam::kCtrl, "SHIFT+CTRL+A"},
                          {0x70 | PelorinShortcutParam::kCtrl, "CTRL+F1"},
                          {0x4 | PelorinShortcutParam::kGesture, "FLICK \x81\xA9"}};
    onScenario([&] { pelorin_->setFlick(true); });
    for (const Case& c : cases) {
        // Both start as "-", so a script step that never ran fails the comparison instead of
        // passing as an empty note.
        std::string label = "-";
        std::string note = "-";
        DialogScript::instance()
            .expect(kDefineKeyTestTemplate)
            .call([&](pf::HWND dialog) {
                label = FCDialog::getItemText(dialog, 1137).getText();
                note = FCDialog::getItemText(dialog, 1140).getText();
            })
            .press(pf::IDCANCEL);
        onScenario([&] { pelorin_->defineKeyAction(c.key, 1, nullptr); });
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(note, "");
    }
}

}  // namespace
