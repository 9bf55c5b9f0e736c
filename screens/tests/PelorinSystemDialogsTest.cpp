// The system object's don't-show-again dialogs over its user settings, on
// the Japanese bundle's templates.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/Diagnostic.h"
#include "host/scobjLayerViewport.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "screens/PelorinInfoDialogState.h"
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
        onScenario([&] {
            UxAdvSystem::setCurrent(nullptr);
            pelorin_.reset();
        });
        start();
    }

    int ask(int infoId, int templateId = kYesNoTemplate, const char* title = "Post") {
        int code = 0;
        onScenario([&] { code = pelorin_->infoDialog(templateId, infoId, "Post it?", title, false); });
        return code;
    }
    std::string stored(const char* key) {
        FCString text;
        onScenario([&] { pelorin_->loadUserSettings(text, key, "<missing>", false, 0); });
        return text.getText();
    }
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
            parent = pf::GetParent(dialog);
            char text[64] = {};
            pf::GetDlgItemTextA(dialog, 1001, text, sizeof text);
            message = text;
        })
        .check(1113)
        .press(pf::IDNO);
    EXPECT_EQ(ask(0), pf::IDNO);
    EXPECT_EQ(parent, pf::GetAncestor(pelorin_->view()->getViewport()->getDisplayHwnd(), pf::GA_ROOT))
        << "owned by the main view's window (through its top-level window)";
    EXPECT_EQ(message, "Post it?");
    EXPECT_EQ(stored("InfoDialogData"), "4,128,0,0,0");
    EXPECT_EQ(ask(0), pf::IDNO) << "suppressed, answered as before";
    EXPECT_EQ(DialogScript::instance().shown().size(), 1u);

    DialogScript::instance().expect(kYesNoTemplate).check(1113).press(pf::IDYES);
    EXPECT_EQ(ask(1), pf::IDYES);
    EXPECT_EQ(ask(1), pf::IDYES);
    EXPECT_EQ(ask(1, 911), pf::IDOK) << "another template confirms with OK";
    EXPECT_EQ(stored("InfoDialogData"), "4,192,0,0,0");
    EXPECT_EQ(stored("InfoDialogAnswer"), "4,128,0,0,0");
}

TEST_F(SystemDialogs, EscapeAndAMissingTemplateSetNothingButStillSave) {
    DialogScript::instance().expect(kYesNoTemplate).check(1113).key(pf::VK_ESCAPE);
    EXPECT_EQ(ask(2), pf::IDCANCEL);
    EXPECT_EQ(stored("InfoDialogData"), "4,0,0,0,0") << "saved, the box not read";

    store("InfoDialogData", "4,0,0,0,1");
    EXPECT_EQ(ask(3, 4321), -1);
    EXPECT_EQ(stored("InfoDialogData"), "4,0,0,0,1") << "saved after a dialog that could not be shown";
    EXPECT_EQ(ask(31), pf::IDYES) << "the stored bits were read before";

    store("InfoDialogData", "");
    EXPECT_EQ(ask(31), pf::IDYES) << "an empty setting keeps the bits in memory";
}

TEST_F(SystemDialogs, EveryIdOfTheThirtyTwoSurvivesARestart) {
    for (const int id : {0, 17, 31}) DialogScript::instance().expect(kYesNoTemplate).check(1113).press(id == 17 ? pf::IDNO : pf::IDYES);
    for (const int id : {0, 17, 31}) ask(id);
    restart();
    EXPECT_EQ(ask(0), pf::IDYES);
    EXPECT_EQ(ask(17), pf::IDNO);
    EXPECT_EQ(ask(31), pf::IDYES);
    DialogScript::instance().expect(kYesNoTemplate).press(pf::IDNO);
    EXPECT_EQ(ask(30), pf::IDNO) << "not ticked: shown again next time";
    DialogScript::instance().expect(kYesNoTemplate).press(pf::IDYES);
    EXPECT_EQ(ask(30), pf::IDYES);

    bool outOfBound = false;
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

}  // namespace
