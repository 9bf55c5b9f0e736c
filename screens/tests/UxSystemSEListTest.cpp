// The sound-effect table shown in a real list view: a row per defined slot
// with its number in the hidden column, names, highlighted choices and check
// boxes; and the alternatives of one slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/ListView.h"
#include "platform/testing/TestWindow.h"
#include "platform/text/CodePage.h"
#include "screens/UxSystemSE.h"
#include "widgets/UxListViewControl.h"

namespace {

constexpr int kSoundListId = 1100;

// Members are built in declaration order, so the parent window exists before the constructor body
// creates the list view in it, and list_ is destroyed before the window it is attached to.
class SystemSEListTest : public ::testing::Test {
protected:
    SystemSEListTest() {
        // A child window has no menu, so CreateWindowExA takes its control id in the menu
        // parameter; attach is then given the same parent and id.
        pf::CreateWindowExA(0, pf::WC_LISTVIEWA, "", pf::WS_CHILD | pf::WS_VISIBLE | pf::LVS_REPORT, 0, 0, 560, 300,
                            parent_.handle(), reinterpret_cast<pf::HMENU>(std::intptr_t{kSoundListId}), nullptr,
                            nullptr);
        list_.attach(parent_.handle(), kSoundListId);
        // One slot for each case: 3 is plain, 25 is muted, and 40 has its own sound 30 plus the
        // alternative 31.
        table_.setSlot(3, 12, false, nullptr, nullptr);
        table_.setSlot(25, 20, true, nullptr, nullptr);
        table_.setSlot(40, 30, false, nullptr, "31,Bell");
    }

    // A row's cells as UTF-8.
    std::vector<std::string> row(int item, int columns) const {
        std::vector<std::string> cells;
        for (int column = 0; column < columns; ++column) {
            FCString text;
            list_.getCellText(item, column, text);
            // Cell bytes are in code page 932 and the expected texts in UTF-8; a failed conversion
            // gives "?", which then shows up as a mismatch.
            cells.push_back(pf::toUtf8(932, text.getText()).value_or("?"));
        }
        return cells;
    }

    platform::testing::TestWindow parent_{pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 600, 400}};
    UxListViewControl list_;
    UxSystemSE table_;
};

TEST_F(SystemSEListTest, ARowPerDefinedSlotWithItsNumberHidden) {
    UxLVColumn columns[7];
    // A seventh entry with a width of its own lets the test see that listSlots writes an end mark
    // behind the six columns.
    columns[6].set("untouched", 99);
    table_.listSlots(list_, columns);
    EXPECT_EQ(columns[6].getWidth(), -1) << "the definitions end where the operation says";
    ASSERT_EQ(list_.getColumnCount(), 6);
    ASSERT_EQ(list_.getItemCount(), 3);
    using Rows = std::vector<std::vector<std::string>>;
    // Column 0 carries no text, 1 and 2 both hold the slot number, 3 the sound id, 4 the slot's
    // name and 5 the name of its current sound.
    const Rows expected = {{"", "3", "3", "12", "セーブ画面を開く", "標準音"},
                           {"", "25", "25", "20", "システム定義 25", "標準音"},
                           {"", "40", "40", "30", "ユーザー定義 40", "標準音"}};
    EXPECT_EQ((Rows{row(0, 6), row(1, 6), row(2, 6)}), expected);
    EXPECT_EQ(list_.getCellUInt(2, 1), 40u) << "the slot's number, never an address";
    EXPECT_EQ(pf::SendMessageA(list_.getWindow(), pf::LVM_GETCOLUMNWIDTH, 1, 0), 0) << "column 1 stays hidden";
    for (int column : {0, 2, 3, 4, 5}) EXPECT_GT(pf::SendMessageA(list_.getWindow(), pf::LVM_GETCOLUMNWIDTH, column, 0), 0);

    const pf::COLORREF window = pf::GetSysColor(pf::COLOR_WINDOW);
    for (int column = 2; column <= 5; ++column) {
        EXPECT_EQ(list_.getCell(2, column)->backColour, 0x80F0F0u) << "two alternatives: highlighted";
        EXPECT_EQ(list_.getCell(0, column)->backColour, window);
    }
    EXPECT_EQ(list_.getCell(2, 1)->backColour, window);
    EXPECT_EQ((std::vector<bool>{list_.isChecked(0), list_.isChecked(1), list_.isChecked(2)}),
              (std::vector<bool>{true, false, true}))
        << "slot 25 is muted";
}

TEST_F(SystemSEListTest, TheAlternativesOfASlotWithTheCurrentOneHighlighted) {
    UxLVColumn columns[3];
    // The six-column slot table goes in first, so the counts below show that listAlternatives
    // replaces the old columns and rows. The temporary vector lives until the end of the full
    // expression, long enough for the call.
    table_.listSlots(list_, std::vector<UxLVColumn>(7).data());
    table_.listAlternatives(40, list_, columns);
    ASSERT_EQ(list_.getColumnCount(), 2);
    ASSERT_EQ(list_.getItemCount(), 2);
    EXPECT_EQ(row(0, 2), (std::vector<std::string>{"30", "標準音"}));
    EXPECT_EQ(row(1, 2), (std::vector<std::string>{"31", "Bell"}));
    EXPECT_EQ(list_.getCell(0, 1)->backColour, 0x80C0F0u);
    EXPECT_EQ(list_.getCell(1, 0)->backColour, pf::GetSysColor(pf::COLOR_WINDOW));
    // Slot 100 is outside the table: the rows go, the two columns stay.
    table_.listAlternatives(100, list_, columns);
    EXPECT_EQ(list_.getItemCount(), 0);
    EXPECT_EQ(list_.getColumnCount(), 2);
}

}  // namespace
