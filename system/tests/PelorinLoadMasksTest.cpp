// The load-mask table: which pairs count, the ids handed out by index and
// kind, and the pair remembered between a load's enter and leave masks;
// the load-skip ban and the load index on the system object.
#include <gtest/gtest.h>

#include "system/PelorinLoadMasks.h"
#include "system/tests/KbqTestSupport.h"

namespace {

TEST(PelorinLoadMasks, IdsByIndexAndKind) {
    PelorinLoadMasks masks;
    EXPECT_FALSE(masks.isValid());
    ASSERT_TRUE(masks.add(300, 301));
    ASSERT_TRUE(masks.add(-1, 7));
    ASSERT_TRUE(masks.add(-1, -1));
    EXPECT_TRUE(masks.isValid());
    EXPECT_EQ(masks.count(), 3);
    struct Case {
        int index;
        int which;
        int id;
        bool valid;
    };
    const Case cases[] = {{0, 0, 300, true}, {0, 1, 301, true}, {1, 0, -1, true}, {1, 1, 7, true},
                          {0, 2, -1, true},  {2, 0, -1, false}, {3, 0, -1, false}, {-1, 1, -1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(masks.getId(c.index, c.which), c.id) << c.index << "," << c.which;
        EXPECT_EQ(masks.isValidId(c.index), c.valid) << c.index;
    }
    for (int i = 3; i < PelorinLoadMasks::kPairs; ++i) EXPECT_TRUE(masks.add(256 + i, -1));
    EXPECT_FALSE(masks.add(1, 1));
    masks.init();
    EXPECT_EQ(masks.count(), 0);
    EXPECT_EQ(masks.getId(0, 0), -1);
}

TEST(PelorinLoadMasks, TheLeaveMaskFollowsTheEnterMaskOnce) {
    PelorinLoadMasks masks;
    masks.add(300, 301);
    masks.add(-1, 7);
    // No enter mask asked for: no leave mask.
    EXPECT_EQ(masks.getLeaveId(-1), -1);
    EXPECT_EQ(masks.getEnterId(1), -1);
    EXPECT_EQ(masks.current(), 1);
    EXPECT_EQ(masks.getLeaveId(-1), 7);
    EXPECT_EQ(masks.current(), -1);
    EXPECT_EQ(masks.getLeaveId(-1), -1);
    // An index at the count: no pair, and the remembered one forgotten.
    EXPECT_EQ(masks.getEnterId(0), 300);
    EXPECT_EQ(masks.getEnterId(2), -1);
    EXPECT_EQ(masks.current(), -1);
    EXPECT_EQ(masks.getLeaveId(-1), -1);
    // A leave mask by index forgets the remembered pair too.
    masks.getEnterId(0);
    EXPECT_EQ(masks.getLeaveId(1), 7);
    EXPECT_EQ(masks.getLeaveId(-1), -1);
}

class PelorinLoadIndex : public kbq_test::PelorinLoadFixture {};

TEST_F(PelorinLoadIndex, TheBanAndTheFlagDecideTheLoadIndexUse) {
    makePelorin();
    onScenario([&] {
        struct Case {
            bool ban;
            bool flag;
            bool enabled;
        };
        const Case cases[] = {{false, false, false}, {false, true, true}, {true, true, false}, {true, false, false}};
        for (const Case& c : cases) {
            pelorin_->setTempDisableLoadSkip(c.ban);
            if (c.flag)
                pelorin_->enableLoadIndex();
            else
                pelorin_->disableLoadIndex();
            EXPECT_EQ(pelorin_->reg(PelorinSystem::kRegLoadSkipBan), c.ban ? 1 : 0);
            EXPECT_EQ(pelorin_->isEnableLoadIndex(), c.enabled) << c.ban << c.flag;
        }
        pelorin_->clearTempDisableLoadSkip();
        EXPECT_EQ(pelorin_->reg(PelorinSystem::kRegLoadSkipBan), 0);

        EXPECT_FALSE(pelorin_->isValidLoadIndex());
        pelorin_->setLoadIndex(0);
        EXPECT_TRUE(pelorin_->isValidLoadIndex());
        pelorin_->clearLoadIndex();
        EXPECT_FALSE(pelorin_->isValidLoadIndex());
        EXPECT_EQ(pelorin_->getLoadIndex(), -1);
    });
}

}  // namespace
