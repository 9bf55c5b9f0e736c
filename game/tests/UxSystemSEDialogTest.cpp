// The sound-effect dialogs over a table: a row's check box mutes its slot,
// the buttons mute or unmute all, and the chooser sets a slot's sound.
#include "game/UxSystemSEDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/controls/ListView.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/TestWindow.h"
#include "platform/text/CodePage.h"
#include "screens/UxSystemSE.h"
#include "widgets/FCDialog.h"

namespace {

using platform::testing::DialogScript;

class SoundDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json"));
        ASSERT_TRUE(pf::setActiveCodePage(932));
        previous_ = FCDialog::setResourceModule(module_);
        table_.setSlot(2, 10, false, nullptr, nullptr);
        table_.setSlot(3, 20, false, nullptr, "21,Bell;22,Chime");
        table_.setSlot(40, 30, false, "Door", nullptr);
    }

    void TearDown() override {
        FCDialog::setResourceModule(previous_);
        pf::removeResources(module_);
    }

    // Clicks a row's check box as the list view takes it.
    static void toggleCheck(pf::HWND dialog, int row) {
        const pf::HWND list = pf::GetDlgItem(dialog, UxSystemSEDialog::kListItem);
        const auto state = static_cast<pf::UINT>(
            pf::SendMessageA(list, pf::LVM_GETITEMSTATE, static_cast<pf::WPARAM>(row), pf::LVIS_STATEIMAGEMASK));
        pf::LVITEMA record{};
        record.stateMask = pf::LVIS_STATEIMAGEMASK;
        record.state = pf::INDEXTOSTATEIMAGEMASK((state >> 12) == 2 ? 1 : 2);
        pf::SendMessageA(list, pf::LVM_SETITEMSTATE, static_cast<pf::WPARAM>(row), reinterpret_cast<pf::LPARAM>(&record));
    }

    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7181});
    pf::HMODULE previous_ = nullptr;
    platform::testing::TestWindow owner_{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 800, 600}};
    UxSystemSE table_;
};

TEST_F(SoundDialogTest, AnUncheckedRowMutesItsSlotOnly) {
    int rows = 0;
    DialogScript::instance()
        .expect(UxSystemSEDialog::kListTemplate)
        .call([&rows](pf::HWND dialog) {
            rows = static_cast<int>(
                pf::SendDlgItemMessageA(dialog, UxSystemSEDialog::kListItem, pf::LVM_GETITEMCOUNT, 0, 0));
            toggleCheck(dialog, 1);
        })
        .press(pf::IDCANCEL);
    EXPECT_EQ(UxSystemSEDialog::runList(owner_.handle(), table_), pf::IDCANCEL);
    EXPECT_EQ(rows, 3);
    EXPECT_FALSE(table_.isMuted(2));
    EXPECT_TRUE(table_.isMuted(3));
    EXPECT_FALSE(table_.isMuted(40));
}

TEST_F(SoundDialogTest, MuteAllThenOkLeavesEverySlotMuted) {
    DialogScript::instance().expect(UxSystemSEDialog::kListTemplate).press(UxSystemSEDialog::kMuteAllButton).press(pf::IDOK);
    EXPECT_EQ(UxSystemSEDialog::runList(owner_.handle(), table_), pf::IDOK);
    for (int slot = 0; slot < UxSystemSE::kSlotCount; ++slot) EXPECT_TRUE(table_.isMuted(slot)) << slot;
    DialogScript::instance().expect(UxSystemSEDialog::kListTemplate).press(UxSystemSEDialog::kUnmuteAllButton).press(pf::IDOK);
    UxSystemSEDialog::runList(owner_.handle(), table_);
    EXPECT_FALSE(table_.isMuted(3));
}

TEST_F(SoundDialogTest, TheChooserSetsTheSlotsSound) {
    DialogScript::instance().expect(UxSystemSEDialog::kListTemplate).selectRow(UxSystemSEDialog::kListItem, 1).press(UxSystemSEDialog::kChooseButton).press(pf::IDOK);
    DialogScript::instance().expect(UxSystemSEDialog::kChooserTemplate).selectRow(UxSystemSEDialog::kListItem, 2).press(pf::IDOK);
    UxSystemSEDialog::runList(owner_.handle(), table_);
    EXPECT_EQ(table_.getSoundId(3), 22);
    EXPECT_STREQ(table_.getCurrentAlternativeName(3), "Chime");

    DialogScript::instance().expect(UxSystemSEDialog::kListTemplate).selectRow(UxSystemSEDialog::kListItem, 1).press(UxSystemSEDialog::kChooseButton).press(pf::IDOK);
    DialogScript::instance().expect(UxSystemSEDialog::kChooserTemplate).selectRow(UxSystemSEDialog::kListItem, 0).press(pf::IDCANCEL);
    UxSystemSEDialog::runList(owner_.handle(), table_);
    EXPECT_EQ(table_.getSoundId(3), 22) << "a cancelled choice keeps the sound";
}

}  // namespace
