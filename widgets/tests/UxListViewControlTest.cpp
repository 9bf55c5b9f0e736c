#include "widgets/UxListViewControl.h"

#include <gtest/gtest.h>

#include "widgets/FCModelessDialog.h"

namespace {

TEST(UxListViewControlTest, RowsAndCells) {
    UxListViewControl list;
    FCString text("unchanged");
    EXPECT_EQ(list.getItemCount(), 0);
    EXPECT_EQ(list.setCellText(0, 0, "a", -1, -1, -1, 0), -1);  // no window yet

    FCModelessDialog dialog(100);
    list.attach(&dialog, 1100);
    ASSERT_EQ(list.insertColumn(0, "id", 32), 0);
    ASSERT_EQ(list.insertColumn(5, "name", 160), 1);  // cut to the end

    EXPECT_EQ(list.setCellText(0, 0, "1", -1, -1, -1, 11), 0);
    EXPECT_EQ(list.setCellText(0, 1, "first", 0xC00000, -1, -1, 0), 0);
    EXPECT_EQ(list.setCellText(0, 0, "0", -1, -1, -1, 10), 0);  // inserted before
    EXPECT_EQ(list.setCellText(9, 0, "2", -1, -1, -1, 12), 2);   // at the end
    EXPECT_EQ(list.getItemCount(), 3);

    EXPECT_TRUE(list.getCellText(1, 1, text));
    EXPECT_STREQ(text.getText(), "first");
    EXPECT_TRUE(list.getCellText(0, 1, text));
    EXPECT_STREQ(text.getText(), "");
    EXPECT_EQ(list.getItemData(1), 11);

    text = "unchanged";
    for (const auto& cell : {std::pair{3, 0}, std::pair{-1, 0}, std::pair{0, 2}, std::pair{0, -1}}) {
        EXPECT_FALSE(list.getCellText(cell.first, cell.second, text));
        EXPECT_STREQ(text.getText(), "unchanged");
    }
    EXPECT_EQ(list.setCellText(3, 1, "x", -1, -1, -1, 0), -1);
    EXPECT_EQ(list.setCellText(0, 2, "x", -1, -1, -1, 0), -1);
}

}  // namespace

namespace {

TEST(UxListViewControlTest, ChangingACellKeepsItsColours) {
    UxListViewControl list;
    FCModelessDialog dialog(100);
    list.attach(&dialog, 1100);
    list.insertColumn(0, "slot", 32);
    list.insertColumn(1, "sound", 32);
    list.setCellText(0, 0, "7", -1, -1, -1, 70);
    list.setCellText(0, 1, "12", 0xC00000, 0x80F0F0, 2, 0);
    EXPECT_TRUE(list.changeCellText(0, 1, "0x20"));
    EXPECT_EQ(list.getCellUInt(0, 1), 0x20u);
    EXPECT_EQ(list.getCellUInt(0, 0), 7u);
    EXPECT_EQ(list.getItemData(0), 70) << "the row keeps its value";
    EXPECT_FALSE(list.changeCellText(1, 1, "x"));
    EXPECT_EQ(list.getCellUInt(1, 1), 0u);
}

}  // namespace
