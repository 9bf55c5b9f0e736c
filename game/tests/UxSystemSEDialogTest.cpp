// The sound-effect dialogs over a table: a row's check box mutes its slot,
// the buttons mute or unmute all, and the chooser sets a slot's sound.
#include "game/UxSystemSEDialog.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/ListView.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/TestWindow.h"
#include "platform/text/CodePage.h"
#include "screens/UxSystemSE.h"
#include "widgets/FCDialog.h"

namespace {

using platform::testing::DialogScript;

// Drives the sound-effect list and its chooser without a user and checks what they leave in the
// table. The fixture fills three slots and points FCDialog at a bundle loaded under a made-up
// module handle; TearDown undoes both. A test queues its steps in the shared DialogScript first
// and then opens the dialog, because the run call comes back only after the dialog has closed. The
// three filled slots give three rows, and the tests work on row 1, which is slot 3.
class SoundDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json"));
        ASSERT_TRUE(pf::setActiveCodePage(932));
        // The call hands back the module that was set before; it is kept so that TearDown can put
        // it back for whatever runs next.
        previous_ = FCDialog::setResourceModule(module_);
        table_.setSlot(2, 10, false, nullptr, nullptr);
        // The last argument lists the alternatives as "id,name" pairs parted by semicolons, here
        // sound 21 "Bell" and sound 22 "Chime". Slot 3 is the one the chooser tests use, since the
        // other two slots have no alternatives.
        table_.setSlot(3, 20, false, nullptr, "21,Bell;22,Chime");
        table_.setSlot(40, 30, false, "Door", nullptr);
    }

    void TearDown() override {
        // FCDialog is turned away from the module before its resources go, so it is not left
        // pointing at a module without templates.
        FCDialog::setResourceModule(previous_);
        pf::removeResources(module_);
    }

    // Clicks a row's check box as the list view takes it.
    static void toggleCheck(pf::HWND dialog, int row) {
        const pf::HWND list = pf::GetDlgItem(dialog, UxSystemSEDialog::kListItem);
        const auto state = static_cast<pf::UINT>(
            pf::SendMessageA(list, pf::LVM_GETITEMSTATE, static_cast<pf::WPARAM>(row), pf::LVIS_STATEIMAGEMASK));
        pf::LVITEMA record{};
        // The mask limits the change to the state image bits, so the row's selection and focus
        // stay as they are.
        record.stateMask = pf::LVIS_STATEIMAGEMASK;
        // The list view keeps the check box as an image index from bit 12 up, 1 for unchecked and
        // 2 for checked. A checked row reads 0x2000, which shifts down to 2, so index 1 is written
        // back as 0x1000.
        record.state = pf::INDEXTOSTATEIMAGEMASK((state >> 12) == 2 ? 1 : 2);
        pf::SendMessageA(list, pf::LVM_SETITEMSTATE, static_cast<pf::WPARAM>(row), reinterpret_cast<pf::LPARAM>(&record));
    }

    // The handle serves as a key for the loaded bundle and is not a real module.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7181});
    pf::HMODULE previous_ = nullptr;
    platform::testing::TestWindow owner_{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 800, 600}};
    UxSystemSE table_;
};

// The dialog is left by Cancel and slot 3 is muted all the same: a check box acts on the table at
// once and does not wait for OK.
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
    // The loop covers the whole table, so the button has to reach the slots without a sound and
    // without a row too, not just 2, 3 and 40.
    for (int slot = 0; slot < UxSystemSE::kSlotCount; ++slot) EXPECT_TRUE(table_.isMuted(slot)) << slot;
    DialogScript::instance().expect(UxSystemSEDialog::kListTemplate).press(UxSystemSEDialog::kUnmuteAllButton).press(pf::IDOK);
    UxSystemSEDialog::runList(owner_.handle(), table_);
    EXPECT_FALSE(table_.isMuted(3));
}

