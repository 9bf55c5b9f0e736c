// The layout of the built-in save and load screens without a viewport: the
// page of a slot index, the list's area at the default place, the memo
// limit in bytes and the background's animation name.
#include <gtest/gtest.h>

#include "screens/PelorinSaveDataViewParam.h"

namespace {

TEST(PelorinSaveDataViewParamLayout, PagesAreasAndNames) {
    PelorinSaveDataViewParam layout;
    EXPECT_FALSE(layout.isValid());
    EXPECT_EQ(layout.getPage(4), 0) << "no slots per page";
    layout.create(3, 4, 170, 171, 172, 173, 174);
    EXPECT_TRUE(layout.isValid());
    const struct {
        int index;
        int page;
    } pages[] = {{-1, 0}, {0, 0}, {3, 0}, {4, 1}, {11, 2}, {12, 0}, {400, 0}};
    for (const auto& c : pages) EXPECT_EQ(layout.getPage(c.index), c.page) << c.index;

    layout.setBg("res\\s.v1\\bg.png", 30, 20);
    layout.setItemArea(150, 40, -100, 60);
    FCRect area;
    layout.getItemArea(area, -12345, -12345);
    EXPECT_EQ(area, FCRect(80, 60, 180, 120));
    layout.getItemArea(area, 0, 5);
    EXPECT_EQ(area, FCRect(50, 45, 150, 105));

    EXPECT_EQ(layout.memoLength(), 2 * PelorinSaveDataViewParam::kDefaultMemoLimit);
    layout.setMemoArea(12, 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(layout.memoLength(), 24);

    EXPECT_STREQ(layout.bgAnimeName().getText(), "res\\s.v1\\bg.dlt");
    EXPECT_FALSE(layout.isAnime());
    layout.setBg("res\\plain", 0, 0);
    EXPECT_STREQ(layout.bgAnimeName().getText(), "res\\plain.dlt");
}

}  // namespace
