// Quick save and quick load on a started system object, and system
// register 5, which marks the save the screens show: the gates, an empty
// slot, the question the game does not define, and what a load brings
// back.
#include <gtest/gtest.h>

#include "adv/save/PelorinSaveDataControl.h"
#include "system/PelorinSystem.h"
#include "system/tests/KbqTestSupport.h"

namespace {

constexpr int kQuickTestRegister = 30;

class PelorinQuickSave : public kbq_test::PelorinLoadFixture {
protected:
    PelorinQuickSave() { startSmallRun(); }

    PelorinSaveDataControl& slots() { return pelorin_->saveDataControl(); }
};

// A quick save writes the slot with string register 1 as its memo and
// clears register 5; while saving is invalidated it writes nothing.
TEST_F(PelorinQuickSave, AQuickSaveWritesTheSlotUnlessSavingIsInvalid) {
    onScenario([&] {
        pelorin_->treg(PelorinSystem::kTregBlockTitle, "the bridge");
        pelorin_->sreg(PelorinSystem::kSregLastSaveSlot, 7);
        pelorin_->setInvalidSave(true);
        pelorin_->quickSave(1);
        EXPECT_FALSE(slots().isUsed(PelorinSaveDataControl::kQuick, 1));
        EXPECT_EQ(pelorin_->sreg(PelorinSystem::kSregLastSaveSlot), 7);
        pelorin_->setInvalidSave(false);
        pelorin_->quickSave(1);
        EXPECT_TRUE(slots().isUsed(PelorinSaveDataControl::kQuick, 1));
        EXPECT_STREQ(slots().memo(PelorinSaveDataControl::kQuick, 1).getText(), "the bridge");
        EXPECT_EQ(pelorin_->sreg(PelorinSystem::kSregLastSaveSlot), -1);
    });
}

// Invalidated loading answers 0 and loads nothing; an empty slot -1; a
// used slot loads (asked, with no dialog 2 defined, the answer is yes)
// and brings its registers back.
TEST_F(PelorinQuickSave, AQuickLoadAnswersByGateSlotAndLoad) {
    onScenario([&] {
        pelorin_->reg(kQuickTestRegister, 5);
        pelorin_->quickSave(0);
        pelorin_->reg(kQuickTestRegister, 9);
        pelorin_->sreg(PelorinSystem::kSregLastSaveSlot, 3);

        pelorin_->setInvalidLoad(true);
        EXPECT_EQ(pelorin_->quickLoad(0, false), 0);
        EXPECT_EQ(pelorin_->reg(kQuickTestRegister), 9);
        pelorin_->setInvalidLoad(false);

        EXPECT_EQ(pelorin_->quickLoad(2, true), -1) << "an empty slot";
        EXPECT_EQ(pelorin_->quickLoad(99, false), -1) << "no such slot";
        EXPECT_EQ(pelorin_->reg(kQuickTestRegister), 9);
        EXPECT_EQ(pelorin_->sreg(PelorinSystem::kSregLastSaveSlot), 3);

        EXPECT_EQ(pelorin_->quickLoad(0, true), 1);
        EXPECT_EQ(pelorin_->reg(kQuickTestRegister), 5);
        EXPECT_TRUE(pelorin_->isLoadRequest());
        EXPECT_EQ(pelorin_->sreg(PelorinSystem::kSregLastSaveSlot), -1);
    });
}

// Register 5 by the kind of the save: a user slot its index, an automatic
// one 225 + its index, a quick one none.
TEST_F(PelorinQuickSave, TheSaveItemRegisterByKind) {
    const struct {
        int kind;
        int index;
        int value;
    } cases[] = {{PelorinSaveDataControl::kUser, 7, 7},
                 {PelorinSaveDataControl::kAuto, 2, 227},
                 {PelorinSaveDataControl::kQuick, 1, -1},
                 {PelorinSaveDataControl::kUser, 0, 0}};
    onScenario([&] {
        for (const auto& c : cases) {
            pelorin_->setSaveItem(c.kind, c.index);
            EXPECT_EQ(pelorin_->sreg(PelorinSystem::kSregLastSaveSlot), c.value) << c.kind << " " << c.index;
        }
    });
}

}  // namespace
