// The system object's sound-effect table: made through the services'
// maker, handed to the engine manager for the game's dialog while the
// object lives and taken back when it goes; getSystemSE asks it, and
// answers -1 without one.
#include <gtest/gtest.h>

#include <memory>

#include "host/FCUlvex.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "system/tests/KbqTestSupport.h"

namespace {

class SystemSoundTestTable : public SystemServices::SystemSETable {
public:
    void setSlot(int, int, bool, const char*, const char*) override {}
    void clearSlots() override {}
    int getSlotSoundId(int slot) const override { return slot == 7 ? 70 : -1; }
    // A stand-in address: the engine manager only keeps and hands it on.
    UxSystemSE* systemSE() override { return reinterpret_cast<UxSystemSE*>(this); }
};

class PelorinSystemSound : public kbq_test::PelorinLoadFixture {
protected:
    ~PelorinSystemSound() override { SystemServices::installSystemSEMaker(previous_); }
    SystemServices::SystemSEMaker previous_ = SystemServices::installSystemSEMaker(nullptr);
};

TEST_F(PelorinSystemSound, TableHandedToTheEngineManagerWhileTheObjectLives) {
    makePelorin();
    EXPECT_EQ(pelorin_->getSystemSEObject(), nullptr);
    EXPECT_EQ(pelorin_->getSystemSE(7), -1) << "no maker, no table";
    EXPECT_EQ(manager_->getSystemSE(), nullptr);

    SystemServices::installSystemSEMaker(
        []() -> std::unique_ptr<SystemServices::SystemSETable> { return std::make_unique<SystemSoundTestTable>(); });
    makePelorin();
    ASSERT_NE(pelorin_->getSystemSEObject(), nullptr);
    EXPECT_EQ(manager_->getSystemSE(), pelorin_->getSystemSEObject());
    EXPECT_EQ(pelorin_->getSystemSE(7), 70);
    EXPECT_EQ(pelorin_->getSystemSE(8), -1);
    onScenario([&] { pelorin_.reset(); });
    EXPECT_EQ(manager_->getSystemSE(), nullptr);
}

}  // namespace
