// Backlog blocks: the item count and the scroll limits of the block
// renderer, counted in positions from the oldest entry.
#include <gtest/gtest.h>

#include "message/BacklogBlockDraw.h"
#include "message/PelorinPrintManager.h"

namespace {

// The count is static and outlives a test, so each test sets its own. Valid positions run from 0
// to count - 1, and a negative count is stored as 0.
TEST(BacklogBlockDraw, ItemCount) {
    BacklogBlockDraw::setItemCount(3);
    EXPECT_EQ(BacklogBlockDraw::itemCount(), 3);
    EXPECT_FALSE(BacklogBlockDraw::isValidItem(-1));
    EXPECT_TRUE(BacklogBlockDraw::isValidItem(0));
    EXPECT_TRUE(BacklogBlockDraw::isValidItem(2));
    EXPECT_FALSE(BacklogBlockDraw::isValidItem(3));
    BacklogBlockDraw::setItemCount(-4);
    EXPECT_EQ(BacklogBlockDraw::itemCount(), 0);
}

// Upward the limit is count - 1 - first index: 10 entries from 5 allow 4, so 40 becomes 4.
// Downward it is the first index: -6 becomes -5. A first index of -1, or of 12 among 10 entries,
// allows no movement in the rows that try it.
TEST(BacklogBlockDraw, ScrollLimits) {
    struct Case {
        int count;
        int firstIndex;
        bool lastFilled;
        int scroll;
        int allowed;
    };
    // Ten entries (as after a ring of four has wrapped twice and more:
    // positions, not slots), three blocks.
    const Case cases[] = {
        {10, 5, true, 2, 2},    {10, 5, true, 4, 4},   {10, 5, true, 5, 4},   {10, 5, true, 40, 4},
        {10, 5, false, 2, 0},   {10, 9, true, 1, 0},   {10, 5, true, -5, -5}, {10, 5, true, -6, -5},
        {10, 0, true, -1, 0},   {10, -1, true, -3, 0}, {10, 5, true, 0, 0},   {10, 12, true, 1, 0},
    };
    const BacklogBlock layout;
    for (const Case& c : cases) {
        BacklogBlockDraw::setItemCount(c.count);
        BacklogBlockDraw blocks[3];
        blocks[0].block = &layout;
        blocks[0].vid = 1;
        blocks[0].index = c.firstIndex;
        blocks[2].block = &layout;
        // -1 stands for a block that was filled, kNeverFilled for one that was not; with the
        // latter, the scroll of 2 is cut to 0.
        blocks[2].vid = c.lastFilled ? -1 : BacklogBlockDraw::kNeverFilled;
        EXPECT_EQ(BacklogBlockDraw::limitScroll(blocks, 3, c.scroll), c.allowed)
            << "first " << c.firstIndex << " scroll " << c.scroll;
    }
    EXPECT_EQ(BacklogBlockDraw::limitScroll(nullptr, 3, 1), 0);
}

}  // namespace

namespace {

// Names are centred in eight columns, an odd spare one going to the left: "abc" leaves five, three
// before and two after. Longer names are cut to eight, and an empty or null name gives no brackets
// at all.
TEST(BacklogNameLabel, EightColumns) {
    struct Case {
        const char* name;
        const char* label;
    };
    const Case cases[] = {
        {"a", "[    a   ]  "},         {"ab", "[   ab   ]  "},       {"abc", "[   abc  ]  "},
        {"abcd", "[  abcd  ]  "},      {"abcde", "[  abcde ]  "},    {"abcdef", "[ abcdef ]  "},
        {"abcdefg", "[ abcdefg]  "},   {"abcdefgh", "[abcdefgh]  "}, {"abcdefghij", "[abcdefgh]  "},
        {"", ""},                      {nullptr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(PelorinPrintManager::historyNameLabel(c.name).getText(), c.label) << (c.name ? c.name : "null");
    }
}

}  // namespace
