// The test play of a posted scene through dialog 200 as a player answers
// it: where the scene starts for each choice, cancelling, the automatic
// save first, and scene names outside the game folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "adv/save/PelorinSaveDataControl.h"
#include "host/FCUlvex.h"
#include "platform/controls/Dialog.h"
#include "platform/testing/DialogScript.h"
#include "system/tests/KbqTestSupport.h"
#include "widgets/FCDialog.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::DialogScript;

constexpr int kTestplaySaveItem = 1113;

class Testplay : public kbq_test::PelorinLoadFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(bundle_.loaded());
        startSmallRun();
    }
    bool play(const char* scene, int record) {
        bool requested = false;
        onScenario([&] { requested = pelorin_->testplay(scene, record); });
        return requested;
    }
    // The player's answer: the save box and one of the starts (0: OK as
    // the dialog opens), or cancel.
    void answer(bool save, int start) {
        auto& steps = DialogScript::instance().expect(PelorinSystem::kTestplayTemplate).check(kTestplaySaveItem, save);
        if (start != 0) steps.check(start);
        steps.press(pf::IDOK);
    }

    widgets_testing::LanguageBundleScope bundle_{std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7200, 932};
};

TEST_F(Testplay, WhereTheSceneStartsForEachChoice) {
    const struct {
        int item;
        int record;
        int start;
    } cases[] = {{1023, 15, 0}, {1023, 35, 15}, {1023, 20, 0}, {1022, 35, 0}, {1021, 35, 35}, {0, 7, 7}};
    for (const auto& c : cases) {
        answer(false, c.item);
        EXPECT_TRUE(play("scene\\posted", c.record)) << c.item << " " << c.record;
        EXPECT_EQ(manager_->getSceneRequestNumber(), c.start) << c.item << " " << c.record;
        EXPECT_STREQ(manager_->getSceneRequestName().getText(), "scene\\posted");
        EXPECT_EQ(manager_->getSceneRequestFlags() & FCUlvex::kSceneChangeRequest, FCUlvex::kSceneChangeRequest);
    }
    EXPECT_TRUE(pelorin_->view()->getViewport()->isBreakRequested());
}

TEST_F(Testplay, CancelAndNamesOutsideTheGameAskNothing) {
    DialogScript::instance().expect(PelorinSystem::kTestplayTemplate).press(pf::IDCANCEL);
    EXPECT_FALSE(play("scene", 30));
    EXPECT_EQ(manager_->getSceneRequestFlags(), 0);
    EXPECT_STREQ(manager_->getSceneRequestName().getText(), "");
    // No dialog for these: the script would fail the test on one.
    for (const char* scene : {"..\\other\\scene", "C:\\game\\scene", "\\scene", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(play(scene, 30)) << (scene != nullptr ? scene : "null");
    EXPECT_EQ(manager_->getSceneRequestFlags(), 0);
}

TEST_F(Testplay, NoRequestWhenTheDialogCannotOpen) {
    // A resource module without template 200: the dialog answers -1.
    const pf::HMODULE previous = FCDialog::setResourceModule(reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7201}));
    const bool requested = play("scene", 30);
    FCDialog::setResourceModule(previous);
    EXPECT_FALSE(requested);
    EXPECT_EQ(manager_->getSceneRequestFlags(), 0);
}

TEST_F(Testplay, TheAutomaticSaveFirstKeepsItsTitle) {
    std::filesystem::create_directories(drive_.hostPath("save"));
    onScenario([&] {
        pelorin_->saveDataControl().create("U:\\save", 15, 25, 3);
        pelorin_->sreg(UxAdvSystem::kRegAutoSlot, 4);
    });
    answer(true, 1022);
    EXPECT_TRUE(play("scene", 30));
    ASSERT_TRUE(pelorin_->isSaved(1, 4));
    std::string title;
    onScenario([&] { title = pelorin_->saveDataControl().memo(1, 4).getText(); });
    // "投稿のシーンを試す直前" in code page 932.
    EXPECT_EQ(title, "\x93\x8A\x8D" "e\x82\xCC\x83V\x81[\x83\x93\x82\xF0\x8E\x8E\x82\xB7\x92\xBC\x91O");
}

}  // namespace