// The chooser opens while the list's Choose step is running, so two scripts are queued in the
// order of opening: first the list's, then the chooser's. The list's own OK is pressed once the
// chooser has closed.
TEST_F(SoundDialogTest, TheChooserSetsTheSlotsSound) {
    DialogScript::instance().expect(UxSystemSEDialog::kListTemplate).selectRow(UxSystemSEDialog::kListItem, 1).press(UxSystemSEDialog::kChooseButton).press(pf::IDOK);
    // Row 2 gives sound 22, the second alternative, so one row stands before the alternatives in
    // the chooser.
    DialogScript::instance().expect(UxSystemSEDialog::kChooserTemplate).selectRow(UxSystemSEDialog::kListItem, 2).press(pf::IDOK);
    UxSystemSEDialog::runList(owner_.handle(), table_);
    EXPECT_EQ(table_.getSoundId(3), 22);
    EXPECT_STREQ(table_.getCurrentAlternativeName(3), "Chime");

    DialogScript::instance().expect(UxSystemSEDialog::kListTemplate).selectRow(UxSystemSEDialog::kListItem, 1).press(UxSystemSEDialog::kChooseButton).press(pf::IDOK);
    // Row 0 is not the row that set sound 22, so if Cancel took the choice over, the id checked
    // below would change.
    DialogScript::instance().expect(UxSystemSEDialog::kChooserTemplate).selectRow(UxSystemSEDialog::kListItem, 0).press(pf::IDCANCEL);
    UxSystemSEDialog::runList(owner_.handle(), table_);
    EXPECT_EQ(table_.getSoundId(3), 22) << "a cancelled choice keeps the sound";
}

pf::RECT placeOf(pf::HWND dialog, int item) {
    pf::RECT place{};
    pf::GetWindowRect(pf::GetDlgItem(dialog, item), &place);
    return place;
}

// Grows the dialog by dx, dy and gives, per item, how far its left, top,
// right and bottom edges moved.
std::vector<std::array<pf::LONG, 4>> growAndMeasure(pf::HWND dialog, const std::vector<int>& items, int dx,
                                                    int dy) {
    std::vector<pf::RECT> before;
    // The places are in screen coordinates and must be read before the resize, as they are the
    // base of each difference.
    for (int item : items) before.push_back(placeOf(dialog, item));
    pf::RECT frame{};
    pf::GetWindowRect(dialog, &frame);
    // The new size is the old outer size plus dx and dy. With SWP_NOMOVE the dialog's top left
    // corner stays put, so a change in an item's screen place is its move within the dialog.
    pf::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + dx, frame.bottom - frame.top + dy,
                     pf::SWP_NOMOVE | pf::SWP_NOZORDER);
    std::vector<std::array<pf::LONG, 4>> moved;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const pf::RECT after = placeOf(dialog, items[i]);
        moved.push_back({after.left - before[i].left, after.top - before[i].top, after.right - before[i].right,
                         after.bottom - before[i].bottom});
    }
    return moved;
}

TEST_F(SoundDialogTest, TheListGrowsWithTheDialogAndTheButtonsKeepTheirEdges) {
    using Moves = std::vector<std::array<pf::LONG, 4>>;
    Moves listMoves;
    DialogScript::instance()
        .expect(UxSystemSEDialog::kListTemplate)
        .call([&listMoves](pf::HWND dialog) {
            listMoves = growAndMeasure(dialog,
                                       {UxSystemSEDialog::kListItem, UxSystemSEDialog::kMuteAllButton,
                                        UxSystemSEDialog::kChooseButton, pf::IDCANCEL},
                                       40, 30);
        })
        .press(pf::IDCANCEL);
    UxSystemSEDialog::runList(owner_.handle(), table_);
    // Four equal pairs would mean a plain move. {0, 0, 40, 30} stretches the list, {40, 0, 40, 0}
    // carries a button along with the right edge, and {40, 30, 40, 30} carries Cancel along with
    // the bottom right corner, its size unchanged.
    const Moves expectedList = {{0, 0, 40, 30}, {40, 0, 40, 0}, {40, 0, 40, 0}, {40, 30, 40, 30}};
    EXPECT_EQ(listMoves, expectedList) << "list, 1118, 1120, IDCANCEL";

    Moves chooserMoves;
    DialogScript::instance()
        .expect(UxSystemSEDialog::kChooserTemplate)
        .call([&chooserMoves](pf::HWND dialog) {
            chooserMoves = growAndMeasure(dialog, {UxSystemSEDialog::kListItem, pf::IDOK, pf::IDCANCEL}, 24, 16);
        })
        .press(pf::IDCANCEL);
    // The chooser is opened directly for slot 3, without the list beneath it, so one script is
    // enough.
    UxSystemSEDialog::runChooser(owner_.handle(), table_, 3);
    const Moves expectedChooser = {{0, 0, 24, 16}, {24, 16, 24, 16}, {24, 16, 24, 16}};
    EXPECT_EQ(chooserMoves, expectedChooser) << "list, IDOK, IDCANCEL";
}

}  // namespace
